/*
 * Links a process to the global component manager over Ice, in both directions. Registry
 * operations that go out over the wire pass through the Send template, which turns a network
 * exception into a failure value and reports the lost link. Calls from the server come in over the
 * same connection and are forwarded to ProxyOwner, with descriptions converted between wire and
 * local types. Starting connects first, then registers the callback object with the server, then
 * creates the worker; stopping closes the callbacks, stops the endpoint and only then joins the
 * request threads. StateLock guards the server proxy, which callers use through a copy of the
 * handle.
 */
#include <mtsManagerProxyClient.h>

#include <mtsManagerProxyServer.h>

#include <iostream>
#include <memory>

CMN_IMPLEMENT_SERVICES(mtsManagerProxyClient)

namespace {
    const std::string ManagerClientPrefix = "mtsManagerProxyClient: ";
    const std::string ManagerClientCategory = "mtsManagerProxyClient";
    // Key of the implicit context entry under which this client's identity travels with its
    // requests; the receiving side has to look it up under the same key.
    const std::string ClientConnectionIDKey = "ManagerConnectionID";
}

// ---------------------------------------------------------------------------------------------
// Endpoint

mtsManagerProxyClient::mtsManagerProxyClient(const std::string & endpointInfo):
    BaseClientType("config.LCM", endpointInfo),
    StartupTimeoutInSeconds(StartupTimeout)
{
    ProxyName = "ManagerProxyClient";
}

mtsManagerProxyClient::~mtsManagerProxyClient()
{
    // Does the whole job for an active endpoint and returns at once for any other, which is why
    // the steps are repeated one by one below. They tolerate a servant or callback that was never
    // made.
    StopProxy();
    // a start that failed half-way, or a stop under way on another thread: finished and waited for
    StopEndpoint();
    StopServant();
    CloseCallbackRequests();
    JoinCallbackRequests();
    // Released last: JoinCallbackRequests() still needs the callback object, and both objects were
    // given a plain pointer to this endpoint.
    Servant = 0;
    Callback = 0;
}

// First of two steps. StopProxy() closes the callbacks before it stops the endpoint, so that no
// new work reaches the owner during the stop, and joins the threads afterwards. The callback is
// null if the start never got as far as making it.
void mtsManagerProxyClient::CloseCallbackRequests(void)
{
    // unlinked: what is served from now on answers its failure value
    if (Callback) {
        Callback->Stop();
    }
}

void mtsManagerProxyClient::JoinCallbackRequests(void)
{
    // the request threads use the endpoint: none outlives it (the communicator is gone, so their
    // calls end at once)
    if (Callback) {
        Callback->JoinRequests();
    }
}

// Builds an Ice proxy string: the object's identity, a colon, then the endpoint with the default
// protocol. For the host "server" and port "5000" the part after the identity is ":default -h
// server -p 5000".
std::string mtsManagerProxyClient::MakeEndpointInfo(const std::string & address, const std::string & port)
{
    return mtsManagerProxyServer::GetManagerCommunicatorID() + ":default -h " + address + " -p " + port;
}

const std::string & mtsManagerProxyClient::GetConnectionIDKey(void)
{
    return ClientConnectionIDKey;
}

