// Test doubles around the global component manager: a recording stand-in for the local managers
// of other processes (registered as the manager proxy server), a recording manager component
// server, and a clock the tests set.
#pragma once

#include <mtsConnection.h>
#include <mtsDescriptionComponent.h>
#include <mtsDescriptionConnection.h>
#include <mtsManagerComponentServerInterface.h>
#include <mtsManagerGlobal.h>
#include <mtsManagerLocalInterface.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// The time every new record and every time-out check reads while an instance lives.
class managerGlobalTestClock
{
public:
    // Stores the time before handing Read to mtsConnection, so a thread that reads the clock at
    // once gets this instance's time and not one left by an earlier instance.
    explicit managerGlobalTestClock(double now = 1000.0) {
        Now = now;
        mtsConnection::SetClock(&Read);
    }
    // There is one clock for the process: with two instances alive, the end of either would take
    // the set time away from the other, so a test keeps one at a time.
    ~managerGlobalTestClock() {
        mtsConnection::SetClock(nullptr);
    }
    // Nothing is woken by this: a thread that waits sees the new time at its next read. From the
    // default 1000.0, Set(1015.0) makes a record taken before look 15 older.
    void Set(double now) {
        Now = now;
    }
private:
    // SetClock takes a plain function pointer, which can't carry an instance. That is why this
    // function, and the time it reads, are static.
    static double Read(void) {
        return Now.load();
    }
    // Atomic because a thread of the registry may read the time while the test sets it. Being
    // inline lets the header define it for every source that includes it.
    static inline std::atomic<double> Now{0.0};
};

// Every call as one line "Operation(arg, arg, ...)"; thread-safe.
class managerGlobalTestRecorder
{
public:
    // Lines stand in the order in which their threads got the lock, so calls made at the same
    // moment may be recorded either way round.
    void Record(const std::string & call) {
        std::lock_guard<std::mutex> lock(Mutex);
        Calls.push_back(call);
    }
    // Returns a copy made under the lock, so a test can walk through it while other threads go on
    // recording.
    std::vector<std::string> GetCalls(void) const {
        std::lock_guard<std::mutex> lock(Mutex);
        return Calls;
    }
    void ClearCalls(void) {
        std::lock_guard<std::mutex> lock(Mutex);
        Calls.clear();
    }
private:
    // Mutable so that the const GetCalls can lock it.
    mutable std::mutex Mutex;
    std::vector<std::string> Calls;
};

inline std::string ConnectionText(const mtsDescriptionConnection & connection)
{
    // Client first, then server, then the id: client A, client, required and server B, server,
    // provided with id 7 give "A:client:required-B:server:provided#7".
    return connection.Client.ProcessName + ":" + connection.Client.ComponentName + ":"
        + connection.Client.InterfaceName + "-" + connection.Server.ProcessName + ":"
        + connection.Server.ComponentName + ":" + connection.Server.InterfaceName + "#"
        + std::to_string(connection.ConnectionID);
}

// A Connect across processes makes its calls in rounds, the calls of a round at once: the
// component proxies and the descriptions, then the interface proxies, which need them. The
// calls grouped so: each run of calls of one kind (making an interface proxy or not) in the
// order recorded, sorted within itself, as the calls of a round come in any order.
inline std::vector<std::vector<std::string>> managerGlobalTestRounds(const std::vector<std::string> & calls)
{
    // For example, the calls "CreateComponentProxy b", "CreateComponentProxy a",
    // "CreateInterfaceRequiredProxy x" give two rounds: the first two, sorted to a before b, then
    // the third alone. No calls give no rounds.
    std::vector<std::vector<std::string>> rounds;
    bool previous = false;
    for (const std::string & call : calls) {
        // Looks anywhere in the line, so it fits both "CreateInterfaceProvidedProxy(...)" and a
        // line with a peer's name in front. The description queries, such as
        // GetInterfaceProvidedDescription, lack "Create" and count as the other kind.
        const bool interfaceProxy = call.find("CreateInterface") != std::string::npos;
        // The test for empty is needed when the first call makes no interface proxy: it equals the
        // initial value of previous, and back() below would have no round to use.
        if (rounds.empty() || (interfaceProxy != previous)) {
            rounds.emplace_back();
        }
        rounds.back().push_back(call);
        previous = interfaceProxy;
    }
    // Sorting stays inside a round, so a call that came in the wrong round still makes the
    // comparison fail.
    for (std::vector<std::string> & round : rounds) {
        std::sort(round.begin(), round.end());
    }
    return rounds;
}

