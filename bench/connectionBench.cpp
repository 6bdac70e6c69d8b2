// What one connection between two processes costs: its time, and the two-way invocations it
// makes, counted in every process (mtsInvocationCounter):
// - one user to one provider: "UserProc":"User<n>":"Req" to "ProvProc":"Provider":"Prov";
// - the demo's pair: a controller process ("ProcessCONTROL", component "CONTROL<n>", required
//   "RobotSim", provided "prmRobot") and this process ("TavorinDemo2", components
//   "RobotSimulator<n>" with provided "Input" and "Tavorin<n>" with required "Robot"), joined as
//   the demo joins them: the controller's RobotSim to the simulator's Input, the console's Robot to
//   the controller's prmRobot.
// Printed per connection (the pair's two together): "waits", the invocations waited on one after
// another (summed over the threads of all processes, so a bound from above of the round trips on
// the critical path), "invocations", all of them, and "links", the links opened; on standard
// error, the first connection's invocations by operation. With the link's measured round trip in
// milliseconds in ORVEX_BENCH_LINK_RTT_MS, also "round_trips", the connection's time over that
// round trip (connectionBenchOverLinks.py runs it so, and fits the round trips on the critical
// path from several links).
//
// This program is the user process; it starts the global manager's host on a port chosen at run
// time (through itself, with --exec), the provider (--provider) and the controller (--controller),
// all on 127.0.0.1 and with this run's own share folder and counts folder. Every wait is bounded,
// every child is stopped at the end, and a child whose parent dies ends with it.
#include <mtsComponent.h>
#include <mtsFunctionRead.h>
#include <mtsFunctionWrite.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsInvocationCounter.h>
#include <mtsManagerLocal.h>
#include <mtsTaskFromSignal.h>
#include <mtsTestChildProcess.h>

#include <osaStopSignals.h>

#include <benchCrossProcess.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const char * const ControllerOption = "--controller";
const char * const ChildReady = "child: ready";
const char * const ParentVariable = "ORVEX_CONNECTION_BENCH_PARENT";
// a child joins with its components, each interface registered over the link: long on a slow one
const double StartBound = 60.0;
const double StopBound = 10.0;
// connections of each kind one run makes: the controller holds this many components
const int Connections = 4;

// Where each process runs: all on 127.0.0.1, or, with ORVEX_BENCH_HOSTS set to
// "<namespace>,<address>;<namespace>,<address>;<namespace>,<address>", the global manager's host
// on the first host, the provider and the controller on the second, and this process (already
// started there) on the third, so that every call crosses a link of the test hosts.
struct benchHost {
    std::vector<std::string> Prefix;
    std::string Address = "127.0.0.1";
};

std::vector<benchHost> Hosts(void)
{
    std::vector<benchHost> hosts(3);
    const char * variable = std::getenv("ORVEX_BENCH_HOSTS");
    std::istringstream text(variable ? variable : "");
    std::string entry;
    for (size_t index = 0; (index < hosts.size()) && std::getline(text, entry, ';'); ++index) {
        const size_t comma = entry.find(',');
        if (comma != std::string::npos) {
            hosts[index].Prefix = {"netns", "exec", entry.substr(0, comma)};
            hosts[index].Address = entry.substr(comma + 1);
        }
    }
    return hosts;
}

// a component with the given interfaces, each with one command or function
class benchEnd: public mtsComponent
{
public:
    benchEnd(const std::string & name, const std::vector<std::string> & provided,
             const std::vector<std::string> & required):
        mtsComponent(name)
    {
        for (const std::string & interfaceName : provided) {
            if (mtsInterfaceProvided * interfaceProvided = AddInterfaceProvided(interfaceName)) {
                interfaceProvided->AddCommandRead(&benchEnd::GetValue, this, "GetValue", Value);
                interfaceProvided->AddCommandWrite(&benchEnd::SetValue, this, "SetValue", Value);
            }
        }
        Functions.reserve(required.size());
        for (const std::string & interfaceName : required) {
            Functions.emplace_back(new FunctionPair);
            if (mtsInterfaceRequired * interfaceRequired = AddInterfaceRequired(interfaceName)) {
                interfaceRequired->AddFunction("GetValue", Functions.back()->Get);
                interfaceRequired->AddFunction("SetValue", Functions.back()->Set);
            }
        }
    }
    void GetValue(mtsDouble & value) const {
        value = Value;
    }
    void SetValue(const mtsDouble & value) {
        Value = value;
    }

private:
    struct FunctionPair {
        mtsFunctionRead Get;
        mtsFunctionWrite Set;
    };
    mtsDouble Value;
    std::vector<std::unique_ptr<FunctionPair>> Functions;
};

