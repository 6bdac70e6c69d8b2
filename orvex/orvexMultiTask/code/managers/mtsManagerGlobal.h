// The global component manager: the registry of every process, component, interface and
// connection of the distributed program.
#pragma once

#include <mtsConnection.h>
#include <mtsManagerGlobalNetworkInterface.h>
#include <mtsManagerNames.h>

#include <osaThread.h>
#include <osaThreadSignal.h>

#include <cmnClassRegisterMacros.h>
#include <cmnNamedMap.h>

#include <array>
#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class mtsManagerComponentServerInterface;
class mtsManagerLocal;
class mtsManagerLocalInterface;
class mtsManagerProxyServerBase;

// Registry: processes -> components -> (provided/output, required/input) interfaces -> the ids of
// the connections each interface takes part in. A process's item is null until its first
// component, a component's until its first interface, an interface's until its first connection.
// The registry owns every component map, interface-map pair, connection list and cleanup list it
// makes; no named map deletes an item itself. Beside it: one record per connection from Connect
// until its teardown, the disconnection queues, the per-process cleanup lists of component
// proxies, and the objects through which each process's local manager is reached.
//
// Locks, all re-entrant, taken in this order when several are held: connection id, process map,
// cleanup map, connection map, disconnect queue. No lock is held while another process, the
// manager component server or a local manager is called: they may call back into the registry.
// The manager objects and the server pointer are atomic: set while the hosting process starts or
// stops its managers, read without a lock.
//
// The disconnect thread runs from construction to destruction and makes a pass every 0.1 s; the
// destructor stops and joins it before any member goes.
class mtsManagerGlobal: public mtsManagerGlobalNetworkInterface
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef unsigned int ConnectionIDType;
    typedef std::vector<ConnectionIDType> ConnectionIDListType;
    typedef cmnNamedMap<ConnectionIDListType> ConnectionIDMapType;
    struct InterfaceMapType {
        ConnectionIDMapType InterfaceProvidedOrOutputMap;
        ConnectionIDMapType InterfaceRequiredOrInputMap;
        // the provided/output map, or the required/input one
        ConnectionIDMapType & Side(const bool provided);
        const ConnectionIDMapType & Side(const bool provided) const;
    };
    typedef cmnNamedMap<InterfaceMapType> ComponentMapType;
    typedef cmnNamedMap<ComponentMapType> ProcessMapType;
    typedef std::map<ConnectionIDType, mtsConnection> ConnectionMapType;
    struct CleanupElementType {
        // the process in which the component proxy lives
        std::string ProcessName;
        std::string ComponentProxyName;
    };
    typedef std::list<CleanupElementType> CleanupElementListType;
    typedef cmnNamedMap<CleanupElementListType> CleanupMapType;

    // the process under which the manager proxy server registers itself
    static const std::string ProcessNameOfManagerProxyServer;
    // a local manager in the standalone configuration, and one beside the registry in a network
    static const std::string ProcessNameOfLCMDefault;
    static const std::string ProcessNameOfLCMWithGCM;

    mtsManagerGlobal(void);
    ~mtsManagerGlobal() override;
    mtsManagerGlobal(const mtsManagerGlobal &) = delete;
    mtsManagerGlobal & operator=(const mtsManagerGlobal &) = delete;

    // What one process may register. Names hold no control character. A process name holds
    // neither '.' nor ':', nor a component name ':', and a component name holds a '.' only as the
    // name of a component proxy, "<process>.<component>Proxy", so that the names built from
    // them (component proxies "<process>.<component>Proxy", interface ids
    // "<process>:<component>:<interface>") never stand for two things. A process, a component
    // or an interface name is at most MaxNameLength characters; a component proxy's may take two
    // names, the '.' and the suffix, and an interface name 17 more (the provided-interface proxy of a
    // connection, "<interface>ForConn<id>"). A process holds at most MaxEntriesPerProcess
    // components and interfaces together. What breaks a rule is refused with an error line, so
    // that one process cannot make the registry's memory grow without bound.
    // The naming statics forward to mtsManagerNames, which the network layer uses without this class.
    static constexpr size_t MaxNameLength = mtsManagerNames::MaxNameLength;
    static constexpr size_t MaxEntriesPerProcess = 4096;
    typedef mtsManagerNames::NameKind NameKind;
    static constexpr NameKind PROCESS_NAME = mtsManagerNames::PROCESS_NAME;
    static constexpr NameKind COMPONENT_NAME = mtsManagerNames::COMPONENT_NAME;
    static constexpr NameKind INTERFACE_NAME = mtsManagerNames::INTERFACE_NAME;
    // whether the name may be registered as that kind; false with the reason
    static bool CheckName(const NameKind kind, const std::string & name, std::string & reason);
    // the name as a log line may show it: control characters escaped, a long name shortened
    static std::string Shown(const std::string & name);

    // naming rules
    static bool IsProxyComponent(const std::string & componentName);
    static std::string GetComponentProxyName(const std::string & processName, const std::string & componentName);
    static std::string GetInterfaceUID(const std::string & processName, const std::string & componentName,
                                       const std::string & interfaceName);
    // the provided-interface proxy that serves one connection: the interface name, "ForConn", the id
    static std::string GetNameOfInterfaceForConnection(const std::string & interfaceName,
                                                       const ConnectionIDType connectionID);

    // processes
    bool AddProcess(const std::string & processName) override;
    // Registers the object through which local managers are reached: this process's own local
    // manager, or the manager proxy server for every other process. When the object's process is
    // registered already (the standalone road) it becomes the object of every process.
    bool AddProcessObject(mtsManagerLocalInterface * localManagerObject, const bool isManagerProxyServer) override;
    bool FindProcess(const std::string & processName) const override;
    // Everything under the process goes; with networkDisconnect, also the component proxies that
    // stand for its components in other processes.
    bool RemoveProcess(const std::string & processName, const bool networkDisconnect) override;
    mtsManagerLocalInterface * GetProcessObject(const std::string & processName) const;
    std::vector<std::string> SetIPAddress(void) const;
    void SetIPAddress(std::vector<std::string> & addresses) const;

    // components; a name ending in "-END" only announces a component already registered
    bool AddComponent(const std::string & processName, const std::string & componentName) override;
    bool FindComponent(const std::string & processName, const std::string & componentName) const override;
    bool RemoveComponent(const std::string & processName, const std::string & componentName,
                         const bool lock = true) override;

    // interfaces and their connection lists
    bool AddInterfaceProvidedOrOutput(const std::string & processName, const std::string & componentName,
                                      const std::string & interfaceName) override;
    bool AddInterfaceRequiredOrInput(const std::string & processName, const std::string & componentName,
                                     const std::string & interfaceName) override;
    bool FindInterfaceProvidedOrOutput(const std::string & processName, const std::string & componentName,
                                       const std::string & interfaceName) const override;
    bool FindInterfaceRequiredOrInput(const std::string & processName, const std::string & componentName,
                                      const std::string & interfaceName) const override;
    bool RemoveInterfaceProvidedOrOutput(const std::string & processName, const std::string & componentName,
                                         const std::string & interfaceName, const bool lock = true) override;
    bool RemoveInterfaceRequiredOrInput(const std::string & processName, const std::string & componentName,
                                        const std::string & interfaceName, const bool lock = true) override;

    // Connection lists: an id is added once; removing one the list lacks answers false, removing from
    // an interface without a list true.
    bool AddConnectionToInterfaceProvidedOrOutput(const std::string & processName, const std::string & componentName,
                                                  const std::string & interfaceName,
                                                  const ConnectionIDType connectionID);
    bool AddConnectionToInterfaceRequiredOrInput(const std::string & processName, const std::string & componentName,
                                                 const std::string & interfaceName,
                                                 const ConnectionIDType connectionID);
    bool RemoveConnectionOfInterfaceProvidedOrOutput(const std::string & processName,
                                                     const std::string & componentName,
                                                     const std::string & interfaceName,
                                                     const ConnectionIDType connectionID);
    bool RemoveConnectionOfInterfaceRequiredOrInput(const std::string & processName, const std::string & componentName,
                                                    const std::string & interfaceName,
                                                    const ConnectionIDType connectionID);

    // the record's description; false for no record
    bool CopyDescription(const unsigned int connectionID, mtsDescriptionConnection & description) const override;
    // The record of a connection, null for none; the caller holds the connection-map lock.
    const mtsConnection * GetConnectionInformation(const ConnectionIDType connectionID) const;
    mtsConnection * GetConnectionInformation(const ConnectionIDType connectionID);
    // The lowest id of a connection of this client interface, whatever its server end.
    unsigned int GetConnectionID(const std::string & clientProcessName, const std::string & clientComponentName,
                                 const std::string & clientInterfaceRequiredName) const;
    // Whether the six names of the description (not its id) are connected, or waiting for
    // confirmation, or queued for disconnection.
    bool IsAlreadyConnected(const mtsDescriptionConnection & description) const;
    // Provided/output plus required/input interfaces, less the internal ones unless asked; -1 for an
    // unregistered component or one that never had an interface.
    int GetNumberOfInterfaces(const std::string & processName, const std::string & componentName,
                              const bool includeInternalInterface) const;
    // Empties and fills the list when the component has interfaces; otherwise leaves it as it was.
    void GetNamesOfInterfacesProvidedOrOutput(const std::string & processName, const std::string & componentName,
                                              std::vector<std::string> & names) const;
    void GetNamesOfInterfacesRequiredOrInput(const std::string & processName, const std::string & componentName,
                                             std::vector<std::string> & names) const;

    // connections
    unsigned int Connect(const std::string & requestProcessName,
                         const std::string & clientProcessName, const std::string & clientComponentName,
                         const std::string & clientInterfaceRequiredName,
                         const std::string & serverProcessName, const std::string & serverComponentName,
                         const std::string & serverInterfaceProvidedName) override;
    bool ConnectConfirm(const unsigned int connectionID) override;
    bool Disconnect(const std::string & clientProcessName, const std::string & clientComponentName,
                    const std::string & clientInterfaceRequiredName,
                    const std::string & serverProcessName, const std::string & serverComponentName,
                    const std::string & serverInterfaceProvidedName) override;
    bool Disconnect(const unsigned int connectionID) override;
    bool Disconnect(const mtsDescriptionConnection & connection);
    bool InitiateConnect(const unsigned int connectionID) override;
    bool ConnectServerSideInterfaceRequest(const unsigned int connectionID) override;
    void GetListOfConnections(std::vector<mtsDescriptionConnection> & list) const override;
    bool SetInterfaceProvidedProxyAccessInfo(const unsigned int connectionID,
                                             const std::string & endpointInfo) override;
    bool GetInterfaceProvidedProxyAccessInfo(const std::string & clientProcessName,
                                             const std::string & serverProcessName,
                                             const std::string & serverComponentName,
                                             const std::string & serverInterfaceProvidedName,
                                             std::string & endpointInfo) override;
    bool GetInterfaceProvidedProxyAccessInfo(const unsigned int connectionID, std::string & endpointInfo) override;

    // Notes a component proxy that stands, in peerProcessName, for a component of processName: it
    // goes when processName is lost.
    void AddToDisconnectedProcessCleanupMap(const std::string & processName, const std::string & peerProcessName,
                                            const std::string & componentProxyName);
    // Drops the note of a component proxy that has gone before the process it stands for.
    void ForgetCleanupOf(const std::string & peerProcessName, const std::string & componentProxyName);

    // Hands timed-out unconfirmed connections to the disconnection.
    void ConnectCheckTimeout(void) override;
    // The disconnect thread is hurried on meanwhile. Not to be called on the disconnect thread.
    bool WaitForTeardownOf(const std::string & processName, const double boundInSeconds) override;

    // Listings: processes are appended (the network server's entry left out); the others empty and
    // fill the list when there is something to list, else leave it as it was.
    void GetNamesOfProcesses(std::vector<std::string> & names) const;
    void GetNamesOfComponents(const std::string & processName, std::vector<std::string> & names) const;

    // Queries handed on to the process's local manager (the process name is the listener id);
    // nothing happens when no object reaches the process.
    void GetNamesOfCommands(const std::string & processName, const std::string & componentName,
                            const std::string & interfaceProvidedName, std::vector<std::string> & names) const;
    void GetNamesOfEventGenerators(const std::string & processName, const std::string & componentName,
                                   const std::string & interfaceProvidedName, std::vector<std::string> & names) const;
    void GetNamesOfFunctions(const std::string & processName, const std::string & componentName,
                             const std::string & interfaceRequiredName, std::vector<std::string> & names) const;
    void GetNamesOfEventHandlers(const std::string & processName, const std::string & componentName,
                                 const std::string & interfaceRequiredName, std::vector<std::string> & names) const;
    void GetDescriptionOfCommand(const std::string & processName, const std::string & componentName,
                                 const std::string & interfaceProvidedName, const std::string & commandName,
                                 std::string & description) const;
    void GetDescriptionOfEventGenerator(const std::string & processName, const std::string & componentName,
                                        const std::string & interfaceProvidedName,
                                        const std::string & eventGeneratorName, std::string & description) const;
    void GetDescriptionOfFunction(const std::string & processName, const std::string & componentName,
                                  const std::string & interfaceRequiredName, const std::string & functionName,
                                  std::string & description) const;
    void GetDescriptionOfEventHandler(const std::string & processName, const std::string & componentName,
                                      const std::string & interfaceRequiredName, const std::string & eventHandlerName,
                                      std::string & description) const;

    // The network server, made by the server factory. A server that fails to start is released, so
    // that StartServer may be tried again.
    bool StartServer(void);
    bool StopServer(void);

    // The registry, the records and the queues, as three run-verbose messages.
    void ToStreamRegistry(void) const;

    // The manager component server that receives the registry's events; null for none.
    void SetManagerComponentServer(mtsManagerComponentServerInterface * managerComponentServer);
    void SetMCS(mtsManagerComponentServerInterface * managerComponentServer) {
        SetManagerComponentServer(managerComponentServer);
    }
    mtsManagerComponentServerInterface * GetManagerComponentServer(void) const {
        return ManagerComponentServer.load();
    }
    // clears the pointer only while it still names the given server
    void ReleaseManagerComponentServer(mtsManagerComponentServerInterface * managerComponentServer) {
        ManagerComponentServer.compare_exchange_strong(managerComponentServer, nullptr);
    }

    // Stops the disconnect thread and joins it; answers whether it ended. Idempotent.
    bool StopDisconnectThread(void);

    // Lookups under the caller's process-map lock: the interface's connection list, null as soon
    // as one level is missing or empty; the forms with an output also hand back the component's
    // interface maps, set whenever the process has a component map.
    ConnectionIDListType * GetConnectionsOfInterfaceProvidedOrOutput(const std::string & processName,
                                                                     const std::string & componentName,
                                                                     const std::string & interfaceName) const;
    ConnectionIDListType * GetConnectionsOfInterfaceProvidedOrOutput(const std::string & processName,
                                                                     const std::string & componentName,
                                                                     const std::string & interfaceName,
                                                                     InterfaceMapType ** interfaceMap) const;
    ConnectionIDListType * GetConnectionsOfInterfaceRequiredOrInput(const std::string & processName,
                                                                    const std::string & componentName,
                                                                    const std::string & interfaceName) const;
    ConnectionIDListType * GetConnectionsOfInterfaceRequiredOrInput(const std::string & processName,
                                                                    const std::string & componentName,
                                                                    const std::string & interfaceName,
                                                                    InterfaceMapType ** interfaceMap) const;

