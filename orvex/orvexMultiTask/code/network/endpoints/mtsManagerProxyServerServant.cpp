// The servant of the registry's wire interface and its check thread.
#include <mtsManagerProxyServer.h>

#include <mtsDescriptionConnection.h>
#include <mtsManagerGlobalNetworkInterface.h>

#include <algorithm>

namespace {
    const std::string ServantPrefix = "mtsManagerProxyServer::ManagerServerI: ";

    // The key that ties a request to a client travels in the request's Ice context. A request
    // without it yields an empty string; the result is a copy, so it can outlive the context.
    std::string CallerConnectionKey(const Ice::Current & current)
    {
        const Ice::Context::const_iterator found = current.ctx.find(mtsManagerProxyServer::GetConnectionIDKey());
        return (found == current.ctx.end()) ? std::string() : found->second;
    }
}

// Sender is only created here and is started by Start. Since it is built on a handle to this
// servant, the owner has to call Stop: the destructor cannot run while the sender still holds that
// handle.
mtsManagerProxyServer::ManagerServerI::ManagerServerI(const Ice::CommunicatorPtr & communicator,
                                                      const Ice::LoggerPtr & logger, mtsManagerProxyServer * server):
    Communicator(communicator),
    Requests("MPSRequest"),
    Sender(new SenderThread<IceUtil::Handle<ManagerServerI>>(this)),
    Logger(logger),
    Server(server)
{
}

mtsManagerProxyServer::ManagerServerI::~ManagerServerI()
{
    Stop();
}

// Writes through the servant's own Logger, not through Server, so Run can still report an error
// after Stop has cleared Server.
void mtsManagerProxyServer::ManagerServerI::LogError(const std::string & message) const
{
    mtsProxyBaseSupport::LogError(Logger, message);
}

void mtsManagerProxyServer::ManagerServerI::Start(void)
{
    // Server is atomic and Stop may clear it at any moment, so it is read once into a local;
    // testing the member and then using it could meet a null in between.
    mtsManagerProxyServer * server = Server;
    if (!server) {
        return;
    }
    server->LogTrace("mtsManagerProxyServer", "Send thread starts");
    IceUtil::Handle<SenderThread<IceUtil::Handle<ManagerServerI>>> sender;
    {
        // The handle is copied under the monitor because Stop clears Sender under it. The copy
        // keeps the thread object alive for the call below even when Stop drops the member right
        // after.
        IceUtil::Monitor<IceUtil::Mutex>::Lock lock(*this);
        sender = Sender;
    }
    // null once stopped meanwhile; a thread stopped before it runs does not run its body
    server->StartSenderThread(sender);
}

// Hands the two connection checks to RunKeepAlive with a predicate that turns false once Stop has
// cleared Server. The body uses the pointer read at the start, so it does not turn null within a
// round.
void mtsManagerProxyServer::ManagerServerI::Run(void)
{
    mtsManagerProxyServer * server = Server;
    if (!server) {
        return;
    }
    server->RunKeepAlive(ServerKeepAlivePeriod, [this] { return Server.load() != nullptr; }, [this, server] {
        // Caught inside the body, so a failed round is logged and does not leave through
        // RunKeepAlive. When ConnectCheckTimeout throws, MonitorConnections is left out of that
        // round.
        try {
            server->ConnectCheckTimeout();
            server->MonitorConnections();
        } catch (const IceUtil::Exception & exception) {
            LogError(ServantPrefix + "Process (LCM) disconnection detected: "
                     + mtsProxyBaseSupport::ExceptionText(exception));
        }
    });
}

void mtsManagerProxyServer::ManagerServerI::Stop(void)
{
    // Unlinked in any case: a servant that outlives its endpoint answers nothing more. The sender
    // thread, which holds the servant, is let go even when it never started, or the two would keep
    // each other alive.
    Server = nullptr;
    IceUtil::Handle<SenderThread<IceUtil::Handle<ManagerServerI>>> sender;
    {
        IceUtil::Monitor<IceUtil::Mutex>::Lock lock(*this);
        notify();
        sender = Sender;
        Sender = 0;
        if (sender) {
            sender->Stop();
        }
    }
    // Joined outside the lock: AddClient takes the same monitor and would otherwise be held up for
    // as long as the join waits. The local handle keeps the thread object valid after Sender was
    // cleared.
    if (sender) {
        sender->Join(StopTimeout);
    }
    // the communicator is gone by now: a request's calls to other processes end at once
    Requests.Stop(StopTimeout);
}

// Closes only Requests: Server and Sender stay as they are, so operations answered directly on
// Ice's thread go on until Stop.
void mtsManagerProxyServer::ManagerServerI::CloseRequests(void)
{
    Requests.Close();
}

