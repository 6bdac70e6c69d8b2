// A process of a distributed system, run by the cross-process tests as a child: the provider
// ("ProvProc", periodic task "Provider" with provided interface "Prov") or the user ("UserProc",
// task "User" with required interface "Req", driven through a scenario). It joins the global
// manager at 127.0.0.1 (port from config.GCM), writes what it sees as lines to its report file,
// and its whole framework log to its log file.
//
//   mtsCrossProcessPeer provider <report> <log> [--compute-delay <seconds>]
//     prints "ready" once its task is active, then serves until SIGTERM or SIGINT.
//   mtsCrossProcessPeer user <report> <log> <scenario> [--large <elements>]
//     runs the scenario (session, loss, managers, sizes or count), writes "done" and exits.
//
// Besides its double commands the provider has commands of vectors (mtsDoubleVec), for calls
// whose argument or answer may be too large for the link: "Store" (write: reports "Store <n>"),
// "SetCount" (write of a double: the size the answers below have), "Samples" (read),
// "SamplesOf" (qualified read: a double count in, that many elements out), "Measure" (qualified
// read: a vector in, its size out), "Sum" (write-return: a vector in, its sum out),
// "SamplesNow" (void-return answered at once, not queued), "SamplesLater" (void-return, queued:
// the value goes back with the return event) and "SamplesOfLater" (write-return, queued: a double
// count in, that many elements out with the return event).
//
// Every wait is bounded; a scenario step that times out is reported as such and the run goes on.
#include <osaStopSignals.h>
#include <mtsCommandProxyBase.h>
#include <mtsComponentProxy.h>
#include <mtsComponentStateChange.h>
#include <mtsFunctionQualifiedRead.h>
#include <mtsFunctionVoidReturn.h>
#include <mtsFunctionWriteReturn.h>
#include <mtsGenericObjectProxy.h>
#include <mtsInvocationCounter.h>
#include <mtsInterfaceProvided.h>
#include <mtsVector.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerComponentServices.h>
#include <mtsManagerGlobal.h>
#include <mtsManagerLocal.h>
#include <mtsTaskPeriodic.h>

#include <cmnLogger.h>
#include "mtsCrossProcessProgram.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>

