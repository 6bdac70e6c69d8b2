// A process of the peer-fault tests, run as a child: the provider or a user of one connection
// across processes. It joins the global manager at --gcm (the port comes from config.GCM of
// ORVEX_ROOT) and reports one line per event on standard output (mtsCrossProcessProgram.h).
//
//   mtsFaultPeer provider [--process ProvProc] [--address ip] [--period s] [--delay s] [--raise 0|1]
//                         [--tick 0|1]
//     Periodic task "Provider" with the plain provided interface "Prov":
//       "Void" void, "Write" write of a double, "VoidReturn" void-return of a double (42),
//       "WriteReturn" write-return (twice the argument), "Read" read of a double (the cycle count),
//       "QualifiedRead" qualified read (the argument plus one, not queued);
//       each but the last reports "<command> started" and then takes --delay seconds; the write
//       event "Changed" (the cycle count), raised every cycle with --raise 1; and the write event
//       "Tick" of 10 doubles, element 0 a sequence number from 1, raised every cycle with --tick 1. It reports "ready", then
//       "components <names>" whenever its components change, and every 0.5 s "cycles <n> gap <ms>":
//       the cycles so far and the largest time between two cycles since the last such line (with
//       --tick 1 followed by "ticks <n>", the ticks raised so far), until SIGINT or SIGTERM.
//   mtsFaultPeer user --mode <mode> [--process UserProc] [--system-handlers 0|1]
//     Plain component "User" with the required interface "Req" (made by AddInterfaceRequired, or
//     with the system event handlers), one function per command of "Prov" (blocking time-out left
//     at its default) and a handler of "Changed". Modes:
//       call:<kind>  connects ("connected <0|1>"), makes one call of the kind (void, write: blocking
//                    forms; void-return, write-return, read) and reports "call <kind> result=<code>",
//                    then waits for the connection to go (see "lost" below) and reports
//                    "lost unbound=<0|1> call=<code>", then "done", and ends.
//       events       connects, waits for 20 events ("events <0|1>"), reads ("read result=<code>")
//                    and stays until SIGINT or SIGTERM.
//       watch        connects, waits for 20 events ("events <0|1>"), then until SIGINT or SIGTERM
//                    makes a blocking void call every 0.1 s and reports every 0.5 s
//                    "watch calls=<n> failed=<n> slowest=<ms> events=<n> gap=<ms>": the calls, those
//                    that did not succeed, the slowest call, the events so far and the largest
//                    time between two events, these three since the last such line. With
//                    --find 1 it also asks the global manager for the provider's process after
//                    each call and reports "find slowest=<ms> failed=<n>" after each such line.
//       cycles:<n>   n times: waits for the file go<i> in --go-folder, which names the provider's
//                    process, connects to it (tried until it succeeds, within a bound:
//                    "connected <i> <0|1>"), reads ("read <i> result=<code>")
//                    and waits for the connection to go: "lost <i> unbound=<0|1> call=<code>
//                    threads=<n> fds=<n> rss=<kB>"; then "done", and ends.
//       stream       connects, waits for the first "Tick", then every 10 ms until SIGINT or SIGTERM
//                    makes a queued write, a blocking queued write-return and a qualified read,
//                    checking their answers; reports every 0.5 s and once more at the end
//                    "stream events=<n> first=<seq> last=<seq> missing=<n> disorder=<n> calls=<n>
//                    failed=<n> answer=<ms> slowest=<ms>": the ticks taken, the first and last
//                    sequence numbers, the numbers skipped and those that came again or late, the
//                    iterations and those with a call that failed (or a wrong answer), since the
//                    start; the median and the largest time of a write-return, and the largest
//                    iteration (write, write-return and read) in "slowest", since the last line.
//       once         connects ("connected <0|1>"), reads ("read result=<code>"), reports the state
//                    of this process's manager component client once active, or once a bound
//                    has passed ("mcc <state>"), stays until
//                    SIGINT or SIGTERM, then "done", and ends, timing its Cleanup
//                    ("cleanup <seconds>").
//       rounds:<kind> one round per value of --moments (seconds, comma-separated), then a last one:
//                    connects to the provider (with --act disconnect ProvProc, else the process
//                    named by the file go<i> in --go-folder; "connected <i> <0|1>"), makes one call of
//                    the kind (void-return or write-return, with the argument i) in a thread of its
//                    own ("calling <i>") and, with --act disconnect, undoes the connection by the
//                    local manager's six-name Disconnect that many seconds after the call was made
//                    ("disconnect <i> <0|1>"). Reports "call <i> result=<code> value=<v>
//                    after=<ms>" (ms from the Disconnect's return, or from the call), then waits for
//                    the connection to go ("lost <i> unbound=<0|1> call=<code>"). The last round
//                    ("last" for <i>) takes no action, so its call is answered.
//       queue:<kind> connects ("connected <0|1>"), makes one call of the kind with the argument 1
//                    ("call 1 result=<code> value=<v> after=<ms>"), waits for the file go2 in
//                    --go-folder, makes a second with the argument 2 in a thread of its own
//                    ("calling 2", then "call 2 ..."), and waits for the connection to go ("lost ...").
//       hold:<kind>  connects ("connected <0|1>"), waits for the file --go-file when one is named,
//                    makes one call of the kind in a thread of its own ("calling") and stays until
//                    SIGINT or SIGTERM ("leaving"); its Cleanup then ends the call: "call
//                    result=<code> value=<v> after=<ms>", ms from "leaving".
//       pair         a second component "User2" like "User" connects its "Req" to "Prov" after
//                    "User", both before the components are created and started ("connected
//                    <0|1>", both), waits for the connections to go ("lost
//                    unbound=<0|1> call=<code>", of "User"), stays until SIGINT or SIGTERM, then
//                    "done", and ends.
//       join         joins only: reports the state of this process's manager component client as
//                    "once" does, then whether the client's links to and from the manager component
//                    server stand ("linked <0|1>"), stays until SIGINT or SIGTERM, then "done", and ends.
//                    A process that cannot join ends with 1 and the reason on standard error.
//     The connection has gone once the provider's proxy component has left this process and the
//     required interface is unbound; "call" is then what a read answers. Every wait is bounded.
#include "../crossProcess/mtsCrossProcessProgram.h"