// Identifies the caller by its connection key, not by a name in the request, and returns the
// server only when that caller may go on; on null the operation answers with its failure value. An
// empty ends list lets each known client in, and named serves the log line alone.
mtsManagerProxyServer * mtsManagerProxyServer::ManagerServerI::Admit(const char * operation,
                                                                     const Ice::Current & current,
                                                                     const std::vector<std::string> & ends,
                                                                     const std::string & named) const
{
    mtsManagerProxyServer * server = Server;
    if (!server) {
        return nullptr;
    }
    const std::string caller = server->GetClientIDOfConnectionKey(CallerConnectionKey(current));
    bool admitted = !caller.empty();
    // For ends "A" and "B" a caller "B" is found and admitted, while "C" is refused. An empty
    // caller id is refused before the list is looked at.
    if (admitted && !ends.empty()) {
        admitted = std::find(ends.begin(), ends.end(), caller) != ends.end();
    }
    if (!admitted) {
        server->LogError(std::string("mtsManagerProxyServer: ") + operation + ": refused request of \"" + caller
                         + "\" for \"" + named + "\"");
        return nullptr;
    }
    return server;
}

mtsManagerProxyServer * mtsManagerProxyServer::ManagerServerI::AdmitConnection(const char * operation,
                                                                               const Ice::Current & current,
                                                                               Ice::Int connectionID) const
{
    mtsManagerProxyServer * server = Server;
    mtsDescriptionConnection description;
    // The sign is tested before the cast, as -1 would become 4294967295 with a 32-bit unsigned int
    // and be looked up as an id.
    if (!server || !server->ProxyOwner || (connectionID < 0)
        || !server->ProxyOwner->CopyDescription(static_cast<unsigned int>(connectionID), description)) {
        // Without a description there are no ends to compare with, so a known client passes here
        // and the operation's own registry call answers for the id.
        return Admit(operation, current, {}, std::string());
    }
    return Admit(operation, current, {description.Client.ProcessName, description.Server.ProcessName},
                 description.Client.ProcessName);
}

void mtsManagerProxyServer::ManagerServerI::TestMessageFromClientToServer(const std::string & message,
                                                                          const Ice::Current & current)
{
    if (mtsManagerProxyServer * server = Server) {
        server->ReceiveTestMessageFromClientToServer(CallerConnectionKey(current), message);
    }
}

// Does not go through Admit, since this is the call that brings in the client's process name and
// proxy for its connection key.
bool mtsManagerProxyServer::ManagerServerI::AddClient(const std::string & processName, const Ice::Identity & identity,
                                                      const Ice::Current & current)
{
    mtsManagerProxyServer * server = Server;
    // Ice leaves current.con null for a collocated call, and the client's proxy cannot be built
    // without a connection.
    if (!server || !current.con) {
        return false;
    }
    IceUtil::Monitor<IceUtil::Mutex>::Lock lock(*this);
    // The proxy is bound to the incoming connection, so calls to the client travel back over it
    // and need no address of the client's own. uncheckedCast makes no remote call; a checked one
    // could call the client back while it still waits for this answer.
    const ManagerClientProxyType client = ManagerClientProxyType::uncheckedCast(current.con->createProxy(identity));
    return server->ReceiveAddClient(CallerConnectionKey(current), processName, client);
}

// A request answered by the registry once admitted, or by the failure value.
#define MTS_ADMITTED(_admission, _failure, _call) \
    mtsManagerProxyServer * server = _admission; \
    if (!server || !server->ProxyOwner) { \
        return _failure; \
    } \
    return server->ProxyOwner->_call;

bool mtsManagerProxyServer::ManagerServerI::AddProcess(const std::string & processName, const Ice::Current & current)
{
    // The macro puts its last argument behind server->ProxyOwner->, so AddProcess here is the
    // registry's method and not a call of this one.
    MTS_ADMITTED(Admit("ReceiveAddProcess", current, processName), false, AddProcess(processName));
}

bool mtsManagerProxyServer::ManagerServerI::FindProcess(const std::string & processName, const Ice::Current & current)
{
    // The empty list of ends lets a known client ask about processes other than its own;
    // processName goes to Admit for the log line only.
    MTS_ADMITTED(Admit("ReceiveFindProcess", current, {}, processName), false, FindProcess(processName));
}

// A request that waits on other processes: admitted on Ice's thread, worked on a thread of its own
// and answered from there (or with the failure value when it cannot be handed on).
#define MTS_HANDED_ON(_admission, _failure, _answerType, _call) \
    mtsManagerProxyServer * server = _admission; \
    if (!server || !server->ProxyOwner) { \
        callback->ice_response(_failure); \
        return; \
    } \
    mtsRunBlockingCall<_answerType>(Requests, [callback](const _answerType & answer) { callback->ice_response(answer); }, \
                                    _failure, [=]() -> _answerType { return _call; });

