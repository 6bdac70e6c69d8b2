/*
 * Runs the client end of an Ice link between two component processes, carrying events out to the
 * server and commands in from it. StartProxy connects, registers a callback servant with the
 * server and starts Runner on a worker thread, which marks the proxy active, starts the keep-alive
 * loop and raises the startup signal. Outgoing calls mostly pass through CallServer, where a
 * network error stops the proxy. Incoming commands name their target by an integer id that is
 * really a function's address, so the server must first fetch the ids, which are recorded by kind
 * and checked before a command runs.
 */
#include "mtsComponentInterfaceProxyClient.h"

#include <mtsComponentInterfaceProxyServer.h>
#include <mtsFunctionQualifiedReadProxy.h>
#include <mtsFunctionReadProxy.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionVoidReturnProxy.h>
#include <mtsFunctionWriteProxy.h>
#include <mtsFunctionWriteReturnProxy.h>
#include <mtsGenericObject.h>
#include <mtsInterfaceRequiredProxy.h>
#include <mtsManagerLocal.h>
#include <mtsProxySerializer.h>

#include <cmnClassServicesBase.h>

#include <iostream>
#include <memory>

CMN_IMPLEMENT_SERVICES(mtsComponentInterfaceProxyClient)

namespace {

const char * const Category = "mtsComponentInterfaceProxyClient";
const char * const Prefix = "mtsComponentInterfaceProxyClient: ";

// A new object of the prototype's class, or null.
mtsGenericObject * CreateLike(const mtsGenericObject * prototype)
{
    if (!prototype) {
        return nullptr;
    }
    cmnGenericObject * object = prototype->Services()->Create();
    mtsGenericObject * created = dynamic_cast<mtsGenericObject *>(object);
    // Reached both when Create gave null and when the object is not an mtsGenericObject. Deleting
    // a null pointer does nothing, so one branch serves both cases, and an object of the wrong
    // class does not leak.
    if (!created) {
        delete object;
    }
    return created;
}

// An argument from the peer, created only of the prototype's class (or one derived from it).
mtsGenericObject * ReadArgument(mtsProxySerializer & serializer, const std::string & text,
                                const mtsGenericObject * prototype)
{
    // The caller owns the result. A null prototype also gives null, so callers report it in the
    // same way as text that could not be read.
    return prototype ? serializer.DeSerialize(text, *prototype->Services()) : nullptr;
}

mtsBlockingType BlockingOf(bool blocking)
{
    return blocking ? MTS_BLOCKING_CALL : MTS_NOT_BLOCKING_CALL;
}

} // namespace