#include <mtsComponent.h>
#include <mtsFunctionQualifiedRead.h>
#include <mtsFunctionRead.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionVoidReturn.h>
#include <mtsFunctionWrite.h>
#include <mtsFunctionWriteReturn.h>
#include <mtsGenericObjectProxy.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerComponentBase.h>
#include <mtsManagerGlobal.h>
#include <mtsManagerGlobalInterface.h>
#include <mtsManagerLocal.h>
#include <mtsTaskPeriodic.h>
#include <mtsVector.h>

#include <osaAllocatorCache.h>
#include <osaSleep.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include <dirent.h>
#include <signal.h>


namespace {

// seconds to connect, to see the events, to see the connection go, to be told to go on
const double ConnectBound = 30.0;
const double EventsBound = 20.0;
const double LossBound = 30.0;
const double GoBound = 120.0;

// The largest time between two marks since it was last taken, in microseconds. Marked by one
// thread at a time, taken by any.
class GapMeter
{
public:
    void Mark(void) {
        const auto now = std::chrono::steady_clock::now();
        if (Marked) {
            const long long gap = std::chrono::duration_cast<std::chrono::microseconds>(now - Last).count();
            if (gap > Largest) {
                Largest = gap;
            }
        }
        Last = now;
        Marked = true;
    }
    long long Take(void) {
        return Largest.exchange(0);
    }

private:
    std::chrono::steady_clock::time_point Last;
    bool Marked = false;
    std::atomic<long long> Largest{0};
};

class mtsFaultProvider: public mtsTaskPeriodic
{
public:
    static constexpr size_t TickSize = 10;

