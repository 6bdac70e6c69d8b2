// The local manager linked to a global manager at a network address. ctest runs every case in a
// process of its own. Where a global manager is needed, the host is a registry with its network
// server in this process, reached over 127.0.0.1 at a port chosen at run time.
#include "mtsManagerLocalTestHelpers.h"

#include <mtsComponent.h>
#include <mtsFunctionVoid.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsInvocationCounter.h>
#include <mtsManagerComponentBase.h>
#include <mtsManagerGlobal.h>
#include <mtsManagerLocal.h>
#include <mtsManagerProxyClient.h>
#include <mtsManagerProxyServer.h>

#include "mtsManagerProxyTestPeer.h"
#include "mtsProxyBaseTestEndpoints.h"
#include "mtsTestChildProcess.h"
#include "mtsTestHostStart.h"
#include "mtsWireTestServants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <regex>
#include <thread>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace {
    // the properties files of the build tree; none is found without it
    void UseBuildTreeProperties(void) {
        setenv("ORVEX_ROOT", ORVEX_TEST_BUILD_ROOT, 1);
    }

    // The loss of the global manager is found by the keep-alive's refresh or by whichever call to
    // it fails first: a link of this process that ends with the host may call it sooner.
    bool HasGlobalManagerLossLine(const managerLocalTestLog & log) {
        const std::string text = log.Text();
        return (text.find("mtsManagerProxyClient: refresh failed (") != std::string::npos)
            || std::regex_search(text, std::regex("mtsManagerProxyClient: Send[A-Za-z]+: network exception: "));
    }
}

TEST(mtsManagerLocalNetwork, AnUnreachableGlobalManagerLeavesNoInstance)
{
    UseBuildTreeProperties();
    managerLocalTestLog log;
    // nothing listens for a global manager at this address
    try {
        mtsManagerLocal::GetInstance("127.0.0.1", "Remote", "127.0.0.1");
        FAIL() << "no exception";
    } catch (const std::runtime_error & error) {
        EXPECT_EQ(std::string("Failed to connect to Global Component Manager: 127.0.0.1"), error.what());
    }
    EXPECT_TRUE(log.Has("Failed to connect to Global Component Manager: 127.0.0.1"));
    // The next call builds an instance from scratch: the failed one left nothing behind.
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    EXPECT_EQ(0, manager->GetConfiguration());
    EXPECT_EQ("LCM", manager->GetProcessName());
    EXPECT_EQ((std::vector<std::string>{"LCM_MCC", "MCS"}), manager->GetNamesOfComponents());
}

TEST(mtsManagerLocalNetwork, AnEmptyProcessNameTakesTheProcessAddress)
{
    UseBuildTreeProperties();
    managerLocalTestLog log;
    EXPECT_THROW(mtsManagerLocal::GetInstance("127.0.0.1", "", "127.0.0.1"), std::runtime_error);
    EXPECT_TRUE(log.Has("Name of this process was not specified. Ip address (127.0.0.1) will be used instead"));
}

TEST(mtsManagerLocalNetwork, AnUnreadablePropertiesFileIsAFailureToConnect)
{
    setenv("ORVEX_ROOT", "/nonexistent-orvex-root", 1);
    setenv("PATH", "/nonexistent-orvex-path", 1);
    managerLocalTestLog log;
    EXPECT_THROW(mtsManagerLocal::GetInstance("127.0.0.1", "Remote", "127.0.0.1"), std::runtime_error);
    EXPECT_TRUE(log.Has("ConnectToGlobalComponentManager: failed to read \"GCM.Port\" of \"config.GCM\""));
    EXPECT_TRUE(log.Has("Failed to connect to Global Component Manager: 127.0.0.1"));
}

