// The disconnect thread's teardown of the queued connections, in increasing id order (a component's
// link to its manager component client after the others).
#include <mtsManagerGlobal.h>

#include <mtsManagerComponentBase.h>
#include <mtsManagerComponentServerInterface.h>
#include <mtsManagerLocal.h>

#include <osaSleep.h>

#include <cmnAssert.h>

#include <algorithm>
#include <chrono>

namespace {
    // the disconnect thread checks the time-out of new connections every this many passes
    const unsigned int PassesPerTimeoutCheck = 15;
    // pause of a standalone teardown while the process's manager unbinds the interfaces
    const double StandaloneTeardownPause = 100.0 * (1.0 / 1000.0);
    // seconds between two looks at the queue of a wait for a process's teardown
    const double TeardownPoll = 5.0 * (1.0 / 1000.0);
}

// Works until the queue is empty. The locks are held just long enough to pick one connection and
// copy its description; the teardown itself runs without them, so requests can be queued meanwhile
// and are picked up in the same run.
void mtsManagerGlobal::DisconnectInternal(void)
{
    // Without a network server nothing else would hand unconfirmed connections over.
    if (++DisconnectPassCount % PassesPerTimeoutCheck == 0) {
        ConnectCheckTimeout();
    }
    typedef mtsManagerComponentBase Names;
    // A component's link to its process's manager component client: the client's function set for
    // the component goes with it, and the teardown of the component's other links in that process
    // goes through that set while the component runs.
    const auto isManagerLink = [](const mtsDescriptionConnection & queued) {
        return (queued.Client.ComponentName == Names::GetNameOfManagerComponentClientFor(queued.Client.ProcessName))
            && (queued.Server.ComponentName != queued.Client.ComponentName)
            && Names::IsNameOfInterfaceInternalProvided(queued.Server.InterfaceName);
    };
    for (;;) {
        // In increasing id order, except that such a link waits for every other queued one: a
        // component's proxy is made for a connection and linked to its client then, so a later
        // connection of the same proxy has a higher id than the link it depends on.
        mtsDescriptionConnection connection;
        {
            LockGuard connections(ConnectionMapLock);
            LockGuard queue(DisconnectQueueLock);
            if (QueueDisconnectWaiting.empty()) {
                return;
            }
            // The map is ordered by id, so its first entry is the oldest queued connection. The
            // queue is read afresh on every turn of the loop, since tearing one connection down
            // can also forget a queued link through ForgetLinkOfManagerComponent.
            const mtsConnection * chosen = GetConnectionInformation(QueueDisconnectWaiting.begin()->first);
            CMN_ASSERT(chosen);
            if (isManagerLink(chosen->GetDescription())) {
                // With link 4 and ordinary connection 9 in the queue, 9 is chosen now and 4 on a
                // later turn. If the queue holds nothing but links, the first choice stands and
                // the lowest id goes.
                for (const auto & queued : QueueDisconnectWaiting) {
                    const mtsConnection * connectionInfo = GetConnectionInformation(queued.first);
                    if (connectionInfo && !isManagerLink(connectionInfo->GetDescription())) {
                        chosen = connectionInfo;
                        break;
                    }
                }
            }
            // A copy, because chosen points into ConnectionMap and must not be used once the locks
            // are released.
            connection = chosen->GetDescription();
        }
        const mtsDescriptionConnection::Endpoint & client = connection.Client;
        const mtsDescriptionConnection::Endpoint & server = connection.Server;
        // Both ends in the default process means that no other process is involved and there are
        // no proxies to remove. A connection within one process of another name still takes the
        // network path.
        if (client.ProcessName == server.ProcessName && client.ProcessName == ProcessNameOfLCMDefault) {
            DisconnectStandalone(connection);
        } else {
            DisconnectNetwork(connection);
        }
        // Comes last on purpose: until then the connection stays in the queue, so
        // WaitForTeardownOf goes on waiting, and it stays in the maps, so a Connect of the same
        // pair is refused while its interfaces are being taken apart.
        ForgetConnection(connection);
    }
}

