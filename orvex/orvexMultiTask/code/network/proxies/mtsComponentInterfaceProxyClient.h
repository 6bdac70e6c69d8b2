/*
  The endpoint, in the process of a server component, of one cross-process interface connection:
  owned by the proxy component that stands for the remote client component, it connects to the
  component-interface server of the client's process, registers there under the connection id,
  runs the function proxies that the peer's command proxies call, and sends the events of the
  server component (and the values of queued return calls) back.

  Events and return values go through the link's send queue (mtsPeerSendQueue): the thread that
  raises an event only puts it there and never waits on the network; the queue's sender thread
  sends them in order, many calls in flight (the queue's window: 1024 calls, 1 MiB). At most 4096
  of them, holding at most 4 MiB, wait for a slow peer. A peer that does not answer a call within
  the keep-alive's call bound, or whose queue overflows, is lost as a peer whose refresh fails:
  OnServerDisconnect stops the endpoint, and the events dropped on the way are counted in a
  warning line. A link that ends while this process leaves, or while the global manager counts as
  gone, ends with the teardown the global manager runs (the peer's end goes first, and events
  raised meanwhile find it gone): its lines are written at the print level only, with no error or
  warning.

  Command ids from the peer are checked before any object is touched: an id must be one that this
  client handed out through FetchFunctionProxyPointers, for the call's kind. Arguments from the
  peer are created only of the class the bound command expects.

  Threads: Ice's dispatch threads run the incoming calls (and the function proxies), the server
  component's thread puts events in the send queue, the queue's sender thread sends them, the
  keep-alive thread refreshes the link and the worker thread runs the communicator. The serializer
  map takes its entries while the connection is wired, which may overlap the first events raised
  through handlers bound already (connections made at once by many processes): its lock covers each
  look-up and insertion, and an entry, never erased, stays where it is once found. The id table
  has its own lock. StopProxy may run on any of these threads, and on several at once; it returns
  once the keep-alive, worker and sender threads have ended (except the one calling it), so the
  client may be deleted right after.
*/
#pragma once

#include <mtsComponentInterfaceProxy.h>
#include <mtsComponentProxy.h>
#include <mtsExecutionResult.h>
#include <mtsPeerSendQueue.h>
#include <mtsProxyBaseClient.h>

#include <cmnGenericObject.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

class mtsGenericObject;
class mtsProxySerializer;

class mtsComponentInterfaceProxyClient:
    public mtsProxyBaseClient<mtsComponentProxy>,
    public cmnGenericObject,
    private mtsPeerSendQueue::Link
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

    typedef mtsProxyBaseClient<mtsComponentProxy> BaseClientType;

public:
    typedef unsigned int ConnectionIDType;
    typedef int64_t CommandIDType;

    class ComponentInterfaceClientI;
    typedef IceUtil::Handle<ComponentInterfaceClientI> ComponentInterfaceClientIPtr;

    // serverEndpointInfo: the proxy text of the peer's component-interface server
    mtsComponentInterfaceProxyClient(const std::string & serverEndpointInfo, ConnectionIDType connectionID);
    ~mtsComponentInterfaceProxyClient() override;

    // True once connected, registered with the peer and active; false (logged, everything started
    // on the way stopped again) when the set-up fails, the peer refuses the registration or the
    // worker does not start in time.
    bool StartProxy(mtsComponentProxy * owner) override;
    void StopProxy(void) override;

    ConnectionIDType GetConnectionID(void) const {
        return ConnectionID;
    }

    // Waits, at most bound seconds, until every event put so far has been answered by the peer or
    // the sending has ended; false when some still wait then.
    bool WaitUntilEventsSent(double bound) {
        return Outgoing->WaitUntilSent(bound);
    }

    // The serializer of a write event handler, under the peer's event id, with the event's name for
    // the endpoint's lines; false (logged) for a null serializer or an id already recorded.
    bool AddPerEventSerializer(const CommandIDType & eventID, mtsProxySerializer * serializer,
                               const std::string & eventName = std::string());

    // The event-generator ids to ask for together with the registration (AddClient), set before
    // StartProxy: the peer's answer to either does not depend on the other, so both go out before
    // either is waited on. SendFetchEventGeneratorProxyPointers with the same names then reads the
    // answer of that call rather than asking again.
    void FetchEventGeneratorProxyPointersAtStart(const std::string & clientComponentName,
                                                 const std::string & requiredInterfaceName);

    // Calls to the peer; false without a line when inactive, false after a line (and a stop) when
    // the link fails. The three event sends only put the event in the send queue: false as well
    // when it is refused (over the queue's bound, counted; or not serializable, after a line).
    bool SendFetchEventGeneratorProxyPointers(const std::string & clientComponentName,
                                              const std::string & requiredInterfaceName,
                                              mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet & eventGeneratorProxyPointers);
    bool SendExecuteEventVoid(const CommandIDType & eventID);
    bool SendExecuteEventWriteSerialized(const CommandIDType & eventID, const mtsGenericObject & argument);
    bool SendExecuteEventReturnSerialized(const CommandIDType & eventID, const CommandIDType & resultAddress,
                                          const std::string & serializedResult);
    void SendTestMessageFromClientToServer(const std::string & message);

    // Handlers of the peer's calls.
    void ReceiveTestMessageFromServerToClient(const std::string & message) const;
    bool ReceiveFetchFunctionProxyPointers(const std::string & requiredInterfaceName,
                                           mtsComponentInterfaceProxy::FunctionProxyPointerSet & functionProxyPointers);
    void ReceiveExecuteCommandVoid(const CommandIDType & commandID, mtsBlockingType blocking,
                                   mtsExecutionResult & executionResult);
    void ReceiveExecuteCommandWriteSerialized(const CommandIDType & commandID, mtsBlockingType blocking,
                                              mtsExecutionResult & executionResult, const std::string & argument);
    void ReceiveExecuteCommandReadSerialized(const CommandIDType & commandID, mtsExecutionResult & executionResult,
                                             std::string & argument);
    void ReceiveExecuteCommandQualifiedReadSerialized(const CommandIDType & commandID,
                                                      mtsExecutionResult & executionResult,
                                                      const std::string & argumentIn, std::string & argumentOut);
    void ReceiveExecuteCommandVoidReturnSerialized(const CommandIDType & commandID, const CommandIDType & resultAddress,
                                                   mtsExecutionResult & executionResult, std::string & result);
    void ReceiveExecuteCommandWriteReturnSerialized(const CommandIDType & commandID,
                                                    const CommandIDType & resultAddress,
                                                    mtsExecutionResult & executionResult,
                                                    const std::string & argument, std::string & result);

