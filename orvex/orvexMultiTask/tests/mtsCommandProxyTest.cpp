// Command and event proxies on their own: text form, the checks made before anything is sent,
// and the endpoints they accept. Sending through a running endpoint is tested with the
// component-interface server.
#include "mtsCommandTestHelpers.h"

#include <mtsCommandQualifiedReadProxy.h>
#include <mtsCommandReadProxy.h>
#include <mtsCommandVoidProxy.h>
#include <mtsCommandVoidReturnProxy.h>
#include <mtsCommandWriteProxy.h>
#include <mtsCommandWriteReturnProxy.h>
#include <mtsComponentInterfaceProxyClient.h>
#include <mtsComponentInterfaceProxyServer.h>
#include <mtsGenericObjectProxy.h>
#include <mtsMulticastCommandVoidProxy.h>
#include <mtsMulticastCommandWriteProxy.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

typedef mtsExecutionResult R;

// One proxy of each command kind, its base as seen through the proxy base, and a call of it.
struct ProxyCase {
    // Expected at the start of ToString, and used as the trace label of the row.
    std::string ClassName;
    // False for the void command alone, which has neither argument nor result and so never fails
    // for lack of prototypes.
    bool HasPrototypes;
    // Hands over a new object that the caller must own; the tests put it into a unique_ptr.
    std::function<mtsCommandBase *(void)> Make;
    std::function<mtsCommandProxyBase *(mtsCommandBase *)> AsProxy;
    // Casts statically to the class of its own row, so it may only be given a command from that
    // row's Make.
    std::function<R::Enum(mtsCommandBase *)> Call;
};

// SetNetworkProxy, SetCommandID and the prototype flag are reached through mtsCommandProxyBase,
// while the table holds mtsCommandBase pointers. The cast goes down to the concrete class first
// and the return converts to the proxy base; a command of another class gives null.
template <class _proxyType>
mtsCommandProxyBase * AsProxy(mtsCommandBase * command)
{
    return dynamic_cast<_proxyType *>(command);
}

std::vector<ProxyCase> CommandProxies(void)
{
    // Static so that the lambdas can use the two objects without capturing them and still find
    // them alive after this function has returned.
    static mtsDouble in(1.0), out(2.0);
    return {
        {"mtsCommandVoidProxy", false, [] { return new mtsCommandVoidProxy("Move"); }, AsProxy<mtsCommandVoidProxy>,
         [](mtsCommandBase * c) { return static_cast<mtsCommandVoidProxy *>(c)->Execute(MTS_BLOCKING_CALL).GetResult(); }},
        {"mtsCommandWriteProxy", true, [] { return new mtsCommandWriteProxy("Move"); }, AsProxy<mtsCommandWriteProxy>,
         [](mtsCommandBase * c) { return static_cast<mtsCommandWriteProxy *>(c)->Execute(in, MTS_NOT_BLOCKING_CALL).GetResult(); }},
        {"mtsCommandReadProxy", true, [] { return new mtsCommandReadProxy("Move"); }, AsProxy<mtsCommandReadProxy>,
         [](mtsCommandBase * c) { return static_cast<mtsCommandReadProxy *>(c)->Execute(out).GetResult(); }},
        {"mtsCommandQualifiedReadProxy", true, [] { return new mtsCommandQualifiedReadProxy("Move"); },
         AsProxy<mtsCommandQualifiedReadProxy>,
         [](mtsCommandBase * c) { return static_cast<mtsCommandQualifiedReadProxy *>(c)->Execute(in, out).GetResult(); }},
        {"mtsCommandVoidReturnProxy", true, [] { return new mtsCommandVoidReturnProxy("Move"); },
         AsProxy<mtsCommandVoidReturnProxy>,
         [](mtsCommandBase * c) { return static_cast<mtsCommandVoidReturnProxy *>(c)->Execute(out).GetResult(); }},
        {"mtsCommandWriteReturnProxy", true, [] { return new mtsCommandWriteReturnProxy("Move"); },
         AsProxy<mtsCommandWriteReturnProxy>,
         [](mtsCommandBase * c) { return static_cast<mtsCommandWriteReturnProxy *>(c)->Execute(in, out).GetResult(); }},
    };
}