// The wire servant: forwards each call to its client, which it forgets when stopped. The one made
// by CreateProxy runs the keep-alive loop; the one made by StartProxy serves the peer's calls.
class mtsComponentInterfaceProxyClient::ComponentInterfaceClientI:
    public mtsComponentInterfaceProxy::ComponentInterfaceClient,
    public IceUtil::Monitor<IceUtil::Mutex>
{
public:
    // A null server is accepted and leaves ServerText empty. ServerText is built from the
    // parameters rather than from the members, so it does not depend on the order in which the
    // members are initialised.
    ComponentInterfaceClientI(const Ice::CommunicatorPtr & communicator, const Ice::LoggerPtr & logger,
                              const mtsComponentInterfaceProxy::ComponentInterfaceServerPrx & server,
                              mtsComponentInterfaceProxyClient * client):
        Communicator(communicator),
        Logger(logger),
        ProxyClient(client),
        ServerProxy(server),
        ServerText(server ? communicator->proxyToString(server) : std::string())
    {}

    ~ComponentInterfaceClientI() override {
        Stop();
    }

    // Takes a handle to the servant itself because the thread object is built from a counted
    // handle, not from a raw pointer. Sender is stored before the thread is started, under the
    // same lock that Stop takes to read and clear it.
    bool Start(mtsComponentInterfaceProxyClient & client, const ComponentInterfaceClientIPtr & self) {
        client.LogTrace(Category, "Send thread starts");
        Lock lock(*this);
        Sender = new SenderThread<ComponentInterfaceClientIPtr>(self);
        return client.StartSenderThread(Sender);
    }

    // The keep-alive loop: a failed refresh is printed and reported to the client, which stops.
    void Run(void) {
        // The loop works with this local copy because Stop may set the member to null at any
        // moment. The client is still used for logging after that, so it must outlive this thread.
        mtsComponentInterfaceProxyClient * client = ProxyClient;
        if (!client) {
            return;
        }
        // Hands over the period, the test for whether to go on, and the refresh itself. The test
        // reads both the servant's client pointer and the client's state, so a change in either
        // one ends the loop.
        client->RunKeepAlive(ClientKeepAlivePeriod, [this] { return IsActiveProxy(); }, [this, client] {
            try {
                BoundForKeepAlive(ServerProxy)->Refresh();
            } catch (const Ice::Exception & exception) {
                // a refresh cut short by a stop under way is no failure of the link
                if (!IsActiveProxy()) {
                    return;
                }
                client->LogPrint(std::string(Prefix) + "refresh failed (" + ServerText + ")\n"
                                 + mtsProxyBaseSupport::ExceptionText(exception));
                // Looks at the pointer again because another thread may have stopped the servant
                // since the check above; that stop is then already dealing with the client.
                if (ProxyClient) {
                    client->OnServerDisconnect(exception);
                }
            }
        });
        client->LogPrint(std::string(Prefix) + "mtsComponentInterfaceProxyClient::ComponentInterfaceClientI - terminated");
    }

    // Forgets the client; the keep-alive thread ends at its next look at the state, and the
    // endpoint's stop waits for it. Later calls do nothing.
    void Stop(void) {
        // The exchange lets exactly one caller get the pointer; later or concurrent callers get
        // null and return. This matters because Stop is reached from StopServant, from StopProxy
        // and from the destructor, often more than once for the same servant.
        mtsComponentInterfaceProxyClient * client = ProxyClient.exchange(nullptr);
        if (!client) {
            return;
        }
        // An Ice monitor must be locked by the thread that calls notify, and the same lock guards
        // Sender against Start.
        Lock lock(*this);
        notify();
        // Sender is null for the callback servant, on which Start is not called. Clearing the
        // handle drops this servant's reference to a thread object that was itself made from a
        // handle to the servant.
        if (Sender) {
            Sender->Stop();
            Sender = 0;
        }
    }

    bool IsActiveProxy(void) const {
        // Reads the atomic once and then tests and uses that one value. Two separate reads could
        // find a client first and null the second time.
        mtsComponentInterfaceProxyClient * client = ProxyClient;
        return client && client->IsActiveProxy();
    }

    void TestMessageFromServerToClient(const std::string & message, const Ice::Current &) override {
        if (mtsComponentInterfaceProxyClient * client = ProxyClient) {
            client->ReceiveTestMessageFromServerToClient(message);
        }
    }

    bool FetchFunctionProxyPointers(const std::string & requiredInterfaceName,
                                    mtsComponentInterfaceProxy::FunctionProxyPointerSet & functionProxyPointers,
                                    const Ice::Current &) override {
        mtsComponentInterfaceProxyClient * client = ProxyClient;
        // A stopped servant answers false and leaves functionProxyPointers as it was.
        return client && client->ReceiveFetchFunctionProxyPointers(requiredInterfaceName, functionProxyPointers);
    }

    void ExecuteCommandVoid(Ice::Long commandID, bool blocking, Ice::Byte & executionResult,
                            const Ice::Current &) override {
        // Capturing by reference is enough here and in the calls below, because Serve runs the
        // handler before it returns and does not keep it.
        Serve(executionResult, [&](mtsComponentInterfaceProxyClient & client, mtsExecutionResult & result) {
            client.ReceiveExecuteCommandVoid(commandID, BlockingOf(blocking), result);
        });
    }

    void ExecuteCommandWriteSerialized(Ice::Long commandID, const std::string & argument, bool blocking,
                                       Ice::Byte & executionResult, const Ice::Current &) override {
        Serve(executionResult, [&](mtsComponentInterfaceProxyClient & client, mtsExecutionResult & result) {
            client.ReceiveExecuteCommandWriteSerialized(commandID, BlockingOf(blocking), result, argument);
        });
    }

    void ExecuteCommandReadSerialized(Ice::Long commandID, std::string & argument, Ice::Byte & executionResult,
                                      const Ice::Current &) override {
        Serve(executionResult, [&](mtsComponentInterfaceProxyClient & client, mtsExecutionResult & result) {
            client.ReceiveExecuteCommandReadSerialized(commandID, result, argument);
        });
    }

    void ExecuteCommandQualifiedReadSerialized(Ice::Long commandID, const std::string & argumentIn,
                                               std::string & argumentOut, Ice::Byte & executionResult,
                                               const Ice::Current &) override {
        Serve(executionResult, [&](mtsComponentInterfaceProxyClient & client, mtsExecutionResult & result) {
            client.ReceiveExecuteCommandQualifiedReadSerialized(commandID, result, argumentIn, argumentOut);
        });
    }

    // resultAddress is a number chosen by the peer. This side does not interpret it but passes it
    // on, so that a value produced later can be matched to the call that asked for it.
    void ExecuteCommandVoidReturnSerialized(Ice::Long commandID, Ice::Long resultAddress, std::string & serializedResult,
                                            Ice::Byte & executionResult, const Ice::Current &) override {
        Serve(executionResult, [&](mtsComponentInterfaceProxyClient & client, mtsExecutionResult & result) {
            client.ReceiveExecuteCommandVoidReturnSerialized(commandID, resultAddress, result, serializedResult);
        });
    }

    void ExecuteCommandWriteReturnSerialized(Ice::Long commandID, const std::string & argumentIn, Ice::Long resultAddress,
                                             std::string & serializedResult, Ice::Byte & executionResult,
                                             const Ice::Current &) override {
        Serve(executionResult, [&](mtsComponentInterfaceProxyClient & client, mtsExecutionResult & result) {
            client.ReceiveExecuteCommandWriteReturnSerialized(commandID, resultAddress, result, argumentIn,
                                                              serializedResult);
        });
    }

private:
    // A command call: the result starts at 0 and goes back as one byte; a stopped servant
    // answers 0 without running anything.
    template <class _handlerType>
    void Serve(Ice::Byte & executionResult, _handlerType handler) {
        mtsExecutionResult result(mtsExecutionResult::RESULT_UNDEFINED);
        if (mtsComponentInterfaceProxyClient * client = ProxyClient) {
            handler(*client, result);
        }
        // The result code must fit in 0 to 255, since Ice::Byte has eight bits. A code of 256
        // would arrive as 0, which the peer could not tell from a call that never ran.
        executionResult = static_cast<Ice::Byte>(result.GetResult());
    }

    Ice::CommunicatorPtr Communicator;
    // Guarded by this object's monitor; null before Start and again after Stop.
    KeepAliveThreadPtr Sender;
    Ice::LoggerPtr Logger;
    // Set in the constructor and changed once, to null, by Stop. It is atomic because Ice dispatch
    // threads and the keep-alive thread read it while another thread may be stopping the servant.
    std::atomic<mtsComponentInterfaceProxyClient *> ProxyClient;
    const mtsComponentInterfaceProxy::ComponentInterfaceServerPrx ServerProxy;
    // the server proxy as text, taken while the communicator lives
    const std::string ServerText;
};

