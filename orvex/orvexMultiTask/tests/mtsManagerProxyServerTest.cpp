// The registry's network server with the real registry in this process; every peer is a plain
// wire client with its own communicator and a recording callback servant on its link.
#include <mtsManagerProxyServer.h>

#include <mtsConnection.h>
#include <mtsManagerGlobal.h>

#include <osaGetTime.h>

#include "mtsManagerProxyTestPeer.h"
#include "mtsProxyBaseTestEndpoints.h"

#include <cmnLogCapture.h>

#include <gtest/gtest.h>

namespace {

using mtsProxyBaseTest::TestShareFolder;
using mtsManagerProxyTest::Peer;

// The registry started on a port chosen now, with the real server behind its factory.
class ManagerProxyServerTest: public ::testing::Test
{
protected:
    // The order counts: the port has to be in the properties file and the factory in place before
    // StartServer, which makes the endpoint through the one and configures it from the other.
    void SetUp(void) override {
        Port = mtsProxyBaseTest::ClosedPort();
        Share.Write("config.GCM", "GCM.Port=" + std::to_string(Port) + "\n");
        mtsManagerProxyServerBase::SetFactory(&mtsManagerProxyServer::Make);
        ASSERT_TRUE(Registry.StartServer());
        // The registry knows the endpoint by its base type; the tests need the real class for its
        // Send calls. The cast gives null if something else was registered, and the assertion then
        // keeps the test body from running.
        Server = dynamic_cast<mtsManagerProxyServer *>(
            Registry.GetProcessObject(mtsManagerGlobal::ProcessNameOfManagerProxyServer));
        ASSERT_NE(Server, nullptr);
    }
    // The factory is static and shared by all tests in the program, so it is taken out again for
    // those that want none.
    void TearDown(void) override {
        Registry.StopServer();
        mtsManagerProxyServerBase::SetFactory(nullptr);
    }

    // Only builds the client side. The peer is unknown to the server until the test calls Register
    // or Join, which the tests of refused callers rely on.
    std::unique_ptr<Peer> MakePeer(const std::string & processName) {
        return std::unique_ptr<Peer>(new Peer(Port, processName));
    }

    // Declared before the registry, so it is destroyed after it and the folder with the properties
    // outlasts the registry.
    TestShareFolder Share;
    unsigned short Port = 0;
    mtsManagerGlobal Registry;
    mtsManagerProxyServer * Server = nullptr;
};

TEST_F(ManagerProxyServerTest, StartNamesTheEndpointAndListensOnLoopback)
{
    EXPECT_EQ(Server->GetProxyName(), "GlobalComponentManager");
    EXPECT_TRUE(Server->IsActiveProxy());
    EXPECT_NE(Server->GetEndpointInfo().find("-h 127.0.0.1"), std::string::npos) << Server->GetEndpointInfo();
    EXPECT_EQ(mtsManagerProxyServer::GetGCMPortNumberAsString(), std::to_string(Port));
    std::vector<std::string> processes;
    Registry.GetNamesOfProcesses(processes);
    // The endpoint is found by GetProcessObject under its own name, yet it isn't listed as a
    // process.
    EXPECT_TRUE(processes.empty());
}

TEST(ManagerProxyServerStart, WithoutPropertiesFileFails)
{
    mtsProxyBaseTest::TemporaryFolder empty;
    mtsProxyBaseTest::ScopedEnvironment environment;
    // Both places are pointed at an empty folder, so a properties file installed on the machine
    // can't be picked up and let the start succeed.
    environment.Set("ORVEX_ROOT", empty.Path);
    environment.Set("PATH", empty.Path);
    mtsManagerProxyServerBase::SetFactory(&mtsManagerProxyServer::Make);
    mtsManagerGlobal registry;
    // the endpoint has no logger without its properties: its line goes to standard output
    testing::internal::CaptureStdout();
    EXPECT_FALSE(registry.StartServer());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("mtsManagerProxyServer: ICE proxy Initialization failed\n"),
              std::string::npos);
    // A failed start must not leave the endpoint behind in the registry under its reserved name.
    EXPECT_EQ(registry.GetProcessObject(mtsManagerGlobal::ProcessNameOfManagerProxyServer), nullptr);
    mtsManagerProxyServerBase::SetFactory(nullptr);
}