// Gives false when the initialization fails, the server refuses the client, the worker cannot be
// created or the wait for its start fails. Ice exceptions from getting the connection or from
// AddClient() are not caught here and reach the caller. A failed start may leave the endpoint half
// built; the destructor clears that up.
bool mtsManagerProxyClient::StartProxy(mtsManagerLocalNetworkInterface * owner)
{
    IceInitialize();
    if (!InitSuccessFlag) {
        LogError(ManagerClientPrefix + "ICE proxy client initialization failed");
        return false;
    }
    const Ice::CommunicatorPtr communicator = GetCommunicator();
    // Stored by CreateProxy(), so this relies on the initialization above having gone through it.
    const ManagerServerProxyType server = GetServerProxy();

    // the callback object, served over this client's own connection to the server
    const Ice::ObjectAdapterPtr adapter = communicator->createObjectAdapter("");
    Ice::Identity identity;
    // A fresh unique name, because the server refuses a client whose identity it already knows.
    identity.name = GetGUID();
    identity.category = "";
    // A second object of the servant's type: Servant, made in CreateProxy(), is the one
    // StartServant() runs, while this one is registered with the adapter to answer the server's
    // calls.
    Callback = new ManagerClientI(communicator, GetLogger(), server, this);
    adapter->add(Callback, identity);
    adapter->activate();
    // The adapter has no name and thus no endpoint of its own. Tying it to the outgoing connection
    // lets the server call back over that link, so this process needs no listening port. It must
    // happen before AddClient(), since the server may call as soon as it knows the identity.
    server->ice_getConnection()->setAdapter(adapter);
    // Put in place before AddClient(), so that this call already carries the identity. Ice returns
    // a null implicit context when the property Ice.ImplicitContext is unset or "None", so the
    // configuration has to enable it.
    communicator->getImplicitContext()->put(ClientConnectionIDKey, communicator->identityToString(identity));

    // The owner comes before the registration as well: without one, the Receive methods can only
    // answer with failure values or leave their outputs untouched.
    SetProxyOwner(owner, "");
    // Kept in a member, so that a refusal by the server can be told from the other reasons for a
    // failed start.
    Refused = !server->AddClient(GetProxyName(), identity);
    if (Refused) {
        LogError(ManagerClientPrefix + "AddClient() failed: duplicate proxy name or identity");
        return false;
    }
    // Comes after the registration, so a refused client never gets a worker.
    if (!StartWorker<mtsManagerProxyClient>("MPC", {"mtsManagerProxyClient", "client"})) {
        LogError(ManagerClientPrefix + "failed to create the worker thread");
        return false;
    }
    return WaitForStartup(WorkerStarted, "mtsManagerProxyClient", StartupTimeoutInSeconds);
}

void mtsManagerProxyClient::CreateProxy(void)
{
    // checkedCast() asks the remote object for its type, which is a network call. A wrong type
    // gives null and is turned into an exception below; an unreachable server throws by itself.
    const ManagerServerProxyType server = ManagerServerProxyType::checkedCast(ProxyObject);
    if (!server) {
        throw std::runtime_error(ManagerClientPrefix + "CreateProxy() failed - invalid proxy");
    }
    {
        // Held for the assignment alone and not across the remote call above, so that a slow
        // server does not block the other users of the lock.
        std::lock_guard<std::mutex> lock(StateLock);
        ManagerServerProxy = server;
    }
    Servant = new ManagerClientI(GetCommunicator(), GetLogger(), server, this);
}

// Safe to repeat, and to call when no servant was made. Once the proxy is cleared, new calls
// through Send() return their failure value; a call already under way holds its own handle and is
// not pulled from under its thread.
void mtsManagerProxyClient::StopServant(void)
{
    if (Servant) {
        Servant->Stop();
    }
    std::lock_guard<std::mutex> lock(StateLock);
    ManagerServerProxy = 0;
}

mtsManagerProxyClient::ManagerServerProxyType mtsManagerProxyClient::GetServerProxy(void)
{
    std::lock_guard<std::mutex> lock(StateLock);
    // Returns a counted handle, not a reference to the member: the caller can use it after the
    // lock is released, even if StopServant() clears the member meanwhile.
    return ManagerServerProxy;
}

std::string mtsManagerProxyClient::GetLocalAddress(void)
{
    const ManagerServerProxyType server = GetServerProxy();
    try {
        // Takes the connection that is already there and never opens one. The result is empty
        // without a server proxy, without a cached connection, or when the connection's
        // information is not that of an IP transport.
        const Ice::ConnectionPtr connection = server ? server->ice_getCachedConnection() : Ice::ConnectionPtr();
        const Ice::IPConnectionInfoPtr info =
            connection ? Ice::IPConnectionInfoPtr::dynamicCast(connection->getInfo()) : Ice::IPConnectionInfoPtr();
        return info ? info->localAddress : std::string();
    } catch (const Ice::Exception &) {
        // the link went meanwhile
        return std::string();
    }
}

// Reached from the destructor, from the end of the worker and from a reported disconnection,
// possibly on different threads. The activity check makes a call on an endpoint that is already
// stopped do nothing.
void mtsManagerProxyClient::StopProxy(void)
{
    if (!IsActiveProxy()) {
        return;
    }
    try {
        // The order matters. Servant and callbacks are stopped first, so that they begin nothing
        // new; the base class then takes the endpoint down, which ends calls still in progress;
        // only after that can the request threads be joined without waiting on the network. If the
        // base class throws, the join is skipped here and is left to the destructor.
        if (Servant) {
            Servant->Stop();
        }
        CloseCallbackRequests();
        BaseClientType::StopProxy();
        JoinCallbackRequests();
    } catch (const IceUtil::Exception & exception) {
        LogError(ManagerClientPrefix + mtsProxyBaseSupport::ExceptionText(exception));
    }
    // Taken only after the joins: a request thread may need StateLock in GetServerProxy() to
    // finish, and would otherwise be waited for while this thread holds it.
    std::lock_guard<std::mutex> lock(StateLock);
    IceGUID.clear();
}

