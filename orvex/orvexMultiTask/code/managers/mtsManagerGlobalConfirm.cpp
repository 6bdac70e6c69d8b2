// Confirmation and time-out of new connections, the two connection steps handed to the processes,
// and the endpoint of each connection's provided-interface proxy.
#include <mtsManagerGlobal.h>

#include <mtsManagerLocalInterface.h>

// Fails both for an id that is not in the map and for one already in QueueDisconnectWaiting, so a
// late confirmation cannot revive a connection that is about to be torn down. Both cases log the
// same message.
bool mtsManagerGlobal::ConnectConfirm(const unsigned int connectionID)
{
    bool confirmed = false;
    {
        // The map lock is taken before the queue lock, as in ConnectCheckTimeout. Code that needs
        // both must keep this order, or two threads could each hold one lock and wait for the
        // other.
        LockGuard mapLock(ConnectionMapLock);
        LockGuard queueLock(DisconnectQueueLock);
        mtsConnection * connection = GetConnectionInformation(connectionID);
        // A connection queued for its teardown is no longer confirmed.
        if (connection && !QueueDisconnectWaiting.count(connectionID)) {
            connection->SetConnected();
            confirmed = true;
        }
    }
    // The outcome is carried out of the block in a flag so that logging happens with both locks
    // released.
    if (!confirmed) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectConfirm: invalid connection id: " << connectionID << std::endl;
        return false;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "ConnectConfirm: confirmed connection id [ " << connectionID << " ]" << std::endl;
    return true;
}

// Marks overdue connections for teardown by putting their ids in QueueDisconnectWaiting; the
// entries in ConnectionMap are left in place, which also keeps the loop over the map valid.
void mtsManagerGlobal::ConnectCheckTimeout(void)
{
    // While the flag is down nothing is queued, so an overdue connection stays pending and can
    // still be confirmed.
    if (!DisconnectThreadRunning) {
        return;
    }
    // Chosen and queued in one hold of the locks that ConnectConfirm takes: a connection is either
    // confirmed first, and stays, or queued first, and its confirmation is refused, so that no
    // connection whose Connect was answered with success is torn down by its time-out.
    std::vector<mtsDescriptionConnection> timedOut;
    {
        LockGuard mapLock(ConnectionMapLock);
        LockGuard queueLock(DisconnectQueueLock);
        for (const auto & entry : ConnectionMap) {
            // The two queue tests keep a connection from being handled twice. If connection 7 is
            // overdue, one pass queues and logs it; a later pass that finds 7 still queued skips
            // it.
            if (!entry.second.IsConnected() && entry.second.CheckTimeout()
                && !QueueDisconnectWaiting.count(entry.first) && !IsDisconnected(entry.first)) {
                QueueDisconnectWaiting.emplace(entry.first, entry.first);
                // The description is copied because the map entry may change or go once the locks
                // are released, and the logging below runs after that.
                timedOut.push_back(entry.second.GetDescription());
            }
        }
    }
    for (const mtsDescriptionConnection & connection : timedOut) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectCheckTimeout: Disconnect due to connect confirm timout: " << connection
                                 << std::endl;
        CMN_LOG_CLASS_INIT_VERBOSE << "ConnectCheckTimeout: successfully disconnected pending connection (connection id: "
                                   << connection.ConnectionID << std::endl;
    }
}

// Gives callers a snapshot they can use without holding ConnectionMapLock. For an unknown id it
// returns false and leaves description as it was.
bool mtsManagerGlobal::CopyDescription(const unsigned int connectionID, mtsDescriptionConnection & description) const
{
    LockGuard lock(ConnectionMapLock);
    const mtsConnection * connection = GetConnectionInformation(connectionID);
    if (connection) {
        description = connection->GetDescription();
    }
    return connection != nullptr;
}

// Looks up the client process by the name stored in the connection and hands it the client-side
// step. The result is that of the process's own call, so false can also mean that the step itself
// failed.
bool mtsManagerGlobal::InitiateConnect(const unsigned int connectionID)
{
    mtsDescriptionConnection description;
    if (!CopyDescription(connectionID, description)) {
        CMN_LOG_CLASS_INIT_ERROR << "InitiateConnect: invalid connection id: " << connectionID << std::endl;
        return false;
    }
    const std::string & clientProcessName = description.Client.ProcessName;
    mtsManagerLocalInterface * clientProcess = GetProcessObject(clientProcessName);
    if (!clientProcess) {
        CMN_LOG_CLASS_INIT_ERROR << "InitiateConnect: no LCM found that manages client process "
                                 << Quoted(clientProcessName) << std::endl;
        return false;
    }
    // ConnectionMapLock is not held here, so a slow call does not block other users of the map.
    // The name refers into the local description, which outlives the call.
    return clientProcess->ConnectClientSideInterface(description, clientProcessName);
}

