// What the wire module of cross-process interface connections puts on the wire and how its
// skeletons dispatch.
#include "mtsWireModuleTests.h"
#include "mtsWireTestServants.h"

#include <gtest/gtest.h>

#include <limits>

using namespace mtsWireTest;
using mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet;
using mtsComponentInterfaceProxy::FunctionProxyPointerSet;
// These two names are the proxy types of the operation tables, the traits struct and the handle
// test below, so each table's lambdas accept the proxy of their own side alone.
typedef mtsComponentInterfaceProxy::ComponentInterfaceServerPrx InterfaceServerPrx;
typedef mtsComponentInterfaceProxy::ComponentInterfaceClientPrx InterfaceClientPrx;

namespace {

// In declaration order.
const std::vector<Operation<InterfaceServerPrx> > & InterfaceServerOperations(void)
{
    // Besides its name, a row holds letters for the inputs, letters for the outputs and a call
    // through the proxy. The letters follow the parameters in order: AddClient's "siI" matches the
    // string, Int and Identity passed at positions 0, 1 and 2. A changed signature needs both its
    // letters and its lambda changed. The table is static, so the returned reference stays valid.
    static const std::vector<Operation<InterfaceServerPrx> > table = {
        {"TestMessageFromClientToServer", N, "s", "", [](const InterfaceServerPrx & p) { p->TestMessageFromClientToServer(S<string>(0)); }},
        {"AddClient", N, "siI", "b",
         [](const InterfaceServerPrx & p) { p->AddClient(S<string>(0), S<Int>(1), S<Ice::Identity>(2)); }},
        {"Refresh", N, "", "", [](const InterfaceServerPrx & p) { p->Refresh(); }},
        {"Shutdown", N, "", "", [](const InterfaceServerPrx & p) { p->Shutdown(); }},
        {"FetchEventGeneratorProxyPointers", I, "ss", "Eb", [](const InterfaceServerPrx & p) {
             // The call needs somewhere to put its output; the set's content is not looked at
             // here.
             EventGeneratorProxyPointerSet set;
             p->FetchEventGeneratorProxyPointers(S<string>(0), S<string>(1), set);
         }},
        {"ExecuteEventVoid", N, "l", "", [](const InterfaceServerPrx & p) { p->ExecuteEventVoid(S<Long>(0)); }},
        {"ExecuteEventWriteSerialized", N, "ls", "",
         [](const InterfaceServerPrx & p) { p->ExecuteEventWriteSerialized(S<Long>(0), S<string>(1)); }},
        {"ExecuteEventReturnSerialized", N, "lls", "",
         [](const InterfaceServerPrx & p) { p->ExecuteEventReturnSerialized(S<Long>(0), S<Long>(1), S<string>(2)); }},
    };
    return table;
}

const std::vector<Operation<InterfaceClientPrx> > & InterfaceClientOperations(void)
{
    // Outputs are lettered in the order of the out parameters: "sy" is the serialized string
    // followed by the result byte, as in ExecuteCommandReadSerialized.
    static const std::vector<Operation<InterfaceClientPrx> > table = {
        {"TestMessageFromServerToClient", N, "s", "", [](const InterfaceClientPrx & p) { p->TestMessageFromServerToClient(S<string>(0)); }},
        {"FetchFunctionProxyPointers", I, "s", "Fb", [](const InterfaceClientPrx & p) {
             FunctionProxyPointerSet set;
             p->FetchFunctionProxyPointers(S<string>(0), set);
         }},
        {"ExecuteCommandVoid", N, "lb", "y", [](const InterfaceClientPrx & p) {
             Byte result;
             p->ExecuteCommandVoid(S<Long>(0), S<bool>(1), result);
         }},
        {"ExecuteCommandWriteSerialized", N, "lsb", "y", [](const InterfaceClientPrx & p) {
             Byte result;
             p->ExecuteCommandWriteSerialized(S<Long>(0), S<string>(1), S<bool>(2), result);
         }},
        {"ExecuteCommandReadSerialized", N, "l", "sy", [](const InterfaceClientPrx & p) {
             string argument;
             Byte result;
             p->ExecuteCommandReadSerialized(S<Long>(0), argument, result);
         }},
        {"ExecuteCommandQualifiedReadSerialized", N, "ls", "sy", [](const InterfaceClientPrx & p) {
             string argument;
             Byte result;
             p->ExecuteCommandQualifiedReadSerialized(S<Long>(0), S<string>(1), argument, result);
         }},
        {"ExecuteCommandVoidReturnSerialized", N, "ll", "sy", [](const InterfaceClientPrx & p) {
             string resultSerialized;
             Byte result;
             p->ExecuteCommandVoidReturnSerialized(S<Long>(0), S<Long>(1), resultSerialized, result);
         }},
        {"ExecuteCommandWriteReturnSerialized", N, "lsl", "sy", [](const InterfaceClientPrx & p) {
             string resultSerialized;
             Byte result;
             p->ExecuteCommandWriteReturnSerialized(S<Long>(0), S<string>(1), S<Long>(2), resultSerialized, result);
         }},
    };
    return table;
}

} // namespace

