// What the wire module of cross-process interface connections puts on the wire and how its
// skeletons dispatch.
#include "mtsWireTestServants.h"

#include <gtest/gtest.h>

#include <limits>

using namespace mtsWireTest;
using mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet;
using mtsComponentInterfaceProxy::FunctionProxyPointerSet;
typedef mtsComponentInterfaceProxy::ComponentInterfaceServerPrx ServerPrx;
typedef mtsComponentInterfaceProxy::ComponentInterfaceClientPrx ClientPrx;

namespace {

const Ice::OperationMode N = Ice::Normal;
const Ice::OperationMode I = Ice::Idempotent;

// In declaration order.
const std::vector<Operation<ServerPrx> > & ServerOperations(void)
{
    static const std::vector<Operation<ServerPrx> > table = {
        {"TestMessageFromClientToServer", N, "s", "", [](const ServerPrx & p) { p->TestMessageFromClientToServer(S<string>(0)); }},
        {"AddClient", N, "siI", "b",
         [](const ServerPrx & p) { p->AddClient(S<string>(0), S<Int>(1), S<Ice::Identity>(2)); }},
        {"Refresh", N, "", "", [](const ServerPrx & p) { p->Refresh(); }},
        {"Shutdown", N, "", "", [](const ServerPrx & p) { p->Shutdown(); }},
        {"FetchEventGeneratorProxyPointers", I, "ss", "Eb", [](const ServerPrx & p) {
             EventGeneratorProxyPointerSet set;
             p->FetchEventGeneratorProxyPointers(S<string>(0), S<string>(1), set);
         }},
        {"ExecuteEventVoid", N, "l", "", [](const ServerPrx & p) { p->ExecuteEventVoid(S<Long>(0)); }},
        {"ExecuteEventWriteSerialized", N, "ls", "",
         [](const ServerPrx & p) { p->ExecuteEventWriteSerialized(S<Long>(0), S<string>(1)); }},
        {"ExecuteEventReturnSerialized", N, "lls", "",
         [](const ServerPrx & p) { p->ExecuteEventReturnSerialized(S<Long>(0), S<Long>(1), S<string>(2)); }},
    };
    return table;
}

const std::vector<Operation<ClientPrx> > & ClientOperations(void)
{
    static const std::vector<Operation<ClientPrx> > table = {
        {"TestMessageFromServerToClient", N, "s", "", [](const ClientPrx & p) { p->TestMessageFromServerToClient(S<string>(0)); }},
        {"FetchFunctionProxyPointers", I, "s", "Fb", [](const ClientPrx & p) {
             FunctionProxyPointerSet set;
             p->FetchFunctionProxyPointers(S<string>(0), set);
         }},
        {"ExecuteCommandVoid", N, "lb", "y", [](const ClientPrx & p) {
             Byte result;
             p->ExecuteCommandVoid(S<Long>(0), S<bool>(1), result);
         }},
        {"ExecuteCommandWriteSerialized", N, "lsb", "y", [](const ClientPrx & p) {
             Byte result;
             p->ExecuteCommandWriteSerialized(S<Long>(0), S<string>(1), S<bool>(2), result);
         }},
        {"ExecuteCommandReadSerialized", N, "l", "sy", [](const ClientPrx & p) {
             string argument;
             Byte result;
             p->ExecuteCommandReadSerialized(S<Long>(0), argument, result);
         }},
        {"ExecuteCommandQualifiedReadSerialized", N, "ls", "sy", [](const ClientPrx & p) {
             string argument;
             Byte result;
             p->ExecuteCommandQualifiedReadSerialized(S<Long>(0), S<string>(1), argument, result);
         }},
        {"ExecuteCommandVoidReturnSerialized", N, "ll", "sy", [](const ClientPrx & p) {
             string resultSerialized;
             Byte result;
             p->ExecuteCommandVoidReturnSerialized(S<Long>(0), S<Long>(1), resultSerialized, result);
         }},
        {"ExecuteCommandWriteReturnSerialized", N, "lsl", "sy", [](const ClientPrx & p) {
             string resultSerialized;
             Byte result;
             p->ExecuteCommandWriteReturnSerialized(S<Long>(0), S<string>(1), S<Long>(2), resultSerialized, result);
         }},
    };
    return table;
}

class mtsComponentInterfaceProxyWireTest: public ::testing::Test
{
protected:
    mtsWireTestPeers Peers;
    IceUtil::Handle<ComponentInterfaceServer> Server = new ComponentInterfaceServer;
    IceUtil::Handle<ComponentInterfaceClient> Client = new ComponentInterfaceClient;
    ServerPrx ServerProxy = Peers.Add<ServerPrx>(Server);
    ClientPrx ClientProxy = Peers.Add<ClientPrx>(Client);
};

} // namespace

