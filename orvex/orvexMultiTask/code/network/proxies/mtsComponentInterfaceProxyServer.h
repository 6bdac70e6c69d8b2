/*
  The endpoint, in the process of a client component, of one cross-process interface connection:
  owned by the proxy component that stands for the remote server component, it carries the calls
  of the command proxies of the connection's provided-interface proxy to the peer endpoint in the
  server component's process, and raises on the local event-generator proxies the events that the
  peer sends back.

  One server serves one connection: it is made for the connection id and the name under which the
  peer registers ("<client component proxy name>On<server process>"), and registers that peer
  only, once. Every incoming request must carry the peer's connection key under
  "InterfaceConnectionID" in its context.

  Numbers from the peer are checked before any object is touched: an event id must be one that
  FetchEventGeneratorProxyPointers handed out, for the event's kind; a result address must be the
  key of a void-return or write-return call of this server that was queued by the peer and still
  waits for its return event.

  The "result address" a call sends is a key the server hands out once (never the object's own
  address), mapped to the caller's result object while the call waits. A caller that gives up
  (its time-out) withdraws its object from the key, so a value that comes later is read into an
  object of the key's own, dropped, and raises nothing: the caller's object may be gone, and a
  later call that happens to use the same object is never answered by it. The late value is still
  read, because the event's serializer pairs with the peer's: a class record it carries must not
  be lost.

  A call whose serialized argument would not fit the link's message bound (mtsMessageSizeLimit,
  the endpoint's Ice.MessageSizeMax) is not sent: it answers RESULT_SERIALIZATION_FAILED after
  one line that names the command, the size and the bound, and the connection stays up. The peer
  refuses an answer too large for the link the same way: it answers RESULT_SERIALIZATION_FAILED
  with an empty text, or, for the value of a queued call, sends an empty text with the return
  event. Either way the caller's call fails with RESULT_SERIALIZATION_FAILED (for a queued call,
  through TakeValueOutcome once it is woken, its object marked invalid), after one line here that
  names the command.

  Callers that wait for the peer's finished or return event (a blocking void or write call, a
  void-return or write-return call that was queued) are woken when the server stops or loses its
  peer: each waiting result object is marked invalid, the system event each caller waits for is
  raised on its multicast proxy, and HasLostPeer tells the woken caller that its call failed.

  Threads: the command proxies' callers send (each waits for the peer's answer), the endpoint's
  dispatch thread (mtsOrderedDispatcher) runs the peer's requests one after another in the order
  they came, so that events and the values of queued return calls, many in flight, are raised in
  the order the peer sent them; Ice's pool threads only read. The monitor thread pings the peer. The serializer map is filled while the
  connection is wired, before any call, and read afterwards; the id tables have their own lock.
*/
#pragma once

#include <mtsCommandBase.h>
#include <mtsComponentInterfaceProxy.h>
#include <mtsComponentProxy.h>
#include <mtsExecutionResult.h>
#include <mtsOrderedDispatcher.h>
#include <mtsProxyBaseServer.h>

#include <cmnGenericObject.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

class cmnClassServicesBase;
class mtsGenericObject;
class mtsProxySerializer;

class mtsComponentInterfaceProxyServer:
    public cmnGenericObject,
    public mtsProxyBaseServer<mtsComponentProxy, mtsComponentInterfaceProxy::ComponentInterfaceClientPrx, unsigned int>
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

    typedef mtsProxyBaseServer<mtsComponentProxy, mtsComponentInterfaceProxy::ComponentInterfaceClientPrx,
                               unsigned int> BaseServerType;

