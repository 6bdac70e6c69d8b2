// Server and client start failures, the server's ports, its client registry and the detection of
// dead clients.
#include "mtsProxyBaseTestEndpoints.h"

#include <cmnLogCapture.h>

#include <future>

using namespace mtsProxyBaseTest;

namespace {
    typedef TestServerEndpoint<> Server;
    typedef TestClientEndpoint<> Client;

    // The newline straight after "error" matters: the port check's line, looked for further down,
    // has a full stop there, so neither text can be found in place of the other.
    const std::string ServerInitError = "ICE: mtsProxyBaseServer: ICE init - Server proxy initialization error\n";

    // a server initialized and marked active by hand, without its threads: the registry's and
    // the detection's own behaviour, one pass at a time
    struct ActiveServer {
        // Follows the steps of TestServerEndpoint::StartProxy up to the point where that would
        // start its worker. The check is an EXPECT because a gtest ASSERT returns from its
        // function and cannot be used in a constructor.
        ActiveServer(void): Owner("Owner") {
            Endpoint.SetProxyOwner(&Owner);
            Endpoint.IceInitialize();
            EXPECT_TRUE(Endpoint.InitSuccessFlag);
            // The worker that would change the state is not started, and MonitorConnections and
            // the test message do nothing in a state other than active.
            Endpoint.ChangeProxyState(Server::PROXY_ACTIVE);
        }
        // The order of these members counts: ORVEX_ROOT is set before the endpoint is built, and
        // the endpoint's destructor stops it while the owner it points to and the environment
        // still exist.
        BuildTreeAsRoot Root;
        TestOwner Owner;
        Server Endpoint;
    };
}

TEST(mtsProxyBaseServer, ASystemChosenPortIsPublishedAndThePortKeyIsNotRead)
{
    TestShareFolder share;
    // The line is added after the build tree's own settings. Its value could not pass as a port,
    // so a start that succeeds shows that the key was left alone.
    share.Write("config.server", "GCM.Port=not a port\n");
    Server server;
    TestOwner owner("owner");
    ASSERT_TRUE(server.StartProxy(&owner));
    const std::string endpoint = server.GetEndpointInfo();
    EXPECT_EQ(endpoint.find("TestServerCommunicator "), 0u) << endpoint;
    EXPECT_NE(endpoint.find(" -h 127.0.0.1 -p "), std::string::npos) << endpoint;
    // Port 0 only asks the system to choose; a client needs the port that was actually given.
    EXPECT_EQ(endpoint.find(" -p 0 "), std::string::npos) << endpoint;
    // the published text reaches the servant
    Client client(endpoint);
    // CreateProxy of the client does a checkedCast, which asks the remote object for its type, so
    // this start succeeds only when the servant behind the published address answers.
    ASSERT_TRUE(client.StartProxy(&owner));
}

TEST(mtsProxyBaseServer, AFixedPortServerListensOnTheHostAndPortOfItsKeys)
{
    LocalPort free;
    const std::string port = std::to_string(free.Port);
    // The number was copied first, and the socket must be closed before the start: while it is
    // bound, the server could not bind the same port.
    free.Close();
    TestShareFolder share;
    // substr(1) drops the leading slash; joined to the folder as an absolute path, the name would
    // replace the folder and the file would land outside it. Writing through Folder replaces the
    // whole file, where share.Write would put the build tree's settings in front.
    share.Folder.Write(ShareSubfolder().substr(1) + "/config.GCM",
                       "Ice.Default.EncodingVersion=1.0\nGCM.Host=127.0.0.1\nGCM.Port=" + port + "\n");
    Server server("TPS", false, "config.GCM");
    TestOwner owner("owner");
    ASSERT_TRUE(server.StartProxy(&owner));
    EXPECT_NE(server.GetEndpointInfo().find(" -h 127.0.0.1 -p " + port + " "), std::string::npos)
        << server.GetEndpointInfo();
    // This address is put together from the port alone, not from the server's text, so it checks
    // where the server really listens.
    Client client("TestServerCommunicator:default -h 127.0.0.1 -p " + port);
    ASSERT_TRUE(client.StartProxy(&owner));
}