TEST_F(mtsComponentInterfaceProxyWireTest, TypeIds)
{
    ExpectTypeIds(ServerProxy, Server, "::mtsComponentInterfaceProxy::ComponentInterfaceServer",
                  "::mtsComponentInterfaceProxy::ComponentInterfaceClient");
    ExpectTypeIds(ClientProxy, Client, "::mtsComponentInterfaceProxy::ComponentInterfaceClient",
                  "::mtsComponentInterfaceProxy::ComponentInterfaceServer");
    EXPECT_TRUE(ServerPrx::checkedCast(Peers.Client->stringToProxy(Peers.Client->proxyToString(ServerProxy))));
    EXPECT_FALSE(ServerPrx::checkedCast(ClientProxy));
}

TEST_F(mtsComponentInterfaceProxyWireTest, NamesNotDeclaredDoNotDispatch)
{
    ExpectNoSuchOperation(ServerProxy, "ExecuteCommandVoid");  // the other interface's
    ExpectNoSuchOperation(ClientProxy, "ExecuteEventVoid");    // the other interface's
    ExpectNoSuchOperation(ClientProxy, "AddClient");           // of the server only
    ExpectNoSuchOperation(ServerProxy, "refresh");             // case counts
    ExpectNoSuchOperation(ServerProxy, "AddProcess");          // the manager module's
    EXPECT_EQ(0u, Server->Count());
    EXPECT_EQ(0u, Client->Count());
}

TEST_F(mtsComponentInterfaceProxyWireTest, EveryDeclaredOperationDispatches)
{
    EXPECT_EQ(8u, ServerOperations().size());
    EXPECT_EQ(8u, ClientOperations().size());
    ExpectProxyCallsDispatch(ServerProxy, *Server, ServerOperations());
    ExpectProxyCallsDispatch(ClientProxy, *Client, ClientOperations());
}

TEST_F(mtsComponentInterfaceProxyWireTest, ModesAreCheckedAndParametersKeepWireOrder)
{
    ExpectModesChecked(Peers, ServerProxy, *Server, ServerOperations());
    ExpectModesChecked(Peers, ClientProxy, *Client, ClientOperations());
}

TEST_F(mtsComponentInterfaceProxyWireTest, OperationsWithAReplyNeedATwowayProxy)
{
    ExpectTwowayOnlyChecked(ServerProxy, *Server, ServerOperations());
    ExpectTwowayOnlyChecked(ClientProxy, *Client, ClientOperations());
}

TEST_F(mtsComponentInterfaceProxyWireTest, ImplicitContextReachesEveryRequest)
{
    ExpectImplicitContext(Peers, ServerProxy, *Server, ServerOperations(), "InterfaceConnectionID");
}

// A handle is a 64-bit value that the peer sends back unchanged, whatever its bits.
TEST_F(mtsComponentInterfaceProxyWireTest, HandlesTravelUnchanged)
{
    const Long handles[] = {0, 1, -1, 0x7FFFFFFF, -0x80000000LL, 0x00007FFF12345678LL,
                            static_cast<Long>(0xFFFFFFFF80001234ULL), std::numeric_limits<Long>::min()};
    for (const Long handle : handles) {
        ServerProxy->ExecuteEventReturnSerialized(handle, ~handle, "r");
        EXPECT_EQ((std::vector<std::string>{Text(handle), Text(~handle), "r"}), Server->Requests().back().Arguments);
    }
}

// Bytes of the handle sets, written by an output stream at encoding 1.0.
TEST(mtsComponentInterfaceProxyWireBytes, Encodings)
{
    const Ice::CommunicatorPtr communicator = mtsWireTestPeers::Initialize();
    FunctionProxyPointerSet functions;
    functions.FunctionReadProxies.push_back({"f", 0x0102030405060708LL});
    EventGeneratorProxyPointerSet events;
    events.EventGeneratorWriteProxies.push_back({"e", -2});
    const struct {
        const char * What;
        std::vector<Ice::Byte> Bytes;
        const char * Expected;
    } cases[] = {
        {"empty function set", Encode(communicator, FunctionProxyPointerSet()), "00 00 00 00 00 00 00 00"},
        {"empty event generator set", Encode(communicator, EventGeneratorProxyPointerSet()), "00 00"},
        {"long, little-endian", Encode(communicator, Long(0x0102030405060708LL)), "08 07 06 05 04 03 02 01"},
        {"one read function", Encode(communicator, functions),
         "00 00 00 00 01 01 66 08 07 06 05 04 03 02 01 00 00 00"},
        {"one write event generator", Encode(communicator, events), "00 01 01 65 fe ff ff ff ff ff ff ff"},
        {"prototype bytes", Encode(communicator, Prototype(0)), "04 00 ff 61 00"},
    };
    for (const auto & c : cases) {
        EXPECT_EQ(c.Expected, Hex(c.Bytes)) << c.What;
    }
    communicator->destroy();
}
