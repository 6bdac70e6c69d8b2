// The component-interface client's life cycle, its wire servants and keep-alive loop, and the loss
// of its server. Events sent to the peer: mtsComponentInterfaceProxyClientEvents.cpp; the peer's
// commands run here: mtsComponentInterfaceProxyClientCommands.cpp.
#include "mtsComponentInterfaceProxyClient.h"

#include <mtsComponentInterfaceProxyServer.h>
#include <mtsManagerLocalNetworkInterface.h>
#include <mtsProxySerializer.h>

#include <atomic>
#include <string>

CMN_IMPLEMENT_SERVICES(mtsComponentInterfaceProxyClient)

namespace {

const char * const ClientCategory = "mtsComponentInterfaceProxyClient";
const char * const ClientPrefix = "mtsComponentInterfaceProxyClient: ";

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

    bool Start(mtsComponentInterfaceProxyClient & client, const ComponentInterfaceClientIPtr & self) {
        client.LogTrace(ClientCategory, "Send thread starts");
        Lock lock(*this);
        Sender = new SenderThread<ComponentInterfaceClientIPtr>(self);
        return client.StartSenderThread(Sender);
    }

    // The keep-alive loop: a failed refresh is printed and reported to the client, which stops.
    void Run(void) {
        mtsComponentInterfaceProxyClient * client = ProxyClient;
        if (!client) {
            return;
        }
        client->RunKeepAlive(ClientKeepAlivePeriod, [this] { return IsActiveProxy(); }, [this, client] {
            try {
                BoundForKeepAlive(ServerProxy)->Refresh();
            } catch (const Ice::Exception & exception) {
                // a refresh cut short by a stop under way is no failure of the link
                if (!IsActiveProxy()) {
                    return;
                }
                client->LogPrint(std::string(ClientPrefix) + "refresh failed (" + ServerText + ")\n"
                                 + mtsProxyBaseSupport::ExceptionText(exception));
                if (ProxyClient) {
                    client->OnServerDisconnect(exception);
                }
            }
        });
        client->LogPrint(std::string(ClientPrefix) + "mtsComponentInterfaceProxyClient::ComponentInterfaceClientI - terminated");
    }

    // Forgets the client; the keep-alive thread ends at its next look at the state, and the
    // endpoint's stop waits for it. Later calls do nothing.
    void Stop(void) {
        mtsComponentInterfaceProxyClient * client = ProxyClient.exchange(nullptr);
        if (!client) {
            return;
        }
        Lock lock(*this);
        notify();
        if (Sender) {
            Sender->Stop();
            Sender = 0;
        }
    }

    bool IsActiveProxy(void) const {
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
        return client && client->ReceiveFetchFunctionProxyPointers(requiredInterfaceName, functionProxyPointers);
    }

    void ExecuteCommandVoid(Ice::Long commandID, bool blocking, Ice::Byte & executionResult,
                            const Ice::Current &) override {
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
        executionResult = static_cast<Ice::Byte>(result.GetResult());
    }

    Ice::CommunicatorPtr Communicator;
    KeepAliveThreadPtr Sender;
    Ice::LoggerPtr Logger;
    std::atomic<mtsComponentInterfaceProxyClient *> ProxyClient;
    const mtsComponentInterfaceProxy::ComponentInterfaceServerPrx ServerProxy;
    // the server proxy as text, taken while the communicator lives
    const std::string ServerText;
};

mtsComponentInterfaceProxyClient::mtsComponentInterfaceProxyClient(const std::string & serverEndpointInfo,
                                                                   ConnectionIDType connectionID):
    BaseClientType("config.client", serverEndpointInfo),
    ConnectionID(connectionID),
    // a call not answered within the keep-alive's bound, and its margin, loses the link
    Outgoing(new mtsPeerSendQueue(*this, KeepAliveCallTimeout + ClientKeepAlivePeriod))
{}

mtsComponentInterfaceProxyClient::~mtsComponentInterfaceProxyClient()
{
    StopProxy();
}