// an endpoint of the proxy-component family that is no component-interface server
class OtherEndpoint: public mtsProxyBaseCommon<mtsComponentProxy>
{
public:
    // Never started by the tests: what counts is its type, which SetNetworkProxy has to turn down.
    OtherEndpoint(void): mtsProxyBaseCommon<mtsComponentProxy>("config.server") {}
    bool StartProxy(mtsComponentProxy *) override { return false; }
    void StopProxy(void) override {}
protected:
    void DestroyCommunicator(void) override {}
};

} // namespace

TEST(mtsCommandProxy, NewProxyIsDisabledAndPrintsItsWiring)
{
    mtsCommandWriteProxy move("Move");
    // Spelled out once in full; the loop below builds the same text from the class name. Before an
    // endpoint is set, the command ID prints as 0 and the client class stands as the endpoint.
    EXPECT_EQ("mtsCommandWriteProxy: Move, 0 with mtsComponentInterfaceProxyClient: currently disabled", move.ToString());

    mtsComponentInterfaceProxyServer server("ComponentInterfaceServerAdapter_Test", "InterfaceCommunicator", 7, "peer");
    for (const ProxyCase & proxyCase : CommandProxies()) {
        SCOPED_TRACE(proxyCase.ClassName);
        std::unique_ptr<mtsCommandBase> command(proxyCase.Make());
        EXPECT_EQ(proxyCase.ClassName + ": Move, 0 with mtsComponentInterfaceProxyClient: currently disabled",
                  command->ToString());
        // A second view of the object that the unique_ptr owns, so it must not be deleted or
        // outlive it.
        mtsCommandProxyBase * proxy = proxyCase.AsProxy(command.get());
        ASSERT_TRUE(proxy->SetNetworkProxy(&server, 7));
        // A negative ID is kept and printed with its sign. Endpoint, ID and enable flag are all
        // changed before the next check, so the text shows every part updated.
        proxy->SetCommandID(-42);
        command->Enable();
        EXPECT_EQ(proxyCase.ClassName + ": Move, -42 with mtsComponentInterfaceProxyServer: currently enabled",
                  command->ToString());
        EXPECT_EQ(7u, proxy->GetClientID());
    }
}

TEST(mtsCommandProxy, ChecksBeforeSending)
{
    // never started: not active
    mtsComponentInterfaceProxyServer server("ComponentInterfaceServerAdapter_Test", "InterfaceCommunicator", 7, "peer");
    for (const ProxyCase & proxyCase : CommandProxies()) {
        SCOPED_TRACE(proxyCase.ClassName);
        std::unique_ptr<mtsCommandBase> command(proxyCase.Make());
        mtsCommandProxyBase * proxy = proxyCase.AsProxy(command.get());
        // New proxies have neither the enable flag nor an endpoint. The answer is RESULT_DISABLED,
        // so the flag is looked at before the endpoint.
        EXPECT_EQ(R::RESULT_DISABLED, proxyCase.Call(command.get()));

        // missing prototypes win over the enable flag; a void call has none to miss
        proxy->SetPrototypesAvailable(false);
        EXPECT_FALSE(proxy->ArePrototypesAvailable());
        EXPECT_EQ(proxyCase.HasPrototypes ? R::RESULT_ARGUMENT_CREATION_FAILED : R::RESULT_DISABLED,
                  proxyCase.Call(command.get()));
        command->Enable();
        // Enabled but still without prototypes, five kinds stop at the prototypes. The void kind
        // gets past both checks and fails on the endpoint it does not have.
        EXPECT_EQ(proxyCase.HasPrototypes ? R::RESULT_ARGUMENT_CREATION_FAILED : R::RESULT_NETWORK_ERROR,
                  proxyCase.Call(command.get()));
        // Restored so that the next call gets as far as the endpoint; otherwise the kinds with
        // prototypes would stop earlier.
        proxy->SetPrototypesAvailable(true);

        // an inactive endpoint: network error, nothing sent, the endpoint left as it was
        ASSERT_TRUE(proxy->SetNetworkProxy(&server, 7));
        EXPECT_EQ(R::RESULT_NETWORK_ERROR, proxyCase.Call(command.get()));
        // The state is the one from construction, which shows that a call does not start the
        // endpoint by itself.
        EXPECT_EQ(mtsComponentInterfaceProxyServer::PROXY_CONSTRUCTED, server.GetProxyState());
    }
}

