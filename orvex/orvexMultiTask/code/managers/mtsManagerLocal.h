// The local component manager: one per process, created on first use.
#pragma once

#include <mtsComponentState.h>
#include <mtsDescriptionConnection.h>
#include <mtsManagerLocalNetworkInterface.h>

#include <osaThread.h>
#include <osaThreadId.h>
#include <osaTimeServer.h>

#include <cmnClassRegisterMacros.h>
#include <cmnNamedMap.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

class mtsComponent;
class mtsComponentProxy;
class mtsInterfaceProvided;
class mtsInterfaceRequired;
class mtsLODMultiplexerStreambuf;
class mtsLogMessage;
class mtsManagerComponentClient;
class mtsManagerComponentServer;
class mtsManagerGlobal;
class mtsManagerGlobalInterface;
class mtsTask;
class mtsTaskContinuous;

// Owns the process-wide time server: every component, state table and interval statistics of the
// process reads the one clock it answers, whose origin is the manager's creation. The instance is
// created by the first GetInstance of any thread, which becomes the main thread, and lives until
// the end of the process; Cleanup releases what it owns.
//
// Three configurations (ConfigurationType), fixed at creation: 0 standalone ("LCM", the global
// manager built and owned here), 1 networked (a remote global manager reached through the manager
// proxy client), 2 networked with the global manager built by the host program in this process
// ("GCM", owned here from then on). Every component and interface is registered with the global
// manager, which gives every connection, also one inside the process, its id. The manager
// components ("MCS" where the global manager lives, "<process>_MCC" everywhere) are owned here and
// made by GetInstance.
//
// Holds the components of the process by name (not owned). The registry may be used from several
// threads (the main thread, a task creating a component on request, the global manager's threads);
// one recursive lock covers the map, and no lock of this class is held while the global manager or
// a manager component is called.
class mtsManagerLocal: public mtsManagerLocalNetworkInterface
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    // the id of no connection, as the global manager answers it
    static constexpr unsigned int InvalidConnectionID = mtsDescriptionConnection::InvalidConnectionID;

    // The instance, made on the first call of any form by exactly one thread (the others wait for
    // it); later calls return it unchanged. Without arguments: standalone.
    static mtsManagerLocal * GetInstance(void);
    // Networked through the global manager at that address (three empty strings: standalone, with a
    // warning). A link that cannot be made throws "Failed to connect to Global Component Manager: "
    // and the address, a name the global manager refuses "Failed to register process name to
    // Global Component Manager: " with the name and why; no instance is left. Joining is whole or
    // not at all: manager components that cannot be brought up (their link to "MCS" refused, say,
    // as a global manager out of descriptors refuses it) throw the first text too, once the process
    // has left the global manager again (a bare registry that serves no manager component server
    // leaves the process joined without them, with the failure logged).
    static mtsManagerLocal * GetInstance(const std::string & globalComponentManagerIP,
                                         const std::string & thisProcessName, const std::string & thisProcessIP);
    // Networked with the host's global manager in this process; the instance owns it from then on
    // (a global manager given once the instance exists stays the caller's).
    static mtsManagerLocal * GetInstance(mtsManagerGlobal & globalComponentManager);
    // While a reconfiguration makes the new instance's manager components: that instance, to any
    // thread and without waiting for the reconfiguration (a network thread that answers a lookup
    // of that step must not wait for it). At any other time GetInstance().
    static mtsManagerLocal * GetSafeInstance(void);
    // The published instance, or null while none is published; never makes one.
    static mtsManagerLocal * GetExistingInstance(void);

    // Releases what the instance owns, once: waits for the user tasks asked to end (up to
    // CleanupTaskTimeout in all) and joins their threads, stops the manager components (up to 30 s
    // each), detaches the server from the global manager, deletes the link, then the manager
    // components. While a user task still runs (logged), the manager components stay allocated, as
    // its state changes still reach them; otherwise the bindings still standing among the
    // remaining components and proxies are undone last, so that the program may delete its
    // components. The instance and its component map remain.
    void Cleanup(void);

    // Held through the two ways one disconnection unbinds a required interface of a proxy in the
    // provider's process: the manager component client's local disconnection, on its thread, and
    // the global manager's removal of the proxy's required interface, on a network thread. They
    // would otherwise unbind and destroy the same copy of the provided interface at once. A holder
    // never waits for a manager component's interface lock (that component's thread takes this
    // one while it holds its own).
    std::unique_lock<std::recursive_mutex> HoldUnbinding(void) {
        return std::unique_lock<std::recursive_mutex>(UnbindingMutex);
    }
    // Unbinds a required interface of a component from the copy it is bound to in this process
    // (under the unbinding lock), as a local disconnection does; nothing when it is not bound.
    void UnbindRequiredInterface(mtsComponent & user, mtsInterfaceRequired * required);

    // the link to the global manager is up (cleared by the network layer when it is lost)
    bool IsGCMActive(void) const override {
        return GCMConnected.load();
    }
    void SetGCMConnected(bool connected) override {
        GCMConnected.store(connected);
    }
    bool IsLeaving(void) const override {
        return CleanupCalled.load();
    }
    // the link to the global manager; null after Cleanup
    mtsManagerGlobalInterface * GetManagerGlobal(void) const {
        return ManagerGlobal;
    }
    // null before creation and after Cleanup
    mtsManagerComponentClient * GetManagerComponentClient(void) const {
        return ManagerComponentClient;
    }
    mtsManagerComponentServer * GetManagerComponentServer(void) const {
        return ManagerComponentServer;
    }
    const std::string & GetGlobalComponentManagerIP(void) const {
        return GlobalComponentManagerIP;
    }
    // The process address: the one every server of this process listens on and publishes (empty:
    // the properties files' default host). A host program that runs the global manager beside its
    // local manager sets its own before its servers start.
    const std::string & GetProcessIP(void) const {
        return ProcessIP;
    }
    void SetProcessIP(const std::string & address) {
        ProcessIP = address;
    }

    // The pause of the registration (0.1 s per interface added) and of the connection retries (1 s):
    // osaSleep unless replaced (null restores it). Tests count the pauses through it.
    typedef void (*PauseFunctionType)(double seconds);
    static void SetPauseFunction(PauseFunctionType pause);

    const osaTimeServer & GetTimeServer(void) const {
        return TimeServer;
    }
    std::string GetProcessName(const std::string & listenerID = "") const override;
    // Standalone (the global manager in this process, which is on its own), networked through the
    // manager proxy, or networked with the global manager in this process. The values are those the
    // configuration has always been known by, and compare with them as plain numbers.
    enum ConfigurationType: int {
        LCM_CONFIG_STANDALONE = 0,
        LCM_CONFIG_NETWORKED = 1,
        LCM_CONFIG_NETWORKED_WITH_GCM = 2
    };
    ConfigurationType GetConfiguration(void) const {
        return Configuration;
    }
    const osaThreadId & GetMainThreadId(void) const {
        return MainThreadId;
    }
    // true until KillAll has run
    static bool KillAllNotCalled(void) {
        return !KillAllCalled.load();
    }

    // The component of that name, or null (not logged).
    mtsComponent * GetComponent(const std::string & componentName) const override;
    // the component if it is a task, else null
    mtsTask * GetComponentAsTask(const std::string & componentName) const;
    bool FindComponent(const std::string & componentName) const;
    std::vector<std::string> GetNamesOfComponents(void) const;
    void GetNamesOfComponents(std::vector<std::string> & names) const;

    // Admits a component: names it after its class and address when it has none, registers it and
    // its interfaces with the global manager, gives it its internal interfaces, enters it under its
    // name and (a user component) connects it both ways with the manager component client. False
    // (logged) at the first failure. A name ending in "-END" (the registry's end marker), and "MCS"
    // or a name ending in "_MCC" on a component that is not a manager component, are refused before
    // anything is registered; a failure after the global manager took the component and before the
    // map did takes that registration back. The component stays the caller's.
    bool AddComponent(mtsComponent * component);
    // Forgets a component (and, unless told otherwise, has the global manager forget it); it is
    // neither stopped nor deleted. First every connection it has in this process is undone here,
    // as a disconnection does (functions unbound, handlers taken off the providers' events,
    // end-user copies released), its link with the manager component client included, so that
    // the caller may delete it once this returns: the global manager's teardown of those
    // connections comes later and finds it no more. Its users' functions then answer "not bound".
    // A component proxy is left to the global manager, which takes its connections down itself.
    bool RemoveComponent(mtsComponent * component);
    bool RemoveComponent(mtsComponent * component, bool notifyGlobalManager);
    bool RemoveComponent(const std::string & componentName);
    bool RemoveComponent(const std::string & componentName, bool notifyGlobalManager);
    // Makes the two internal connections of a user component with the manager component client, in
    // the calling thread: they stand on return, whatever the order in which the component is then
    // created and started.
    bool ConnectToManagerComponentClient(const std::string & componentName);

    // Enters every interface of the component with the global manager, pausing after each one it
    // adds; those already known are passed over. Stops at the first failure, leaving the earlier
    // ones registered.
    bool RegisterInterfaces(mtsComponent * component);
    bool RegisterInterfaces(const std::string & componentName);
    // The same for several components, one after another, their look-ups all asked at once; on a
    // failure, the component it stopped at (the ones before it are registered). A component the
    // registry has only just taken (fresh) has no interface there yet: none is looked up.
    bool RegisterInterfaces(const std::vector<mtsComponent *> & components, mtsComponent *& failed,
                            bool fresh = false);

    // Connections (mtsManagerLocalConnect.cpp). Six names: one end must be in this process; the
    // global manager is asked for an id up to retryCount times, a second apart; equal process names
    // make it a connection inside this process. Four names: a request handed to the manager
    // component client, which calls ConnectSetup, binds the two interfaces and calls ConnectNotify.
    bool Connect(const std::string & clientProcessName, const std::string & clientComponentName,
                 const std::string & clientInterfaceRequiredName, const std::string & serverProcessName,
                 const std::string & serverComponentName, const std::string & serverInterfaceProvidedName,
                 const unsigned int retryCount);
    bool Connect(const std::string & clientComponentName, const std::string & clientInterfaceRequiredName,
                 const std::string & serverComponentName, const std::string & serverInterfaceProvidedName);
    // the new connection id, -1 on every failure
    int ConnectSetup(const std::string & clientComponentName, const std::string & clientInterfaceRequiredName,
                     const std::string & serverComponentName, const std::string & serverInterfaceProvidedName);
    // confirms to the global manager; a refusal takes the connection back
    bool ConnectNotify(int connectionId, const std::string & clientComponentName,
                       const std::string & clientInterfaceRequiredName, const std::string & serverComponentName,
                       const std::string & serverInterfaceProvidedName);
    // this host's IPv4 addresses
    static std::vector<std::string> GetIPAddressList(void);
    static void GetIPAddressList(std::vector<std::string> & ipAddresses);
    // Logs this host's IPv4 addresses, "IP detected: (<i>) <address>" each, and puts them in front
    // of the process's list of addresses (in their order); a warning, and the list as it was,
    // without any.
    void LogIPAddresses(void);
    // The process address for a detected one, once the link to the global manager stands:
    // linkAddress is this end of that link. A detected address that the manager's side cannot
    // use (loopback while the manager is on another host, or beyond loopback while the manager
    // is on this host's loopback) gives way to linkAddress, with a line that says so.
    std::string ReachableProcessIP(const std::string & detected, const std::string & linkAddress) const;
    // 127.0.0.0/8 or ::1 (an IPv4 one mapped too); false for anything else, names included
    static bool IsLoopbackAddress(const std::string & address);
    const std::vector<std::string> & GetProcessIPList(void) const {
        return ProcessIPList;
    }

    // A new component of a registered class (owned by the caller), or null after the reasons are
    // logged: from the serialized constructor argument when one is given, else from the name when
    // the class has a one-argument constructor, else by default creation and naming. Only a class
    // the register lists as derived from mtsComponent is built, and a serialized argument only of
    // the constructor's argument class (or one derived from it); anything else is refused before
    // any object is created.
    mtsComponent * CreateComponentDynamically(const std::string & className, const std::string & componentName,
                                              const std::string & constructorArgSerialized);

    // Disconnections are handed to the global manager, which tears the connection down later in
    // both processes; while the link is down they are reported done. Four names: both ends in this
    // process; a connection the global manager never recorded (two interfaces bound directly) is
    // undone here at once, since no teardown will come for it. Six names: equal process names are
    // taken as this process.
    bool Disconnect(const std::string & clientComponentName, const std::string & clientInterfaceRequiredName,
                    const std::string & serverComponentName, const std::string & serverInterfaceProvidedName);
    bool Disconnect(const std::string & clientProcessName, const std::string & clientComponentName,
                    const std::string & clientInterfaceRequiredName, const std::string & serverProcessName,
                    const std::string & serverComponentName, const std::string & serverInterfaceProvidedName);
    // Asks the global manager to undo the connection of that id; true without asking while the link
    // is down.
    bool Disconnect(unsigned int connectionID) override;
    // Unbinds a required interface from its copy of the provided one at once, when they are still
    // bound: what an interface removal needs before it deletes the interface, since a disconnection
    // handed to the global manager is carried out later. False when they are not bound.
    bool UnbindNow(const std::string & clientComponentName, const std::string & clientInterfaceRequiredName,
                   const std::string & serverComponentName, const std::string & serverInterfaceProvidedName);

    // The continuous task that runs its loop on the main thread, or null. A task pushes itself
    // when it starts its loop there and pops itself when the loop has ended; the most recent
    // earlier task still registered then becomes current again. Guarded by the registry's lock.
    mtsTaskContinuous * GetCurrentMainTask(void) const;
    void PushCurrentMainTask(mtsTaskContinuous * task);
    mtsTaskContinuous * PopCurrentMainTask(void);

    // Direct removals by the global manager of this process, in its teardown of a disconnection. A
    // provided interface counts one user off and goes when none is left, its users in this process
    // unbound first; a required interface is unbound and goes at once. Both hold the unbinding
    // lock and ask the global manager nothing: the manager component client may be unbinding the
    // same connection on its thread.
    bool RemoveInterfaceProvided(const std::string & componentName, const std::string & interfaceProvidedName);
    bool RemoveInterfaceRequired(const std::string & componentName, const std::string & interfaceRequiredName);

    // Pause before each further look at the end users of a provided-interface proxy being removed,
    // and how many looks: the client's unbind is queued to its manager component client.
    static constexpr double END_USER_WAIT_PAUSE = 0.01;
    enum { END_USER_WAIT_CHECKS = 300 };
    // Waiting loops of the server side of a connection: attempts and the pause after each failure.
    enum { SERVER_SIDE_ATTEMPTS = 10 };
    static constexpr double SERVER_SIDE_PAUSE = 0.2;
    // What the global manager asks of this process; the listener id is ignored.
    bool CreateComponentProxy(const std::string & componentProxyName, const std::string & listenerID) override;
    bool RemoveComponentProxy(const std::string & componentProxyName, const std::string & listenerID) override;
    bool CreateInterfaceProvidedProxy(const std::string & serverComponentProxyName,
                                      const mtsInterfaceCommon::InterfaceProvidedDescription & description,
                                      const std::string & listenerID) override;
    bool CreateInterfaceRequiredProxy(const std::string & clientComponentProxyName,
                                      const mtsInterfaceCommon::InterfaceRequiredDescription & description,
                                      const std::string & listenerID) override;
    bool RemoveInterfaceProvidedProxy(const std::string & componentProxyName,
                                      const std::string & interfaceProvidedProxyName,
                                      const std::string & listenerID) override;
    bool RemoveInterfaceRequiredProxy(const std::string & componentProxyName,
                                      const std::string & interfaceRequiredProxyName,
                                      const std::string & listenerID) override;
    bool ConnectServerSideInterface(const mtsDescriptionConnection & description,
                                    const std::string & listenerID) override;
    bool ConnectClientSideInterface(const mtsDescriptionConnection & description,
                                    const std::string & listenerID) override;
    // Stores, with the global manager, where the provided-interface proxy of a connection is served.
    bool SetInterfaceProvidedProxyAccessInfo(unsigned int connectionID, const std::string & endpointInfo);
    // The names of the processes and, for each, the difference between its absolute time and this
    // process's, through the manager component server or client of this process. False, with both
    // lists untouched, while the link to the global manager is down or without manager components.
    bool GetAbsoluteTimeDiffs(std::vector<std::string> & processNames, std::vector<double> & processTimeDiffs) const;
    void GetNamesOfCommands(std::vector<std::string> & names, const std::string & componentName,
                            const std::string & interfaceProvidedName, const std::string & listenerID) override;
    void GetNamesOfEventGenerators(std::vector<std::string> & names, const std::string & componentName,
                                   const std::string & interfaceProvidedName, const std::string & listenerID) override;
    void GetNamesOfFunctions(std::vector<std::string> & names, const std::string & componentName,
                             const std::string & interfaceRequiredName, const std::string & listenerID) override;
    void GetNamesOfEventHandlers(std::vector<std::string> & names, const std::string & componentName,
                                 const std::string & interfaceRequiredName, const std::string & listenerID) override;
    void GetDescriptionOfCommand(std::string & description, const std::string & componentName,
                                 const std::string & interfaceProvidedName, const std::string & commandName,
                                 const std::string & listenerID) override;
    void GetDescriptionOfEventGenerator(std::string & description, const std::string & componentName,
                                        const std::string & interfaceProvidedName,
                                        const std::string & eventGeneratorName, const std::string & listenerID) override;
    void GetDescriptionOfFunction(std::string & description, const std::string & componentName,
                                  const std::string & interfaceRequiredName, const std::string & functionName,
                                  const std::string & listenerID) override;
    void GetDescriptionOfEventHandler(std::string & description, const std::string & componentName,
                                      const std::string & interfaceRequiredName, const std::string & eventHandlerName,
                                      const std::string & listenerID) override;
    bool GetInterfaceProvidedDescription(const std::string & componentName, const std::string & interfaceProvidedName,
                                         mtsInterfaceCommon::InterfaceProvidedDescription & description,
                                         const std::string & listenerID) override;
    // For a connection from another process: gives the interface the system event handlers first.
    bool GetInterfaceRequiredDescription(const std::string & componentName, const std::string & interfaceRequiredName,
                                         mtsInterfaceCommon::InterfaceRequiredDescription & description,
                                         const std::string & listenerID) override;
    // The same description, as this process's own queries read it: the interface is left as it is.
    bool DescribeInterfaceRequired(const std::string & componentName, const std::string & interfaceRequiredName,
                                   mtsInterfaceCommon::InterfaceRequiredDescription & description,
                                   const std::string & listenerID = "");

    // Life cycle of all components as one group (mtsManagerLocalLifeCycle.cpp). Each walks the
    // components in name order (byte-wise) under the registry's lock; the manager components are
    // created and started like the others but neither waited for nor killed (the clean-up stops
    // them last). StartAll is meant for the main thread: of the tasks that run in the calling
    // thread, the first by name is started last, outside the lock, since its Start may run its
    // loop there and return only when it ends; any further one stays unstarted.
    void CreateAll(void);
    // One time budget for the whole group: each component gets what is left of it, the walk stops
    // at the first failure, and a deadline passed after any component fails the call. A time-out
    // not above zero (NaN included) returns true at once.
    bool WaitForStateAll(mtsComponentState desiredState, double timeout);
    void StartAll(void);
    // Also switches log forwarding off and marks the process as ending.
    void KillAll(void);
    // writes nothing
    void ToStream(std::ostream & outputStream) const override;

    // Log forwarding switch, set by the manager components' commands and cleared by KillAll.
    static bool IsLogForwardingEnabled(void) {
        return LogForwardingEnabled.load();
    }
    static void SetLogForwarding(bool activate) {
        LogForwardingEnabled.store(activate);
    }
    static void GetLogForwardingState(bool & state) {
        state = LogForwardingEnabled.load();
    }
    static bool GetLogForwardingState(void) {
        return LogForwardingEnabled.load();
    }

    // Log forwarding (mtsManagerLocalLogForwarding.cpp). A router attached to the logger cuts
    // every thread's text into lines; LogDispatchFunction queues each line (while forwarding is
    // on) as a log message; the log thread sends the queue, oldest first, in batches of at most
    // LOG_BATCH_SIZE through the forwarding link (the manager component client). A batch is taken
    // off the queue under its lock and sent after the lock is released: a writer holds the
    // logger's lock while it queues, and sending may log. A failed send puts the unsent messages
    // back in front and the thread backs off LOG_RETRY_PAUSE seconds. At most LOG_QUEUE_LIMIT
    // messages wait; beyond that the oldest are dropped and, once sending works again, one line
    // "Log forwarding: dropped <n> messages" is forwarded first.
    enum { LOG_BATCH_SIZE = 31, LOG_QUEUE_LIMIT = 10000 };
    static constexpr double LOG_RETRY_PAUSE = 0.1;
    // What the log thread sends through.
    class LogForwardingLink {
    public:
        virtual ~LogForwardingLink() = default;
        virtual bool CanForwardLog(void) const = 0;
        virtual bool ForwardLog(const mtsLogMessage & log) = 0;
    };
    // the channels' callback: one line, or a piece of 255 characters of a longer one
    static void LogDispatchFunction(const char * text, int length);
    // a link is set and can forward
    static bool IsLogAllowed(void);
    static size_t GetNumberOfQueuedLogMessages(void);
    // Sends through the client from now on (null: through nothing); waits for a batch under way.
    void SetLogForwardingClient(mtsManagerComponentClient * client);
    // Sends through a link of the caller's (kept by the caller until it is replaced).
    void SetLogForwardingLink(LogForwardingLink * link);
    // Starts the log thread and attaches this instance's router to the logger; nothing when done.
    void SetupSystemLogger(void);
    // Joins the log thread, then detaches this instance's router before deleting it; nothing when
    // not set up.
    void CleanupSystemLogger(void);
    // Waits, until timeout seconds from now, for the user tasks asked to end that have not ended,
    // and joins the threads of those that have. False, with each one logged, when a task started
    // on a thread of its own still runs.
    bool WaitForUserTasksToEnd(double timeout);
    static constexpr double CleanupTaskTimeout = 10.0;
    // Waits, until timeout seconds from now, for the component's mailboxes to be empty; false
    // when a call still waits then.
    static bool WaitForQueuedCalls(mtsComponent & component, double timeout);
    static constexpr double CleanupQueuedCallsTimeout = 2.0;
    // seconds Cleanup gives the events raised last to reach the other processes, in all
    static constexpr double CleanupEventsSentTimeout = 2.0;

    mtsManagerLocal(const mtsManagerLocal &) = delete;
    mtsManagerLocal & operator=(const mtsManagerLocal &) = delete;