protected:
    typedef std::recursive_mutex LockType;
    typedef std::lock_guard<LockType> LockGuard;

    // client process, component, interface, then the server's
    typedef std::array<std::string, 6> ConnectionKeyType;
    static ConnectionKeyType GetConnectionKey(const mtsDescriptionConnection & description);
    // the id of the record with these six names, invalid for none
    unsigned int FindConnection(const mtsDescriptionConnection & description) const;

    bool AddInterface(const std::string & processName, const std::string & componentName,
                      const std::string & interfaceName, const bool provided);
    bool FindInterface(const std::string & processName, const std::string & componentName,
                       const std::string & interfaceName, const bool provided) const;
    bool RemoveInterface(const std::string & processName, const std::string & componentName,
                         const std::string & interfaceName, const bool lock, const bool provided);
    bool AddConnectionToInterface(const std::string & processName, const std::string & componentName,
                                  const std::string & interfaceName, const ConnectionIDType connectionID,
                                  const bool provided);
    bool RemoveConnectionOfInterface(const std::string & processName, const std::string & componentName,
                                     const std::string & interfaceName, const ConnectionIDType connectionID,
                                     const bool provided);

    // The object through which a process is reached: this process's local manager for its own
    // process, else the default object (which may be null).
    mtsManagerLocalInterface * GetManagerObjectFor(const std::string & processName) const;
    static std::string AvailableInterfaces(const std::vector<std::string> & names, const std::string & kind);
    // The proxies of a connection across processes: component proxies where missing, the
    // required-interface proxy where missing, and the per-connection provided-interface proxy.
    bool CreateProxies(const mtsDescriptionConnection & description, std::string & perConnectionName,
                       std::string & serverComponentProxyName);
    void RemoveInterfaceProvidedProxyOfFailedConnect(const std::string & clientProcessName,
                                                     const std::string & serverComponentProxyName,
                                                     const std::string & perConnectionName);
    // What CreateProxies set out to make (a step counts once begun: it may have made part of it).
    struct ProxiesMade {
        bool ClientComponentProxy = false;
        bool ServerComponentProxy = false;
        bool RequiredProxy = false;
        bool ProvidedProxy = false;
    };
    // Undoes, in the processes and in the registry, what a CreateProxies that failed had made, last
    // step first, so that the next attempt of the same connection starts afresh.
    void UndoProxiesOfFailedConnect(const mtsDescriptionConnection & description, const ProxiesMade & made,
                                    const std::string & perConnectionName);
    // The lock under which the proxies of connections between two processes (in either role) are
    // made and undone: two Connects between one pair never both make (or one undo) the same
    // proxy, while Connects between other pairs go on at the same time.
    std::shared_ptr<std::mutex> ProxiesLockOf(const std::string & processName, const std::string & peerProcessName);
    void ReleaseReservation(const ConnectionKeyType & key);


    // Teardown of one connection, holding no lock while other processes are called.
    void DisconnectStandalone(const mtsDescriptionConnection & connection);
    // the connection's id out of the registry's lists of its two interfaces (those still there)
    void RemoveConnectionInfo(const mtsDescriptionConnection & connection);
    // The connection out of the records and the queues, and its removal announced.
    void ForgetConnection(const mtsDescriptionConnection & connection);
    // the recorded links of manager components to the component's internal provided interface
    std::vector<mtsDescriptionConnection> LinksToInterfaceInternal(const std::string & processName,
                                                                   const std::string & componentName);
    // A manager component's link to a component proxy that its process has already unbound and
    // dropped: the registry's entries of the link and of its required interface go, and the link
    // is forgotten.
    void ForgetLinkOfManagerComponent(const mtsDescriptionConnection & link);
    void DisconnectNetwork(const mtsDescriptionConnection & connection);
    void RemoveEmptyComponentProxy(const std::string & processName, const std::string & componentProxyName,
                                   mtsManagerLocal * localManager, mtsManagerLocalInterface * defaultManagerObject,
                                   const std::string & failureText);
    void RemoveRequiredInterfaceOfManagerComponent(const std::string & processName, const std::string & componentName,
                                                   const std::string & interfaceName, mtsManagerLocal * localManager,
                                                   mtsManagerLocalInterface * defaultManagerObject);

    // the text between two double-quote characters, as the messages name things
    static std::string Quoted(const std::string & text);
    // the process-map lock, taken unless the caller holds it already
    std::unique_lock<LockType> LockProcessMap(const bool lock) const;

    // Whether the name may be registered and, when its process has entries already, whether the
    // process has room for one more (under the process-map lock); false after an error line.
    bool AdmitName(const char * operation, const NameKind kind, const std::string & processName,
                   const std::string & name, const bool newEntry = true) const;

    // the component map of a process, null for none (lookups logged at run debug)
    ComponentMapType * GetComponentMap(const std::string & processName) const;
    InterfaceMapType * GetInterfaceMap(const std::string & processName, const std::string & componentName) const;
    ConnectionIDListType * GetConnectionsOfInterface(const std::string & processName,
                                                     const std::string & componentName,
                                                     const std::string & interfaceName, const bool provided,
                                                     InterfaceMapType ** interfaceMap) const;

    void * DisconnectThreadProc(void * argument);
    // One pass of the disconnect thread over the queued connections.
    void DisconnectInternal(void);

    ProcessMapType ProcessMap;
    ConnectionMapType ConnectionMap;
    std::atomic<mtsManagerLocalInterface *> LocalManager;
    std::atomic<mtsManagerLocalInterface *> DefaultManagerObject;
    mutable LockType ProcessMapLock;
    mutable LockType ConnectionMapLock;
    mutable LockType ConnectionIDLock;
    mutable LockType CleanupMapLock;
    ConnectionIDType ConnectionIDCounter;
    // the records by their six names (connection-map lock)
    std::map<ConnectionKeyType, ConnectionIDType> ConnectionsByNames;
    // pairs whose Connect is under way, with their reserved ids (connection-id lock)
    std::map<ConnectionKeyType, ConnectionIDType> ConnectsInProgress;
    // the proxies' locks of the pairs of processes in use (ProxiesLocksLock); one no Connect holds
    // any more goes
    std::mutex ProxiesLocksLock;
    std::map<std::pair<std::string, std::string>, std::weak_ptr<std::mutex>> ProxiesLocks;
    std::atomic<mtsManagerProxyServerBase *> ProxyServer;
    std::atomic<mtsManagerComponentServerInterface *> ManagerComponentServer;
    std::map<ConnectionIDType, ConnectionIDType> QueueDisconnectWaiting;
    // The ids of the connections that have been disconnected, ascending (ids are handed out in
    // ascending order, so one is added at the end): a plain array, four bytes a connection, where
    // a tree would take a block of its own for each, amid what a burst of departures frees, and
    // keep the pages under them resident. IsDisconnected and MarkDisconnected, under the lock.
    std::vector<ConnectionIDType> QueueDisconnected;
    bool IsDisconnected(ConnectionIDType connectionID) const;
    void MarkDisconnected(ConnectionIDType connectionID);
    mutable LockType DisconnectQueueLock;
    // held through each pass of the disconnect thread: StopServer waits on it (bounded) before the
    // server, which a pass may be sending through, goes
    std::mutex DisconnectPassLock;
    // the disconnect thread's, once it runs: a pass of its own may remove a process
    std::atomic<std::thread::id> DisconnectThreadID;
    CleanupMapType DisconnectedProcessCleanupMap;
    osaThread DisconnectThread;
    osaThreadSignal DisconnectThreadFinished;
    // raised to end the thread's pause early when it is asked to stop
    osaThreadSignal DisconnectThreadWakeup;
    std::atomic<bool> DisconnectThreadRunning;
    std::atomic<bool> DisconnectThreadStopped;
    // passes of the disconnect thread (its own)
    unsigned int DisconnectPassCount;
};