// The module as the shared wire tests see it.
struct mtsComponentInterfaceProxyWire
{
    typedef ComponentInterfaceServer ServerServant;
    typedef ComponentInterfaceClient ClientServant;
    typedef InterfaceServerPrx ServerPrx;
    typedef InterfaceClientPrx ClientPrx;
    static constexpr const char * ServerId = "::mtsComponentInterfaceProxy::ComponentInterfaceServer";
    static constexpr const char * ClientId = "::mtsComponentInterfaceProxy::ComponentInterfaceClient";
    // Must equal the number of rows in the server table, now eight; an operation added to the
    // module changes both.
    static constexpr size_t ServerCount = 8;
    static constexpr size_t ClientCount = 8;
    static const std::vector<Operation<ServerPrx> > & ServerOperations(void) { return InterfaceServerOperations(); }
    static const std::vector<Operation<ClientPrx> > & ClientOperations(void) { return InterfaceClientOperations(); }
    // Names the server skeleton must not know: one that belongs to the client side, one that
    // differs from Refresh only in the case of its first letter, and one that is in neither table.
    static std::vector<std::string> NotOfServer(void) { return {"ExecuteCommandVoid", "refresh", "AddProcess"}; }
    // All three are operations of the server table, so a client skeleton that accepted them would
    // have the two sides mixed up.
    static std::vector<std::string> NotOfClient(void) { return {"ExecuteEventVoid", "AddClient", "Refresh"}; }
    static constexpr const char * ContextKey = "InterfaceConnectionID";
};

// Runs the typed tests of the shared suite with the struct above as their type parameter. The
// suite reaches the module through the struct's member names, so these must stay as the suite
// spells them.
INSTANTIATE_TYPED_TEST_SUITE_P(mtsComponentInterfaceProxy, mtsWireModuleTest, mtsComponentInterfaceProxyWire);

// A handle is a 64-bit value that the peer sends back unchanged, whatever its bits.
TEST(mtsComponentInterfaceProxyWire, HandlesTravelUnchanged)
{
    mtsWireTestPeers peers;
    // The handle keeps the servant alive and lets the test read the recorded requests after each
    // call.
    IceUtil::Handle<ComponentInterfaceServer> server = new ComponentInterfaceServer;
    const InterfaceServerPrx proxy = peers.Add<InterfaceServerPrx>(server);
    // The values include the limits of a signed 32-bit number and patterns that need more than 32
    // bits, so a handle cut to 32 bits or wrongly sign-extended would show. The cast is required:
    // the unsigned literal does not fit a Long, and a braced list rejects such a narrowing.
    const Long handles[] = {0, 1, -1, 0x7FFFFFFF, -0x80000000LL, 0x00007FFF12345678LL,
                            static_cast<Long>(0xFFFFFFFF80001234ULL), std::numeric_limits<Long>::min()};
    for (const Long handle : handles) {
        // The complement gives the second handle a different value each time, so swapped handles
        // are noticed: 0 travels with -1, and the smallest Long with the largest.
        proxy->ExecuteEventReturnSerialized(handle, ~handle, "r");
        EXPECT_EQ((std::vector<std::string>{Text(handle), Text(~handle), "r"}), server->Requests().back().Arguments);
    }
}

// Bytes of the handle sets, written by an output stream at encoding 1.0.
TEST(mtsComponentInterfaceProxyWireBytes, Encodings)
{
    const Ice::CommunicatorPtr communicator = mtsWireTestPeers::Initialize();
    FunctionProxyPointerSet functions;
    // In the expected bytes the four leading zeros are empty sequences, 01 is the count of this
    // one, 01 66 is the name with its length, and eight handle bytes follow, lowest first. Three
    // more empty sequences end the set.
    functions.FunctionReadProxies.push_back({"f", 0x0102030405060708LL});
    EventGeneratorProxyPointerSet events;
    // The handle -2 is written in two's complement, so its bytes are fe and then seven times ff.
    events.EventGeneratorWriteProxies.push_back({"e", -2});
    // Encode runs while the table is being built, so both sets must be filled before it.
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
    // An Ice communicator must be destroyed explicitly. The checks above are EXPECTs, which do not
    // return early, so a mismatch still reaches this line.
    communicator->destroy();
}