void mtsManagerProxyClient::StartServant(void)
{
    // The servant is used unchecked, so CreateProxy() must have succeeded before.
    Servant->Start();
}

void mtsManagerProxyClient::OnWorkerEnd(void)
{
    // a stop on another thread may already have released the logger
    if (const Ice::LoggerPtr logger = GetLogger()) {
        logger->trace(ManagerClientCategory, "proxy client terminates");
    }
    // Stops the endpoint also when the worker ended without being asked to; after a stop from
    // elsewhere this does nothing.
    StopProxy();
}

// Called by Send() on whichever thread saw the failure. If two threads fail at once, the first
// takes the lock and reports, and the second returns immediately, so that its Send() can hand back
// the failure value. Waiting instead could deadlock, because StopProxy() joins the request threads
// and the second may be one of them.
void mtsManagerProxyClient::OnServerDisconnect(const Ice::Exception & exception)
{
    // A report under way finishes the job, and it may be waiting for this thread: never wait here.
    std::unique_lock<std::mutex> lock(DisconnectionLock, std::try_to_lock);
    if (!lock.owns_lock()) {
        return;
    }
    // Filters late reports: after the first has stopped the endpoint, or once the owner no longer
    // counts the manager as active, nothing is logged or stopped again.
    if (!IsActiveProxy() || !ProxyOwner || !ProxyOwner->IsGCMActive()) {
        return;
    }
    CMN_LOG_CLASS_RUN_WARNING << mtsProxyBaseSupport::ExceptionText(exception) << std::endl;
    CMN_LOG_CLASS_RUN_ERROR << "Process \"" << ProxyOwner->GetProcessName("")
                            << "\" detected GLOBAL COMPONENT MANAGER DISCONNECTION" << std::endl;
    // The endpoint is stopped before the owner is told, so whatever the owner does in response
    // finds a client that no longer sends.
    StopProxy();
    ProxyOwner->SetGCMConnected(false);
}

// ---------------------------------------------------------------------------------------------
// Outgoing calls

template <class _resultType, class _callType>
_resultType mtsManagerProxyClient::Send(const char * wrapperName, _resultType failure, _callType call)
{
    // An inactive endpoint gives the failure value without touching the network, so callers need
    // no check of their own. The result type is taken from both the failure value and the lambda,
    // so the two must agree exactly.
    if (!IsActiveProxy()) {
        return failure;
    }
    // A local handle keeps the proxy valid during the call, even if a stop on another thread
    // clears the member.
    const ManagerServerProxyType server = GetServerProxy();
    if (!server) {
        return failure;
    }
    try {
        return call(server);
    } catch (const IceUtil::Exception & exception) {
        // Any Ice exception counts as a lost link, a timeout included: the call is not retried,
        // and the endpoint is stopped for all later calls too. Exceptions of other kinds pass
        // through to the caller.
        LogError(ManagerClientPrefix + wrapperName + ": network exception: " + mtsProxyBaseSupport::ExceptionText(exception));
        OnServerDisconnect(exception);
    }
    return failure;
}

void mtsManagerProxyClient::BuildConnectionStringSet(const std::string & requestProcessName,
                                                     const std::string & clientProcessName,
                                                     const std::string & clientComponentName,
                                                     const std::string & clientInterfaceRequiredName,
                                                     const std::string & serverProcessName,
                                                     const std::string & serverComponentName,
                                                     const std::string & serverInterfaceProvidedName,
                                                     mtsManagerProxy::ConnectionStringSet & connectionStringSet)
{
    // Only the requesting process is filled in here. The other six names go through the server's
    // helper, so that client and server map them to the wire fields in the same way.
    connectionStringSet.RequestProcessName = requestProcessName;
    mtsManagerProxyServer::BuildConnectionStringSet(clientProcessName, clientComponentName, clientInterfaceRequiredName,
                                                    serverProcessName, serverComponentName, serverInterfaceProvidedName,
                                                    connectionStringSet);
}

