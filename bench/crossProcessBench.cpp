// Cost of calls from one process to another on 127.0.0.1, next to their baseline:
// - a remote queued write of a five-joint prmPositionJointSet: function, command proxy, Ice,
//   function proxy, the provider's mailbox, answered "queued";
// - a remote read of a prmPositionJointGet, a round trip;
// - the baseline: a raw two-way Ice call between the same two processes, carrying the bytes the
//   remote write carries (the command's id, the argument's serialized text, the blocking flag)
//   and returning one byte.
// This program is the user process ("UserProc"); it starts the global manager's host on a port
// chosen at run time (through itself, with --exec) and two far ends, both this program again: the
// provider process ("ProvProc", with --provider) and the raw Ice server (with --raw-ice-server). Every process
// reads the properties files of a share folder of the run's own (the build tree's files, with the
// chosen port in config.GCM), so the raw calls run with the interface connections' settings.
// Every wait is bounded, every child is stopped at the end, and a child whose parent dies ends
// with it.
#include <mtsFunctionRead.h>
#include <mtsFunctionWrite.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerGlobal.h>
#include <mtsManagerLocal.h>
#include <mtsProxyBaseSupport.h>
#include <mtsProxySerializer.h>
#include <mtsTaskFromSignal.h>
#include <mtsTestChildProcess.h>

#include <osaStopSignals.h>

#include <prmPositionJointGet.h>
#include <prmPositionJointSet.h>

#include <benchCrossProcess.h>
#include <benchRatioReporter.h>

#include <benchmark/benchmark.h>

#include <Ice/Ice.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// bound of every wait on a child, in seconds
const double StartBound = 20.0;
const double StopBound = 10.0;
const size_t NumberOfJoints = 5;
const unsigned int QueueSize = 4096;

// the parent's process id, which it leaves in its children's environment
const char * const ParentVariable = "ORVEX_CROSS_PROCESS_BENCH_PARENT";

// The provider process's task: a queued write that keeps the goal, and a read of the position,
// woken by its mailboxes.
class benchPositionProvider: public mtsTaskFromSignal
{
public:
    benchPositionProvider(void):
        mtsTaskFromSignal("Provider"),
        Goal(NumberOfJoints),
        Position(NumberOfJoints)
    {
        mtsInterfaceProvided * provided = AddInterfaceProvided("Prov");
        if (provided) {
            // room for the calls of a while in which a busy machine keeps the task from running
            provided->SetMailBoxAndArgumentQueuesSize(QueueSize);
            provided->AddCommandWrite(&benchPositionProvider::SetPosition, this, "SetPosition",
                                      prmPositionJointSet(NumberOfJoints));
            provided->AddCommandRead(&benchPositionProvider::GetPosition, this, "GetPosition",
                                     prmPositionJointGet(NumberOfJoints));
        }
    }
    void Run(void) override {
        ProcessQueuedCommands();
    }
    void SetPosition(const prmPositionJointSet & goal) {
        Goal = goal;
    }
    // Position is set once, before the task starts: reads from the network threads share it
    void GetPosition(prmPositionJointGet & position) const {
        position = Position;
    }

private:
    prmPositionJointSet Goal;
    prmPositionJointGet Position;
};

// The user process's component (this program's): the functions of the provider's commands.
class benchPositionUser: public mtsComponent
{
public:
    benchPositionUser(void):
        mtsComponent("User")
    {
        mtsInterfaceRequired * required = AddInterfaceRequired("Req");
        if (required) {
            required->AddFunction("SetPosition", SetPosition);
            required->AddFunction("GetPosition", GetPosition);
        }
    }
    mtsFunctionWrite SetPosition;
    mtsFunctionRead GetPosition;
};

// The processes of the measurements, started once for every benchmark, in a folder of their own
// (their standard error goes there, and it holds the run's share folder), and stopped at the end,
// the user side's link first.
class benchProcesses
{
public:
    explicit benchProcesses(const std::string & program):
        Program(program)
    {}
    ~benchProcesses() {
        Stop();
    }