TEST_F(ManagerProxyServerTest, ProcessesAndComponents)
{
    // Joining takes two steps here: Register gives the link its name, and AddProcess enters the
    // process in the registry. In between, FindProcess still answers false, as checked below.
    auto peer = MakePeer("TavorinDemo2");
    ASSERT_TRUE(peer->Register());
    {
        cmnLogCapture log;
        // A second link asks for a name already in use. It is refused, and the first peer keeps
        // working in the rest of the test.
        auto second = MakePeer("TavorinDemo2");
        EXPECT_FALSE(second->Register());
        second->Destroy();
        EXPECT_NE(log.Text().find("mtsManagerProxyServer: ReceiveAddClient: failed to add proxy client: TavorinDemo2"),
                  std::string::npos);
    }
    EXPECT_FALSE(peer->Server->FindProcess("TavorinDemo2"));
    EXPECT_TRUE(peer->Server->AddProcess("TavorinDemo2"));
    EXPECT_TRUE(peer->Server->FindProcess("TavorinDemo2"));
    // A repeated add is refused, not quietly accepted.
    EXPECT_FALSE(peer->Server->AddProcess("TavorinDemo2"));
    // This name gets a positive answer without being entered: the add says true and the find after
    // it says false. The plain name "arm" gets true from both.
    EXPECT_TRUE(peer->Server->AddComponent("TavorinDemo2", "Tavorin-END"));
    EXPECT_FALSE(peer->Server->FindComponent("TavorinDemo2", "Tavorin-END"));
    EXPECT_TRUE(peer->Server->AddComponent("TavorinDemo2", "arm"));
    EXPECT_TRUE(peer->Server->FindComponent("TavorinDemo2", "arm"));
    EXPECT_TRUE(peer->Server->RemoveComponent("TavorinDemo2", "arm"));
    EXPECT_FALSE(peer->Server->FindComponent("TavorinDemo2", "arm"));

    testing::internal::CaptureStdout();
    // The server runs in this process, so its output can be captured here. The process name in the
    // line isn't part of the message: the server takes it from the link.
    peer->Server->TestMessageFromClientToServer("hello");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Server: received from Client TavorinDemo2: hello\n");

    // a process that asks to leave is no loss: traced, not logged as an error
    cmnLogCapture log;
    EXPECT_TRUE(peer->Server->RemoveProcess("TavorinDemo2"));
    EXPECT_NE(log.Text().find("process \"TavorinDemo2\" leaves"), std::string::npos) << log.Text();
    EXPECT_EQ(log.Text().find("Global Component Manager detected LCM DISCONNECTION"), std::string::npos) << log.Text();
    EXPECT_FALSE(Registry.FindProcess("TavorinDemo2"));
    // no longer registered: refused
    EXPECT_FALSE(peer->Server->RemoveProcess("TavorinDemo2"));
}

TEST_F(ManagerProxyServerTest, InterfacesAndAccessInformation)
{
    // Join does all that is needed before components can be added, where the test above went
    // through Register and AddProcess one by one.
    auto peer = MakePeer("P");
    peer->Join();
    ASSERT_TRUE(peer->Server->AddComponent("P", "c"));
    EXPECT_TRUE(peer->Server->AddInterfaceProvided("P", "c", "i"));
    EXPECT_FALSE(peer->Server->AddInterfaceProvided("P", "c", "i"));
    // Provided and required interfaces are looked up apart: the name "i" may exist as both, and
    // removing the required one below leaves the provided one in place.
    EXPECT_FALSE(peer->Server->FindInterfaceRequired("P", "c", "i"));
    EXPECT_TRUE(peer->Server->AddInterfaceRequired("P", "c", "i"));
    EXPECT_TRUE(peer->Server->FindInterfaceRequired("P", "c", "i"));
    EXPECT_TRUE(peer->Server->RemoveInterfaceRequired("P", "c", "i"));
    EXPECT_TRUE(peer->Server->FindInterfaceProvided("P", "c", "i"));
    // Starts with a text so that the check can tell that a failed lookup empties the result, and
    // doesn't leave the caller's old value there.
    std::string endpoint = "x";
    EXPECT_FALSE(peer->Server->GetInterfaceProvidedProxyAccessInfoWithID(77, endpoint));
    EXPECT_EQ(endpoint, "");
}