    mtsFaultProvider(double period, double delay, bool raise, bool tick):
        mtsTaskPeriodic("Provider", period), Delay(delay), Raise(raise), RaiseTick(tick)
    {
        mtsInterfaceProvided * provided = AddInterfaceProvided("Prov");
        provided->AddCommandVoid(&mtsFaultProvider::Void, this, "Void");
        provided->AddCommandWrite(&mtsFaultProvider::Write, this, "Write", 0.0);
        provided->AddCommandVoidReturn(&mtsFaultProvider::VoidReturn, this, "VoidReturn", 0.0);
        provided->AddCommandWriteReturn(&mtsFaultProvider::WriteReturn, this, "WriteReturn", 0.0, 0.0);
        provided->AddCommandRead(&mtsFaultProvider::Read, this, "Read", 0.0);
        provided->AddCommandQualifiedRead(&mtsFaultProvider::QualifiedRead, this, "QualifiedRead", 0.0, 0.0);
        provided->AddEventWrite(Changed, "Changed", 0.0);
        provided->AddEventWrite(Tick, "Tick", mtsDoubleVec(TickSize));
        TickValue.SetSize(TickSize);
    }
    void Run(void) override {
        CycleGaps.Mark();
        ProcessQueuedCommands();
        ++Cycles;
        if (Raise) {
            Changed(static_cast<double>(Cycles.load()));
        }
        if (RaiseTick) {
            const unsigned long sequence = ++Ticks;
            for (size_t index = 0; index < TickSize; ++index) {
                TickValue[index] = static_cast<double>(sequence) + 0.125 * static_cast<double>(index);
            }
            TickValue[0] = static_cast<double>(sequence);
            Tick(TickValue);
        }
    }

private:
    void Started(const char * command) const {
        mtsCrossProcess::Report(std::string(command) + " started");
        osaSleep(Delay);
    }
    void Void(void) { Started("Void"); }
    void Write(const double &) { Started("Write"); }
    void VoidReturn(double & result) {
        Started("VoidReturn");
        result = 42.0;
    }
    void WriteReturn(const double & argument, double & result) {
        Started("WriteReturn");
        result = 2.0 * argument;
    }
    void Read(double & value) const {
        Started("Read");
        value = static_cast<double>(Cycles.load());
    }
    void QualifiedRead(const double & argument, double & value) const {
        value = argument + 1.0;
    }

public:
    // "cycles <n> gap <ms>", the gap since the last report
    std::string Report(void) {
        return "cycles " + std::to_string(Cycles.load()) + " gap " + std::to_string(CycleGaps.Take() / 1000);
    }
    // "ticks <n>", with --tick 1: the ticks raised so far
    bool TickReport(std::string & line) const {
        line = "ticks " + std::to_string(Ticks.load());
        return RaiseTick;
    }

private:
    const double Delay;
    const bool Raise;
    const bool RaiseTick;
    std::atomic<unsigned long> Cycles{0};
    std::atomic<unsigned long> Ticks{0};
    GapMeter CycleGaps;
    mtsFunctionWrite Changed;
    mtsFunctionWrite Tick;
    mtsDoubleVec TickValue;
};

// "components <names>" whenever the process's components change, and the provider's cycle report
// every 0.5 s, until the object goes
class ComponentWatch
{
public:
    ComponentWatch(mtsManagerLocal & manager, mtsFaultProvider & provider):
        Manager(manager), Provider(provider), Thread([this] { Watch(); }) {}
    ~ComponentWatch() {
        Stop = true;
        Thread.join();
    }

private:
    void Watch(void) {
        std::string last;
        auto nextReport = std::chrono::steady_clock::now();
        while (!Stop) {
            if (std::chrono::steady_clock::now() >= nextReport) {
                mtsCrossProcess::Report(Provider.Report());
                std::string ticks;
                if (Provider.TickReport(ticks)) {
                    mtsCrossProcess::Report(ticks);
                }
                nextReport += std::chrono::milliseconds(500);
            }
            std::string now;
            for (const std::string & name : Manager.GetNamesOfComponents()) {
                now += " " + name;
            }
            if (now != last) {
                mtsCrossProcess::Report("components" + now);
                last = now;
            }
            osaSleep(0.01);
        }
    }
    mtsManagerLocal & Manager;
    mtsFaultProvider & Provider;
    std::atomic<bool> Stop{false};
    std::thread Thread;
};

int RunProvider(mtsManagerLocal & manager, std::map<std::string, std::string> & options, const osaStopSignals & stop)
{
    mtsFaultProvider provider(std::stod(options["period"]), std::stod(options["delay"]), options["raise"] == "1",
                              options["tick"] == "1");
    if (!manager.AddComponent(&provider)) {
        std::fprintf(stderr, "failed to add the provider\n");
        return 1;
    }
    manager.CreateAll();
    manager.WaitForStateAll(mtsComponentState::READY, 20.0);
    manager.StartAll();
    if (!manager.WaitForStateAll(mtsComponentState::ACTIVE, 20.0)) {
        std::fprintf(stderr, "the provider did not become active\n");
        return 1;
    }
    {
        ComponentWatch watch(manager, provider);
        mtsCrossProcess::Report("ready");
        stop.Wait();
    }
    manager.KillAll();
    manager.WaitForStateAll(mtsComponentState::FINISHED, 5.0);
    manager.Cleanup();
    return 0;
}

class mtsFaultUser: public mtsComponent
{
public:
    explicit mtsFaultUser(bool systemHandlers, const std::string & name = "User"): mtsComponent(name)
    {
        mtsInterfaceRequired * required = systemHandlers ? AddInterfaceRequiredWithSystemEventHandlers("Req")
                                                         : AddInterfaceRequired("Req");
        required->AddFunction("Void", Void);
        required->AddFunction("Write", Write);
        required->AddFunction("VoidReturn", VoidReturn);
        required->AddFunction("WriteReturn", WriteReturn);
        required->AddFunction("Read", Read);
        required->AddFunction("QualifiedRead", QualifiedRead);
        required->AddEventHandlerWrite(&mtsFaultUser::OnChanged, this, "Changed", MTS_EVENT_HANDLER_NOT_QUEUED);
        required->AddEventHandlerWrite(&mtsFaultUser::OnTick, this, "Tick", MTS_EVENT_HANDLER_NOT_QUEUED);
    }