// Stands for the local managers of the other processes, as the network server does. Creating a
// proxy registers it with the registry by calling back, as a real process would; every answer can
// be forced to fail by the operation's name, and any operation can be given a hook that runs
// before it answers (for example to block it).
class managerGlobalTestProcesses: public mtsManagerLocalInterface, public managerGlobalTestRecorder
{
public:
    // With a null registry the create calls only record and answer, and register nothing.
    explicit managerGlobalTestProcesses(mtsManagerGlobal * registry = nullptr, bool isServer = true):
        Registry(registry),
        IsServer(isServer)
    {}

    // The key is the bare operation name, as in "CreateComponentProxy", without arguments. It
    // holds for the life of the object, and a failing call is still recorded and still runs its
    // hook. Only operations that answer through Answer look it up; the queries for names and texts
    // do not.
    void Fail(const std::string & operation) {
        std::lock_guard<std::mutex> lock(HookMutex);
        Failing.insert(operation);
    }
    // One hook for each operation: a later one replaces the earlier, and an empty function
    // switches it off, as Answer tests it before the call. The hook runs on the thread that made
    // the call.
    void SetHook(const std::string & operation, std::function<void(void)> hook) {
        std::lock_guard<std::mutex> lock(HookMutex);
        Hooks[operation] = hook;
    }