void mtsManagerProxyServer::ManagerServerI::RemoveProcess_async(const mtsManagerProxy::AMD_ManagerServer_RemoveProcessPtr & callback,
                                                                const std::string & processName,
                                                                const Ice::Current & current)
{
    // Runs DisconnectClient of the server instead of a method of ProxyOwner. The macro's lambda
    // captures by value, so processName is copied and still valid after this method has returned.
    MTS_HANDED_ON(Admit("ReceiveRemoveProcess", current, processName), false, bool,
                  server->DisconnectClient(processName, true));
}

bool mtsManagerProxyServer::ManagerServerI::AddComponent(const std::string & processName,
                                                         const std::string & componentName, const Ice::Current & current)
{
    MTS_ADMITTED(Admit("ReceiveAddComponent", current, processName), false, AddComponent(processName, componentName));
}

bool mtsManagerProxyServer::ManagerServerI::FindComponent(const std::string & processName,
                                                          const std::string & componentName, const Ice::Current & current)
{
    MTS_ADMITTED(Admit("ReceiveFindComponent", current, {}, processName), false,
                 FindComponent(processName, componentName));
}

bool mtsManagerProxyServer::ManagerServerI::RemoveComponent(const std::string & processName,
                                                            const std::string & componentName,
                                                            const Ice::Current & current)
{
    MTS_ADMITTED(Admit("ReceiveRemoveComponent", current, processName), false,
                 RemoveComponent(processName, componentName, true));
}