TEST(mtsProxyBaseServer, AFixedPortThatIsNotAPortOrIsTakenFailsTheStart)
{
    // Stays open and listening until the test ends, so the server of the last case finds its port
    // in use.
    LocalPort taken(true);
    // A value in the file that is no port is refused with the file's check, before Ice starts (so
    // the framework log has the error): the file, the line, the key and the value.
    const struct {
        const char * Name;
        std::string Lines;
        // Null where the file check has no line to quote: the key is absent, or its value is a
        // valid port that cannot be bound. Those cases expect ServerInitError instead.
        const char * Says;
    } cases[] = {
        {"absent", "", nullptr},
        {"empty", "GCM.Port=\n", "line 2: GCM.Port= is empty, not a port from 1 to 65535"},
        {"text", "GCM.Port=abc\n", "line 2: GCM.Port=abc is not a port from 1 to 65535"},
        {"zero", "GCM.Port=0\n", "line 2: GCM.Port=0 is not a port from 1 to 65535"},
        {"too large", "GCM.Port=65536\n", "line 2: GCM.Port=65536 is not a port from 1 to 65535"},
        {"signed", "GCM.Port=-1\n", "line 2: GCM.Port=-1 is not a port from 1 to 65535"},
        {"trailing text", "GCM.Port=80x\n", "line 2: GCM.Port=80x is not a port from 1 to 65535"},
        {"taken", "GCM.Port=" + std::to_string(taken.Port) + "\n", nullptr},
    };
    for (const auto & test : cases) {
        SCOPED_TRACE(test.Name);
        TestShareFolder share;
        share.Folder.Write(ShareSubfolder().substr(1) + "/config.GCM", "Ice.Default.EncodingVersion=1.0\n" + test.Lines);
        Server server("TPS", false, "config.GCM");
        TestOwner owner("owner");
        cmnLogCapture log(CMN_LOG_LEVEL_RUN_ERROR);
        // Starts as true so that a start that throws, and so assigns nothing, fails the next check
        // too.
        bool started = true;
        EXPECT_NO_THROW(started = server.StartProxy(&owner));
        EXPECT_FALSE(started);
        if (test.Says) {
            EXPECT_NE(log.Text().find("mtsProxyBaseServer: ICE init - Server proxy initialization error.\n"),
                      std::string::npos) << log.Text();
            EXPECT_NE(log.Text().find(test.Says), std::string::npos) << log.Text();
        } else {
            EXPECT_NE(log.Text().find(ServerInitError), std::string::npos) << log.Text();
        }
        // StartProxy returns before it starts the worker when the initialization failed, so the
        // state never moves on.
        EXPECT_EQ(server.GetProxyState(), Server::PROXY_INITIALIZING);
        EXPECT_FALSE(server.GetCommunicator());
    }
}

TEST(mtsProxyBaseClient, AClientWithoutServerIsRefusedAndDestroysItsCommunicator)
{
    BuildTreeAsRoot root;
    TestOwner owner("owner");
    // ClosedPort binds a port and releases it again, so the connection is refused at once.
    Client client("TestServerCommunicator:default -h 127.0.0.1 -p " + std::to_string(ClosedPort()));
    cmnLogCapture log;
    EXPECT_FALSE(client.StartProxy(&owner));
    const std::string text = log.Text();
    EXPECT_NE(text.find(cmnLogLevelToString(CMN_LOG_LEVEL_RUN_ERROR) + " File: "), std::string::npos) << text;
    EXPECT_NE(text.find("ICE: mtsProxyBaseClient: ICE init - Connection refused. Check if server is running.\n"),
              std::string::npos) << text;
    EXPECT_NE(text.find("ICE: mtsProxyBaseClient :: "), std::string::npos) << text;
    EXPECT_EQ(client.GetProxyState(), Client::PROXY_INITIALIZING);
    // CreateProxy stores this handle before its checkedCast first calls the server, so it is set
    // although the call failed. The test's own reference also keeps the communicator object
    // reachable after the endpoint has let go of it; IsDestroyed needs a handle that is not null.
    ASSERT_TRUE(client.CommunicatorSeen);
    EXPECT_TRUE(IsDestroyed(client.CommunicatorSeen));
    EXPECT_FALSE(client.GetCommunicator());
}