// Two processes, a required interface in A and a provided one in B.
class ManagerProxyServerConnectTest: public ManagerProxyServerTest
{
protected:
    void SetUp(void) override {
        // First the base, since the peers need its port and a running server to link to.
        ManagerProxyServerTest::SetUp();
        A = MakePeer("A");
        B = MakePeer("B");
        A->Join();
        B->Join();
        ASSERT_TRUE(A->Server->AddComponent("A", "client"));
        ASSERT_TRUE(A->Server->AddInterfaceRequired("A", "client", "required"));
        ASSERT_TRUE(B->Server->AddComponent("B", "server"));
        ASSERT_TRUE(B->Server->AddInterfaceProvided("B", "server", "provided"));
    }
    void TearDown(void) override {
        // The peers go while the server still runs; the base then stops it with no links left from
        // this test.
        A.reset();
        B.reset();
        ManagerProxyServerTest::TearDown();
    }
    mtsManagerProxy::ConnectionStringSet Strings(const std::string & requester) {
        mtsManagerProxy::ConnectionStringSet strings;
        // Set apart from the six names, because BuildConnectionStringSet leaves the requester
        // alone. That lets a test name a requester that differs from the process making the call.
        strings.RequestProcessName = requester;
        mtsManagerProxyServer::BuildConnectionStringSet("A", "client", "required", "B", "server", "provided", strings);
        return strings;
    }
    std::unique_ptr<Peer> A;
    std::unique_ptr<Peer> B;
};

TEST_F(ManagerProxyServerConnectTest, ConnectConfirmAndDisconnect)
{
    // The id travels as a signed Ice::Int, so the invalid id is cast to the same type before the
    // two are compared.
    const Ice::Int id = A->Server->Connect(Strings("A"));
    ASSERT_NE(id, static_cast<Ice::Int>(mtsDescriptionConnection::InvalidConnectionID));
    // The same pair of interfaces can't be connected twice: the second request gets the invalid
    // id, while the first connection stays usable below.
    EXPECT_EQ(A->Server->Connect(Strings("A")), static_cast<Ice::Int>(mtsDescriptionConnection::InvalidConnectionID));
    // Both ends were called back during the Connect, not only the process that asked for it.
    EXPECT_FALSE(A->Client->Calls().empty());
    EXPECT_FALSE(B->Client->Calls().empty());

    // access information of the connection, from either end
    std::string endpoint = "x";
    // A known connection without access information answers true with an empty text. An unknown id
    // answers false, so the two cases can be told apart.
    EXPECT_TRUE(B->Server->GetInterfaceProvidedProxyAccessInfoWithID(id, endpoint));
    EXPECT_EQ(endpoint, "");
    EXPECT_TRUE(B->Server->SetInterfaceProvidedProxyAccessInfo(id, "A-end"));
    // The second value replaces the first, and the other end then reads "B-end".
    EXPECT_TRUE(B->Server->SetInterfaceProvidedProxyAccessInfo(id, "B-end"));
    EXPECT_TRUE(A->Server->GetInterfaceProvidedProxyAccessInfoWithID(id, endpoint));
    EXPECT_EQ(endpoint, "B-end");
    // The same entry found without the id, by the client process and the server's process,
    // component and interface.
    EXPECT_TRUE(A->Server->GetInterfaceProvidedProxyAccessInfo("A", "B", "server", "provided", endpoint));
    EXPECT_EQ(endpoint, "B-end");

    // 99 stands for an id that no connection has; the failed confirmation leaves the real one to
    // be confirmed next.
    EXPECT_FALSE(A->Server->ConnectConfirm(99));
    EXPECT_TRUE(A->Server->ConnectConfirm(id));
    EXPECT_TRUE(A->Server->DisconnectWithID(id));
    // Disconnecting again still answers true, so both ends may ask for it without agreeing who
    // goes first.
    EXPECT_TRUE(A->Server->DisconnectWithID(id));
}