private:
    // configuration 0
    mtsManagerLocal(void);
    // configuration 2
    explicit mtsManagerLocal(mtsManagerGlobal & globalComponentManager);
    // configuration 1
    mtsManagerLocal(const std::string & globalComponentManagerIP, const std::string & thisProcessName,
                    const std::string & thisProcessIP);
    ~mtsManagerLocal() override;

    // the set-up shared by the constructors
    void Initialize(void);
    // the interface to describe, or null with its error line
    mtsInterfaceRequired * FindInterfaceRequiredToDescribe(const std::string & componentName,
                                                           const std::string & interfaceRequiredName);
    void SetupStandaloneGlobalManager(void);
    // false with the text the constructor throws (the reason was logged)
    bool ConnectToGlobalComponentManager(std::string & failure);
    // the line that says why the global manager refused this process's name
    std::string RefusedProcessNameLine(void) const;
    // the manager components: made, added and connected (mtsManagerLocalManagerComponents.cpp)
    bool CreateManagerComponents(void);
    bool AddManagerComponent(const std::string & processName, const bool isServer);
    bool ConnectManagerComponentClientToServer(void);
    // The instance, or on the first call the one build makes: the calling thread is recorded as the
    // main thread and the manager components are made (failureLine logged when they cannot be; a
    // networked instance then leaves the global manager, is kept aside, and the call throws).
    static mtsManagerLocal * InstanceOrFirst(const std::function<mtsManagerLocal *(void)> & build,
                                             const char * failureLine);
    // Replaces a standalone instance, or one beside the host's global manager, by a networked one
    // that takes over its components and connections; the old one goes on when that fails.
    static mtsManagerLocal * Reconfigure(mtsManagerLocal * old, const std::string & globalComponentManagerIP,
                                         const std::string & thisProcessName, const std::string & thisProcessIP);
    // Admits the old instance's user components and registers its user connections with this
    // instance's global manager (mtsManagerLocalNetwork.cpp); false when a component could not move.
    bool TakeOver(const mtsManagerLocal & old, mtsManagerGlobalInterface & oldGlobal);
    // the available-components text of ConnectSetup's failure line
    std::string AvailableComponents(void) const;
    // Whether registrations keep what they learn in KnownInterfaces; the dropping of a component's
    // entries there (with the manager component client's interface for it), or of one interface's.
    bool KeepsKnownInterfaces(void) const;
    void ForgetKnownInterfaces(const std::string & componentName);
    void ForgetKnownInterface(const std::string & componentName, const std::string & interfaceName, bool provided);
    // The map's entries, copied under its lock: the group operations and the teardown's walks
    // run on it without that lock. Proxies go with their peers on other threads at any time, so
    // while a copy is held no proxy is freed: one deleted meanwhile is retired, and freed when the
    // last copy goes (by the thread that lets it go). Every entry of a copy thus stays allocated
    // for as long as the copy is held; the program's own components are the program's to keep.
    class ComponentSnapshot
    {
    public:
        typedef std::vector<std::pair<std::string, mtsComponent *> > List;
        explicit ComponentSnapshot(const mtsManagerLocal & manager);
        ComponentSnapshot(ComponentSnapshot && other) noexcept;
        ComponentSnapshot(const ComponentSnapshot &) = delete;
        ComponentSnapshot & operator=(const ComponentSnapshot &) = delete;
        ComponentSnapshot & operator=(ComponentSnapshot &&) = delete;
        ~ComponentSnapshot();
        operator const List &(void) const { return Components; }
        List::const_iterator begin(void) const { return Components.begin(); }
        List::const_iterator end(void) const { return Components.end(); }
        // adds a component held elsewhere (a proxy kept at Cleanup, never freed)
        void Add(mtsComponent * component);
    private:
        const mtsManagerLocal * Manager;
        List Components;
    };
    ComponentSnapshot ComponentsSnapshot(void) const { return ComponentSnapshot(*this); }
    // Frees a proxy out of the registry, or retires it while a copy of the map is held.
    void FreeComponentProxy(mtsComponentProxy * componentProxy);
    void ReleaseSnapshot(void) const;
    static void Pause(double seconds);
    // Unbinds a required interface from its copy of the provided one: the copy stops sending it
    // events, the functions are detached and the copy is removed. False when they are not bound.
    bool DisconnectUnrecorded(const std::string & clientComponentName, const std::string & clientInterfaceRequiredName,
                              const std::string & serverComponentName, const std::string & serverInterfaceProvidedName);
    // The local half of RemoveComponent: every connection of the component, as user and as
    // provider, is unbound from the copy it goes through.
    void DisconnectComponentLocally(mtsComponent & component);
    // The end of Cleanup: every binding still standing among the components of the map (user
    // components and proxies) is undone as a local disconnection undoes it, so that the program
    // may delete its components afterwards; no teardown comes for them once the link is gone.
    void UnbindAllComponents(void);
    // The map's entries and the proxies kept at Cleanup: what the teardown's walks unbind, so that
    // a proxy taken out of the map while Cleanup ran leaves no binding behind either.
    ComponentSnapshot TeardownSnapshot(void) const;
    // Its steps, under the unbinding lock. A binding is followed only once an original of this
    // process lists the copy it points to: a copy freed by another path (a lost peer's proxy)
    // leaves a stale binding behind, which is only compared, never read.
    std::vector<mtsInterfaceProvided *> OriginalsOf(const std::vector<std::pair<std::string, mtsComponent *> > & components) const;
    static mtsInterfaceProvided * OriginalBoundTo(const mtsInterfaceRequired * required,
                                                  const std::vector<mtsInterfaceProvided *> & originals);
    void UnbindRequired(mtsComponent & user, mtsInterfaceRequired * required,
                        const std::vector<mtsInterfaceProvided *> & originals);
    // the same once its original is known
    void UnbindFromOriginal(mtsComponent & user, mtsInterfaceRequired * required, mtsInterfaceProvided * original);
    // every required interface of this process's components bound to the original
    void UnbindUsersOf(mtsInterfaceProvided * original);
    // every required interface of the components bound to one of the served originals
    void UnbindUsersOf(const std::vector<mtsInterfaceProvided *> & served,
                       const std::vector<std::pair<std::string, mtsComponent *> > & components,
                       const std::vector<mtsInterfaceProvided *> & originals);
    // The same on the two interfaces themselves; connection names them in its lines.
    bool UnbindFromCopy(mtsInterfaceRequired * required, mtsInterfaceProvided * original, const std::string & connection);
    // Deletes a component proxy that is out of the registry: the manager component client's link
    // to it is undone first, and its destructor stops its endpoints. A proxy whose provided
    // interfaces still serve end users stays allocated (logged), as their users point into it.
    // Once Cleanup has begun, the proxy is left to it instead (its endpoints may be stopping).
    void DeleteComponentProxy(mtsComponentProxy * componentProxy);

    // the process's time base (its origin set once, when first asked for), shared with state tables
    const osaTimeServer & TimeServer = osaTimeServer::Process();
    std::string ProcessName;
    std::string GlobalComponentManagerIP;
    std::string ProcessIP;
    std::vector<std::string> ProcessIPList;
    ConfigurationType Configuration = LCM_CONFIG_STANDALONE;
    osaThreadId MainThreadId;
    mtsManagerGlobalInterface * ManagerGlobal = nullptr;
    mtsManagerComponentClient * ManagerComponentClient = nullptr;
    mtsManagerComponentServer * ManagerComponentServer = nullptr;
    std::atomic<bool> GCMConnected{false};
    std::atomic<bool> CleanupCalled{false};
    // Serialises the deletion of a component proxy (on the global manager's link thread) with
    // Cleanup's look at the proxies: Cleanup never touches a proxy deleted under it.
    std::mutex ProxyDeletionMutex;
    // RegisterInterfaces adds an interface to the registry under it, and counts the adds in
    // RegistrationAdds (guarded by it): a registration that sees the count moved since its lookups
    // looks an interface up again, under the lock, before it adds it
    std::mutex RegistrationMutex;
    size_t RegistrationAdds = 0;
    // What a networked process knows of the registry's entries for its components' interfaces
    // (component, interface, provided), so that a registration (each connection registers its
    // ends again, and each link to the manager component client the client's interfaces) asks
    // only for the others:
    // - KnownInterfaces: what a registration found there or added. The registry drops a
    //   component's interfaces with the component, and the manager component client's interface
    //   for a component (and those of proxies) with that component's link; a component's entries,
    //   with the client's one for it, go when it is added or removed here, and an interface's when
    //   the global manager asks for its removal.
    // - NewInterfaces: the client's interface for a component, just made by AddComponent, which
    //   the registry cannot hold yet (but for the one of an earlier component of that name whose
    //   removal is still under way: an add the registry refuses is looked up then).
    // Guarded by KnownInterfacesMutex, which is held for a look at them only, never across a call
    // (the removals that forget entries run on request threads; a registration holds
    // RegistrationMutex across its adds), and taken after RegistrationMutex where both are held.
    mutable std::mutex KnownInterfacesMutex;
    std::set<std::tuple<std::string, std::string, bool>> KnownInterfaces;
    std::set<std::tuple<std::string, std::string, bool>> NewInterfaces;
    // Proxies taken out of the registry once Cleanup has begun, or that could not be deleted (still
    // bound or in use): they stay allocated, as those Cleanup finds in the map do, held here for
    // the rest of the process. Added under ProxyDeletionMutex and KeptProxiesMutex; the teardown's
    // walks read them under the latter alone, which is taken last and holds nothing else.
    std::vector<mtsComponentProxy *> ProxiesKeptAtCleanup;
    mutable std::mutex KeptProxiesMutex;
    // The copies of the map held now and the proxies retired meanwhile (ComponentSnapshot); this
    // lock holds nothing else and is never held while a proxy is freed.
    mutable std::mutex SnapshotMutex;
    mutable size_t SnapshotsHeld = 0;
    mutable std::vector<mtsComponentProxy *> RetiredProxies;
    std::recursive_mutex UnbindingMutex;
    static std::atomic<bool> KillAllCalled;
    static std::atomic<bool> LogForwardingEnabled;

    void * LogThreadProc(int unused);
    osaThread LogThread;
    bool LogThreadRunning = false;
    std::atomic<bool> LogThreadStopRequested{false};
    // the router this instance attached, detached by its own clean-up
    mtsLODMultiplexerStreambuf * SystemLogMultiplexer = nullptr;

    mutable std::recursive_mutex ComponentMapMutex;
    cmnNamedMap<mtsComponent> ComponentMap;
    mtsTaskContinuous * CurrentMainTask;
    std::vector<std::string> MainTaskNameStack;
};
