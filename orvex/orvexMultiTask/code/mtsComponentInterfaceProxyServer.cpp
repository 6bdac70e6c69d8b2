/*
 * Connects one remote peer over ICE: commands go out to it, its events come back, and callers
 * still waiting for a queued result are tracked. StartProxy launches Runner on a worker thread,
 * which activates the proxy, starts the servant's monitor thread and blocks until shutdown.
 * Outgoing calls pass through CallPeer and, if the caller may have to wait, CallBlocking or
 * CallWithResult, which register the wait before the request leaves. Incoming requests reach the
 * servant, whose Receive counterparts settle those waits. WakeWaitingCallers releases whoever is
 * left on disconnection or stop. Where both locks are needed, EventReadLock is taken before
 * NumbersLock.
 */
#include "mtsComponentInterfaceProxyServer.h"

#include <mtsGenericObject.h>
#include <mtsManagerLocal.h>
#include <mtsMulticastCommandVoidProxy.h>
#include <mtsMulticastCommandWriteProxy.h>
#include <mtsProxySerializer.h>

#include <cmnClassServicesBase.h>

#include <iostream>
#include <memory>
#include <sstream>

CMN_IMPLEMENT_SERVICES(mtsComponentInterfaceProxyServer)

namespace {

const char * const Category = "mtsComponentInterfaceProxyServer";
const char * const Prefix = "mtsComponentInterfaceProxyServer: ";

// Streams the value between double quotes for log messages, so the id 5 is logged as "5" with its
// quotes.
template <class _valueType>
std::string Quoted(const _valueType & value)
{
    std::ostringstream text;
    text << '"' << value << '"';
    return text.str();
}

template <class _valueType>
std::string Text(const _valueType & value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// The caller's connection key; false when the request carries none.
bool ConnectionKeyOf(const Ice::Current & current, std::string & connectionKey)
{
    // The key travels in the request context under a name given by GetConnectionIDKey. The output
    // string is left untouched when the entry is absent, so callers must test the return value
    // before using it.
    const Ice::Context::const_iterator entry = current.ctx.find(mtsComponentInterfaceProxyServer::GetConnectionIDKey());
    if (entry == current.ctx.end()) {
        return false;
    }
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
    ComponentInterfaceServerI(const Ice::CommunicatorPtr & communicator, const Ice::LoggerPtr & logger,
                              mtsComponentInterfaceProxyServer * server):
        Communicator(communicator),
        Logger(logger),
        Server(server),
        Started(false)
    {}

    // Stop exchanges the server pointer for null, so this call has no effect when the servant was
    // stopped earlier.
    ~ComponentInterfaceServerI() override {
        Stop();
    }

    // The thread gets the reference-counted handle to this servant rather than a bare pointer.
    // Started records whether the thread really runs, and Stop relies on it to decide whether
    // there is anything to join.
    bool Start(mtsComponentInterfaceProxyServer & server, const ComponentInterfaceServerIPtr & self) {
        server.LogTrace(Category, "Send thread starts");
        Lock lock(*this);
        Sender = new SenderThread<ComponentInterfaceServerIPtr>(self);
        Started = server.StartSenderThread(Sender);
        return Started;
    }

    // Body of the monitor thread. The pointer is copied once because Stop may clear Server at any
    // moment; the copy stays usable for logging within a round, while Server itself is read again
    // at the start of each round to notice a stop.
    void Run(void) {
        mtsComponentInterfaceProxyServer * server = Server;
        if (!server) {
            return;
        }
        // The first callback tells the loop whether to go on, the second does the work of one
        // round. An ICE exception while pinging is logged inside the round, so it does not escape
        // from the callback and end the thread.
        server->RunKeepAlive(ServerKeepAlivePeriod, [this] { return IsActiveProxy(); }, [this, server] {
            if (!Server) {
                return;
            }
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
        // Clearing the pointer comes first, so requests arriving from now on find no server and
        // are refused or ignored. The exchange also lets exactly one caller get the non-null
        // pointer and go on to the join.
        mtsComponentInterfaceProxyServer * server = Server.exchange(nullptr);
        if (!server || !Started) {
            return;
        }
        KeepAliveThreadPtr sender;
        {
            // Sender is moved to a local handle under the lock, and the join happens after the
            // lock is released. Joining inside this block would hold up AddClient, which takes the
            // same monitor, for as long as the thread needs to finish.
            Lock lock(*this);
            notify();
            sender = Sender;
            Sender = 0;
        }
        if (sender) {
            sender->Stop();
            sender->Join(StopTimeout);
        }
        server->LogPrint("ComponentInterfaceServerI: Stopped and destroyed callback thread to communicate with clients");
    }

    // Tests the pointer first, because after Stop there is no server left to ask; a stopped
    // servant therefore counts as inactive.
    bool IsActiveProxy(void) const {
        mtsComponentInterfaceProxyServer * server = Server;
        return server && server->IsActiveProxy();
    }

    void TestMessageFromClientToServer(const std::string & message, const Ice::Current & current) override {
        std::string connectionKey;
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
        // The monitor stays locked until ReceiveAddClient has returned. That method checks for an
        // empty client map and inserts in two separate steps, so two overlapping requests could
        // otherwise both find the map empty.
        Lock lock(*this);
        // createProxy on the incoming connection yields a proxy that calls back over that same
        // connection, so the peer needs no endpoint of its own. The unchecked cast makes no remote
        // call, whereas a checked one would query the peer while it is still waiting for this
        // answer.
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
        // The key must be present for the request to be served, but its value is not passed on;
        // the lookup goes by component and interface name.
        if (!server || !ConnectionKeyOf(current, connectionKey)) {
            return false;
        }
        return server->ReceiveFetchEventGeneratorProxyPointers(clientComponentName, requiredInterfaceName,
                                                               eventGeneratorProxyPointers);
    }

    void ExecuteEventVoid(Ice::Long eventID, const Ice::Current &) override {
        // Server is read once into a local, so a Stop between the test and the call cannot turn
        // the tested pointer into null. The same pattern is used in the other handlers.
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
    KeepAliveThreadPtr Sender;
    Ice::LoggerPtr Logger;
    // Atomic because ICE dispatch threads and the monitor thread read it while Stop clears it.
    // Null means stopped.
    std::atomic<mtsComponentInterfaceProxyServer *> Server;
    std::atomic<bool> Started;
};

// The connection id and peer name given here are the only pair ReceiveAddClient will accept. The
// event ids start at 0, which AcceptedEvent refuses, so no system event can be raised until the
// peer has fetched the event generators. LastResultKey is incremented before use, which makes the
// first key 1.
mtsComponentInterfaceProxyServer::mtsComponentInterfaceProxyServer(const std::string & adapterName,
                                                                   const std::string & communicatorID,
                                                                   ConnectionIDType connectionID,
                                                                   const std::string & peerName):
    BaseServerType("config.server", adapterName, communicatorID, true),
    StartupSignal(new osaThreadSignal),
    ServedConnectionID(connectionID),
    PeerName(peerName),
    StopReported(false),
    LastResultKey(0),
    WaitingBlockingCalls(0),
    BlockingEventID(0),
    ReturnEventID(0),
    PeerLost(false)
{}

mtsComponentInterfaceProxyServer::~mtsComponentInterfaceProxyServer()
{
    // StopProxy returns at once if the proxy never became active, and then the servant would keep
    // its pointer to this object. The explicit Stop below covers that case and does nothing if the
    // servant has already been stopped.
    StopProxy();
    if (ServantHandle) {
        ServantHandle->Stop();
    }
    delete StartupSignal;
}

// Runs the start in order: ICE first, then the owner, then the worker thread. If the thread cannot
// be started, the endpoint already set up by the initialization is stopped again. The final wait
// ties the return value to Runner reaching its startup signal, not merely to the thread having
// been created.
bool mtsComponentInterfaceProxyServer::StartProxy(mtsComponentProxy * owner)
{
    IceInitialize();
    if (!InitSuccessFlag) {
        Error("ICE proxy server Initialization failed");
        return false;
    }
    SetProxyOwner(owner, "On" + mtsManagerLocal::GetInstance()->GetProcessName());
    if (!StartWorkerThread<mtsComponentInterfaceProxyServer>("CIPS", &Runner)) {
        Error("failed to start the worker thread");
        StopEndpoint();
        return false;
    }
    return WaitForStartup(*StartupSignal, "mtsComponentInterfaceProxyServer");
}

// Thread function of the worker. It stays in WaitForShutdown for the life of the proxy, and every
// path after the cast, exceptions included, ends in StopProxy.
void mtsComponentInterfaceProxyServer::Runner(ThreadArguments * arguments)
{
    mtsComponentInterfaceProxyServer * server = dynamic_cast<mtsComponentInterfaceProxyServer *>(arguments->Proxy);
    if (!server) {
        CMN_LOG_RUN_ERROR << "mtsComponentInterfaceProxyServer: failed to create a proxy server." << std::endl;
        return;
    }
    server->LogTrace(Category, "proxy server starts");
    try {
        // The state must be active before the monitor thread starts, since its loop asks
        // IsActiveProxy. The startup signal comes last, so StartProxy is released only once the
        // servant has been started.
        server->ChangeProxyState(PROXY_ACTIVE);
        if (server->ServantHandle) {
            server->ServantHandle->Start(*server, server->ServantHandle);
        }
        server->StartupSignal->Raise();
        server->WaitForShutdown();
    } catch (const IceUtil::Exception & exception) {
        server->LogError(std::string(Prefix) + mtsProxyBaseSupport::ExceptionText(exception));
    } catch (...) {
        server->LogError("mtsComponentInterfaceProxyServer: exception at mtsComponentInterfaceProxyServer::Runner()");
    }
    server->LogTrace(Category, "Proxy server terminates");
    server->StopProxy();
}

// May be called more than once and from different threads: by Runner when it ends, by the
// destructor and from outside. A repeated call finds no waiting callers left, and StopReported
// keeps the final cleanup and message to a single run.
void mtsComponentInterfaceProxyServer::StopProxy(void)
{
    const ProxyStateType state = GetProxyState();
    if (state < PROXY_ACTIVE) {
        return;
    }
    // Waiting callers are released before the endpoint goes down, because afterwards no event from
    // the peer could arrive to end their wait.
    WakeWaitingCallers();
    try {
        BaseServerType::StopProxy();
        StopServant();
    } catch (const IceUtil::Exception & exception) {
        Error(mtsProxyBaseSupport::ExceptionText(exception));
    }
    // a caller that found the stop under way has waited for it above; the first one reports it
    if (!StopReported.exchange(true)) {
        // IceGUID is shared state and is cleared under StateLock.
        StateLock.Lock();
        IceGUID.clear();
        StateLock.Unlock();
        // the base stop has released the logger: standard output
        std::cout << Prefix << "Stopped component interface proxy server" << std::endl;
    }
}

Ice::ObjectPtr mtsComponentInterfaceProxyServer::CreateServant(void)
{
    // The typed handle is kept beside the returned generic one, because Runner and StopServant
    // need Start and Stop, which the ICE object type does not offer.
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
    LogError(std::string(Prefix) + message);
}

// Stores the id under itself, for example 7 to 7, and returns false for a duplicate.
// DisconnectClient later searches this map by client id, so an entry is found only where client id
// and connection id are the same number.
bool mtsComponentInterfaceProxyServer::AddConnectionInformation(ConnectionIDType connectionID)
{
    return ConnectionIDMap.insert(std::make_pair(connectionID, connectionID)).second;
}

// The first serializer registered for a command stays; a null pointer or a second registration is
// refused with an error. The map holds plain pointers that the destructor does not delete, so the
// serializers must outlive their use here.
bool mtsComponentInterfaceProxyServer::AddPerCommandSerializer(const CommandIDType & commandID,
                                                               mtsProxySerializer * serializer)
{
    if (!serializer || !PerCommandSerializerMap.insert(std::make_pair(commandID, serializer)).second) {
        Error("AddPerCommandSerializer: failed to add per-command serializer");
        return false;
    }
    return true;
}

mtsProxySerializer * mtsComponentInterfaceProxyServer::FindSerializer(const CommandIDType & commandID) const
{
    const std::map<CommandIDType, mtsProxySerializer *>::const_iterator found = PerCommandSerializerMap.find(commandID);
    return found == PerCommandSerializerMap.end() ? nullptr : found->second;
}

// Returns a null proxy when the server is inactive, without logging, or when the client id is
// unknown, with an error. Callers must test the result before calling through it.
mtsComponentInterfaceProxyServer::ComponentInterfaceClientProxyType
mtsComponentInterfaceProxyServer::GetNetworkProxyClient(ClientIDType clientID)
{
    if (!IsActiveProxy()) {
        return 0;
    }
    ClientInformation client;
    if (!GetClientByClientID(clientID, client)) {
        Error("GetNetworkProxyClient: no client proxy connected with client id: " + Text(clientID));
        return 0;
    }
    return client.ClientProxy;
}

// Turns an argument into wire text with the serializer of its command. Empty output counts as
// failure, so callers pass in an empty string; text left over from before could hide a failed
// serialization.
bool mtsComponentInterfaceProxyServer::SerializeArgument(const char * operation, const CommandIDType & commandID,
                                                         const mtsGenericObject & argument, std::string & text)
{
    mtsProxySerializer * serializer = FindSerializer(commandID);
    if (!serializer) {
        Error(std::string(operation) + ": cannot find per-command serializer");
        return false;
    }
    serializer->Serialize(argument, text);
    if (text.empty()) {
        Error(std::string(operation) + ": serialization failure: " + argument.ToString());
        return false;
    }
    return true;
}

// Common frame of the outgoing commands: finds the peer, runs the given call and turns a network
// exception into a disconnection. True means the exchange was completed, not that the command
// succeeded; that is told by executionResult. When the call is refused before it is sent,
// executionResult keeps its old value.
template <class _callType>
bool mtsComponentInterfaceProxyServer::CallPeer(const char * operation, ClientIDType clientID,
                                                mtsExecutionResult * executionResult,
                                                const char * missingText, _callType call)
{
    // the peer first: a call for an unknown client is refused before anything is serialized
    if (!IsActiveProxy()) {
        return false;
    }
    const ComponentInterfaceClientProxyType peer = GetNetworkProxyClient(clientID);
    if (!peer) {
        // A null missingText suppresses this message, as the read command does. An empty string
        // still logs it, just without a suffix.
        if (missingText) {
            Error(std::string(operation) + ": no proxy client found or inactive proxy: " + Text(clientID) + missingText);
        }
        return false;
    }
    try {
        return call(peer);
    } catch (const IceUtil::Exception & exception) {
        Error(std::string(operation) + ": network exception: " + mtsProxyBaseSupport::ExceptionText(exception));
        // By the time this runs, CallBlocking or CallWithResult has already withdrawn the
        // registration of the failed call while the exception passed through. The disconnection
        // therefore wakes the other waiting callers, and this one learns of the failure from the
        // result code and the false return.
        OnClientDisconnect(clientID);
        if (executionResult) {
            *executionResult = mtsExecutionResult::RESULT_NETWORK_ERROR;
        }
        return false;
    }
}

bool mtsComponentInterfaceProxyServer::SendFetchFunctionProxyPointers(ClientIDType clientID,
                                                                      const std::string & requiredInterfaceName,
                                                                      mtsComponentInterfaceProxy::FunctionProxyPointerSet & functionProxyPointers)
{
    return CallPeer("SendFetchFunctionProxyPointers", clientID, nullptr, "",
                    [&](const ComponentInterfaceClientProxyType & peer) {
                        return peer->FetchFunctionProxyPointers(requiredInterfaceName, functionProxyPointers);
                    });
}

bool mtsComponentInterfaceProxyServer::SendExecuteCommandVoid(ClientIDType clientID, CommandIDType commandID,
                                                              mtsBlockingType blocking,
                                                              mtsExecutionResult & executionResult)
{
    // The remote method reports its outcome as a byte, which is converted to the result
    // enumeration inside the callback, because CallBlocking inspects executionResult as soon as
    // the callback returns.
    return CallPeer("SendExecuteCommandVoid", clientID, &executionResult, "",
                    [&](const ComponentInterfaceClientProxyType & peer) {
                        return CallBlocking(blocking, executionResult, [&] {
                            Ice::Byte result = 0;
                            peer->ExecuteCommandVoid(commandID, blocking == MTS_BLOCKING_CALL, result);
                            executionResult = static_cast<mtsExecutionResult::Enum>(result);
                        });
                    });
}

bool mtsComponentInterfaceProxyServer::SendExecuteCommandWriteSerialized(ClientIDType clientID, CommandIDType commandID,
                                                                         mtsBlockingType blocking,
                                                                         mtsExecutionResult & executionResult,
                                                                         const mtsGenericObject & argument)
{
    static const char * const operation = "SendExecuteCommandWriteSerialized";
    return CallPeer(operation, clientID, &executionResult,
                    blocking == MTS_BLOCKING_CALL ? ", BLOCKING" : ", NON-BLOCKING",
                    [&](const ComponentInterfaceClientProxyType & peer) {
                        std::string text;
                        // Serialization comes before CallBlocking, so a failure here leaves the
                        // count of waiting calls unchanged and sends nothing.
                        if (!SerializeArgument(operation, commandID, argument, text)) {
                            return false;
                        }
                        return CallBlocking(blocking, executionResult, [&] {
                            Ice::Byte result = 0;
                            peer->ExecuteCommandWriteSerialized(commandID, text, blocking == MTS_BLOCKING_CALL, result);
                            executionResult = static_cast<mtsExecutionResult::Enum>(result);
                        });
                    });
}

bool mtsComponentInterfaceProxyServer::SendExecuteCommandReadSerialized(ClientIDType clientID, CommandIDType commandID,
                                                                        mtsExecutionResult & executionResult,
                                                                        mtsGenericObject & argument)
{
    static const char * const operation = "SendExecuteCommandReadSerialized";
    return CallPeer(operation, clientID, &executionResult, nullptr,
                    [&](const ComponentInterfaceClientProxyType & peer) {
                        std::string text;
                        Ice::Byte result = 0;
                        peer->ExecuteCommandReadSerialized(commandID, text, result);
                        executionResult = static_cast<mtsExecutionResult::Enum>(result);
                        // A command that ran but failed still returns true, with the reason in
                        // executionResult and the argument left as it was. False is kept for
                        // exchanges that could not be completed, such as a missing serializer.
                        if (executionResult.GetResult() != mtsExecutionResult::RESULT_SUCCEEDED) {
                            Error(std::string(operation) + ": command execution failed, "
                                  + mtsExecutionResult::ToString(executionResult));
                            return true;
                        }
                        mtsProxySerializer * serializer = FindSerializer(commandID);
                        if (!serializer) {
                            Error(std::string(operation) + ": cannot find per-command serializer");
                            return false;
                        }
                        serializer->DeSerialize(text, argument);
                        return true;
                    });
}

bool mtsComponentInterfaceProxyServer::SendExecuteCommandQualifiedReadSerialized(ClientIDType clientID,
                                                                                 CommandIDType commandID,
                                                                                 mtsExecutionResult & executionResult,
                                                                                 const mtsGenericObject & argument1,
                                                                                 mtsGenericObject & argument2)
{
    static const char * const operation = "SendExecuteCommandQualifiedReadSerialized";
    return CallPeer(operation, clientID, &executionResult, "",
                    [&](const ComponentInterfaceClientProxyType & peer) {
                        std::string text;
                        if (!SerializeArgument(operation, commandID, argument1, text)) {
                            return false;
                        }
                        std::string answer;
                        Ice::Byte result = 0;
                        peer->ExecuteCommandQualifiedReadSerialized(commandID, text, answer, result);
                        executionResult = static_cast<mtsExecutionResult::Enum>(result);
                        FindSerializer(commandID)->DeSerialize(answer, argument2);
                        return true;
                    });
}

bool mtsComponentInterfaceProxyServer::SendExecuteCommandVoidReturnSerialized(ClientIDType clientID,
                                                                              CommandIDType commandID,
                                                                              mtsExecutionResult & executionResult,
                                                                              mtsGenericObject & result)
{
    static const char * const operation = "SendExecuteCommandVoidReturnSerialized";
    return CallPeer(operation, clientID, &executionResult, "",
                    [&](const ComponentInterfaceClientProxyType & peer) {
                        // The serializer is looked up before the call, so a command whose result
                        // could not be read is not sent at all.
                        mtsProxySerializer * serializer = FindSerializer(commandID);
                        if (!serializer) {
                            Error(std::string(operation) + ": cannot find per-command serializer");
                            return false;
                        }
                        return CallWithResult(serializer, executionResult, result, [&](Ice::Long address, std::string & text, Ice::Byte & code) {
                            peer->ExecuteCommandVoidReturnSerialized(commandID, address, text, code);
                        });
                    });
}

bool mtsComponentInterfaceProxyServer::SendExecuteCommandWriteReturnSerialized(ClientIDType clientID,
                                                                               CommandIDType commandID,
                                                                               mtsExecutionResult & executionResult,
                                                                               const mtsGenericObject & argument,
                                                                               mtsGenericObject & result)
{
    static const char * const operation = "SendExecuteCommandWriteReturnSerialized";
    return CallPeer(operation, clientID, &executionResult, "",
                    [&](const ComponentInterfaceClientProxyType & peer) {
                        std::string text;
                        if (!SerializeArgument(operation, commandID, argument, text)) {
                            return false;
                        }
                        // SerializeArgument succeeded with the same command id, so this lookup
                        // finds a serializer and the pointer passed on is not null.
                        return CallWithResult(FindSerializer(commandID), executionResult, result,
                                              [&](Ice::Long address, std::string & answer, Ice::Byte & code) {
                            peer->ExecuteCommandWriteReturnSerialized(commandID, text, address, answer, code);
                        });
                    });
}

// Keeps WaitingBlockingCalls equal to the calls whose completion event is still due. The count
// rises before the request leaves, because the event may arrive before the answer does. It falls
// again at once if the call throws or is answered directly; only RESULT_QUEUED leaves it raised.
// With two queued calls the count is 2, one completion event makes it 1, and a lost peer then
// raises the event once.
template <class _callType>
bool mtsComponentInterfaceProxyServer::CallBlocking(mtsBlockingType blocking, mtsExecutionResult & executionResult,
                                                    _callType call)
{
    if (blocking != MTS_BLOCKING_CALL) {
        call();
        return true;
    }
    {
        std::lock_guard<std::mutex> lock(NumbersLock);
        ++WaitingBlockingCalls;
    }
    bool waits = false;
    try {
        call();
        // A queued answer means the caller will go on waiting for BlockingCommandExecuted, and
        // ReceiveExecuteEventVoid does the decrement when that event comes.
        waits = executionResult.GetResult() == mtsExecutionResult::RESULT_QUEUED;
    } catch (...) {
        std::lock_guard<std::mutex> lock(NumbersLock);
        --WaitingBlockingCalls;
        throw;
    }
    if (!waits) {
        std::lock_guard<std::mutex> lock(NumbersLock);
        --WaitingBlockingCalls;
    }
    return true;
}

// Runs a command that returns a value, either in the answer itself or later through a return
// event. While the call is queued, the map keeps a plain pointer to the caller's result object, so
// that object must stay alive until the event has come or WithdrawWaitingResult has been called.
template <class _callType>
bool mtsComponentInterfaceProxyServer::CallWithResult(mtsProxySerializer * serializer,
                                                      mtsExecutionResult & executionResult,
                                                      mtsGenericObject & result, _callType call)
{
    // waiting before the call: the return event of a queued call may come before its answer
    Ice::Long key;
    {
        std::lock_guard<std::mutex> lock(NumbersLock);
        // The peer receives a running number in the address parameter, not a real address: 1 for
        // the first call, 2 for the next. A number sent back by the peer is only looked up in
        // WaitingResults and is not used as a pointer.
        key = ++LastResultKey;
        // The class services are stored beside the pointer, so that a late result can still be
        // read into a fresh object of the right class after the caller has withdrawn.
        WaitingResults[key] = WaitingResult{&result, result.Services()};
    }
    std::string text;
    Ice::Byte code = 0;
    try {
        call(key, text, code);
    } catch (...) {
        WaitingResult taken;
        // The entry must go before the exception leaves, since the caller's object may be
        // destroyed while the stack unwinds and a later event would write to it.
        TakeWaitingResult(key, taken);
        throw;
    }
    executionResult = static_cast<mtsExecutionResult::Enum>(code);
    // Anything but a queued answer is final, so no return event is expected and the key is
    // retired. A false return from TakeWaitingResult does not matter here, as the entry may have
    // been swept by a disconnection in the meantime.
    if (executionResult.GetResult() != mtsExecutionResult::RESULT_QUEUED) {
        WaitingResult taken;
        TakeWaitingResult(key, taken);
    }
    if (executionResult.GetResult() == mtsExecutionResult::RESULT_SUCCEEDED) {
        serializer->DeSerialize(text, result);
    }
    return true;
}

// Finds and erases under one lock, so each key can be redeemed once, whoever comes first: the
// return event or the call itself. When the key is unknown, the output is left unchanged.
bool mtsComponentInterfaceProxyServer::TakeWaitingResult(CommandIDType resultAddress, WaitingResult & waiting)
{
    std::lock_guard<std::mutex> lock(NumbersLock);
    const std::map<CommandIDType, WaitingResult>::iterator found = WaitingResults.find(resultAddress);
    if (found == WaitingResults.end()) {
        return false;
    }
    waiting = found->second;
    WaitingResults.erase(found);
    return true;
}

// Lets a caller give up its wait. The entry is found by the object's address, since the caller
// does not know the key, and is marked rather than erased so that the late result is still
// recognized and discarded. False means no entry refers to the object any more, for instance
// because its result was written or the peer was lost.
bool mtsComponentInterfaceProxyServer::WithdrawWaitingResult(const mtsGenericObject & result)
{
    // Taking EventReadLock makes this wait until a write in progress has finished. Once the method
    // returns, no return event will touch the object.
    std::lock_guard<std::mutex> writeLock(EventReadLock);
    std::lock_guard<std::mutex> lock(NumbersLock);
    for (auto & waiting : WaitingResults) {
        if (waiting.second.Result == &result) {
            waiting.second.Result = nullptr;
            return true;
        }
    }
    return false;
}

void mtsComponentInterfaceProxyServer::SendTestMessageFromServerToClient(const std::string & message)
{
    if (!IsActiveProxy()) {
        return;
    }
    // Works on a copy of the client map, so the map is not locked during remote calls. A failure
    // for one client is printed and the loop goes on with the next.
    const ClientIDMapType clients = GetClientsSnapshot();
    for (const auto & client : clients) {
        if (!client.second.ClientProxy) {
            continue;
        }
        try {
            client.second.ClientProxy->TestMessageFromServerToClient(message);
        } catch (const IceUtil::Exception & exception) {
            std::cerr << "Error: " << mtsProxyBaseSupport::ExceptionText(exception) << std::endl;
        }
    }
}

// Accepts a client only if connection id and name both match the constructor's values and no
// client is registered yet. A second request from the same peer is therefore refused while the
// first is still in the map.
bool mtsComponentInterfaceProxyServer::ReceiveAddClient(const std::string & connectionKey,
                                                        const std::string & connectingProxyName,
                                                        ConnectionIDType connectionID,
                                                        const ComponentInterfaceClientProxyType & clientProxy)
{
    // only the connection's own peer, once
    bool accepted = (connectionID == ServedConnectionID) && (connectingProxyName == PeerName);
    if (accepted) {
        ClientMapLock.Lock();
        accepted = ClientIDMap.empty();
        ClientMapLock.Unlock();
    }
    if (!accepted || !AddProxyClient(connectingProxyName, connectionID, connectionKey, clientProxy)) {
        Error("ReceiveAddClient: failed to add proxy client: " + connectingProxyName);
        return false;
    }
    return true;
}

bool mtsComponentInterfaceProxyServer::ReceiveFetchEventGeneratorProxyPointers(
    const std::string & clientComponentName, const std::string & requiredInterfaceName,
    mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet & eventGeneratorProxyPointers)
{
    // Without an owner, or when the owner cannot supply the pointers, nothing is recorded and no
    // event id becomes valid.
    if (!ProxyOwner || !ProxyOwner->GetEventGeneratorProxyPointer(clientComponentName, requiredInterfaceName,
                                                                   eventGeneratorProxyPointers)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(NumbersLock);
    // Each id given to the peer is noted by kind, and AcceptedEvent later admits only those. The
    // two system events are recognized by name here, because they arrive like ordinary void events
    // but also settle waiting calls.
    for (const auto & element : eventGeneratorProxyPointers.EventGeneratorVoidProxies) {
        HandedOutEvents[EVENT_VOID].insert(element.EventGeneratorProxyId);
        if (element.Name == "BlockingCommandExecuted") {
            BlockingEventID = element.EventGeneratorProxyId;
        } else if (element.Name == "BlockingCommandReturnExecuted") {
            ReturnEventID = element.EventGeneratorProxyId;
        }
    }
    for (const auto & element : eventGeneratorProxyPointers.EventGeneratorWriteProxies) {
        HandedOutEvents[EVENT_WRITE].insert(element.EventGeneratorProxyId);
    }
    return true;
}

// Turns an id from the wire back into a command pointer. The id is the pointer's numeric value, so
// it is checked against the ids handed out before the cast; any other number would be dereferenced
// as an object. An id handed out as a write event but sent as a void one gives null. Takes
// NumbersLock, so the caller must not hold it.
mtsCommandBase * mtsComponentInterfaceProxyServer::AcceptedEvent(EventKind kind, CommandIDType eventID)
{
    std::lock_guard<std::mutex> lock(NumbersLock);
    if (eventID == 0 || HandedOutEvents[kind].count(eventID) == 0) {
        return nullptr;
    }
    return reinterpret_cast<mtsCommandBase *>(static_cast<intptr_t>(eventID));
}

void mtsComponentInterfaceProxyServer::ReceiveExecuteEventVoid(CommandIDType eventID)
{
    // The dynamic cast of a null pointer is null again, so a refused id and a command of the wrong
    // type end in the same error.
    mtsCommandVoid * event = dynamic_cast<mtsCommandVoid *>(AcceptedEvent(EVENT_VOID, eventID));
    if (!event) {
        Error("ReceiveExecuteEventVoid: invalid proxy id of event void: " + Text(eventID));
        return;
    }
    {
        // The wait is settled before the event wakes the caller; otherwise a disconnection in
        // between would count that caller again. The lock is released before Execute, because the
        // command may run code that comes back to methods taking NumbersLock.
        std::lock_guard<std::mutex> lock(NumbersLock);
        if (eventID == BlockingEventID) {
            --WaitingBlockingCalls;
        }
    }
    event->Execute(MTS_NOT_BLOCKING_CALL);
}

void mtsComponentInterfaceProxyServer::ReceiveExecuteEventWriteSerialized(CommandIDType eventID,
                                                                          const std::string & argument)
{
    mtsMulticastCommandWriteProxy * event =
        dynamic_cast<mtsMulticastCommandWriteProxy *>(AcceptedEvent(EVENT_WRITE, eventID));
    if (!event) {
        Error("ReceiveExecuteEventWriteSerialized: invalid proxy id of event write: " + Text(eventID));
        return;
    }
    // the payload is created only of the event's own class
    const mtsGenericObject * prototype = event->GetArgumentPrototype();
    std::unique_ptr<mtsGenericObject> payload;
    // The lock lets one event at a time deserialize, and it is dropped before the event is
    // executed. Without a prototype no payload is created, which leads to the same error as a
    // failed deserialization.
    if (prototype) {
        std::lock_guard<std::mutex> lock(EventReadLock);
        payload.reset(event->GetSerializer()->DeSerialize(argument, *prototype->Services()));
    }
    if (!payload) {
        Error("ReceiveExecuteEventWriteSerialized: Deserialization failed");
        return;
    }
    event->Execute(*payload, MTS_NOT_BLOCKING_CALL);
}

// Delivers the result of a queued call. The order matters: the key is taken, the value is written
// into the caller's object, and only then is the event executed, so the woken caller finds its
// result complete.
void mtsComponentInterfaceProxyServer::ReceiveExecuteEventReturnSerialized(CommandIDType eventID,
                                                                           CommandIDType resultAddress,
                                                                           const std::string & result)
{
    mtsMulticastCommandVoidProxy * event =
        dynamic_cast<mtsMulticastCommandVoidProxy *>(AcceptedEvent(EVENT_VOID, eventID));
    if (!event) {
        Error("ReceiveExecuteEventReturnSerialized: invalid proxy id of event void: " + Text(eventID));
        return;
    }
    // the caller may withdraw its key until the lock is taken, never while its object is written
    std::lock_guard<std::mutex> lock(EventReadLock);
    WaitingResult waiting;
    // An unknown key is ignored without a wake-up. This happens for a repeated event, or for one
    // that arrives after WakeWaitingCallers has emptied the map and already woken the caller.
    if (!TakeWaitingResult(resultAddress, waiting)) {
        return;
    }
    // No event is executed on this path, since the caller it would wake is no longer waiting.
    if (!waiting.Result) {
        // the caller gave up: read into an object of our own and dropped
        std::unique_ptr<mtsGenericObject> dropped(event->GetSerializer()->DeSerialize(result, *waiting.Services));
        return;
    }
    event->GetSerializer()->DeSerialize(result, *waiting.Result);
    // Executed while EventReadLock is still held. Code run directly by this event must not call
    // WithdrawWaitingResult on the same thread, as the mutex is not recursive.
    event->Execute(MTS_NOT_BLOCKING_CALL);
}

void mtsComponentInterfaceProxyServer::ReceiveTestMessageFromClientToServer(const std::string & connectionKey,
                                                                            const std::string & message)
{
    ClientInformation client;
    // An unknown connection key is reported as client 0 rather than dropping the message.
    const ClientIDType clientID = GetClientByConnectionKey(connectionKey, client) ? client.ClientID : 0;
    std::cout << "Server: received from Client " << clientID << ": " << message << std::endl;
}

// Ignored once the proxy is inactive, where StopProxy wakes the callers itself. The wake-up
// follows even if DisconnectClient reports failure, because the waiting callers can expect no
// answer either way.
void mtsComponentInterfaceProxyServer::OnClientDisconnect(const ClientIDType & clientID)
{
    if (!IsActiveProxy()) {
        return;
    }
    LogWarning(std::string(Prefix) + "COMP.INT.SERVER detected COMP.INT.CLIENT DISCONNECTION: " + Quoted(clientID));
    DisconnectClient(clientID);
    WakeWaitingCallers();
}

// Ends every outstanding wait after the peer is lost or the proxy stops. Callers with a result
// object have it marked invalid and get one return event each; those without one get the blocking
// event. With three stored results, one of them withdrawn, the return event is raised twice.
void mtsComponentInterfaceProxyServer::WakeWaitingCallers(void)
{
    PeerLost = true;
    long blockingCalls;
    CommandIDType blockingEvent;
    {
        // under the write lock: a caller that withdraws afterwards finds its object marked and
        // its wake-up raised
        std::lock_guard<std::mutex> writeLock(EventReadLock);
        std::map<CommandIDType, WaitingResult> results;
        CommandIDType returnEvent;
        {
            // Results, counts and event ids are taken in one step, leaving an empty map and a zero
            // count, so a second call raises nothing. This inner lock must end before
            // RaiseSystemEvent, which takes NumbersLock again through AcceptedEvent.
            std::lock_guard<std::mutex> lock(NumbersLock);
            results.swap(WaitingResults);
            blockingCalls = WaitingBlockingCalls;
            WaitingBlockingCalls = 0;
            blockingEvent = BlockingEventID;
            returnEvent = ReturnEventID;
        }
        size_t waitingCallers = 0;
        for (const auto & waiting : results) {
            if (waiting.second.Result) {
                // The invalid mark is set before the event is raised, so a woken caller can tell a
                // lost call from a delivered result.
                waiting.second.Result->SetValid(false);
                ++waitingCallers;
            }
        }
        RaiseSystemEvent(returnEvent, waitingCallers);
    }
    // These callers have no result object to protect, so their event is raised after EventReadLock
    // is released. The test for a positive count keeps a negative one from becoming a huge number
    // in the conversion to size_t.
    RaiseSystemEvent(blockingEvent, blockingCalls > 0 ? static_cast<size_t>(blockingCalls) : 0);
}

// Executes the event once per waiting caller. With a count of zero the id is not even looked up,
// and an id that was not handed out, including 0, raises nothing.
void mtsComponentInterfaceProxyServer::RaiseSystemEvent(CommandIDType eventID, size_t times)
{
    mtsCommandVoid * event = times > 0 ? dynamic_cast<mtsCommandVoid *>(AcceptedEvent(EVENT_VOID, eventID)) : nullptr;
    for (size_t time = 0; event && time < times; ++time) {
        event->Execute(MTS_NOT_BLOCKING_CALL);
    }
}

// Removes the client locally first and then asks the local manager to drop the connection. Each
// step needs the one before it, and true is returned only if the manager accepted the request. For
// client 5 stored as 5 to 5, the manager is asked to disconnect 5.
bool mtsComponentInterfaceProxyServer::DisconnectClient(ClientIDType clientID)
{
    // Also guards against a repeated disconnection: once the client has left the map, a second
    // call stops here and the manager is not asked again.
    if (!GetNetworkProxyClient(clientID)) {
        Error("OnClientDisconnect: no client proxy found with client id: " + Quoted(clientID));
        return false;
    }
    if (!RemoveProxyClientByClientID(clientID)) {
        Error("OnClientDisconnect: failed to remove client from client map: " + Quoted(clientID));
        return false;
    }
    const std::map<ClientIDType, ConnectionIDType>::const_iterator connection = ConnectionIDMap.find(clientID);
    if (connection == ConnectionIDMap.end()) {
        Error("OnClientDisconnect: no connection information found: " + Quoted(clientID));
        return false;
    }
    std::ostringstream text;
    text << "connection id [ " << connection->second << " ]";
    if (mtsManagerLocal::GetInstance()->Disconnect(connection->second)) {
        LogPrint(std::string(Prefix) + "OnClientDisconnect: requested disconnection, " + text.str());
        return true;
    }
    LogWarning(std::string(Prefix) + "OnClientDisconnect: failed to request disconnection: " + text.str());
    return false;
}