mtsComponentInterfaceProxyClient::mtsComponentInterfaceProxyClient(const std::string & serverEndpointInfo,
                                                                   ConnectionIDType connectionID):
    BaseClientType("config.client", serverEndpointInfo),
    ConnectionID(connectionID),
    StartupSignal(new osaThreadSignal)
{}

mtsComponentInterfaceProxyClient::~mtsComponentInterfaceProxyClient()
{
    // The stop comes before the delete because Runner raises StartupSignal from the worker thread.
    StopProxy();
    delete StartupSignal;
}

// Blocks the caller until startup has been signalled. The steps depend on each other: Connect uses
// the communicator and the server proxy that initialisation sets up, and the wait makes sense only
// once Connect has started the worker thread.
bool mtsComponentInterfaceProxyClient::StartProxy(mtsComponentProxy * owner)
{
    IceInitialize();
    if (!InitSuccessFlag) {
        Error("ICE proxy client initialization failed");
        return false;
    }
    // StopProxy would not do for the clean-up: it returns at once below PROXY_ACTIVE, and Runner,
    // which sets that state, has not run when Connect fails.
    if (!Connect(owner)) {
        // nothing of a failed start stays behind: the communicator and its threads go
        StopEndpoint();
        return false;
    }
    return WaitForStartup(*StartupSignal, Category);
}

// Sets up the return path first, then registers with the server, then starts the worker thread.
// Each step that fails is logged here and gives false; undoing the earlier steps is left to
// StartProxy.
bool mtsComponentInterfaceProxyClient::Connect(mtsComponentProxy * owner)
{
    try {
        const Ice::CommunicatorPtr communicator = GetCommunicator();
        // An adapter with an empty name needs no endpoints of its own. It serves calls that arrive
        // over the connection this client opened, so the server does not have to open one back.
        const Ice::ObjectAdapterPtr adapter = communicator->createObjectAdapter("");
        Ice::Identity identity;
        identity.name = GetGUID();
        CallbackServant = new ComponentInterfaceClientI(communicator, GetLogger(), ComponentInterfaceServerProxy, this);
        // The servant is added before the adapter is activated and tied to the connection, so a
        // call from the server finds it in place.
        adapter->add(CallbackServant, identity);
        adapter->activate();
        ComponentInterfaceServerProxy->ice_getConnection()->setAdapter(adapter);
        // The implicit context travels with the requests that follow, so AddClient already carries
        // this id and the server can tell which client is calling. Ice returns null from
        // getImplicitContext unless the Ice.ImplicitContext property turns the feature on, so the
        // configuration must do that.
        communicator->getImplicitContext()->put(mtsComponentInterfaceProxyServer::GetConnectionIDKey(), communicator->identityToString(identity));
        // Must come before AddClient: once registered, this client can be called back at any time,
        // and ReceiveFetchFunctionProxyPointers answers false while there is no owner.
        SetProxyOwner(owner, "On" + mtsManagerLocal::GetInstance()->GetProcessName());
        // The server refuses by returning false, not by an exception, so this case needs its own
        // message. The connection id goes over the wire as a 32-bit integer and must fit in one.
        if (!ComponentInterfaceServerProxy->AddClient(GetProxyName(), static_cast<Ice::Int>(ConnectionID), identity)) {
            Error("AddClient() failed: duplicate proxy name or identity");
            return false;
        }
    } catch (const Ice::Exception & exception) {
        Error(mtsProxyBaseSupport::ExceptionText(exception));
        return false;
    }
    // Comes last so that the state turns active on a connection the server has already accepted.
    if (!StartWorkerThread<mtsComponentInterfaceProxyClient>("CIPC", &Runner)) {
        Error("failed to start the worker thread");
        return false;
    }
    return true;
}