TEST(mtsProxyBaseClient, AServerObjectThatIsMissingOrOfAnotherTypeFailsTheStart)
{
    BuildTreeAsRoot root;
    TestOwner owner("owner");
    Server server;
    ASSERT_TRUE(server.StartProxy(&owner));
    // Everything from the first space on, that space included, so another identity put in front
    // still leads to this server's host and port.
    const std::string address = server.GetEndpointInfo().substr(server.GetEndpointInfo().find(' '));
    // Puts a client servant under this name on the server's own adapter. The object exists, but it
    // is not a ComponentInterfaceServer, so the checkedCast answers null and CreateProxy throws
    // its runtime_error.
    server.LiveClient("Other");
    const struct {
        std::string Identity;
        std::string Error;
    } cases[] = {
        // Ice's own failure: no such object
        {"Unknown", "ICE: mtsProxyBaseClient: ICE init - Client proxy initialization error\n"},
        // the derived narrowing refuses the object with an exception of its own
        {"Other", "ICE: mtsProxyBaseClient: ICE init - exception: Endpoint = \"Other" + address + "\"\n"},
    };
    for (const auto & test : cases) {
        SCOPED_TRACE(test.Identity);
        Client client(test.Identity + address);
        cmnLogCapture log(CMN_LOG_LEVEL_RUN_ERROR);
        bool started = true;
        EXPECT_NO_THROW(started = client.StartProxy(&owner));
        EXPECT_FALSE(started);
        EXPECT_NE(log.Text().find(test.Error), std::string::npos) << log.Text();
        EXPECT_TRUE(IsDestroyed(client.CommunicatorSeen));
        EXPECT_EQ(client.GetProxyState(), Client::PROXY_INITIALIZING);
    }
}

TEST(mtsProxyBaseServer, DuplicateIdsOrKeysAreRefusedAndNothingChanges)
{
    ActiveServer fixture;
    Server & server = fixture.Endpoint;
    ASSERT_TRUE(server.AddProxyClient("first", 1, "key1", server.LiveClient("first")));
    // The first two cases each collide in just one of the two maps. The last one reuses key2 and
    // id 2 from those refused calls: had either left half an entry behind, it would be refused as
    // well.
    const struct {
        const char * Name;
        unsigned int ID;
        std::string Key;
        bool Added;
        std::string Error;
    } cases[] = {
        {"known id", 1, "key2", false, "ICE: AddProxyClient: duplicate client id: 1\n"},
        {"known key", 2, "key1", false, "ICE: AddProxyClient: duplicate connection id: key1\n"},
        {"both new", 2, "key2", true, ""},
    };
    for (const auto & test : cases) {
        SCOPED_TRACE(test.Name);
        const size_t before = server.ClientCount();
        cmnLogCapture log(CMN_LOG_LEVEL_RUN_ERROR);
        // Each case needs an identity of its own, because an Ice adapter refuses to add the same
        // identity twice.
        EXPECT_EQ(server.AddProxyClient("other", test.ID, test.Key, server.LiveClient(test.Name)), test.Added);
        // ClientCount also expects the id map and the key map to be of equal size, so an entry
        // left in only one of them fails here.
        EXPECT_EQ(server.ClientCount(), before + (test.Added ? 1 : 0));
        if (test.Added) {
            EXPECT_EQ(log.Text(), "");
        } else {
            EXPECT_NE(log.Text().find(test.Error), std::string::npos) << log.Text();
        }
    }
    // The entry of client 1 must still carry the name "first", not the "other" of the refused
    // calls.
    Server::ClientInformation client;
    ASSERT_TRUE(server.GetClientByConnectionKey("key1", client));
    EXPECT_EQ(client.ClientName, "first");
    EXPECT_EQ(client.ClientID, 1u);
    ASSERT_TRUE(server.GetClientByClientID(2, client));
    EXPECT_EQ(client.ConnectionKey, "key2");
    EXPECT_TRUE(server.FindClientByClientID(2));
    EXPECT_FALSE(server.FindClientByConnectionKey("key3"));

    EXPECT_FALSE(server.RemoveProxyClientByClientID(3));
    EXPECT_EQ(server.ClientCount(), 2u);
    EXPECT_TRUE(server.RemoveProxyClientByClientID(1));
    // Removal by id has to clear the key's entry too, or the key could not be used again.
    EXPECT_FALSE(server.FindClientByConnectionKey("key1"));
    EXPECT_EQ(server.ClientCount(), 1u);
}