TEST_F(ManagerProxyServerConnectTest, PeersCallBackWhileServingTheRegistry)
{
    // Starts at -1 so that a failure shows its cause: -1 means the nested call never ran or never
    // returned, 0 that it didn't find the interface, 1 that it did.
    std::atomic<int> nestedAnswer(-1);
    // Runs inside a call from the server to B, while A's Connect is still waiting. The server has
    // to serve B's question in the meantime; if it held its lock across the call or had no free
    // thread, neither call could finish.
    B->Client->Nested = [this, &nestedAnswer] {
        nestedAnswer = B->Server->FindInterfaceRequired("A", "client", "required") ? 1 : 0;
    };
    const Ice::Int id = A->Server->Connect(Strings("A"));
    EXPECT_NE(id, static_cast<Ice::Int>(mtsDescriptionConnection::InvalidConnectionID));
    EXPECT_EQ(nestedAnswer, 1);
}

// A connection across two processes builds its proxies in rounds (what needs no other's answer
// at once, then the interface proxies), and each peer registers what it created over its own
// link while the server waits for its answer. A proxy that an earlier
// connection left in place is neither fetched nor made again.
TEST_F(ManagerProxyServerConnectTest, ProxiesAreBuiltInOrderAndRegisteredBackOnTheSameLink)
{
    // One spare interface on each side, so that the later cases can reuse one proxied interface
    // and bring in one new one.
    ASSERT_TRUE(A->Server->AddInterfaceRequired("A", "client", "required2"));
    ASSERT_TRUE(B->Server->AddInterfaceProvided("B", "server", "provided2"));
    // Both peers write to one journal. With a list for each peer the order between calls to A and
    // calls to B would be lost.
    const auto journal = std::make_shared<managerGlobalTestRecorder>();
    for (Peer * peer : {A.get(), B.get()}) {
        peer->Client->SharedJournal = journal;
        // Makes each peer register what it was asked to create, as a real process does. The
        // lookups at the end of each case depend on it.
        peer->Client->RegisterBack = true;
    }
    struct Case {
        const char * Required;
        const char * Provided;
        std::vector<std::string> Calls; // "#" stands for the new connection's id
    };
    // The cases build on each other and must run in this order, as no connection is dropped in
    // between. The first needs six calls, four in the first round and two in the second; the last
    // needs only two, one in each.
    const std::vector<Case> cases = {
        {"required", "provided",
         {"B: CreateComponentProxy A.clientProxy", "A: CreateComponentProxy B.serverProxy",
          "A: GetInterfaceRequiredDescription client required", "B: GetInterfaceProvidedDescription server provided",
          "B: CreateInterfaceRequiredProxy A.clientProxy required", "A: CreateInterfaceProvidedProxy B.serverProxy providedForConn#"}},
        // both component proxies exist now
        {"required2", "provided",
         {"A: GetInterfaceRequiredDescription client required2", "B: GetInterfaceProvidedDescription server provided",
          "B: CreateInterfaceRequiredProxy A.clientProxy required2", "A: CreateInterfaceProvidedProxy B.serverProxy providedForConn#"}},
        // and so does the required-interface proxy; the provided one is the connection's own
        {"required", "provided2",
         {"B: GetInterfaceProvidedDescription server provided2", "A: CreateInterfaceProvidedProxy B.serverProxy provided2ForConn#"}},
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(std::string(c.Required) + " to " + c.Provided);
        // Leaves only the calls of this case's Connect to compare.
        journal->ClearCalls();
        mtsManagerProxy::ConnectionStringSet strings;
        strings.RequestProcessName = "A";
        mtsManagerProxyServer::BuildConnectionStringSet("A", "client", c.Required, "B", "server", c.Provided, strings);
        const Ice::Int id = A->Server->Connect(strings);
        ASSERT_NE(id, static_cast<Ice::Int>(mtsDescriptionConnection::InvalidConnectionID));
        // A copy, since the id is known only after the Connect. With id 3, "providedForConn#"
        // becomes "providedForConn3"; lines without the mark stay as they are.
        std::vector<std::string> expected = c.Calls;
        for (std::string & call : expected) {
            const size_t mark = call.find('#');
            if (mark != std::string::npos) {
                call.replace(mark, 1, std::to_string(id));
            }
        }
        // Compared by rounds because the calls within a round may arrive in any order. The
        // expected list goes through the same grouping, so its order inside a round doesn't matter
        // either.
        EXPECT_EQ(managerGlobalTestRounds(journal->GetCalls()), managerGlobalTestRounds(expected));
        // registered by the peers during the call
        EXPECT_TRUE(Registry.FindInterfaceRequiredOrInput("B", "A.clientProxy", c.Required));
        // The provided proxy's name carries the connection's id, so two connections to the same
        // provided interface each get a proxy of their own.
        EXPECT_TRUE(Registry.FindInterfaceProvidedOrOutput("A", "B.serverProxy",
                                                           std::string(c.Provided) + "ForConn" + std::to_string(id)));
    }
}