void mtsComponentInterfaceProxyClient::CreateProxy(void)
{
    // checkedCast asks the remote object for its type, so it needs a working connection and may
    // throw an Ice exception. It gives null when the object exists but does not offer this
    // interface.
    ComponentInterfaceServerProxy = mtsComponentInterfaceProxy::ComponentInterfaceServerPrx::checkedCast(ProxyObject);
    if (!ComponentInterfaceServerProxy) {
        // What is thrown is a string literal, so a handler for Ice::Exception or std::exception
        // does not catch it; one for const char * or a catch-all does.
        throw "mtsComponentInterfaceProxyClient: CreateProxy() failed - invalid proxy";
    }
    // Made here because Runner calls Start on it without testing for null. It is a separate object
    // from CallbackServant, which Connect makes for incoming calls.
    Servant = new ComponentInterfaceClientI(GetCommunicator(), GetLogger(), ComponentInterfaceServerProxy, this);
}

void mtsComponentInterfaceProxyClient::Runner(ThreadArguments * arguments)
{
    mtsComponentInterfaceProxyClient * client = dynamic_cast<mtsComponentInterfaceProxyClient *>(arguments->Proxy);
    if (!client) {
        CMN_LOG_RUN_ERROR << "mtsComponentInterfaceProxyClient: failed to get proxy client." << std::endl;
        return;
    }
    client->LogTrace(Category, "proxy client starts");
    try {
        // The state must be active before the servant starts, since the keep-alive loop goes on
        // only while IsActiveProxy is true and could otherwise end at its first look.
        client->ChangeProxyState(PROXY_ACTIVE);
        client->Servant->Start(*client, client->Servant);
        // Releases the caller waiting in StartProxy, after both the state and the keep-alive
        // thread have been dealt with. This thread then stays in WaitForShutdown for as long as
        // the proxy runs.
        client->StartupSignal->Raise();
        client->WaitForShutdown();
    } catch (const Ice::Exception & exception) {
        client->LogError(std::string(Prefix) + mtsProxyBaseSupport::ExceptionText(exception));
    } catch (...) {
        client->LogError("mtsComponentInterfaceProxyClient: exception at mtsComponentInterfaceProxyClient::Runner()");
    }
}

// Relies on the order of the state values: those below PROXY_ACTIVE return at once, while active
// and later ones go on. That lets several threads ask for a stop, for example the destructor and a
// failed call.
void mtsComponentInterfaceProxyClient::StopProxy(void)
{
    // a stop under way (on another thread) is waited for by the base's stop
    if (GetProxyState() < PROXY_ACTIVE) {
        return;
    }
    try {
        BaseClientType::StopProxy();
        // Has no effect if StopServant got there first, because the second Stop finds the client
        // pointer already null.
        if (CallbackServant) {
            CallbackServant->Stop();
        }
    } catch (const Ice::Exception & exception) {
        Error(mtsProxyBaseSupport::ExceptionText(exception));
    }
    // Done even when the stop above ended in an Ice exception, since that is caught and logged.
    // IceGUID is changed under StateLock.
    StateLock.Lock();
    IceGUID.clear();
    StateLock.Unlock();
}

void mtsComponentInterfaceProxyClient::StopServant(void)
{
    // Either servant may be null: Servant is made in CreateProxy and CallbackServant later, in
    // Connect, so a start that failed midway can leave one or both unset.
    if (Servant) {
        Servant->Stop();
    }
    // the callback servant forgets the client too: no call reaches it once the stop began
    if (CallbackServant) {
        CallbackServant->Stop();
    }
}

