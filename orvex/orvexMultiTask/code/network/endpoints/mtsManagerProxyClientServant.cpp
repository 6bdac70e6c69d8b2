// The callback objects of the manager proxy client and its keep-alive thread.
#include <mtsManagerProxyClient.h>

// Answers the global manager's calls for one client endpoint and keeps the link to the server
// alive from a thread of its own. ProxyClient is the shared state: the constructor sets it, each
// call reads it once, and Stop swaps it for null, after which calls get a false or empty answer.
// Calls that change components, interfaces or connections go through HandOn to Requests and are
// answered later through their callback, while description and name queries are answered directly
// on the calling thread. Start creates the sender thread that executes Run; Stop ends it, and
// JoinRequests then waits for the request threads.
mtsManagerProxyClient::ManagerClientI::ManagerClientI(const Ice::CommunicatorPtr & communicator,
                                                      const Ice::LoggerPtr & logger,
                                                      const ManagerServerProxyType & server,
                                                      mtsManagerProxyClient * proxyClient):
    Communicator(communicator),
    Requests("MPCRequest"),
    Logger(logger),
    ProxyClient(proxyClient),
    ServerProxy(server)
{
}

// Stop may have been called before: the second call finds ProxyClient already null and returns
// before it touches the sender thread.
mtsManagerProxyClient::ManagerClientI::~ManagerClientI()
{
    Stop();
}

// Writes through the Logger handle kept since construction, not through the endpoint, so it still
// works after Stop has cleared ProxyClient.
void mtsManagerProxyClient::ManagerClientI::LogError(const std::string & message) const
{
    mtsProxyBaseSupport::LogError(Logger, message);
}

bool mtsManagerProxyClient::ManagerClientI::IsActiveProxy(void) const
{
    // One read into a local: a second read after the test could return null if Stop runs in
    // between.
    mtsManagerProxyClient * client = ProxyClient;
    return client && client->IsActiveProxy();
}

// Creates at most one sender thread. It cannot restart the object after Stop, because ProxyClient
// stays null from then on and the method returns at its first test.
void mtsManagerProxyClient::ManagerClientI::Start(void)
{
    mtsManagerProxyClient * client = ProxyClient;
    if (!client) {
        return;
    }
    client->LogTrace("mtsManagerProxyClient", "Server communication callback thread starts");
    // A handle of its own lets the thread be started after the lock is released, and keeps the
    // thread object alive even if Stop clears Sender in the meantime.
    SenderType sender;
    {
        IceUtil::Monitor<IceUtil::Mutex>::Lock lock(*this);
        // The test and the assignment below share one lock, so of two concurrent Start calls one
        // creates the thread and the other leaves here.
        if (Sender) {
            return;
        }
        sender = Sender = new SenderThread<IceUtil::Handle<ManagerClientI>>(this);
    }
    client->StartSenderThread(sender);
}

// Body of the keep-alive loop. It hands RunKeepAlive the period, a condition that turns false once
// Stop has cleared ProxyClient, and the refresh to perform. The pointer read here is used for the
// loop itself, so the endpoint has to outlive it.
void mtsManagerProxyClient::ManagerClientI::Run(void)
{
    mtsManagerProxyClient * client = ProxyClient;
    if (!client) {
        return;
    }
    client->RunKeepAlive(ClientKeepAlivePeriod, [this] { return ProxyClient.load() != nullptr; }, [this] {
        // IceUtil::Exception is the base of Ice's local and user exceptions, so a lost connection
        // or a timeout ends up in the handler below instead of leaving the thread. Exceptions of
        // other families are not caught here.
        try {
            BoundForKeepAlive(ServerProxy)->Refresh();
        } catch (const IceUtil::Exception & exception) {
            LogError("mtsManagerProxyClient: refresh failed (" + ServerProxy->ice_toString() + ")\n"
                     + mtsProxyBaseSupport::ExceptionText(exception));
            // Read again rather than taken from the start of Run: the refresh may have blocked
            // while Stop unlinked the endpoint, and then the failure is logged but not reported as
            // a disconnect.
            if (mtsManagerProxyClient * current = ProxyClient) {
                current->OnServerDisconnect(exception);
            }
        }
    });
}