    // The listener is the process that is to hold the proxy, so it becomes the process name in the
    // registry: name "A.clientProxy" with listener "B" adds component "A.clientProxy" to process
    // "B". The order of the && matters: a forced failure stops before the registry is called, so
    // nothing is registered.
    bool CreateComponentProxy(const std::string & name, const std::string & listenerID) override {
        return Answer("CreateComponentProxy(" + name + ", " + listenerID + ")", "CreateComponentProxy")
            && (!Registry || Registry->AddComponent(listenerID, name));
    }
    // The remove calls don't call back: they record and answer, and leave the registry's entries
    // as they are.
    bool RemoveComponentProxy(const std::string & name, const std::string & listenerID) override {
        return Answer("RemoveComponentProxy(" + name + ", " + listenerID + ")", "RemoveComponentProxy");
    }
    // Registers the interface under the name inside the description, so the registry ends up with
    // whatever name its caller put there. The component proxy must already be registered for the
    // listener, or there is nothing to add the interface to.
    bool CreateInterfaceProvidedProxy(const std::string & name,
                                      const mtsInterfaceCommon::InterfaceProvidedDescription & description,
                                      const std::string & listenerID) override {
        return Answer("CreateInterfaceProvidedProxy(" + name + ", " + description.InterfaceName + ", " + listenerID + ")",
                      "CreateInterfaceProvidedProxy")
            && (!Registry || Registry->AddInterfaceProvidedOrOutput(listenerID, name, description.InterfaceName));
    }
    bool CreateInterfaceRequiredProxy(const std::string & name,
                                      const mtsInterfaceCommon::InterfaceRequiredDescription & description,
                                      const std::string & listenerID) override {
        return Answer("CreateInterfaceRequiredProxy(" + name + ", " + description.InterfaceName + ", " + listenerID + ")",
                      "CreateInterfaceRequiredProxy")
            && (!Registry || Registry->AddInterfaceRequiredOrInput(listenerID, name, description.InterfaceName));
    }
    bool RemoveInterfaceProvidedProxy(const std::string & component, const std::string & name,
                                      const std::string & listenerID) override {
        return Answer("RemoveInterfaceProvidedProxy(" + component + ", " + name + ", " + listenerID + ")",
                      "RemoveInterfaceProvidedProxy");
    }
    bool RemoveInterfaceRequiredProxy(const std::string & component, const std::string & name,
                                      const std::string & listenerID) override {
        return Answer("RemoveInterfaceRequiredProxy(" + component + ", " + name + ", " + listenerID + ")",
                      "RemoveInterfaceRequiredProxy");
    }
    // The line holds the whole connection with its id, so a test can tell which connection was
    // meant as well as which process was asked.
    bool ConnectServerSideInterface(const mtsDescriptionConnection & description,
                                    const std::string & listenerID) override {
        return Answer("ConnectServerSideInterface(" + ConnectionText(description) + ", " + listenerID + ")",
                      "ConnectServerSideInterface");
    }
    bool ConnectClientSideInterface(const mtsDescriptionConnection & description,
                                    const std::string & listenerID) override {
        return Answer("ConnectClientSideInterface(" + ConnectionText(description) + ", " + listenerID + ")",
                      "ConnectClientSideInterface");
    }
    // Gives the same name for every listener and records nothing, so asking for it doesn't disturb
    // a comparison of calls.
    std::string GetProcessName(const std::string &) const override {
        return mtsManagerGlobal::ProcessNameOfManagerProxyServer;
    }
    void GetNamesOfCommands(std::vector<std::string> & names, const std::string & component,
                            const std::string & interfaceName, const std::string & listenerID) override {
        Names("GetNamesOfCommands", names, component, interfaceName, listenerID);
    }
    void GetNamesOfEventGenerators(std::vector<std::string> & names, const std::string & component,
                                   const std::string & interfaceName, const std::string & listenerID) override {
        Names("GetNamesOfEventGenerators", names, component, interfaceName, listenerID);
    }
    void GetNamesOfFunctions(std::vector<std::string> & names, const std::string & component,
                             const std::string & interfaceName, const std::string & listenerID) override {
        Names("GetNamesOfFunctions", names, component, interfaceName, listenerID);
    }
    void GetNamesOfEventHandlers(std::vector<std::string> & names, const std::string & component,
                                 const std::string & interfaceName, const std::string & listenerID) override {
        Names("GetNamesOfEventHandlers", names, component, interfaceName, listenerID);
    }
    void GetDescriptionOfCommand(std::string & text, const std::string & component, const std::string & interfaceName,
                                 const std::string & element, const std::string & listenerID) override {
        Text("GetDescriptionOfCommand", text, component, interfaceName, element, listenerID);
    }
    void GetDescriptionOfEventGenerator(std::string & text, const std::string & component,
                                        const std::string & interfaceName, const std::string & element,
                                        const std::string & listenerID) override {
        Text("GetDescriptionOfEventGenerator", text, component, interfaceName, element, listenerID);
    }
    void GetDescriptionOfFunction(std::string & text, const std::string & component, const std::string & interfaceName,
                                  const std::string & element, const std::string & listenerID) override {
        Text("GetDescriptionOfFunction", text, component, interfaceName, element, listenerID);
    }
    void GetDescriptionOfEventHandler(std::string & text, const std::string & component,
                                      const std::string & interfaceName, const std::string & element,
                                      const std::string & listenerID) override {
        Text("GetDescriptionOfEventHandler", text, component, interfaceName, element, listenerID);
    }
    bool GetInterfaceProvidedDescription(const std::string & component, const std::string & interfaceName,
                                         mtsInterfaceCommon::InterfaceProvidedDescription & description,
                                         const std::string & listenerID) override {
        // Set before the answer, so the name is filled in even when the operation is made to fail.
        // The other fields stay as the caller passed them.
        description.InterfaceName = interfaceName;
        return Answer("GetInterfaceProvidedDescription(" + component + ", " + interfaceName + ", " + listenerID + ")",
                      "GetInterfaceProvidedDescription");
    }
    bool GetInterfaceRequiredDescription(const std::string & component, const std::string & interfaceName,
                                         mtsInterfaceCommon::InterfaceRequiredDescription & description,
                                         const std::string & listenerID) override {
        description.InterfaceName = interfaceName;
        return Answer("GetInterfaceRequiredDescription(" + component + ", " + interfaceName + ", " + listenerID + ")",
                      "GetInterfaceRequiredDescription");
    }
    bool IsManagerProxyServer(void) const override {
        return IsServer;
    }

private:
    bool Answer(const std::string & call, const std::string & operation) {
        // Recorded before the hook runs, so while a hook blocks, the test can already see that the
        // call has arrived.
        Record(call);
        // The hook is copied under the lock and run after its release. Run under the lock, a
        // blocking hook would hold up every other operation that answers here, and a hook that
        // calls Fail or SetHook would lock the mutex twice.
        std::function<void(void)> hook;
        bool fails;
        {
            std::lock_guard<std::mutex> lock(HookMutex);
            const auto found = Hooks.find(operation);
            if (found != Hooks.end()) {
                hook = found->second;
            }
            // Decided before the hook runs: a Fail made inside the hook counts from the next call
            // on, not for this one.
            fails = Failing.count(operation) != 0;
        }
        if (hook) {
            hook();
        }
        return !fails;
    }
    void Names(const std::string & operation, std::vector<std::string> & names, const std::string & component,
               const std::string & interfaceName, const std::string & listenerID) {
        Record(operation + "(" + component + ", " + interfaceName + ", " + listenerID + ")");
        // Adds to what the caller passed, without clearing it. For listener "P" the entry is
        // "GetNamesOfCommands:P", which shows both the operation and the process reached.
        names.push_back(operation + ":" + listenerID);
    }
    void Text(const std::string & operation, std::string & text, const std::string & component,
              const std::string & interfaceName, const std::string & element, const std::string & listenerID) {
        Record(operation + "(" + component + ", " + interfaceName + ", " + element + ", " + listenerID + ")");
        // Replaces the caller's text, in the same "operation:listener" form as the names.
        text = operation + ":" + listenerID;
    }

