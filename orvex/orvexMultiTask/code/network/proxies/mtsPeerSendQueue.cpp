/*
 * Sends queued messages to a peer from one thread, with several asynchronous calls in flight at a
 * time. The sender takes the next message from a ring of slots, begins its call and keeps a record
 * of it; answers are ended oldest first, so slots are freed in sending order. The slots and
 * counters lie in a shared state under its mutex, while the records belong to the sender until its
 * thread has ended. The sender runs until Stop or a loss, and a loss is reported to the link at
 * most once.
 */
#include "mtsPeerSendQueue.h"

#include <cmnLogger.h>

#include <chrono>
#include <new>
#include <sstream>

#include <pthread.h>

// Before C++17, a static constexpr member that is odr-used needs this definition outside the
// class.
constexpr size_t mtsPeerSendQueue::Capacity;
constexpr size_t mtsPeerSendQueue::InitialSlots;
constexpr size_t mtsPeerSendQueue::ByteBound;
constexpr size_t mtsPeerSendQueue::SlotKeep;
constexpr size_t mtsPeerSendQueue::Window;
constexpr size_t mtsPeerSendQueue::WindowBytes;
constexpr double mtsPeerSendQueue::StopBound;
constexpr double mtsPeerSendQueue::StopGrace;

mtsPeerSendQueue::mtsPeerSendQueue(Link & link, double answerBound):
    TheLink(link),
    AnswerBound(answerBound),
    Shared(new State),
    Records(InitialSlots)
{}

// Doubles the ring and unrolls it so that the oldest message lands in slot 0: with 4 slots and
// Head 3, slots 3, 0, 1, 2 become 0, 1, 2, 3. It takes no lock itself, so the caller must hold
// Mutex. When memory runs out the old ring stays as it was.
bool mtsPeerSendQueue::State::Grow(void)
{
    try {
        std::vector<Message> larger(Slots.size() * 2);
        for (size_t index = 0; index < Slots.size(); ++index) {
            larger[index] = std::move(Slots[(Head + index) % Slots.size()]);
        }
        Slots.swap(larger);
    } catch (const std::bad_alloc &) {
        return false;
    }
    Head = 0;
    return true;
}

// Grows only when each record is in use and there are fewer than Window. A failed allocation is
// tolerated, since Run begins no more calls than there are records and goes on with a smaller
// window.
void mtsPeerSendQueue::GrowRecords(void)
{
    if ((RecordCount < Records.size()) || (Records.size() >= Window)) {
        return;
    }
    try {
        std::vector<CallRecord> larger(Records.size() * 2);
        for (size_t index = 0; index < RecordCount; ++index) {
            larger[index] = std::move(Records[(RecordHead + index) % Records.size()]);
        }
        Records.swap(larger);
    } catch (const std::bad_alloc &) {
        return;
    }
    RecordHead = 0;
}

mtsPeerSendQueue::~mtsPeerSendQueue()
{
    bool callInFlight = false;
    Stop(callInFlight);
    {
        // a thread that reported the loss is joined here, or has released its handle
        std::lock_guard<std::mutex> lock(SenderLock);
        SenderReports = false;
    }
    JoinSender();
    // A sender that detached itself after a loss cannot be joined, so its exit is awaited here
    // before the members go.
    SenderExit.WaitForExit(StopBound);
}

bool mtsPeerSendQueue::Start(const std::string & threadName)
{
    // Held until Sender is assigned: a new thread that meets a loss at once needs this lock in
    // ReportLost before it can look at the handle.
    std::lock_guard<std::mutex> lock(SenderLock);
    SenderExit.Expect();
    try {
        Sender = std::thread([this] { Run(); });
    } catch (const std::system_error &) {
        SenderExit.Cancel();
        return false;
    }
    // the platform's thread names hold 15 characters
    pthread_setname_np(Sender.native_handle(), threadName.substr(0, 15).c_str());
    return true;
}