double ClockAhead(void)
{
    // Fifteen seconds ahead of the real time and still moving, unlike a fixed test clock. It is a
    // plain function because SetClock takes a pointer to one.
    return osaGetTime() + 15.0;
}

TEST_F(ManagerProxyServerConnectTest, UnconfirmedConnectionIsDroppedByTheCheck)
{
    // Made under the real clock. Moving the clock on afterwards makes the connection look at least
    // fifteen seconds old, so the test needn't wait for the confirmation time-out.
    const Ice::Int id = A->Server->Connect(Strings("A"));
    ASSERT_NE(id, static_cast<Ice::Int>(mtsDescriptionConnection::InvalidConnectionID));
    mtsDescriptionConnection description;
    ASSERT_TRUE(Registry.CopyDescription(static_cast<unsigned int>(id), description));
    mtsConnection::SetClock(&ClockAhead);
    // The registry's own thread does the dropping, so the test polls for up to three seconds.
    // CopyDescription answers false once the connection is gone.
    const bool dropped = osaTestWaitFor([&] { return !Registry.CopyDescription(static_cast<unsigned int>(id), description); }, 3.0);
    // Restored before the result is checked, so later tests get the real time whatever came out.
    mtsConnection::SetClock(nullptr);
    EXPECT_TRUE(dropped);
}

TEST_F(ManagerProxyServerConnectTest, AProcessActsOnlyForItself)
{
    auto outsider = MakePeer("C");
    // C is a registered process, so the refusals below come from what it asks for and not from a
    // missing registration.
    outsider->Join();
    cmnLogCapture log;
    EXPECT_FALSE(A->Server->AddComponent("B", "intruder"));
    EXPECT_FALSE(A->Server->RemoveProcess("B"));
    EXPECT_FALSE(A->Server->RemoveComponent("B", "server"));
    EXPECT_FALSE(A->Server->RemoveInterfaceProvided("B", "server", "provided"));
    // Two ways to be refused: here A calls but names B as the requester; in the next request C
    // names itself truly but is neither end of the connection.
    EXPECT_EQ(A->Server->Connect(Strings("B")), static_cast<Ice::Int>(mtsDescriptionConnection::InvalidConnectionID));
    EXPECT_EQ(outsider->Server->Connect(Strings("C")), static_cast<Ice::Int>(mtsDescriptionConnection::InvalidConnectionID));
    EXPECT_NE(log.Text().find("mtsManagerProxyServer: ReceiveAddComponent: refused request of \"A\" for \"B\""),
              std::string::npos);
    EXPECT_NE(log.Text().find("mtsManagerProxyServer: ReceiveRemoveProcess: refused request of \"A\" for \"B\""),
              std::string::npos);
    // A refusal has to leave the registry unchanged, not just answer false.
    EXPECT_TRUE(Registry.FindProcess("B"));
    EXPECT_TRUE(Registry.FindInterfaceProvidedOrOutput("B", "server", "provided"));
    // queries stay open to registered callers
    EXPECT_TRUE(A->Server->FindComponent("B", "server"));

    // a connection is touched only from its ends
    const Ice::Int id = A->Server->Connect(Strings("A"));
    ASSERT_NE(id, static_cast<Ice::Int>(mtsDescriptionConnection::InvalidConnectionID));
    EXPECT_FALSE(outsider->Server->SetInterfaceProvidedProxyAccessInfo(id, "forged"));
    EXPECT_FALSE(outsider->Server->DisconnectWithID(id));
    EXPECT_FALSE(outsider->Server->Disconnect(Strings("C")));
    // Confirming still works, which shows that the outsider's two disconnect requests left the
    // connection in place.
    EXPECT_TRUE(A->Server->ConnectConfirm(id));
}