TEST(mtsCommandProxy, OnlyAComponentInterfaceEndpointIsAccepted)
{
    mtsCommandVoidProxy proxy("Move");
    // an event handler's endpoint, never started: its events answer a network error
    mtsComponentInterfaceProxyClient client("ComponentInterfaceServer:tcp -h 127.0.0.1 -p 1", 3);
    // A client endpoint is accepted as well as a server one, but being inactive it fails when
    // used, not when set.
    EXPECT_TRUE(proxy.SetNetworkProxy(&client, 3));
    proxy.Enable();
    EXPECT_EQ(R::RESULT_NETWORK_ERROR, proxy.Execute(MTS_NOT_BLOCKING_CALL).GetResult());
    proxy.Disable();

    OtherEndpoint other;
    EXPECT_FALSE(proxy.SetNetworkProxy(nullptr, 3));
    // Derives from mtsProxyBaseCommon like the real endpoints, so the refusal depends on the exact
    // kind and not just on a null pointer.
    EXPECT_FALSE(proxy.SetNetworkProxy(&other, 3));
    proxy.Enable();
    // no endpoint: nothing to send through
    EXPECT_EQ(R::RESULT_NETWORK_ERROR, proxy.Execute(MTS_NOT_BLOCKING_CALL).GetResult());
    EXPECT_EQ("mtsCommandVoidProxy: Move, 0 with mtsComponentInterfaceProxyClient: currently enabled", proxy.ToString());

    // the kinds that wait for a value answer undefined without a server endpoint
    mtsCommandReadProxy read("Read");
    read.Enable();
    mtsDouble value(3.0);
    // Without an endpoint the void call above gives a network error, but a read gives
    // RESULT_UNDEFINED. The caller's 3.0 stays as it was, so no value may be taken from such a
    // call.
    EXPECT_EQ(R::RESULT_UNDEFINED, read.Execute(value).GetResult());
    EXPECT_EQ(3.0, *value.GetValuePointer());
}

TEST(mtsCommandProxy, MulticastProxiesRunTheirHandlers)
{
    mtsMulticastCommandVoidProxy voidEvent("Moved");
    // Event proxies start enabled, whereas the command proxies above start disabled.
    EXPECT_TRUE(voidEvent.IsEnabled());
    // An event without handlers still succeeds.
    EXPECT_EQ(R::RESULT_SUCCEEDED, voidEvent.Execute(MTS_BLOCKING_CALL).GetResult());
    commandTestVoidRecorder handler("handler");
    voidEvent.AddCommand(&handler);
    voidEvent.Disable();
    EXPECT_EQ(R::RESULT_SUCCEEDED, voidEvent.Execute(MTS_BLOCKING_CALL).GetResult());
    // One call, although the event ran twice: the first run came before the handler was added. The
    // second reached it despite Disable, so the flag does not hold back a void event.
    EXPECT_EQ(1, handler.Calls);
    // The event was executed as blocking, but its handler is called as not blocking.
    EXPECT_EQ(MTS_NOT_BLOCKING_CALL, handler.LastBlocking);

    mtsMulticastCommandWriteProxy writeEvent("Position");
    writeEvent.SetArgumentPrototype(new mtsDouble(0.0));
    EXPECT_EQ(R::RESULT_SUCCEEDED, writeEvent.Execute(mtsDouble(1.0), MTS_BLOCKING_CALL).GetResult());
    // The prototype object is still set, so it is this flag that makes the next call fail.
    writeEvent.SetPrototypesAvailable(false);
    EXPECT_EQ(R::RESULT_ARGUMENT_CREATION_FAILED, writeEvent.Execute(mtsDouble(1.0), MTS_BLOCKING_CALL).GetResult());
}