    // The connection is taken down first (its proxies and their links go, within a bound), then
    // the far ends and the global manager's host stop, and the run's folder goes. This process's
    // manager is left as it is, for the process to end right after: its clean-up would delete
    // the manager components while events from the network may still reach their handlers.
    void Stop(void) {
        if (Manager && RemoteReady) {
            benchDisconnectProvider(Manager, StopBound);
        }
        RemoteReady = false;
        benchStopChildren({&Provider, &RawServer, &GCM}, StopBound, Folder);
    }

    // The share folder and the raw server; false, with the reason in Error, when either fails.
    bool StartBaseline(void) {
        if (!benchMakeRunFolder("crossProcessBench", Folder, Error)) {
            return false;
        }
        if (!MakeShareFolder()) {
            return false;
        }
        std::string ready;
        if (!StartChild(RawServer, "raw-ice-server", {Program, benchRawServerOption}, benchRawServerReady, ready)) {
            return false;
        }
        RawServerPort = benchTextAfter(ready, benchRawServerReady);
        return true;
    }

    // The global manager's host, the provider process, this process's manager and component, and
    // the connection; false, with the reason in Error, at the first step that fails.
    bool StartRemote(void) {
        std::string ready;
        if (!StartChild(GCM, "orvexGCM", {Program, benchExecOption, ORVEX_GCM_PROGRAM, "--port", GCMPort}, benchGCMReady, ready)
            || !StartChild(Provider, "provider", {Program, benchProviderOption}, benchProviderReady, ready)) {
            return false;
        }
        try {
            Manager = mtsManagerLocal::GetInstance("127.0.0.1", "UserProc", "127.0.0.1");
        } catch (const std::exception & exception) {
            Error = exception.what();
            return false;
        }
        User = new benchPositionUser;
        if (!Manager->AddComponent(User)) {
            Error = "the user component was refused";
            return false;
        }
        if (!Manager->Connect("UserProc", "User", "Req", "ProvProc", "Provider", "Prov", 5)) {
            Error = "the connection to the provider process failed";
            return false;
        }
        Manager->CreateAll();
        Manager->StartAll();
        return true;
    }

    std::string Program;
    std::string Folder;
    std::string Error;
    std::string RawServerPort;
    bool BaselineReady = false;
    bool RemoteReady = false;
    mtsManagerLocal * Manager = nullptr;
    benchPositionUser * User = nullptr;

private:
    // the build tree's properties files, with the chosen port in config.GCM, as ORVEX_ROOT
    bool MakeShareFolder(void) {
        return benchMakeShareFolder(ORVEX_BENCH_BUILD_ROOT, Folder, GCMPort, Error);
    }

    // each child in a folder of its own, where its standard error and its log file go
    bool StartChild(mtsTestChildProcess & child, const std::string & name, const std::vector<std::string> & command,
                    const char * readyText, std::string & ready) {
        return benchStartChild(child, Folder, name, command, readyText, StartBound, ready, Error);
    }

    std::string GCMPort;
    mtsTestChildProcess GCM;
    mtsTestChildProcess Provider;
    mtsTestChildProcess RawServer;
};

benchProcesses * Processes = nullptr;

void RawIceCall(benchmark::State & state)
{
    if (!Processes->BaselineReady) {
        state.SkipWithError(Processes->Error.c_str());
        return;
    }
    const std::string argument = benchSerializedPositionJointSet();
    if (argument.empty()) {
        state.SkipWithError("the position could not be serialized");
        return;
    }
    try {
        Ice::CommunicatorHolder communicator(benchMakeCommunicator("config.client"));
        const Ice::ObjectPrx server = communicator->stringToProxy("RawBaseline:tcp -h 127.0.0.1 -p "
                                                                   + Processes->RawServerPort);
        std::vector<Ice::Byte> inParameters;
        std::vector<Ice::Byte> outParameters;
        // the first call, untimed, makes the link
        const auto call = [&](void) {
            return benchRawWriteCall(communicator.communicator(), server, argument, inParameters, outParameters);
        };
        if (!call()) {
            state.SkipWithError("the raw call failed");
            return;
        }
        for (auto _ : state) {
            if (!call()) {
                state.SkipWithError("the raw call failed");
                break;
            }
        }
        state.counters["bytes"] = static_cast<double>(argument.size());
    } catch (const std::exception & exception) {
        state.SkipWithError(exception.what());
    }
}

