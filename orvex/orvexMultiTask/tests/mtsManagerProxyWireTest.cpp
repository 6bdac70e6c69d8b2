// What the manager link's wire module puts on the wire and how its skeletons dispatch.
#include "mtsWireModuleTests.h"
#include "mtsWireTestServants.h"

#include <gtest/gtest.h>

using namespace mtsWireTest;
using mtsManagerProxy::ConnectionStringSet;
using mtsManagerProxy::InterfaceProvidedDescription;
using mtsManagerProxy::InterfaceRequiredDescription;
using mtsManagerProxy::StringSeq;
// Short names for the two proxy types, used as template arguments in the tables and in the
// nested-call test below.
typedef mtsManagerProxy::ManagerServerPrx ManagerServerPrx;
typedef mtsManagerProxy::ManagerClientPrx ManagerClientPrx;

namespace {

// In declaration order.
const std::vector<Operation<ManagerServerPrx> > & ManagerServerOperations(void)
{
    // Each row holds the operation name, its mode, one letter per input, the letters of the reply
    // and a lambda making the call. In the reply letters the out parameters come before the return
    // value, as Ice marshals them: "sb" is a string out parameter followed by a bool result. The
    // mode is set per operation and cannot be read off the name: FindInterfaceRequired has I,
    // FindInterfaceProvided has N.
    static const std::vector<Operation<ManagerServerPrx> > table = {
        {"TestMessageFromClientToServer", N, "s", "", [](const ManagerServerPrx & p) { p->TestMessageFromClientToServer(S<string>(0)); }},
        {"AddClient", N, "sI", "b", [](const ManagerServerPrx & p) { p->AddClient(S<string>(0), S<Ice::Identity>(1)); }},
        {"Refresh", N, "", "", [](const ManagerServerPrx & p) { p->Refresh(); }},
        {"Shutdown", N, "", "", [](const ManagerServerPrx & p) { p->Shutdown(); }},
        {"AddProcess", N, "s", "b", [](const ManagerServerPrx & p) { p->AddProcess(S<string>(0)); }},
        {"FindProcess", I, "s", "b", [](const ManagerServerPrx & p) { p->FindProcess(S<string>(0)); }},
        {"RemoveProcess", N, "s", "b", [](const ManagerServerPrx & p) { p->RemoveProcess(S<string>(0)); }},
        {"AddComponent", N, "ss", "b", [](const ManagerServerPrx & p) { p->AddComponent(S<string>(0), S<string>(1)); }},
        {"FindComponent", I, "ss", "b", [](const ManagerServerPrx & p) { p->FindComponent(S<string>(0), S<string>(1)); }},
        {"RemoveComponent", N, "ss", "b", [](const ManagerServerPrx & p) { p->RemoveComponent(S<string>(0), S<string>(1)); }},
        {"AddInterfaceProvided", N, "sss", "b",
         [](const ManagerServerPrx & p) { p->AddInterfaceProvided(S<string>(0), S<string>(1), S<string>(2)); }},
        {"AddInterfaceRequired", N, "sss", "b",
         [](const ManagerServerPrx & p) { p->AddInterfaceRequired(S<string>(0), S<string>(1), S<string>(2)); }},
        {"FindInterfaceProvided", N, "sss", "b",
         [](const ManagerServerPrx & p) { p->FindInterfaceProvided(S<string>(0), S<string>(1), S<string>(2)); }},
        {"FindInterfaceRequired", I, "sss", "b",
         [](const ManagerServerPrx & p) { p->FindInterfaceRequired(S<string>(0), S<string>(1), S<string>(2)); }},
        {"RemoveInterfaceProvided", N, "sss", "b",
         [](const ManagerServerPrx & p) { p->RemoveInterfaceProvided(S<string>(0), S<string>(1), S<string>(2)); }},
        {"RemoveInterfaceRequired", N, "sss", "b",
         [](const ManagerServerPrx & p) { p->RemoveInterfaceRequired(S<string>(0), S<string>(1), S<string>(2)); }},
        {"Connect", N, "C", "i", [](const ManagerServerPrx & p) { p->Connect(S<ConnectionStringSet>(0)); }},
        {"ConnectConfirm", N, "i", "b", [](const ManagerServerPrx & p) { p->ConnectConfirm(S<Int>(0)); }},
        {"DisconnectWithID", N, "i", "b", [](const ManagerServerPrx & p) { p->DisconnectWithID(S<Int>(0)); }},
        {"Disconnect", N, "C", "b", [](const ManagerServerPrx & p) { p->Disconnect(S<ConnectionStringSet>(0)); }},
        {"SetInterfaceProvidedProxyAccessInfo", N, "is", "b",
         [](const ManagerServerPrx & p) { p->SetInterfaceProvidedProxyAccessInfo(S<Int>(0), S<string>(1)); }},
        {"GetInterfaceProvidedProxyAccessInfo", N, "ssss", "sb", [](const ManagerServerPrx & p) {
             // The generated call takes its out parameter by reference, so a local has to receive
             // it. The value is dropped, as are the results of the other rows; a row only has to
             // make the call.
             string info;
             p->GetInterfaceProvidedProxyAccessInfo(S<string>(0), S<string>(1), S<string>(2), S<string>(3), info);
         }},
        {"GetInterfaceProvidedProxyAccessInfoWithID", N, "i", "sb", [](const ManagerServerPrx & p) {
             string info;
             p->GetInterfaceProvidedProxyAccessInfoWithID(S<Int>(0), info);
         }},
        {"InitiateConnect", N, "i", "b", [](const ManagerServerPrx & p) { p->InitiateConnect(S<Int>(0)); }},
        {"ConnectServerSideInterfaceRequest", N, "i", "b",
         [](const ManagerServerPrx & p) { p->ConnectServerSideInterfaceRequest(S<Int>(0)); }},
    };
    // The table is a function-local static, built on the first call and alive until the program
    // exits, so the returned reference stays valid and no other static's initialization order
    // matters.
    return table;
}

// The callback direction, with the same row layout. P and R stand for the provided and required
// descriptions and a quoted "N" for a string sequence, which is unrelated to the unquoted mode N
// in the second field.
const std::vector<Operation<ManagerClientPrx> > & ManagerClientOperations(void)
{
    static const std::vector<Operation<ManagerClientPrx> > table = {
        {"TestMessageFromServerToClient", N, "s", "", [](const ManagerClientPrx & p) { p->TestMessageFromServerToClient(S<string>(0)); }},
        {"CreateComponentProxy", N, "s", "b", [](const ManagerClientPrx & p) { p->CreateComponentProxy(S<string>(0)); }},
        {"RemoveComponentProxy", N, "s", "b", [](const ManagerClientPrx & p) { p->RemoveComponentProxy(S<string>(0)); }},
        {"CreateInterfaceProvidedProxy", N, "sP", "b", [](const ManagerClientPrx & p) {
             p->CreateInterfaceProvidedProxy(S<string>(0), S<InterfaceProvidedDescription>(1));
         }},
        {"CreateInterfaceRequiredProxy", N, "sR", "b", [](const ManagerClientPrx & p) {
             p->CreateInterfaceRequiredProxy(S<string>(0), S<InterfaceRequiredDescription>(1));
         }},
        {"RemoveInterfaceProvidedProxy", N, "ss", "b",
         [](const ManagerClientPrx & p) { p->RemoveInterfaceProvidedProxy(S<string>(0), S<string>(1)); }},
        {"RemoveInterfaceRequiredProxy", N, "ss", "b",
         [](const ManagerClientPrx & p) { p->RemoveInterfaceRequiredProxy(S<string>(0), S<string>(1)); }},
        {"ConnectServerSideInterface", N, "iC", "b",
         [](const ManagerClientPrx & p) { p->ConnectServerSideInterface(S<Int>(0), S<ConnectionStringSet>(1)); }},
        {"ConnectClientSideInterface", N, "iC", "b",
         [](const ManagerClientPrx & p) { p->ConnectClientSideInterface(S<Int>(0), S<ConnectionStringSet>(1)); }},
        {"GetInterfaceProvidedDescription", I, "ss", "Pb", [](const ManagerClientPrx & p) {
             // A description returned through an out parameter precedes the bool in the reply,
             // hence "Pb" here and "Rb" in the next row.
             InterfaceProvidedDescription description;
             p->GetInterfaceProvidedDescription(S<string>(0), S<string>(1), description);
         }},
        {"GetInterfaceRequiredDescription", I, "ss", "Rb", [](const ManagerClientPrx & p) {
             InterfaceRequiredDescription description;
             p->GetInterfaceRequiredDescription(S<string>(0), S<string>(1), description);
         }},
        {"GetProcessName", I, "", "s", [](const ManagerClientPrx & p) { p->GetProcessName(); }},
        {"GetNamesOfCommands", I, "ss", "N", [](const ManagerClientPrx & p) {
             // These operations return void, so the reply letters hold the out parameter alone:
             // "N" without a trailing "b".
             StringSeq names;
             p->GetNamesOfCommands(S<string>(0), S<string>(1), names);
         }},
        {"GetNamesOfEventGenerators", I, "ss", "N", [](const ManagerClientPrx & p) {
             StringSeq names;
             p->GetNamesOfEventGenerators(S<string>(0), S<string>(1), names);
         }},
        {"GetNamesOfFunctions", I, "ss", "N", [](const ManagerClientPrx & p) {
             StringSeq names;
             p->GetNamesOfFunctions(S<string>(0), S<string>(1), names);
         }},
        {"GetNamesOfEventHandlers", I, "ss", "N", [](const ManagerClientPrx & p) {
             StringSeq names;
             p->GetNamesOfEventHandlers(S<string>(0), S<string>(1), names);
         }},
        {"GetDescriptionOfCommand", I, "sss", "s", [](const ManagerClientPrx & p) {
             string description;
             p->GetDescriptionOfCommand(S<string>(0), S<string>(1), S<string>(2), description);
         }},
        {"GetDescriptionOfEventGenerator", I, "sss", "s", [](const ManagerClientPrx & p) {
             string description;
             p->GetDescriptionOfEventGenerator(S<string>(0), S<string>(1), S<string>(2), description);
         }},
        {"GetDescriptionOfFunction", I, "sss", "s", [](const ManagerClientPrx & p) {
             string description;
             p->GetDescriptionOfFunction(S<string>(0), S<string>(1), S<string>(2), description);
         }},
        {"GetDescriptionOfEventHandler", I, "sss", "s", [](const ManagerClientPrx & p) {
             string description;
             p->GetDescriptionOfEventHandler(S<string>(0), S<string>(1), S<string>(2), description);
         }},
    };
    return table;
}

} // namespace