namespace {
    // The host: a registry serving the network on a port of its own, written into "config.GCM".
    class mtsManagerLocalNetworkHost: public ::testing::Test
    {
    protected:
        void SetUp(void) override {
            Port = mtsProxyBaseTest::ClosedPort();
            Share.Write("config.GCM", "GCM.Port=" + std::to_string(Port) + "\n");
            mtsManagerProxyServerBase::SetFactory(&mtsManagerProxyServer::Make);
            ASSERT_TRUE(Registry.StartServer());
        }
        void TearDown(void) override {
            Registry.StopServer();
            mtsManagerProxyServerBase::SetFactory(nullptr);
        }
        mtsManagerProxyServer * Server(void) {
            return dynamic_cast<mtsManagerProxyServer *>(
                Registry.GetProcessObject(mtsManagerGlobal::ProcessNameOfManagerProxyServer));
        }

        mtsProxyBaseTest::TestShareFolder Share;
        // the host has no manager component server: the client's connection to it is retried unslept
        managerLocalTestPauses Pauses;
        unsigned short Port = 0;
        mtsManagerGlobal Registry;
    };
}

TEST_F(mtsManagerLocalNetworkHost, StartsLinkedToTheHost)
{
    managerLocalTestLog log;
    cmnClassRegister::SetLogMask("mtsManagerProxyClient", CMN_LOG_ALLOW_ALL);
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance("127.0.0.1", "P", "127.0.0.1");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetConfiguration(), 1);
    EXPECT_EQ(manager->GetProcessName(), "P");
    EXPECT_TRUE(manager->IsGCMActive());
    EXPECT_NE(dynamic_cast<mtsManagerProxyClient *>(manager->GetManagerGlobal()), nullptr);
    EXPECT_TRUE(log.Has("Local component manager     : NETWORK mode\n")) << log.Text();
    EXPECT_TRUE(log.Has("Global component manager IP : 127.0.0.1\n")) << log.Text();
    EXPECT_TRUE(log.Has("This process name           : P\n")) << log.Text();
    EXPECT_TRUE(log.Has("This process IP             : 127.0.0.1\n")) << log.Text();
    EXPECT_TRUE(log.Has("create thread named: MPC0")) << log.Text();
    // every address of this host, numbered from 0, in front of the process's list
    const std::vector<std::string> addresses = mtsManagerLocal::GetIPAddressList();
    for (size_t index = 0; index < addresses.size(); ++index) {
        EXPECT_TRUE(log.Has("IP detected: (" + std::to_string(index) + ") " + addresses[index])) << log.Text();
    }
    EXPECT_EQ(manager->GetProcessIPList(), addresses);
    EXPECT_TRUE(Registry.FindProcess("P"));
    // the registry reaches this process back over the link
    mtsManagerProxyServer * server = Server();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->SendGetProcessName("P"), "P");
    manager->Cleanup();
    EXPECT_FALSE(manager->IsGCMActive());
}

// Given no address, a process takes the one detected, or, where that one does not suit a host on
// loopback, the address of its end of the link: with the host on loopback it stays on loopback.
TEST_F(mtsManagerLocalNetworkHost, ADetectedAddressSuitsTheHost)
{
    managerLocalTestLog log;
    const std::vector<std::string> detected = mtsManagerLocal::GetIPAddressList();
    ASSERT_FALSE(detected.empty());
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance("127.0.0.1", "P", "");
    ASSERT_EQ(manager->GetConfiguration(), 1);
    const std::string expected = mtsManagerLocal::IsLoopbackAddress(detected.front()) ? detected.front() : "127.0.0.1";
    EXPECT_EQ(manager->GetProcessIP(), expected);
    EXPECT_TRUE(log.Has("This process IP             : " + expected + "\n")) << log.Text();
    manager->Cleanup();
}

