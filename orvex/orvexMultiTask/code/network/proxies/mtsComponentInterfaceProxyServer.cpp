// The component-interface server's life cycle, its wire servant and monitor thread, and its one
// peer: registration and loss. Calls to the peer: mtsComponentInterfaceProxyServerCalls.cpp;
// requests from it: mtsComponentInterfaceProxyServerEvents.cpp.
#include "mtsComponentInterfaceProxyServer.h"

#include <mtsManagerLocalNetworkInterface.h>

#include <iostream>
#include <sstream>
#include <string>

// Runs one endpoint of a cross-process interface connection from start to stop. StartProxy sets up
// Ice and starts a worker; the endpoint then gets its servant from CreateServant and its monitor
// thread from StartServant. The servant takes the peer's calls, loads a shared atomic pointer to
// the server and hands them to the Receive methods, while the monitor thread pings the peer. A
// lost peer ends in OnClientDisconnect, which drops it, wakes waiting callers and asks the local
// manager to disconnect. Stopping wakes those callers first, then ends the endpoint and makes the
// servant forget the server.
CMN_IMPLEMENT_SERVICES(mtsComponentInterfaceProxyServer)

namespace {

const char * const ServerCategory = "mtsComponentInterfaceProxyServer";
const char * const ServerPrefix = "mtsComponentInterfaceProxyServer: ";

// Turns any streamable value into text between double quotes, so a numeric client id 7 is logged
// as "7".
template <class _valueType>
std::string Quoted(const _valueType & value)
{
    std::ostringstream text;
    text << '"' << value << '"';
    return text.str();
}

// The caller's connection key; false when the request carries none.
bool ConnectionKeyOf(const Ice::Current & current, std::string & connectionKey)
{
    const Ice::Context::const_iterator entry = current.ctx.find(mtsComponentInterfaceProxyServer::GetConnectionIDKey());
    if (entry == current.ctx.end()) {
        return false;
    }
    // Written only when the entry exists; on false the caller's string keeps what it held.
    connectionKey = entry->second;
    return true;
}

} // namespace