    // one iteration of the stream mode: a queued write, a blocking queued write-return and a
    // qualified read, their answers checked; writeReturnTime is the write-return's, in microseconds
    bool Iterate(double argument, long long & writeReturnTime) {
        const int written = Write(mtsDouble(argument)).GetResult();
        bool good = (written == mtsExecutionResult::RESULT_QUEUED) || (written == mtsExecutionResult::RESULT_SUCCEEDED);
        mtsDouble value(0.0);
        const auto start = std::chrono::steady_clock::now();
        good = (WriteReturn(mtsDouble(argument), value).GetResult() == mtsExecutionResult::RESULT_SUCCEEDED)
            && (*value.GetValuePointer() == 2.0 * argument) && good;
        writeReturnTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
        mtsDouble read(0.0);
        good = (QualifiedRead(mtsDouble(argument), read).GetResult() == mtsExecutionResult::RESULT_SUCCEEDED)
            && (*read.GetValuePointer() == argument + 1.0) && good;
        return good;
    }

    // One call of a return kind with that argument: its execution result and value; false for
    // another kind.
    bool CallReturn(const std::string & kind, double argument, int & result, double & value) {
        mtsDouble answer(-1.0);
        if (kind == "void-return") {
            result = VoidReturn(answer).GetResult();
        } else if (kind == "write-return") {
            result = WriteReturn(mtsDouble(argument), answer).GetResult();
        } else {
            return false;
        }
        value = answer.Value;
        return true;
    }

    // the execution result of one call of the kind; false for an unknown kind
    bool Call(const std::string & kind, int & result) {
        mtsDouble value(0.0);
        if (kind == "void") {
            result = Void.ExecuteBlocking().GetResult();
        } else if (kind == "write") {
            result = Write.ExecuteBlocking(mtsDouble(1.0)).GetResult();
        } else if (kind == "void-return") {
            result = VoidReturn(value).GetResult();
        } else if (kind == "write-return") {
            result = WriteReturn(mtsDouble(2.0), value).GetResult();
        } else if (kind == "read") {
            result = Read(value).GetResult();
        } else {
            return false;
        }
        return true;
    }
    bool Unbound(void) const {
        const mtsInterfaceRequired * required = GetInterfaceRequired("Req");
        return required && !required->GetConnectedInterface();
    }

    std::atomic<unsigned long> Events{0};
    // marked by the handler, which runs on the link's one dispatch thread
    GapMeter EventGaps;
    // the ticks: taken, the first and the last sequence number, those skipped, and those that
    // came again or late
    struct TickCounts {
        unsigned long Taken = 0;
        unsigned long First = 0;
        unsigned long Last = 0;
        unsigned long Missing = 0;
        unsigned long Disordered = 0;
    };
    // all at one moment: a report judges them against each other (taken == last - first + 1),
    // which counters read one by one while ticks come would break
    TickCounts Ticks(void) const {
        std::lock_guard<std::mutex> lock(TicksLock);
        return TickState;
    }

private:
    void OnChanged(const mtsDouble &) {
        EventGaps.Mark();
        ++Events;
    }
    void OnTick(const mtsDoubleVec & value) {
        std::lock_guard<std::mutex> lock(TicksLock);
        TickCounts & counts = TickState;
        if (value.size() != mtsFaultProvider::TickSize) {
            ++counts.Disordered;
            return;
        }
        const unsigned long sequence = static_cast<unsigned long>(value[0]);
        if (counts.Last == 0) {
            counts.First = sequence;
        } else if (sequence <= counts.Last) {
            ++counts.Disordered;
            return;
        } else {
            counts.Missing += sequence - counts.Last - 1;
        }
        counts.Last = sequence;
        ++counts.Taken;
    }
    // written by the handler (the link's dispatch thread), read by any thread
    mutable std::mutex TicksLock;
    TickCounts TickState;

    mtsFunctionVoid Void;
    mtsFunctionWrite Write;
    mtsFunctionVoidReturn VoidReturn;
    mtsFunctionWriteReturn WriteReturn;
    mtsFunctionRead Read;
    mtsFunctionQualifiedRead QualifiedRead;
};

size_t EntriesOf(const char * folder)
{
    size_t count = 0;
    if (DIR * directory = opendir(folder)) {
        while (const dirent * entry = readdir(directory)) {
            count += (entry->d_name[0] != '.') ? 1 : 0;
        }
        closedir(directory);
    }
    return count;
}

// "threads=<n> fds=<n> rss=<kB>" of this process
std::string Resources(void)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    std::string rss = "0";
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "VmRSS:") == 0) {
            rss = std::to_string(std::stoul(line.substr(6)));
        }
    }
    return "threads=" + std::to_string(EntriesOf("/proc/self/task")) + " fds=" + std::to_string(EntriesOf("/proc/self/fd"))
        + " rss=" + rss;
}

