// The registry's network server: its life cycle, the processes it registers and loses, and the
// description copies between the wire and in-process forms. The servant and its check thread:
// mtsManagerProxyServerServant.cpp; the calls sent to processes: mtsManagerProxyServerCalls.cpp.
#include <mtsManagerProxyServer.h>

#include <mtsDescriptionConnection.h>
#include <mtsManagerNames.h>

#include <algorithm>
#include <array>
#include <iostream>

CMN_IMPLEMENT_SERVICES(mtsManagerProxyServer)

namespace {
    const std::string ManagerServerPrefix = "mtsManagerProxyServer: ";
    const std::string ManagerCommunicatorID = "ManagerServerCommunicator";
    const std::string ConnectionIDKey = "ManagerConnectionID";
    // seconds a process that leaves waits for the teardown of its connections
    const double DepartureTeardownBound = 5.0;

    // Names no process may register under: the registry's own and the local manager's defaults.
    const std::array<const char *, 3> ReservedProcessNames = {{"GCM", "LCM", "ManagerProxyServer"}};

    // Element-wise copy between namesake records of the two description forms.
    template <class _sourceType, class _destinationType, class _copyType>
    void CopyList(const _sourceType & source, _destinationType & destination, _copyType copy)
    {
        destination.clear();
        destination.reserve(source.size());
        for (const auto & element : source) {
            destination.emplace_back();
            copy(element, destination.back());
        }
    }

    template <class _sourceType, class _destinationType>
    void CopyProvided(const _sourceType & source, _destinationType & destination)
    {
        destination.InterfaceName = source.InterfaceName;
        CopyList(source.CommandsVoid, destination.CommandsVoid, [](const auto & s, auto & d) { d.Name = s.Name; });
        CopyList(source.CommandsWrite, destination.CommandsWrite, [](const auto & s, auto & d) {
            d.Name = s.Name; d.ArgumentPrototypeSerialized = s.ArgumentPrototypeSerialized; });
        CopyList(source.CommandsRead, destination.CommandsRead, [](const auto & s, auto & d) {
            d.Name = s.Name; d.ArgumentPrototypeSerialized = s.ArgumentPrototypeSerialized; });
        CopyList(source.CommandsQualifiedRead, destination.CommandsQualifiedRead, [](const auto & s, auto & d) {
            d.Name = s.Name;
            d.Argument1PrototypeSerialized = s.Argument1PrototypeSerialized;
            d.Argument2PrototypeSerialized = s.Argument2PrototypeSerialized; });
        CopyList(source.CommandsVoidReturn, destination.CommandsVoidReturn, [](const auto & s, auto & d) {
            d.Name = s.Name; d.ResultPrototypeSerialized = s.ResultPrototypeSerialized; });
        CopyList(source.CommandsWriteReturn, destination.CommandsWriteReturn, [](const auto & s, auto & d) {
            d.Name = s.Name;
            d.ArgumentPrototypeSerialized = s.ArgumentPrototypeSerialized;
            d.ResultPrototypeSerialized = s.ResultPrototypeSerialized; });
        CopyList(source.EventsVoid, destination.EventsVoid, [](const auto & s, auto & d) { d.Name = s.Name; });
        CopyList(source.EventsWrite, destination.EventsWrite, [](const auto & s, auto & d) {
            d.Name = s.Name; d.ArgumentPrototypeSerialized = s.ArgumentPrototypeSerialized; });
    }

    template <class _sourceType, class _destinationType>
    void CopyRequired(const _sourceType & source, _destinationType & destination)
    {
        const auto copyName = [](const std::string & s, std::string & d) { d = s; };
        destination.InterfaceName = source.InterfaceName;
        destination.IsRequired = source.IsRequired;
        CopyList(source.FunctionVoidNames, destination.FunctionVoidNames, copyName);
        CopyList(source.FunctionWriteNames, destination.FunctionWriteNames, copyName);
        CopyList(source.FunctionReadNames, destination.FunctionReadNames, copyName);
        CopyList(source.FunctionQualifiedReadNames, destination.FunctionQualifiedReadNames, copyName);
        CopyList(source.FunctionVoidReturnNames, destination.FunctionVoidReturnNames, copyName);
        CopyList(source.FunctionWriteReturnNames, destination.FunctionWriteReturnNames, copyName);
        CopyList(source.EventHandlersVoid, destination.EventHandlersVoid, [](const auto & s, auto & d) { d.Name = s.Name; });
        CopyList(source.EventHandlersWrite, destination.EventHandlersWrite, [](const auto & s, auto & d) {
            d.Name = s.Name; d.ArgumentPrototypeSerialized = s.ArgumentPrototypeSerialized; });
    }

}