// The wire servant: forwards each request to its server, which it forgets when stopped, and runs
// the monitor loop that pings the peer.
class mtsComponentInterfaceProxyServer::ComponentInterfaceServerI:
    public mtsComponentInterfaceProxy::ComponentInterfaceServer,
    public IceUtil::Monitor<IceUtil::Mutex>
{
public:
    // The server pointer is raw and not owned. Started stays false until Start has launched the
    // thread, so stopping a servant that was never started joins nothing.
    ComponentInterfaceServerI(const Ice::CommunicatorPtr & communicator, const Ice::LoggerPtr & logger,
                              mtsComponentInterfaceProxyServer * server):
        Communicator(communicator),
        Logger(logger),
        Server(server),
        Started(false)
    {}

    ~ComponentInterfaceServerI() override {
        Stop();
    }

    // The monitor thread is given the reference-counted handle rather than a bare this. The lock
    // covers both creating the thread object and starting it, so Stop cannot take Sender out in
    // between.
    bool Start(mtsComponentInterfaceProxyServer & server, const ComponentInterfaceServerIPtr & self) {
        server.LogTrace(ServerCategory, "Send thread starts");
        Lock lock(*this);
        Sender = new SenderThread<ComponentInterfaceServerIPtr>(self);
        Started = server.StartSenderThread(Sender);
        return Started;
    }

    void Run(void) {
        // The pointer is read once and captured for the loop. The loop's condition and its action
        // both look at the member again, so clearing it in Stop ends the pinging.
        mtsComponentInterfaceProxyServer * server = Server;
        if (!server) {
            return;
        }
        server->RunKeepAlive(ServerKeepAlivePeriod, [this] { return IsActiveProxy(); }, [this, server] {
            // Stop may have cleared the pointer after the loop's condition was tested; this second
            // look skips a ping to a server that is going down.
            if (!Server) {
                return;
            }
            // A failed ping that surfaces as an Ice exception is logged here and does not leave
            // the loop's action; exceptions of other types are not caught.
            try {
                server->MonitorConnections();
            } catch (const IceUtil::Exception & exception) {
                server->LogPrint(std::string("ComponentInterfaceServerI: Server component disconnection detected: ")
                                 + mtsProxyBaseSupport::ExceptionText(exception));
            }
        });
    }

    // Forgets the server and waits for the monitor thread; later calls do nothing.
    void Stop(void) {
        // The exchange lets exactly one caller obtain the pointer. A second or concurrent Stop
        // gets null and returns at once, without waiting for the first one's join.
        mtsComponentInterfaceProxyServer * server = Server.exchange(nullptr);
        if (!server || !Started) {
            return;
        }
        // The thread handle is moved out under the lock, which notify also requires, but stopped
        // and joined after the lock is released. Joining with it held would block a monitor thread
        // that needs this same lock to finish.
        KeepAliveThreadPtr sender;
        {
            Lock lock(*this);
            notify();
            sender = Sender;
            Sender = 0;
        }
        if (sender) {
            sender->Stop();
            sender->Join(StopTimeout);
        }
        // Uses the local copy, since the member has been null since the exchange above.
        server->LogPrint("ComponentInterfaceServerI: Stopped and destroyed callback thread to communicate with clients");
    }

    bool IsActiveProxy(void) const {
        mtsComponentInterfaceProxyServer * server = Server;
        return server && server->IsActiveProxy();
    }

    void TestMessageFromClientToServer(const std::string & message, const Ice::Current & current) override {
        std::string connectionKey;
        // One load into a local serves both the test and the call, so a Stop in between cannot
        // turn the tested pointer into null. The other request handlers follow the same pattern.
        mtsComponentInterfaceProxyServer * server = Server;
        if (server && ConnectionKeyOf(current, connectionKey)) {
            server->ReceiveTestMessageFromClientToServer(connectionKey, message);
        }
    }

    bool AddClient(const std::string & connectingProxyName, Ice::Int connectionID, const Ice::Identity & identity,
                   const Ice::Current & current) override {
        std::string connectionKey;
        mtsComponentInterfaceProxyServer * server = Server;
        if (!server || !ConnectionKeyOf(current, connectionKey)) {
            return false;
        }
        Lock lock(*this);
        // The proxy is created on the incoming connection, so calls to the peer travel back over
        // the link it opened. uncheckedCast sends nothing, whereas a checked cast would call the
        // peer while it is still waiting for this answer.
        const ComponentInterfaceClientProxyType clientProxy =
            ComponentInterfaceClientProxyType::uncheckedCast(current.con->createProxy(identity));
        return server->ReceiveAddClient(connectionKey, connectingProxyName, static_cast<ConnectionIDType>(connectionID),
                                        clientProxy);
    }

    void Refresh(const Ice::Current & current) override {
        std::string connectionKey;
        ConnectionKeyOf(current, connectionKey);
    }

    void Shutdown(const Ice::Current & current) override {
        std::string connectionKey;
        ConnectionKeyOf(current, connectionKey);
    }

    bool FetchEventGeneratorProxyPointers(const std::string & clientComponentName, const std::string & requiredInterfaceName,
                                          mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet & eventGeneratorProxyPointers,
                                          const Ice::Current & current) override {
        std::string connectionKey;
        mtsComponentInterfaceProxyServer * server = Server;
        // Returning false leaves the output set untouched, so the peer must look at the result
        // before using the set.
        if (!server || !ConnectionKeyOf(current, connectionKey)) {
            return false;
        }
        return server->ReceiveFetchEventGeneratorProxyPointers(clientComponentName, requiredInterfaceName,
                                                               eventGeneratorProxyPointers);
    }

    void ExecuteEventVoid(Ice::Long eventID, const Ice::Current &) override {
        // Once the server is forgotten the event is dropped, and the peer still sees a normal
        // return.
        if (mtsComponentInterfaceProxyServer * server = Server) {
            server->ReceiveExecuteEventVoid(eventID);
        }
    }

    void ExecuteEventWriteSerialized(Ice::Long eventID, const std::string & argument, const Ice::Current &) override {
        if (mtsComponentInterfaceProxyServer * server = Server) {
            server->ReceiveExecuteEventWriteSerialized(eventID, argument);
        }
    }

    void ExecuteEventReturnSerialized(Ice::Long eventID, Ice::Long resultAddress, const std::string & result,
                                      const Ice::Current &) override {
        if (mtsComponentInterfaceProxyServer * server = Server) {
            server->ReceiveExecuteEventReturnSerialized(eventID, resultAddress, result);
        }
    }

private:
    Ice::CommunicatorPtr Communicator;
    // Replaced and taken out under this object's monitor lock; null again after a completed Stop.
    KeepAliveThreadPtr Sender;
    Ice::LoggerPtr Logger;
    // Not owned. Atomic because the request handlers, the monitor thread and Stop use it from
    // different threads; null means stopped and is never set back.
    std::atomic<mtsComponentInterfaceProxyServer *> Server;
    std::atomic<bool> Started;
};

