// The registry's half of every connection, and the requests that queue a connection for the
// disconnect thread.
#include <mtsManagerGlobal.h>

#include <mtsManagerComponentBase.h>
#include <mtsManagerComponentServerInterface.h>
#include <mtsManagerLocal.h>
#include <mtsManagerLocalInterface.h>
#include <mtsParallelCalls.h>

// Picks the object through which calls reach a process: the local manager when it runs under that
// name, otherwise the default manager object. The result is null when no default object is set, so
// callers test it before use. They also pass the process name as the last argument of their calls,
// since the default object is the answer for more than one name.
mtsManagerLocalInterface * mtsManagerGlobal::GetManagerObjectFor(const std::string & processName) const
{
    // The pointer is loaded once into a local variable, so the null test, the name comparison and
    // the returned value concern the same object.
    mtsManagerLocalInterface * localManager = LocalManager.load();
    if (localManager && localManager->GetProcessName("") == processName) {
        return localManager;
    }
    return DefaultManagerObject.load();
}

// Drops the reservation of a pair whose Connect failed while its proxies were being made. Without
// this the key would stay in ConnectsInProgress and later attempts to connect the pair would be
// refused as already connected. A Connect that gets as far as registration erases its key itself,
// under the lock it already holds.
void mtsManagerGlobal::ReleaseReservation(const ConnectionKeyType & key)
{
    LockGuard lock(ConnectionIDLock);
    ConnectsInProgress.erase(key);
}