namespace {

typedef std::chrono::steady_clock Clock;
typedef std::vector<std::string> Names;

const char * const ProviderProcess = "ProvProc";
const char * const UserProcess = "UserProc";
// seconds a blocking call through the connection may take
const double CallBoundInSeconds = 5.0;
// the same for the calls of the vector commands, whose values may take seconds to write out
const double LargeCallBoundInSeconds = 60.0;

// Lines written whole and flushed at once, from any thread, so a test polling the file never
// reads half a line.
class Report
{
public:
    void Open(const std::string & fileName) { File.open(fileName, std::ios::trunc); }
    void Line(const std::string & text) {
        std::lock_guard<std::mutex> lock(Mutex);
        File << text << '\n' << std::flush;
    }
private:
    std::mutex Mutex;
    std::ofstream File;
};
Report Out;

std::string Join(const Names & names)
{
    std::string text;
    for (const std::string & name : names) {
        text += (text.empty() ? "" : " ") + name;
    }
    return text;
}

std::string Number(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

double SecondsSince(const Clock::time_point & start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// "<prefix>command <name> id=<set or zero> client=<client id>" for every command proxy of the
// interface, and "handler ..." alike for every event handler proxy of the interface
void ReportCommandProxies(const mtsInterfaceProvided & interfaceProvided, const std::string & prefix)
{
    const auto line = [&prefix](const std::string & name, const mtsCommandProxyBase * proxy) {
        Out.Line(prefix + "command " + name + (proxy ? " id=" + std::string(proxy->GetCommandID() ? "set" : "zero")
                                                           + " client=" + std::to_string(proxy->GetClientID())
                                                     : " not a proxy"));
    };
    // the commands that may be queued are handed out by the connection's end-user copy
    const std::vector<std::string> users = interfaceProvided.GetNamesOfEndUserInterfaces();
    const mtsInterfaceProvided * copy = users.empty() ? nullptr : interfaceProvided.FindEndUserInterfaceByName(users.front());
    if (!copy) {
        Out.Line(prefix + "no end-user copy");
        return;
    }
    for (const std::string & name : interfaceProvided.GetNamesOfCommandsVoid()) {
        line(name, dynamic_cast<const mtsCommandProxyBase *>(copy->GetCommandVoid(name)));
    }
    for (const std::string & name : interfaceProvided.GetNamesOfCommandsWrite()) {
        line(name, dynamic_cast<const mtsCommandProxyBase *>(copy->GetCommandWrite(name)));
    }
    for (const std::string & name : interfaceProvided.GetNamesOfCommandsRead()) {
        line(name, dynamic_cast<const mtsCommandProxyBase *>(copy->GetCommandRead(name)));
    }
    for (const std::string & name : interfaceProvided.GetNamesOfCommandsVoidReturn()) {
        line(name, dynamic_cast<const mtsCommandProxyBase *>(copy->GetCommandVoidReturn(name)));
    }
    for (const std::string & name : interfaceProvided.GetNamesOfCommandsWriteReturn()) {
        line(name, dynamic_cast<const mtsCommandProxyBase *>(copy->GetCommandWriteReturn(name)));
    }
}

void ReportEventHandlerProxies(const mtsInterfaceRequired & interfaceRequired)
{
    const auto line = [](const std::string & name, const mtsCommandProxyBase * proxy) {
        Out.Line("handler " + name + (proxy ? " id=" + std::string(proxy->GetCommandID() ? "set" : "zero")
                                                  + " client=" + std::to_string(proxy->GetClientID())
                                            : " not a proxy"));
    };
    for (const std::string & name : interfaceRequired.GetNamesOfEventHandlersVoid()) {
        line(name, dynamic_cast<const mtsCommandProxyBase *>(interfaceRequired.GetEventHandlerVoid(name)));
    }
    for (const std::string & name : interfaceRequired.GetNamesOfEventHandlersWrite()) {
        line(name, dynamic_cast<const mtsCommandProxyBase *>(interfaceRequired.GetEventHandlerWrite(name)));
    }
}

// ---------------------------------------------------------------------------------------------
// The provider

class crossProcessProvider: public mtsTaskPeriodic
{
public:
    explicit crossProcessProvider(double computeDelay):
        mtsTaskPeriodic("Provider", 0.01), ComputeDelay(computeDelay)
    {
        // the form components use: the interface's events include the system events
        mtsInterfaceProvided * provided = AddInterfaceProvidedWithSystemEvents("Prov");
        provided->AddCommandWrite(&crossProcessProvider::SetValue, this, "SetValue", mtsDouble());
        provided->AddCommandRead(&crossProcessProvider::GetValue, this, "GetValue", mtsDouble());
        provided->AddCommandVoid(&crossProcessProvider::Reset, this, "Reset");
        provided->AddCommandVoidReturn(&crossProcessProvider::Compute, this, "Compute", mtsDouble());
        provided->AddCommandWriteReturn(&crossProcessProvider::Scale, this, "Scale", mtsDouble(), mtsDouble());
        provided->AddEventVoid(Tick, "Tick");
        provided->AddEventWrite(Changed, "Changed", mtsDouble());
        provided->AddCommandWrite(&crossProcessProvider::Store, this, "Store", mtsDoubleVec());
        provided->AddCommandWrite(&crossProcessProvider::SetCount, this, "SetCount", mtsDouble());
        provided->AddCommandRead(&crossProcessProvider::Samples, this, "Samples", mtsDoubleVec());
        provided->AddCommandQualifiedRead(&crossProcessProvider::SamplesOf, this, "SamplesOf", mtsDouble(), mtsDoubleVec());
        provided->AddCommandQualifiedRead(&crossProcessProvider::Measure, this, "Measure", mtsDoubleVec(), mtsDouble());
        provided->AddCommandWriteReturn(&crossProcessProvider::Sum, this, "Sum", mtsDoubleVec(), mtsDouble());
        provided->AddCommandVoidReturn(&crossProcessProvider::Samples, this, "SamplesNow", mtsDoubleVec(),
                                       MTS_COMMAND_NOT_QUEUED);
        provided->AddCommandVoidReturn(&crossProcessProvider::Samples, this, "SamplesLater", mtsDoubleVec());
        provided->AddCommandWriteReturn(&crossProcessProvider::SamplesOf, this, "SamplesOfLater", mtsDouble(),
                                        mtsDoubleVec());
    }
    void Run(void) override {
        ProcessQueuedCommands();
        if ((++Cycles % 10) == 0) {
            Tick();
        }
    }

private:
    void SetValue(const mtsDouble & value) {
        Stored = value.Value;
        Out.Line("SetValue " + Number(value.Value));
        Changed(mtsDouble(value.Value));
        // the user's proxy is complete by the time a call comes through it
        mtsComponent * proxy = mtsManagerLocal::GetInstance()->GetComponent(
            mtsManagerGlobal::GetComponentProxyName(UserProcess, "User"));
        if (mtsInterfaceRequired * required = proxy ? proxy->GetInterfaceRequired("Req") : nullptr) {
            ReportEventHandlerProxies(*required);
        }
    }
    void GetValue(mtsDouble & value) const {
        value.Value = Stored;
    }
    void Reset(void) {
        Stored = 0.0;
        Out.Line("Reset ran");
    }
    void Compute(mtsDouble & result) {
        Out.Line("Compute started");
        std::this_thread::sleep_for(std::chrono::duration<double>(ComputeDelay));
        result.Value = Stored + 7.0;
    }
    void Scale(const mtsDouble & factor, mtsDouble & result) {
        result.Value = Stored * factor.Value;
    }
    void Store(const mtsDoubleVec & values) {
        Out.Line("Store " + std::to_string(values.size()));
    }
    void SetCount(const mtsDouble & count) {
        Count = static_cast<size_t>(count.Value);
    }
    void Samples(mtsDoubleVec & values) const {
        SamplesOf(mtsDouble(static_cast<double>(Count.load())), values);
    }
    void SamplesOf(const mtsDouble & count, mtsDoubleVec & values) const {
        values.SetSize(static_cast<size_t>(count.Value));
        values.SetAll(1.0);
        values.SetValid(true);
    }
    void Measure(const mtsDoubleVec & values, mtsDouble & size) const {
        size.Value = static_cast<double>(values.size());
    }
    void Sum(const mtsDoubleVec & values, mtsDouble & sum) const {
        sum.Value = values.SumOfElements();
    }

    const double ComputeDelay;
    std::atomic<double> Stored{0.0};
    std::atomic<size_t> Count{0};
    unsigned long Cycles = 0;
    mtsFunctionVoid Tick;
    mtsFunctionWrite Changed;
};

// Writes "components <names>" whenever the process's components change, until told to stop.
class ComponentWatch
{
public:
    ComponentWatch(void): Thread([this] { Watch(); }) {}
    ~ComponentWatch() {
        Stop = true;
        Thread.join();
    }
private:
    void Watch(void) {
        std::string last;
        while (!Stop) {
            const std::string now = Join(mtsManagerLocal::GetInstance()->GetNamesOfComponents());
            if (now != last) {
                Out.Line("components " + now);
                last = now;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::atomic<bool> Stop{false};
    std::thread Thread;
};

int RunProvider(mtsManagerLocal & manager, double computeDelay, const osaStopSignals & stopSignals)
{
    crossProcessProvider * provider = new crossProcessProvider(computeDelay);
    if (!manager.AddComponent(provider)) {
        Out.Line("error: provider not added");
        return 1;
    }
    manager.CreateAll();
    manager.WaitForStateAll(mtsComponentState::READY, 10.0);
    manager.StartAll();
    if (!manager.WaitForStateAll(mtsComponentState::ACTIVE, 10.0)) {
        Out.Line("error: not active");
        return 1;
    }
    {
        ComponentWatch watch;
        std::cout << "ready" << std::endl;
        stopSignals.Wait();
    }
    Out.Line("stopping");
    manager.KillAll();
    manager.WaitForStateAll(mtsComponentState::FINISHED, 5.0);
    manager.Cleanup();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The user

class crossProcessUser: public mtsTaskPeriodic
{
public:
    crossProcessUser(void): mtsTaskPeriodic("User", 0.01)
    {
        // optional: the task starts before the connection is made, and goes on after it is removed;
        // the system event handlers end a blocking call whose command runs in another process
        mtsInterfaceRequired * required = AddInterfaceRequiredWithSystemEventHandlers("Req", MTS_OPTIONAL);
        required->AddFunction("SetValue", SetValue);
        required->AddFunction("GetValue", GetValue);
        required->AddFunction("Reset", Reset);
        required->AddFunction("Compute", Compute);
        required->AddFunction("Scale", Scale);
        required->AddFunction("Store", Store);
        required->AddFunction("SetCount", SetCount);
        required->AddFunction("Samples", Samples);
        required->AddFunction("SamplesOf", SamplesOf);
        required->AddFunction("Measure", Measure);
        required->AddFunction("Sum", Sum);
        required->AddFunction("SamplesNow", SamplesNow);
        required->AddFunction("SamplesLater", SamplesLater);
        required->AddFunction("SamplesOfLater", SamplesOfLater);
        // a call whose completion never comes back answers "undefined" after the bound
        for (mtsFunctionBase * blocking : std::initializer_list<mtsFunctionBase *>{&Reset, &Compute, &Scale}) {
            blocking->SetBlockingTimeout(CallBoundInSeconds);
        }
        // the provider makes and writes out a large vector before these answer
        for (mtsFunctionBase * large : std::initializer_list<mtsFunctionBase *>{&Sum, &SamplesNow, &SamplesLater, &SamplesOfLater}) {
            large->SetBlockingTimeout(LargeCallBoundInSeconds);
        }
        required->AddEventHandlerVoid(&crossProcessUser::OnTick, this, "Tick");
        required->AddEventHandlerWrite(&crossProcessUser::OnChanged, this, "Changed");
        EnableDynamicComponentManagement();
        mtsManagerComponentServices * services = GetManagerComponentServices();
        services->SetRemoveConnectionEventHandler(&crossProcessUser::OnRemoveConnection, this);
        services->SetChangeStateEventHandler(&crossProcessUser::OnChangeState, this);
    }
    void Run(void) override {
        ProcessQueuedEventHandlers();
        ProcessQueuedCommands();
    }

    mtsFunctionWrite SetValue;
    mtsFunctionRead GetValue;
    mtsFunctionVoid Reset;
    mtsFunctionVoidReturn Compute;
    mtsFunctionWriteReturn Scale;
    mtsFunctionWrite Store;
    mtsFunctionWrite SetCount;
    mtsFunctionRead Samples;
    mtsFunctionQualifiedRead SamplesOf;
    mtsFunctionQualifiedRead Measure;
    mtsFunctionWriteReturn Sum;
    mtsFunctionVoidReturn SamplesNow;
    mtsFunctionVoidReturn SamplesLater;
    mtsFunctionWriteReturn SamplesOfLater;
    std::atomic<unsigned int> Ticks{0};
    std::atomic<double> LastChanged{-1.0};
    // "RemoveConnectionEvent"s received for connections of "User"
    std::atomic<unsigned int> UserConnectionsRemoved{0};

private:
    void OnTick(void) { ++Ticks; }
    void OnChanged(const mtsDouble & value) { LastChanged = value.Value; }
    void OnRemoveConnection(const mtsDescriptionConnection & connection) {
        UserConnectionsRemoved += (connection.Client.ComponentName == "User") ? 1 : 0;
        Out.Line("RemoveConnectionEvent " + connection.Client.ProcessName + ":" + connection.Client.ComponentName + ":"
                 + connection.Client.InterfaceName + " - " + connection.Server.ProcessName + ":"
                 + connection.Server.ComponentName + ":" + connection.Server.InterfaceName);
    }
    void OnChangeState(const mtsComponentStateChange & change) {
        Out.Line("ChangeState " + change.ProcessName + ":" + change.ComponentName + " " + change.NewState.GetStateName());
    }
};

const std::string ProviderProxyName(void)
{
    return mtsManagerGlobal::GetComponentProxyName(ProviderProcess, "Provider");
}

bool Connect(mtsManagerLocal & manager)
{
    return manager.Connect(UserProcess, "User", "Req", ProviderProcess, "Provider", "Prov", 3);
}

// one round of calls and events through a fresh connection; lines start with "<round> "
void CallsThroughTheConnection(mtsManagerLocal & manager, crossProcessUser & user, const std::string & round)
{
    const auto line = [&round](const std::string & text) { Out.Line(round + " " + text); };
    line("connect " + std::to_string(Connect(manager)));
    mtsComponent * proxy = manager.GetComponent(ProviderProxyName());
    line("proxy " + std::string(proxy ? "present" : "absent"));
    if (proxy) {
        line("proxy interfaces " + Join(proxy->GetNamesOfInterfacesProvided()));
        for (const std::string & name : proxy->GetNamesOfInterfacesProvided()) {
            if (name.rfind("ProvForConn", 0) == 0) {
                ReportCommandProxies(*proxy->GetInterfaceProvided(name), round + " ");
            }
        }
    }
    for (const mtsDescriptionConnection & connection : user.GetManagerComponentServices()->GetListOfConnections()) {
        if ((connection.Client.ComponentName == "User") && (connection.Server.ComponentName == "Provider")) {
            line("connection id " + std::to_string(connection.ConnectionID));
        }
    }

    user.LastChanged = -1.0;
    line("SetValue " + std::to_string(user.SetValue(mtsDouble(2.5)).GetResult()));
    mtsDouble value(-1.0);
    // the write is queued in the provider: the read sees it once the provider's cycle ran it
    mtsCrossProcess::WaitFor([&user, &value] { user.GetValue(value); return value.Value == 2.5; }, 3.0);
    line("GetValue " + Number(value.Value));

    user.SetValue(mtsDouble(4.0));
    const unsigned int ticksBefore = user.Ticks;
    line("Tick " + std::to_string(mtsCrossProcess::WaitFor([&user, ticksBefore] { return user.Ticks > ticksBefore; }, 3.0)));
    line("Changed " + std::to_string(mtsCrossProcess::WaitFor([&user] { return user.LastChanged == 4.0; }, 3.0)));

    // Blocking calls end only once the provider ran them: the read right after the blocking void
    // sees the value it cleared, and the return calls bring back what the provider computed from
    // the value written before them (queued calls run in order).
    line("Reset " + std::to_string(user.Reset.ExecuteBlocking().GetResult()));
    user.GetValue(value);
    line("after Reset GetValue " + Number(value.Value));
    user.SetValue(mtsDouble(3.0));
    // each call before the line that shows its result: the operands of + have no order
    mtsDouble result(-1.0);
    const mtsExecutionResult computed = user.Compute(result);
    line("Compute " + std::to_string(computed.GetResult()) + " " + Number(result.Value));
    result.Value = -1.0;
    const mtsExecutionResult scaled = user.Scale(mtsDouble(2.0), result);
    line("Scale " + std::to_string(scaled.GetResult()) + " " + Number(result.Value));
}

// disconnection by the six names; then what the user's functions and process show
void Disconnect(mtsManagerLocal & manager, crossProcessUser & user, const std::string & round)
{
    const auto line = [&round](const std::string & text) { Out.Line(round + " " + text); };
    const unsigned int removedBefore = user.UserConnectionsRemoved;
    line("disconnect " + std::to_string(manager.Disconnect(UserProcess, "User", "Req", ProviderProcess, "Provider",
                                                           "Prov")));
    const bool gone = mtsCrossProcess::WaitFor([&manager] { return !manager.FindComponent(ProviderProxyName()); }, 5.0);
    line("proxy removed " + std::to_string(gone));
    // the event travels from the global manager: its line is written before the scenario ends
    mtsCrossProcess::WaitFor([&user, removedBefore] { return user.UserConnectionsRemoved > removedBefore; }, 5.0);
    mtsDouble value;
    mtsDouble result;
    mtsCrossProcess::WaitFor([&user, &value] { return user.GetValue(value).GetResult() == mtsExecutionResult::RESULT_NOT_BOUND; }, 5.0);
    line("after disconnect SetValue " + std::to_string(user.SetValue(mtsDouble(1.0)).GetResult()));
    line("after disconnect GetValue " + std::to_string(user.GetValue(value).GetResult()));
    line("after disconnect Reset " + std::to_string(user.Reset().GetResult()));
    line("after disconnect Compute " + std::to_string(user.Compute(result).GetResult()));
    line("after disconnect Scale " + std::to_string(user.Scale(mtsDouble(1.0), result).GetResult()));
}

void Session(mtsManagerLocal & manager, crossProcessUser & user)
{
    CallsThroughTheConnection(manager, user, "1");
    Disconnect(manager, user, "1");
}

void Loss(mtsManagerLocal & manager, crossProcessUser & user)
{
    Out.Line("connect " + std::to_string(Connect(manager)));
    mtsDouble result(-1.0);
    Out.Line("waiting Compute");
    const Clock::time_point start = Clock::now();
    const mtsExecutionResult answer = user.Compute(result);
    Out.Line("Compute " + std::to_string(answer.GetResult()) + " after " + Number(SecondsSince(start)));
    mtsManagerComponentServices * services = user.GetManagerComponentServices();
    const bool dropped = mtsCrossProcess::WaitFor([services] {
        const Names processes = services->GetNamesOfProcesses();
        return std::find(processes.begin(), processes.end(), ProviderProcess) == processes.end();
    }, 10.0);
    Out.Line("processes " + Join(services->GetNamesOfProcesses()) + " (dropped " + std::to_string(dropped) + ")");
    const bool gone = mtsCrossProcess::WaitFor([&manager] { return !manager.FindComponent(ProviderProxyName()); }, 10.0);
    Out.Line("proxy removed " + std::to_string(gone));
}

// Calls whose argument or answer is too large for the link (large elements), and calls that fit,
// in one connection; after each a small write and read through it: "case <name> result=<code>
// valid=<answer object's flag> size=<answer's elements> next=<0|1> seconds=<call's time>". Then
// whether the provider's proxy is still the one of the first connect: "same proxy <0|1>".
void Sizes(mtsManagerLocal & manager, crossProcessUser & user, size_t large)
{
    Out.Line("connect " + std::to_string(Connect(manager)));
    const mtsComponent * const proxy = manager.GetComponent(ProviderProxyName());
    mtsDoubleVec largeVector(large);
    largeVector.SetAll(1.0);
    mtsDoubleVec fitting(100000);
    fitting.SetAll(1.0);
    double written = 0.0;
    // the write is queued behind every earlier one: once the read sees it, they all ran
    const auto next = [&user, &written]() {
        written += 1.0;
        user.SetValue(mtsDouble(written));
        mtsDouble value(-1.0);
        return mtsCrossProcess::WaitFor([&user, &value, &written] {
            return user.GetValue(value).IsOK() && (value.Value == written);
        }, 10.0);
    };
    user.SetCount(mtsDouble(static_cast<double>(large)));
    next();
    mtsDoubleVec answer;
    mtsDouble number;
    const std::vector<std::pair<std::string, std::function<mtsExecutionResult()>>> cases = {
        {"write", [&] { return user.Store(largeVector); }},
        {"qualified-read-argument", [&] { return user.Measure(largeVector, number); }},
        {"write-return-argument", [&] { return user.Sum(largeVector, number); }},
        {"read", [&] { return user.Samples(answer); }},
        {"qualified-read", [&] { return user.SamplesOf(mtsDouble(static_cast<double>(large)), answer); }},
        {"void-return", [&] { return user.SamplesNow(answer); }},
        {"queued-void-return", [&] { return user.SamplesLater(answer); }},
        {"queued-write-return", [&] { return user.SamplesOfLater(mtsDouble(static_cast<double>(large)), answer); }},
        {"write-fitting", [&] { return user.Store(fitting); }},
        {"qualified-read-fitting", [&] { return user.SamplesOf(mtsDouble(1000.0), answer); }},
        {"write-return-fitting", [&] { return user.Sum(fitting, number); }},
        // the write is queued before the call, which runs after it
        {"queued-void-return-fitting", [&] { user.SetCount(mtsDouble(1000.0)); return user.SamplesLater(answer); }},
        {"queued-write-return-fitting", [&] { return user.SamplesOfLater(mtsDouble(1000.0), answer); }},
    };
    for (const auto & call : cases) {
        answer.SetSize(0);
        answer.SetValid(true);
        const Clock::time_point start = Clock::now();
        const mtsExecutionResult result = call.second();
        const double seconds = SecondsSince(start);
        Out.Line("case " + call.first + " result=" + std::to_string(result.GetResult()) + " valid="
                 + std::to_string(answer.Valid()) + " size=" + std::to_string(answer.size()) + " next="
                 + std::to_string(next()) + " seconds=" + Number(seconds));
    }
    Out.Line("same proxy " + std::to_string(proxy && (manager.GetComponent(ProviderProxyName()) == proxy)));
}

void Managers(crossProcessUser & user)
{
    mtsManagerComponentServices * services = user.GetManagerComponentServices();
    Names processes = services->GetNamesOfProcesses();
    std::sort(processes.begin(), processes.end());
    Out.Line("processes " + Join(processes));
    for (const mtsDescriptionConnection & connection : services->GetListOfConnections()) {
        Out.Line("connection " + connection.Client.ProcessName + ":" + connection.Client.ComponentName + ":"
                 + connection.Client.InterfaceName + " - " + connection.Server.ProcessName + ":"
                 + connection.Server.ComponentName + ":" + connection.Server.InterfaceName);
    }
    Out.Line("state " + services->ComponentGetState(ProviderProcess, "Provider"));
    Out.Line("stop " + std::to_string(services->ComponentStop(ProviderProcess, "Provider")));
    mtsCrossProcess::WaitFor([services] { return services->ComponentGetState(ProviderProcess, "Provider") != "active"; }, 5.0);
    Out.Line("state after stop " + services->ComponentGetState(ProviderProcess, "Provider"));
    // the state change travels as an event: give it the same bound
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Out.Line("create " + std::to_string(services->ComponentCreate(ProviderProcess, "mtsDouble", "NotAComponent")));
    Out.Line("provider components " + Join(services->GetNamesOfComponents(ProviderProcess)));
    const std::vector<double> differences = services->GetAbsoluteTimeDiffs(processes);
    Out.Line("time differences " + std::to_string(differences.size()));
}

// One connection between two processes that have none yet, and what it cost: the invocations
// counted in every process of the run from just before the connect to its end (every process
// keeps its counts in the folder that ORVEX_INVOCATION_COUNTS names).
void Count(mtsManagerLocal & manager)
{
    const char * folder = std::getenv("ORVEX_INVOCATION_COUNTS");
    if (!folder) {
        Out.Line("error: no counts folder");
        return;
    }
    const mtsInvocationCounter::Counts before = mtsInvocationCounter::ReadFolder(folder);
    Out.Line("connect " + std::to_string(Connect(manager)));
    // each process rewrites its file as an invocation ends: the last ones land within this
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const mtsInvocationCounter::Counts counts =
        mtsInvocationCounter::Difference(mtsInvocationCounter::ReadFolder(folder), before);
    Out.Line("connection waits " + std::to_string(counts.Waits));
    Out.Line("connection invocations " + std::to_string(counts.Invocations));
    for (const auto & operation : counts.ByOperation) {
        Out.Line("connection operation " + operation.first + " " + std::to_string(operation.second));
    }
}

// the scenario; "done" is written in every case, once the scenario's lines are all there
int RunUser(mtsManagerLocal & manager, const std::string & scenario, size_t large)
{
    crossProcessUser * user = new crossProcessUser;
    if (!manager.AddComponent(user)) {
        Out.Line("error: user not added");
        Out.Line("done");
        return 1;
    }
    manager.CreateAll();
    manager.WaitForStateAll(mtsComponentState::READY, 10.0);
    manager.StartAll();
    const bool active = manager.WaitForStateAll(mtsComponentState::ACTIVE, 10.0);
    if (!active) {
        Out.Line("error: not active");
    } else if (scenario == "session") {
        Session(manager, *user);
    } else if (scenario == "loss") {
        Loss(manager, *user);
    } else if (scenario == "managers") {
        Managers(*user);
    } else if (scenario == "count") {
        Count(manager);
    } else if (scenario == "sizes") {
        Sizes(manager, *user, large);
    } else {
        Out.Line("error: unknown scenario " + scenario);
    }
    Out.Line("done");
    manager.KillAll();
    manager.WaitForStateAll(mtsComponentState::FINISHED, 5.0);
    manager.Cleanup();
    return active ? 0 : 1;
}

} // namespace

int main(int argc, char * argv[])
{
    if (argc < 4) {
        std::cerr << "usage: mtsCrossProcessPeer provider|user <report> <log> [scenario] [--compute-delay s]"
                     " [--large elements]"
                  << std::endl;
        return 2;
    }
    const std::string role = argv[1];
    const bool isProvider = (role == "provider");
    const osaStopSignals stopSignals;

    Out.Open(argv[2]);
    static std::ofstream log(argv[3], std::ios::trunc);
    cmnLogger::SetMask(CMN_LOG_ALLOW_ALL);
    cmnLogger::SetMaskFunction(CMN_LOG_ALLOW_ALL);
    cmnLogger::SetMaskClassAll(CMN_LOG_ALLOW_ALL);
    cmnLogger::AddChannel(log, CMN_LOG_ALLOW_ALL);

    double computeDelay = 0.0;
    size_t large = 0;
    std::string scenario;
    for (int index = 4; index < argc; ++index) {
        const std::string argument = argv[index];
        if ((argument == "--compute-delay") && (index + 1 < argc)) {
            computeDelay = std::atof(argv[++index]);
        } else if ((argument == "--large") && (index + 1 < argc)) {
            large = static_cast<size_t>(std::atof(argv[++index]));
        } else {
            scenario = argument;
        }
    }
    mtsManagerLocal * manager = nullptr;
    try {
        manager = mtsManagerLocal::GetInstance("127.0.0.1", isProvider ? ProviderProcess : UserProcess, "127.0.0.1");
    } catch (const std::exception & exception) {
        Out.Line(std::string("error: ") + exception.what());
    }
    if (!manager || (manager->GetConfiguration() != 1)) {
        Out.Line("error: not networked");
        Out.Line("done");
        return 1;
    }
    Out.Line("joined");
    return isProvider ? RunProvider(*manager, computeDelay, stopSignals) : RunUser(*manager, scenario, large);
}