// Can be called repeatedly and from several threads. The atomic exchange gives the old pointer to
// one caller, which alone goes on to end the sender thread. For example, an explicit Stop gets the
// endpoint and does the work, and the destructor's later Stop gets null and returns.
void mtsManagerProxyClient::ManagerClientI::Stop(void)
{
    // the requests still worked on are answered at once: the communicator waits for them
    Requests.Close();
    // unlinked in any case: a callback object that outlives its endpoint answers nothing more
    if (!ProxyClient.exchange(nullptr)) {
        return;
    }
    // The handle is moved out of Sender under the lock but joined after it: joining inside would
    // block a sender thread that needs this same monitor to finish.
    SenderType sender;
    {
        IceUtil::Monitor<IceUtil::Mutex>::Lock lock(*this);
        // An Ice monitor must be locked by the thread that calls notify. The exchange above came
        // first, so a thread woken here already sees ProxyClient as null.
        notify();
        sender = Sender;
        Sender = 0;
        if (sender) {
            sender->Stop();
        }
    }
    // on the keep-alive thread itself this only lets the loop end
    if (sender) {
        // The wait is given StopTimeout as its bound, so Stop is not meant to hang on a refresh
        // that is stuck in the network.
        sender->Join(StopTimeout);
    }
}

// ---------------------------------------------------------------------------------------------
// The global manager's calls, handed to the endpoint while it is linked.

void mtsManagerProxyClient::ManagerClientI::TestMessageFromServerToClient(const std::string & message,
                                                                          const Ice::Current &)
{
    if (mtsManagerProxyClient * client = ProxyClient) {
        client->ReceiveTestMessageFromServerToClient(message);
    }
}

// Reads ProxyClient once, so the test and the call use the same pointer. It declares a local and
// returns, so it has to be the whole body of a method. The commas in _call are harmless because
// they sit inside the call's own parentheses.
#define MTS_FORWARD(_failure, _call) \
    mtsManagerProxyClient * client = ProxyClient; \
    return client ? client->_call : _failure;

// Common path of the calls that may take long: the work runs through Requests and its bool goes to
// the callback's ice_response. The client pointer is captured raw, so clearing ProxyClient later
// does not stop work that has begun.
template <class _callbackType, class _workType>
void mtsManagerProxyClient::ManagerClientI::HandOn(const _callbackType & callback, _workType work)
{
    mtsManagerProxyClient * client = ProxyClient;
    if (!client) {
        // An asynchronous Ice call stays open until its callback is answered, so the unlinked case
        // must reply too; returning alone would leave the global manager waiting.
        callback->ice_response(false);
        return;
    }
    // the endpoint joins the request threads (JoinRequests) before it lets the servant go
    mtsRunBlockingCall<bool>(Requests, [callback](const bool & answer) { callback->ice_response(answer); }, false,
                             [client, work]() { return work(*client); });
}

// Kept apart from Stop, which closes Requests but does not wait for its threads. Call it before
// the endpoint is destroyed, since running work still uses the endpoint's address.
void mtsManagerProxyClient::ManagerClientI::JoinRequests(void)
{
    Requests.Stop(StopTimeout);
}

void mtsManagerProxyClient::ManagerClientI::CreateComponentProxy_async(
    const mtsManagerProxy::AMD_ManagerClient_CreateComponentProxyPtr & callback, const std::string & componentProxyName,
    const Ice::Current &)
{
    // The name is captured by value, here and in the calls below: the reference belongs to the Ice
    // dispatch and may be gone when the work runs.
    HandOn(callback, [componentProxyName](mtsManagerProxyClient & client) {
        return client.ReceiveCreateComponentProxy(componentProxyName); });
}

void mtsManagerProxyClient::ManagerClientI::RemoveComponentProxy_async(
    const mtsManagerProxy::AMD_ManagerClient_RemoveComponentProxyPtr & callback, const std::string & componentProxyName,
    const Ice::Current &)
{
    HandOn(callback, [componentProxyName](mtsManagerProxyClient & client) {
        return client.ReceiveRemoveComponentProxy(componentProxyName); });
}