    // Not owned, and may be null. When set, it has to outlive the calls made on this object.
    mtsManagerGlobal * Registry;
    const bool IsServer;
    // Guards Failing and Hooks. The recorded calls have the recorder's own mutex, and the two are
    // never held together.
    std::mutex HookMutex;
    std::set<std::string> Failing;
    std::map<std::string, std::function<void(void)>> Hooks;
};

// Records the registry's events and disconnection requests; an optional hook runs inside
// AddComponentEvent.
class managerGlobalTestServer: public mtsManagerComponentServerInterface, public managerGlobalTestRecorder
{
public:
    // Only records the request; the connection itself is left for the test to end.
    void ComponentDisconnect(const std::string & processName, const mtsDescriptionConnection & connection) override {
        Record("ComponentDisconnect(" + processName + ", " + ConnectionText(connection) + ")");
    }
    bool DisconnectCleanup(const std::string & processName) override {
        Record("DisconnectCleanup(" + processName + ")");
        return CleanupAnswer;
    }
    // The hook runs on the thread that raised the event, after the line is recorded, so it can
    // look at the calls or try the registry while the event is still being delivered.
    void AddComponentEvent(const mtsDescriptionComponent & component) override {
        Record("AddComponentEvent(" + component.ProcessName + ", " + component.ComponentName + ", "
               + component.ClassName + ")");
        if (OnAddComponent) {
            OnAddComponent();
        }
    }
    void AddConnectionEvent(const mtsDescriptionConnection & connection) override {
        Record("AddConnectionEvent(" + ConnectionText(connection) + ")");
    }
    void RemoveConnectionEvent(const mtsDescriptionConnection & connection) override {
        Record("RemoveConnectionEvent(" + ConnectionText(connection) + ")");
    }

    std::atomic<bool> CleanupAnswer{true};
    // Read without a lock, so set it before any thread can add a component.
    std::function<void(void)> OnAddComponent;
};
