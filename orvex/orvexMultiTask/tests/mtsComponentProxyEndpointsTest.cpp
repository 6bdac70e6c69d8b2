// The network servers of a proxy component's provided-interface proxies, on 127.0.0.1 at ports the
// system chooses.
#include "mtsComponentProxyTestHelpers.h"
#include "mtsProxyBaseTestEndpoints.h"
#include "mtsWireTestServants.h"

#include <mtsComponentInterfaceProxyServer.h>
#include <mtsDescriptionConnection.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {
    using mtsProxyBaseTest::BuildTreeAsRoot;
    using mtsProxyBaseTest::TestShareFolder;

    // controller "CONTROL" of process "ProcessA" uses "Input" of "Robot" in process "ProcessB"
    const mtsDescriptionConnection Connection("ProcessA", "CONTROL", "Robot", "ProcessB", "Robot", "Input", 3);

    // The proxy of the server component in the client process, with the connection's provided
    // interface proxy.
    class componentProxyEndpointsTest: public testing::Test
    {
    protected:
        componentProxyEndpointsTest():
            Proxy("ProcessB.RobotProxy")
        {
            mtsInterfaceCommon::InterfaceProvidedDescription description;
            description.InterfaceName = "InputForConn3";
            description.CommandsVoid.push_back({"Home"});
            EXPECT_TRUE(Proxy.CreateInterfaceProvidedProxy(description));
        }

        bool CreateServer(const std::string & name, std::string & endpoint) {
            std::string communicator;
            const bool created = Proxy.CreateInterfaceProxyServer(name, Connection, endpoint, communicator);
            EXPECT_EQ("InterfaceCommunicator", communicator);
            return created;
        }

        BuildTreeAsRoot Root;
        componentProxyTestProxy Proxy;
    };

    // A peer that introduces itself to a server under a name and a connection id, as the client
    // endpoint of the server process does: "added", "refused", or "unreachable".
    std::string Introduce(const std::string & endpoint, const std::string & name, Ice::Int connectionID)
    {
        const Ice::CommunicatorPtr communicator = mtsWireTestPeers::Initialize();
        std::string outcome = "unreachable";
        try {
            const mtsComponentInterfaceProxy::ComponentInterfaceServerPrx server =
                mtsComponentInterfaceProxy::ComponentInterfaceServerPrx::uncheckedCast(communicator->stringToProxy(endpoint));
            const Ice::ObjectAdapterPtr adapter = communicator->createObjectAdapter("");
            const Ice::Identity identity = Ice::stringToIdentity(IceUtil::generateUUID());
            adapter->add(new mtsProxyBaseTest::ClientServant, identity);
            adapter->activate();
            server->ice_getConnection()->setAdapter(adapter);
            communicator->getImplicitContext()->put("InterfaceConnectionID", Ice::identityToString(identity));
            outcome = server->AddClient(name, connectionID, identity) ? "added" : "refused";
        } catch (const Ice::Exception &) {
        }
        communicator->destroy();
        return outcome;
    }
}

// The server listens at a port of its own, answers only the connection's own peer (the client
// component's proxy in the server process), and a second server under its name is refused while
// the first keeps running.
TEST_F(componentProxyEndpointsTest, ServerPerConnectionAndName)
{
    componentProxyTestLog log;
    std::string endpoint;
    ASSERT_TRUE(CreateServer("InputForConn3", endpoint));
    EXPECT_EQ(0u, endpoint.find("InterfaceCommunicator ")) << endpoint;
    EXPECT_NE(std::string::npos, endpoint.find(" -h 127.0.0.1 -p ")) << endpoint;
    EXPECT_TRUE(Proxy.FindInterfaceProvidedNetworkProxy("InputForConn3"));
    EXPECT_TRUE(Proxy.IsActiveProxy("InputForConn3", true));

    const struct {
        const char * Name;
        Ice::Int ConnectionID;
    } refused[] = {{"ProcessA.CONTROLProxyOnProcessB", 4}, {"ProcessA.CONTROLProxyOnProcessC", 3}, {"CONTROLProxyOnProcessB", 3}};
    for (const auto & peer : refused) {
        EXPECT_EQ("refused", Introduce(endpoint, peer.Name, peer.ConnectionID)) << peer.Name << " " << peer.ConnectionID;
    }
    EXPECT_EQ("added", Introduce(endpoint, "ProcessA.CONTROLProxyOnProcessB", 3));

    log.Clear();
    std::string second = "unchanged";
    EXPECT_FALSE(CreateServer("InputForConn3", second));
    EXPECT_EQ("unchanged", second);
    EXPECT_TRUE(log.Has("-E Class mtsComponentProxy: AddItem: map \"InterfaceProvidedNetworkProxies\" already contains an "
                        "item named \"InputForConn3\".\n"));
    EXPECT_TRUE(log.Has("E- Class mtsComponentProxy: CreateInterfaceProxyServer: Cannot register provided interface proxy: "
                        "InputForConn3\n"));
    EXPECT_TRUE(Proxy.IsActiveProxy("InputForConn3", true));
}