// Works in four stages: check the names and settle which side is which, reserve the pair with a
// fresh id, make the proxies when the processes differ, then register the id on both interfaces
// and in the maps. A failure returns InvalidConnectionID, with the reservation released if it had
// been taken.
unsigned int mtsManagerGlobal::Connect(const std::string & requestProcessName,
                                       const std::string & clientProcessName, const std::string & clientComponentName,
                                       const std::string & clientInterfaceRequiredName,
                                       const std::string & serverProcessName, const std::string & serverComponentName,
                                       const std::string & serverInterfaceProvidedName)
{
    // A process that is not registered (not started yet, or gone) would otherwise read only as a
    // missing interface below: say so first, naming it.
    if (!FindProcess(clientProcessName)) {
        CMN_LOG_CLASS_INIT_ERROR << "Connect: client process is not registered: " << Quoted(clientProcessName)
                                 << std::endl;
    }
    // With both ends in one process the name was looked up just above, so a missing process is
    // logged once rather than twice. Neither check returns; the interface lookups below decide
    // whether the call goes on.
    if ((serverProcessName != clientProcessName) && !FindProcess(serverProcessName)) {
        CMN_LOG_CLASS_INIT_ERROR << "Connect: server process is not registered: " << Quoted(serverProcessName)
                                 << std::endl;
    }

    // Required side; a call may name the two sides in exchanged roles within one process.
    bool exchanged = false;
    if (!FindInterfaceRequiredOrInput(clientProcessName, clientComponentName, clientInterfaceRequiredName)) {
        // If a call names A:out as client and B:in as server, the first lookup fails, this one
        // finds B:in among the required or input interfaces, and the roles are swapped.
        if (FindInterfaceRequiredOrInput(clientProcessName, serverComponentName, serverInterfaceProvidedName)) {
            exchanged = true;
        } else {
            std::vector<std::string> names;
            GetNamesOfInterfacesRequiredOrInput(clientProcessName, clientComponentName, names);
            CMN_LOG_CLASS_INIT_ERROR << "Connect: no required/input interface found: "
                                     << Quoted(GetInterfaceUID(clientProcessName, clientComponentName,
                                                               clientInterfaceRequiredName))
                                     << ", " << AvailableInterfaces(names, "required/input") << std::endl;
            return InvalidConnectionID;
        }
    }
    // The swapped names count here only when the required side was found swapped as well. A call
    // with its roles in the usual order is not rescued by a provided interface that happens to
    // exist under the client's names.
    if (!FindInterfaceProvidedOrOutput(serverProcessName, serverComponentName, serverInterfaceProvidedName)
        && !(exchanged
             && FindInterfaceProvidedOrOutput(serverProcessName, clientComponentName, clientInterfaceRequiredName))) {
        std::vector<std::string> names;
        GetNamesOfInterfacesProvidedOrOutput(serverProcessName, serverComponentName, names);
        CMN_LOG_CLASS_INIT_ERROR << "Connect: no provided/output interface found: "
                                 << Quoted(GetInterfaceUID(serverProcessName, serverComponentName,
                                                           serverInterfaceProvidedName))
                                 << ", " << AvailableInterfaces(names, "provided/output") << std::endl;
        return InvalidConnectionID;
    }

    // The names the connection is made with: process names keep their places.
    const std::string & clientComponent = exchanged ? serverComponentName : clientComponentName;
    const std::string & clientInterface = exchanged ? serverInterfaceProvidedName : clientInterfaceRequiredName;
    const std::string & serverComponent = exchanged ? clientComponentName : serverComponentName;
    const std::string & serverInterface = exchanged ? clientInterfaceRequiredName : serverInterfaceProvidedName;
    // These two strings are for messages. ConnectsInProgress and ConnectionsByNames use the key
    // that GetConnectionKey makes from the description.
    const std::string clientKey = Quoted(GetInterfaceUID(clientProcessName, clientComponent, clientInterface));
    const std::string serverKey = Quoted(GetInterfaceUID(serverProcessName, serverComponent, serverInterface));
    const bool remote = clientProcessName != serverProcessName;

    // Commands of an internal interface carry pointers that mean nothing in another process.
    if (remote && mtsManagerComponentBase::IsNameOfInterfaceInternalProvided(serverInterface)) {
        CMN_LOG_CLASS_INIT_ERROR << "Connect: internal interface cannot be connected across processes: " << clientKey
                                 << " - " << serverKey << std::endl;
        return InvalidConnectionID;
    }

    mtsDescriptionConnection description(clientProcessName, clientComponent, clientInterface, serverProcessName,
                                         serverComponent, serverInterface, InvalidConnectionID);
    // An early answer, taken before the pair is reserved. Another Connect of the same pair can
    // still finish after it, which is why the question is asked again under ConnectionIDLock.
    if (IsAlreadyConnected(description)) {
        CMN_LOG_CLASS_INIT_ERROR << "Connect: failed to connect - already connected interfaces: " << clientKey << " - "
                                 << serverKey << std::endl;
        return InvalidConnectionID;
    }

    // The pair and its id are reserved together, so that overlapping Connects of one pair cannot
    // both go on and each per-connection name is made from an id of its own. The id of a Connect
    // that fails from here on is never handed out.
    const ConnectionKeyType key = GetConnectionKey(description);
    ConnectionIDType connectionID;
    {
        LockGuard lock(ConnectionIDLock);
        // A key in ConnectsInProgress means that another Connect of this pair is still at work; a
        // valid id from FindConnection means that one has finished. Both tests and the insertion
        // below share one lock, so of two overlapping calls one gets the reservation and the other
        // leaves here.
        if (ConnectsInProgress.count(key) || FindConnection(description) != InvalidConnectionID) {
            CMN_LOG_CLASS_INIT_ERROR << "Connect: failed to connect - already connected interfaces: " << clientKey
                                     << " - " << serverKey << std::endl;
            return InvalidConnectionID;
        }
        // InvalidConnectionID is the failure value and must not be issued. With the counter at
        // InvalidConnectionID - 1 the call is refused and the counter stays where it is, so the
        // last id handed out is InvalidConnectionID - 2 and the numbers do not wrap round to ids
        // already used.
        if (ConnectionIDCounter + 1 == InvalidConnectionID) {
            CMN_LOG_CLASS_INIT_ERROR << "Connect: connection id approached its upper limit: " << InvalidConnectionID
                                     << std::endl;
            return InvalidConnectionID;
        }
        connectionID = ConnectionIDCounter++;
        ConnectsInProgress.emplace(key, connectionID);
    }
    // Must be set before CreateProxies, which builds the per-connection interface name from it.
    // The stored record and the event at the end carry it too.
    description.ConnectionID = connectionID;

    // Proxies in both processes; no lock is held while the processes are called, as they call back
    // to register what they made.
    std::string perConnectionName;
    std::string serverComponentProxyName;
    if (remote) {
        // CreateProxies undoes its own work when it fails, which leaves just the reservation to
        // release. It fills in both name strings, and they are needed again if the registration
        // below fails.
        if (!CreateProxies(description, perConnectionName, serverComponentProxyName)) {
            ReleaseReservation(key);
            return InvalidConnectionID;
        }
    }

    // Registration: the id in both lists and the record, all or nothing.
    std::string failure;
    {
        LockGuard lock(ConnectionIDLock);
        // ConnectionMapLock is taken further down while ConnectionIDLock is held. Code that needs
        // both must keep this order, or two threads can block each other.
        if (!AddConnectionToInterfaceRequiredOrInput(clientProcessName, clientComponent, clientInterface, connectionID)) {
            failure = "Connect: failed to add connection information to required interface: " + clientKey;
        } else if (!AddConnectionToInterfaceProvidedOrOutput(serverProcessName, serverComponent, serverInterface,
                                                            connectionID)) {
            // The required interface already lists the id at this point. Left there, it would
            // point to a connection that has no record.
            RemoveConnectionOfInterfaceRequiredOrInput(clientProcessName, clientComponent, clientInterface, connectionID);
            failure = "Connect: failed to add connection information to provided interface: " + serverKey;
        } else {
            LockGuard mapLock(ConnectionMapLock);
            // Both maps are filled under one hold of ConnectionMapLock, just as ForgetConnection
            // empties them, so that a lookup by id and a lookup by names agree.
            ConnectionMap.emplace(connectionID, mtsConnection(description, requestProcessName));
            ConnectionsByNames.emplace(key, connectionID);
        }
        // Erased in the same locked block that makes the record: a competing Connect finds the
        // pair either reserved or recorded, with no gap between the two. After a failed
        // registration this frees the pair for another try.
        ConnectsInProgress.erase(key);
    }
    // Kept outside the locked block because the removal of the proxy calls into the client
    // process.
    if (!failure.empty()) {
        CMN_LOG_CLASS_INIT_ERROR << failure << std::endl;
        if (remote) {
            // The provided-interface proxy belongs to this connection alone and can go. The
            // component proxies and the required-interface proxy stay, since another Connect
            // between the same processes may use them once CreateProxies has let go of the pair's
            // lock.
            RemoveInterfaceProvidedProxyOfFailedConnect(clientProcessName, serverComponentProxyName, perConnectionName);
        }
        return InvalidConnectionID;
    }

    // Sent once the record exists and the locks are released. The manager component server is
    // optional: without it the connection still stands and its id is returned.
    mtsManagerComponentServerInterface * server = ManagerComponentServer.load();
    if (server) {
        server->AddConnectionEvent(description);
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "Connect: successfully connected, new connection id [ " << connectionID << " ] "
                               << "for " << clientKey << " - " << serverKey << std::endl;
    return connectionID;
}

// Builds the end of an error line. For the names A and B and the kind "provided/output" it gives
// "available provided/output interface(s): A B ", with a space after the last name; an empty list
// gives the "no ... available" text instead.
std::string mtsManagerGlobal::AvailableInterfaces(const std::vector<std::string> & names, const std::string & kind)
{
    if (names.empty()) {
        return "no " + kind + " interface available for this component";
    }
    std::string text = "available " + kind + " interface(s): ";
    for (const std::string & name : names) {
        text += name + " ";
    }
    return text;
}

// Returns the mutex shared by the Connects between two processes. The map holds weak pointers, so
// a mutex lives as long as some caller keeps the returned pointer, and the caller must keep it for
// as long as the mutex is locked.
std::shared_ptr<std::mutex> mtsManagerGlobal::ProxiesLockOf(const std::string & processName,
                                                             const std::string & peerProcessName)
{
    // The two names are put in order, so that ("A", "B") and ("B", "A") give one key. Connections
    // in opposite directions between the same processes therefore wait on each other.
    const std::pair<std::string, std::string> key = (processName < peerProcessName)
        ? std::make_pair(processName, peerProcessName) : std::make_pair(peerProcessName, processName);
    std::lock_guard<std::mutex> lock(ProxiesLocksLock);
    // Entries whose mutex nobody holds any more are dropped on each call, which keeps the map from
    // growing with pairs that are no longer in use. erase returns the next entry, so the loop does
    // not step by itself after a removal.
    for (auto entry = ProxiesLocks.begin(); entry != ProxiesLocks.end();) {
        entry = entry->second.expired() ? ProxiesLocks.erase(entry) : std::next(entry);
    }
    // For a new key the map makes an empty weak pointer, and locking that gives null, the same as
    // for no entry. ProxiesLocksLock covers this lookup and the insertion, so two callers cannot
    // each make a mutex for one pair.
    std::shared_ptr<std::mutex> pairLock = ProxiesLocks[key].lock();
    if (!pairLock) {
        pairLock = std::make_shared<std::mutex>();
        ProxiesLocks[key] = pairLock;
    }
    return pairLock;
}

// Makes what the connection needs in both processes in two rounds of parallel calls: component
// proxies and descriptions first, interface proxies second. Both output names are set before
// anything can fail. On failure everything recorded in ProxiesMade is undone before false is
// returned.
bool mtsManagerGlobal::CreateProxies(const mtsDescriptionConnection & description, std::string & perConnectionName,
                                     std::string & serverComponentProxyName)
{
    const mtsDescriptionConnection::Endpoint & client = description.Client;
    const mtsDescriptionConnection::Endpoint & server = description.Server;
    const std::string clientComponentProxyName = GetComponentProxyName(client.ProcessName, client.ComponentName);
    serverComponentProxyName = GetComponentProxyName(server.ProcessName, server.ComponentName);
    // The id makes this name unique: two connections to one server interface get two names, so
    // their provided-interface proxies can stand side by side in the same component proxy.
    perConnectionName = GetNameOfInterfaceForConnection(server.InterfaceName, description.ConnectionID);
    mtsManagerLocalInterface * serverProcess = GetManagerObjectFor(server.ProcessName);
    mtsManagerLocalInterface * clientProcess = GetManagerObjectFor(client.ProcessName);

    // One pair of processes at a time: what is looked up below is still so when it is made. The
    // processes answer without waiting on this lock (they only register what they make).
    const std::shared_ptr<std::mutex> pairLock = ProxiesLockOf(client.ProcessName, server.ProcessName);
    // Declared after pairLock, so it is destroyed first: the mutex is unlocked before the pointer
    // that keeps it alive goes away.
    const std::lock_guard<std::mutex> making(*pairLock);
    ProxiesMade made;
    // Captures by reference, so it sees the flags set in made further down. It runs while the
    // pair's lock is still held, which keeps another Connect from picking up a proxy that is about
    // to be removed.
    const auto fail = [&]() {
        UndoProxiesOfFailedConnect(description, made, perConnectionName);
        return false;
    };

    // What is missing, looked up before anything is made: a proxy of each component in the
    // other's process (unless an earlier connection made it), and the required-interface proxy,
    // which serves every connection of the client interface to that process (there is none
    // without its component proxy). The provided-interface proxy is made for this connection
    // alone, under its own name.
    const bool makeClientComponentProxy = !FindComponent(server.ProcessName, clientComponentProxyName);
    // The sides cross over: the client's proxy lives in the server's process and the server's
    // proxy in the client's process.
    const bool makeServerComponentProxy = !FindComponent(client.ProcessName, serverComponentProxyName);
    const bool makeRequiredProxy = makeClientComponentProxy
        || !FindInterfaceRequiredOrInput(server.ProcessName, clientComponentProxyName, client.InterfaceName);

    // The calls that need no other's answer go out together and are waited on together: the two
    // component proxies and the two descriptions. Each interface proxy then needs its component
    // proxy and its description, and the two go out together too. The answers are looked at in
    // the order of the steps, each failure with its own line; whatever was made is undone.
    bool clientComponentProxyMade = true;
    // The results start as true so that a call which is not needed counts as a success. Each call
    // writes variables of its own, and they are read after Run, so the parallel calls need no lock
    // between them.
    bool serverComponentProxyMade = true;
    bool requiredDescribed = true;
    bool providedDescribed = true;
    mtsInterfaceCommon::InterfaceRequiredDescription requiredDescription;
    mtsInterfaceCommon::InterfaceProvidedDescription providedDescription;
    {
        mtsParallelCalls calls;
        if (makeClientComponentProxy) {
            calls.Add([&] {
                clientComponentProxyMade = serverProcess
                    && serverProcess->CreateComponentProxy(clientComponentProxyName, server.ProcessName);
            });
        }
        if (makeServerComponentProxy) {
            calls.Add([&] {
                serverComponentProxyMade = clientProcess
                    && clientProcess->CreateComponentProxy(serverComponentProxyName, client.ProcessName);
            });
        }
        if (makeRequiredProxy) {
            calls.Add([&] {
                requiredDescribed = clientProcess
                    && clientProcess->GetInterfaceRequiredDescription(client.ComponentName, client.InterfaceName,
                                                                       requiredDescription, client.ProcessName);
            });
        }
        calls.Add([&] {
            providedDescribed = serverProcess
                && serverProcess->GetInterfaceProvidedDescription(server.ComponentName, server.InterfaceName,
                                                                   providedDescription, server.ProcessName);
        });
        calls.Run();
    }
    // Set even if the call reported failure. The undo looks each proxy up in the registry first,
    // so one that was never registered is skipped, while one registered before the failure is
    // still removed.
    made.ClientComponentProxy = makeClientComponentProxy;
    made.ServerComponentProxy = makeServerComponentProxy;
    bool failed = false;
    if (makeClientComponentProxy) {
        if (!clientComponentProxyMade) {
            CMN_LOG_CLASS_INIT_ERROR << "Connect: failed to create client component proxy "
                                     << Quoted(clientComponentProxyName) << " in server process "
                                     << Quoted(server.ProcessName) << std::endl;
            failed = true;
        } else {
            // Notes the proxy against the loss of the client's process. This happens even if the
            // other component proxy failed; the undo then takes the note back through
            // RemoveEmptyComponentProxy.
            AddToDisconnectedProcessCleanupMap(client.ProcessName, server.ProcessName, clientComponentProxyName);
            CMN_LOG_CLASS_INIT_VERBOSE << "Connect: successfully created client component proxy "
                                       << Quoted(clientComponentProxyName) << " in server process "
                                       << Quoted(server.ProcessName) << std::endl;
        }
    }
    if (makeServerComponentProxy) {
        if (!serverComponentProxyMade) {
            CMN_LOG_CLASS_INIT_ERROR << "Connect: failed to create server component proxy "
                                     << Quoted(serverComponentProxyName) << " in client process "
                                     << Quoted(client.ProcessName) << std::endl;
            failed = true;
        } else {
            AddToDisconnectedProcessCleanupMap(server.ProcessName, client.ProcessName, serverComponentProxyName);
            CMN_LOG_CLASS_INIT_VERBOSE << "Connect: successfully created server component proxy "
                                       << Quoted(serverComponentProxyName) << " in client process "
                                       << Quoted(client.ProcessName) << std::endl;
        }
    }
    // Tested after both answers have been handled, so that two failures give two log lines and a
    // proxy that was made has its note.
    if (failed) {
        return fail();
    }
    if (!requiredDescribed) {
        CMN_LOG_CLASS_INIT_ERROR << "Connect: failed to get required interface description: "
                                 << GetInterfaceUID(client.ProcessName, client.ComponentName, client.InterfaceName)
                                 << std::endl;
        return fail();
    }
    if (!providedDescribed) {
        CMN_LOG_CLASS_INIT_ERROR << "Connect: failed to get provided interface description: "
                                 << GetInterfaceUID(server.ProcessName, server.ComponentName, server.InterfaceName)
                                 << std::endl;
        return fail();
    }
    // The description came back under the server interface's own name. The proxy has to carry the
    // per-connection name, because the teardown looks it up by that.
    providedDescription.InterfaceName = perConnectionName;

    bool requiredProxyMade = true;
    bool providedProxyMade = true;
    // Set before the calls for the same reason as the component flags: the undo must consider a
    // proxy even when its creation reported an error.
    made.RequiredProxy = makeRequiredProxy;
    made.ProvidedProxy = true;
    {
        mtsParallelCalls calls;
        if (makeRequiredProxy) {
            calls.Add([&] {
                requiredProxyMade = serverProcess
                    && serverProcess->CreateInterfaceRequiredProxy(clientComponentProxyName, requiredDescription,
                                                                   server.ProcessName);
            });
        }
        calls.Add([&] {
            providedProxyMade = clientProcess
                && clientProcess->CreateInterfaceProvidedProxy(serverComponentProxyName, providedDescription,
                                                               client.ProcessName);
        });
        calls.Run();
    }
    if (!requiredProxyMade) {
        CMN_LOG_CLASS_INIT_ERROR << "Connect: failed to create required interface proxy in server process: "
                                 << Quoted(clientComponentProxyName) << " in " << Quoted(server.ProcessName)
                                 << std::endl;
        return fail();
    }
    if (!providedProxyMade) {
        CMN_LOG_CLASS_INIT_ERROR << "Connect: failed to create provided interface proxy in client process: "
                                 << Quoted(serverComponentProxyName) << " in " << Quoted(client.ProcessName)
                                 << std::endl;
        return fail();
    }
    return true;
}

// Takes down what one failed Connect made, interface proxies before the component proxies that
// hold them. The flags in made protect proxies that an earlier connection created and may still
// use.
void mtsManagerGlobal::UndoProxiesOfFailedConnect(const mtsDescriptionConnection & description,
                                                  const ProxiesMade & made, const std::string & perConnectionName)
{
    const mtsDescriptionConnection::Endpoint & client = description.Client;
    const mtsDescriptionConnection::Endpoint & server = description.Server;
    const std::string clientComponentProxyName = GetComponentProxyName(client.ProcessName, client.ComponentName);
    const std::string serverComponentProxyName = GetComponentProxyName(server.ProcessName, server.ComponentName);
    mtsManagerLocalInterface * serverProcess = GetManagerObjectFor(server.ProcessName);
    CMN_LOG_CLASS_INIT_VERBOSE << "Connect: undoing the proxies made for the failed connection " << description
                               << std::endl;
    if (made.ProvidedProxy && FindInterfaceProvidedOrOutput(client.ProcessName, serverComponentProxyName, perConnectionName)) {
        RemoveInterfaceProvidedProxyOfFailedConnect(client.ProcessName, serverComponentProxyName, perConnectionName);
    }
    if (made.RequiredProxy && FindInterfaceRequiredOrInput(server.ProcessName, clientComponentProxyName, client.InterfaceName)) {
        if (serverProcess) {
            serverProcess->RemoveInterfaceRequiredProxy(clientComponentProxyName, client.InterfaceName, server.ProcessName);
        }
        // Looked up again because the process may have unregistered the interface itself while
        // removing it. What remains in the registry, also when there was no process object to ask,
        // is removed here.
        if (FindInterfaceRequiredOrInput(server.ProcessName, clientComponentProxyName, client.InterfaceName)) {
            RemoveInterfaceRequiredOrInput(server.ProcessName, clientComponentProxyName, client.InterfaceName, true);
        }
    }
    // a component proxy this Connect made goes as the teardown of a connection removes one: out of
    // its process (with its manager component client's link), out of the registry and out of the
    // notes for its peer's loss
    mtsManagerLocal * localManager = dynamic_cast<mtsManagerLocal *>(LocalManager.load());
    const auto removeProxy = [this, localManager](const std::string & processName, const std::string & proxyName) {
        if (FindComponent(processName, proxyName)) {
            RemoveEmptyComponentProxy(processName, proxyName, localManager, DefaultManagerObject.load(),
                                      "Connect: failed to remove the component proxy of a failed connection: ");
        }
    };
    if (made.ServerComponentProxy) {
        removeProxy(client.ProcessName, serverComponentProxyName);
    }
    if (made.ClientComponentProxy) {
        removeProxy(server.ProcessName, clientComponentProxyName);
    }
}

// Shared by the undo of CreateProxies and by a Connect whose registration failed. The process is
// asked first, then the registry entry goes if it is still there.
void mtsManagerGlobal::RemoveInterfaceProvidedProxyOfFailedConnect(const std::string & clientProcessName,
                                                                   const std::string & serverComponentProxyName,
                                                                   const std::string & perConnectionName)
{
    mtsManagerLocalInterface * clientProcess = GetManagerObjectFor(clientProcessName);
    if (clientProcess) {
        clientProcess->RemoveInterfaceProvidedProxy(serverComponentProxyName, perConnectionName, clientProcessName);
    }
    if (FindInterfaceProvidedOrOutput(clientProcessName, serverComponentProxyName, perConnectionName)) {
        RemoveInterfaceProvidedOrOutput(clientProcessName, serverComponentProxyName, perConnectionName, true);
    }
}

//----------------------------------------------------------------------------------------------
// Disconnection requests: the id is queued for the disconnect thread
//----------------------------------------------------------------------------------------------

bool mtsManagerGlobal::Disconnect(const std::string & clientProcessName, const std::string & clientComponentName,
                                  const std::string & clientInterfaceRequiredName,
                                  const std::string & serverProcessName, const std::string & serverComponentName,
                                  const std::string & serverInterfaceProvidedName)
{
    const mtsDescriptionConnection description(clientProcessName, clientComponentName, clientInterfaceRequiredName,
                                               serverProcessName, serverComponentName, serverInterfaceProvidedName);
    const ConnectionIDType connectionID = FindConnection(description);
    if (connectionID == InvalidConnectionID) {
        CMN_LOG_CLASS_INIT_ERROR << "Disconnect: no connection id found for "
                                 << Quoted(GetInterfaceUID(clientProcessName, clientComponentName,
                                                           clientInterfaceRequiredName))
                                 << " - \"" << GetInterfaceUID(serverProcessName, serverComponentName,
                                                                serverInterfaceProvidedName)
                                 << std::endl;
        return false;
    }
    return Disconnect(connectionID);
}

// A description with an id is used by that id alone and its names are ignored; without one the
// names have to find it.
bool mtsManagerGlobal::Disconnect(const mtsDescriptionConnection & connection)
{
    if (connection.ConnectionID == InvalidConnectionID) {
        return Disconnect(connection.Client.ProcessName, connection.Client.ComponentName, connection.Client.InterfaceName,
                          connection.Server.ProcessName, connection.Server.ComponentName, connection.Server.InterfaceName);
    }
    return Disconnect(connection.ConnectionID);
}

// Queues the id and returns without waiting. Repeating a request is harmless: an id that is
// waiting or already torn down gives true, and one that was never recorded gives false.
bool mtsManagerGlobal::Disconnect(const unsigned int connectionID)
{
    bool queued = false;
    {
        // ConnectionMapLock before DisconnectQueueLock, the order that DisconnectInternal and
        // WaitForTeardownOf also use. Both are held so that the id cannot be forgotten between the
        // tests and the insertion.
        LockGuard mapLock(ConnectionMapLock);
        LockGuard queueLock(DisconnectQueueLock);
        if (QueueDisconnectWaiting.count(connectionID) || IsDisconnected(connectionID)) {
            return true;
        }
        if (ConnectionMap.count(connectionID)) {
            QueueDisconnectWaiting.emplace(connectionID, connectionID);
            queued = true;
        }
    }
    if (!queued) {
        CMN_LOG_CLASS_INIT_VERBOSE << "Disconnect: invalid connection id: " << connectionID << std::endl;
        return false;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "Disconnect: queueud connection id [ " << connectionID
                               << " ] to disconnect waiting queue" << std::endl;
    return true;
}