// The module as the shared wire tests see it.
struct mtsManagerProxyWire
{
    // ManagerServer and ManagerClient are the test servants from mtsWireTest, found through the
    // using directive. The wire module has interfaces of the same names, so a using declaration
    // for those would make these two lines ambiguous.
    typedef ManagerServer ServerServant;
    typedef ManagerClient ClientServant;
    typedef ManagerServerPrx ServerPrx;
    typedef ManagerClientPrx ClientPrx;
    // Slice type ids in the form "::Module::Interface". A remote type check such as checkedCast
    // compares these strings, so a renamed module or interface no longer matches existing peers.
    static constexpr const char * ServerId = "::mtsManagerProxy::ManagerServer";
    static constexpr const char * ClientId = "::mtsManagerProxy::ManagerClient";
    // Written out by hand rather than taken from the tables: 25 rows for the server and 20 for the
    // client. Adding or removing an operation means changing both the table and its count.
    static constexpr size_t ServerCount = 25;
    static constexpr size_t ClientCount = 20;
    static const std::vector<Operation<ServerPrx> > & ServerOperations(void) { return ManagerServerOperations(); }
    static const std::vector<Operation<ClientPrx> > & ClientOperations(void) { return ManagerClientOperations(); }
    // Near misses for the server: a different first letter case, a trailing blank and two
    // operations that belong to the client. A lookup that ignored case or trimmed blanks would
    // wrongly accept the first two.
    static std::vector<std::string> NotOfServer(void) {
        return {"addProcess", "AddProcess ", "GetProcessName", "TestMessageFromServerToClient", ""};
    }
    // AddProcess and Refresh exist only on the server, and getProcessName differs from a real
    // client operation in case alone.
    static std::vector<std::string> NotOfClient(void) { return {"AddProcess", "getProcessName", "Refresh"}; }
    // The request context entry that carries the connection key; Peer puts its callback identity
    // there under this same name.
    static constexpr const char * ContextKey = "ManagerConnectionID";
};