void mtsManagerProxyClient::SendTestMessageFromClientToServer(const std::string & message)
{
    // a test aid: failures reach the caller
    if (IsActiveProxy()) {
        // Without an active endpoint or a proxy the message is dropped silently. Send() is
        // bypassed, so an exception here does not stop the endpoint either.
        if (const ManagerServerProxyType server = GetServerProxy()) {
            server->TestMessageFromClientToServer(message);
        }
    }
}

// The Send wrappers whose wire call takes the wrapper's arguments as they are.
#define MTS_SEND(_wire, _parameters, _arguments)                                         \
bool mtsManagerProxyClient::Send##_wire _parameters                                      \
{                                                                                        \
    return Send("Send" #_wire, false, [&](const ManagerServerProxyType & server) {       \
        return server->_wire _arguments;                                                 \
    });                                                                                  \
}
// The parentheses belong to the macro: they let a whole parameter list, commas included, pass as
// one argument of MTS_SEND. The names chosen here must match those in the argument lists below.
#define MTS_NAMES1 (const std::string & p)
#define MTS_NAMES2 (const std::string & p, const std::string & c)
#define MTS_NAMES3 (const std::string & p, const std::string & c, const std::string & i)
// MTS_SEND(AddComponent, MTS_NAMES2, (p, c)) defines SendAddComponent() with two strings, which
// returns server->AddComponent(p, c), or false after a failure. The first argument therefore has
// to be the exact name of the wire operation. Connection ids are cast, because Ice's integers are
// signed.
MTS_SEND(AddProcess, MTS_NAMES1, (p))
MTS_SEND(FindProcess, MTS_NAMES1, (p))
MTS_SEND(RemoveProcess, MTS_NAMES1, (p))
MTS_SEND(AddComponent, MTS_NAMES2, (p, c))
MTS_SEND(FindComponent, MTS_NAMES2, (p, c))
MTS_SEND(RemoveComponent, MTS_NAMES2, (p, c))
MTS_SEND(AddInterfaceProvided, MTS_NAMES3, (p, c, i))
MTS_SEND(AddInterfaceRequired, MTS_NAMES3, (p, c, i))
MTS_SEND(FindInterfaceProvided, MTS_NAMES3, (p, c, i))
MTS_SEND(FindInterfaceRequired, MTS_NAMES3, (p, c, i))
MTS_SEND(RemoveInterfaceProvided, MTS_NAMES3, (p, c, i))
MTS_SEND(RemoveInterfaceRequired, MTS_NAMES3, (p, c, i))
MTS_SEND(ConnectConfirm, (unsigned int id), (static_cast<Ice::Int>(id)))
MTS_SEND(InitiateConnect, (unsigned int id), (static_cast<Ice::Int>(id)))
MTS_SEND(ConnectServerSideInterfaceRequest, (unsigned int id), (static_cast<Ice::Int>(id)))
MTS_SEND(SetInterfaceProvidedProxyAccessInfo, (unsigned int id, const std::string & endpointInfo),
         (static_cast<Ice::Int>(id), endpointInfo))
#undef MTS_NAMES3
#undef MTS_NAMES2
#undef MTS_NAMES1
#undef MTS_SEND

int mtsManagerProxyClient::SendConnect(const mtsManagerProxy::ConnectionStringSet & strings)
{
    // Both casts to int are needed for Send() to deduce one result type. Connect() turns a
    // negative result back into InvalidConnectionID.
    return Send("SendConnect", static_cast<int>(InvalidConnectionID), [&](const ManagerServerProxyType & server) {
        return static_cast<int>(server->Connect(strings));
    });
}

bool mtsManagerProxyClient::SendDisconnect(const mtsManagerProxy::ConnectionStringSet & strings)
{
    return Send("SendDisconnect", false, [&](const ManagerServerProxyType & server) {
        return server->Disconnect(strings);
    });
}

bool mtsManagerProxyClient::SendDisconnect(unsigned int connectionID)
{
    return Send("SendDisconnect", false, [&](const ManagerServerProxyType & server) {
        // Ice interfaces cannot overload operations, so the two SendDisconnect() forms need two
        // wire names. The same holds for the access information queries below.
        return server->DisconnectWithID(static_cast<Ice::Int>(connectionID));
    });
}