// Returns how many messages were not sent, and sets callInFlight when a begun call had still not
// finished after StopGrace. A second call returns 0.
size_t mtsPeerSendQueue::Stop(bool & callInFlight)
{
    size_t unsent = 0;
    size_t inFlight = 0;
    bool lostReported = false;
    callInFlight = false;
    {
        std::unique_lock<std::mutex> lock(Shared->Mutex);
        if (Shared->Stopping) {
            return 0;
        }
        Shared->Stopping = true;
        State & state = *Shared;
        // Stopping is already set, so the sender begins no further message while the calls already
        // begun get their grace.
        callInFlight = !state.Changed.wait_for(lock, std::chrono::duration<double>(StopGrace), [&state] {
            return state.Finished == state.Begun;
        });
        lostReported = Shared->LostReported;
        // Count includes the calls in flight: with Count 5, InFlight 2 and Dropped 1, 4 messages
        // are surely unsent and 2 are decided below.
        unsent = Shared->Count - Shared->InFlight + Shared->Dropped;
        inFlight = Shared->InFlight;
        Shared->Count = 0;
        Shared->Bytes = 0;
        Shared->InFlight = 0;
        Shared->InFlightBytes = 0;
        Shared->Changed.notify_all();
    }
    JoinSender();
    // ReportLost has already passed its own count to the link, so counting again would report
    // messages twice.
    if (lostReported) {
        return 0;
    }
    // Once the sender thread has ended, its records of the calls in flight are this thread's: a
    // call counts as sent only when its answer came and says so. A sender still running (this
    // very thread, or one past its bound) keeps them, and its calls count as not sent.
    if (SenderExit.IsCallingThread() || !SenderExit.WaitForExit(0.0)) {
        return unsent + inFlight;
    }
    Message ending;
    for (size_t index = 0; index < inFlight; ++index) {
        CallRecord & record = Records[(RecordHead + index) % Records.size()];
        Ice::AsyncResultPtr call;
        call.swap(record.Call);
        bool sent = call && call->isCompleted();
        if (sent) {
            ending.MessageKind = record.CallKind;
            try {
                TheLink.End(ending, call);
            } catch (const Ice::Exception &) {
                sent = false;
            }
        }
        unsent += sent ? 0 : 1;
    }
    return unsent;
}

// Also answers true when the queue is stopping, lost or over its bound, so true does not prove
// that everything was sent. False means that messages were still left when the bound ran out.
bool mtsPeerSendQueue::WaitUntilSent(double bound)
{
    std::unique_lock<std::mutex> lock(Shared->Mutex);
    const State & state = *Shared;
    return Shared->Changed.wait_for(lock, std::chrono::duration<double>(bound), [&state] {
        return state.Stopping || state.LostReported || state.OverBound || (state.Count == 0);
    });
}

void mtsPeerSendQueue::JoinSender(void)
{
    if (SenderExit.IsCallingThread()) {
        return;
    }
    std::thread sender;
    {
        std::lock_guard<std::mutex> lock(SenderLock);
        // A sender that is reporting a loss lets go of its own handle at the end of ReportLost.
        if (SenderReports) {
            return;
        }
        // Only one caller gets the handle, and the wait runs without SenderLock, which the sender
        // may need in ReportLost before it can end.
        sender.swap(Sender);
    }
    if (!sender.joinable()) {
        return;
    }
    // A std::thread cannot be joined with a time limit, hence the bounded wait first. Past it the
    // handle must be detached, as destroying a joinable one ends the process.
    if (SenderExit.WaitForExit(StopBound)) {
        sender.join();
    } else {
        CMN_LOG_RUN_ERROR << "mtsPeerSendQueue: the sender thread did not end within " << StopBound << " s" << std::endl;
        sender.detach();
    }
}

void mtsPeerSendQueue::ReportLost(const std::string & reason)
{
    size_t dropped = 0;
    {
        std::lock_guard<std::mutex> lock(Shared->Mutex);
        if (Shared->Stopping || Shared->LostReported) {
            return;
        }
        Shared->LostReported = true;
        // the calls in flight are among Count
        dropped = Shared->Count + Shared->Dropped;
        Shared->Count = 0;
        Shared->Bytes = 0;
        Shared->InFlight = 0;
        Shared->InFlightBytes = 0;
    }
    {
        std::lock_guard<std::mutex> lock(SenderLock);
        SenderReports = true;
    }
    // Called with no lock held and SenderReports set, so the link may call Stop from here without
    // a deadlock or a thread joining itself.
    TheLink.Lost(reason, dropped);
    // the endpoint may be kept, stopped, for the rest of the process: nobody else joins this thread
    std::lock_guard<std::mutex> lock(SenderLock);
    if (Sender.joinable()) {
        Sender.detach();
    }
}

// Ends the answered calls from the oldest on and stops at the first unanswered one, even if later
// ones are complete. False tells Run to end.
bool mtsPeerSendQueue::EndAnswered(void)
{
    State & state = *Shared;
    Message ending;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(state.Mutex);
            if (state.Stopping || state.LostReported) {
                return false;
            }
            if (state.InFlight == 0) {
                return true;
            }
        }
        CallRecord & record = Records[RecordHead];
        Ice::AsyncResultPtr & call = record.Call;
        if (!call->isCompleted()) {
            return true;
        }
        ending.MessageKind = record.CallKind;
        try {
            TheLink.End(ending, call);
        } catch (const Ice::Exception & exception) {
            call = 0;
            ReportLost(mtsProxyBaseSupport::ExceptionText(exception));
            return false;
        }
        call = 0;
        std::lock_guard<std::mutex> lock(state.Mutex);
        // Stop may have zeroed the counters while the lock was free for End; decrementing them
        // then would wrap them below zero.
        if (state.Stopping || state.LostReported) {
            return false;
        }
        state.Head = (state.Head + 1) % state.Slots.size();
        --state.Count;
        --state.InFlight;
        // The size comes from the record because the payload was swapped out of its slot when the
        // call began.
        state.Bytes -= record.Size;
        state.InFlightBytes -= record.Size;
        RecordHead = (RecordHead + 1) % Records.size();
        --RecordCount;
        // for WaitUntilSent, and Push's room
        state.Changed.notify_all();
    }
}