// A far end: joins as the process name with its components, says it is ready, and runs until
// SIGTERM or its parent goes.
int RunChild(const std::string & processName, const std::vector<mtsComponent *> & components)
{
    const osaStopSignals stopping;
    if (!benchEndWithParent(ParentVariable)) {
        return 1;
    }
    try {
        const std::vector<benchHost> hosts = Hosts();
        mtsManagerLocal * manager = mtsManagerLocal::GetInstance(hosts[0].Address, processName, hosts[1].Address);
        for (mtsComponent * component : components) {
            if (!manager->AddComponent(component)) {
                std::fprintf(stderr, "%s: component %s refused\n", processName.c_str(), component->GetName().c_str());
                return 1;
            }
        }
        std::printf("%s\n", ChildReady);
        std::fflush(stdout);
        stopping.Wait();
        manager->Cleanup();
    } catch (const std::exception & exception) {
        std::fprintf(stderr, "%s: %s\n", processName.c_str(), exception.what());
        return 1;
    }
    return 0;
}

class benchProcesses
{
public:
    explicit benchProcesses(const std::string & program): Program(program) {}
    ~benchProcesses() {
        Stop();
    }

    bool Start(void) {
        if (!benchMakeRunFolder("connectionBench", Folder, Error)) {
            return false;
        }
        CountsFolder = Folder + "/counts";
        std::error_code ignored;
        std::filesystem::create_directory(CountsFolder, ignored);
        // read once by every process, before its first communicator
        setenv("ORVEX_INVOCATION_COUNTS", CountsFolder.c_str(), 1);
        std::string port;
        if (!benchMakeShareFolder(ORVEX_BENCH_BUILD_ROOT, Folder, port, Error)) {
            return false;
        }
        const std::vector<benchHost> hosts = Hosts();
        if (!StartChild(GCM, "orvexGCM", hosts[0],
                        {benchExecOption, ORVEX_GCM_PROGRAM, "--host", hosts[0].Address, "--port", port}, benchGCMReady)
            || !StartChild(Provider, "provider", hosts[1], {benchProviderOption}, ChildReady)
            || !StartChild(Controller, "controller", hosts[1], {ControllerOption}, ChildReady)) {
            return false;
        }
        try {
            Manager = mtsManagerLocal::GetInstance(hosts[0].Address, "TavorinDemo2", hosts[2].Address);
        } catch (const std::exception & exception) {
            Error = exception.what();
            return false;
        }
        return true;
    }

    // The children stop; this process's manager is left for the process to end right after.
    void Stop(void) {
        benchStopChildren({&Controller, &Provider, &GCM}, StopBound, Folder);
    }

    std::string Program;
    std::string Folder;
    std::string CountsFolder;
    std::string Error;
    mtsManagerLocal * Manager = nullptr;

private:
    // this program again, on the host (through "ip netns exec", which runs it in place)
    bool StartChild(mtsTestChildProcess & child, const std::string & name, const benchHost & host,
                    const std::vector<std::string> & arguments, const char * readyText) {
        std::vector<std::string> words = host.Prefix;
        if (!words.empty()) {
            words.insert(words.begin(), "/usr/sbin/ip");
        }
        words.push_back(Program);
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::string ready;
        return benchStartChild(child, Folder, name, words, readyText, StartBound, ready, Error);
    }

    mtsTestChildProcess GCM;
    mtsTestChildProcess Provider;
    mtsTestChildProcess Controller;
};

benchProcesses * Processes = nullptr;

// the counts of one connection (or pair), added to the total; those of the first one are printed
// by operation, so that the report shows where the round trips go
void AddCounts(const mtsInvocationCounter::Counts & counts, double seconds, mtsInvocationCounter::Counts & total,
               bool print, const char * label)
{
    total.Waits += counts.Waits;
    total.Invocations += counts.Invocations;
    total.Connections += counts.Connections;
    if (print) {
        std::fprintf(stderr, "%s: %zu waits, %zu invocations, %zu links, %.1f ms; by operation:\n", label,
                     counts.Waits, counts.Invocations, counts.Connections, 1000.0 * seconds);
        for (const auto & operation : counts.ByOperation) {
            std::fprintf(stderr, "  %-42s %zu\n", operation.first.c_str(), operation.second);
        }
    }
}