bool mtsManagerProxyClient::SendGetInterfaceProvidedProxyAccessInfo(const std::string & clientProcessName,
                                                                    const std::string & serverProcessName,
                                                                    const std::string & serverComponentName,
                                                                    const std::string & serverInterfaceProvidedName,
                                                                    std::string & endpointInfo)
{
    // The answer is written straight into the caller's string. When the endpoint is inactive the
    // lambda never runs, and the string keeps what it held before, so only a true result makes it
    // usable.
    return Send("SendGetInterfaceProvidedProxyAccessInfo", false, [&](const ManagerServerProxyType & server) {
        return server->GetInterfaceProvidedProxyAccessInfo(clientProcessName, serverProcessName, serverComponentName,
                                                           serverInterfaceProvidedName, endpointInfo);
    });
}

bool mtsManagerProxyClient::SendGetInterfaceProvidedProxyAccessInfo(unsigned int connectionID,
                                                                    std::string & endpointInfo)
{
    return Send("SendGetInterfaceProvidedProxyAccessInfo", false, [&](const ManagerServerProxyType & server) {
        return server->GetInterfaceProvidedProxyAccessInfoWithID(static_cast<Ice::Int>(connectionID), endpointInfo);
    });
}

// ---------------------------------------------------------------------------------------------
// Registry operations

bool mtsManagerProxyClient::AddProcess(const std::string & processName)
{
    return SendAddProcess(processName);
}

bool mtsManagerProxyClient::FindProcess(const std::string & processName) const
{
    // a network failure stops the endpoint, which a const query may also reveal
    return const_cast<mtsManagerProxyClient *>(this)->SendFindProcess(processName);
}

// The unnamed flag is accepted for the interface's sake and not sent: the server gets the name
// alone. The other Remove methods treat theirs in the same way.
bool mtsManagerProxyClient::RemoveProcess(const std::string & processName, const bool)
{
    return SendRemoveProcess(processName);
}

bool mtsManagerProxyClient::AddComponent(const std::string & processName, const std::string & componentName)
{
    return SendAddComponent(processName, componentName);
}

bool mtsManagerProxyClient::FindComponent(const std::string & processName, const std::string & componentName) const
{
    return const_cast<mtsManagerProxyClient *>(this)->SendFindComponent(processName, componentName);
}

bool mtsManagerProxyClient::RemoveComponent(const std::string & processName, const std::string & componentName,
                                            const bool)
{
    return SendRemoveComponent(processName, componentName);
}

bool mtsManagerProxyClient::AddInterfaceProvidedOrOutput(const std::string & processName,
                                                         const std::string & componentName,
                                                         const std::string & interfaceName)
{
    return SendAddInterfaceProvided(processName, componentName, interfaceName);
}

bool mtsManagerProxyClient::AddInterfaceRequiredOrInput(const std::string & processName,
                                                        const std::string & componentName,
                                                        const std::string & interfaceName)
{
    return SendAddInterfaceRequired(processName, componentName, interfaceName);
}

bool mtsManagerProxyClient::FindInterfaceProvidedOrOutput(const std::string & processName,
                                                          const std::string & componentName,
                                                          const std::string & interfaceName) const
{
    return const_cast<mtsManagerProxyClient *>(this)->SendFindInterfaceProvided(processName, componentName,
                                                                                interfaceName);
}

bool mtsManagerProxyClient::FindInterfaceRequiredOrInput(const std::string & processName,
                                                         const std::string & componentName,
                                                         const std::string & interfaceName) const
{
    return const_cast<mtsManagerProxyClient *>(this)->SendFindInterfaceRequired(processName, componentName,
                                                                                interfaceName);
}