// The choice itself, for every pair of reaches, and what counts as loopback.
TEST(mtsManagerLocalNetwork, TheProcessAddressIsOneTheManagerCanUse)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    const struct {
        const char * Detected;
        const char * Link;
        const char * Used;
    } cases[] = {
        // the manager on another host: a loopback address gives way, another is kept
        {"127.0.0.1", "10.77.0.2", "10.77.0.2"},
        {"127.0.1.1", "10.77.0.2", "10.77.0.2"},
        {"10.77.0.5", "10.77.0.2", "10.77.0.5"},
        // the manager on this host's loopback: nothing beyond loopback
        {"10.77.0.5", "127.0.0.1", "127.0.0.1"},
        {"127.0.1.1", "127.0.0.1", "127.0.1.1"},
        // no link address known: the detected one
        {"127.0.0.1", "", "127.0.0.1"},
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(std::string(c.Detected) + " / " + c.Link);
        managerLocalTestLog log;
        EXPECT_EQ(manager->ReachableProcessIP(c.Detected, c.Link), c.Used);
        const bool changed = std::string(c.Detected) != c.Used;
        EXPECT_EQ(log.Has(std::string("Ip detected (") + c.Detected + ") does not suit the global component manager"),
                  changed) << log.Text();
        EXPECT_EQ(log.Has(std::string("the ip of the interface that reaches it (") + c.Used + ") will be used instead"),
                  changed) << log.Text();
    }
    for (const char * address : {"127.0.0.1", "127.255.255.254", "::1", "::ffff:127.0.0.1"}) {
        EXPECT_TRUE(mtsManagerLocal::IsLoopbackAddress(address)) << address;
    }
    for (const char * address : {"10.77.0.1", "128.0.0.1", "0.0.0.0", "::ffff:10.0.0.1", "fe80::1", "localhost", "",
                                 "127.0.0.1 "}) {
        EXPECT_FALSE(mtsManagerLocal::IsLoopbackAddress(address)) << address;
    }
}

namespace {
    class NamedElements: public mtsComponent
    {
    public:
        NamedElements(void): mtsComponent("Named") {
            mtsInterfaceProvided * provided = AddInterfaceProvided("Provided");
            provided->AddCommandVoid(&NamedElements::Reset, this, "Reset");
            provided->AddCommandWrite(&NamedElements::SetGoal, this, "SetGoal", mtsDouble());
            provided->AddEventVoid("Moved");
            AddInterfaceRequired("Required")->AddFunction("Go", Go);
        }
        void Reset(void) {}
        void SetGoal(const mtsDouble &) {}
        mtsFunctionVoid Go;
    };