TEST(mtsProxyBaseServer, OfClientsAddingTheSameIdAtOnceExactlyOneWins)
{
    ActiveServer fixture;
    Server & server = fixture.Endpoint;
    // Made once, before the threads, since the adapter takes the identity "shared" only once.
    const ClientProxyType proxy = server.LiveClient("shared");
    const int threadCount = 8;
    std::atomic<int> ready(0), winners(0);
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index) {
        threads.emplace_back([&, index] {
            ++ready;
            // Holds every thread until all 8 are running, so that the calls overlap; otherwise an
            // early thread could finish before the last was created.
            while (ready < threadCount) {
                std::this_thread::yield();
            }
            // The keys differ, key0 to key7, so id 7 is the only thing the threads compete for.
            // The look-up and the insertion must be one step under the lock, or two threads could
            // both find the id free.
            if (server.AddProxyClient("client", 7, "key" + std::to_string(index), proxy)) {
                ++winners;
            }
        });
    }
    for (auto & thread : threads) {
        thread.join();
    }
    EXPECT_EQ(winners, 1);
    EXPECT_EQ(server.ClientCount(), 1u);
}

TEST(mtsProxyBaseServer, DeadClientsAreReportedOnceEachPerPass)
{
    // Each case starts with three clients, two of them dead. Removing both leaves 1 and keeping
    // both leaves 3; when the handler stops the endpoint at the first, the second is not reported
    // and 2 remain.
    const struct {
        const char * Name;
        bool KeepClients;     // the handler leaves the dead client registered
        bool StopOnFirst;     // the handler stops the endpoint
        size_t Reported;
        size_t Remaining;
    } cases[] = {
        {"handler removes", false, false, 2, 1},
        {"handler keeps", true, false, 2, 3},
        {"endpoint stopping", false, true, 1, 2},
    };
    for (const auto & test : cases) {
        SCOPED_TRACE(test.Name);
        ActiveServer fixture;
        Server & server = fixture.Endpoint;
        // Ids and keys rise together with the live client in the middle, so a pass ordered by
        // either one meets 11 before 13 and has to get past a live client between them.
        ASSERT_TRUE(server.AddProxyClient("dead", 11, "a-dead", server.DeadClient("dead1")));
        ASSERT_TRUE(server.AddProxyClient("live", 12, "b-live", server.LiveClient("live")));
        ASSERT_TRUE(server.AddProxyClient("dead", 13, "c-dead", server.DeadClient("dead2")));
        server.KeepClients = test.KeepClients;
        if (test.StopOnFirst) {
            // OnClientDisconnect runs this hook after the removal, so client 11 is already gone
            // when the state changes.
            server.OnDisconnect = [&server] { server.ChangeProxyState(Server::PROXY_FINISHING); };
        }
        cmnLogCapture log(CMN_LOG_LEVEL_RUN_WARNING);
        // Runs on a thread of its own so that a pass that does not end, blocked on the registry's
        // lock or meeting the kept clients again and again, is reported by the bounded wait.
        auto pass = std::async(std::launch::async, [&server] { server.MonitorConnections(); });
        ASSERT_EQ(pass.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        const std::vector<unsigned int> reported = server.DisconnectedClients();
        // An ASSERT, since the elements are read by index next.
        ASSERT_EQ(reported.size(), test.Reported);
        EXPECT_EQ(reported[0], 11u);
        if (test.Reported > 1) {
            EXPECT_EQ(reported[1], 13u);
        }
        EXPECT_EQ(server.ClientCount(), test.Remaining);
        const std::string text = log.Text();
        size_t warnings = 0;
        for (size_t at = text.find("detected CLIENT DISCONNECTION"); at != std::string::npos;
             at = text.find("detected CLIENT DISCONNECTION", at + 1)) {
            ++warnings;
        }
        EXPECT_EQ(warnings, test.Reported) << text;
        EXPECT_NE(text.find("ICE: Proxy \"Owner\" detected CLIENT DISCONNECTION: client id [ 11 ], "
                            "Ice connection id=\"a-dead\"\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("client id [ 12 ]"), std::string::npos) << text;
    }
}

// The test message goes to every registered client, with no lock held; a client the send cannot
// reach is dropped through OnClientDisconnect after an error line of the endpoint, and one that
// the handler leaves registered is reported as not removed. An endpoint that is not active sends
// nothing and drops nobody.
TEST(mtsProxyBaseServer, TheTestMessageDropsAClientWhoseSendFailed)
{
    const struct {
        const char * Name;
        bool Active;
        bool KeepClients;     // the handler leaves the unreachable client registered
        std::vector<std::string> Received;
        std::vector<unsigned int> Reported;
        size_t Remaining;
        bool RemovalFailureLogged;
    } cases[] = {
        {"handler removes", true, false, {"hello"}, {11}, 1, false},
        {"handler keeps", true, true, {"hello"}, {11}, 2, true},
        {"not active", false, false, {}, {}, 2, false},
    };
    for (const auto & test : cases) {
        SCOPED_TRACE(test.Name);
        ActiveServer fixture;
        Server & server = fixture.Endpoint;
        // The test keeps this handle to read afterwards what the servant received.
        const ClientServantPtr live = new ClientServant;
        // The dead client comes before the live one by id and by key, so a sender going in that
        // order must carry on after the failure for "hello" to arrive.
        ASSERT_TRUE(server.AddProxyClient("dead", 11, "a-dead", server.DeadClient("dead")));
        ASSERT_TRUE(server.AddProxyClient("live", 12, "b-live", server.LiveClient("live", live)));
        server.KeepClients = test.KeepClients;
        // a handler that needs the registry finds it free: the sender holds no lock
        server.OnDisconnect = [&server] { server.ClientCount(); };
        if (!test.Active) {
            server.ChangeProxyState(Server::PROXY_READY);
        }
        cmnLogCapture log(CMN_LOG_LEVEL_RUN_ERROR);
        // The handler takes ClientMapLock, a plain mutex, both to remove the client and in the
        // hook. A sender still holding it would block there, and the wait would report that.
        auto send = std::async(std::launch::async, [&server] { server.SendTestMessageFromServerToClient("hello"); });
        ASSERT_EQ(send.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        EXPECT_EQ(live->ReceivedMessages(), test.Received);
        EXPECT_EQ(server.DisconnectedClients(), test.Reported);
        EXPECT_EQ(server.ClientCount(), test.Remaining);
        const std::string text = log.Text();
        EXPECT_EQ(text.find("Error: ") != std::string::npos, !test.Reported.empty()) << text;
        // The handler answers false when it keeps the client, and that answer is what leads to
        // this line.
        EXPECT_EQ(text.find("Failed to remove client: 11\n") != std::string::npos, test.RemovalFailureLogged) << text;
        EXPECT_EQ(text.find("client: 12"), std::string::npos) << text;
    }
}

TEST(mtsProxyBaseServer, MonitoringDoesNothingUnlessActive)
{
    ActiveServer fixture;
    Server & server = fixture.Endpoint;
    // An active endpoint would report this client, so the empty list below is due to the state
    // alone.
    ASSERT_TRUE(server.AddProxyClient("dead", 1, "key", server.DeadClient("dead")));
    server.ChangeProxyState(Server::PROXY_READY);
    server.MonitorConnections();
    EXPECT_TRUE(server.DisconnectedClients().empty());
    EXPECT_EQ(server.ClientCount(), 1u);
}

TEST(mtsProxyBaseServer, TheKeepAliveThreadDropsADeadClient)
{
    BuildTreeAsRoot root;
    TestOwner owner("owner");
    Server server;
    ASSERT_TRUE(server.StartProxy(&owner));
    // Added after the start because DeadClient needs the communicator that the start creates. From
    // then on the servant's Run calls MonitorConnections at each keep-alive check.
    ASSERT_TRUE(server.AddProxyClient("dead", 5, "key", server.DeadClient("dead")));
    ASSERT_TRUE(osaTestWaitFor([&] { return server.ClientCount() == 0; }));
    // OnClientDisconnect records the id before it removes the client, so the record is complete
    // once the count is 0. A single 5 also shows that later checks do not report it again.
    EXPECT_EQ(server.DisconnectedClients(), std::vector<unsigned int>{5});
}