// One return call made on a thread of its own, whose end is waited for with a bound.
class CallInFlight
{
public:
    CallInFlight(mtsFaultUser & user, const std::string & kind, double argument):
        Thread([this, &user, kind, argument] {
            int result = -1;
            double value = 0.0;
            user.CallReturn(kind, argument, result, value);
            Result = result;
            Value = value;
            Ended = true;
        })
    {}
    ~CallInFlight() {
        Thread.join();
    }
    bool WaitForEnd(double bound) {
        return mtsCrossProcess::WaitFor([this] { return Ended.load(); }, bound);
    }
    std::string Report(std::chrono::steady_clock::time_point since) const {
        std::ostringstream value;
        value << Value;
        return "result=" + std::to_string(Result) + " value=" + value.str() + " after="
            + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
    }

private:
    std::atomic<bool> Ended{false};
    int Result = -1;
    double Value = 0.0;
    std::thread Thread;
};

// seconds a call cut off may take to end
const double CallEndBound = 30.0;

class UserRun
{
public:
    UserRun(mtsManagerLocal & manager, std::map<std::string, std::string> & options, mtsFaultUser & user):
        Manager(manager), Options(options), User(user)
    {}

    // tries: the global manager is asked that many times, a second apart
    bool Connect(const std::string & providerProcess = "ProvProc", unsigned int tries = 10) {
        ProviderProxy = mtsManagerGlobal::GetComponentProxyName(providerProcess, "Provider");
        return Manager.Connect(Options["process"], "User", "Req", providerProcess, "Provider", "Prov", tries);
    }
    // waits for the provider's proxy to leave the process and the interface to be unbound
    std::string Lost(void) {
        const bool gone = mtsCrossProcess::WaitFor([this] { return !Manager.FindComponent(ProviderProxy) && User.Unbound(); }, LossBound);
        int result = -1;
        User.Call("read", result);
        return "unbound=" + std::to_string(gone) + " call=" + std::to_string(result);
    }

    int Call(const std::string & kind) {
        mtsCrossProcess::Report("connected " + std::to_string(Connect()));
        int result = -1;
        if (!User.Call(kind, result)) {
            std::fprintf(stderr, "unknown call kind \"%s\"\n", kind.c_str());
            return 2;
        }
        mtsCrossProcess::Report("call " + kind + " result=" + std::to_string(result));
        mtsCrossProcess::Report("lost " + Lost());
        return 0;
    }

    int Events(const osaStopSignals & stop) {
        mtsCrossProcess::Report("connected " + std::to_string(Connect()));
        mtsCrossProcess::Report("events " + std::to_string(mtsCrossProcess::WaitFor([this] { return User.Events >= 20; }, EventsBound)));
        int result = -1;
        User.Call("read", result);
        mtsCrossProcess::Report("read result=" + std::to_string(result));
        stop.Wait();
        return 0;
    }

    int Once(const osaStopSignals & stop) {
        mtsCrossProcess::Report("connected " + std::to_string(Connect()));
        int result = -1;
        User.Call("read", result);
        mtsCrossProcess::Report("read result=" + std::to_string(result));
        ReportClient();
        stop.Wait();
        return 0;
    }

    // A second user component of this process connects to the provider after the first, both
    // before the components are created and started, as a program connects and then starts all:
    // the provider's proxy here, made for the first connection, serves the second too, and is
    // started with the others.
    bool ConnectPair(void) {
        const bool first = Connect();
        return Manager.Connect(Options["process"], "User2", "Req", "ProvProc", "Provider", "Prov", 10) && first;
    }
    int Pair(bool connected, const osaStopSignals & stop) {
        mtsCrossProcess::Report("connected " + std::to_string(connected));
        mtsCrossProcess::Report("lost " + Lost());
        stop.Wait();
        return 0;
    }

    int Join(const osaStopSignals & stop) {
        ReportClient();
        // joined whole: the client reaches "MCS", and "MCS" reaches the client (its interface for
        // this process uses the client's "InterfaceLCMProvided")
        mtsComponent * client =
            Manager.GetComponent(mtsManagerComponentBase::GetNameOfManagerComponentClientFor(Options["process"]));
        const mtsInterfaceRequired * required =
            client ? client->GetInterfaceRequired(mtsManagerComponentBase::GetNameOfInterfaceLCMRequired()) : nullptr;
        const mtsInterfaceProvided * provided =
            client ? client->GetInterfaceProvided(mtsManagerComponentBase::GetNameOfInterfaceLCMProvided()) : nullptr;
        const bool linked = required && required->GetConnectedInterface() && provided && (provided->GetNumberOfEndUsers() > 0);
        mtsCrossProcess::Report("linked " + std::to_string(linked));
        stop.Wait();
        return 0;
    }

