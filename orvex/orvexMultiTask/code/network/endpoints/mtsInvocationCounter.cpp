/*
 * Counts this process's outgoing invocations and opened links through Ice's instrumentation hooks,
 * and publishes the totals as a small text file. The communicator observer hands Ice one observer
 * per counted invocation; its attach and detach report to a single process-wide state, which
 * updates the totals under a mutex and writes them out after an invocation ends or a connection is
 * counted. A counter per thread decides whether a start is also a new wait. The text writer and
 * reader share one format, so a change to one needs the same change in the other.
 */
#include <mtsInvocationCounter.h>

#include <Ice/Proxy.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>

#include <unistd.h>

namespace {

// what a thread has in flight; the observers of its invocations hold it past the thread's end
struct ThreadInFlight {
    // Guarded by CounterState's Mutex, because an invocation may end on another thread than it
    // started on. Invocations that nobody waits on are not counted here, so an event in flight
    // does not hide the next real wait.
    size_t Invocations = 0;
};

class CounterState
{
public:
    // Built on first use, which C++ makes safe between threads. The environment is therefore read
    // once, and later changes to the variable have no effect.
    static CounterState & Instance(void) {
        static CounterState state;
        return state;
    }

    bool Enabled(void) const {
        return !Folder.empty();
    }

    // A wait is counted only when the thread goes from zero to one in flight. Three invocations
    // started before any of them ends give three invocations and one wait; a fourth, started after
    // all three ended, gives the second wait.
    void Started(ThreadInFlight & thread, const std::string & operation, bool waitedOn) {
        std::lock_guard<std::mutex> lock(Mutex);
        // The increment sits behind the test of waitedOn, so Ended() must get the same flag as
        // Started(): otherwise the unsigned count would wrap below zero or never return to it.
        if (waitedOn && (thread.Invocations++ == 0)) {
            ++Totals.Waits;
        }
        ++Totals.Invocations;
        ++Totals.ByOperation[operation];
    }

    void Ended(ThreadInFlight & thread, bool waitedOn) {
        std::string text;
        {
            std::lock_guard<std::mutex> lock(Mutex);
            thread.Invocations -= waitedOn ? 1 : 0;
            // Formatted while the lock is held, so that all numbers in the text belong to one
            // moment.
            text = mtsInvocationCounter::Write(Totals);
        }
        Publish(text);
    }

    void Connected(void) {
        std::string text;
        {
            std::lock_guard<std::mutex> lock(Mutex);
            // Counted when the establishment observer is attached; a failure reported afterwards
            // does not take the count back.
            ++Totals.Connections;
            text = mtsInvocationCounter::Write(Totals);
        }
        Publish(text);
    }

    mtsInvocationCounter::Counts Snapshot(void) {
        std::lock_guard<std::mutex> lock(Mutex);
        return Totals;
    }

private:
    CounterState(void) {
        const char * folder = std::getenv("ORVEX_INVOCATION_COUNTS");
        if (folder && *folder) {
            Folder = folder;
            // With the folder "counts" and process 4242 the file is "counts/4242". The folder is
            // not created here: if it is missing, Publish() cannot open its file and returns
            // quietly, while counting in memory goes on.
            Path = Folder + "/" + std::to_string(getpid());
        }
    }

    // whole files only: a reader never sees half of one
    void Publish(const std::string & text) {
        // The threads of a process share one temporary name, so only one may write it at a time.
        std::lock_guard<std::mutex> lock(FileMutex);
        const std::string temporary = Path + ".new";
        FILE * file = std::fopen(temporary.c_str(), "w");
        if (!file) {
            return;
        }
        const bool written = (std::fwrite(text.data(), 1, text.size(), file) == text.size());
        // Buffered data may reach the disk only in fclose(), so its result counts as much as that
        // of fwrite(). After a failure the previous file stays in place.
        if ((std::fclose(file) == 0) && written) {
            std::rename(temporary.c_str(), Path.c_str());
        }
    }