void SetCounters(benchmark::State & state, const mtsInvocationCounter::Counts & total, double seconds, int made)
{
    const double per = made ? 1.0 / made : 0.0;
    state.counters["waits"] = static_cast<double>(total.Waits) * per;
    state.counters["invocations"] = static_cast<double>(total.Invocations) * per;
    state.counters["links"] = static_cast<double>(total.Connections) * per;
    state.counters["ms_per_connection"] = 1000.0 * seconds * per;
    const char * rtt = std::getenv("ORVEX_BENCH_LINK_RTT_MS");
    if (rtt && (std::atof(rtt) > 0.0)) {
        state.counters["round_trips"] = 1000.0 * seconds * per / std::atof(rtt);
    }
}

// Times the connection made by connect (false on failure), made once per iteration; the counts
// are read once the connection stands. The components are added outside the timing.
template <class _prepare, class _connect>
void MeasureConnections(benchmark::State & state, const char * label, _prepare prepare, _connect connect)
{
    if (!Processes || !Processes->Manager) {
        state.SkipWithError(Processes ? Processes->Error.c_str() : "no processes");
        return;
    }
    static int next = 0;
    mtsInvocationCounter::Counts total;
    double seconds = 0.0;
    int made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int index = next++;
        if ((index >= Connections) || !prepare(index)) {
            state.SkipWithError("no more components to connect");
            break;
        }
        const mtsInvocationCounter::Counts before = mtsInvocationCounter::ReadFolder(Processes->CountsFolder);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const bool connected = connect(index);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        if (!connected) {
            state.SkipWithError("the connection failed");
            break;
        }
        // the counts files are rewritten as each invocation ends: give the last ones time to land
        usleep(200000);
        AddCounts(mtsInvocationCounter::Difference(mtsInvocationCounter::ReadFolder(Processes->CountsFolder), before),
                  elapsed, total, made == 0, label);
        seconds += elapsed;
        ++made;
        state.ResumeTiming();
    }
    SetCounters(state, total, seconds, made);
}

void UserToProvider(benchmark::State & state)
{
    MeasureConnections(state, "one user to one provider",
                       [](int index) {
                           return Processes->Manager->AddComponent(
                               new benchEnd("User" + std::to_string(index), {}, {"Req"}));
                       },
                       [](int index) {
                           return Processes->Manager->Connect("TavorinDemo2", "User" + std::to_string(index), "Req",
                                                              "ProvProc", "Provider", "Prov", 1);
                       });
}

void DemoPair(benchmark::State & state)
{
    MeasureConnections(state, "the demo's pair (two connections)",
                       [](int index) {
                           const std::string n = std::to_string(index);
                           return Processes->Manager->AddComponent(new benchEnd("RobotSimulator" + n, {"Input"}, {}))
                               && Processes->Manager->AddComponent(new benchEnd("Tavorin" + n, {}, {"Robot"}));
                       },
                       [](int index) {
                           const std::string n = std::to_string(index);
                           return Processes->Manager->Connect("ProcessCONTROL", "CONTROL" + n, "RobotSim",
                                                              "TavorinDemo2", "RobotSimulator" + n, "Input", 1)
                               && Processes->Manager->Connect("TavorinDemo2", "Tavorin" + n, "Robot", "ProcessCONTROL",
                                                              "CONTROL" + n, "prmRobot", 1);
                       });
}

// one connection between processes that have none yet, from a fixed stock of components
BENCHMARK(UserToProvider)->UseRealTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DemoPair)->UseRealTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char ** argv)
{
    if (benchIsRole(argc, argv, benchProviderOption)) {
        return RunChild("ProvProc", {new benchEnd("Provider", {"Prov"}, {})});
    }
    if (benchIsRole(argc, argv, ControllerOption)) {
        std::vector<mtsComponent *> controllers;
        for (int index = 0; index < Connections; ++index) {
            controllers.push_back(new benchEnd("CONTROL" + std::to_string(index), {"prmRobot"}, {"RobotSim"}));
        }
        return RunChild("ProcessCONTROL", controllers);
    }
    if ((argc > 2) && (std::strcmp(argv[1], benchExecOption) == 0)) {
        return benchExecAsChild(ParentVariable, argv + 2);
    }
    std::string program;
    if (!benchInitialize(argc, argv) || !benchPrepareChildren("connectionBench", ParentVariable, program)) {
        return 1;
    }
    benchProcesses processes(program);
    Processes = &processes;
    if (!processes.Start()) {
        std::cerr << "connectionBench: " << processes.Error << std::endl;
    }
    // the manager's clean-up is left out, as in the other cross-process benchmarks
    benchRunThenExit(nullptr, [&processes](void) { processes.Stop(); });
}
