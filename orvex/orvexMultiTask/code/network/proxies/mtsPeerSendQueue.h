/*
  What an endpoint sends to its peer from threads that must never wait on the network (a
  component's events raised in its cycle, the values of its queued return calls): a message is put
  in this queue and the link's one sender thread sends the messages, one call at a time, in the
  order they were put. One call in flight keeps the order: the peer's dispatch threads could run two
  calls of one connection out of order.

  Bound: at most Capacity (4096) messages, holding at most ByteBound (4 MiB) of payload, wait per
  link. The slots form a ring made as deep as the queue has been (InitialSlots, doubled when a
  message finds it full, up to Capacity) and reused; a slot's payload buffer grows to the largest
  payload it carried, up to SlotKeep (1 KiB): a larger one is released once it has been sent. What
  a link keeps is therefore what its deepest moment needed: a few slots and buffers for a peer that
  keeps up (a link is made for every connection, so a burst of connections costs little), and for
  a slow peer at most 4 MiB of waiting payloads and 4 MiB of kept buffers. The ring walks all its
  slots, so a ring as deep as Capacity would spread a buffer into every one of them.

  The link is lost, and reported once through Link::Lost with the count of the messages that will
  not be sent, when a call fails, when its answer has not come within AnswerBound seconds (the
  link's invocation time-out, and a margin), or when a message finds the queue full. Nothing is
  sent after that.

  Threads: any thread puts (Push holds the lock only to fill a slot: no network, and no allocation
  once the ring and the slot buffers have grown); the sender thread takes the front under the lock and waits for
  its call's answer on the same condition; Ice's client threads complete the calls. Stop may run on
  any thread, also on the sender thread from within Link::Lost; it joins the sender thread within
  StopBound, except on that thread and while that thread reports the loss (which may itself wait
  for the stop under way): a sender thread that reported the loss releases its own handle, and the
  queue's destruction waits for it to end. The shared state outlives the queue for as long as a
  call in flight can still complete into it.
*/
#pragma once

#include <mtsProxyBaseSupport.h>