    // Set only in the constructor, which is why Enabled() can read it without the lock.
    std::string Folder;
    std::string Path;
    std::mutex Mutex;
    mtsInvocationCounter::Counts Totals;
    // taken after Mutex is released, so that a slow disk holds no invocation
    std::mutex FileMutex;
};

std::shared_ptr<ThreadInFlight> ThisThread(void)
{
    // One record per thread, handed out as a shared pointer: an observer that outlives the thread
    // still has a valid count to lower.
    thread_local std::shared_ptr<ThreadInFlight> thread = std::make_shared<ThreadInFlight>();
    return thread;
}

class InvocationObserver: public Ice::Instrumentation::InvocationObserver
{
public:
    // "ExecuteEvent" has 12 letters, so the comparison looks at the prefix alone:
    // "ExecuteEventVoid" is not waited on, "AddProcess" is.
    InvocationObserver(std::shared_ptr<ThreadInFlight> thread, const std::string & operation):
        Thread(std::move(thread)), Operation(operation),
        // an event's sender is the peer's send queue, on a thread of its own that nobody waits on
        WaitedOn(operation.compare(0, 12, "ExecuteEvent") != 0) {}
    void attach(void) override {
        CounterState::Instance().Started(*Thread, Operation, WaitedOn);
    }
    // Uses the record stored at creation and not ThisThread(), which on the ending thread would be
    // another thread's count.
    void detach(void) override {
        CounterState::Instance().Ended(*Thread, WaitedOn);
    }
    void failed(const std::string &) override {}
    void retried(void) override {}
    void userException(void) override {}
    Ice::Instrumentation::RemoteObserverPtr getRemoteObserver(const Ice::ConnectionInfoPtr &, const Ice::EndpointPtr &,
                                                              Ice::Int, Ice::Int) override {
        return 0;
    }
    Ice::Instrumentation::CollocatedObserverPtr getCollocatedObserver(const Ice::ObjectAdapterPtr &, Ice::Int,
                                                                      Ice::Int) override {
        return 0;
    }

private:
    const std::shared_ptr<ThreadInFlight> Thread;
    const std::string Operation;
    const bool WaitedOn;
};

class ConnectionEstablishmentObserver: public Ice::Instrumentation::Observer
{
public:
    void attach(void) override {
        CounterState::Instance().Connected();
    }
    void detach(void) override {}
    void failed(const std::string &) override {}
};

class CommunicatorObserver: public Ice::Instrumentation::CommunicatorObserver
{
public:
    Ice::Instrumentation::ObserverPtr getConnectionEstablishmentObserver(const Ice::EndpointPtr &,
                                                                         const std::string &) override {
        return new ConnectionEstablishmentObserver;
    }
    Ice::Instrumentation::ObserverPtr getEndpointLookupObserver(const Ice::EndpointPtr &) override {
        return 0;
    }
    Ice::Instrumentation::ConnectionObserverPtr getConnectionObserver(
        const Ice::ConnectionInfoPtr &, const Ice::EndpointPtr &, Ice::Instrumentation::ConnectionState,
        const Ice::Instrumentation::ConnectionObserverPtr &) override {
        return 0;
    }
    Ice::Instrumentation::ThreadObserverPtr getThreadObserver(const std::string &, const std::string &,
                                                              Ice::Instrumentation::ThreadState,
                                                              const Ice::Instrumentation::ThreadObserverPtr &) override {
        return 0;
    }
    // Ice asks on the thread that starts the invocation, so ThisThread() yields the caller's
    // record. Returning null tells Ice to observe nothing; the null test on the proxy comes first
    // because the next test dereferences it.
    Ice::Instrumentation::InvocationObserverPtr getInvocationObserver(const Ice::ObjectPrx & proxy,
                                                                      const std::string & operation,
                                                                      const Ice::Context &) override {
        // the keep-alives (Refresh, and the servers' pings of their clients) run on their own
        // clocks; ice_getConnection sends nothing (a link it opens is counted as one)
        if (!proxy || !proxy->ice_isTwoway() || (operation == "Refresh") || (operation == "ice_ping")
            || (operation == "ice_getConnection")) {
            return 0;
        }
        return new InvocationObserver(ThisThread(), operation);
    }
    Ice::Instrumentation::DispatchObserverPtr getDispatchObserver(const Ice::Current &, Ice::Int) override {
        return 0;
    }
    void setObserverUpdater(const Ice::Instrumentation::ObserverUpdaterPtr &) override {}
};

} // namespace