// Runs every test registered in the shared suite with this struct as the type parameter; the first
// argument only prefixes the generated test names.
INSTANTIATE_TYPED_TEST_SUITE_P(mtsManagerProxy, mtsWireModuleTest, mtsManagerProxyWire);

// The link's pattern: the local manager opens the connection and serves its callback object on
// it; while the global manager waits in a call to that object, the object calls the global
// manager again over the same connection. Two threads per pool suffice.
TEST(mtsManagerProxyWire, NestedCallbackOverTheSameConnection)
{
    mtsWireTestPeers peers;
    class NestingServer: public ManagerServer
    {
    public:
        bool AddClient(const string & name, const Ice::Identity & ident, const Current & current) override {
            // createProxy binds the callback to the connection the request arrived on, so no new
            // connection is opened towards the client. uncheckedCast keeps the exchange to one
            // callback, since a checked cast would first ask the client for its type.
            const ManagerClientPrx callback = ManagerClientPrx::uncheckedCast(current.con->createProxy(ident));
            // The callback runs while the arguments are evaluated, before Note records this
            // request. One server thread is held here meanwhile, so the nested FindProcess needs a
            // second one.
            Note(current, name, callback->GetProcessName());
            return true;
        }
    };
    class NestingClient: public ManagerClient
    {
    public:
        explicit NestingClient(const ManagerServerPrx & server): Server(server) {}
        string GetProcessName(const Current & current) override {
            // The prefix is returned only if the nested call answered true, so finding it in the
            // recorded arguments proves that the inner round trip worked.
            return Server->FindProcess("global") ? "name of " + current.id.name : "";
        }
        const ManagerServerPrx Server;
    };

    // The handle shares ownership of the servant, so its recorded requests can still be read after
    // the calls.
    IceUtil::Handle<NestingServer> server = new NestingServer;
    const ManagerServerPrx serverProxy = peers.Add<ManagerServerPrx>(server);
    // An adapter without a name or endpoints listens on nothing; its objects are reachable only
    // through a connection it is attached to.
    const Ice::ObjectAdapterPtr callbacks = peers.Client->createObjectAdapter("");
    const Ice::Identity ident{IceUtil::generateUUID(), ""};
    callbacks->add(new NestingClient(serverProxy), ident);
    callbacks->activate();
    // Must precede AddClient: the server calls back during that request, and without the adapter
    // the connection has no object to dispatch to. ice_getConnection opens the connection if there
    // is none yet, and the proxy goes on using it.
    serverProxy->ice_getConnection()->setAdapter(callbacks);

    EXPECT_TRUE(serverProxy->AddClient("local", ident));
    const std::vector<Request> requests = server->Requests();
    // Fatal on a mismatch, because the next lines index both entries.
    ASSERT_EQ(2u, requests.size());
    // The inner call is recorded first: AddClient starts, GetProcessName calls FindProcess, which
    // is noted, and only then does AddClient note itself.
    EXPECT_EQ("FindProcess", requests[0].Operation);
    EXPECT_EQ("AddClient", requests[1].Operation);
    EXPECT_EQ((std::vector<std::string>{"local", "name of " + ident.name}), requests[1].Arguments);
}