    bool Contains(const std::vector<std::string> & names, const std::string & name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
}

// What a networked process's registrations ask of the registry: a component registered once is
// not looked up again (each connection registers its ends again), a component added again under
// an earlier one's name is registered afresh, and the manager component client's new interface
// for a component, added without a look-up, counts as found where the registry still holds the
// one of an earlier component of that name.
TEST_F(mtsManagerLocalNetworkHost, RegistrationsAskOnlyWhatTheProcessDoesNotKnow)
{
    const mtsProxyBaseTest::TemporaryFolder counts;
    // read by the first communicator of this process (each case runs in a process of its own)
    setenv("ORVEX_INVOCATION_COUNTS", counts.Path.c_str(), 1);
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance("127.0.0.1", "P", "127.0.0.1");
    ASSERT_EQ(manager->GetConfiguration(), 1);
    const auto lookUps = [] {
        const mtsInvocationCounter::Counts now = mtsInvocationCounter::Snapshot();
        size_t sum = 0;
        for (const char * operation : {"FindInterfaceProvided", "FindInterfaceRequired"}) {
            const auto entry = now.ByOperation.find(operation);
            sum += (entry == now.ByOperation.end()) ? 0 : entry->second;
        }
        return sum;
    };
    const auto registered = [this](const std::string & component) {
        return Registry.FindInterfaceProvidedOrOutput("P", component, "Provided")
            && Registry.FindInterfaceRequiredOrInput("P", component, "Required");
    };

    std::unique_ptr<NamedElements> component(new NamedElements);
    ASSERT_TRUE(manager->AddComponent(component.get()));
    ASSERT_TRUE(registered("Named"));
    const size_t before = lookUps();
    EXPECT_TRUE(manager->RegisterInterfaces("Named"));
    EXPECT_EQ(before, lookUps()) << "a registered component was looked up again";

    // gone from the registry with the component (its link to the manager component client once
    // the registry's teardown has run); its successor of the same name registers anew
    const std::string client = mtsManagerComponentBase::GetNameOfManagerComponentClientFor("P");
    const std::string forNamed = mtsManagerComponentBase::GetNameOfInterfaceComponentRequiredFor("Named");
    EXPECT_TRUE(manager->RemoveComponent(component.get()));
    ASSERT_FALSE(Registry.FindComponent("P", "Named"));
    ASSERT_TRUE(osaTestWaitFor([&] { return !Registry.FindInterfaceRequiredOrInput("P", client, forNamed); }, 10.0));
    component.reset(new NamedElements);
    managerLocalTestLog log;
    ASSERT_TRUE(manager->AddComponent(component.get())) << log.Text();
    EXPECT_TRUE(registered("Named"));
    EXPECT_TRUE(Registry.FindInterfaceRequiredOrInput("P", client, forNamed));
    EXPECT_TRUE(manager->RegisterInterfaces("Named"));
    EXPECT_TRUE(registered("Named"));

    // the registry still holds the client's interface for an earlier "Later"
    const std::string forLater = mtsManagerComponentBase::GetNameOfInterfaceComponentRequiredFor("Later");
    ASSERT_TRUE(Registry.AddInterfaceRequiredOrInput("P", client, forLater));
    mtsComponent later("Later");
    EXPECT_TRUE(manager->AddComponent(&later)) << log.Text();
    EXPECT_TRUE(Registry.FindInterfaceRequiredOrInput("P", client, forLater));
    EXPECT_TRUE(Registry.FindInterfaceProvidedOrOutput("P", "Later",
                                                       mtsManagerComponentBase::GetNameOfInterfaceInternalProvided()));

    EXPECT_TRUE(manager->RemoveComponent(&later));
    EXPECT_TRUE(manager->RemoveComponent(component.get()));
    manager->Cleanup();
}

// The global manager's name queries about a networked process: the registry's lists hold what the
// process registered over the link, and the element names come from the process itself.
TEST_F(mtsManagerLocalNetworkHost, TheGlobalManagerNamesTheProcesssElements)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance("127.0.0.1", "P", "127.0.0.1");
    ASSERT_EQ(manager->GetConfiguration(), 1);
    NamedElements component;
    ASSERT_TRUE(manager->AddComponent(&component));

    std::vector<std::string> names;
    Registry.GetNamesOfProcesses(names);
    EXPECT_TRUE(Contains(names, "P"));
    names.clear();
    Registry.GetNamesOfComponents("P", names);
    EXPECT_TRUE(Contains(names, "Named"));
    names.clear();
    Registry.GetNamesOfInterfacesProvidedOrOutput("P", "Named", names);
    EXPECT_TRUE(Contains(names, "Provided"));
    names.clear();
    Registry.GetNamesOfInterfacesRequiredOrInput("P", "Named", names);
    EXPECT_TRUE(Contains(names, "Required"));

    const struct {
        void (mtsManagerGlobal::*Query)(const std::string &, const std::string &, const std::string &,
                                         std::vector<std::string> &) const;
        const char * Interface;
        std::vector<std::string> Expected;
    } queries[] = {
        {&mtsManagerGlobal::GetNamesOfCommands, "Provided", {"V) Reset", "W) SetGoal"}},
        {&mtsManagerGlobal::GetNamesOfEventGenerators, "Provided", {"V) Moved"}},
        {&mtsManagerGlobal::GetNamesOfFunctions, "Required", {"V) Go"}},
        {&mtsManagerGlobal::GetNamesOfEventHandlers, "Required", {}},
    };
    for (const auto & query : queries) {
        std::vector<std::string> elements;
        (Registry.*query.Query)("P", "Named", query.Interface, elements);
        EXPECT_EQ(elements, query.Expected) << query.Expected.size();
    }
    EXPECT_TRUE(manager->RemoveComponent(&component));
    manager->Cleanup();
}

