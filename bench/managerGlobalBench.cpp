// Cost of registering a connection with the global component manager, and of a disconnection
// request, as the registry grows: N components of one process, each with one provided and one
// required interface, connected in a ring (component i's required interface to component i+1's
// provided one). The goal is logarithmic growth in N (the BigO rows). Each is anchored to what a
// user would otherwise write: a registry of the same names in hash maps (std::unordered_map),
// connections by id and by their six names, and the queued ids in a hash set, behind one lock.
#include <mtsManagerGlobal.h>

#include <benchGoals.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {
    const std::string Process("P");

    // The anchor's registry: what Connect and Disconnect need of the global manager's, in hash maps.
    class benchNameRegistry
    {
    public:
        void AddProcess(const std::string & process) {
            std::lock_guard<std::mutex> lock(Mutex);
            Processes[process];
        }
        void AddComponent(const std::string & process, const std::string & component) {
            std::lock_guard<std::mutex> lock(Mutex);
            Processes[process][component];
        }
        void AddInterfaces(const std::string & process, const std::string & component, const std::string & provided,
                           const std::string & required) {
            std::lock_guard<std::mutex> lock(Mutex);
            Component & found = Processes[process][component];
            found.Provided[provided];
            found.Required[required];
        }
        // the new connection's id; 0 when an interface is missing or the pair is already connected
        unsigned int Connect(const std::string & clientProcess, const std::string & clientComponent,
                             const std::string & clientInterface, const std::string & serverProcess,
                             const std::string & serverComponent, const std::string & serverInterface) {
            std::lock_guard<std::mutex> lock(Mutex);
            Interface * required = Find(clientProcess, clientComponent, clientInterface, &Component::Required);
            Interface * provided = Find(serverProcess, serverComponent, serverInterface, &Component::Provided);
            if (!required || !provided) {
                return 0;
            }
            const std::string key = Key(clientProcess, clientComponent, clientInterface, serverProcess, serverComponent,
                                        serverInterface);
            const unsigned int id = NextId;
            if (!ByNames.emplace(key, id).second) {
                return 0;
            }
            ++NextId;
            required->Connections.push_back(id);
            provided->Connections.push_back(id);
            ById.emplace(id, key);
            return id;
        }
        // false when no such connection exists; a connection is queued once
        bool Disconnect(const std::string & clientProcess, const std::string & clientComponent,
                        const std::string & clientInterface, const std::string & serverProcess,
                        const std::string & serverComponent, const std::string & serverInterface) {
            std::lock_guard<std::mutex> lock(Mutex);
            const auto found = ByNames.find(Key(clientProcess, clientComponent, clientInterface, serverProcess,
                                                serverComponent, serverInterface));
            if (found == ByNames.end()) {
                return false;
            }
            Waiting.insert(found->second);
            return true;
        }

    private:
        struct Interface {
            std::vector<unsigned int> Connections;
        };
        struct Component {
            std::unordered_map<std::string, Interface> Provided;
            std::unordered_map<std::string, Interface> Required;
        };
        typedef std::unordered_map<std::string, Interface> Component::*InterfacesOfAKind;

        Interface * Find(const std::string & process, const std::string & component, const std::string & name,
                         InterfacesOfAKind kind) {
            const auto foundProcess = Processes.find(process);
            if (foundProcess == Processes.end()) {
                return nullptr;
            }
            const auto foundComponent = foundProcess->second.find(component);
            if (foundComponent == foundProcess->second.end()) {
                return nullptr;
            }
            auto & interfaces = foundComponent->second.*kind;
            const auto found = interfaces.find(name);
            return (found == interfaces.end()) ? nullptr : &found->second;
        }
        static std::string Key(const std::string & clientProcess, const std::string & clientComponent,
                               const std::string & clientInterface, const std::string & serverProcess,
                               const std::string & serverComponent, const std::string & serverInterface) {
            return clientProcess + ':' + clientComponent + ':' + clientInterface + '-' + serverProcess + ':'
                + serverComponent + ':' + serverInterface;
        }

        std::mutex Mutex;
        std::unordered_map<std::string, std::unordered_map<std::string, Component> > Processes;
        std::unordered_map<std::string, unsigned int> ByNames;
        std::unordered_map<unsigned int, std::string> ById;
        std::unordered_set<unsigned int> Waiting;
        unsigned int NextId = 1;
    };

    // Either registry with n components of one process, each with one provided and one required
    // interface and no connection. The global manager's disconnect thread is stopped, so that
    // requests stay queued and nothing else walks the registry.
    void Fill(mtsManagerGlobal & registry, const std::vector<std::string> & names)
    {
        registry.StopDisconnectThread();
        registry.AddProcess(Process);
        for (const std::string & name : names) {
            registry.AddComponent(Process, name);
            registry.AddInterfaceProvidedOrOutput(Process, name, "Prov");
            registry.AddInterfaceRequiredOrInput(Process, name, "Req");
        }
    }

    void Fill(benchNameRegistry & registry, const std::vector<std::string> & names)
    {
        registry.AddProcess(Process);
        for (const std::string & name : names) {
            registry.AddComponent(Process, name);
            registry.AddInterfaces(Process, name, "Prov", "Req");
        }
    }

    template <class _registry>
    std::unique_ptr<_registry> MakeRegistryOf(const size_t n, std::vector<std::string> & names)
    {
        names.resize(n);
        for (size_t index = 0; index < n; ++index) {
            names[index] = "C" + std::to_string(index);
        }
        std::unique_ptr<_registry> registry(new _registry);
        Fill(*registry, names);
        return registry;
    }

    template <class _registry>
    unsigned int ConnectPair(_registry & registry, const std::vector<std::string> & names, const size_t index)
    {
        return registry.Connect(Process, names[index], "Req", Process, names[(index + 1) % names.size()], "Prov");
    }

    unsigned int ConnectPair(mtsManagerGlobal & registry, const std::vector<std::string> & names, const size_t index)
    {
        return registry.Connect(Process, Process, names[index], "Req", Process, names[(index + 1) % names.size()],
                                "Prov");
    }

    // the goal is the growth, not a ratio
    const char * const GrowthGoal = "no goal set for the ratio; goal of the growth: logarithmic in N, see BigO";
    const bool Goals = benchGoals::Set("ManagerGlobalConnect", 0.0, GrowthGoal)
        && benchGoals::Set("ManagerGlobalDisconnectRequest", 0.0, GrowthGoal);
}