// Called by the keep-alive loop and by CallServer when the network fails. Several threads may
// report the same lost link; once the proxy is no longer active, further reports return without
// logging or stopping again.
void mtsComponentInterfaceProxyClient::OnServerDisconnect(const Ice::Exception & exception)
{
    if (!IsActiveProxy()) {
        return;
    }
    // This test governs the warnings alone; the proxy is stopped either way.
    if (mtsManagerLocal::GetInstance()->IsGCMActive()) {
        CMN_LOG_CLASS_RUN_WARNING << mtsProxyBaseSupport::ExceptionText(exception) << std::endl;
        CMN_LOG_CLASS_RUN_WARNING << "Component interface proxy \"" << GetProxyName()
                                  << "\" detected SERVER COMPONENT DISCONNECTION (connection id: \"" << ConnectionID
                                  << "\")" << std::endl;
    }
    StopProxy();
}

void mtsComponentInterfaceProxyClient::Error(const std::string & message)
{
    LogError(Prefix + message);
}

// The first serializer for an event stays: insert leaves an existing entry untouched, so a second
// one for the same id is refused with false. The map holds the plain pointer and this code does
// not delete it, so the serializer must stay valid while events are sent.
bool mtsComponentInterfaceProxyClient::AddPerEventSerializer(const CommandIDType & eventID,
                                                             mtsProxySerializer * serializer)
{
    if (!serializer || !PerEventSerializerMap.insert(std::make_pair(eventID, serializer)).second) {
        Error("failed to add per-event serializer");
        return false;
    }
    return true;
}

// Runs one remote call with the shared checks around it; operation is used just for the log text.
// False can mean that the proxy is inactive, that the network failed or that the server itself
// answered false. A network failure also stops the whole proxy, so later calls return false
// without touching the network.
template <class _callType>
bool mtsComponentInterfaceProxyClient::CallServer(const char * operation, _callType call)
{
    if (!IsActiveProxy()) {
        return false;
    }
    try {
        return call(ComponentInterfaceServerProxy);
    } catch (const Ice::Exception & exception) {
        Error(std::string(operation) + ": network exception: " + mtsProxyBaseSupport::ExceptionText(exception));
        OnServerDisconnect(exception);
        return false;
    }
}

bool mtsComponentInterfaceProxyClient::SendFetchEventGeneratorProxyPointers(
    const std::string & clientComponentName, const std::string & requiredInterfaceName,
    mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet & eventGeneratorProxyPointers)
{
    return CallServer("SendFetchEventGeneratorProxyPointers",
                      [&](const mtsComponentInterfaceProxy::ComponentInterfaceServerPrx & server) {
                          return server->FetchEventGeneratorProxyPointers(clientComponentName, requiredInterfaceName,
                                                                          eventGeneratorProxyPointers);
                      });
}

bool mtsComponentInterfaceProxyClient::SendExecuteEventVoid(const CommandIDType & eventID)
{
    return CallServer("SendExecuteEventVoid", [&](const mtsComponentInterfaceProxy::ComponentInterfaceServerPrx & server) {
        // The server sends back no result for an event, so true means that the call raised no Ice
        // exception, not that a handler did its work.
        server->ExecuteEventVoid(eventID);
        return true;
    });
}

bool mtsComponentInterfaceProxyClient::SendExecuteEventWriteSerialized(const CommandIDType & eventID,
                                                                       const mtsGenericObject & argument)
{
    static const char * const operation = "SendExecuteEventWriteSerialized";
    // CallServer tests this again. Testing here as well avoids the lookup, the serialization and
    // their error messages once the proxy has stopped; the later test covers a stop that happens
    // in between.
    if (!IsActiveProxy()) {
        return false;
    }
    // The serializer must have been added with AddPerEventSerializer beforehand. Using find rather
    // than the index operator keeps an unknown id from creating an empty entry.
    const std::map<CommandIDType, mtsProxySerializer *>::const_iterator found = PerEventSerializerMap.find(eventID);
    if (found == PerEventSerializerMap.end() || !found->second) {
        Error(std::string(operation) + ": cannot find per-event serializer");
        return false;
    }
    std::string text;
    found->second->Serialize(argument, text);
    // Failure is recognised by the empty text, so an argument must serialize to at least one
    // character to be sent.
    if (text.empty()) {
        Error(std::string(operation) + ": serialization failure: " + argument.ToString());
        return false;
    }
    return CallServer(operation, [&](const mtsComponentInterfaceProxy::ComponentInterfaceServerPrx & server) {
        server->ExecuteEventWriteSerialized(eventID, text);
        return true;
    });
}

// The value arrives already serialized, so no per-event serializer is needed. It serves return
// commands whose value was not ready for the direct reply, with resultAddress telling the peer
// which call it belongs to.
bool mtsComponentInterfaceProxyClient::SendExecuteEventReturnSerialized(const CommandIDType & eventID,
                                                                        const CommandIDType & resultAddress,
                                                                        const std::string & serializedResult)
{
    return CallServer("SendExecuteEventReturnSerialized",
                      [&](const mtsComponentInterfaceProxy::ComponentInterfaceServerPrx & server) {
                          server->ExecuteEventReturnSerialized(eventID, resultAddress, serializedResult);
                          return true;
                      });
}