// ---------------------------------------------------------------------------------------------
// Endpoint

mtsManagerProxyServer::mtsManagerProxyServer(const std::string & adapterName, const std::string & communicatorID):
    BaseServerType("config.GCM", adapterName, communicatorID, false),
    StartupTimeoutInSeconds(StartupTimeout)
{
    ProxyName = "ManagerProxyServer";
}

mtsManagerProxyServer::~mtsManagerProxyServer()
{
    StopProxy();
    // an endpoint that never became active may still hold its communicator
    StopEndpoint();
    StopServant();
    ServantHandle = 0;
}

mtsManagerProxyServerBase * mtsManagerProxyServer::Make(const std::string & adapterName,
                                                        const std::string & communicatorID)
{
    return new mtsManagerProxyServer(adapterName, communicatorID);
}

bool mtsManagerProxyServer::StartProxy(mtsManagerGlobalNetworkInterface * owner)
{
    IceInitialize();
    if (!InitSuccessFlag) {
        LogError(ManagerServerPrefix + "ICE proxy Initialization failed");
        return false;
    }
    // registered under the name before the start, which the registry keeps out of its process lists
    if (!owner || !owner->AddProcessObject(this, true)) {
        LogError(ManagerServerPrefix + "failed to register proxy server to Global Component Manager");
        return false;
    }
    SetProxyOwner(owner, "");
    if (!StartWorker<mtsManagerProxyServer>("MPS", {"mtsManagerProxyServer", "server"})) {
        LogError(ManagerServerPrefix + "failed to create the worker thread");
        StopEndpoint();
        // nothing runs the servant: it and its sender thread go now, not with the endpoint
        StopServant();
        ServantHandle = 0;
        return false;
    }
    return WaitForStartup(WorkerStarted, "mtsManagerProxyServer", StartupTimeoutInSeconds);
}

void mtsManagerProxyServer::StopProxy(void)
{
    if (!IsActiveProxy()) {
        return;
    }
    try {
        // the requests still worked on are answered first: the communicator waits for them
        if (ServantHandle) {
            ServantHandle->CloseRequests();
        }
        BaseServerType::StopProxy();
        StopServant();
    } catch (const IceUtil::Exception & exception) {
        LogError(ManagerServerPrefix + mtsProxyBaseSupport::ExceptionText(exception));
    }
    std::lock_guard<std::mutex> lock(StateLock);
    IceGUID.clear();
}

Ice::ObjectPtr mtsManagerProxyServer::CreateServant(void)
{
    ServantHandle = new ManagerServerI(GetCommunicator(), GetLogger(), this);
    return ServantHandle;
}

void mtsManagerProxyServer::StopServant(void)
{
    if (ServantHandle) {
        ServantHandle->Stop();
    }
}

void mtsManagerProxyServer::StartServant(void)
{
    ServantHandle->Start();
}

mtsManagerProxyServer::ManagerClientProxyType mtsManagerProxyServer::GetNetworkProxyClient(const std::string & clientID)
{
    ClientInformation client;
    if (!IsActiveProxy() || !GetClientByClientID(clientID, client)) {
        return 0;
    }
    return client.ClientProxy;
}

std::string mtsManagerProxyServer::GetClientIDOfConnectionKey(const std::string & connectionKey)
{
    ClientInformation client;
    return GetClientByConnectionKey(connectionKey, client) ? client.ClientID : std::string();
}