// Bytes of the manager types, written by an output stream at encoding 1.0.
TEST(mtsManagerProxyWireBytes, Encodings)
{
    const Ice::CommunicatorPtr communicator = mtsWireTestPeers::Initialize();
    InterfaceProvidedDescription provided;
    provided.InterfaceName = "X";
    InterfaceRequiredDescription required;
    required.InterfaceName = "X";
    // Copied while only the name is set, so this case differs from the default one in the flag
    // byte alone.
    InterfaceRequiredDescription mandatory = required;
    mandatory.IsRequired = true;
    InterfaceProvidedDescription withWrite = provided;
    // The explicit length is needed because the prototype begins with a zero byte, at which a
    // plain literal would end. It is written as its size and content, 02 00 ff.
    withWrite.CommandsWrite.push_back({"w", std::string("\x00\xFF", 2)});
    InterfaceRequiredDescription withHandler = required;
    // One entry each in two separate sequences, so exchanged members would shift the bytes: 01 01
    // 66 is one name "f", and 01 01 68 01 70 is one handler "h" with prototype "p".
    withHandler.FunctionVoidReturnNames = {"f"};
    withHandler.EventHandlersWrite.push_back({"h", "p"});
    // Strings and sequences start with their size, one byte when below 255, so "X" gives 01 58 and
    // an empty sequence 00. The bytes are encoded as this array is initialized, so the
    // descriptions must be complete by then.
    const struct {
        const char * What;
        std::vector<Ice::Byte> Bytes;
        const char * Expected;
    } cases[] = {
        {"empty provided description", Encode(communicator, provided), "01 58 00 00 00 00 00 00 00 00"},
        {"empty required description, default flag", Encode(communicator, required), "01 58 00 00 00 00 00 00 00 00 00"},
        {"empty required description, required", Encode(communicator, mandatory), "01 58 01 00 00 00 00 00 00 00 00"},
        {"write command with a binary prototype", Encode(communicator, withWrite),
         "01 58 00 01 01 77 02 00 ff 00 00 00 00 00 00"},
        {"required description, members in order", Encode(communicator, withHandler),
         "01 58 00 00 00 00 00 01 01 66 00 00 01 01 68 01 70"},
        {"connection strings in member order", Encode(communicator, ConnectionStringSet{"r", "cp", "cc", "ci", "sp", "sc", "si"}),
         "01 72 02 63 70 02 63 63 02 63 69 02 73 70 02 73 63 02 73 69"},
        {"string sequence", Encode(communicator, StringSeq{"a", ""}), "02 01 61 00"},
        {"int", Encode(communicator, Ice::Int(0x01020304)), "04 03 02 01"},
    };
    for (const auto & c : cases) {
        // Non-fatal, so one wrong encoding does not hide the others and the communicator is still
        // destroyed below.
        EXPECT_EQ(c.Expected, Hex(c.Bytes)) << c.What;
    }
    communicator->destroy();
}