void mtsComponentInterfaceProxyClient::SendTestMessageFromClientToServer(const std::string & message)
{
    // Does not go through CallServer, so an Ice exception passes to the caller and does not by
    // itself stop the proxy.
    if (IsActiveProxy()) {
        ComponentInterfaceServerProxy->TestMessageFromClientToServer(message);
    }
}

void mtsComponentInterfaceProxyClient::ReceiveTestMessageFromServerToClient(const std::string & message) const
{
    std::cout << "Client received (Server -> Client): " << message << std::endl;
}

// Fills the reply from the owner's records and also notes every id in it, since AcceptedFunction
// refuses ids that are not noted. Ids add up over several fetches, so asking for a second
// interface keeps those of the first valid. If the owner does not know the interface, nothing is
// noted.
bool mtsComponentInterfaceProxyClient::ReceiveFetchFunctionProxyPointers(
    const std::string & requiredInterfaceName, mtsComponentInterfaceProxy::FunctionProxyPointerSet & functionProxyPointers)
{
    if (!ProxyOwner) {
        Error("ReceiveFetchFunctionProxyPointers: invalid proxy owner");
        return false;
    }
    if (!ProxyOwner->GetFunctionProxyPointers(requiredInterfaceName, functionProxyPointers)) {
        return false;
    }
    // Indexed by FunctionKind, so the entries must follow the order of that enumeration. With two
    // of them swapped, write ids would be noted as void ids, for example, and both kinds of
    // command would be refused.
    const mtsComponentInterfaceProxy::FunctionProxySeq * sequences[FUNCTION_KIND_COUNT] = {
        &functionProxyPointers.FunctionVoidProxies, &functionProxyPointers.FunctionWriteProxies,
        &functionProxyPointers.FunctionReadProxies, &functionProxyPointers.FunctionQualifiedReadProxies,
        &functionProxyPointers.FunctionVoidReturnProxies, &functionProxyPointers.FunctionWriteReturnProxies};
    // Shared with AcceptedFunction, which may run on another dispatch thread. The ids are noted
    // before the reply leaves, so the peer cannot use one too early.
    std::lock_guard<std::mutex> lock(HandedOutLock);
    for (int kind = 0; kind < FUNCTION_KIND_COUNT; ++kind) {
        for (const auto & element : *sequences[kind]) {
            HandedOutFunctions[kind].insert(element.FunctionProxyId);
        }
    }
    return true;
}

// Turns an id from the peer into a function in two steps: it must have been handed out for this
// kind, and the object must be of the expected class. On null the error is already logged and
// executionResult already set, so callers just return.
template <class _functionType>
_functionType * mtsComponentInterfaceProxyClient::AcceptedFunction(FunctionKind kind, const CommandIDType & commandID,
                                                                   const char * invalidText,
                                                                   mtsExecutionResult & executionResult)
{
    bool accepted;
    {
        // Held for the lookup alone, so a long-running command does not block other commands or a
        // fetch.
        std::lock_guard<std::mutex> lock(HandedOutLock);
        // Must come before the cast below, because dynamic_cast reads the object at that address.
        // An id handed out as a read function but sent with a void command is looked up in the
        // void set, not found, and answered with RESULT_INVALID_NETWORK_ID.
        accepted = commandID != 0 && HandedOutFunctions[kind].count(commandID) > 0;
    }
    // the ids are addresses of the functions of the owner's records, as handed out for this kind
    _functionType * function =
        accepted ? dynamic_cast<_functionType *>(reinterpret_cast<mtsFunctionBase *>(static_cast<intptr_t>(commandID)))
                 : nullptr;
    if (!function) {
        Error(std::string(invalidText) + std::to_string(commandID));
        executionResult = mtsExecutionResult::RESULT_INVALID_NETWORK_ID;
    }
    return function;
}

void mtsComponentInterfaceProxyClient::ReceiveExecuteCommandVoid(const CommandIDType & commandID,
                                                                 mtsBlockingType blocking,
                                                                 mtsExecutionResult & executionResult)
{
    mtsFunctionVoid * function = AcceptedFunction<mtsFunctionVoid>(
        FUNCTION_VOID, commandID, "ReceiveExecuteCommandVoid: invalid proxy id of function void: ", executionResult);
    if (function) {
        // The blocking form keeps this dispatch thread until the command has finished, so the
        // reply tells how it ended; the other form may report merely that the command was queued.
        executionResult = (blocking == MTS_BLOCKING_CALL) ? function->ExecuteBlocking() : function->Execute();
    }
}

