// Forwarding of every thread's log lines through the process's manager component client.
#include <mtsManagerLocal.h>

#include <mtsLODMultiplexerStreambuf.h>
#include <mtsLogMessage.h>
#include <mtsManagerComponentClient.h>

#include <cmnLogger.h>
#include <osaSleep.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {
    // The manager component client as a forwarding link.
    class ClientLink: public mtsManagerLocal::LogForwardingLink
    {
    public:
        explicit ClientLink(mtsManagerComponentClient * client):
            Client(client)
        {}
        bool CanForwardLog(void) const override {
            return Client->CanForwardLog();
        }
        bool ForwardLog(const mtsLogMessage & log) override {
            return Client->ForwardLog(log);
        }

    private:
        mtsManagerComponentClient * Client;
    };

    // Process-wide and never destroyed: threads may still log while the process ends.
    struct LogForwardingState {
        // Re-entrant: a line logged while the lock is held (by whatever its holder calls) is queued
        // under a second lock of the same thread.
        std::recursive_mutex QueueMutex;
        std::deque<mtsLogMessage> Queue;
        size_t Dropped = 0;
        // An idle log thread sleeps on Queued (a process mostly logs nothing, and a thread that
        // looked every millisecond cost every process a thousand wake-ups a second), with
        // LogThreadWaiting set: a queued line notifies it only then, so that a line logged while
        // the thread is busy costs no more than its queueing. Both under QueueMutex, as is the
        // stop request's notification.
        std::condition_variable_any Queued;
        bool LogThreadWaiting = false;
        std::string ProcessName;

        // held while a batch is sent, so that a link is never replaced under a send
        std::mutex LinkMutex;
        mtsManagerLocal::LogForwardingLink * Link = nullptr;
        std::unique_ptr<ClientLink> OwnLink;
        // read without LinkMutex by IsLogAllowed
        std::atomic<mtsManagerLocal::LogForwardingLink *> CurrentLink{nullptr};

        // Oldest dropped first until the queue is within its limit; under QueueMutex.
        void Trim(void) {
            while (Queue.size() > mtsManagerLocal::LOG_QUEUE_LIMIT) {
                Queue.pop_front();
                ++Dropped;
            }
        }
    };

    LogForwardingState & State(void) {
        static LogForwardingState * const state = new LogForwardingState;
        return *state;
    }

    typedef std::lock_guard<std::recursive_mutex> QueueLock;

    // when and where the message was logged
    void StampLogMessage(mtsLogMessage & message, const std::string & processName) {
        message.SetTimestamp(mtsManagerLocal::GetInstance()->GetTimeServer().GetAbsoluteTimeInSeconds());
        message.SetValid(true);
        message.ProcessName = processName;
    }
}

void mtsManagerLocal::LogDispatchFunction(const char * text, int length)
{
    if (!LogForwardingEnabled.load()) {
        return;
    }
    if ((length == 1) && (text[0] == '\n')) {
        return;
    }
    LogForwardingState & state = State();
    QueueLock lock(state.QueueMutex);
    state.Queue.emplace_back(text, static_cast<size_t>(length));
    StampLogMessage(state.Queue.back(), state.ProcessName);
    state.Trim();
    if (state.LogThreadWaiting) {
        state.Queued.notify_one();
    }
}

bool mtsManagerLocal::IsLogAllowed(void)
{
    const LogForwardingLink * link = State().CurrentLink.load();
    return link && link->CanForwardLog();
}

size_t mtsManagerLocal::GetNumberOfQueuedLogMessages(void)
{
    LogForwardingState & state = State();
    QueueLock lock(state.QueueMutex);
    return state.Queue.size();
}

void mtsManagerLocal::SetLogForwardingClient(mtsManagerComponentClient * client)
{
    LogForwardingState & state = State();
    std::lock_guard<std::mutex> lock(state.LinkMutex);
    state.OwnLink.reset(client ? new ClientLink(client) : nullptr);
    state.Link = state.OwnLink.get();
    state.CurrentLink = state.Link;
}