TEST_F(componentProxyEndpointsTest, UnknownNamesAreRefused)
{
    std::string endpoint;
    ASSERT_TRUE(CreateServer("InputForConn3", endpoint));
    struct {
        const char * Title;
        std::function<bool(void)> Call;
        std::string Line;
    } cases[] = {
        {"server side of IsActiveProxy", [&] { return Proxy.IsActiveProxy("Robot", true); },
         "IsActiveProxy: Cannot find provided interface proxy: Robot\n"},
        {"client side of IsActiveProxy, under a server's name", [&] { return Proxy.IsActiveProxy("InputForConn3", false); },
         "IsActiveProxy: Cannot find required interface proxy: InputForConn3\n"},
        {"AddConnectionInformation", [&] { return Proxy.AddConnectionInformation("InputForConn4", 4); },
         "AddConnectionInformation: no server interface proxy found: InputForConn4\n"},
        {"RemoveInterfaceProvidedProxy", [&] { return Proxy.RemoveInterfaceProvidedProxy("InputForConn4"); },
         "RemoveInterfaceProvidedProxy: cannot find proxy server: InputForConn4\n"},
    };
    for (const auto & test : cases) {
        SCOPED_TRACE(test.Title);
        componentProxyTestLog log;
        EXPECT_FALSE(test.Call());
        EXPECT_EQ("E- Class mtsComponentProxy: " + test.Line, log.Text());
    }
    // nothing was stopped
    EXPECT_TRUE(Proxy.IsActiveProxy("InputForConn3", true));
    // the server's own answer: a connection id is recorded once
    EXPECT_TRUE(Proxy.AddConnectionInformation("InputForConn3", 3));
    EXPECT_FALSE(Proxy.AddConnectionInformation("InputForConn3", 3));
}

// Removing stops the server, removes the interface and deletes the server: the names serve again.
TEST_F(componentProxyEndpointsTest, RemovedConnectionCanBeMadeAgain)
{
    std::string endpoint;
    ASSERT_TRUE(CreateServer("InputForConn3", endpoint));
    {
        componentProxyTestLog log(CMN_LOG_ALLOW_ALL);
        ASSERT_TRUE(Proxy.RemoveInterfaceProvidedProxy("InputForConn3"));
        EXPECT_TRUE(log.Has("RemoveInterfaceProvidedProxy: removed provided interface proxy: InputForConn3\n"));
    }
    EXPECT_EQ(nullptr, Proxy.GetInterfaceProvided("InputForConn3"));
    EXPECT_FALSE(Proxy.FindInterfaceProvidedNetworkProxy("InputForConn3"));
    // the old port is closed
    EXPECT_EQ("unreachable", Introduce(endpoint, "ProcessA.CONTROLProxyOnProcessB", 3));

    mtsInterfaceCommon::InterfaceProvidedDescription description;
    description.InterfaceName = "InputForConn3";
    ASSERT_TRUE(Proxy.CreateInterfaceProvidedProxy(description));
    std::string again;
    ASSERT_TRUE(CreateServer("InputForConn3", again));
    EXPECT_EQ("added", Introduce(again, "ProcessA.CONTROLProxyOnProcessB", 3));

    // a server whose interface is gone already: stopped, and kept since the removal failed
    ASSERT_TRUE(Proxy.RemoveInterfaceProvided("InputForConn3"));
    componentProxyTestLog log;
    EXPECT_FALSE(Proxy.RemoveInterfaceProvidedProxy("InputForConn3"));
    EXPECT_TRUE(log.Has("RemoveInterfaceProvidedProxy: failed to remove provided interface proxy: InputForConn3\n"));
    EXPECT_TRUE(Proxy.FindInterfaceProvidedNetworkProxy("InputForConn3"));
    EXPECT_FALSE(Proxy.IsActiveProxy("InputForConn3", true));
}

// A server listens on, and publishes, the process address it is given, over the properties file's
// host (here one of no interface of this machine).
TEST(mtsComponentProxyEndpoints, ServerListensOnTheProcessAddress)
{
    componentProxyTestProxy proxy("ProcessB.RobotProxy");
    TestShareFolder share;
    share.Write("config.server", "Ice.Default.Host=192.0.2.1\n");
    std::string endpoint, communicator;
    ASSERT_TRUE(proxy.CreateInterfaceProxyServer("InputForConn3", Connection, endpoint, communicator, "127.0.0.2"));
    EXPECT_NE(endpoint.find(" -h 127.0.0.2 -p "), std::string::npos) << endpoint;
    EXPECT_TRUE(proxy.IsActiveProxy("InputForConn3", true));
}

// A server that cannot start is deleted at once; its name serves a later, good start.
TEST(mtsComponentProxyEndpoints, ServerThatFailsToStartLeavesTheNameFree)
{
    componentProxyTestProxy proxy("ProcessB.RobotProxy");
    {
        // an address that is none of this machine's
        TestShareFolder share;
        share.Write("config.server", "Ice.Default.Host=192.0.2.1\n");
        componentProxyTestLog log;
        std::string endpoint, communicator;
        EXPECT_FALSE(proxy.CreateInterfaceProxyServer("InputForConn3", Connection, endpoint, communicator));
        EXPECT_TRUE(log.Has("E- Class mtsComponentProxy: CreateInterfaceProxyServer: proxy failed to start: InputForConn3\n"))
            << log.Text();
        EXPECT_FALSE(proxy.FindInterfaceProvidedNetworkProxy("InputForConn3"));
    }
    BuildTreeAsRoot root;
    std::string endpoint, communicator;
    EXPECT_TRUE(proxy.CreateInterfaceProxyServer("InputForConn3", Connection, endpoint, communicator));
    EXPECT_TRUE(proxy.IsActiveProxy("InputForConn3", true));
}
