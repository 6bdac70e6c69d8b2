/*
 * Gives the global component manager its network endpoint over ICE: processes register here as
 * clients, and the manager's requests are sent out to them. StartProxy registers the endpoint with
 * its owner and starts a worker thread that activates it and then blocks until shutdown. An
 * outgoing operation turns its description into the wire form if it has one, finds the client by
 * its ID and makes the call through Send. A network exception there drops the client and removes
 * its process from the owner, so a request can change the set of registered processes.
 */
#include <mtsManagerProxyServer.h>

#include <mtsDescriptionConnection.h>
#include <mtsManagerGlobal.h>

#include <algorithm>
#include <array>
#include <iostream>

CMN_IMPLEMENT_SERVICES(mtsManagerProxyServer)

namespace {
    const std::string Prefix = "mtsManagerProxyServer: ";
    const std::string Category = "mtsManagerProxyServer";
    const std::string ManagerCommunicatorID = "ManagerServerCommunicator";
    const std::string ConnectionIDKey = "ManagerConnectionID";
    // Both texts leave a parenthesis open, which Send closes after the ID; for client P1 the log
    // reads "invalid client id (P1) or inactive server proxy".
    const char * const InvalidClientID = "invalid client id (";
    const char * const InvalidListenerID = "invalid listenerID (";

    // Names no process may register under: the registry's own and the local manager's defaults.
    const std::array<const char *, 3> ReservedProcessNames = {{"GCM", "LCM", "ManagerProxyServer"}};

    // Element-wise copy between namesake records of the two description forms.
    template <class _sourceType, class _destinationType, class _copyType>
    void CopyList(const _sourceType & source, _destinationType & destination, _copyType copy)
    {
        // Cleared first, so a destination that is used again ends up with exactly the source's
        // elements and not with both sets.
        destination.clear();
        destination.reserve(source.size());
        for (const auto & element : source) {
            // The element is created empty in place and then filled through a reference, since
            // source and destination elements may be of different types with no conversion between
            // them.
            destination.emplace_back();
            copy(element, destination.back());
        }
    }

