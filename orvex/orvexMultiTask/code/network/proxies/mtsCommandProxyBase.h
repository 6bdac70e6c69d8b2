// What every network stand-in of a command, an event handler or an event shares: the peer's
// identifier of the object that answers for it, the connection id and the endpoint it sends
// through.
#pragma once

#include <mtsCommandBase.h>
#include <mtsExecutionResult.h>
#include <mtsRemoteCallState.h>

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <string>

class mtsComponentInterfaceProxyClient;
class mtsComponentInterfaceProxyServer;
class mtsComponentProxy;
class mtsGenericObject;
template <class _ownerType> class mtsProxyBaseCommon;

// Wiring order: SetNetworkProxy, SetCommandID, then the command is enabled. Once SetNetworkProxy
// has succeeded exactly one endpoint is set; an enabled proxy therefore always has its endpoint.
// The members are written only while wiring, before the command is enabled, and read afterwards
// without a lock. The endpoints are not owned.
//
// A command proxy sends through a component-interface server; an event-handler proxy (the void
// and write kinds in a required-interface proxy) sends through a component-interface client.
//
// A caller uses the proxy and its endpoint for the whole of its call: the send, which may wait in
// the network for the peer's answer, and, for a blocking call, the wait for the peer's finished or
// return event (mtsFunctionBase, which sees the proxy only as an mtsRemoteCallState). It counts
// itself for that time in the counter of the proxy component that owns the proxy (given while the
// proxy is built; none: not counted): every send here is counted, and a function counts its call
// from before the send to the end of its wait. Whoever frees the proxy component stops its
// endpoints first, which ends every send and wait soon, unbinds the functions, and then waits for
// the count to reach zero: a caller's decrement (release) is its last touch of the proxy, and the
// freeing side reads the count with acquire. The removal of one provided-interface proxy (a
// disconnection) waits the same way on the count of that interface's proxies alone.
class mtsCommandProxyBase: public mtsRemoteCallState
{
public:
    typedef int64_t CommandIDType;
    typedef uint32_t ClientIDType;
    typedef mtsProxyBaseCommon<mtsComponentProxy> NetworkProxyType;

    mtsCommandProxyBase(void);

    // true when exactly one endpoint is set; a null or unknown endpoint leaves both unset
    bool SetNetworkProxy(NetworkProxyType * networkProxy, ClientIDType clientID);
    // stores the id; the serializing proxies also register their serializer with the endpoint
    virtual void SetCommandID(const CommandIDType & commandID);

    void SetPrototypesAvailable(bool available) {
        PrototypesAvailable = available;
    }
    bool ArePrototypesAvailable(void) const {
        return PrototypesAvailable;
    }

    // Whether the server endpoint lost its peer (or stopped): a caller woken while waiting for the
    // peer's finished or return event then knows that its call did not finish.
    bool IsLinkLost(void) const override;

    // A caller that stops waiting for the return event of its queued void-return or write-return
    // call: true when nothing will be written into result for that call any more; false when the
    // value (or the loss of the link) reached it first, its wake-up already raised.
    bool WithdrawWaitingResult(const mtsGenericObject & result) const override;
    mtsExecutionResult TakeValueOutcome(const mtsGenericObject & result) const override;
    bool IsValueOwed(const mtsGenericObject & result) const override;

    // the proxy component's counter, and the one of the interface the proxy belongs to, which the
    // removal of that interface alone waits on
    void SetWaitingCallerCounter(std::atomic<unsigned int> & counter, std::atomic<unsigned int> * interfaceCounter = nullptr) {
        WaitingCallers = &counter;
        InterfaceWaitingCallers = interfaceCounter;
    }
    // Brackets the wait of one caller (see the class comment).
    void BeginWaiting(void) const override {
        if (WaitingCallers) {
            WaitingCallers->fetch_add(1, std::memory_order_relaxed);
        }
        if (InterfaceWaitingCallers) {
            InterfaceWaitingCallers->fetch_add(1, std::memory_order_relaxed);
        }
    }
    // The proxy is not touched after the interface's count is lowered (its removal may free it
    // then); the proxy component's count, lowered last, keeps the component and the interface's
    // counter, which it holds, until then.
    void EndWaiting(void) const override {
        std::atomic<unsigned int> * const component = WaitingCallers;
        std::atomic<unsigned int> * const interfaceCounter = InterfaceWaitingCallers;
        if (interfaceCounter) {
            interfaceCounter->fetch_sub(1, std::memory_order_release);
        }
        if (component) {
            component->fetch_sub(1, std::memory_order_release);
        }
    }