TEST_F(ManagerProxyServerTest, UnregisteredAndReservedNamesAreRefused)
{
    // Never registers, so the server has no name for this link; the log line shows the caller as
    // "".
    auto stranger = MakePeer("S");
    cmnLogCapture log;
    EXPECT_FALSE(stranger->Server->AddProcess("S"));
    EXPECT_FALSE(Registry.FindProcess("S"));
    EXPECT_NE(log.Text().find("mtsManagerProxyServer: ReceiveAddProcess: refused request of \"\" for \"S\""),
              std::string::npos);
    testing::internal::CaptureStdout();
    // The test message is taken even from an unregistered link, and is printed with an empty
    // client name.
    stranger->Server->TestMessageFromClientToServer("hi");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Server: received from Client : hi\n");
    // The names kept for the manager's own use and the empty name are refused at Register, before
    // a process could be added.
    for (const char * name : {"GCM", "LCM", "ManagerProxyServer", ""}) {
        auto peer = MakePeer(name);
        EXPECT_FALSE(peer->Register()) << name;
    }
    // a process the registry already holds cannot be taken over
    ASSERT_TRUE(Registry.AddProcess("Held"));
    // "Held" was added to the registry directly and has no link, so the refusal comes from the
    // registry's entry and not from another client using the name.
    auto usurper = MakePeer("Held");
    EXPECT_FALSE(usurper->Register());
    EXPECT_NE(log.Text().find("ReceiveAddClient: failed to add proxy client: GCM"), std::string::npos);
}

TEST_F(ManagerProxyServerTest, SendFamily)
{
    auto peer = MakePeer("P");
    peer->Join();
    {
        cmnLogCapture log;
        // For a listener that isn't a client, a query gives its empty result and a request gives
        // false, each with its own log line.
        EXPECT_EQ(Server->SendGetProcessName("x"), "");
        EXPECT_NE(log.Text().find("mtsManagerProxyServer: SendGetProcessName: invalid listenerID (x) or inactive server proxy"),
                  std::string::npos);
        EXPECT_FALSE(Server->SendCreateComponentProxy("proxy", "x"));
        EXPECT_NE(log.Text().find("mtsManagerProxyServer: SendCreateComponentProxy: invalid client id (x) or inactive server proxy"),
                  std::string::npos);
    }
    EXPECT_EQ(Server->GetProcessName("P"), "P");
    EXPECT_TRUE(Server->CreateComponentProxy("proxy", "P"));
    // The old entry must be gone afterwards: the names fetched replace the caller's list and
    // aren't added to it.
    std::vector<std::string> names = {"old"};
    Server->GetNamesOfCommands(names, "c", "i", "P");
    EXPECT_EQ(names, (std::vector<std::string>{"c1", "c2"}));
    std::string text;
    Server->GetDescriptionOfCommand(text, "c", "i", "run", "P");
    EXPECT_EQ(text, "command run");
    mtsInterfaceCommon::InterfaceProvidedDescription provided;
    ASSERT_TRUE(Server->GetInterfaceProvidedDescription("c", "i", provided, "P"));
    EXPECT_EQ(provided.InterfaceName, "i");
    // Asserted, not just expected, because the next line reads the first element.
    ASSERT_EQ(provided.CommandsQualifiedRead.size(), 1u);
    EXPECT_EQ(provided.CommandsQualifiedRead[0].Argument2PrototypeSerialized, mtsWireTest::Prototype(2));
    // GetProcessName is the first call the peer saw, so the two sends to "x" above never reached
    // it.
    EXPECT_EQ(peer->Client->Calls().front(), "GetProcessName");

    // a peer gone: network exception, out of the client table and of the registry
    peer->Destroy();
    cmnLogCapture log;
    // The message looked for is the network exception, not the invalid id seen above: P is still
    // in the client table when the send meets the dead link. The failed send then ends with P gone
    // from both the table and the registry.
    EXPECT_FALSE(Server->SendCreateComponentProxy("proxy", "P"));
    EXPECT_NE(log.Text().find("mtsManagerProxyServer: SendCreateComponentProxy: network exception: "), std::string::npos);
    EXPECT_FALSE(Server->GetNetworkProxyClient("P"));
    EXPECT_FALSE(Registry.FindProcess("P"));
}