    int Watch(const osaStopSignals & stop) {
        mtsCrossProcess::Report("connected " + std::to_string(Connect()));
        mtsCrossProcess::Report("events " + std::to_string(mtsCrossProcess::WaitFor([this] { return User.Events >= 20; }, EventsBound)));
        User.EventGaps.Take();
        unsigned long calls = 0, failed = 0, findsFailed = 0;
        long long slowest = 0, slowestFind = 0;
        const bool find = (Options["find"] == "1");
        auto nextReport = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        // a stop signal taken within 0.1 s ends the loop
        timespec pause{0, 100000000};
        while (sigtimedwait(&stop.Set(), nullptr, &pause) <= 0) {
            const auto start = std::chrono::steady_clock::now();
            int result = -1;
            User.Call("void", result);
            slowest = std::max<long long>(slowest, std::chrono::duration_cast<std::chrono::microseconds>(
                                                        std::chrono::steady_clock::now() - start).count());
            ++calls;
            failed += (result == mtsExecutionResult::RESULT_SUCCEEDED) ? 0 : 1;
            if (find) {
                const auto asked = std::chrono::steady_clock::now();
                const mtsManagerGlobalInterface * registry = Manager.GetManagerGlobal();
                findsFailed += (registry && registry->FindProcess("ProvProc")) ? 0 : 1;
                slowestFind = std::max<long long>(slowestFind, std::chrono::duration_cast<std::chrono::microseconds>(
                                                                   std::chrono::steady_clock::now() - asked).count());
            }
            if (std::chrono::steady_clock::now() >= nextReport) {
                mtsCrossProcess::Report("watch calls=" + std::to_string(calls) + " failed=" + std::to_string(failed)
                                        + " slowest=" + std::to_string(slowest / 1000) + " events="
                                        + std::to_string(User.Events.load()) + " gap="
                                        + std::to_string(User.EventGaps.Take() / 1000));
                if (find) {
                    mtsCrossProcess::Report("find slowest=" + std::to_string(slowestFind / 1000) + " failed="
                                            + std::to_string(findsFailed));
                    slowestFind = 0;
                    findsFailed = 0;
                }
                calls = failed = 0;
                slowest = 0;
                nextReport += std::chrono::milliseconds(500);
            }
        }
        return 0;
    }

    int Rounds(const std::string & kind) {
        std::vector<double> moments;
        std::istringstream list(Options["moments"]);
        for (std::string moment; std::getline(list, moment, ',');) {
            moments.push_back(std::stod(moment));
        }
        const std::string folder = Options["go-folder"];
        const bool disconnect = (Options["act"] == "disconnect");
        for (size_t round = 1; round <= moments.size() + 1; ++round) {
            const bool last = (round > moments.size());
            const std::string index = last ? std::string("last") : std::to_string(round);
            std::string providerProcess = "ProvProc";
            if (!disconnect && !WaitForGo(folder + "/go" + index, providerProcess)) {
                mtsCrossProcess::Report("no go " + index);
                return 1;
            }
            // asked once at a time: the previous round's connection may still be going in the
            // global manager, which refuses the same connection until then
            mtsCrossProcess::Report("connected " + index + " " + std::to_string(mtsCrossProcess::WaitFor([&] {
                                        return Connect(providerProcess, 1);
                                    }, ConnectBound)));
            auto since = std::chrono::steady_clock::now();
            CallInFlight call(User, kind, static_cast<double>(round));
            mtsCrossProcess::Report("calling " + index);
            if (disconnect && !last) {
                std::this_thread::sleep_until(since + std::chrono::duration<double>(moments[round - 1]));
                const bool done = Manager.Disconnect(Options["process"], "User", "Req", providerProcess, "Provider", "Prov");
                since = std::chrono::steady_clock::now();
                mtsCrossProcess::Report("disconnect " + index + " " + std::to_string(done));
            }
            if (!call.WaitForEnd(CallEndBound)) {
                mtsCrossProcess::Report("call " + index + " never ended");
                return 1;
            }
            mtsCrossProcess::Report("call " + index + " " + call.Report(since));
            if (!last || !disconnect) {
                mtsCrossProcess::Report("lost " + index + " " + Lost());
            }
        }
        return 0;
    }

    int Queue(const std::string & kind) {
        mtsCrossProcess::Report("connected " + std::to_string(Connect()));
        for (int call = 1; call <= 2; ++call) {
            const std::string index = std::to_string(call);
            std::string unused;
            if ((call > 1) && !WaitForGo(Options["go-folder"] + "/go" + index, unused)) {
                mtsCrossProcess::Report("no go " + index);
                return 1;
            }
            const auto since = std::chrono::steady_clock::now();
            CallInFlight inFlight(User, kind, static_cast<double>(call));
            mtsCrossProcess::Report("calling " + index);
            if (!inFlight.WaitForEnd(CallEndBound)) {
                mtsCrossProcess::Report("call " + index + " never ended");
                return 1;
            }
            mtsCrossProcess::Report("call " + index + " " + inFlight.Report(since));
        }
        mtsCrossProcess::Report("lost " + Lost());
        return 0;
    }