// Polls the queue until no connection of the process waits there, or until the time is up. The
// queue is looked at before the clock, so a bound of zero still gives true when nothing is
// waiting. It must not run on the disconnect thread, which would be waiting for itself.
bool mtsManagerGlobal::WaitForTeardownOf(const std::string & processName, const double boundInSeconds)
{
    // the process's own connections, and those of the proxies that stood for it elsewhere (named
    // "<process>.<component>Proxy"), whose names a new process of that name takes again
    const std::string proxyPrefix = processName + ".";
    // The dot in the prefix keeps similar names apart: for process "arm" the component
    // "arm.ctrlProxy" matches and "armTwo.ctrlProxy" does not. A component name shorter than the
    // prefix simply compares as different.
    const auto concerns = [&processName, &proxyPrefix](const mtsDescriptionConnection::Endpoint & end) {
        return (end.ProcessName == processName) || (end.ComponentName.compare(0, proxyPrefix.size(), proxyPrefix) == 0);
    };
    // The steady clock is used so that a change of the system time neither shortens nor lengthens
    // the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(boundInSeconds);
    for (;;) {
        bool waiting = false;
        {
            LockGuard connections(ConnectionMapLock);
            LockGuard queue(DisconnectQueueLock);
            for (const auto & queued : QueueDisconnectWaiting) {
                // ForgetConnection erases the record before the queue entry, so for a moment an id
                // can be queued without a record. Such an entry no longer counts.
                const mtsConnection * connection = GetConnectionInformation(queued.first);
                if (connection && (concerns(connection->GetDescription().Client) || concerns(connection->GetDescription().Server))) {
                    waiting = true;
                    break;
                }
            }
        }
        if (!waiting) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        // Wakes the disconnect thread on each turn, then sleeps 5 ms outside both locks, so that
        // the thread can take them and empty the queue.
        DisconnectThreadWakeup.Raise();
        osaSleep(TeardownPoll);
    }
}

// A binary search, so QueueDisconnected has to stay sorted, which MarkDisconnected sees to.
// Callers hold DisconnectQueueLock.
bool mtsManagerGlobal::IsDisconnected(ConnectionIDType connectionID) const
{
    return std::binary_search(QueueDisconnected.begin(), QueueDisconnected.end(), connectionID);
}

// Adds an id to the sorted list of finished connections. Ids that arrive in increasing order are
// appended at once. The caller holds DisconnectQueueLock.
void mtsManagerGlobal::MarkDisconnected(ConnectionIDType connectionID)
{
    if (QueueDisconnected.empty() || (QueueDisconnected.back() < connectionID)) {
        QueueDisconnected.push_back(connectionID);
        return;
    }
    // Ids can arrive out of order, because links to a manager component are held back or are
    // forgotten together with a proxy. With 3 and 8 in the list, 5 goes between them; an id
    // already present is not added again.
    const auto at = std::lower_bound(QueueDisconnected.begin(), QueueDisconnected.end(), connectionID);
    if ((at == QueueDisconnected.end()) || (*at != connectionID)) {
        QueueDisconnected.insert(at, connectionID);
    }
}