// Looks up many interfaces for about the price of one round trip: all requests are started first,
// and only then are the answers collected. With 20 lookups on a link of 50 ms, that is near 50 ms
// of network delay instead of 1000 ms.
void mtsManagerProxyClient::FindInterfaces(const std::string & processName, std::vector<InterfaceLookup> & lookups) const
{
    // Cleared up front, because Send() may return without running the lambda. Its result is not
    // passed on, so a lookup that failed and an interface that does not exist both show as false.
    for (InterfaceLookup & lookup : lookups) {
        lookup.Found = false;
    }
    mtsManagerProxyClient * self = const_cast<mtsManagerProxyClient *>(this);
    // every answer is read, also after a failure, so that no call is left behind unread
    self->Send("SendFindInterfaces", false, [&](const ManagerServerProxyType & server) {
        std::vector<Ice::AsyncResultPtr> calls;
        calls.reserve(lookups.size());
        // The calls are stored in the order of the lookups, so one index pairs a request with its
        // entry in the loop below. The Provided flag must not change in between, since it also
        // selects the matching end function.
        for (const InterfaceLookup & lookup : lookups) {
            calls.push_back(lookup.Provided
                                ? server->begin_FindInterfaceProvided(processName, lookup.ComponentName, lookup.InterfaceName)
                                : server->begin_FindInterfaceRequired(processName, lookup.ComponentName, lookup.InterfaceName));
        }
        std::unique_ptr<IceUtil::Exception> failure;
        for (size_t index = 0; index < calls.size(); ++index) {
            try {
                lookups[index].Found = lookups[index].Provided ? server->end_FindInterfaceProvided(calls[index])
                                                               : server->end_FindInterfaceRequired(calls[index]);
            } catch (const IceUtil::Exception & exception) {
                if (!failure) {
                    // Copied, because the caught exception ends with its handler. Only the first
                    // is kept. If the second of three calls fails, the first and third still get
                    // their answers, and the second stays false.
                    failure.reset(exception.ice_clone());
                }
            }
        }
        if (failure) {
            // Throws the copy with its original type, so that Send() logs it and reports the
            // disconnection as for a single call.
            failure->ice_throw();
        }
        return true;
    });
}

bool mtsManagerProxyClient::RemoveInterfaceProvidedOrOutput(const std::string & processName,
                                                            const std::string & componentName,
                                                            const std::string & interfaceName, const bool)
{
    return SendRemoveInterfaceProvided(processName, componentName, interfaceName);
}

bool mtsManagerProxyClient::RemoveInterfaceRequiredOrInput(const std::string & processName,
                                                           const std::string & componentName,
                                                           const std::string & interfaceName, const bool)
{
    return SendRemoveInterfaceRequired(processName, componentName, interfaceName);
}

unsigned int mtsManagerProxyClient::Connect(const std::string & requestProcessName,
                                            const std::string & clientProcessName,
                                            const std::string & clientComponentName,
                                            const std::string & clientInterfaceRequiredName,
                                            const std::string & serverProcessName,
                                            const std::string & serverComponentName,
                                            const std::string & serverInterfaceProvidedName)
{
    mtsManagerProxy::ConnectionStringSet strings;
    BuildConnectionStringSet(requestProcessName, clientProcessName, clientComponentName, clientInterfaceRequiredName,
                             serverProcessName, serverComponentName, serverInterfaceProvidedName, strings);
    // Comes back signed: an id of 7 stays 7, while -1 becomes InvalidConnectionID.
    const int connectionID = SendConnect(strings);
    // the server gives out ids below 2^31: anything else is no connection
    return (connectionID < 0) ? InvalidConnectionID : static_cast<unsigned int>(connectionID);
}

bool mtsManagerProxyClient::ConnectConfirm(const unsigned int connectionID)
{
    return SendConnectConfirm(connectionID);
}

bool mtsManagerProxyClient::Disconnect(const std::string & clientProcessName, const std::string & clientComponentName,
                                       const std::string & clientInterfaceRequiredName,
                                       const std::string & serverProcessName, const std::string & serverComponentName,
                                       const std::string & serverInterfaceProvidedName)
{
    mtsManagerProxy::ConnectionStringSet strings;
    // A disconnection names no requesting process; the connection is described by its two ends
    // alone.
    BuildConnectionStringSet("", clientProcessName, clientComponentName, clientInterfaceRequiredName,
                             serverProcessName, serverComponentName, serverInterfaceProvidedName, strings);
    return SendDisconnect(strings);
}

bool mtsManagerProxyClient::Disconnect(const unsigned int connectionID)
{
    return SendDisconnect(connectionID);
}

bool mtsManagerProxyClient::InitiateConnect(const unsigned int connectionID)
{
    return SendInitiateConnect(connectionID);
}

bool mtsManagerProxyClient::ConnectServerSideInterfaceRequest(const unsigned int connectionID)
{
    return SendConnectServerSideInterfaceRequest(connectionID);
}

void mtsManagerProxyClient::GetListOfConnections(std::vector<mtsDescriptionConnection> &) const
{
}