bool mtsComponentInterfaceProxyClient::StartProxy(mtsComponentProxy * owner)
{
    IceInitialize();
    if (!InitSuccessFlag) {
        Error("ICE proxy client initialization failed");
        return false;
    }
    if (!Connect(owner)) {
        // nothing of a failed start stays behind: the communicator and its threads go
        DropEarlyFetch();
        StopEndpoint();
        return false;
    }
    if (!WaitForStartup(WorkerStarted, ClientCategory)) {
        DropEarlyFetch();
        return false;
    }
    return true;
}

bool mtsComponentInterfaceProxyClient::Connect(mtsComponentProxy * owner)
{
    try {
        const Ice::CommunicatorPtr communicator = GetCommunicator();
        const Ice::ObjectAdapterPtr adapter = communicator->createObjectAdapter("");
        Ice::Identity identity;
        identity.name = GetGUID();
        CallbackServant = new ComponentInterfaceClientI(communicator, GetLogger(), ComponentInterfaceServerProxy, this);
        adapter->add(CallbackServant, identity);
        adapter->activate();
        // the link is made here (the proxy is not checked by a call of its own): a peer refused or
        // unreachable fails the Ice set-up
        Ice::ConnectionPtr link;
        try {
            link = ComponentInterfaceServerProxy->ice_getConnection();
        } catch (const Ice::Exception & exception) {
            Error(mtsProxyBaseSupport::ExceptionText(exception));
            Error("ICE proxy client initialization failed");
            return false;
        }
        link->setAdapter(adapter);
        communicator->getImplicitContext()->put(mtsComponentInterfaceProxyServer::GetConnectionIDKey(), communicator->identityToString(identity));
        // the process's local manager through its contract: this endpoint depends on it, not on the manager
        SetProxyOwner(owner, "On" + mtsManagerLocalNetworkInterface::GetProcessManager()->GetProcessName(""));
        // the registration and the ids asked for at the start go out together; the ids' answer is
        // read once the interface is connected, and dropped with the link when this fails
        const Ice::AsyncResultPtr registration =
            ComponentInterfaceServerProxy->begin_AddClient(GetProxyName(), static_cast<Ice::Int>(ConnectionID), identity);
        {
            std::lock_guard<std::mutex> lock(EarlyFetchLock);
            if (!Early.ComponentName.empty()) {
                Early.Call = ComponentInterfaceServerProxy->begin_FetchEventGeneratorProxyPointers(Early.ComponentName,
                                                                                                  Early.InterfaceName);
            }
        }
        if (!ComponentInterfaceServerProxy->end_AddClient(registration)) {
            Error("AddClient() failed: duplicate proxy name or identity");
            return false;
        }
    } catch (const Ice::Exception & exception) {
        Error(mtsProxyBaseSupport::ExceptionText(exception));
        return false;
    }
    if (!StartWorker<mtsComponentInterfaceProxyClient>("CIPC", {ClientCategory, "client"})) {
        Error("failed to start the worker thread");
        return false;
    }
    return true;
}

void mtsComponentInterfaceProxyClient::FetchEventGeneratorProxyPointersAtStart(const std::string & clientComponentName,
                                                                               const std::string & requiredInterfaceName)
{
    std::lock_guard<std::mutex> lock(EarlyFetchLock);
    Early.ComponentName = clientComponentName;
    Early.InterfaceName = requiredInterfaceName;
}

void mtsComponentInterfaceProxyClient::DropEarlyFetch(void)
{
    std::lock_guard<std::mutex> lock(EarlyFetchLock);
    Early.Call = 0;
}

void mtsComponentInterfaceProxyClient::CreateProxy(void)
{
    // Not checked by a call of its own: the server's AddClient, the first call on the link, fails
    // at once on an object of another kind, and a connection waits one round trip less.
    ComponentInterfaceServerProxy = mtsComponentInterfaceProxy::ComponentInterfaceServerPrx::uncheckedCast(ProxyObject);
    if (!ComponentInterfaceServerProxy) {
        throw "mtsComponentInterfaceProxyClient: CreateProxy() failed - invalid proxy";
    }
    EventServerProxy = BoundForKeepAlive(ComponentInterfaceServerProxy);
    Servant = new ComponentInterfaceClientI(GetCommunicator(), GetLogger(), ComponentInterfaceServerProxy, this);
}