void mtsPeerSendQueue::Run(void)
{
    mtsProxyBaseSupport::ThreadExit::Scope scope(SenderExit);
    // This handle and the callback's keep the state alive for completions that arrive after the
    // queue is gone.
    const IceUtil::Handle<State> shared = Shared;
    State & state = *shared;
    const Ice::CallbackPtr done = Ice::newCallback(shared, &State::Completed);
    const auto answerBound = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(AnswerBound));
    // under the lock: the next message may be begun within the window (and the records)
    const auto canBegin = [this, &state] {
        if (state.Count == state.InFlight) {
            return false;
        }
        // With nothing in flight the next message may go whatever its size; otherwise one larger
        // than WindowBytes would wait forever.
        if (state.InFlight == 0) {
            return true;
        }
        // The calls in flight fill the first slots from Head: with 8 slots, Head 6 and InFlight 2,
        // the next message is in slot 0.
        const Message & next = state.Slots[(state.Head + state.InFlight) % state.Slots.size()];
        return (state.InFlight < Window) && (state.InFlight < Records.size())
            && (state.InFlightBytes + next.Payload.size() <= WindowBytes);
    };
    // the completions the sender has looked at
    uint64_t seen = 0;
    for (;;) {
        size_t record = 0;
        bool begin = false;
        // room for one more call in flight, made outside the lock
        GrowRecords();
        {
            std::unique_lock<std::mutex> lock(state.Mutex);
            const auto ready = [&] {
                return state.Stopping || state.OverBound || canBegin() || (state.Finished != seen);
            };
            bool woken = true;
            if (state.InFlight > 0) {
                // The time limit runs from the start of the oldest call, and the result is false
                // only if it passes with no other reason to go on.
                woken = state.Changed.wait_until(lock, Records[RecordHead].Start + answerBound, ready);
            } else {
                state.Changed.wait(lock, ready);
            }
            if (state.Stopping) {
                return;
            }
            if (state.OverBound || !woken) {
                const bool waitingForAnswer = state.InFlight > 0;
                // ReportLost locks the same mutex, so it must be released first.
                lock.unlock();
                std::ostringstream reason;
                if (woken) {
                    reason << "send queue over its bound (" << Capacity << " messages, " << ByteBound << " bytes)";
                    if (waitingForAnswer) {
                        reason << " while the peer had not answered";
                    }
                } else {
                    reason << "no answer from the peer within " << AnswerBound << " s";
                }
                ReportLost(reason.str());
                return;
            }
            // Noted before EndAnswered looks at the calls, so a completion arriving later differs
            // from seen and wakes the next round.
            seen = state.Finished;
            if (canBegin()) {
                Message & next = state.Slots[(state.Head + state.InFlight) % state.Slots.size()];
                record = (RecordHead + RecordCount) % Records.size();
                Current.MessageKind = next.MessageKind;
                Current.EventID = next.EventID;
                Current.ResultAddress = next.ResultAddress;
                // Swapping avoids a copy and leaves the previous call's buffer in the slot.
                Current.Payload.swap(next.Payload);
                const size_t size = Current.Payload.size();
                ++state.InFlight;
                state.InFlightBytes += size;
                // Counted before the call is begun, so that its completion cannot put Finished
                // ahead of Begun and Stop also waits for a call just being made.
                ++state.Begun;
                // InFlight and RecordCount change together under the lock, here and in
                // EndAnswered, which lets Stop find the records by its in-flight count.
                ++RecordCount;
                Records[record].CallKind = Current.MessageKind;
                Records[record].Size = size;
                Records[record].Start = std::chrono::steady_clock::now();
                begin = true;
            }
        }
        if (begin) {
            try {
                Records[record].Call = TheLink.Begin(Current, done);
            } catch (const Ice::Exception & exception) {
                {
                    // no completion comes for a call that was not begun
                    std::lock_guard<std::mutex> lock(state.Mutex);
                    --state.Begun;
                }
                ReportLost(mtsProxyBaseSupport::ExceptionText(exception));
                return;
            }
            // The next swap would put this buffer into a slot, so a large one is freed instead of
            // being kept in the ring.
            if (Current.Payload.capacity() > SlotKeep) {
                std::string().swap(Current.Payload);
            }
        }
        if (!EndAnswered()) {
            return;
        }
    }
}
