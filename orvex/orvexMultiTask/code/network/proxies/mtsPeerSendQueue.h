/*
  What an endpoint sends to its peer from threads that must never wait on the network (a
  component's events raised in its cycle, the values of its queued return calls): a message is put
  in this queue and the link's one sender thread sends the messages in the order they were put,
  with many calls in flight: no message waits a round trip for the one before it.

  Window: at most Window (1024) calls, carrying at most WindowBytes (1 MiB) of payload, are in
  flight per link (a single larger message goes alone). The calls are begun in the order of the
  queue on one thread, so they leave on the link's one connection in that order; the receiving
  endpoint dispatches one connection's calls one after another in the order they came
  (mtsOrderedDispatcher), and answers each once it has run. The answers are taken in the order of
  the queue too: a message leaves the queue once its own call and every call before it have been
  answered.

  Bound: at most Capacity (4096) messages, holding at most ByteBound (4 MiB) of payload, per link,
  those in flight among them (a message counts until its answer has been taken). The ring of slots
  follows the link's depth: it starts with InitialSlots (16) and doubles when a message finds it
  full, up to Capacity, and its slots are reused; so do the sender's records of the calls in
  flight, up to Window. A slot's payload buffer grows to the largest payload it carried, up to
  SlotKeep (1 KiB): a larger one is released once it has been sent. What a link keeps is therefore
  a slot and a buffer of at most 1 KiB for each message of its deepest queue so far (a link whose
  queue never held more than 20 messages keeps 32), and what a slow peer holds in its sender's
  process at most 4 MiB of payloads waiting or in flight (in Ice's buffers) and 4 MiB of kept
  buffers. A peer that takes no more (a stopped process, a handler slower than the stream) fills
  the window, then the queue, and is lost.

  The link is lost, and reported once through Link::Lost with the count of the messages that will
  not be sent, when a call fails, when the oldest call's answer has not come within AnswerBound
  seconds (the link's invocation time-out, and a margin), or when a message finds the queue full.
  Nothing is sent after that. The calls in flight count among the messages not sent.

  Threads: any thread puts (Push holds the lock only to fill a slot: no network, and no allocation
  once the ring and its slots' buffers have grown to the link's depth; the ring doubles under the
  lock, so that its growth is paid once per doubling, never per message); the sender thread takes
  the messages under the lock, begins their calls outside it, and waits for the answers on the
  same condition; Ice's client threads complete the calls (Completed counts them under the lock).
  The in-flight records (Records, RecordHead, RecordCount) belong to the sender thread alone, which
  also grows them, outside the lock, before a call that would not fit; they are indexed apart from
  the ring, so the ring may move its slots while calls are in flight. Stop may run on any thread,
  also on the sender thread from within Link::Lost; it joins the sender thread within StopBound,
  except on that thread and while that thread reports the loss (which may itself wait for the stop
  under way): a sender thread that reported the loss releases its own handle, and the queue's
  destruction waits for it to end. The shared state outlives the queue for as long as a call in
  flight can still complete into it.
*/
#pragma once

#include <mtsProxyBaseSupport.h>

#include <Ice/Ice.h>
#include <IceUtil/Shared.h>

#include <chrono>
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
    static constexpr size_t Window = 1024;
    static constexpr size_t WindowBytes = 1u << 20;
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
        if ((Shared->Count == Shared->Slots.size()) && !Shared->Grow()) {
            return Refuse();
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

    // Ends the sending: the messages still waiting are dropped, and the sender thread is joined.
    // The calls in flight are given at most StopGrace to end (a live peer answers within it);
    // callInFlight tells whether one is still running then, for the caller to cut it with the
    // link. Answers the count of the messages not sent: those waiting, and the calls in flight
    // whose answer did not come or was a failure (0 when the loss was reported with them). Later
    // calls answer 0 and no call in flight.
    size_t Stop(bool & callInFlight);

    // Waits, at most bound seconds, until every message put so far has been answered, or the
    // sending has ended (stopped, or the link lost); false when some still wait then.
    bool WaitUntilSent(double bound);

private:
    // The state that the sender, the putting threads and Ice's completion share. The messages
    // [Head, Head + Count) of Slots (modulo its size) are in the queue; the first InFlight of them
    // have been begun.
    struct State: public IceUtil::Shared {
        explicit State(void): Slots(InitialSlots) {}
        // Under the lock, with every slot in the queue: doubles the ring, its messages first and
        // in order; false when there is no memory for it.
        bool Grow(void);
        void Completed(const Ice::AsyncResultPtr &) {
            std::lock_guard<std::mutex> lock(Mutex);
            ++Finished;
            Changed.notify_all();
        }
        std::mutex Mutex;
        std::condition_variable Changed;
        std::vector<Message> Slots;
        size_t Head = 0;
        size_t Count = 0;
        // payload bytes of the messages in the queue, and of those in flight among them
        size_t Bytes = 0;
        size_t InFlight = 0;
        size_t InFlightBytes = 0;
        size_t Dropped = 0;
        // calls begun and calls completed since the start: all have completed when they are equal
        uint64_t Begun = 0;
        uint64_t Finished = 0;
        bool Stopping = false;
        bool OverBound = false;
        bool LostReported = false;
    };
    // under the lock: counts a message that does not fit and wakes the sender to report the loss
    PushResult Refuse(void) {
        ++Shared->Dropped;
        Shared->OverBound = true;
        Shared->Changed.notify_all();
        return OVER_BOUND;
    }

    void Run(void);
    // On the sender thread, outside the lock: ends the answered calls at the front of the window in
    // order and frees their slots; false after the loss was reported (a failed call) or a stop.
    bool EndAnswered(void);
    // on the sender thread: reports the loss once, unless a stop has begun
    void ReportLost(const std::string & reason);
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
    // The sender thread's records of the calls in flight, oldest first: RecordCount of them from
    // RecordHead on (modulo the size), as many as the queue's InFlight.
    struct CallRecord {
        Ice::AsyncResultPtr Call;
        Kind CallKind = EVENT_VOID;
        size_t Size = 0;
        std::chrono::steady_clock::time_point Start;
    };
    // on the sender thread: doubles the records when they are full, up to Window; they stay as
    // they are when there is no memory for it
    void GrowRecords(void);
    std::vector<CallRecord> Records;
    size_t RecordHead = 0;
    size_t RecordCount = 0;
};