Ice::Instrumentation::CommunicatorObserverPtr mtsInvocationCounter::Observer(void)
{
    if (!CounterState::Instance().Enabled()) {
        return 0;
    }
    // One observer without state of its own serves all communicators.
    static const Ice::Instrumentation::CommunicatorObserverPtr observer = new CommunicatorObserver;
    return observer;
}

mtsInvocationCounter::Counts mtsInvocationCounter::Snapshot(void)
{
    return CounterState::Instance().Snapshot();
}

// The operations follow in the map's alphabetical order. Names must hold no white space, since
// Read() splits at it; Ice operation names are identifiers and meet this.
std::string mtsInvocationCounter::Write(const Counts & counts)
{
    std::ostringstream text;
    text << "invocations " << counts.Invocations << "\nwaits " << counts.Waits << "\nconnections "
         << counts.Connections << "\n";
    for (const auto & operation : counts.ByOperation) {
        text << "operation " << operation.first << " " << operation.second << "\n";
    }
    return text.str();
}

bool mtsInvocationCounter::Read(const std::string & text, Counts & counts)
{
    // Cleared first, so old content never mixes in; after a false result the counts may be partly
    // filled and should not be used.
    counts = Counts();
    std::istringstream lines(text);
    std::string key;
    // All three totals must appear, in any order, so an empty or cut-off text is rejected even if
    // each line it has is well formed.
    bool sawTotals[3] = {false, false, false};
    while (lines >> key) {
        size_t value = 0;
        if (key == "operation") {
            std::string name;
            if (!(lines >> name >> value)) {
                return false;
            }
            counts.ByOperation[name] += value;
            continue;
        }
        if (!(lines >> value)) {
            return false;
        }
        if (key == "invocations") {
            counts.Invocations = value;
            sawTotals[0] = true;
        } else if (key == "waits") {
            counts.Waits = value;
            sawTotals[1] = true;
        } else if (key == "connections") {
            counts.Connections = value;
            sawTotals[2] = true;
        } else {
            return false;
        }
    }
    return sawTotals[0] && sawTotals[1] && sawTotals[2];
}

mtsInvocationCounter::Counts mtsInvocationCounter::ReadFolder(const std::string & folder)
{
    Counts sum;
    std::error_code failure;
    // The error code keeps a missing folder from throwing: the loop then has nothing to visit and
    // the sum stays zero.
    for (const auto & entry : std::filesystem::directory_iterator(folder, failure)) {
        // The temporary file of Publish(), perhaps half written or left by a failed write.
        if (entry.path().extension() == ".new") {
            continue;
        }
        std::ifstream file(entry.path());
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Fresh for each file, so what a rejected text had already filled in does not reach the
        // sum.
        Counts counts;
        if (Read(text, counts)) {
            sum.Invocations += counts.Invocations;
            sum.Waits += counts.Waits;
            sum.Connections += counts.Connections;
            for (const auto & operation : counts.ByOperation) {
                sum.ByOperation[operation.first] += operation.second;
            }
        }
    }
    return sum;
}

mtsInvocationCounter::Counts mtsInvocationCounter::Difference(const Counts & after, const Counts & before)
{
    // Stops at zero instead of wrapping: 10 before and 7 after gives 0.
    const auto less = [](size_t later, size_t earlier) { return (later > earlier) ? later - earlier : 0; };
    Counts difference;
    difference.Invocations = less(after.Invocations, before.Invocations);
    difference.Waits = less(after.Waits, before.Waits);
    difference.Connections = less(after.Connections, before.Connections);
    for (const auto & operation : after.ByOperation) {
        const auto earlier = before.ByOperation.find(operation.first);
        const size_t count = less(operation.second, (earlier == before.ByOperation.end()) ? 0 : earlier->second);
        // Unchanged operations are left out. Connect 2 before, Connect 5 and AddProcess 1 after,
        // gives Connect 3 and AddProcess 1.
        if (count) {
            difference.ByOperation[operation.first] = count;
        }
    }
    return difference;
}