// Server-side counterpart of InitiateConnect: same snapshot and same failure cases, but the
// process is chosen by description.Server.
bool mtsManagerGlobal::ConnectServerSideInterfaceRequest(const unsigned int connectionID)
{
    mtsDescriptionConnection description;
    if (!CopyDescription(connectionID, description)) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectServerSideInterfaceRequest: invalid connection id: " << connectionID
                                 << std::endl;
        return false;
    }
    const std::string & serverProcessName = description.Server.ProcessName;
    mtsManagerLocalInterface * serverProcess = GetProcessObject(serverProcessName);
    if (!serverProcess) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectServerSideInterfaceRequest: no server process " << Quoted(serverProcessName)
                                 << " found" << std::endl;
        return false;
    }
    return serverProcess->ConnectServerSideInterface(description, serverProcessName);
}

// Stores the endpoint whether or not the connection has been confirmed; only an unknown id makes
// it fail.
bool mtsManagerGlobal::SetInterfaceProvidedProxyAccessInfo(const unsigned int connectionID,
                                                           const std::string & endpointInfo)
{
    bool found;
    {
        LockGuard lock(ConnectionMapLock);
        mtsConnection * connection = GetConnectionInformation(connectionID);
        found = connection != nullptr;
        if (found) {
            connection->SetEndpointInfo(endpointInfo);
        }
    }
    if (!found) {
        CMN_LOG_CLASS_INIT_ERROR << "SetInterfaceProvidedProxyAccessInfo: no connection id found: " << connectionID
                                 << std::endl;
        return false;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "SetInterfaceProvidedProxyAccessInfo: (connection [ " << connectionID << " ]) "
                               << "set proxy access information : " << endpointInfo << std::endl;
    return true;
}

// True means that the connection exists, not that an endpoint has been set for it: the stored text
// is returned without a check. On failure endpointInfo keeps its previous value.
bool mtsManagerGlobal::GetInterfaceProvidedProxyAccessInfo(const unsigned int connectionID, std::string & endpointInfo)
{
    {
        LockGuard lock(ConnectionMapLock);
        const mtsConnection * connection = GetConnectionInformation(connectionID);
        if (connection) {
            endpointInfo = connection->GetEndpointInfo();
            return true;
        }
    }
    CMN_LOG_CLASS_INIT_ERROR << "GetInterfaceProvidedProxyAccessInfo: no connection id found: " << connectionID
                             << std::endl;
    return false;
}

// Finds the endpoint by names when the caller has no connection id. A miss returns false without
// logging and leaves endpointInfo untouched.
bool mtsManagerGlobal::GetInterfaceProvidedProxyAccessInfo(const std::string & clientProcessName,
                                                           const std::string & serverProcessName,
                                                           const std::string & serverComponentName,
                                                           const std::string & serverInterfaceProvidedName,
                                                           std::string & endpointInfo)
{
    LockGuard lock(ConnectionMapLock);
    for (const auto & entry : ConnectionMap) {
        const mtsDescriptionConnection & description = entry.second.GetDescription();
        // The client's component and interface are not compared, so several connections can match.
        // If two components of one client process use the same provided interface, the endpoint
        // comes from whichever entry the loop reaches first.
        if (description.Client.ProcessName == clientProcessName && description.Server.ProcessName == serverProcessName
            && description.Server.ComponentName == serverComponentName
            && description.Server.InterfaceName == serverInterfaceProvidedName) {
            endpointInfo = entry.second.GetEndpointInfo();
            return true;
        }
    }
    return false;
}

// Appends to list without clearing it: a list that already holds 2 items ends with 5 if 3 of 4
// connections are confirmed. Connections still waiting for confirmation are left out.
void mtsManagerGlobal::GetListOfConnections(std::vector<mtsDescriptionConnection> & list) const
{
    LockGuard lock(ConnectionMapLock);
    for (const auto & entry : ConnectionMap) {
        if (entry.second.IsConnected()) {
            list.push_back(entry.second.GetDescription());
        }
    }
}