protected:
    void CreateProxy(void) override;
    // the reaction to a lost peer: warnings while the global manager counts as active, then a stop
    void OnServerDisconnect(const Ice::Exception & exception) override;
    void LoseServer(const std::string & reason);
    // true while this process leaves or the global manager counts as gone: a link that ends then
    // is the teardown's, not a fault
    bool EndsWithTheProcess(void) const;
    void StartServant(void) override;
    void StopServant(void) override;

private:
    // the kinds of function proxies, in the order of the wire's sequences
    enum FunctionKind {
        FUNCTION_VOID, FUNCTION_WRITE, FUNCTION_READ, FUNCTION_QUALIFIED_READ, FUNCTION_VOID_RETURN,
        FUNCTION_WRITE_RETURN, FUNCTION_KIND_COUNT
    };

    void Error(const std::string & message);
    // the send queue's side of the link
    Ice::AsyncResultPtr Begin(const mtsPeerSendQueue::Message & message, const Ice::CallbackPtr & done) override;
    void End(const mtsPeerSendQueue::Message & message, const Ice::AsyncResultPtr & call) override;
    void Lost(const std::string & reason, size_t dropped) override;
    // puts an event in the send queue while the endpoint is active
    template <class _fillType>
    mtsPeerSendQueue::PushResult Queue(mtsPeerSendQueue::Kind kind, const CommandIDType & eventID,
                                       const CommandIDType & resultAddress, _fillType fill);
    // The steps of StartProxy after the Ice set-up; false after its line.
    bool Connect(mtsComponentProxy * owner);
    // the call of the ids asked for at the start, left unread (its link failed)
    void DropEarlyFetch(void);
    // Steps shared by every call to the peer: activity, then call(server); an Ice failure is
    // logged with the operation's name and leads to OnServerDisconnect.
    template <class _callType>
    bool CallServer(const char * operation, _callType call);
    // The function proxy the id names, when it was handed out for that kind; otherwise null after
    // the handler's line, with the result 11.
    template <class _functionType>
    _functionType * AcceptedFunction(FunctionKind kind, const CommandIDType & commandID, const char * invalidText,
                                     mtsExecutionResult & executionResult);

    mtsComponentInterfaceProxy::ComponentInterfaceServerPrx ComponentInterfaceServerProxy;
    // the same with the keep-alive's call bound, for the send queue's calls
    mtsComponentInterfaceProxy::ComponentInterfaceServerPrx EventServerProxy;
    ComponentInterfaceClientIPtr Servant;
    ComponentInterfaceClientIPtr CallbackServant;
    struct PerEvent {
        mtsProxySerializer * Serializer;
        std::string Name;
    };
    std::mutex PerEventLock;
    std::map<CommandIDType, PerEvent> PerEventSerializerMap;
    const ConnectionIDType ConnectionID;

    // The ids asked for at the start, and the call in flight once sent: written by the thread
    // that starts the endpoint and read by the one that connects the interface (the same, in
    // turn), under the lock.
    struct EarlyFetch {
        std::string ComponentName;
        std::string InterfaceName;
        Ice::AsyncResultPtr Call;
    };
    std::mutex EarlyFetchLock;
    EarlyFetch Early;

    std::mutex HandedOutLock;
    std::set<CommandIDType> HandedOutFunctions[FUNCTION_KIND_COUNT];

    // last, so that its sender thread is joined before the other members go
    std::unique_ptr<mtsPeerSendQueue> Outgoing;
};