bool mtsManagerProxyClient::SetInterfaceProvidedProxyAccessInfo(const unsigned int connectionID,
                                                                const std::string & endpointInfo)
{
    return SendSetInterfaceProvidedProxyAccessInfo(connectionID, endpointInfo);
}

bool mtsManagerProxyClient::GetInterfaceProvidedProxyAccessInfo(const std::string & clientProcessName,
                                                                const std::string & serverProcessName,
                                                                const std::string & serverComponentName,
                                                                const std::string & serverInterfaceProvidedName,
                                                                std::string & endpointInfo)
{
    return SendGetInterfaceProvidedProxyAccessInfo(clientProcessName, serverProcessName, serverComponentName,
                                                   serverInterfaceProvidedName, endpointInfo);
}

bool mtsManagerProxyClient::GetInterfaceProvidedProxyAccessInfo(const unsigned int connectionID,
                                                                std::string & endpointInfo)
{
    return SendGetInterfaceProvidedProxyAccessInfo(connectionID, endpointInfo);
}

// ---------------------------------------------------------------------------------------------
// Incoming calls

void mtsManagerProxyClient::ReceiveTestMessageFromServerToClient(const std::string & message) const
{
    std::cout << "Client received (Server -> Client): " << message << std::endl;
}

bool mtsManagerProxyClient::ReceiveCreateComponentProxy(const std::string & componentProxyName)
{
    // Without an owner the answer is false, which the server cannot tell from an owner that tried
    // and failed. The other forwarding methods with a bool result do the same.
    return ProxyOwner && ProxyOwner->CreateComponentProxy(componentProxyName, "");
}

bool mtsManagerProxyClient::ReceiveRemoveComponentProxy(const std::string & componentProxyName)
{
    return ProxyOwner && ProxyOwner->RemoveComponentProxy(componentProxyName, "");
}

bool mtsManagerProxyClient::ReceiveCreateInterfaceProvidedProxy(
    const std::string & serverComponentProxyName, const mtsManagerProxy::InterfaceProvidedDescription & description)
{
    if (!ProxyOwner) {
        return false;
    }
    // The owner works with the local description type and not with Ice's, so the wire form is
    // converted first. The helper belongs to the server class, which keeps both ends on one
    // mapping.
    mtsInterfaceCommon::InterfaceProvidedDescription converted;
    mtsManagerProxyServer::ConvertInterfaceProvidedDescription(description, converted);
    return ProxyOwner->CreateInterfaceProvidedProxy(serverComponentProxyName, converted, "");
}

bool mtsManagerProxyClient::ReceiveCreateInterfaceRequiredProxy(
    const std::string & clientComponentProxyName, const mtsManagerProxy::InterfaceRequiredDescription & description)
{
    if (!ProxyOwner) {
        return false;
    }
    mtsInterfaceCommon::InterfaceRequiredDescription converted;
    mtsManagerProxyServer::ConvertInterfaceRequiredDescription(description, converted);
    return ProxyOwner->CreateInterfaceRequiredProxy(clientComponentProxyName, converted, "");
}

bool mtsManagerProxyClient::ReceiveRemoveInterfaceProvidedProxy(const std::string & componentProxyName,
                                                                const std::string & interfaceProvidedProxyName)
{
    return ProxyOwner && ProxyOwner->RemoveInterfaceProvidedProxy(componentProxyName, interfaceProvidedProxyName, "");
}

bool mtsManagerProxyClient::ReceiveRemoveInterfaceRequiredProxy(const std::string & componentProxyName,
                                                                const std::string & interfaceRequiredProxyName)
{
    return ProxyOwner && ProxyOwner->RemoveInterfaceRequiredProxy(componentProxyName, interfaceRequiredProxyName, "");
}

namespace {
    mtsDescriptionConnection DescriptionOf(int connectionID, const mtsManagerProxy::ConnectionStringSet & strings)
    {
        // The arguments are matched by position and six of them are plain strings, so the compiler
        // would not notice a swap: client process, component and interface come first, then the
        // same for the server. The requesting process is dropped. Ids below 2^31 keep their value
        // in the cast to unsigned.
        return mtsDescriptionConnection(strings.ClientProcessName, strings.ClientComponentName, strings.ClientInterfaceName,
                                        strings.ServerProcessName, strings.ServerComponentName, strings.ServerInterfaceName,
                                        static_cast<uint32_t>(connectionID));
    }
}