// A remote call per iteration, each answering what it must: "queued" for the write, "succeeded"
// for the read.
template <class _call>
void RemoteCall(benchmark::State & state, mtsExecutionResult::Enum expected, _call call)
{
    if (!Processes->RemoteReady) {
        state.SkipWithError(Processes->Error.c_str());
        return;
    }
    // the first call, untimed, makes the links
    mtsExecutionResult result = call();
    for (auto _ : state) {
        if (result != expected) {
            break;
        }
        result = call();
    }
    if (result != expected) {
        state.SkipWithError(("the remote call answered \"" + mtsExecutionResult::ToString(result) + "\"").c_str());
    }
}

void RemoteQueuedWrite(benchmark::State & state)
{
    prmPositionJointSet position(NumberOfJoints);
    RemoteCall(state, mtsExecutionResult::RESULT_QUEUED, [&](void) {
        return Processes->User->SetPosition(position);
    });
}

void RemoteRead(benchmark::State & state)
{
    prmPositionJointGet position(NumberOfJoints);
    RemoteCall(state, mtsExecutionResult::RESULT_SUCCEEDED, [&](void) {
        return Processes->User->GetPosition(position);
    });
}

// Each is repeated and its least time compared (wall time: the caller waits for the far end).
const int Repetitions = 10;
BENCHMARK(RawIceCall)->UseRealTime()->Repetitions(Repetitions)->ComputeStatistics("min", benchRatioReporter::Least)
    ->ReportAggregatesOnly(true);
BENCHMARK(RemoteQueuedWrite)->UseRealTime()->Repetitions(Repetitions)
    ->ComputeStatistics("min", benchRatioReporter::Least)->ReportAggregatesOnly(true);
BENCHMARK(RemoteRead)->UseRealTime()->Repetitions(Repetitions)->ComputeStatistics("min", benchRatioReporter::Least)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char ** argv)
{
    if (benchIsRole(argc, argv, benchRawServerOption)) {
        return benchRunRawServer(ParentVariable, new benchRawWriteServant, "RawBaseline", "127.0.0.1", benchRawServerReady,
                                 "raw ice server");
    }
    if (benchIsRole(argc, argv, benchProviderOption)) {
        return benchRunProvider(ParentVariable, [](void) { return new benchPositionProvider; }, benchProviderReady, StartBound,
                                StopBound);
    }
    if ((argc > 2) && (std::strcmp(argv[1], benchExecOption) == 0)) {
        return benchExecAsChild(ParentVariable, argv + 2);
    }
    // The repetitions of the three benchmarks are interleaved (unless the command line says
    // otherwise), so that a change of the machine's load reaches each of them alike.
    std::vector<char *> arguments(argv, argv + argc);
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    const bool chosen = std::any_of(arguments.begin(), arguments.end(), [](const char * argument) {
        return std::strncmp(argument, "--benchmark_enable_random_interleaving", 38) == 0;
    });
    if (!chosen) {
        arguments.insert(arguments.begin() + 1, interleaving);
    }
    argc = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    argv = arguments.data();
    std::string program;
    if (!benchInitialize(argc, argv) || !benchPrepareChildren("crossProcessBench", ParentVariable, program)) {
        return 1;
    }
    benchProcesses processes(program);
    Processes = &processes;
    processes.BaselineReady = processes.StartBaseline();
    processes.RemoteReady = processes.BaselineReady && processes.StartRemote();
    if (!processes.RemoteReady) {
        std::cerr << "crossProcessBench: " << processes.Error << std::endl;
    }
    benchRatioReporter reporter({
        {"remote queued write / raw Ice call", "RemoteQueuedWrite", "RawIceCall", 1.3, ""},
        {"remote read / raw Ice call", "RemoteRead", "RawIceCall", 0.0, ""},
    });
    // see benchProcesses::Stop: the process ends without the manager's clean-up
    benchRunThenExit(&reporter, [&processes](void) { processes.Stop(); });
}
