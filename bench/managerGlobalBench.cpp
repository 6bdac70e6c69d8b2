// Cost of registering a connection with the global component manager, and of a disconnection
// request, as the registry grows: N components of one process, each with one provided and one
// required interface, connected in a ring (component i's required interface to component i+1's
// provided one). The goal is logarithmic growth in N.
#include <mtsManagerGlobal.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {
    const std::string Process("P");

    // A registry of n components without connections; its disconnect thread is stopped, so that
    // requests stay queued and nothing else walks the registry.
    std::unique_ptr<mtsManagerGlobal> MakeRegistry(const size_t n, std::vector<std::string> & names)
    {
        std::unique_ptr<mtsManagerGlobal> registry(new mtsManagerGlobal);
        registry->StopDisconnectThread();
        registry->AddProcess(Process);
        names.resize(n);
        for (size_t index = 0; index < n; ++index) {
            names[index] = "C" + std::to_string(index);
            registry->AddComponent(Process, names[index]);
            registry->AddInterfaceProvidedOrOutput(Process, names[index], "Prov");
            registry->AddInterfaceRequiredOrInput(Process, names[index], "Req");
        }
        return registry;
    }

    unsigned int ConnectPair(mtsManagerGlobal & registry, const std::vector<std::string> & names, const size_t index)
    {
        return registry.Connect(Process, Process, names[index], "Req", Process, names[(index + 1) % names.size()],
                                "Prov");
    }
}

// One Connect per iteration, the registry holding between 0 and N-1 connections; once every pair
// is connected a fresh registry is made, outside the timing.
static void ManagerGlobalConnect(benchmark::State & state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<std::string> names;
    std::unique_ptr<mtsManagerGlobal> registry = MakeRegistry(n, names);
    size_t next = 0;
    for (auto _ : state) {
        if (next == n) {
            state.PauseTiming();
            registry = MakeRegistry(n, names);
            next = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(ConnectPair(*registry, names, next++));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ManagerGlobalConnect)->Arg(100)->Arg(1000)->Arg(10000)->Complexity();

// One disconnection request per iteration, on a registry holding N connections, each queued once.
static void ManagerGlobalDisconnectRequest(benchmark::State & state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<std::string> names;
    std::unique_ptr<mtsManagerGlobal> registry;
    size_t next = n;
    for (auto _ : state) {
        if (next == n) {
            state.PauseTiming();
            registry = MakeRegistry(n, names);
            for (size_t index = 0; index < n; ++index) {
                ConnectPair(*registry, names, index);
            }
            next = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(registry->Disconnect(Process, names[next], "Req", Process,
                                                      names[(next + 1) % n], "Prov"));
        ++next;
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(ManagerGlobalDisconnectRequest)->Arg(100)->Arg(1000)->Arg(10000)->Complexity();