void mtsComponentInterfaceProxyClient::StartServant(void)
{
    static std::atomic<unsigned int> counter(0);
    if (!Outgoing->Start("CIPS" + std::to_string(counter++))) {
        Error("failed to start the send thread");
    }
    Servant->Start(*this, Servant);
}

void mtsComponentInterfaceProxyClient::StopProxy(void)
{
    // a stop under way (on another thread) is waited for by the base's stop
    if (GetProxyState() < PROXY_ACTIVE) {
        return;
    }
    try {
        BaseClientType::StopProxy();
        if (CallbackServant) {
            CallbackServant->Stop();
        }
    } catch (const Ice::Exception & exception) {
        Error(mtsProxyBaseSupport::ExceptionText(exception));
    }
    std::lock_guard<std::mutex> lock(StateLock);
    IceGUID.clear();
}

void mtsComponentInterfaceProxyClient::StopServant(void)
{
    bool callInFlight = false;
    const size_t dropped = Outgoing->Stop(callInFlight);
    if ((dropped > 0) && !EndsWithTheProcess()) {
        CMN_LOG_CLASS_RUN_WARNING << "Component interface proxy \"" << GetProxyName() << "\": " << dropped
                                  << " event(s) not sent to the peer: the link stopped" << std::endl;
    }
    // A peer that has not answered the call in flight by now (a stopped process) would hold a
    // graceful close of the link for as long: the link is cut at once.
    if (callInFlight && ComponentInterfaceServerProxy) {
        try {
            if (const Ice::ConnectionPtr connection = ComponentInterfaceServerProxy->ice_getCachedConnection()) {
                connection->close(Ice::ConnectionCloseForcefully);
            }
        } catch (const Ice::Exception & exception) {
            Error("closing the lost link: " + mtsProxyBaseSupport::ExceptionText(exception));
        }
    }
    if (Servant) {
        Servant->Stop();
    }
    // the callback servant forgets the client too: no call reaches it once the stop began
    if (CallbackServant) {
        CallbackServant->Stop();
    }
}

void mtsComponentInterfaceProxyClient::OnServerDisconnect(const Ice::Exception & exception)
{
    LoseServer(mtsProxyBaseSupport::ExceptionText(exception));
}

bool mtsComponentInterfaceProxyClient::EndsWithTheProcess(void) const
{
    // A process that leaves has the global manager tear its links down: the peers' ends go first.
    const mtsManagerLocalNetworkInterface * manager = mtsManagerLocalNetworkInterface::GetProcessManager();
    return !manager->IsGCMActive() || manager->IsLeaving();
}

void mtsComponentInterfaceProxyClient::LoseServer(const std::string & reason)
{
    if (!IsActiveProxy()) {
        return;
    }
    if (!EndsWithTheProcess()) {
        CMN_LOG_CLASS_RUN_WARNING << reason << std::endl;
        CMN_LOG_CLASS_RUN_WARNING << "Component interface proxy \"" << GetProxyName()
                                  << "\" detected SERVER COMPONENT DISCONNECTION (connection id: \"" << ConnectionID
                                  << "\")" << std::endl;
    }
    StopProxy();
}

void mtsComponentInterfaceProxyClient::Error(const std::string & message)
{
    LogError(ClientPrefix + message);
}

bool mtsComponentInterfaceProxyClient::AddPerEventSerializer(const CommandIDType & eventID,
                                                             mtsProxySerializer * serializer,
                                                             const std::string & eventName)
{
    bool added = false;
    if (serializer) {
        std::lock_guard<std::mutex> lock(PerEventLock);
        added = PerEventSerializerMap.insert(std::make_pair(eventID, PerEvent{serializer, eventName})).second;
    }
    if (!added) {
        Error("failed to add per-event serializer");
    }
    return added;
}