public:
    typedef unsigned int ClientIDType;
    typedef unsigned int ConnectionIDType;
    typedef int64_t CommandIDType;
    typedef mtsComponentInterfaceProxy::ComponentInterfaceClientPrx ComponentInterfaceClientProxyType;

    class ComponentInterfaceServerI;
    typedef IceUtil::Handle<ComponentInterfaceServerI> ComponentInterfaceServerIPtr;

    // connectionID: the connection this server serves; peerName: the name its peer registers with
    mtsComponentInterfaceProxyServer(const std::string & adapterName, const std::string & communicatorID,
                                     ConnectionIDType connectionID, const std::string & peerName);
    ~mtsComponentInterfaceProxyServer() override;

    static std::string GetInterfaceCommunicatorID(void) {
        return "InterfaceCommunicator";
    }
    static std::string GetConnectionIDKey(void) {
        return "InterfaceConnectionID";
    }

    // Bounded: false when the Ice set-up fails or the worker does not start in time.
    bool StartProxy(mtsComponentProxy * owner) override;
    // Returns once the monitor and worker threads have ended; harmless when repeated.
    void StopProxy(void) override;

    bool AddConnectionInformation(ConnectionIDType connectionID);
    // commandName names the command in the lines about its calls
    bool AddPerCommandSerializer(const CommandIDType & commandID, mtsProxySerializer * serializer,
                                 const std::string & commandName = std::string());

    // The peer's proxy, a copy taken under the registry's lock; null when inactive or unknown.
    ComponentInterfaceClientProxyType GetNetworkProxyClient(ClientIDType clientID);

    bool SendFetchFunctionProxyPointers(ClientIDType clientID, const std::string & requiredInterfaceName,
                                        mtsComponentInterfaceProxy::FunctionProxyPointerSet & functionProxyPointers);
    bool SendExecuteCommandVoid(ClientIDType clientID, CommandIDType commandID, mtsBlockingType blocking,
                                mtsExecutionResult & executionResult);
    bool SendExecuteCommandWriteSerialized(ClientIDType clientID, CommandIDType commandID, mtsBlockingType blocking,
                                           mtsExecutionResult & executionResult, const mtsGenericObject & argument);
    bool SendExecuteCommandReadSerialized(ClientIDType clientID, CommandIDType commandID,
                                          mtsExecutionResult & executionResult, mtsGenericObject & argument);
    bool SendExecuteCommandQualifiedReadSerialized(ClientIDType clientID, CommandIDType commandID,
                                                   mtsExecutionResult & executionResult,
                                                   const mtsGenericObject & argument1, mtsGenericObject & argument2);
    bool SendExecuteCommandVoidReturnSerialized(ClientIDType clientID, CommandIDType commandID,
                                                mtsExecutionResult & executionResult, mtsGenericObject & result);
    bool SendExecuteCommandWriteReturnSerialized(ClientIDType clientID, CommandIDType commandID,
                                                 mtsExecutionResult & executionResult,
                                                 const mtsGenericObject & argument, mtsGenericObject & result);

    // A caller that stops waiting for the return event of its queued call: true when its key still
    // waited and is now dropped (nothing will be written into result or raised for it); false when
    // the event (or the loss of the peer) already took it, in which case the value is written, or
    // the object marked invalid, and the system event raised, by the time this returns.
    bool WithdrawWaitingResult(const mtsGenericObject & result);
    // The outcome of the last queued call into result, once its return event came:
    // RESULT_SERIALIZATION_FAILED when the peer sent no value, RESULT_SUCCEEDED otherwise. Told
    // once; a new call into the same object forgets it.
    mtsExecutionResult TakeValueOutcome(const mtsGenericObject & result);
    // Whether a call into result still waits for its return event (its key not taken, nor
    // withdrawn, nor swept by the loss of the peer).
    bool IsValueOwed(const mtsGenericObject & result);

    // True once the peer was lost or the server stopped; a call woken afterwards did not finish.
    bool HasLostPeer(void) const {
        return PeerLost;
    }

    // Handlers of the incoming requests; connectionKey is the caller's context entry.
    bool ReceiveAddClient(const std::string & connectionKey, const std::string & connectingProxyName,
                          ConnectionIDType connectionID, const ComponentInterfaceClientProxyType & clientProxy);
    bool ReceiveFetchEventGeneratorProxyPointers(const std::string & clientComponentName,
                                                 const std::string & requiredInterfaceName,
                                                 mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet & eventGeneratorProxyPointers);
    void ReceiveExecuteEventVoid(CommandIDType eventID);
    void ReceiveExecuteEventWriteSerialized(CommandIDType eventID, const std::string & argument);
    void ReceiveExecuteEventReturnSerialized(CommandIDType eventID, CommandIDType resultAddress,
                                             const std::string & result);
    void ReceiveTestMessageFromClientToServer(const std::string & connectionKey, const std::string & message);

    // The reaction to a lost peer: it is removed and the local manager is asked to disconnect
    // the connection; callers waiting for return events are woken. False when a step failed
    // (logged); true when inactive, without any step. While the process leaves, only removed
    // and woken, without a line.
    bool OnClientDisconnect(const ClientIDType & clientID) override;

protected:
    // A process that leaves has the global manager tear its links down, the peers' ends first:
    // its client goes before this endpoint stops, which is no loss.
    bool ClientLossExpected(void) const override;
    Ice::ObjectPtr CreateServant(void) override;
    void StartServant(void) override;
    // a worker that has left the communicator stops the endpoint
    void OnWorkerEnd(void) override;
    void StopServant(void) override;