void mtsComponentInterfaceProxyClient::ReceiveExecuteCommandWriteSerialized(const CommandIDType & commandID,
                                                                            mtsBlockingType blocking,
                                                                            mtsExecutionResult & executionResult,
                                                                            const std::string & argument)
{
    static const char * const operation = "ReceiveExecuteCommandWriteSerialized";
    mtsFunctionWriteProxy * function = AcceptedFunction<mtsFunctionWriteProxy>(
        FUNCTION_WRITE, commandID, "ReceiveExecuteCommandWriteSerialized: invalid proxy id of function write: ",
        executionResult);
    if (!function) {
        return;
    }
    const std::unique_ptr<mtsGenericObject> object(
        ReadArgument(*function->GetSerializer(), argument, function->GetArgumentPrototype()));
    // Covers a function without an argument prototype as well as text that cannot be read as the
    // expected class. In both cases the command does not run.
    if (!object) {
        Error(std::string(operation) + ": Deserialization failed");
        executionResult = mtsExecutionResult::RESULT_DESERIALIZATION_FAILED;
        return;
    }
    executionResult = (blocking == MTS_BLOCKING_CALL) ? function->ExecuteBlocking(*object) : function->Execute(*object);
}

void mtsComponentInterfaceProxyClient::ReceiveExecuteCommandReadSerialized(const CommandIDType & commandID,
                                                                           mtsExecutionResult & executionResult,
                                                                           std::string & argument)
{
    mtsFunctionReadProxy * function = AcceptedFunction<mtsFunctionReadProxy>(
        FUNCTION_READ, commandID, "ReceiveExecuteCommandReadSerialized: invalid proxy id of function read: ",
        executionResult);
    if (!function) {
        return;
    }
    // A read command needs an object to write into, so an empty one of the prototype's class is
    // made for this call and deleted when the method returns.
    const std::unique_ptr<mtsGenericObject> temporary(CreateLike(function->GetArgumentPrototype()));
    if (!temporary) {
        Error("ReceiveExecuteCommandReadSerialized: failed to create a temporary argument");
        executionResult = mtsExecutionResult::RESULT_ARGUMENT_CREATION_FAILED;
        return;
    }
    executionResult = function->Execute(*temporary);
    // Done whatever Execute returned, so the peer has to look at the result code to know whether
    // the text holds a real value.
    function->GetSerializer()->Serialize(*temporary, argument);
}

void mtsComponentInterfaceProxyClient::ReceiveExecuteCommandQualifiedReadSerialized(const CommandIDType & commandID,
                                                                                    mtsExecutionResult & executionResult,
                                                                                    const std::string & argumentIn,
                                                                                    std::string & argumentOut)
{
    static const char * const operation = "ReceiveExecuteCommandQualifiedReadSerialized";
    mtsFunctionQualifiedReadProxy * function = AcceptedFunction<mtsFunctionQualifiedReadProxy>(
        FUNCTION_QUALIFIED_READ, commandID,
        "ReceiveExecuteCommandQualifiedReadSerialized: invalid proxy id of function qualified read: ", executionResult);
    if (!function) {
        return;
    }
    // The input is read before the output object is made, so when both would fail the peer sees
    // RESULT_DESERIALIZATION_FAILED.
    const std::unique_ptr<mtsGenericObject> argument1(
        ReadArgument(*function->GetSerializer(), argumentIn, function->GetArgument1Prototype()));
    if (!argument1) {
        Error(std::string(operation) + ": Deserialization failed");
        executionResult = mtsExecutionResult::RESULT_DESERIALIZATION_FAILED;
        return;
    }
    const std::unique_ptr<mtsGenericObject> argument2(CreateLike(function->GetArgument2Prototype()));
    if (!argument2) {
        Error(std::string(operation) + ": failed to create a temporary argument");
        executionResult = mtsExecutionResult::RESULT_ARGUMENT_CREATION_FAILED;
        return;
    }
    executionResult = function->Execute(*argument1, *argument2);
    // Just the second argument goes back, as the first is input. As with a plain read, it is
    // serialized whatever the result code is.
    function->GetSerializer()->Serialize(*argument2, argumentOut);
}

namespace {

// The placeholder a return function keeps: made on the first call of the prototype's class and
// reused; null after the handler's line when it cannot be made.
template <class _getType, class _setType>
mtsGenericObject * Placeholder(_getType get, _setType set, const mtsGenericObject * prototype)
{
    mtsGenericObject * placeholder = get();
    if (!placeholder) {
        // If nothing can be created, null is stored, so the next call finds no placeholder and
        // tries again.
        placeholder = CreateLike(prototype);
        set(placeholder);
    }
    return placeholder;
}

// The end of both return kinds, under the function's lock: a value that is ready goes back in the
// reply; a queued call's value goes later with the return event.
mtsExecutionResult Answer(mtsFunctionReturnProxyBase & function, mtsGenericObject & resultPlaceholder,
                          const mtsExecutionResult & executionResult, std::string & result)
{
    // For any other code result stays as it came in. A call that ran at once sends its value in
    // this reply, while a queued one sends its code alone and the peer waits for the event.
    if (executionResult.GetResult() == mtsExecutionResult::RESULT_SUCCEEDED) {
        function.GetSerializer()->Serialize(resultPlaceholder, result);
    }
    return executionResult;
}

} // namespace