TEST(mtsManagerLocalNetwork, NoHostThrowsAndLeavesNoThread)
{
    mtsProxyBaseTest::TestShareFolder share;
    share.Write("config.GCM", "GCM.Port=" + std::to_string(mtsProxyBaseTest::ClosedPort()) + "\n");
    const std::set<std::string> threadsBefore = mtsProxyBaseTest::ThreadIds();
    managerLocalTestLog log;
    try {
        mtsManagerLocal::GetInstance("127.0.0.1", "P", "127.0.0.1");
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error & exception) {
        EXPECT_STREQ(exception.what(), "Failed to connect to Global Component Manager: 127.0.0.1");
    }
    EXPECT_TRUE(log.Has("mtsManagerProxyClient: ICE proxy client initialization failed")) << log.Text();
    EXPECT_EQ(mtsProxyBaseTest::ThreadsLeftSince(threadsBefore), "");
}

TEST_F(mtsManagerLocalNetworkHost, ASecondProcessOfTheSameNameIsRefused)
{
    // another process registered as "P" first
    Ice::CommunicatorPtr peer = mtsWireTestPeers::Initialize();
    const mtsManagerProxy::ManagerServerPrx registry = mtsManagerProxy::ManagerServerPrx::uncheckedCast(
        peer->stringToProxy(mtsManagerProxyClient::MakeEndpointInfo("127.0.0.1", std::to_string(Port))));
    const Ice::Identity identity = Ice::stringToIdentity("first");
    Ice::ObjectAdapterPtr adapter = peer->createObjectAdapter("");
    adapter->add(new mtsWireTest::ManagerClient, identity);
    adapter->activate();
    registry->ice_getConnection()->setAdapter(adapter);
    peer->getImplicitContext()->put("ManagerConnectionID", Ice::identityToString(identity));
    ASSERT_TRUE(registry->AddClient("P", identity));

    managerLocalTestLog log;
    // the refusal names the process and the cause, in the log and in the error thrown
    const std::string refusal = "Failed to register process name to Global Component Manager: \"P\" is already registered";
    try {
        mtsManagerLocal::GetInstance("127.0.0.1", "P", "127.0.0.1");
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error & exception) {
        EXPECT_EQ(refusal, exception.what());
    }
    EXPECT_TRUE(log.Has("mtsManagerProxyClient: AddClient() failed: duplicate proxy name or identity")) << log.Text();
    EXPECT_TRUE(log.Has(refusal)) << log.Text();
    EXPECT_FALSE(log.Has("Failed to connect to Global Component Manager")) << log.Text();
    EXPECT_FALSE(log.Has("create thread named: MPC")) << log.Text();
    peer->destroy();
}

// A name the global manager refuses for what it is, not for a running process: the error says why.
TEST_F(mtsManagerLocalNetworkHost, ARefusedNameSaysWhy)
{
    const struct {
        const char * Name;
        const char * Says;
    } cases[] = {
        {"GCM", "\"GCM\" is reserved"},
        {"ManagerProxyServer", "\"ManagerProxyServer\" is reserved"},
        {"a.b", "\"a.b\" is not a process name: "},
    };
    for (const auto & refused : cases) {
        managerLocalTestLog log;
        const std::string line = std::string("Failed to register process name to Global Component Manager: ") + refused.Says;
        try {
            mtsManagerLocal::GetInstance("127.0.0.1", refused.Name, "127.0.0.1");
            ADD_FAILURE() << refused.Name << ": no exception";
        } catch (const std::runtime_error & exception) {
            EXPECT_EQ(0u, std::string(exception.what()).find(line)) << exception.what();
        }
        EXPECT_TRUE(log.Has(line)) << log.Text();
        EXPECT_EQ(nullptr, mtsManagerLocal::GetExistingInstance()) << refused.Name;
    }
}