TEST_F(ManagerProxyServerTest, CheckThreadDropsALostPeer)
{
    auto peer = MakePeer("P");
    peer->Join();
    // Started before the peer goes, so the line written by the server's thread can't be missed.
    cmnLogCapture log;
    peer->Destroy();
    // Nothing is sent to the peer in this test, so only the server's own periodic check can notice
    // the loss. The wait allows it three seconds.
    EXPECT_TRUE(osaTestWaitFor([this] { return !Registry.FindProcess("P"); }, 3.0));
    EXPECT_FALSE(Server->GetNetworkProxyClient("P"));
    EXPECT_NE(log.Text().find("detected CLIENT DISCONNECTION"), std::string::npos);
}

TEST(ManagerProxyServerStatic, NotActiveManagementIsQuietAndQueriesLog)
{
    // Built directly and never started, so there is no endpoint, no client and no registry behind
    // it.
    mtsManagerProxyServer server("ManagerServerAdapter", "ManagerServerCommunicator");
    // An endpoint that was never started goes by this name; the one started by the registry calls
    // itself "GlobalComponentManager".
    EXPECT_EQ(server.GetProxyName(), "ManagerProxyServer");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(server.SendCreateComponentProxy("proxy", "P"));
    EXPECT_FALSE(server.SendConnectClientSideInterface(0, mtsManagerProxy::ConnectionStringSet(), "P"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // A second capture keeps the two groups apart: the requests above have to print nothing, while
    // this query has to leave its line.
    testing::internal::CaptureStdout();
    EXPECT_EQ(server.SendGetProcessName("P"), "");
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "mtsManagerProxyServer: SendGetProcessName: invalid listenerID (P) or inactive server proxy"),
              std::string::npos);
    // a lost client of an endpoint that is not active changes nothing
    EXPECT_TRUE(server.DisconnectClient("P"));
    // Stopping must do no harm without a start, nor when repeated.
    server.StopProxy();
    server.StopProxy();
}

// The worker's body, run once the endpoint has stopped (a worker later than the start's bound):
// the endpoint stays stopped.
TEST(ManagerProxyServerStart, ALateWorkerLeavesAStoppedEndpointStopped)
{
    TestShareFolder share;
    share.Write("config.GCM", "GCM.Port=" + std::to_string(mtsProxyBaseTest::ClosedPort()) + "\n");
    mtsManagerGlobal registry;
    mtsManagerProxyServer server("ManagerServerAdapter", "ManagerServerCommunicator");
    // Started without the factory or StartServer, so the test holds the endpoint itself and can
    // call its worker body later.
    ASSERT_TRUE(server.StartProxy(&registry));
    server.StopProxy();
    ASSERT_FALSE(server.IsActiveProxy());
    testing::internal::CaptureStdout();
    // Called on the test's own thread, so it has to see that the endpoint is stopped and return. A
    // worker that went on to serve would hang the test here.
    server.RunWorker();
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "mtsManagerProxyServer: worker thread came after the start was given up"),
              std::string::npos);
    EXPECT_FALSE(server.IsActiveProxy());
    // The late worker must not move the state on from finished, or the endpoint would look as if
    // it were starting again.
    EXPECT_EQ(server.GetProxyState(), mtsManagerProxyServer::PROXY_FINISHED);
    EXPECT_EQ(server.SendGetProcessName("P"), "");
}

