// Start-up of many processes on 127.0.0.1: the time until N user processes, each joining the
// global manager, bringing up its manager components and connecting its required interface "Req"
// to the provider process's "Prov", are all connected, when they are started at the same moment
// (a launch script), beside the same N started one after another (each once the one before has
// connected). N = 8 and 32. After the usual report it prints, for each N, the ratio of the two
// (goal: at once is no slower than one after another, a ratio of at most 1).
//
//   startupBurstBench [Google Benchmark options]
//
// This program plays every role (with --provider, --user <name>, --exec); children end with their
// parent. Every wait is bounded.
#include <mtsFunctionRead.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerLocal.h>
#include <mtsTaskPeriodic.h>
#include <mtsTestChildProcess.h>

#include <osaStopSignals.h>

#include <benchCrossProcess.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const char * const ParentVariable = "ORVEX_STARTUP_BURST_BENCH_PARENT";
// seconds a child may take to start, to connect, to end
const double StartBound = 60.0;
const double ConnectBound = 120.0;
const double StopBound = 15.0;

void Say(const std::string & line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------------------------
// The provider process: a 1 ms periodic task "Provider" with the interface "Prov".

class burstProvider: public mtsTaskPeriodic
{
public:
    burstProvider(void): mtsTaskPeriodic("Provider", 0.001)
    {
        AddInterfaceProvided("Prov")->AddCommandRead(&burstProvider::Read, this, "Read", 0.0);
    }
    void Run(void) override {
        ProcessQueuedCommands();
    }

private:
    void Read(double & value) const {
        value = 1.0;
    }
};

int RunProvider(void)
{
    const osaStopSignals stopping;
    if (!benchEndWithParent(ParentVariable)) {
        return 1;
    }
    burstProvider * provider = new burstProvider;
    if (!benchStartProvider(provider, StartBound)) {
        return 1;
    }
    Say("provider: ready");
    stopping.Wait();
    std::_Exit(0);
}

// ---------------------------------------------------------------------------------------------
// A user process: joins under its name, connects "User:Req" to the provider, says so, and leaves
// through Cleanup once told to stop.

class burstUser: public mtsComponent
{
public:
    burstUser(void): mtsComponent("User")
    {
        AddInterfaceRequired("Req")->AddFunction("Read", Read);
    }
    mtsFunctionRead Read;
};

int RunUser(const std::string & name)
{
    const osaStopSignals stopping;
    if (!benchEndWithParent(ParentVariable)) {
        return 1;
    }
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance("127.0.0.1", name, "127.0.0.1");
    burstUser user;
    if (!manager->AddComponent(&user)) {
        Say("user: connected 0");
        return 1;
    }
    manager->CreateAll();
    manager->StartAll();
    const bool connected = manager->Connect(name, "User", "Req", "ProvProc", "Provider", "Prov", 10);
    mtsDouble value(0.0);
    Say(std::string("user: connected ") + ((connected && user.Read(value).IsOK()) ? "1" : "0"));
    stopping.Wait();
    manager->KillAll();
    manager->Cleanup();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The coordinator: the global manager's host and the provider for the whole run, the users of
// each measurement started and ended by the benchmarks.

struct Run {
    std::string Program, Folder, Port, Error;
    mtsTestChildProcess Host, Provider;
    unsigned long Round = 0;
    // the fastest measurement of each kind, in seconds, by N
    std::map<size_t, double> AtOnce, OneAfterAnother;
};
Run * TheRun = nullptr;

bool StartChild(mtsTestChildProcess & child, const std::vector<std::string> & arguments, const std::string & folder,
                const std::string & ready)
{
    std::filesystem::create_directories(folder);
    return child.Start(TheRun->Program, arguments, folder) && child.WaitForLine(ready, StartBound);
}

// Starts N users, all at once or one after another, and answers the seconds until all were
// connected (negative when one did not connect); the users then leave.
double StartUsers(size_t count, bool atOnce)
{
    Run & run = *TheRun;
    ++run.Round;
    std::vector<std::unique_ptr<mtsTestChildProcess>> users;
    const auto started = std::chrono::steady_clock::now();
    bool all = true;
    const auto connected = [&](mtsTestChildProcess & user) {
        std::string line;
        return user.WaitForLine("user: connected ", ConnectBound, &line) && (line == "user: connected 1");
    };
    for (size_t index = 0; index < count; ++index) {
        const std::string name = "S" + std::to_string(run.Round) + "u" + std::to_string(index);
        users.emplace_back(new mtsTestChildProcess);
        std::filesystem::create_directories(run.Folder + "/" + name);
        all = users.back()->Start(run.Program, {"--user", name}, run.Folder + "/" + name) && all;
        if (!atOnce) {
            all = connected(*users.back()) && all;
        }
    }
    for (size_t index = 0; atOnce && (index < count); ++index) {
        all = connected(*users[index]) && all;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    for (auto & user : users) {
        user->Signal(SIGTERM);
    }
    for (auto & user : users) {
        if (user->WaitForExit(StopBound) == "running") {
            user->Signal(SIGKILL);
            user->WaitForExit(StopBound);
        }
    }
    return all ? seconds : -1.0;
}

void Measure(benchmark::State & state, bool atOnce)
{
    const size_t count = static_cast<size_t>(state.range(0));
    std::map<size_t, double> & fastest = atOnce ? TheRun->AtOnce : TheRun->OneAfterAnother;
    for (auto _ : state) {
        const double seconds = StartUsers(count, atOnce);
        if (seconds < 0.0) {
            state.SkipWithError("a user did not connect");
            return;
        }
        state.SetIterationTime(seconds);
        fastest[count] = fastest.count(count) ? std::min(fastest[count], seconds) : seconds;
    }
    state.counters["processes"] = static_cast<double>(count);
}

void BM_StartedAtOnce(benchmark::State & state)
{
    Measure(state, true);
}

void BM_StartedOneAfterAnother(benchmark::State & state)
{
    Measure(state, false);
}

int RunCoordinator(int argc, char ** argv, const std::string & program)
{
    char folderPattern[] = "/tmp/startupBurstBench.XXXXXX";
    if (!mkdtemp(folderPattern)) {
        std::cerr << "startupBurstBench: no folder for the child processes" << std::endl;
        return 1;
    }
    setenv(ParentVariable, std::to_string(getpid()).c_str(), 1);
    int status = 0;
    {
        Run run;
        TheRun = &run;
        run.Program = program;
        run.Folder = folderPattern;
        if (!benchMakeShareFolder(ORVEX_BENCH_BUILD_ROOT, run.Folder, run.Port, run.Error)
            || !StartChild(run.Host, {"--exec", ORVEX_GCM_PROGRAM, "--port", run.Port}, run.Folder + "/orvexGCM",
                           "orvexGCM: listening on")
            || !StartChild(run.Provider, {"--provider"}, run.Folder + "/ProvProc", "provider: ready")) {
            std::cerr << "startupBurstBench: the global manager or the provider did not start " << run.Error
                      << run.Host.ErrorText() << run.Provider.ErrorText() << std::endl;
            status = 1;
        } else {
            for (const int count : {8, 32}) {
                // the larger burst takes long: measured once, the smaller one three times
                const int iterations = (count > 8) ? 1 : 3;
                benchmark::RegisterBenchmark("StartedAtOnce", BM_StartedAtOnce)->Arg(count)->UseManualTime()
                    ->Iterations(iterations)->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark("StartedOneAfterAnother", BM_StartedOneAfterAnother)->Arg(count)
                    ->UseManualTime()->Iterations(iterations)->Unit(benchmark::kMillisecond);
            }
            benchmark::Initialize(&argc, argv);
            if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
                status = 2;
            } else {
                benchmark::RunSpecifiedBenchmarks();
                benchmark::Shutdown();
                for (const auto & entry : run.AtOnce) {
                    if (!run.OneAfterAnother.count(entry.first)) {
                        continue;
                    }
                    const double ratio = entry.second / run.OneAfterAnother[entry.first];
                    std::printf("%zu processes: started at once %.2f s, one after another %.2f s, ratio %.3f "
                                "(goal: at most 1) %s\n",
                                entry.first, entry.second, run.OneAfterAnother[entry.first], ratio,
                                (ratio <= 1.0) ? "met" : "NOT MET");
                }
            }
        }
        run.Provider.Signal(SIGTERM);
        run.Provider.WaitForExit(StopBound);
        run.Host.Signal(SIGTERM);
        run.Host.WaitForExit(StopBound);
        TheRun = nullptr;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folderPattern, ignored);
    return status;
}

} // namespace

int main(int argc, char ** argv)
{
    if ((argc >= 3) && (std::string(argv[1]) == "--exec")) {
        if (!benchEndWithParent(ParentVariable)) {
            return 1;
        }
        execv(argv[2], argv + 2);
        return 127;
    }
    if ((argc >= 2) && (std::string(argv[1]) == "--provider")) {
        return RunProvider();
    }
    if ((argc >= 3) && (std::string(argv[1]) == "--user")) {
        return RunUser(argv[2]);
    }
    std::string program;
    if (!benchPrepareChildren("startupBurstBench", nullptr, program)) {
        return 1;
    }
    return RunCoordinator(argc, argv, program);
}