void mtsManagerProxyClient::ManagerClientI::CreateInterfaceProvidedProxy_async(
    const mtsManagerProxy::AMD_ManagerClient_CreateInterfaceProvidedProxyPtr & callback,
    const std::string & serverComponentProxyName, const mtsManagerProxy::InterfaceProvidedDescription & description,
    const Ice::Current &)
{
    // Copies the whole description, with its lists of commands and events, into the work for the
    // same lifetime reason.
    HandOn(callback, [serverComponentProxyName, description](mtsManagerProxyClient & client) {
        return client.ReceiveCreateInterfaceProvidedProxy(serverComponentProxyName, description); });
}

void mtsManagerProxyClient::ManagerClientI::CreateInterfaceRequiredProxy_async(
    const mtsManagerProxy::AMD_ManagerClient_CreateInterfaceRequiredProxyPtr & callback,
    const std::string & clientComponentProxyName, const mtsManagerProxy::InterfaceRequiredDescription & description,
    const Ice::Current &)
{
    HandOn(callback, [clientComponentProxyName, description](mtsManagerProxyClient & client) {
        return client.ReceiveCreateInterfaceRequiredProxy(clientComponentProxyName, description); });
}

void mtsManagerProxyClient::ManagerClientI::RemoveInterfaceProvidedProxy_async(
    const mtsManagerProxy::AMD_ManagerClient_RemoveInterfaceProvidedProxyPtr & callback,
    const std::string & componentProxyName, const std::string & interfaceProvidedProxyName, const Ice::Current &)
{
    HandOn(callback, [componentProxyName, interfaceProvidedProxyName](mtsManagerProxyClient & client) {
        return client.ReceiveRemoveInterfaceProvidedProxy(componentProxyName, interfaceProvidedProxyName); });
}

void mtsManagerProxyClient::ManagerClientI::RemoveInterfaceRequiredProxy_async(
    const mtsManagerProxy::AMD_ManagerClient_RemoveInterfaceRequiredProxyPtr & callback,
    const std::string & componentProxyName, const std::string & interfaceRequiredProxyName, const Ice::Current &)
{
    HandOn(callback, [componentProxyName, interfaceRequiredProxyName](mtsManagerProxyClient & client) {
        return client.ReceiveRemoveInterfaceRequiredProxy(componentProxyName, interfaceRequiredProxyName); });
}

void mtsManagerProxyClient::ManagerClientI::ConnectServerSideInterface_async(
    const mtsManagerProxy::AMD_ManagerClient_ConnectServerSideInterfacePtr & callback, Ice::Int connectionID,
    const mtsManagerProxy::ConnectionStringSet & strings, const Ice::Current &)
{
    // With connectionID 7, the work holds 7 and its own copy of strings, later calls
    // ReceiveConnectServerSideInterface(7, strings), and that result becomes the answer.
    HandOn(callback, [connectionID, strings](mtsManagerProxyClient & client) {
        return client.ReceiveConnectServerSideInterface(connectionID, strings); });
}

void mtsManagerProxyClient::ManagerClientI::ConnectClientSideInterface_async(
    const mtsManagerProxy::AMD_ManagerClient_ConnectClientSideInterfacePtr & callback, Ice::Int connectionID,
    const mtsManagerProxy::ConnectionStringSet & strings, const Ice::Current &)
{
    HandOn(callback, [connectionID, strings](mtsManagerProxyClient & client) {
        return client.ReceiveConnectClientSideInterface(connectionID, strings); });
}

// Runs on the dispatching thread without Requests, so the caller's description can be filled by
// reference. When unlinked it returns false and leaves description untouched.
bool mtsManagerProxyClient::ManagerClientI::GetInterfaceProvidedDescription(
    const std::string & componentName, const std::string & interfaceName,
    mtsManagerProxy::InterfaceProvidedDescription & description, const Ice::Current &)
{
    MTS_FORWARD(false, ReceiveGetInterfaceProvidedDescription(componentName, interfaceName, description));
}

bool mtsManagerProxyClient::ManagerClientI::GetInterfaceRequiredDescription(
    const std::string & componentName, const std::string & interfaceName,
    mtsManagerProxy::InterfaceRequiredDescription & description, const Ice::Current &)
{
    MTS_FORWARD(false, ReceiveGetInterfaceRequiredDescription(componentName, interfaceName, description));
}