// One Connect per iteration, the registry holding between 0 and N-1 connections; once every pair
// is connected a fresh registry is made, outside the timing.
template <class _registry>
void Connect(benchmark::State & state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<std::string> names;
    std::unique_ptr<_registry> registry = MakeRegistryOf<_registry>(n, names);
    size_t next = 0;
    for (auto _ : state) {
        if (next == n) {
            state.PauseTiming();
            registry = MakeRegistryOf<_registry>(n, names);
            next = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(ConnectPair(*registry, names, next++));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK_TEMPLATE(Connect, mtsManagerGlobal)->Name("ManagerGlobalConnect")->Arg(100)->Arg(1000)->Arg(10000)
    ->Complexity();
BENCHMARK_TEMPLATE(Connect, benchNameRegistry)->Name("ManagerGlobalConnect@UnorderedMapOfNames")->Arg(100)->Arg(1000)
    ->Arg(10000);

// One disconnection request per iteration, on a registry holding N connections, each queued once.
template <class _registry>
void DisconnectRequest(benchmark::State & state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<std::string> names;
    std::unique_ptr<_registry> registry;
    size_t next = n;
    for (auto _ : state) {
        if (next == n) {
            state.PauseTiming();
            registry = MakeRegistryOf<_registry>(n, names);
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
BENCHMARK_TEMPLATE(DisconnectRequest, mtsManagerGlobal)->Name("ManagerGlobalDisconnectRequest")->Arg(100)->Arg(1000)
    ->Arg(10000)->Complexity();
BENCHMARK_TEMPLATE(DisconnectRequest, benchNameRegistry)->Name("ManagerGlobalDisconnectRequest@UnorderedMapOfNames")
    ->Arg(100)->Arg(1000)->Arg(10000);