TEST_F(mtsManagerLocalNetworkHost, LostHostIsReportedOnce)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance("127.0.0.1", "P", "127.0.0.1");
    ASSERT_TRUE(manager->IsGCMActive());
    managerLocalTestLog log;
    cmnClassRegister::SetLogMask("mtsManagerProxyClient", CMN_LOG_ALLOW_ALL);
    Registry.StopServer();
    EXPECT_TRUE(osaTestWaitFor([manager] { return !manager->IsGCMActive(); }, mtsProxyBaseTest::LostPeerBound));
    EXPECT_TRUE(HasGlobalManagerLossLine(log)) << log.Text();
    EXPECT_EQ(log.Count("Process \"P\" detected GLOBAL COMPONENT MANAGER DISCONNECTION"), 1u) << log.Text();
    // later registry calls fail at once, without a line
    log.Clear();
    EXPECT_FALSE(manager->GetManagerGlobal()->FindProcess("P"));
    EXPECT_FALSE(log.Has("mtsManagerProxyClient")) << log.Text();
    manager->Cleanup();
}

// ---------------------------------------------------------------------------------------------
// A standalone instance asked for network support.

TEST_F(mtsManagerLocalNetworkHost, ANetworkedInstanceIsNotReconfigured)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance("127.0.0.1", "P", "127.0.0.1");
    managerLocalTestLog log;
    EXPECT_EQ(mtsManagerLocal::GetInstance("127.0.0.1", "Q", "127.0.0.1"), manager);
    EXPECT_TRUE(log.Has("Class mtsManagerLocal: Reconfiguration: Inter-process communication has already been set: "
                        "skip reconfiguration")) << log.Text();
    EXPECT_EQ(manager->GetProcessName(), "P");
    manager->Cleanup();
}

TEST(mtsManagerLocalNetwork, WithoutHostTheStandaloneInstanceGoesOn)
{
    mtsProxyBaseTest::TestShareFolder share;
    share.Write("config.GCM", "GCM.Port=" + std::to_string(mtsProxyBaseTest::ClosedPort()) + "\n");
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    ASSERT_EQ(manager->GetConfiguration(), 0);
    managerLocalTestLog log;
    EXPECT_EQ(mtsManagerLocal::GetInstance("127.0.0.1", "P", ""), manager);
    EXPECT_TRUE(log.Has("Class mtsManagerLocal: Enable network support for local component manager (\"LCM\")\n"
                        ": with global component manager IP : 127.0.0.1\n"
                        ": with this process name           : P\n"
                        ": with this process IP             : \"\"\n")) << log.Text();
    EXPECT_TRUE(log.Has("Class mtsManagerLocal: Reconfiguration: failed to enable network support: "
                        "Failed to connect to Global Component Manager: 127.0.0.1")) << log.Text();
    // the old instance is still the process's, and still works
    EXPECT_EQ(mtsManagerLocal::GetInstance(), manager);
    EXPECT_EQ(manager->GetConfiguration(), 0);
    mtsComponent component("Kept");
    EXPECT_TRUE(manager->AddComponent(&component));
    EXPECT_EQ(manager->GetComponent("Kept"), &component);
    EXPECT_TRUE(manager->RemoveComponent(&component));
}

// The new instance's manager component client cannot reach a manager component server here (the
// host is a bare registry): the new instance is dropped before any component moves.
TEST_F(mtsManagerLocalNetworkHost, ANewInstanceWithoutManagerComponentsIsDropped)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    mtsComponent component("Kept");
    ASSERT_TRUE(manager->AddComponent(&component));
    managerLocalTestLog log;
    EXPECT_EQ(mtsManagerLocal::GetInstance("127.0.0.1", "P", "127.0.0.1"), manager);
    EXPECT_TRUE(log.Has("class mtsManagerLocal: GetInstance: failed to create MCC/MCS")) << log.Text();
    EXPECT_FALSE(log.Has("Reconfiguration: successfully transferred component")) << log.Text();
    EXPECT_EQ(mtsManagerLocal::GetInstance(), manager);
    EXPECT_EQ(manager->GetConfiguration(), 0);
    EXPECT_EQ(manager->GetComponent("Kept"), &component);
    EXPECT_TRUE(manager->RemoveComponent(&component));
}

