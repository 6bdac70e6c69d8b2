// One cross-process connection made inside this process: the client process's proxy of the server
// component with its provided-interface proxy and server endpoint, and the server process's proxy
// of the client component with its required-interface proxy and client endpoint, joined over
// 127.0.0.1. A program of its own, so that a leak check sees only what these tests allocate.
#include "mtsComponentProxyTestHelpers.h"
#include "mtsProxyBaseTestEndpoints.h"

#include <mtsDescriptionConnection.h>
#include <mtsManagerGlobal.h>
#include <mtsManagerLocal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <cmnSanitizers.h>
#if CMN_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace {
    using mtsProxyBaseTest::BuildTreeAsRoot;

    // The controller "CONTROL" of process "ProcessA" uses "Input" of "Robot" in this process.
    class componentProxyConnectionTest: public testing::Test
    {
    protected:
        componentProxyConnectionTest():
            Connection("ProcessA", "CONTROL", "Robot", mtsManagerLocal::GetInstance()->GetProcessName(), "Robot", "Input", 3),
            ServerProxy(mtsManagerGlobal::GetComponentProxyName(Connection.Server.ProcessName, "Robot")),
            ClientProxy(mtsManagerGlobal::GetComponentProxyName("ProcessA", "CONTROL")),
            ProvidedName(mtsComponentProxy::GetNameOfInterfaceForConnection("Input", 3))
        {
            Provided.InterfaceName = ProvidedName;
            Provided.CommandsVoid.push_back({"Home"});
            Provided.EventsVoid.push_back({"Moved"});
            Required.InterfaceName = "Robot";
            Required.IsRequired = true;
            Required.FunctionVoidNames.push_back("Home");
            Required.EventHandlersVoid.push_back({"Moved"});
        }

        // The client process's end: the per-connection provided-interface proxy and its server.
        void ServeConnection(std::string & endpoint) {
            ASSERT_TRUE(ServerProxy.CreateInterfaceProvidedProxy(Provided));
            std::string communicator;
            ASSERT_TRUE(ServerProxy.CreateInterfaceProxyServer(ProvidedName, Connection, endpoint, communicator));
        }

        // The server process's end, as the local manager waits for it: the client is active
        // within 10 checks 200 ms apart.
        void JoinConnection(const std::string & endpoint) {
            ASSERT_TRUE(ClientProxy.CreateInterfaceRequiredProxy(Required));
            ASSERT_TRUE(ClientProxy.CreateInterfaceProxyClient("Robot", endpoint, 3));
            bool active = false;
            for (int check = 0; (check < 10) && !active; ++check) {
                active = ClientProxy.IsActiveProxy("Robot", false);
                if (!active) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                }
            }
            ASSERT_TRUE(active);
            ASSERT_TRUE(ServerProxy.AddConnectionInformation(ProvidedName, 3));
        }

        void Disconnect(void) {
            ASSERT_TRUE(ClientProxy.RemoveInterfaceRequiredProxy("Robot"));
            ASSERT_TRUE(ServerProxy.RemoveInterfaceProvidedProxy(ProvidedName));
        }

        BuildTreeAsRoot Root;
        mtsDescriptionConnection Connection;
        componentProxyTestProxy ServerProxy;
        componentProxyTestProxy ClientProxy;
        const std::string ProvidedName;
        mtsInterfaceCommon::InterfaceProvidedDescription Provided;
        mtsInterfaceCommon::InterfaceRequiredDescription Required;
    };
}

TEST_F(componentProxyConnectionTest, ServerAndClientJoinForOneConnection)
{
    std::string endpoint;
    ServeConnection(endpoint);
    JoinConnection(endpoint);
    EXPECT_TRUE(ServerProxy.IsActiveProxy(ProvidedName, true));

    // a second client under the name is refused, and the first keeps running
    componentProxyTestLog log;
    EXPECT_FALSE(ClientProxy.CreateInterfaceProxyClient("Robot", endpoint, 3));
    EXPECT_TRUE(log.Has("-E Class mtsComponentProxy: AddItem: map \"InterfaceRequiredNetworkProxies\" already contains "
                        "an item named \"Robot\".\n"));
    EXPECT_TRUE(log.Has("E- Class mtsComponentProxy: CreateInterfaceProxyClient: cannot register required interface "
                        "proxy: Robot\n"));
    EXPECT_TRUE(ClientProxy.IsActiveProxy("Robot", false));

    Disconnect();
    EXPECT_FALSE(ServerProxy.FindInterfaceProvidedNetworkProxy(ProvidedName));
    EXPECT_EQ(nullptr, ClientProxy.GetInterfaceRequired("Robot"));
    EXPECT_EQ(nullptr, ClientProxy.FunctionProxyAndEventHandlerProxyMap.GetItem("Robot", CMN_LOG_LEVEL_RUN_VERBOSE));
    log.Clear();
    EXPECT_FALSE(ClientProxy.IsActiveProxy("Robot", false));
    EXPECT_TRUE(log.Has("IsActiveProxy: Cannot find required interface proxy: Robot\n"));
}

// A client the server does not accept fails to start; it is deleted and its name serves the
// client that the server accepts.
TEST_F(componentProxyConnectionTest, ClientThatFailsToStartLeavesTheNameFree)
{
    std::string endpoint;
    ServeConnection(endpoint);
    ASSERT_TRUE(ClientProxy.CreateInterfaceRequiredProxy(Required));
    {
        componentProxyTestLog log;
        EXPECT_FALSE(ClientProxy.CreateInterfaceProxyClient("Robot", endpoint, 4));
        EXPECT_TRUE(log.Has("E- Class mtsComponentProxy: CreateInterfaceProxyClient: proxy failed to start for required "
                            "interface \"Robot\", \"" + endpoint + "\", ( 4 )\n"))
            << log.Text();
        EXPECT_FALSE(ClientProxy.IsActiveProxy("Robot", false));
    }
    EXPECT_TRUE(ClientProxy.CreateInterfaceProxyClient("Robot", endpoint, 3));
    Disconnect();
}

// Made and removed again and again, a connection leaves nothing behind, and its names serve the
// next one.
TEST_F(componentProxyConnectionTest, MadeAndRemovedAHundredTimes)
{
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        std::string endpoint;
        ServeConnection(endpoint);
        JoinConnection(endpoint);
        Disconnect();
        if (HasFatalFailure()) {
            return;
        }
    }
    EXPECT_EQ(nullptr, ServerProxy.GetInterfaceProvided(ProvidedName));
    EXPECT_FALSE(ServerProxy.FindInterfaceProvidedNetworkProxy(ProvidedName));
    EXPECT_TRUE(ClientProxy.GetNamesOfInterfacesRequired().empty());
#if CMN_ADDRESS_SANITIZER
    EXPECT_EQ(0, __lsan_do_recoverable_leak_check());
#endif
}