private:
    enum EventKind { EVENT_VOID = 0, EVENT_WRITE = 1 };

    // messages with the class prefix
    void Error(const std::string & message);
    // the serializer registered under the id, or null
    mtsProxySerializer * FindSerializer(const CommandIDType & commandID) const;
    // the text of the argument with the command's serializer; empty, after the operation's
    // error line, when there is no serializer or the text is empty
    bool SerializeArgument(const char * operation, const CommandIDType & commandID,
                           const mtsGenericObject & argument, std::string & text);
    // An argument whose message would not fit the link is not sent: true, after one line that
    // names the command, the size and the limit, with RESULT_SERIALIZATION_FAILED; the link
    // stays up and the command's next text carries its class record again.
    bool RefuseOversized(const char * operation, const CommandIDType & commandID, const std::string & text,
                         mtsExecutionResult & executionResult);
    // An answer the peer refused to send (RESULT_SERIALIZATION_FAILED with an empty text): true,
    // after one line that names the command and says what did not come (answer or value).
    bool ReportUnsentAnswer(const char * operation, const CommandIDType & commandID,
                            const mtsExecutionResult & executionResult, const std::string & text, const char * what);
    // Steps shared by every Send: activity, peer (missingText follows the refusal's line; null:
    // no line), then call(peer); an Ice failure is logged, the peer is dropped and the result
    // becomes RESULT_NETWORK_ERROR.
    template <class _callType>
    bool CallPeer(const char * operation, ClientIDType clientID, mtsExecutionResult * executionResult,
                  const char * missingText, _callType call);
    // the event-generator proxy the id names, when it was handed out for that kind
    mtsCommandBase * AcceptedEvent(EventKind kind, CommandIDType eventID);
    // The wire call of a void-return or write-return command: the caller's result object waits
    // in the table while the call runs, and stays there when the peer queued the command; a
    // succeeded call's result is read into it.
    template <class _callType>
    bool CallWithResult(const char * operation, const CommandIDType & commandID, mtsProxySerializer * serializer,
                        mtsExecutionResult & executionResult, mtsGenericObject & result, _callType call);
    // A call that waits for its return event: the caller's object, null once the caller gave up,
    // the class of the value (what a late value is read as) and the command called.
    struct WaitingResult {
        mtsGenericObject * Result;
        const cmnClassServicesBase * Services;
        CommandIDType CommandID;
    };
    // takes the key out of the waiting table; false when no call sent it or it was taken
    bool TakeWaitingResult(CommandIDType resultAddress, WaitingResult & waiting);
    // the steps of OnClientDisconnect after the activity test
    bool DisconnectClient(ClientIDType clientID);
    // Marks the peer lost and wakes every caller that waits for an event from it.
    void WakeWaitingCallers(void);
    // The blocking void or write call: counted as waiting from before it is sent until its
    // finished event arrives, or until it answers anything but RESULT_QUEUED.
    template <class _callType>
    bool CallBlocking(mtsBlockingType blocking, mtsExecutionResult & executionResult, _callType call);
    void RaiseSystemEvent(CommandIDType eventID, size_t times);

    ComponentInterfaceServerIPtr ServantHandle;
    struct PerCommand {
        mtsProxySerializer * Serializer;
        std::string Name;
    };
    std::map<CommandIDType, PerCommand> PerCommandMap;
    std::map<ClientIDType, ConnectionIDType> ConnectionIDMap;

    const ConnectionIDType ServedConnectionID;
    const std::string PeerName;

    std::atomic<bool> StopReported;

    std::mutex NumbersLock;
    // One event read at a time: the event proxies' serializers read in arrival order. It is also
    // held while a return value is written into a waiting caller's object and its system event
    // raised, so that a caller withdrawing its key knows that no such write is under way.
    // Taken before NumbersLock.
    std::mutex EventReadLock;
    std::set<CommandIDType> HandedOutEvents[2];
    // the keys of the void-return and write-return calls still owed a return event
    std::map<CommandIDType, WaitingResult> WaitingResults;
    // the result objects of queued calls whose return event came without a value, until their
    // callers are told (TakeValueOutcome)
    std::set<const mtsGenericObject *> UnsentValues;
    CommandIDType LastResultKey;
    // blocking calls sent and not finished (may dip below zero while a finished event overtakes
    // its call's answer)
    long WaitingBlockingCalls;
    // the event ids of the system events that end blocking and return calls, once handed out
    CommandIDType BlockingEventID;
    CommandIDType ReturnEventID;
    std::atomic<bool> PeerLost;
    // runs the peer's requests in order; outlives the communicator's dispatches
    const IceUtil::Handle<mtsOrderedDispatcher> Dispatcher;
};