// Generates one servant method per use. _wire gives both the method's name and the one in the log:
// AddInterfaceProvided is logged as "ReceiveAddInterfaceProvided". _admission is the name of a
// macro, which expands only once the body adds the parentheses; _call may use the generated
// method's parameters.
#define MTS_INTERFACE_OPERATION(_wire, _admission, _call)                                                      \
bool mtsManagerProxyServer::ManagerServerI::_wire(const std::string & processName, const std::string & componentName, \
                                                  const std::string & interfaceName, const Ice::Current & current) \
{                                                                                                              \
    MTS_ADMITTED(_admission("Receive" #_wire, current, processName), false, _call);                            \
}
#define MTS_OWN(_operation, _current, _process) Admit(_operation, _current, _process)
// For lookups: the empty list of ends admits each known client, whatever process it asks about.
#define MTS_ANY(_operation, _current, _process) Admit(_operation, _current, {}, _process)
MTS_INTERFACE_OPERATION(AddInterfaceProvided, MTS_OWN,
                        AddInterfaceProvidedOrOutput(processName, componentName, interfaceName))
MTS_INTERFACE_OPERATION(AddInterfaceRequired, MTS_OWN,
                        AddInterfaceRequiredOrInput(processName, componentName, interfaceName))
MTS_INTERFACE_OPERATION(FindInterfaceProvided, MTS_ANY,
                        FindInterfaceProvidedOrOutput(processName, componentName, interfaceName))
MTS_INTERFACE_OPERATION(FindInterfaceRequired, MTS_ANY,
                        FindInterfaceRequiredOrInput(processName, componentName, interfaceName))
MTS_INTERFACE_OPERATION(RemoveInterfaceProvided, MTS_OWN,
                        RemoveInterfaceProvidedOrOutput(processName, componentName, interfaceName, true))
MTS_INTERFACE_OPERATION(RemoveInterfaceRequired, MTS_OWN,
                        RemoveInterfaceRequiredOrInput(processName, componentName, interfaceName, true))
#undef MTS_ANY
#undef MTS_OWN
#undef MTS_INTERFACE_OPERATION

void mtsManagerProxyServer::ManagerServerI::Connect_async(const mtsManagerProxy::AMD_ManagerServer_ConnectPtr & callback,
                                                          const mtsManagerProxy::ConnectionStringSet & strings,
                                                          const Ice::Current & current)
{
    const Ice::Int invalid = static_cast<Ice::Int>(mtsDescriptionConnection::InvalidConnectionID);
    // the requester is the caller, and the caller is at one end
    if (!Admit("ReceiveConnect", current, strings.RequestProcessName)) {
        callback->ice_response(invalid);
        return;
    }
    // Copies the whole set, because the call runs on another thread, when the reference to strings
    // may no longer be valid. The macro's lambda then copies connect and with it the strings.
    const auto connect = [strings](mtsManagerGlobalNetworkInterface * registry) {
        return static_cast<Ice::Int>(registry->Connect(strings.RequestProcessName, strings.ClientProcessName,
                                                       strings.ClientComponentName, strings.ClientInterfaceName,
                                                       strings.ServerProcessName, strings.ServerComponentName,
                                                       strings.ServerInterfaceName));
    };
    // A caller "A" that names itself as requester passes the first check but is refused here if it
    // asks to join "B" and "C".
    MTS_HANDED_ON(Admit("ReceiveConnect", current, {strings.ClientProcessName, strings.ServerProcessName},
                        strings.ClientProcessName),
                  invalid, Ice::Int, connect(server->ProxyOwner));
}

bool mtsManagerProxyServer::ManagerServerI::ConnectConfirm(Ice::Int connectionID, const Ice::Current & current)
{
    MTS_ADMITTED(AdmitConnection("ReceiveConnectConfirm", current, connectionID), false,
                 ConnectConfirm(static_cast<unsigned int>(connectionID)));
}

bool mtsManagerProxyServer::ManagerServerI::DisconnectWithID(Ice::Int connectionID, const Ice::Current & current)
{
    MTS_ADMITTED(AdmitConnection("ReceiveDisconnectWithID", current, connectionID), false,
                 Disconnect(static_cast<unsigned int>(connectionID)));
}

bool mtsManagerProxyServer::ManagerServerI::Disconnect(const mtsManagerProxy::ConnectionStringSet & strings,
                                                       const Ice::Current & current)
{
    // The comma inside the braces does not split the macro's arguments, because it also stands
    // inside the parentheses of Admit. Moving the list out of them would break the expansion.
    MTS_ADMITTED(Admit("ReceiveDisconnect", current, {strings.ClientProcessName, strings.ServerProcessName},
                       strings.ClientProcessName),
                 false,
                 Disconnect(strings.ClientProcessName, strings.ClientComponentName, strings.ClientInterfaceName,
                            strings.ServerProcessName, strings.ServerComponentName, strings.ServerInterfaceName));
}

bool mtsManagerProxyServer::ManagerServerI::SetInterfaceProvidedProxyAccessInfo(Ice::Int connectionID,
                                                                                const std::string & endpointInfo,
                                                                                const Ice::Current & current)
{
    MTS_ADMITTED(AdmitConnection("ReceiveSetInterfaceProvidedProxyAccessInfo", current, connectionID), false,
                 SetInterfaceProvidedProxyAccessInfo(static_cast<unsigned int>(connectionID), endpointInfo));
}

bool mtsManagerProxyServer::ManagerServerI::GetInterfaceProvidedProxyAccessInfo(const std::string & clientProcessName,
                                                                                const std::string & serverProcessName,
                                                                                const std::string & serverComponentName,
                                                                                const std::string & serverInterfaceName,
                                                                                std::string & endpointInfo,
                                                                                const Ice::Current & current)
{
    // endpointInfo is left to the registry's method; on a refusal it stays as it was passed in and
    // the answer is false.
    MTS_ADMITTED(Admit("ReceiveGetInterfaceProvidedProxyAccessInfo", current, {clientProcessName, serverProcessName},
                       clientProcessName),
                 false,
                 GetInterfaceProvidedProxyAccessInfo(clientProcessName, serverProcessName, serverComponentName,
                                                     serverInterfaceName, endpointInfo));
}

bool mtsManagerProxyServer::ManagerServerI::GetInterfaceProvidedProxyAccessInfoWithID(Ice::Int connectionID,
                                                                                      std::string & endpointInfo,
                                                                                      const Ice::Current & current)
{
    MTS_ADMITTED(AdmitConnection("ReceiveGetInterfaceProvidedProxyAccessInfoWithID", current, connectionID), false,
                 GetInterfaceProvidedProxyAccessInfo(static_cast<unsigned int>(connectionID), endpointInfo));
}

void mtsManagerProxyServer::ManagerServerI::InitiateConnect_async(
    const mtsManagerProxy::AMD_ManagerServer_InitiateConnectPtr & callback, Ice::Int connectionID,
    const Ice::Current & current)
{
    // The description is looked up here on Ice's thread, so a refusal is answered at once without
    // starting the work. connectionID is captured by value for the other thread.
    MTS_HANDED_ON(AdmitConnection("ReceiveInitiateConnect", current, connectionID), false, bool,
                  server->ProxyOwner->InitiateConnect(static_cast<unsigned int>(connectionID)));
}

void mtsManagerProxyServer::ManagerServerI::ConnectServerSideInterfaceRequest_async(
    const mtsManagerProxy::AMD_ManagerServer_ConnectServerSideInterfaceRequestPtr & callback, Ice::Int connectionID,
    const Ice::Current & current)
{
    // The answering lambda holds its own copy of callback, so the reply can be sent after this
    // method has returned.
    MTS_HANDED_ON(AdmitConnection("ReceiveConnectServerSideInterfaceRequest", current, connectionID), false, bool,
                  server->ProxyOwner->ConnectServerSideInterfaceRequest(static_cast<unsigned int>(connectionID)));
}
#undef MTS_HANDED_ON
#undef MTS_ADMITTED