void mtsManagerLocal::SetLogForwardingLink(LogForwardingLink * link)
{
    LogForwardingState & state = State();
    std::lock_guard<std::mutex> lock(state.LinkMutex);
    state.OwnLink.reset();
    state.Link = link;
    state.CurrentLink = link;
}

void mtsManagerLocal::SetupSystemLogger(void)
{
    if (LogThreadRunning || SystemLogMultiplexer) {
        return;
    }
    {
        LogForwardingState & state = State();
        QueueLock lock(state.QueueMutex);
        state.ProcessName = ProcessName;
    }
    LogThreadStopRequested = false;
    LogThreadRunning = LogThread.Create<mtsManagerLocal, int>(this, &mtsManagerLocal::LogThreadProc, 0);
    SystemLogMultiplexer = new mtsLODMultiplexerStreambuf;
    if (!cmnLogger::GetMultiplexer()->AddMultiplexer(SystemLogMultiplexer)) {
        CMN_LOG_INIT_ERROR << "Failed to add mts system logger" << std::endl;
    }
}

void mtsManagerLocal::CleanupSystemLogger(void)
{
    // The thread ends within one back-off or one batch.
    if (LogThreadRunning) {
        {
            LogForwardingState & state = State();
            QueueLock lock(state.QueueMutex);
            LogThreadStopRequested = true;
            state.Queued.notify_all();
        }
        LogThread.Wait();
        LogThreadRunning = false;
    }
    // Writers hold the logger's lock while they are in the router: once it is detached, none is.
    if (SystemLogMultiplexer) {
        cmnLogger::GetMultiplexer()->RemoveMultiplexer(SystemLogMultiplexer);
        SystemLogMultiplexer->RemoveAllChannels();
        delete SystemLogMultiplexer;
        SystemLogMultiplexer = nullptr;
    }
}

void * mtsManagerLocal::LogThreadProc(int)
{
    LogForwardingState & state = State();
    std::vector<mtsLogMessage> batch;
    batch.reserve(LOG_BATCH_SIZE);
    mtsLogMessage droppedWarning;
    while (!LogThreadStopRequested.load()) {
        {
            std::unique_lock<std::recursive_mutex> lock(state.QueueMutex);
            state.LogThreadWaiting = true;
            state.Queued.wait(lock, [&] {
                return !state.Queue.empty() || (state.Dropped > 0) || LogThreadStopRequested.load();
            });
            state.LogThreadWaiting = false;
        }
        if (LogThreadStopRequested.load()) {
            break;
        }
        if (!IsLogAllowed()) {
            osaSleep(LOG_RETRY_PAUSE);
            continue;
        }
        size_t dropped;
        {
            QueueLock lock(state.QueueMutex);
            dropped = state.Dropped;
            while (!state.Queue.empty() && (batch.size() < LOG_BATCH_SIZE)) {
                batch.push_back(state.Queue.front());
                state.Queue.pop_front();
            }
            if (dropped > 0) {
                const std::string text = "Log forwarding: dropped " + std::to_string(dropped) + " messages\n";
                droppedWarning = mtsLogMessage(text.c_str(), text.size());
                StampLogMessage(droppedWarning, state.ProcessName);
            }
        }
        // Sent without the queue lock: a send may log, and every writer queues under it.
        bool warningSent = (dropped == 0);
        bool sent;
        size_t count = 0;
        {
            std::lock_guard<std::mutex> lock(state.LinkMutex);
            sent = (state.Link != nullptr);
            if (sent && !warningSent) {
                sent = warningSent = state.Link->ForwardLog(droppedWarning);
            }
            while (sent && (count < batch.size())) {
                sent = state.Link->ForwardLog(batch[count]);
                count += sent ? 1 : 0;
            }
        }
        {
            QueueLock lock(state.QueueMutex);
            if ((dropped > 0) && warningSent) {
                state.Dropped -= dropped;
            }
            if (!sent) {
                state.Queue.insert(state.Queue.begin(), batch.begin() + count, batch.end());
                state.Trim();
            }
        }
        batch.clear();
        if (!sent) {
            osaSleep(LOG_RETRY_PAUSE);
        }
    }
    return nullptr;
}