// Ends a connection's life in the registry: out of the two maps, from the waiting queue to the
// finished list, then the event. The interfaces' own id lists are not touched here, so callers
// clear those first.
void mtsManagerGlobal::ForgetConnection(const mtsDescriptionConnection & connection)
{
    const ConnectionIDType connectionID = connection.ConnectionID;
    {
        LockGuard lock(ConnectionMapLock);
        ConnectionsByNames.erase(GetConnectionKey(connection));
        ConnectionMap.erase(connectionID);
    }
    {
        // The id leaves the queue and joins the finished list under one lock. As the record went
        // before that, a repeated Disconnect finds the id in one of the three places at each
        // moment and returns true.
        LockGuard lock(DisconnectQueueLock);
        QueueDisconnectWaiting.erase(connectionID);
        CMN_ASSERT(!IsDisconnected(connectionID));
        MarkDisconnected(connectionID);
    }
    // The event goes out after both locks are released, and from the description passed in, since
    // the record no longer exists.
    mtsManagerComponentServerInterface * managerComponentServer = ManagerComponentServer.load();
    if (managerComponentServer) {
        managerComponentServer->RemoveConnectionEvent(connection);
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "Disconnect: successfully disconnected [ " << connectionID << " ] : \""
                               << connection.Server.ComponentName << ":" << connection.Server.InterfaceName << " - "
                               << connection.Client.ComponentName << ":" << connection.Client.InterfaceName << "\""
                               << std::endl;
}

// Teardown inside the default process: the manager component server is asked to unbind the
// interfaces, and after a pause the id is taken off both of them in the registry.
void mtsManagerGlobal::DisconnectStandalone(const mtsDescriptionConnection & connection)
{
    const std::string & processName = connection.Client.ProcessName;
    const mtsDescriptionConnection::Endpoint & client = connection.Client;
    const mtsDescriptionConnection::Endpoint & server = connection.Server;
    const ConnectionIDType connectionID = connection.ConnectionID;
    mtsManagerComponentServerInterface * managerComponentServer = ManagerComponentServer.load();
    if (managerComponentServer) {
        managerComponentServer->ComponentDisconnect(processName, connection);
    }
    // The pause is 0.1 s for each connection, so ten queued connections need at least one second.
    osaSleep(StandaloneTeardownPause);
    RemoveConnectionInfo(connection);
    typedef mtsManagerComponentBase Names;
    // The same test as isManagerLink in DisconnectInternal. For such a link the manager component
    // client also holds a required interface named after the server component, and its registry
    // entry goes with the link.
    if (client.ComponentName == Names::GetNameOfManagerComponentClientFor(processName)
        && server.ComponentName != client.ComponentName && Names::IsNameOfInterfaceInternalProvided(server.InterfaceName)) {
        const std::string interfaceName = Names::GetNameOfInterfaceComponentRequiredFor(server.ComponentName);
        if (!RemoveInterfaceRequiredOrInput(processName, client.ComponentName, interfaceName, true)) {
            CMN_LOG_CLASS_RUN_ERROR << "Disconnect: failed to remove InterfaceComponent's required interface from GCM: "
                                    << "[ " << connectionID << " ] - "
                                    << Quoted(GetInterfaceUID(processName, client.ComponentName, interfaceName))
                                    << std::endl;
        }
    }
}

// Takes a connection apart in three steps: the client's process, the server's process, then the
// interfaces of the manager components if the connection was one of theirs. Either process may
// have left already, so each step looks up what it is about to remove or ask.
void mtsManagerGlobal::DisconnectNetwork(const mtsDescriptionConnection & connection)
{
    typedef mtsManagerComponentBase Names;
    const mtsDescriptionConnection::Endpoint & client = connection.Client;
    const mtsDescriptionConnection::Endpoint & server = connection.Server;
    const ConnectionIDType connectionID = connection.ConnectionID;
    // These names are computed again the way CreateProxies made them, the last one from the same
    // id, so nothing about the proxies has to be stored with the connection.
    const std::string serverComponentProxyName = GetComponentProxyName(server.ProcessName, server.ComponentName);
    const std::string clientComponentProxyName = GetComponentProxyName(client.ProcessName, client.ComponentName);
    const std::string perConnectionName = GetNameOfInterfaceForConnection(server.InterfaceName, connectionID);
    const bool sameProcess = client.ProcessName == server.ProcessName;
    const bool clientIsManagerOfGCM = sameProcess
        && client.ComponentName == Names::GetNameOfManagerComponentClientFor(ProcessNameOfLCMWithGCM);
    mtsManagerComponentServerInterface * managerComponentServer = ManagerComponentServer.load();
    mtsManagerLocalInterface * defaultManagerObject = DefaultManagerObject.load();
    mtsManagerLocal * localManager = dynamic_cast<mtsManagerLocal *>(LocalManager.load());
    const std::string clientIdText = "[ " + std::to_string(connectionID) + " ] ";

    // Client process. Both ends in one process: that process unbinds the two interfaces themselves,
    // once; there are no proxies to name.
    if (managerComponentServer && FindProcess(client.ProcessName)) {
        if (sameProcess) {
            managerComponentServer->ComponentDisconnect(client.ProcessName, connection);
        } else {
            // The client's process knows the server by its proxy. For a server component ctrl in
            // process B, the description sent to process A names A as the server's process, B's
            // proxy of ctrl as the component and the per-connection name as the interface.
            mtsDescriptionConnection clientSide(connection);
            clientSide.Server.ProcessName = client.ProcessName;
            clientSide.Server.ComponentName = serverComponentProxyName;
            clientSide.Server.InterfaceName = perConnectionName;
            managerComponentServer->ComponentDisconnect(client.ProcessName, clientSide);
        }
    }
    // An interface that has already gone is passed over in silence. The error is logged when the
    // interface exists but the id could not be taken off it.
    if (FindInterfaceProvidedOrOutput(client.ProcessName, serverComponentProxyName, perConnectionName)
        && !RemoveConnectionOfInterfaceProvidedOrOutput(client.ProcessName, serverComponentProxyName, perConnectionName,
                                                        connectionID)) {
        CMN_LOG_CLASS_RUN_ERROR << "Disconnect: failed to remove provided interface connection info from client: "
                                << clientIdText
                                << Quoted(GetInterfaceUID(client.ProcessName, serverComponentProxyName, perConnectionName))
                                << std::endl;
    }
    if (FindInterfaceRequiredOrInput(client.ProcessName, client.ComponentName, client.InterfaceName)
        && !RemoveConnectionOfInterfaceRequiredOrInput(client.ProcessName, client.ComponentName, client.InterfaceName,
                                                       connectionID)) {
        CMN_LOG_CLASS_RUN_ERROR << "Disconnect: failed to remove required interface connection info from client: "
                                << clientIdText
                                << Quoted(GetInterfaceUID(client.ProcessName, client.ComponentName, client.InterfaceName))
                                << std::endl;
    }
    if (FindComponent(client.ProcessName, serverComponentProxyName)) {
        // For the process ProcessNameOfLCMWithGCM the local manager is called directly; other
        // processes are reached through the default manager object, which needs the process name
        // as its last argument.
        if (client.ProcessName == ProcessNameOfLCMWithGCM) {
            if (localManager) {
                localManager->RemoveInterfaceProvided(serverComponentProxyName, perConnectionName);
            }
        } else if (defaultManagerObject && FindProcess(client.ProcessName)) {
            defaultManagerObject->RemoveInterfaceProvidedProxy(serverComponentProxyName, perConnectionName,
                                                               client.ProcessName);
        }
        // The registry entry is removed whatever became of the call above, so the count that
        // follows does not include this connection's interface.
        if (FindProcess(client.ProcessName)) {
            RemoveInterfaceProvidedOrOutput(client.ProcessName, serverComponentProxyName, perConnectionName, true);
        }
        // Other connections to the same server component keep provided proxies of their own in
        // this component proxy. It goes when the last of them has gone.
        if (GetNumberOfInterfaces(client.ProcessName, serverComponentProxyName, false) == 0) {
            CMN_LOG_CLASS_RUN_VERBOSE << "Disconnect: remove empty server component proxy: " << clientIdText
                                      << Quoted(client.ProcessName + ":" + serverComponentProxyName) << std::endl;
            RemoveEmptyComponentProxy(client.ProcessName, serverComponentProxyName, localManager, defaultManagerObject,
                                      "Disconnect: failed to remove empty server component proxy from GCM: "
                                      + clientIdText);
        }
    }

    // Server process.
    if (managerComponentServer && !sameProcess && FindProcess(server.ProcessName)) {
        mtsDescriptionConnection serverSide(connection);
        serverSide.Client.ProcessName = server.ProcessName;
        serverSide.Client.ComponentName = clientComponentProxyName;
        managerComponentServer->ComponentDisconnect(server.ProcessName, serverSide);
    }
    if (FindInterfaceRequiredOrInput(server.ProcessName, clientComponentProxyName, client.InterfaceName)
        && !RemoveConnectionOfInterfaceRequiredOrInput(server.ProcessName, clientComponentProxyName,
                                                       client.InterfaceName, connectionID)) {
        CMN_LOG_CLASS_RUN_ERROR << "Disconnect: failed to remove required interface connection info from server: "
                                << clientIdText
                                << Quoted(GetInterfaceUID(server.ProcessName, clientComponentProxyName,
                                                          client.InterfaceName))
                                << std::endl;
    }
    if (FindInterfaceProvidedOrOutput(server.ProcessName, server.ComponentName, server.InterfaceName)
        && !RemoveConnectionOfInterfaceProvidedOrOutput(server.ProcessName, server.ComponentName, server.InterfaceName,
                                                        connectionID)) {
        CMN_LOG_CLASS_RUN_ERROR << "Disconnect: failed to remove provided interface connection info from server: "
                                << clientIdText
                                << Quoted(GetInterfaceUID(server.ProcessName, server.ComponentName, server.InterfaceName))
                                << std::endl;
    }
    if (FindComponent(server.ProcessName, clientComponentProxyName)) {
        if (server.ProcessName == ProcessNameOfLCMWithGCM) {
            if (localManager) {
                localManager->RemoveInterfaceRequired(clientComponentProxyName, client.InterfaceName);
            }
        } else if (defaultManagerObject && FindProcess(server.ProcessName)) {
            defaultManagerObject->RemoveInterfaceRequiredProxy(clientComponentProxyName, client.InterfaceName,
                                                               server.ProcessName);
        }
        if (FindProcess(server.ProcessName)) {
            RemoveInterfaceRequiredOrInput(server.ProcessName, clientComponentProxyName, client.InterfaceName, true);
        }
        // The client component's proxy stays while it still has interfaces for other connections.
        if (GetNumberOfInterfaces(server.ProcessName, clientComponentProxyName, false) == 0) {
            RemoveEmptyComponentProxy(server.ProcessName, clientComponentProxyName, localManager, defaultManagerObject,
                                      "Disconnect: failed to remove empty client component proxy from GCM: "
                                      + clientIdText);
        }
    }

    // The manager components' own links.
    if (Names::IsNameOfInterfaceLCMProvided(server.InterfaceName)) {
        if (managerComponentServer && !managerComponentServer->DisconnectCleanup(server.ProcessName)) {
            CMN_LOG_CLASS_RUN_ERROR << "Disconnect: failed to clean up InterfaceGCM's required interface for connection "
                                    << "[ " << connectionID << " ] - " << Quoted(server.ProcessName) << std::endl;
        }
        RemoveRequiredInterfaceOfManagerComponent(client.ProcessName, Names::GetNameOfManagerComponentServer(),
                                                  Names::GetNameOfInterfaceGCMRequiredFor(server.ProcessName),
                                                  localManager, defaultManagerObject);
    } else if (Names::IsNameOfInterfaceInternalProvided(server.InterfaceName)) {
        // A client in the process ProcessNameOfLCMWithGCM goes through the helper, which uses the
        // local manager. Other clients are asked through the default manager object below.
        if (clientIsManagerOfGCM) {
            RemoveRequiredInterfaceOfManagerComponent(client.ProcessName,
                                                      Names::GetNameOfManagerComponentClientFor(ProcessNameOfLCMWithGCM),
                                                      client.InterfaceName, localManager, defaultManagerObject);
        } else {
            // A component that has left the registry has left its process too, which undid its
            // manager component's link to it then: there is nothing left to ask of the process.
            if (defaultManagerObject && FindProcess(client.ProcessName) && FindComponent(server.ProcessName, server.ComponentName)) {
                defaultManagerObject->RemoveInterfaceRequiredProxy(client.ComponentName, client.InterfaceName,
                                                                   client.ProcessName);
            }
            // Separate from the request above: the registry entry goes even when the process was
            // not asked.
            if (FindComponent(client.ProcessName, client.ComponentName)) {
                RemoveInterfaceRequiredOrInput(client.ProcessName, client.ComponentName, client.InterfaceName, true);
            }
        }
    }
}

// Removes a component proxy from its process, from the registry and from the cleanup notes, in
// that order. Both the teardown and the undo of a failed Connect use it; the caller supplies the
// start of the log text and has to make sure that the proxy serves no connection any more.
void mtsManagerGlobal::RemoveEmptyComponentProxy(const std::string & processName, const std::string & componentProxyName,
                                                 mtsManagerLocal * localManager,
                                                 mtsManagerLocalInterface * defaultManagerObject,
                                                 const std::string & failureText)
{
    if (processName == ProcessNameOfLCMWithGCM) {
        // Taken out of this process's local manager only, and freed with its endpoints, as another
        // process frees it: the registry removal follows here.
        if (localManager && localManager->FindComponent(componentProxyName)) {
            localManager->RemoveComponentProxy(componentProxyName, processName);
        }
    } else if (defaultManagerObject && FindProcess(processName)) {
        // The process unbinds its manager component's link to the proxy and drops that link's
        // required interface as it removes the proxy. The registry forgets the link here, before the
        // connection that needed the proxy is forgotten: a new connection of the same pair, refused
        // until then, so finds no record of the old link that a later teardown could apply to the
        // new proxy of the same name.
        const std::vector<mtsDescriptionConnection> links = LinksToInterfaceInternal(processName, componentProxyName);
        defaultManagerObject->RemoveComponentProxy(componentProxyName, processName);
        for (const mtsDescriptionConnection & link : links) {
            ForgetLinkOfManagerComponent(link);
        }
    }
    // A failure here is a verbose message and not an error. The cleanup note is dropped either
    // way.
    if (!RemoveComponent(processName, componentProxyName, true)) {
        CMN_LOG_CLASS_RUN_VERBOSE << failureText << Quoted(processName + ":" + componentProxyName) << std::endl;
    }
    ForgetCleanupOf(processName, componentProxyName);
}

// Removes a required interface from a manager component and then from the registry. The registry
// step stands outside the component test, so it needs nothing more than a registered process.
void mtsManagerGlobal::RemoveRequiredInterfaceOfManagerComponent(const std::string & processName,
                                                                 const std::string & componentName,
                                                                 const std::string & interfaceName,
                                                                 mtsManagerLocal * localManager,
                                                                 mtsManagerLocalInterface * defaultManagerObject)
{
    if (FindComponent(processName, componentName)) {
        if (processName == ProcessNameOfLCMWithGCM) {
            // the manager component server drops its per-process interface itself when it forgets
            // the process: one already gone is no failure. It drops it under the unbinding lock,
            // which is held here from the look to the removal (the interface looked at could
            // otherwise be freed meanwhile).
            std::unique_lock<std::recursive_mutex> unbinding;
            // Without a local manager this lock owns no mutex and does nothing. It is declared at
            // the top of the block so that it is released after the removal, not straight after
            // the look.
            if (localManager) {
                unbinding = localManager->HoldUnbinding();
            }
            const mtsComponent * component = localManager ? localManager->GetComponent(componentName) : nullptr;
            // A component that the local manager does not know gives null and takes the second
            // branch, where the attempted removal is reported if it fails. The quiet case is a
            // known component without the interface.
            if (component && !component->GetInterfaceRequired(interfaceName)) {
                // nothing left to remove here
            } else if (!localManager || !localManager->RemoveInterfaceRequired(componentName, interfaceName)) {
                CMN_LOG_CLASS_RUN_VERBOSE << "Disconnect: failed to remove required interface proxy: "
                                          << Quoted(componentName + ":" + interfaceName) << " from "
                                          << Quoted(ProcessNameOfLCMWithGCM) << std::endl;
            }
        } else if (defaultManagerObject && FindProcess(processName)) {
            defaultManagerObject->RemoveInterfaceRequiredProxy(componentName, interfaceName, processName);
        }
    }
    if (FindProcess(processName)) {
        RemoveInterfaceRequiredOrInput(processName, componentName, interfaceName, true);
    }
}

// Lists the connections to a component's internal provided interface. The result is empty if the
// interface has no connection list, and an id without a record is left out.
std::vector<mtsDescriptionConnection> mtsManagerGlobal::LinksToInterfaceInternal(const std::string & processName,
                                                                                const std::string & componentName)
{
    std::vector<ConnectionIDType> connectionIDs;
    {
        const std::unique_lock<LockType> guard = LockProcessMap(true);
        const ConnectionIDListType * connections = GetConnectionsOfInterfaceProvidedOrOutput(
            processName, componentName, mtsManagerComponentBase::GetNameOfInterfaceInternalProvided());
        // The ids are copied because the pointer leads into the process map and is good only while
        // that map is locked. The lock is released before ConnectionMapLock is taken, so the two
        // are never held together here.
        if (connections) {
            connectionIDs = *connections;
        }
    }
    std::vector<mtsDescriptionConnection> links;
    LockGuard lock(ConnectionMapLock);
    for (const ConnectionIDType connectionID : connectionIDs) {
        const mtsConnection * connection = GetConnectionInformation(connectionID);
        if (connection) {
            links.push_back(connection->GetDescription());
        }
    }
    return links;
}

// Forgets a link without asking a process to unbind it, since the removal of the proxy does that.
// If the link is also waiting in the queue, ForgetConnection takes it out and the disconnect
// thread does not handle it a second time.
void mtsManagerGlobal::ForgetLinkOfManagerComponent(const mtsDescriptionConnection & link)
{
    const mtsDescriptionConnection::Endpoint & client = link.Client;
    {
        LockGuard lock(DisconnectQueueLock);
        // ForgetConnection asserts that an id is not yet in the finished list, so a link that has
        // already been torn down must stop here.
        if (IsDisconnected(link.ConnectionID)) {
            return;
        }
    }
    // The id has to come off the interfaces while they are still registered, so this precedes the
    // removal of the client's required interface.
    RemoveConnectionInfo(link);
    if (FindInterfaceRequiredOrInput(client.ProcessName, client.ComponentName, client.InterfaceName)) {
        RemoveInterfaceRequiredOrInput(client.ProcessName, client.ComponentName, client.InterfaceName, true);
    }
    ForgetConnection(link);
}

// Takes the id off the lists of both ends in the registry. The ends are handled separately: a
// missing interface or a failed removal at the client does not keep the server from being cleared.
void mtsManagerGlobal::RemoveConnectionInfo(const mtsDescriptionConnection & connection)
{
    // The flag beside each end selects the kind of interface to search: false for the client's
    // required one, true for the server's provided one.
    const std::pair<const mtsDescriptionConnection::Endpoint *, bool> ends[] = {{&connection.Client, false},
                                                                                {&connection.Server, true}};
    for (const auto & end : ends) {
        const mtsDescriptionConnection::Endpoint & at = *end.first;
        if (FindInterface(at.ProcessName, at.ComponentName, at.InterfaceName, end.second)
            && !RemoveConnectionOfInterface(at.ProcessName, at.ComponentName, at.InterfaceName,
                                            connection.ConnectionID, end.second)) {
            CMN_LOG_CLASS_RUN_ERROR << "Disconnect: failed to remove " << (end.second ? "provided" : "required")
                                    << " interface's connection info: [ " << connection.ConnectionID << " ] - "
                                    << GetInterfaceUID(at.ProcessName, at.ComponentName, at.InterfaceName)
                                    << std::endl;
        }
    }
}