    // One template serves both directions, wire to local and local to wire, because the two forms
    // use the same field names. A field added to both forms has to be added here too, or it is
    // silently lost on the way.
    template <class _sourceType, class _destinationType>
    void CopyProvided(const _sourceType & source, _destinationType & destination)
    {
        destination.InterfaceName = source.InterfaceName;
        CopyList(source.CommandsVoid, destination.CommandsVoid, [](const auto & s, auto & d) { d.Name = s.Name; });
        CopyList(source.CommandsWrite, destination.CommandsWrite, [](const auto & s, auto & d) {
            d.Name = s.Name; d.ArgumentPrototypeSerialized = s.ArgumentPrototypeSerialized; });
        CopyList(source.CommandsRead, destination.CommandsRead, [](const auto & s, auto & d) {
            d.Name = s.Name; d.ArgumentPrototypeSerialized = s.ArgumentPrototypeSerialized; });
        // A qualified read has two arguments, so two serialized prototypes travel with it; the
        // other commands carry at most one argument and one result.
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

    // The function lists hold bare names while the event handlers are records, hence the two kinds
    // of copy function. As in CopyProvided, the same code serves both directions.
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

// StopProxy returns at once for an endpoint that is not active, so the endpoint and the servant
// are stopped here again for that case. After a normal stop the servant's Stop is thus called a
// second time, because StopServant keeps the handle.
mtsManagerProxyServer::~mtsManagerProxyServer()
{
    StopProxy();
    // an endpoint that never became active may still hold its communicator
    StopEndpoint();
    StopServant();
    ServantHandle = 0;
}

// Returns the server through its base type as a plain pointer from new. It is not started:
// StartProxy still has to be called with an owner.
mtsManagerProxyServerBase * mtsManagerProxyServer::Make(const std::string & adapterName,
                                                        const std::string & communicatorID)
{
    return new mtsManagerProxyServer(adapterName, communicatorID);
}

// Returns true only when the endpoint has reported itself active. The steps depend on each other:
// ICE first, then the registration with the owner, then the owner pointer, then the thread that
// serves requests.
bool mtsManagerProxyServer::StartProxy(mtsManagerGlobal * owner)
{
    IceInitialize();
    if (!InitSuccessFlag) {
        LogError(Prefix + "ICE proxy Initialization failed");
        return false;
    }
    // registered under the name before the start, which the registry keeps out of its process lists
    if (!owner || !owner->AddProcessObject(this, true)) {
        // A null owner and a refused registration end here alike, before any worker thread exists.
        LogError(Prefix + "failed to register proxy server to Global Component Manager");
        return false;
    }
    // Set before the worker thread starts, because a client can register as soon as the endpoint
    // is active, and ReceiveAddClient refuses every client while ProxyOwner is null.
    SetProxyOwner(owner, "");
    if (!StartWorkerThread<mtsManagerProxyServer>("MPS", &Runner)) {
        LogError(Prefix + "failed to create the worker thread");
        StopEndpoint();
        // nothing runs the servant: it and its sender thread go now, not with the endpoint
        StopServant();
        ServantHandle = 0;
        return false;
    }
    // The worker raises StartupSignal in StartServer after activation. If activation fails or
    // throws there, StartServer does not raise it, and the result here is what tells the caller.
    return WaitForStartup(StartupSignal, "mtsManagerProxyServer", StartupTimeoutInSeconds);
}

// Does nothing unless the endpoint is active, so a second call is harmless. The endpoint goes down
// before the servant.
void mtsManagerProxyServer::StopProxy(void)
{
    if (!IsActiveProxy()) {
        return;
    }
    // If stopping the endpoint throws, the servant is not stopped here; the destructor's own
    // StopServant makes up for that. The exception is logged and goes no further, since the
    // destructor calls this method too.
    try {
        BaseServerType::StopProxy();
        StopServant();
    } catch (const IceUtil::Exception & exception) {
        LogError(Prefix + mtsProxyBaseSupport::ExceptionText(exception));
    }
    // Reached after a failed stop as well, so the old identity is cleared either way. The lock
    // covers just this one change.
    StateLock.Lock();
    IceGUID.clear();
    StateLock.Unlock();
}

// The same object is kept twice: the caller gets it as a general ICE object, while ServantHandle
// keeps its own type so that Start and Stop can be called on it.
Ice::ObjectPtr mtsManagerProxyServer::CreateServant(void)
{
    ServantHandle = new ManagerServerI(GetCommunicator(), GetLogger(), this);
    return ServantHandle;
}

// Does nothing when no servant was created or the handle has been cleared. The handle itself is
// kept; callers that are finished with the servant set it to 0 afterwards.
void mtsManagerProxyServer::StopServant(void)
{
    if (ServantHandle) {
        ServantHandle->Stop();
    }
}

// Entry point of the worker thread. It stays inside StartServer for as long as the endpoint
// serves, and no exception may leave it, because one that escapes a thread function would normally
// end the process.
void mtsManagerProxyServer::Runner(ThreadArguments * arguments)
{
    // The arguments carry the proxy as a more general type. If it is not this class the thread
    // ends at once, and the message goes to the global log because there is no server object to
    // log through.
    mtsManagerProxyServer * server = dynamic_cast<mtsManagerProxyServer *>(arguments->Proxy);
    if (!server) {
        CMN_LOG_RUN_ERROR << "mtsManagerProxyServer: failed to get proxy server" << std::endl;
        return;
    }
    server->LogTrace(Category, "proxy server starts");
    try {
        server->StartServer();
    } catch (const IceUtil::Exception & exception) {
        server->LogError(Prefix + mtsProxyBaseSupport::ExceptionText(exception));
    } catch (...) {
        server->LogError(Prefix + "exception at mtsManagerProxyServer::Runner()");
    }
}

// Runs on the worker thread. When activation is refused it returns without starting the servant
// and without raising StartupSignal, so StartProxy is not told of a success.
void mtsManagerProxyServer::StartServer(void)
{
    // active before the check thread starts, which runs only while the endpoint is active
    if (!ActivateFromReady("mtsManagerProxyServer")) {
        return;
    }
    // The signal follows the servant's start, so that by the time StartProxy returns true the
    // servant is running too. The wait after it keeps the thread here until shutdown.
    ServantHandle->Start();
    StartupSignal.Raise();
    WaitForShutdown();
}

// Null stands for both an inactive endpoint and an unknown ID, and callers have to test for it.
// The handle is copied out of the client record, so it stays usable if the client is removed
// meanwhile.
mtsManagerProxyServer::ManagerClientProxyType mtsManagerProxyServer::GetNetworkProxyClient(const std::string & clientID)
{
    ClientInformation client;
    if (!IsActiveProxy() || !GetClientByClientID(clientID, client)) {
        return 0;
    }
    return client.ClientProxy;
}

// An unknown key gives an empty string, not an error.
std::string mtsManagerProxyServer::GetClientIDOfConnectionKey(const std::string & connectionKey)
{
    ClientInformation client;
    return GetClientByConnectionKey(connectionKey, client) ? client.ClientID : std::string();
}

// Passes the periodic check on to the owner; before StartProxy has set one there is nothing to
// check.
void mtsManagerProxyServer::ConnectCheckTimeout(void)
{
    if (ProxyOwner) {
        ProxyOwner->ConnectCheckTimeout();
    }
}

// The result is dropped because DisconnectClient has already logged each way it can fail.
void mtsManagerProxyServer::OnClientDisconnect(const std::string & clientID)
{
    DisconnectClient(clientID);
}

// Takes a client out in two steps, first from the client map and then from the owner's registry.
// The ID is taken by value, so it stays intact even when the caller's string belongs to a record
// that is erased on the way.
bool mtsManagerProxyServer::DisconnectClient(std::string clientID)
{
    // With the endpoint down there is no client left to take out, which counts as success.
    if (!IsActiveProxy()) {
        return true;
    }
    const std::string quoted = "\"" + clientID + "\"";
    LogError(Prefix + "Global Component Manager detected LCM DISCONNECTION: " + quoted);
    // When several calls notice the same loss, one removes the client and later ones stop here
    // with false, so the process is not removed twice.
    if (!GetNetworkProxyClient(clientID)) {
        LogError(Prefix + "OnClientDisconnect: no client proxy found with client id: " + quoted);
        return false;
    }
    // Has to come before RemoveProcess: should the owner send to this client while it cleans up,
    // Send finds no proxy and returns its failure value, instead of hitting the dead link again
    // and coming back into this method.
    if (!RemoveProxyClientByClientID(clientID)) {
        LogError(Prefix + "OnClientDisconnect: failed to remove client from client map: " + quoted);
        return false;
    }
    // The client ID can be used as the process name here because ReceiveAddClient registers both
    // with the same string.
    if (!ProxyOwner || !ProxyOwner->RemoveProcess(clientID, true)) {
        LogError(Prefix + "OnClientDisconnect: failed to remove disconnected process: " + quoted);
        return false;
    }
    return true;
}

// Prints to standard output and not to the log. For a key that no client has, the name part of the
// line is empty.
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
    // one process
    std::string reason;
    // The tests run from left to right and stop at the first refusal: an empty connection key is
    // turned away before the name is checked, and then no reason text is filled in. CheckName
    // supplies the reason for a bad name.
    bool refused = connectionKey.empty()
        || !mtsManagerGlobal::CheckName(mtsManagerGlobal::PROCESS_NAME, processName, reason);
    // Compares the exact text, so "LCM" is refused while "LCM1" passes this test. Once refused is
    // true it stays true through the rest of the loop and the tests below.
    for (const char * reserved : ReservedProcessNames) {
        refused = refused || (processName == reserved);
    }
    // Without an owner there is no registry to ask, so the client is refused. The owner is asked
    // and not just the client map, because it may know processes that are not clients of this
    // endpoint.
    refused = refused || !ProxyOwner || ProxyOwner->FindProcess(processName);
    // The callbacks are fixed to their links: asking for the link makes no network call, and
    // fails for a link that has closed.
    const auto linkOf = [](const ManagerClientProxyType & proxy) {
        // Gives a null link both for a null proxy and for a closed connection, so the comparison
        // below needs no handling of exceptions.
        try {
            return proxy ? proxy->ice_getConnection() : Ice::ConnectionPtr();
        } catch (const Ice::LocalException &) {
            return Ice::ConnectionPtr();
        }
    };
    const Ice::ConnectionPtr link = linkOf(clientProxy);
    if (!refused && link) {
        // Works on a snapshot of the clients. If P1 is registered over a link and P2 asks over the
        // same one, P2 is refused with the reason that process "P1" is registered over this link
        // already. A client whose own link has closed yields null and matches nothing.
        for (const auto & client : GetClientsSnapshot()) {
            if (linkOf(client.second.ClientProxy) == link) {
                reason = "process \"" + client.first + "\" is registered over this link already";
                refused = true;
            }
        }
    }
    // The process name is passed twice, as name and as client ID. That is why the ID can later be
    // given to RemoveProcess, and why the manager can address a client by its process name.
    if (refused || !AddProxyClient(processName, processName, connectionKey, clientProxy)) {
        // The reason is added in parentheses only when a test has supplied one; a reserved or
        // already registered name gives the bare message.
        LogError(Prefix + "ReceiveAddClient: failed to add proxy client: " + mtsManagerGlobal::Shown(processName)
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

// Reads the port from the configuration file without starting an endpoint. A file that cannot be
// found or fails the check raises an InitializationException, so callers must be ready for one; a
// file without the port entry gives an empty string.
std::string mtsManagerProxyServer::GetGCMPortNumberAsString(void)
{
    const std::string fileName = "config.GCM";
    const std::string path = FindIcePropertyFile(fileName);
    std::string error;
    if (!mtsProxyBaseSupport::CheckPropertyFile(fileName, path, error)) {
        throw Ice::InitializationException(__FILE__, __LINE__, error);
    }
    // A property set of its own, so loading the file here does not alter the settings of a running
    // communicator.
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

// All six names are strings, so the compiler does not notice when two are swapped. The order is
// client before server, and within each process, component, interface. The required interface
// belongs to the client and the provided one to the server.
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

// From the wire form to the local form. The lists in the destination are replaced, not added to,
// so a description that was used before can be passed again.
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

// The opposite direction, from the local form to the wire form, used before a description is sent
// to a client.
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

// ---------------------------------------------------------------------------------------------
// Send family

template <class _resultType, class _callType>
_resultType mtsManagerProxyServer::Send(const char * operation, const char * unregisteredText, bool quiet,
                                        const std::string & clientID, _resultType failure, _callType call,
                                        const std::string & failurePrefix)
{
    // Quiet operations give up without a log entry while the endpoint is down. The others go on to
    // the lookup, which yields null for an inactive endpoint, and so they log an error.
    if (quiet && !IsActiveProxy()) {
        return failure;
    }
    const ManagerClientProxyType client = GetNetworkProxyClient(clientID);
    if (!client) {
        LogError(Prefix + operation + ": " + unregisteredText + clientID + ") or inactive server proxy");
        return failure;
    }
    // The call runs on this thread and blocks until the client answers or the network layer gives
    // up. Only ICE exceptions are handled here; any other type passes on to the caller.
    try {
        return call(client);
    } catch (const IceUtil::Exception & exception) {
        // The optional prefix says what the failed call was about: removing proxy C at P1 logs "C,
        // P1: network exception: " and then the exception text.
        LogError(Prefix + operation + ": " + failurePrefix + "network exception: "
                 + mtsProxyBaseSupport::ExceptionText(exception));
        // Any ICE exception counts as a lost client, not just a broken connection, so one failed
        // call takes the whole process out of the registry. The result is ignored since the
        // failure value is returned either way.
        DisconnectClient(clientID);
    }
    return failure;
}

// Sends to each client in turn. One that fails is disconnected and reported on the error stream,
// and the loop goes on with the next.
void mtsManagerProxyServer::SendTestMessageFromServerToClient(const std::string & message)
{
    if (!IsActiveProxy()) {
        return;
    }
    // A copy is needed because DisconnectClient erases from the live map, which would invalidate
    // an iteration over it.
    const ClientIDMapType clients = GetClientsSnapshot();
    for (const auto & client : clients) {
        if (!client.second.ClientProxy) {
            continue;
        }
        try {
            client.second.ClientProxy->TestMessageFromServerToClient(message);
        } catch (const IceUtil::Exception & exception) {
            std::cerr << "Error: " << mtsProxyBaseSupport::ExceptionText(exception) << std::endl;
            if (!DisconnectClient(client.first)) {
                std::cerr << "Failed to remove client: " << client.first << std::endl;
            }
        }
    }
}

// The common form of a request: the literal false is the failure value and also fixes the result
// type as bool. The lambda can capture by reference because Send has finished with it before it
// returns. False can mean a refusal by the client or a failed call; only the log tells them apart.
bool mtsManagerProxyServer::SendCreateComponentProxy(const std::string & componentProxyName, const std::string & clientID)
{
    return Send("SendCreateComponentProxy", InvalidClientID, true, clientID, false,
                [&](const ManagerClientProxyType & client) { return client->CreateComponentProxy(componentProxyName); });
}

// Passes the proxy name and the client ID as a prefix for the network error, so the log shows
// which removal was lost.
bool mtsManagerProxyServer::SendRemoveComponentProxy(const std::string & componentProxyName, const std::string & clientID)
{
    return Send("SendRemoveComponentProxy", InvalidClientID, true, clientID, false,
                [&](const ManagerClientProxyType & client) { return client->RemoveComponentProxy(componentProxyName); },
                componentProxyName + ", " + clientID + ": ");
}

// Expects the description in wire form already; CreateInterfaceProvidedProxy does the conversion
// before it calls this.
bool mtsManagerProxyServer::SendCreateInterfaceProvidedProxy(const std::string & serverComponentProxyName,
                                                             const mtsManagerProxy::InterfaceProvidedDescription & description,
                                                             const std::string & clientID)
{
    return Send("SendCreateInterfaceProvidedProxy", InvalidClientID, true, clientID, false,
                [&](const ManagerClientProxyType & client) {
                    return client->CreateInterfaceProvidedProxy(serverComponentProxyName, description); });
}

bool mtsManagerProxyServer::SendCreateInterfaceRequiredProxy(const std::string & clientComponentProxyName,
                                                             const mtsManagerProxy::InterfaceRequiredDescription & description,
                                                             const std::string & clientID)
{
    return Send("SendCreateInterfaceRequiredProxy", InvalidClientID, true, clientID, false,
                [&](const ManagerClientProxyType & client) {
                    return client->CreateInterfaceRequiredProxy(clientComponentProxyName, description); });
}

// From here on the requests use the listener text in place of the client text. It only changes the
// log message: the ID is looked up in the same way.
bool mtsManagerProxyServer::SendRemoveInterfaceProvidedProxy(const std::string & componentProxyName,
                                                             const std::string & interfaceProvidedProxyName,
                                                             const std::string & clientID)
{
    return Send("SendRemoveInterfaceProvidedProxy", InvalidListenerID, true, clientID, false,
                [&](const ManagerClientProxyType & client) {
                    return client->RemoveInterfaceProvidedProxy(componentProxyName, interfaceProvidedProxyName); });
}

bool mtsManagerProxyServer::SendRemoveInterfaceRequiredProxy(const std::string & componentProxyName,
                                                             const std::string & interfaceRequiredProxyName,
                                                             const std::string & clientID)
{
    return Send("SendRemoveInterfaceRequiredProxy", InvalidListenerID, true, clientID, false,
                [&](const ManagerClientProxyType & client) {
                    return client->RemoveInterfaceRequiredProxy(componentProxyName, interfaceRequiredProxyName); });
}

// The connection ID and the names travel together, and the client's answer is returned unchanged.
// This request and SendConnectClientSideInterface differ only in the remote operation they call.
bool mtsManagerProxyServer::SendConnectServerSideInterface(int connectionID,
                                                           const mtsManagerProxy::ConnectionStringSet & strings,
                                                           const std::string & clientID)
{
    return Send("SendConnectServerSideInterface", InvalidListenerID, true, clientID, false,
                [&](const ManagerClientProxyType & client) { return client->ConnectServerSideInterface(connectionID, strings); });
}

bool mtsManagerProxyServer::SendConnectClientSideInterface(int connectionID,
                                                           const mtsManagerProxy::ConnectionStringSet & strings,
                                                           const std::string & clientID)
{
    return Send("SendConnectClientSideInterface", InvalidListenerID, true, clientID, false,
                [&](const ManagerClientProxyType & client) { return client->ConnectClientSideInterface(connectionID, strings); });
}

// A query and therefore not quiet: asking while the endpoint is down is logged as an error. The
// description is handed straight to the remote call, so it is to be used only when the result is
// true.
bool mtsManagerProxyServer::SendGetInterfaceProvidedDescription(const std::string & componentName,
                                                                const std::string & interfaceName,
                                                                mtsManagerProxy::InterfaceProvidedDescription & description,
                                                                const std::string & clientID)
{
    return Send("SendGetInterfaceProvidedDescription", InvalidListenerID, false, clientID, false,
                [&](const ManagerClientProxyType & client) {
                    return client->GetInterfaceProvidedDescription(componentName, interfaceName, description); });
}

bool mtsManagerProxyServer::SendGetInterfaceRequiredDescription(const std::string & componentName,
                                                                const std::string & interfaceName,
                                                                mtsManagerProxy::InterfaceRequiredDescription & description,
                                                                const std::string & clientID)
{
    return Send("SendGetInterfaceRequiredDescription", InvalidListenerID, false, clientID, false,
                [&](const ManagerClientProxyType & client) {
                    return client->GetInterfaceRequiredDescription(componentName, interfaceName, description); });
}

// The queries without a result: the out argument stays as it was unless the call succeeds.
#define MTS_MANAGER_PROXY_SERVER_SEND_NAMES(_operation)                                                    \
void mtsManagerProxyServer::Send##_operation(mtsManagerProxy::StringSeq & names, const std::string & componentName, \
                                             const std::string & interfaceName, const std::string & clientID) \
{                                                                                                          \
    Send("Send" #_operation, InvalidListenerID, false, clientID, false,                                    \
         [&](const ManagerClientProxyType & client) {                                                     \
             mtsManagerProxy::StringSeq received;                                                          \
             client->_operation(componentName, interfaceName, received);                                   \
             names = received;                                                                             \
             return true; });                                                                              \
}
// Each use defines one method, with Send put before the name for the method and for the log text.
// The true that the lambda returns only satisfies Send; the result is then dropped, so the caller
// learns of a failure from the log alone.
MTS_MANAGER_PROXY_SERVER_SEND_NAMES(GetNamesOfCommands)
MTS_MANAGER_PROXY_SERVER_SEND_NAMES(GetNamesOfEventGenerators)
MTS_MANAGER_PROXY_SERVER_SEND_NAMES(GetNamesOfFunctions)
MTS_MANAGER_PROXY_SERVER_SEND_NAMES(GetNamesOfEventHandlers)
#undef MTS_MANAGER_PROXY_SERVER_SEND_NAMES

#define MTS_MANAGER_PROXY_SERVER_SEND_DESCRIPTION(_operation)                                              \
void mtsManagerProxyServer::Send##_operation(std::string & description, const std::string & componentName, \
                                             const std::string & interfaceName, const std::string & name,  \
                                             const std::string & clientID)                                 \
{                                                                                                          \
    Send("Send" #_operation, InvalidListenerID, false, clientID, false,                                    \
         [&](const ManagerClientProxyType & client) {                                                     \
             std::string received;                                                                         \
             client->_operation(componentName, interfaceName, name, received);                             \
             description = received;                                                                       \
             return true; });                                                                              \
}
MTS_MANAGER_PROXY_SERVER_SEND_DESCRIPTION(GetDescriptionOfCommand)
MTS_MANAGER_PROXY_SERVER_SEND_DESCRIPTION(GetDescriptionOfEventGenerator)
MTS_MANAGER_PROXY_SERVER_SEND_DESCRIPTION(GetDescriptionOfFunction)
MTS_MANAGER_PROXY_SERVER_SEND_DESCRIPTION(GetDescriptionOfEventHandler)
#undef MTS_MANAGER_PROXY_SERVER_SEND_DESCRIPTION

std::string mtsManagerProxyServer::SendGetProcessName(const std::string & clientID)
{
    // The failure value is an empty string, so a caller cannot tell a lost or unknown client from
    // one that answers with an empty name.
    return Send("SendGetProcessName", InvalidListenerID, false, clientID, std::string(),
                [&](const ManagerClientProxyType & client) { return client->GetProcessName(); });
}

// ---------------------------------------------------------------------------------------------
// Local-manager operations

bool mtsManagerProxyServer::CreateComponentProxy(const std::string & componentProxyName, const std::string & listenerID)
{
    // What the local-manager interface calls listener ID is the client ID of the Send family,
    // which is the name the process registered under.
    return SendCreateComponentProxy(componentProxyName, listenerID);
}

bool mtsManagerProxyServer::RemoveComponentProxy(const std::string & componentProxyName, const std::string & listenerID)
{
    return SendRemoveComponentProxy(componentProxyName, listenerID);
}

bool mtsManagerProxyServer::CreateInterfaceProvidedProxy(const std::string & serverComponentProxyName,
                                                         const mtsInterfaceCommon::InterfaceProvidedDescription & description,
                                                         const std::string & listenerID)
{
    // Converted into a local wire object first, so the caller's description stays unchanged and
    // does not depend on the network types.
    mtsManagerProxy::InterfaceProvidedDescription wire;
    ConstructInterfaceProvidedDescriptionFrom(description, wire);
    return SendCreateInterfaceProvidedProxy(serverComponentProxyName, wire, listenerID);
}

bool mtsManagerProxyServer::CreateInterfaceRequiredProxy(const std::string & clientComponentProxyName,
                                                         const mtsInterfaceCommon::InterfaceRequiredDescription & description,
                                                         const std::string & listenerID)
{
    mtsManagerProxy::InterfaceRequiredDescription wire;
    ConstructInterfaceRequiredDescriptionFrom(description, wire);
    return SendCreateInterfaceRequiredProxy(clientComponentProxyName, wire, listenerID);
}

// Only names are passed, so no conversion is needed and the arguments go on as they are.
bool mtsManagerProxyServer::RemoveInterfaceProvidedProxy(const std::string & componentProxyName,
                                                         const std::string & interfaceProvidedProxyName,
                                                         const std::string & listenerID)
{
    return SendRemoveInterfaceProvidedProxy(componentProxyName, interfaceProvidedProxyName, listenerID);
}

bool mtsManagerProxyServer::RemoveInterfaceRequiredProxy(const std::string & componentProxyName,
                                                         const std::string & interfaceRequiredProxyName,
                                                         const std::string & listenerID)
{
    return SendRemoveInterfaceRequiredProxy(componentProxyName, interfaceRequiredProxyName, listenerID);
}

namespace {
    // Flattens the two ends of a connection into the six names of the wire form, keeping the
    // client before the server as BuildConnectionStringSet expects. Both connect operations below
    // use it, so the two sides are sent the same names.
    mtsManagerProxy::ConnectionStringSet StringsOf(const mtsDescriptionConnection & description)
    {
        mtsManagerProxy::ConnectionStringSet strings;
        mtsManagerProxyServer::BuildConnectionStringSet(description.Client.ProcessName, description.Client.ComponentName,
                                                        description.Client.InterfaceName, description.Server.ProcessName,
                                                        description.Server.ComponentName, description.Server.InterfaceName,
                                                        strings);
        return strings;
    }
}

bool mtsManagerProxyServer::ConnectServerSideInterface(const mtsDescriptionConnection & description,
                                                       const std::string & listenerID)
{
    // The wire operation takes a plain int, hence the cast. Both sides have to be given the same
    // connection ID, which comes unchanged from the description.
    return SendConnectServerSideInterface(static_cast<int>(description.ConnectionID), StringsOf(description), listenerID);
}

bool mtsManagerProxyServer::ConnectClientSideInterface(const mtsDescriptionConnection & description,
                                                       const std::string & listenerID)
{
    return SendConnectClientSideInterface(static_cast<int>(description.ConnectionID), StringsOf(description), listenerID);
}

// Const as the local-manager interface asks for it, though Send may drop the client when the call
// fails, which is why the const is cast away. The result is empty when the process cannot be
// asked.
std::string mtsManagerProxyServer::GetProcessName(const std::string & listenerID) const
{
    // a query: it changes nothing of the endpoint but what a lost client takes with it
    return const_cast<mtsManagerProxyServer *>(this)->SendGetProcessName(listenerID);
}

// The sequence starts as a copy of the caller's names because the Send method leaves it alone on
// failure. With names holding a, an answer of x and y gives x and y, while a failed call copies a
// back, so the caller sees no change.
#define MTS_MANAGER_PROXY_SERVER_NAMES(_operation)                                                         \
void mtsManagerProxyServer::_operation(std::vector<std::string> & names, const std::string & componentName, \
                                       const std::string & interfaceName, const std::string & listenerID)  \
{                                                                                                          \
    mtsManagerProxy::StringSeq received(names.begin(), names.end());                                      \
    Send##_operation(received, componentName, interfaceName, listenerID);                                  \
    names.assign(received.begin(), received.end());                                                        \
}
MTS_MANAGER_PROXY_SERVER_NAMES(GetNamesOfCommands)
MTS_MANAGER_PROXY_SERVER_NAMES(GetNamesOfEventGenerators)
MTS_MANAGER_PROXY_SERVER_NAMES(GetNamesOfFunctions)
MTS_MANAGER_PROXY_SERVER_NAMES(GetNamesOfEventHandlers)
#undef MTS_MANAGER_PROXY_SERVER_NAMES

#define MTS_MANAGER_PROXY_SERVER_DESCRIPTION(_operation)                                                   \
void mtsManagerProxyServer::_operation(std::string & description, const std::string & componentName,      \
                                       const std::string & interfaceName, const std::string & name,       \
                                       const std::string & listenerID)                                     \
{                                                                                                          \
    Send##_operation(description, componentName, interfaceName, name, listenerID);                         \
}
MTS_MANAGER_PROXY_SERVER_DESCRIPTION(GetDescriptionOfCommand)
MTS_MANAGER_PROXY_SERVER_DESCRIPTION(GetDescriptionOfEventGenerator)
MTS_MANAGER_PROXY_SERVER_DESCRIPTION(GetDescriptionOfFunction)
MTS_MANAGER_PROXY_SERVER_DESCRIPTION(GetDescriptionOfEventHandler)
#undef MTS_MANAGER_PROXY_SERVER_DESCRIPTION

bool mtsManagerProxyServer::GetInterfaceProvidedDescription(const std::string & componentName,
                                                            const std::string & interfaceProvidedName,
                                                            mtsInterfaceCommon::InterfaceProvidedDescription & description,
                                                            const std::string & listenerID)
{
    // Filled by the remote call and converted only after a success, so on failure the caller's
    // description keeps its old content.
    mtsManagerProxy::InterfaceProvidedDescription wire;
    if (!SendGetInterfaceProvidedDescription(componentName, interfaceProvidedName, wire, listenerID)) {
        // Send has already logged the cause when the call itself failed; when the client simply
        // answered false, this is the only entry.
        LogError(Prefix + "GetInterfaceProvidedDescription() failed");
        return false;
    }
    ConvertInterfaceProvidedDescription(wire, description);
    return true;
}

// Same pattern as for the provided interface: the remote answer goes into a local wire object, and
// the caller's description is replaced only when the answer was true.
bool mtsManagerProxyServer::GetInterfaceRequiredDescription(const std::string & componentName,
                                                            const std::string & interfaceRequiredName,
                                                            mtsInterfaceCommon::InterfaceRequiredDescription & description,
                                                            const std::string & listenerID)
{
    mtsManagerProxy::InterfaceRequiredDescription wire;
    if (!SendGetInterfaceRequiredDescription(componentName, interfaceRequiredName, wire, listenerID)) {
        LogError(Prefix + "GetInterfaceRequiredDescription() failed");
        return false;
    }
    ConvertInterfaceRequiredDescription(wire, description);
    return true;
}