    int Hold(const std::string & kind, const osaStopSignals & stop) {
        mtsCrossProcess::Report("connected " + std::to_string(Connect()));
        std::string unused;
        if (!Options["go-file"].empty() && !WaitForGo(Options["go-file"], unused)) {
            mtsCrossProcess::Report("no go");
            return 1;
        }
        Held.reset(new CallInFlight(User, kind, 1.0));
        mtsCrossProcess::Report("calling");
        stop.Wait();
        Leaving = std::chrono::steady_clock::now();
        mtsCrossProcess::Report("leaving");
        return 0;
    }
    // after the Cleanup: the end of the held call
    void EndHold(void) {
        if (Held) {
            const bool ended = Held->WaitForEnd(CallEndBound);
            mtsCrossProcess::Report(ended ? "call " + Held->Report(Leaving) : std::string("call never ended"));
            if (ended) {
                Held.reset();
            } else {
                // the thread still waits inside the user: the process ends without unwinding
                std::fflush(nullptr);
                std::_Exit(1);
            }
        }
    }

    int Stream(const osaStopSignals & stop) {
        mtsCrossProcess::Report("connected " + std::to_string(Connect()));
        mtsCrossProcess::Report("ticks " + std::to_string(mtsCrossProcess::WaitFor([this] { return User.Ticks().Taken > 0; }, EventsBound)));
        unsigned long calls = 0, failed = 0;
        long long slowest = 0;
        // the write-return times in ms, counted by ms, for the median
        std::vector<unsigned long> times(1000, 0);
        long long slowestAnswer = 0;
        unsigned long timed = 0;
        const auto report = [&] {
            unsigned long below = 0;
            size_t median = 0;
            while (median + 1 < times.size() && (below + times[median]) * 2 < timed) {
                below += times[median++];
            }
            const mtsFaultUser::TickCounts ticks = User.Ticks();
            mtsCrossProcess::Report("stream events=" + std::to_string(ticks.Taken) + " first="
                                    + std::to_string(ticks.First) + " last=" + std::to_string(ticks.Last)
                                    + " missing=" + std::to_string(ticks.Missing) + " disorder="
                                    + std::to_string(ticks.Disordered) + " calls=" + std::to_string(calls)
                                    + " failed=" + std::to_string(failed) + " answer=" + std::to_string(median)
                                    + " slowest=" + std::to_string(slowest / 1000) + " slowest-answer="
                                    + std::to_string(slowestAnswer / 1000));
            std::fill(times.begin(), times.end(), 0);
            timed = 0;
            slowest = 0;
            slowestAnswer = 0;
        };
        auto next = std::chrono::steady_clock::now();
        auto nextReport = next + std::chrono::milliseconds(500);
        for (;;) {
            next += std::chrono::milliseconds(10);
            const auto now = std::chrono::steady_clock::now();
            const long long wait = std::max<long long>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(next - now).count());
            timespec pause{static_cast<time_t>(wait / 1000000000), static_cast<long>(wait % 1000000000)};
            if (sigtimedwait(&stop.Set(), nullptr, &pause) > 0) {
                break;
            }
            if (next < std::chrono::steady_clock::now()) {
                // a slow iteration: the next starts at once, none are made up
                next = std::chrono::steady_clock::now();
            }
            const auto start = std::chrono::steady_clock::now();
            long long answer = 0;
            ++calls;
            failed += User.Iterate(static_cast<double>(calls), answer) ? 0 : 1;
            slowest = std::max<long long>(slowest, std::chrono::duration_cast<std::chrono::microseconds>(
                                                        std::chrono::steady_clock::now() - start).count());
            slowestAnswer = std::max(slowestAnswer, answer);
            ++times[std::min<size_t>(times.size() - 1, static_cast<size_t>(answer / 1000))];
            ++timed;
            if (std::chrono::steady_clock::now() >= nextReport) {
                report();
                nextReport += std::chrono::milliseconds(500);
            }
        }
        report();
        return 0;
    }

    int Cycles(unsigned long cycles) {
        const std::string folder = Options["go-folder"];
        for (unsigned long cycle = 1; cycle <= cycles; ++cycle) {
            const std::string index = std::to_string(cycle);
            const std::string go = folder + "/go" + index;
            // the name is whole once its line has ended
            std::string providerProcess;
            if (!mtsCrossProcess::WaitFor([&go, &providerProcess] {
                    std::string text;
                    std::getline(std::ifstream(go), text, '\0');
                    providerProcess = text.substr(0, text.find('\n'));
                    return text.find('\n') != std::string::npos;
                }, GoBound)) {
                mtsCrossProcess::Report("no go " + index);
                return 1;
            }
            mtsCrossProcess::Report("connected " + index + " " + std::to_string(mtsCrossProcess::WaitFor([this, &providerProcess] {
                                        return Connect(providerProcess);
                                    }, ConnectBound)));
            int result = -1;
            User.Call("read", result);
            mtsCrossProcess::Report("read " + index + " result=" + std::to_string(result));
            const std::string lost = Lost();
            // the threads of the connection's endpoints end once they are joined
            osaSleep(0.5);
            mtsCrossProcess::Report("lost " + index + " " + lost + " " + Resources());
        }
        return 0;
    }