// An empty string is the answer while no endpoint is linked, so a caller cannot take it for a real
// process name.
std::string mtsManagerProxyClient::ManagerClientI::GetProcessName(const Ice::Current &)
{
    MTS_FORWARD(std::string(), ReceiveGetProcessName());
}
#undef MTS_FORWARD

// Counterpart of MTS_FORWARD for queries without a return value: when unlinked, the output
// argument stays as it was passed in and no error is raised.
#define MTS_FORWARD_QUERY(_receive)                                                        \
    mtsManagerProxyClient * client = ProxyClient;                                                      \
    if (client) {                                                                                      \
        client->_receive;                                                                              \
    }

// The caller cannot tell an unlinked endpoint from an interface without commands: names simply
// receives nothing in the first case.
void mtsManagerProxyClient::ManagerClientI::GetNamesOfCommands(const std::string & componentName,
                                                               const std::string & interfaceName,
                                                               mtsManagerProxy::StringSeq & names, const Ice::Current &)
{
    MTS_FORWARD_QUERY(ReceiveGetNamesOfCommands(componentName, interfaceName, names));
}

void mtsManagerProxyClient::ManagerClientI::GetNamesOfEventGenerators(const std::string & componentName,
                                                                      const std::string & interfaceName,
                                                                      mtsManagerProxy::StringSeq & names,
                                                                      const Ice::Current &)
{
    MTS_FORWARD_QUERY(ReceiveGetNamesOfEventGenerators(componentName, interfaceName, names));
}

void mtsManagerProxyClient::ManagerClientI::GetNamesOfFunctions(const std::string & componentName,
                                                                const std::string & interfaceName,
                                                                mtsManagerProxy::StringSeq & names, const Ice::Current &)
{
    MTS_FORWARD_QUERY(ReceiveGetNamesOfFunctions(componentName, interfaceName, names));
}

void mtsManagerProxyClient::ManagerClientI::GetNamesOfEventHandlers(const std::string & componentName,
                                                                    const std::string & interfaceName,
                                                                    mtsManagerProxy::StringSeq & names,
                                                                    const Ice::Current &)
{
    MTS_FORWARD_QUERY(ReceiveGetNamesOfEventHandlers(componentName, interfaceName, names));
}

// Like the name queries, this reports no failure; a description left unchanged is the sole trace
// of an unlinked endpoint.
void mtsManagerProxyClient::ManagerClientI::GetDescriptionOfCommand(const std::string & componentName,
                                                                    const std::string & interfaceName,
                                                                    const std::string & commandName,
                                                                    std::string & description, const Ice::Current &)
{
    MTS_FORWARD_QUERY(ReceiveGetDescriptionOfCommand(componentName, interfaceName, commandName, description));
}

void mtsManagerProxyClient::ManagerClientI::GetDescriptionOfEventGenerator(const std::string & componentName,
                                                                           const std::string & interfaceName,
                                                                           const std::string & eventGeneratorName,
                                                                           std::string & description,
                                                                           const Ice::Current &)
{
    MTS_FORWARD_QUERY(ReceiveGetDescriptionOfEventGenerator(componentName, interfaceName, eventGeneratorName,
                                                            description));
}

void mtsManagerProxyClient::ManagerClientI::GetDescriptionOfFunction(const std::string & componentName,
                                                                     const std::string & interfaceName,
                                                                     const std::string & functionName,
                                                                     std::string & description, const Ice::Current &)
{
    MTS_FORWARD_QUERY(ReceiveGetDescriptionOfFunction(componentName, interfaceName, functionName, description));
}

// The endpoint writes straight into description before the method returns, so a slow lookup holds
// the Ice thread that dispatched the call.
void mtsManagerProxyClient::ManagerClientI::GetDescriptionOfEventHandler(const std::string & componentName,
                                                                         const std::string & interfaceName,
                                                                         const std::string & eventHandlerName,
                                                                         std::string & description,
                                                                         const Ice::Current &)
{
    MTS_FORWARD_QUERY(ReceiveGetDescriptionOfEventHandler(componentName, interfaceName, eventHandlerName,
                                                          description));
}
#undef MTS_FORWARD_QUERY