void mtsComponentInterfaceProxyClient::ReceiveExecuteCommandVoidReturnSerialized(const CommandIDType & commandID,
                                                                                 const CommandIDType & resultAddress,
                                                                                 mtsExecutionResult & executionResult,
                                                                                 std::string & result)
{
    static const char * const operation = "ReceiveExecuteCommandVoidReturnSerialized";
    mtsFunctionVoidReturnProxy * function = AcceptedFunction<mtsFunctionVoidReturnProxy>(
        FUNCTION_VOID_RETURN, commandID,
        "ReceiveExecuteCommandVoidReturnSerialized: invalid proxy id of function void return: ", executionResult);
    if (!function) {
        return;
    }
    // RunRegistered ties resultAddress to this call and runs the lambda under the function's lock.
    // The lock is needed because calls to one function share its placeholder, and two at once
    // would overwrite each other's value. The return type is spelled out because the lambda
    // returns a plain result code in one place and an mtsExecutionResult in another, which the
    // compiler cannot deduce.
    executionResult = function->RunRegistered(resultAddress, [&]() -> mtsExecutionResult {
        mtsGenericObject * placeholder = Placeholder([function] { return function->GetResultPointer(); },
                                                     [function](mtsGenericObject * object) { function->SetResultPointer(object); },
                                                     function->GetResultPrototype());
        if (!placeholder) {
            Error(std::string(operation) + ": failed to create a temporary argument");
            return mtsExecutionResult::RESULT_ARGUMENT_CREATION_FAILED;
        }
        // Execute is an argument of Answer, so it has finished before Answer reads the
        // placeholder. That is how the value it wrote gets into the reply.
        return Answer(*function, *placeholder, function->Execute(*placeholder), result);
    });
}

void mtsComponentInterfaceProxyClient::ReceiveExecuteCommandWriteReturnSerialized(const CommandIDType & commandID,
                                                                                  const CommandIDType & resultAddress,
                                                                                  mtsExecutionResult & executionResult,
                                                                                  const std::string & argument,
                                                                                  std::string & result)
{
    static const char * const operation = "ReceiveExecuteCommandWriteReturnSerialized";
    mtsFunctionWriteReturnProxy * function = AcceptedFunction<mtsFunctionWriteReturnProxy>(
        FUNCTION_WRITE_RETURN, commandID,
        "ReceiveExecuteCommandWriteReturnSerialized: invalid proxy id of function write return: ", executionResult);
    if (!function) {
        return;
    }
    executionResult = function->RunRegistered(resultAddress, [&]() -> mtsExecutionResult {
        // The placeholder belongs to the function rather than to this call, so it is still there
        // after the method returns if the command was merely queued. The plain write command makes
        // a new object each time instead.
        mtsGenericObject * argumentPlaceholder = Placeholder(
            [function] { return function->GetArgumentPointer(); },
            [function](mtsGenericObject * object) { function->SetArgumentPointer(object); },
            function->GetArgumentPrototype());
        if (!argumentPlaceholder) {
            Error(std::string(operation) + ": failed to create a placeholder for argument");
            return mtsExecutionResult::RESULT_ARGUMENT_CREATION_FAILED;
        }
        // Both placeholders are obtained before the text is read and the command runs, so a result
        // that cannot be stored is reported without the command having had any effect.
        mtsGenericObject * resultPlaceholder = Placeholder(
            [function] { return function->GetResultPointer(); },
            [function](mtsGenericObject * object) { function->SetResultPointer(object); },
            function->GetResultPrototype());
        if (!resultPlaceholder) {
            Error(std::string(operation) + ": failed to create a placeholder for return value");
            return mtsExecutionResult::RESULT_ARGUMENT_CREATION_FAILED;
        }
        // read into the placeholder, whose class the text must name
        if (!function->GetSerializer()->DeSerialize(argument, *argumentPlaceholder)) {
            Error(std::string(operation) + ": deserialization failed");
            return mtsExecutionResult::RESULT_DESERIALIZATION_FAILED;
        }
        // Reached once the argument has been read in full, so a bad text never starts the command.
        // Both objects go to Execute, but Answer gets the result alone, as the argument is not
        // sent back.
        return Answer(*function, *resultPlaceholder, function->Execute(*argumentPlaceholder, *resultPlaceholder), result);
    });
}