namespace {
    // What another thread's GetSafeInstance answered during each pause of a reconfiguration.
    struct SafeInstanceSeen {
        mtsManagerLocal * Instance;
        std::string ProcessName;
        int Configuration;
    };
    std::mutex SafeInstanceMutex;
    std::vector<SafeInstanceSeen> SafeInstancesSeen;
    size_t SafeInstanceTimeOuts = 0;

    // Asks on a thread of its own, which is left behind rather than waited for without a bound.
    void AskForTheSafeInstance(double)
    {
        auto answer = std::make_shared<std::promise<SafeInstanceSeen>>();
        std::future<SafeInstanceSeen> seen = answer->get_future();
        std::thread([answer] {
            mtsManagerLocal * instance = mtsManagerLocal::GetSafeInstance();
            answer->set_value({instance, instance->GetProcessName(), instance->GetConfiguration()});
        }).detach();
        std::lock_guard<std::mutex> lock(SafeInstanceMutex);
        if (seen.wait_for(std::chrono::seconds(2)) == std::future_status::ready) {
            SafeInstancesSeen.push_back(seen.get());
        } else {
            ++SafeInstanceTimeOuts;
        }
    }
}

// While a reconfiguration sets up the new instance's manager components, any thread reaches that
// instance at once through GetSafeInstance, although GetInstance still answers the old one (and
// waits, on other threads, for the reconfiguration); before and after, it is the old instance.
TEST_F(mtsManagerLocalNetworkHost, TheSafeInstanceIsTheOneBeingSetUp)
{
    mtsManagerLocal * old = mtsManagerLocal::GetInstance();
    ASSERT_EQ(mtsManagerLocal::GetSafeInstance(), old);
    mtsManagerLocal::SetPauseFunction(&AskForTheSafeInstance);
    // the host has no manager component server: the new instance's set-up fails, after pauses
    EXPECT_EQ(mtsManagerLocal::GetInstance("127.0.0.1", "P", "127.0.0.1"), old);
    mtsManagerLocal::SetPauseFunction(nullptr);
    std::lock_guard<std::mutex> lock(SafeInstanceMutex);
    EXPECT_EQ(SafeInstanceTimeOuts, 0u);
    size_t setUp = 0;
    for (const SafeInstanceSeen & seen : SafeInstancesSeen) {
        if (seen.Instance != old) {
            ++setUp;
            EXPECT_EQ(seen.ProcessName, "P");
            EXPECT_EQ(seen.Configuration, 1);
        }
    }
    EXPECT_GT(setUp, 0u);
    EXPECT_EQ(mtsManagerLocal::GetSafeInstance(), old);
}

// The host program as a child process: the process registers there, and its death is noticed once.
TEST(mtsManagerLocalNetwork, LinkedToTheHostProgramUntilItDies)
{
    mtsProxyBaseTest::TestShareFolder share;
    mtsProxyBaseTest::TemporaryFolder runFolder;
    managerLocalTestPauses pauses;
    unsigned short port = 0;
    mtsTestChildProcess host;
    ASSERT_TRUE(mtsTestStartHost(host, ORVEX_GCM_PROGRAM, share, runFolder.Path, 10.0, &port));

    mtsManagerLocal * manager = mtsManagerLocal::GetInstance("127.0.0.1", "P", "127.0.0.1");
    ASSERT_EQ(manager->GetConfiguration(), 1);
    {
        mtsManagerProxyTest::Peer peer(port, "Q");
        ASSERT_TRUE(peer.Register());
        EXPECT_TRUE(peer.Server->FindProcess("P"));
    }

    managerLocalTestLog log;
    cmnClassRegister::SetLogMask("mtsManagerProxyClient", CMN_LOG_ALLOW_ALL);
    ASSERT_TRUE(host.Signal(SIGKILL));
    EXPECT_TRUE(osaTestWaitFor([manager] { return !manager->IsGCMActive(); }, mtsProxyBaseTest::LostPeerBound));
    EXPECT_TRUE(HasGlobalManagerLossLine(log)) << log.Text();
    EXPECT_EQ(log.Count("Process \"P\" detected GLOBAL COMPONENT MANAGER DISCONNECTION"), 1u) << log.Text();
    manager->Cleanup();
}