private:
    // waits for the file, whose first line names the provider's process
    static bool WaitForGo(const std::string & go, std::string & providerProcess) {
        // the name is whole once its line has ended
        return mtsCrossProcess::WaitFor([&go, &providerProcess] {
            std::string text;
            std::getline(std::ifstream(go), text, '\0');
            providerProcess = text.substr(0, text.find('\n'));
            return text.find('\n') != std::string::npos;
        }, GoBound);
    }

    // "mcc <state>" of this process's manager component client once active, or once a bound has
    // passed: the client becomes active on its own thread
    void ReportClient(void) {
        const mtsComponent * client =
            Manager.GetComponent(mtsManagerComponentBase::GetNameOfManagerComponentClientFor(Options["process"]));
        mtsCrossProcess::WaitFor([client] { return client && (client->GetState() == mtsComponentState::ACTIVE); },
                                 ConnectBound);
        mtsCrossProcess::Report("mcc " + (client ? client->GetState().GetStateName() : std::string("none")));
    }

    mtsManagerLocal & Manager;
    std::map<std::string, std::string> & Options;
    mtsFaultUser & User;
    std::string ProviderProxy;
    std::unique_ptr<CallInFlight> Held;
    std::chrono::steady_clock::time_point Leaving;
};

int RunUser(mtsManagerLocal & manager, std::map<std::string, std::string> & options, const osaStopSignals & stop)
{
    mtsFaultUser user(options["system-handlers"] == "1");
    if (!manager.AddComponent(&user)) {
        std::fprintf(stderr, "failed to add the user\n");
        return 1;
    }
    UserRun run(manager, options, user);
    // "pair": a second user of the provider in this process, both connected first
    std::unique_ptr<mtsFaultUser> second;
    bool pairConnected = false;
    if (options["mode"] == "pair") {
        second.reset(new mtsFaultUser(false, "User2"));
        if (!manager.AddComponent(second.get())) {
            std::fprintf(stderr, "failed to add the second user\n");
            return 1;
        }
        pairConnected = run.ConnectPair();
    }
    manager.CreateAll();
    manager.StartAll();
    const std::string mode = options["mode"];
    int status = 2;
    if (mode.compare(0, 5, "call:") == 0) {
        status = run.Call(mode.substr(5));
    } else if (mode == "events") {
        status = run.Events(stop);
    } else if (mode == "watch") {
        status = run.Watch(stop);
    } else if (mode.compare(0, 7, "cycles:") == 0) {
        status = run.Cycles(std::stoul(mode.substr(7)));
    } else if (mode == "once") {
        status = run.Once(stop);
    } else if (mode.compare(0, 7, "rounds:") == 0) {
        status = run.Rounds(mode.substr(7));
    } else if (mode.compare(0, 6, "queue:") == 0) {
        status = run.Queue(mode.substr(6));
    } else if (mode.compare(0, 5, "hold:") == 0) {
        status = run.Hold(mode.substr(5), stop);
    } else if (mode == "stream") {
        status = run.Stream(stop);
    } else if (mode == "join") {
        status = run.Join(stop);
    } else if (mode == "pair") {
        status = run.Pair(pairConnected, stop);
    } else {
        std::fprintf(stderr, "unknown mode \"%s\"\n", mode.c_str());
    }
    mtsCrossProcess::Report("done");
    manager.KillAll();
    const auto cleanup = std::chrono::steady_clock::now();
    manager.Cleanup();
    run.EndHold();
    if (mode == "once") {
        mtsCrossProcess::Report("cleanup "
                                + std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - cleanup).count()));
    }
    return status;
}

} // namespace

// as the framework's programs: no per-thread cache of the allocator (osaAllocatorCache.h)
OSA_ALLOCATOR_CACHE_OFF_AT_LOAD();

int main(int argc, char * argv[])
{
    const osaStopSignals stop;
    if (argc < 2) {
        std::fprintf(stderr, "usage: mtsFaultPeer provider|user [--name value]...\n");
        return 2;
    }
    const std::string role = argv[1];
    std::map<std::string, std::string> options = {
        {"gcm", "127.0.0.1"}, {"process", (role == "provider") ? "ProvProc" : "UserProc"}, {"log-classes", ""},
        {"address", "127.0.0.1"}, {"period", "0.002"}, {"delay", "0"}, {"raise", "0"}, {"tick", "0"}, {"mode", ""}, {"system-handlers", "0"}, {"go-folder", "."}, {"find", "0"},
        {"moments", ""}, {"act", ""}, {"go-file", ""}};
    if (!mtsCrossProcess::ParseOptions(argc - 1, argv + 1, options)) {
        return 2;
    }
    mtsManagerLocal * manager = mtsCrossProcess::Join(options);
    if (!manager) {
        return 1;
    }
    return (role == "provider") ? RunProvider(*manager, options, stop) : RunUser(*manager, options, stop);
}