mtsComponentInterfaceProxyServer::mtsComponentInterfaceProxyServer(const std::string & adapterName,
                                                                   const std::string & communicatorID,
                                                                   ConnectionIDType connectionID,
                                                                   const std::string & peerName):
    BaseServerType("config.server", adapterName, communicatorID, true),
    ServedConnectionID(connectionID),
    PeerName(peerName),
    StopReported(false),
    LastResultKey(0),
    WaitingBlockingCalls(0),
    BlockingEventID(0),
    ReturnEventID(0),
    PeerLost(false),
    Dispatcher(new mtsOrderedDispatcher("CIPD"))
{
    // The dispatcher and the property are set in the constructor so that both are in place before
    // StartProxy calls IceInitialize.
    SetDispatcher(Dispatcher);
    OverrideProperty(mtsOrderedDispatcher::SerializeKey(), "1");
}

mtsComponentInterfaceProxyServer::~mtsComponentInterfaceProxyServer()
{
    // Within a destructor this virtual call resolves to this class's own StopProxy. It returns
    // early when the state is below PROXY_ACTIVE, so the servant is stopped separately below; a
    // repeated Stop does nothing. The dispatcher goes last, after the endpoint that feeds it.
    StopProxy();
    if (ServantHandle) {
        ServantHandle->Stop();
    }
    Dispatcher->Stop();
}

bool mtsComponentInterfaceProxyServer::StartProxy(mtsComponentProxy * owner)
{
    IceInitialize();
    if (!InitSuccessFlag) {
        Error("ICE proxy server Initialization failed");
        return false;
    }
    // the process's local manager through its contract: this endpoint depends on it, not on the manager
    SetProxyOwner(owner, "On" + mtsManagerLocalNetworkInterface::GetProcessManager()->GetProcessName(""));
    if (!StartWorker<mtsComponentInterfaceProxyServer>("CIPS", {"mtsComponentInterfaceProxyServer", "server"})) {
        Error("failed to start the worker thread");
        // Ice is already initialised at this point, so the endpoint has to be taken down before
        // the failure is returned.
        StopEndpoint();
        return false;
    }
    return WaitForStartup(WorkerStarted, "mtsComponentInterfaceProxyServer");
}

void mtsComponentInterfaceProxyServer::StartServant(void)
{
    if (ServantHandle) {
        // The handle is passed to its own object so that the monitor thread can be given a counted
        // reference. It is null until CreateServant has run.
        ServantHandle->Start(*this, ServantHandle);
    }
}