// Complements the fixed bytes above: filled descriptions are written and read again, which shows
// that reader and writer agree on member order.
TEST(mtsManagerProxyWireBytes, DescriptionsReadBackUnchanged)
{
    const Ice::CommunicatorPtr communicator = mtsWireTestPeers::Initialize();
    const InterfaceProvidedDescription provided = Sample<InterfaceProvidedDescription>(0);
    const InterfaceRequiredDescription required = Sample<InterfaceRequiredDescription>(0);
    InterfaceProvidedDescription providedBack;
    InterfaceRequiredDescription requiredBack;
    // The stream must be given the encoding the bytes were written with, here 1.0.
    Ice::InputStream(communicator, Ice::Encoding_1_0, Encode(communicator, provided)).read(providedBack);
    Ice::InputStream(communicator, Ice::Encoding_1_0, Encode(communicator, required)).read(requiredBack);
    // Compares text renderings, so a failure prints both descriptions in full.
    EXPECT_EQ(Text(provided), Text(providedBack));
    EXPECT_EQ(Text(required), Text(requiredBack));
    // Checks that binary content survives with its zero bytes. The literal is split because
    // "\xFFa" would be read as a single hex escape; the length 4 covers 00 ff 61 00, including the
    // last zero.
    EXPECT_EQ(std::string("\x00\xFF" "a\x00", 4), providedBack.CommandsWrite.at(0).ArgumentPrototypeSerialized);
    // The default flag is what the "default flag" byte case relies on for its third byte, 00.
    EXPECT_FALSE(InterfaceRequiredDescription().IsRequired);
    communicator->destroy();
}
