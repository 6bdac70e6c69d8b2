#include "mtsPeerSendQueue.h"

#include <cmnLogger.h>

#include <chrono>
#include <sstream>

#include <pthread.h>

constexpr size_t mtsPeerSendQueue::Capacity;
constexpr size_t mtsPeerSendQueue::InitialSlots;
constexpr size_t mtsPeerSendQueue::ByteBound;
constexpr size_t mtsPeerSendQueue::SlotKeep;
constexpr double mtsPeerSendQueue::StopBound;
constexpr double mtsPeerSendQueue::StopGrace;

mtsPeerSendQueue::mtsPeerSendQueue(Link & link, double answerBound):
    TheLink(link),
    AnswerBound(answerBound),
    Shared(new State)
{}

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
    SenderExit.WaitForExit(StopBound);
}

bool mtsPeerSendQueue::Start(const std::string & threadName)
{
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

size_t mtsPeerSendQueue::Stop(bool & callInFlight)
{
    size_t dropped = 0;
    callInFlight = false;
    {
        std::unique_lock<std::mutex> lock(Shared->Mutex);
        if (Shared->Stopping) {
            return 0;
        }
        Shared->Stopping = true;
        State & state = *Shared;
        callInFlight = !state.Changed.wait_for(lock, std::chrono::duration<double>(StopGrace), [&state] {
            return !state.InFlight || state.CallDone;
        });
        dropped = Shared->LostReported ? 0 : Shared->Count + Shared->Dropped;
        Shared->Count = 0;
        Shared->Bytes = 0;
        Shared->Changed.notify_all();
    }
    JoinSender();
    return dropped;
}

bool mtsPeerSendQueue::WaitUntilSent(double bound)
{
    std::unique_lock<std::mutex> lock(Shared->Mutex);
    const State & state = *Shared;
    return Shared->Changed.wait_for(lock, std::chrono::duration<double>(bound), [&state] {
        return state.Stopping || state.LostReported || state.OverBound || ((state.Count == 0) && !state.InFlight);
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
        if (SenderReports) {
            return;
        }
        sender.swap(Sender);
    }
    if (!sender.joinable()) {
        return;
    }
    if (SenderExit.WaitForExit(StopBound)) {
        sender.join();
    } else {
        CMN_LOG_RUN_ERROR << "mtsPeerSendQueue: the sender thread did not end within " << StopBound << " s" << std::endl;
        sender.detach();
    }
}

void mtsPeerSendQueue::ReportLost(const std::string & reason, bool currentLost)
{
    size_t dropped = 0;
    {
        std::lock_guard<std::mutex> lock(Shared->Mutex);
        if (Shared->Stopping || Shared->LostReported) {
            return;
        }
        Shared->LostReported = true;
        dropped = Shared->Count + Shared->Dropped + (currentLost ? 1 : 0);
        Shared->Count = 0;
        Shared->Bytes = 0;
    }
    {
        std::lock_guard<std::mutex> lock(SenderLock);
        SenderReports = true;
    }
    TheLink.Lost(reason, dropped);
    // the endpoint may be kept, stopped, for the rest of the process: nobody else joins this thread
    std::lock_guard<std::mutex> lock(SenderLock);
    if (Sender.joinable()) {
        Sender.detach();
    }
}

void mtsPeerSendQueue::Run(void)
{
    mtsProxyBaseSupport::ThreadExit::Scope scope(SenderExit);
    const IceUtil::Handle<State> shared = Shared;
    State & state = *shared;
    const Ice::CallbackPtr done = Ice::newCallback(shared, &State::Completed);
    const auto answerBound = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(AnswerBound));
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(state.Mutex);
            state.Changed.wait(lock, [&state] { return state.Stopping || state.OverBound || (state.Count > 0); });
            if (state.Stopping) {
                return;
            }
            if (state.OverBound) {
                lock.unlock();
                std::ostringstream reason;
                reason << "send queue over its bound (" << Capacity << " messages, " << ByteBound << " bytes)";
                ReportLost(reason.str(), false);
                return;
            }
            Message & front = state.Slots[state.Head];
            Current.MessageKind = front.MessageKind;
            Current.EventID = front.EventID;
            Current.ResultAddress = front.ResultAddress;
            Current.Payload.swap(front.Payload);
            state.Head = (state.Head + 1) % state.Slots.size();
            --state.Count;
            state.Bytes -= Current.Payload.size();
            state.CallDone = false;
            state.InFlight = true;
        }
        Ice::AsyncResultPtr call;
        try {
            call = TheLink.Begin(Current, done);
        } catch (const Ice::Exception & exception) {
            ReportLost(mtsProxyBaseSupport::ExceptionText(exception), true);
            return;
        }
        {
            std::unique_lock<std::mutex> lock(state.Mutex);
            const bool ended = state.Changed.wait_for(lock, answerBound, [&state] {
                return state.CallDone || state.Stopping || state.OverBound;
            });
            if (state.Stopping) {
                return;
            }
            if (!state.CallDone) {
                lock.unlock();
                std::ostringstream reason;
                if (ended) {
                    reason << "send queue over its bound (" << Capacity << " messages, " << ByteBound
                           << " bytes) while the peer had not answered";
                } else {
                    reason << "no answer from the peer within " << AnswerBound << " s";
                }
                ReportLost(reason.str(), true);
                return;
            }
            state.InFlight = false;
            // for WaitUntilSent
            state.Changed.notify_all();
        }
        try {
            TheLink.End(Current, call);
        } catch (const Ice::Exception & exception) {
            ReportLost(mtsProxyBaseSupport::ExceptionText(exception), true);
            return;
        }
        if (Current.Payload.capacity() > SlotKeep) {
            std::string().swap(Current.Payload);
        }
    }
}