void mtsComponentInterfaceProxyServer::OnWorkerEnd(void)
{
    LogTrace(ServerCategory, "Proxy server terminates");
    StopProxy();
}

void mtsComponentInterfaceProxyServer::StopProxy(void)
{
    const ProxyStateType state = GetProxyState();
    // The states are compared by order: anything below PROXY_ACTIVE returns without waking callers
    // or printing the stop line.
    if (state < PROXY_ACTIVE) {
        return;
    }
    // Comes before the base stop, so callers blocked on an event from the peer are released first
    // and do not sit out the shutdown of the endpoint's threads.
    WakeWaitingCallers();
    try {
        BaseServerType::StopProxy();
        // Skipped when the base stop throws; the destructor's own call to the servant's Stop
        // covers that case.
        StopServant();
    } catch (const IceUtil::Exception & exception) {
        Error(mtsProxyBaseSupport::ExceptionText(exception));
    }
    // a caller that found the stop under way has waited for it above; the first one reports it
    if (!StopReported.exchange(true)) {
        {
            // StateLock guards IceGUID; the inner block releases it before anything is printed.
            std::lock_guard<std::mutex> lock(StateLock);
            IceGUID.clear();
        }
        // the base stop has released the logger: standard output
        std::cout << ServerPrefix << "Stopped component interface proxy server" << std::endl;
    }
}

Ice::ObjectPtr mtsComponentInterfaceProxyServer::CreateServant(void)
{
    // Kept as a member as well as returned, because StartServant and StopServant need the concrete
    // type. The servant receives a raw pointer to this server, so it must be stopped before the
    // server is gone.
    ServantHandle = new ComponentInterfaceServerI(GetCommunicator(), GetLogger(), this);
    return ServantHandle;
}

void mtsComponentInterfaceProxyServer::StopServant(void)
{
    if (ServantHandle) {
        ServantHandle->Stop();
    }
}

void mtsComponentInterfaceProxyServer::Error(const std::string & message)
{
    LogError(std::string(ServerPrefix) + message);
}

bool mtsComponentInterfaceProxyServer::AddConnectionInformation(ConnectionIDType connectionID)
{
    // The id is mapped to itself because the peer is registered with its connection id as client
    // id: connection 5 is stored as 5 to 5, and losing client 5 finds connection 5. A repeated id
    // changes nothing and gives false.
    return ConnectionIDMap.insert(std::make_pair(connectionID, connectionID)).second;
}

bool mtsComponentInterfaceProxyServer::AddPerCommandSerializer(const CommandIDType & commandID,
                                                               mtsProxySerializer * serializer,
                                                               const std::string & commandName)
{
    // A null serializer is refused before the map is touched, and a command id already present
    // keeps its first serializer and name. The pointer is stored raw and not deleted by this
    // class, so the serializer must outlive the calls that use it.
    if (!serializer || !PerCommandMap.insert(std::make_pair(commandID, PerCommand{serializer, commandName})).second) {
        Error("AddPerCommandSerializer: failed to add per-command serializer");
        return false;
    }
    return true;
}

mtsProxySerializer * mtsComponentInterfaceProxyServer::FindSerializer(const CommandIDType & commandID) const
{
    // Read without a lock, which relies on the map being complete before the first call.
    const std::map<CommandIDType, PerCommand>::const_iterator found = PerCommandMap.find(commandID);
    return found == PerCommandMap.end() ? nullptr : found->second.Serializer;
}

mtsComponentInterfaceProxyServer::ComponentInterfaceClientProxyType
mtsComponentInterfaceProxyServer::GetNetworkProxyClient(ClientIDType clientID)
{
    // An inactive server answers null silently, while an unknown id on an active one also logs an
    // error.
    if (!IsActiveProxy()) {
        return 0;
    }
    ClientInformation client;
    if (!GetClientByClientID(clientID, client)) {
        Error("GetNetworkProxyClient: no client proxy connected with client id: " + std::to_string(clientID));
        return 0;
    }
    return client.ClientProxy;
}