namespace {
    class CountingProvider: public mtsComponent
    {
    public:
        CountingProvider(void): mtsComponent("Counter") {
            AddInterfaceProvided("Provided")->AddCommandVoid(&CountingProvider::Count, this, "Count");
        }
        void Count(void) { ++Counts; }
        std::atomic<int> Counts{0};
    };

    class CountingUser: public mtsComponent
    {
    public:
        CountingUser(void): mtsComponent("Caller") {
            AddInterfaceRequired("Required")->AddFunction("Count", Count);
        }
        mtsFunctionVoid Count;
    };
}

// A standalone process moved onto the host program: its own components and their connection go
// to the networked instance and keep working; the manager components stay with the old instance,
// and the host's registry knows what moved.
TEST(mtsManagerLocalNetwork, AStandaloneProcessMovesOntoTheHostProgram)
{
    mtsProxyBaseTest::TestShareFolder share;
    mtsProxyBaseTest::TemporaryFolder runFolder;
    unsigned short port = 0;
    mtsTestChildProcess host;
    ASSERT_TRUE(mtsTestStartHost(host, ORVEX_GCM_PROGRAM, share, runFolder.Path, 10.0, &port));

    mtsManagerLocal * old = mtsManagerLocal::GetInstance();
    ASSERT_EQ(old->GetConfiguration(), 0);
    CountingProvider counter;
    CountingUser caller;
    ASSERT_TRUE(old->AddComponent(&counter));
    ASSERT_TRUE(old->AddComponent(&caller));
    ASSERT_TRUE(old->Connect("Caller", "Required", "Counter", "Provided"));
    ASSERT_TRUE(caller.Count().IsOK());

    managerLocalTestLog log;
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance("127.0.0.1", "P", "127.0.0.1");
    ASSERT_NE(manager, old) << log.Text();
    EXPECT_EQ(manager->GetConfiguration(), 1);
    EXPECT_EQ(mtsManagerLocal::GetInstance(), manager);
    const std::string moved = "Class mtsManagerLocal: Reconfiguration: successfully transferred component: ";
    EXPECT_TRUE(log.Has(moved + "Counter")) << log.Text();
    EXPECT_TRUE(log.Has(moved + "Caller")) << log.Text();
    EXPECT_FALSE(log.Has(moved + "MCS")) << log.Text();
    EXPECT_FALSE(log.Has(moved + "LCM_MCC")) << log.Text();
    EXPECT_TRUE(log.Has("Class mtsManagerLocal: Reconfiguration: Successfully transferred previous connection: "))
        << log.Text();
    const std::vector<std::string> names = manager->GetNamesOfComponents();
    EXPECT_TRUE(Contains(names, "Counter"));
    EXPECT_TRUE(Contains(names, "Caller"));
    EXPECT_TRUE(Contains(names, "P_MCC"));
    EXPECT_FALSE(Contains(names, "LCM_MCC"));
    {
        mtsManagerProxyTest::Peer peer(port, "Q");
        ASSERT_TRUE(peer.Register());
        EXPECT_TRUE(peer.Server->FindComponent("P", "Counter"));
        EXPECT_TRUE(peer.Server->FindInterfaceRequired("P", "Caller", "Required"));
    }
    // the moved connection still carries calls
    EXPECT_TRUE(caller.Count().IsOK());
    EXPECT_EQ(counter.Counts, 2);
    EXPECT_TRUE(manager->RemoveComponent(&caller));
    EXPECT_TRUE(manager->RemoveComponent(&counter));
    manager->Cleanup();
}