TEST(ManagerProxyServerStatic, DescriptionsSurviveARoundTrip)
{
    // compared by their wire bytes
    const Ice::CommunicatorPtr communicator = mtsWireTestPeers::Initialize();
    // Comparing the encoded bytes covers every nested field at once. The lambda is generic so that
    // it serves both the provided and the required descriptions.
    const auto same = [&communicator](const auto & a, const auto & b) {
        return mtsWireTest::Encode(communicator, a) == mtsWireTest::Encode(communicator, b);
    };
    const auto wire = mtsWireTest::Sample<mtsManagerProxy::InterfaceProvidedDescription>(3);
    mtsInterfaceCommon::InterfaceProvidedDescription local;
    // Old entries are put in the target first: the conversion has to replace its lists. If it only
    // added to them, the void list wouldn't be empty and EventsWrite would hold two entries.
    local.CommandsVoid.push_back({"stale"});
    local.EventsWrite.push_back({"stale", "x"});
    mtsManagerProxyServer::ConvertInterfaceProvidedDescription(wire, local);
    EXPECT_TRUE(local.CommandsVoid.empty());
    ASSERT_EQ(local.EventsWrite.size(), 1u);
    mtsManagerProxy::InterfaceProvidedDescription back;
    // The same check for the way back: the stale entry would change the encoded bytes and fail the
    // comparison.
    back.CommandsRead.push_back({"stale", "y"});
    mtsManagerProxyServer::ConstructInterfaceProvidedDescriptionFrom(local, back);
    EXPECT_TRUE(same(back, wire));

    auto required = mtsWireTest::Sample<mtsManagerProxy::InterfaceRequiredDescription>(4);
    // These lists get contents of their own, one name here and two in the next, so a conversion
    // that mixed them up or dropped one would not give the same bytes again.
    required.FunctionVoidNames = {"v"};
    required.FunctionWriteReturnNames = {"wr1", "wr2"};
    required.EventHandlersVoid.push_back({"h"});
    mtsInterfaceCommon::InterfaceRequiredDescription localRequired;
    localRequired.FunctionReadNames = {"stale"};
    mtsManagerProxyServer::ConvertInterfaceRequiredDescription(required, localRequired);
    EXPECT_TRUE(localRequired.IsRequired);
    EXPECT_EQ(localRequired.FunctionReadNames, (std::vector<std::string>{"read", "other"}));
    mtsManagerProxy::InterfaceRequiredDescription requiredBack;
    // Two old names against the single "v" that should arrive, so a leftover from the target would
    // show.
    requiredBack.FunctionVoidNames = {"stale", "more"};
    mtsManagerProxyServer::ConstructInterfaceRequiredDescriptionFrom(localRequired, requiredBack);
    EXPECT_TRUE(same(requiredBack, required));

    mtsManagerProxy::ConnectionStringSet strings;
    strings.RequestProcessName = "keep";
    mtsManagerProxyServer::BuildConnectionStringSet("1", "2", "3", "4", "5", "6", strings);
    // The requester survives the call, which is why callers can fill it in beforehand.
    EXPECT_EQ(strings.RequestProcessName, "keep");
    // Each argument is one digit, so the joined fields show where each went: with component and
    // interface of the client swapped, the text would begin "132".
    EXPECT_EQ(strings.ClientProcessName + strings.ClientComponentName + strings.ClientInterfaceName
              + strings.ServerProcessName + strings.ServerComponentName + strings.ServerInterfaceName, "123456");
    // An Ice communicator has to be destroyed explicitly. It comes last because the encoding above
    // needs it.
    communicator->destroy();
}

} // namespace