bool mtsComponentInterfaceProxyServer::ReceiveAddClient(const std::string & connectionKey,
                                                        const std::string & connectingProxyName,
                                                        ConnectionIDType connectionID,
                                                        const ComponentInterfaceClientProxyType & clientProxy)
{
    // only the connection's own peer, once
    bool accepted = (connectionID == ServedConnectionID) && (connectingProxyName == PeerName);
    // The map is looked at only when id and name both match. For a server made for connection 5
    // and peer "AOnB", id 5 with name "COnB" is refused here, and so is a second "AOnB" with id 5
    // while the first is still registered. The lock ends before AddProxyClient; registrations do
    // not interleave because the dispatcher runs requests one at a time.
    if (accepted) {
        std::lock_guard<std::mutex> lock(ClientMapLock);
        accepted = ClientIDMap.empty();
    }
    if (!accepted || !AddProxyClient(connectingProxyName, connectionID, connectionKey, clientProxy)) {
        Error("ReceiveAddClient: failed to add proxy client: " + connectingProxyName);
        return false;
    }
    return true;
}


bool mtsComponentInterfaceProxyServer::ClientLossExpected(void) const
{
    return mtsManagerLocalNetworkInterface::GetProcessManager()->IsLeaving();
}


bool mtsComponentInterfaceProxyServer::OnClientDisconnect(const ClientIDType & clientID)
{
    // An inactive server has nothing left to drop, so this counts as success.
    if (!IsActiveProxy()) {
        return true;
    }
    // The global manager tears the link down already: the peer is dropped and its waiting callers
    // woken, with no report and no disconnection asked for.
    if (ClientLossExpected()) {
        RemoveProxyClientByClientID(clientID);
        WakeWaitingCallers();
        return true;
    }
    LogWarning(std::string(ServerPrefix) + "COMP.INT.SERVER detected COMP.INT.CLIENT DISCONNECTION: " + Quoted(clientID));
    // The result is held back so that the waiting callers are woken even when a disconnection step
    // failed; returning straight away would leave them waiting for events that cannot come.
    const bool disconnected = DisconnectClient(clientID);
    WakeWaitingCallers();
    return disconnected;
}


bool mtsComponentInterfaceProxyServer::DisconnectClient(ClientIDType clientID)
{
    // Also null when the server became inactive after the caller's test, so a stop that overtakes
    // the loss ends here with false.
    if (!GetNetworkProxyClient(clientID)) {
        Error("OnClientDisconnect: no client proxy found with client id: " + Quoted(clientID));
        return false;
    }
    // From here on the peer is out of the registry. The later failures do not put it back, so
    // false does not mean that the client is still registered.
    if (!RemoveProxyClientByClientID(clientID)) {
        Error("OnClientDisconnect: failed to remove client from client map: " + Quoted(clientID));
        return false;
    }
    // Finds an entry only if AddConnectionInformation was called with this id; without it the
    // manager is not asked to disconnect.
    const std::map<ClientIDType, ConnectionIDType>::const_iterator connection = ConnectionIDMap.find(clientID);
    if (connection == ConnectionIDMap.end()) {
        Error("OnClientDisconnect: no connection information found: " + Quoted(clientID));
        return false;
    }
    std::ostringstream text;
    text << "connection id [ " << connection->second << " ]";
    // The manager's answer decides the result. Its refusal is logged as a warning, with the id in
    // the form "connection id [ 5 ]".
    if (mtsManagerLocalNetworkInterface::GetProcessManager()->Disconnect(connection->second)) {
        LogPrint(std::string(ServerPrefix) + "OnClientDisconnect: requested disconnection, " + text.str());
        return true;
    }
    LogWarning(std::string(ServerPrefix) + "OnClientDisconnect: failed to request disconnection: " + text.str());
    return false;
}