bool mtsManagerProxyClient::ReceiveConnectServerSideInterface(int connectionID,
                                                              const mtsManagerProxy::ConnectionStringSet & strings)
{
    return ProxyOwner && ProxyOwner->ConnectServerSideInterface(DescriptionOf(connectionID, strings), "");
}

bool mtsManagerProxyClient::ReceiveConnectClientSideInterface(int connectionID,
                                                              const mtsManagerProxy::ConnectionStringSet & strings)
{
    return ProxyOwner && ProxyOwner->ConnectClientSideInterface(DescriptionOf(connectionID, strings), "");
}

bool mtsManagerProxyClient::ReceiveGetInterfaceProvidedDescription(
    const std::string & componentName, const std::string & interfaceName,
    mtsManagerProxy::InterfaceProvidedDescription & description)
{
    // Here the data flows outwards: the owner fills a local description, which is then rebuilt in
    // wire form. On failure the caller's description is left untouched and only the false result
    // tells.
    mtsInterfaceCommon::InterfaceProvidedDescription local;
    if (!ProxyOwner || !ProxyOwner->GetInterfaceProvidedDescription(componentName, interfaceName, local, "")) {
        LogError(ManagerClientPrefix + "ReceiveGetInterfaceProvidedDescription() failed");
        return false;
    }
    mtsManagerProxyServer::ConstructInterfaceProvidedDescriptionFrom(local, description);
    return true;
}

bool mtsManagerProxyClient::ReceiveGetInterfaceRequiredDescription(
    const std::string & componentName, const std::string & interfaceName,
    mtsManagerProxy::InterfaceRequiredDescription & description)
{
    mtsInterfaceCommon::InterfaceRequiredDescription local;
    if (!ProxyOwner || !ProxyOwner->GetInterfaceRequiredDescription(componentName, interfaceName, local, "")) {
        LogError(ManagerClientPrefix + "ReceiveGetInterfaceRequiredDescription() failed");
        return false;
    }
    mtsManagerProxyServer::ConstructInterfaceRequiredDescriptionFrom(local, description);
    return true;
}

std::string mtsManagerProxyClient::ReceiveGetProcessName(void) const
{
    return ProxyOwner ? ProxyOwner->GetProcessName("") : std::string();
}

// The name queries: the owner's names, as the wire sequence.
#define MTS_RECEIVE_NAMES(_query)                                                                          \
void mtsManagerProxyClient::Receive##_query(const std::string & componentName, const std::string & interfaceName, \
                                            mtsManagerProxy::StringSeq & names)                                  \
{                                                                                                          \
    if (ProxyOwner) {                                                                                      \
        ProxyOwner->_query(names, componentName, interfaceName, "");                                       \
    }                                                                                                      \
}
// The first line defines ReceiveGetNamesOfCommands(), which calls the owner's
// GetNamesOfCommands(); the query's name must therefore exist on the owner. The owner takes the
// output first, the wire side last. Ice maps a sequence of strings to a standard vector by
// default, so the owner can fill it directly. There is no result to report a failure: without an
// owner the names stay as they were passed in, and the same goes for the description queries
// below.
MTS_RECEIVE_NAMES(GetNamesOfCommands)
MTS_RECEIVE_NAMES(GetNamesOfEventGenerators)
MTS_RECEIVE_NAMES(GetNamesOfFunctions)
MTS_RECEIVE_NAMES(GetNamesOfEventHandlers)
#undef MTS_RECEIVE_NAMES

// The description texts of one element.
#define MTS_RECEIVE_DESCRIPTION(_query)                                                                    \
void mtsManagerProxyClient::Receive##_query(const std::string & componentName, const std::string & interfaceName, \
                                            const std::string & elementName, std::string & description)         \
{                                                                                                          \
    if (ProxyOwner) {                                                                                      \
        ProxyOwner->_query(description, componentName, interfaceName, elementName, "");                    \
    }                                                                                                      \
}
MTS_RECEIVE_DESCRIPTION(GetDescriptionOfCommand)
MTS_RECEIVE_DESCRIPTION(GetDescriptionOfEventGenerator)
MTS_RECEIVE_DESCRIPTION(GetDescriptionOfFunction)
MTS_RECEIVE_DESCRIPTION(GetDescriptionOfEventHandler)
#undef MTS_RECEIVE_DESCRIPTION