#include <Ice/Ice.h>
#include <IceUtil/Shared.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class mtsPeerSendQueue
{
public:
    static constexpr size_t Capacity = 4096;
    static constexpr size_t InitialSlots = 16;
    static constexpr size_t ByteBound = 4u << 20;
    static constexpr size_t SlotKeep = 1024;
    // seconds a stop waits for the sender thread, and for a call in flight
    static constexpr double StopBound = 10.0;
    static constexpr double StopGrace = 0.1;

    enum Kind { EVENT_VOID, EVENT_WRITE, EVENT_RETURN };

    struct Message {
        Kind MessageKind = EVENT_VOID;
        int64_t EventID = 0;
        int64_t ResultAddress = 0;
        std::string Payload;
    };

    // The endpoint's side: starts and ends the call of a message, and hears of the loss.
    class Link {
    public:
        virtual ~Link() = default;
        // starts the call that carries the message; done runs once it has ended
        virtual Ice::AsyncResultPtr Begin(const Message & message, const Ice::CallbackPtr & done) = 0;
        // throws what the call ended with
        virtual void End(const Message & message, const Ice::AsyncResultPtr & call) = 0;
        // The link is lost: reason says why, dropped counts the messages that were put and will
        // not be sent (the one whose call failed among them). Runs on the sender thread, once, and
        // never after Stop has begun.
        virtual void Lost(const std::string & reason, size_t dropped) = 0;
    };

    enum PushResult { QUEUED, STOPPED, OVER_BOUND, NOT_FILLED };

    // answerBound: seconds a call may take before the link counts as lost
    mtsPeerSendQueue(Link & link, double answerBound);
    ~mtsPeerSendQueue();
    mtsPeerSendQueue(const mtsPeerSendQueue &) = delete;
    mtsPeerSendQueue & operator=(const mtsPeerSendQueue &) = delete;

    // Starts the sender thread; false when it cannot be started (nothing is sent then).
    bool Start(const std::string & threadName);

    // Puts a message: fill(payload) writes its payload into the slot's buffer under the lock and
    // answers false when it has nothing to send. A message that does not fit (count or bytes) is
    // dropped, counted, and makes the link lost; so is every one put after it.
    template <class _fillType>
    PushResult Push(Kind kind, int64_t eventID, int64_t resultAddress, _fillType fill) {
        std::lock_guard<std::mutex> lock(Shared->Mutex);
        if (Shared->Stopping || Shared->LostReported) {
            return STOPPED;
        }
        if (Shared->OverBound || (Shared->Count == Capacity)) {
            return Refuse();
        }
        if (Shared->Count == Shared->Slots.size()) {
            Shared->Grow();
        }
        Message & slot = Shared->Slots[(Shared->Head + Shared->Count) % Shared->Slots.size()];
        slot.Payload.clear();
        if (!fill(slot.Payload)) {
            return NOT_FILLED;
        }
        if (Shared->Bytes + slot.Payload.size() > ByteBound) {
            return Refuse();
        }
        slot.MessageKind = kind;
        slot.EventID = eventID;
        slot.ResultAddress = resultAddress;
        Shared->Bytes += slot.Payload.size();
        ++Shared->Count;
        Shared->Changed.notify_all();
        return QUEUED;
    }

    // Ends the sending: the messages still waiting are dropped (their count is answered, unless
    // the loss was reported with them), and the sender thread is joined. A call in flight is given
    // at most StopGrace to end (a live peer answers within it); callInFlight tells whether it is
    // still running then, for the caller to cut it with the link. Later calls answer 0 and no call
    // in flight.
    size_t Stop(bool & callInFlight);

    // Waits, at most bound seconds, until every message put so far has been answered, or the
    // sending has ended (stopped, or the link lost); false when some still wait then.
    bool WaitUntilSent(double bound);

private:
    // The state that the sender, the putting threads and Ice's completion share.
    struct State: public IceUtil::Shared {
        explicit State(void): Slots(InitialSlots) {}
        // under the lock, with every slot taken: the ring twice as deep (at most Capacity), its
        // messages and kept buffers in their order from the front
        void Grow(void) {
            std::vector<Message> grown(std::min(2 * Slots.size(), Capacity));
            for (size_t index = 0; index < Slots.size(); ++index) {
                grown[index] = std::move(Slots[(Head + index) % Slots.size()]);
            }
            Slots.swap(grown);
            Head = 0;
        }
        void Completed(const Ice::AsyncResultPtr &) {
            std::lock_guard<std::mutex> lock(Mutex);
            CallDone = true;
            Changed.notify_all();
        }
        std::mutex Mutex;
        std::condition_variable Changed;
        std::vector<Message> Slots;
        size_t Head = 0;
        size_t Count = 0;
        size_t Bytes = 0;
        size_t Dropped = 0;
        bool Stopping = false;
        bool OverBound = false;
        bool LostReported = false;
        bool InFlight = false;
        bool CallDone = false;
    };

    // under the lock: counts a message that does not fit and wakes the sender to report the loss
    PushResult Refuse(void) {
        ++Shared->Dropped;
        Shared->OverBound = true;
        Shared->Changed.notify_all();
        return OVER_BOUND;
    }

    void Run(void);
    // on the sender thread: reports the loss once, unless a stop has begun
    void ReportLost(const std::string & reason, bool currentLost);
    // Joins the sender thread within StopBound, unless it is the calling thread or it reports the
    // loss; a thread that has released its handle is waited for as long.
    void JoinSender(void);

    Link & TheLink;
    const double AnswerBound;
    IceUtil::Handle<State> Shared;
    // the sender thread's handle, and whether the thread reports the loss, under SenderLock
    std::mutex SenderLock;
    std::thread Sender;
    bool SenderReports = false;
    mtsProxyBaseSupport::ThreadExit SenderExit;
    // the sender thread's message, its buffer swapped with the slots'
    Message Current;
};