void mtsManagerProxyServer::ConnectCheckTimeout(void)
{
    if (ProxyOwner) {
        ProxyOwner->ConnectCheckTimeout();
    }
}

bool mtsManagerProxyServer::OnClientDisconnect(const std::string & clientID)
{
    // Judged by the check thread, which goes on pinging the others: the client is out of the
    // tables at once (no second pass finds it), and its registrations, whose removal calls the
    // other processes, go on a thread of their own.
    if (!IsActiveProxy()) {
        return true;
    }
    if (!ForgetClient(clientID, false)) {
        return false;
    }
    if (ServantHandle && ServantHandle->HandOn([this, clientID]() { RemoveClientProcess(clientID, false); })) {
        return true;
    }
    return RemoveClientProcess(clientID, false);
}

bool mtsManagerProxyServer::DisconnectClient(std::string clientID, const bool departure)
{
    if (!IsActiveProxy()) {
        return true;
    }
    return ForgetClient(clientID, departure) && RemoveClientProcess(clientID, departure);
}

bool mtsManagerProxyServer::ForgetClient(const std::string & clientID, const bool departure)
{
    const std::string quoted = "\"" + clientID + "\"";
    if (departure) {
        LogTrace("mtsManagerProxyServer", "process " + quoted + " leaves");
    } else {
        LogError(ManagerServerPrefix + "Global Component Manager detected LCM DISCONNECTION: " + quoted);
    }
    const ManagerClientProxyType client = GetNetworkProxyClient(clientID);
    if (!client) {
        LogError(ManagerServerPrefix + "OnClientDisconnect: no client proxy found with client id: " + quoted);
        return false;
    }
    if (!RemoveProxyClientByClientID(clientID)) {
        LogError(ManagerServerPrefix + "OnClientDisconnect: failed to remove client from client map: " + quoted);
        return false;
    }
    // A lost process's link is closed here: a peer that is stopped, or whose host is cut off,
    // never closes it, and with no idle close it would hold a socket of this server for good. A
    // departing process closes its own link once answered. The callback is fixed to its link
    // (asking for it makes no network call), and closing does not wait for the peer.
    if (!departure) {
        try {
            if (const Ice::ConnectionPtr link = client->ice_getConnection()) {
                link->close(Ice::ConnectionCloseForcefully);
            }
        } catch (const Ice::LocalException &) {
            // the link has gone already
        }
    }
    return true;
}

bool mtsManagerProxyServer::RemoveClientProcess(const std::string & clientID, const bool departure)
{
    const std::string quoted = "\"" + clientID + "\"";
    if (!ProxyOwner || !ProxyOwner->RemoveProcess(clientID, true)) {
        LogError(ManagerServerPrefix + "OnClientDisconnect: failed to remove disconnected process: " + quoted);
        return false;
    }
    // A process that leaves closes its link once answered: its connections are torn down first,
    // while the link still carries the calls the teardown makes, and its name is free on return.
    if (departure && !ProxyOwner->WaitForTeardownOf(clientID, DepartureTeardownBound)) {
        LogError(ManagerServerPrefix + "the connections of " + quoted + " are not torn down yet: the process leaves all the same");
    }
    return true;
}

void mtsManagerProxyServer::ReceiveTestMessageFromClientToServer(const std::string & connectionKey,
                                                                 const std::string & message)
{
    std::cout << "Server: received from Client " << GetClientIDOfConnectionKey(connectionKey) << ": " << message
              << std::endl;
}