    CommandIDType GetCommandID(void) const {
        return CommandID;
    }
    ClientIDType GetClientID(void) const {
        return ClientID;
    }

protected:
    ~mtsCommandProxyBase() = default;

    // "<className>: <name>, <id> with <endpoint class>: currently enabled|disabled"
    void ProxyToStream(std::ostream & outputStream, const char * className, const mtsCommandBase & command) const;

    // The checks every command proxy makes before sending, in order: prototypes (when the kind
    // has any), then the enable flag; RESULT_UNDEFINED when the call may go on.
    mtsExecutionResult CheckCall(const mtsCommandBase & command, bool hasPrototypes) const;

    // Sends through the server endpoint: 10 without sending when it is not active; a failed send
    // stops the endpoint and answers 10; otherwise the peer's result. send(result) answers the
    // endpoint's verdict.
    template <class _sendType>
    mtsExecutionResult SendToServer(_sendType send) const {
        const Use counted(this);
        mtsComponentInterfaceProxyServer * const server = NetworkProxyServer.load();
        if (!server || !EndpointIsActive()) {
            return mtsExecutionResult::RESULT_NETWORK_ERROR;
        }
        mtsExecutionResult result(mtsExecutionResult::RESULT_UNDEFINED);
        if (!send(*server, result)) {
            StopEndpoint();
            return mtsExecutionResult::RESULT_NETWORK_ERROR;
        }
        return result;
    }

    // Puts an event in the client endpoint's send queue: 10 when the endpoint is not active or
    // refuses it, otherwise 0 (an event carries no result back). The raising thread never stops
    // the endpoint nor waits on the network: a link that fails is stopped by the endpoint's own
    // threads.
    template <class _sendType>
    mtsExecutionResult SendToClient(_sendType send) const {
        const Use counted(this);
        mtsComponentInterfaceProxyClient * const client = NetworkProxyClient.load();
        if (!client || !EndpointIsActive() || !send(*client)) {
            return mtsExecutionResult::RESULT_NETWORK_ERROR;
        }
        return mtsExecutionResult::RESULT_UNDEFINED;
    }

    // Registers the serializer with the server endpoint under the id, with the command's name for
    // the endpoint's lines; whether it is accepted is the endpoint's to report.
    void RegisterWithServer(const CommandIDType & commandID, class mtsProxySerializer * serializer,
                            const std::string & commandName);
    // The same with the client endpoint, for the serializer of a write event handler.
    void RegisterWithClient(const CommandIDType & commandID, class mtsProxySerializer * serializer,
                            const std::string & eventName);

    // Atomic: an event-handler proxy already bound is wired again (its peer's ids and endpoint)
    // while the event it handles may be raised by another thread.
    std::atomic<CommandIDType> CommandID;
    std::atomic<ClientIDType> ClientID;
    std::atomic<mtsComponentInterfaceProxyClient *> NetworkProxyClient;
    std::atomic<mtsComponentInterfaceProxyServer *> NetworkProxyServer;
    bool PrototypesAvailable;

private:
    // the endpoint that is set, whichever kind
    bool EndpointIsActive(void) const;
    void StopEndpoint(void) const;
    NetworkProxyType * Endpoint(void) const;

    std::atomic<unsigned int> * WaitingCallers = nullptr;
    std::atomic<unsigned int> * InterfaceWaitingCallers = nullptr;
};