bool mtsManagerProxyServer::ReceiveAddClient(const std::string & connectionKey, const std::string & processName,
                                             const ManagerClientProxyType & clientProxy)
{
    // a process registers only under a name of its own: a name the registry accepts, never a
    // reserved one, never one the registry already holds, only over a link that carries its
    // connection key, and one process per link, so that one link holds the registry's bounds of
    // one process (the naming rules sit below the registry, which forwards to them)
    std::string reason;
    bool refused = connectionKey.empty()
        || !mtsManagerNames::CheckName(mtsManagerNames::PROCESS_NAME, processName, reason);
    for (const char * reserved : ReservedProcessNames) {
        refused = refused || (processName == reserved);
    }
    refused = refused || !ProxyOwner || ProxyOwner->FindProcess(processName);
    // The callbacks are fixed to their links: asking for the link makes no network call, and
    // fails for a link that has closed.
    const auto linkOf = [](const ManagerClientProxyType & proxy) {
        try {
            return proxy ? proxy->ice_getConnection() : Ice::ConnectionPtr();
        } catch (const Ice::LocalException &) {
            return Ice::ConnectionPtr();
        }
    };
    const Ice::ConnectionPtr link = linkOf(clientProxy);
    if (!refused && link) {
        for (const auto & client : GetClientsSnapshot()) {
            if (linkOf(client.second.ClientProxy) == link) {
                reason = "process \"" + client.first + "\" is registered over this link already";
                refused = true;
            }
        }
    }
    if (refused || !AddProxyClient(processName, processName, connectionKey, clientProxy)) {
        LogError(ManagerServerPrefix + "ReceiveAddClient: failed to add proxy client: " + mtsManagerNames::Shown(processName)
                 + (reason.empty() ? "" : " (" + reason + ")"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Fixed names, property readers and copies

std::string mtsManagerProxyServer::FindIcePropertyFile(const std::string & fileName)
{
    return mtsProxyBaseSupport::FindPropertyFile(fileName);
}

std::string mtsManagerProxyServer::GetGCMPortNumberAsString(void)
{
    const std::string fileName = "config.GCM";
    const std::string path = FindIcePropertyFile(fileName);
    std::string error;
    if (!mtsProxyBaseSupport::CheckPropertyFile(fileName, path, error)) {
        throw Ice::InitializationException(__FILE__, __LINE__, error);
    }
    const Ice::PropertiesPtr properties = Ice::createProperties();
    properties->load(path);
    return properties->getProperty(mtsProxyBaseSupport::PortKey);
}

std::string mtsManagerProxyServer::GetManagerCommunicatorID(void)
{
    return ManagerCommunicatorID;
}

std::string mtsManagerProxyServer::GetConnectionIDKey(void)
{
    return ConnectionIDKey;
}

void mtsManagerProxyServer::BuildConnectionStringSet(const std::string & clientProcessName,
                                                     const std::string & clientComponentName,
                                                     const std::string & clientInterfaceRequiredName,
                                                     const std::string & serverProcessName,
                                                     const std::string & serverComponentName,
                                                     const std::string & serverInterfaceProvidedName,
                                                     mtsManagerProxy::ConnectionStringSet & connectionStringSet)
{
    connectionStringSet.ClientProcessName = clientProcessName;
    connectionStringSet.ClientComponentName = clientComponentName;
    connectionStringSet.ClientInterfaceName = clientInterfaceRequiredName;
    connectionStringSet.ServerProcessName = serverProcessName;
    connectionStringSet.ServerComponentName = serverComponentName;
    connectionStringSet.ServerInterfaceName = serverInterfaceProvidedName;
}

void mtsManagerProxyServer::ConvertInterfaceProvidedDescription(const mtsManagerProxy::InterfaceProvidedDescription & source,
                                                                mtsInterfaceCommon::InterfaceProvidedDescription & destination)
{
    CopyProvided(source, destination);
}

void mtsManagerProxyServer::ConvertInterfaceRequiredDescription(const mtsManagerProxy::InterfaceRequiredDescription & source,
                                                                mtsInterfaceCommon::InterfaceRequiredDescription & destination)
{
    CopyRequired(source, destination);
}

void mtsManagerProxyServer::ConstructInterfaceProvidedDescriptionFrom(const mtsInterfaceCommon::InterfaceProvidedDescription & source,
                                                                      mtsManagerProxy::InterfaceProvidedDescription & destination)
{
    CopyProvided(source, destination);
}

void mtsManagerProxyServer::ConstructInterfaceRequiredDescriptionFrom(const mtsInterfaceCommon::InterfaceRequiredDescription & source,
                                                                      mtsManagerProxy::InterfaceRequiredDescription & destination)
{
    CopyRequired(source, destination);
}
