// The proxies the global manager has a process create and remove, and the connection steps that
// can be shown in one process, on the standalone local manager. ctest runs every case in a
// process of its own.
#include "mtsManagerLocalTestHelpers.h"
#include "mtsProxyBaseTestEndpoints.h"
#include "../../../orvexOSAbstraction/tests/osaTestWait.h"

#include <mtsComponent.h>
#include <mtsComponentProxy.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerComponentBase.h>
#include <mtsManagerComponentClient.h>
#include <mtsManagerGlobal.h>
#include <mtsManagerLocal.h>

#include <gtest/gtest.h>

#include <functional>

namespace {
    mtsInterfaceCommon::InterfaceProvidedDescription ProvidedDescription(const std::string & name) {
        mtsInterfaceCommon::InterfaceProvidedDescription description;
        description.InterfaceName = name;
        description.CommandsVoid.push_back({"Home"});
        description.EventsVoid.push_back({"Moved"});
        return description;
    }

    using mtsProxyBaseTest::Listening;

    // A component proxy made by the manager, with its link to the manager component client made.
    mtsComponentProxy * MadeProxy(const std::string & name) {
        mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
        if (!manager->CreateComponentProxy(name, "")) {
            return nullptr;
        }
        const mtsInterfaceRequired * link = manager->GetManagerComponentClient()->GetInterfaceRequired(
            mtsManagerComponentBase::GetNameOfInterfaceComponentRequiredFor(name));
        osaTestWaitFor([link] { return link && link->GetConnectedInterface(); }, 5.0);
        return dynamic_cast<mtsComponentProxy *>(manager->GetComponent(name));
    }

    // A made component proxy with the per-connection provided-interface proxy of that id served
    // on the network; the server's port is answered.
    mtsComponentProxy * ServedProxy(const std::string & name, unsigned int connectionID, unsigned short & port) {
        mtsComponentProxy * proxy = MadeProxy(name);
        const std::string interfaceName = mtsComponentProxy::GetNameOfInterfaceForConnection("Prov", connectionID);
        std::string endpoint, communicator;
        if (!proxy || !mtsManagerLocal::GetInstance()->CreateInterfaceProvidedProxy(name, ProvidedDescription(interfaceName), "")
            || !proxy->CreateInterfaceProxyServer(interfaceName, mtsDescriptionConnection("Remote", "User", "Req", "LCM",
                                                                                          "Server", "Prov", connectionID),
                                                  endpoint, communicator)) {
            return nullptr;
        }
        port = mtsProxyBaseTest::PortOfEndpoint(endpoint);
        return proxy;
    }

    // the pause hook of the scope runs an action before the pause of that number (from 1)
    struct ActionAtPause {
        static std::function<void(void)> & Action() {
            static std::function<void(void)> action;
            return action;
        }
        static unsigned int & Count() {
            static unsigned int count = 0;
            return count;
        }
        static unsigned int & At() {
            static unsigned int at = 0;
            return at;
        }
        static void Pause(double) {
            if (++Count() == At() && Action()) {
                Action()();
            }
        }
        ActionAtPause(unsigned int at, std::function<void(void)> action) {
            Count() = 0;
            At() = at;
            Action() = std::move(action);
            mtsManagerLocal::SetPauseFunction(&ActionAtPause::Pause);
        }
        ~ActionAtPause() {
            mtsManagerLocal::SetPauseFunction(nullptr);
            Action() = nullptr;
        }
    };
}

TEST(mtsManagerLocalProxies, ARefusedProxyNameLeavesNothing)
{
    managerLocalTestLog log;
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    EXPECT_FALSE(manager->CreateComponentProxy("Remote.C-END", ""));
    EXPECT_TRUE(log.Has("AddComponent: invalid component name: \"Remote.C-END\"")) << log.Text();
    EXPECT_EQ(manager->GetComponent("Remote.C-END"), nullptr);
    EXPECT_FALSE(managerLocalTestGlobalManager()->FindComponent("LCM", "Remote.C-END"));
    // a name taken by a component of the process is refused without touching that component
    mtsComponent plain("Remote.TakenProxy");
    ASSERT_TRUE(manager->AddComponent(&plain));
    EXPECT_FALSE(manager->CreateComponentProxy("Remote.TakenProxy", ""));
    EXPECT_EQ(manager->GetComponent("Remote.TakenProxy"), &plain);
}

TEST(mtsManagerLocalProxies, InterfaceProxiesOnlyOnComponentProxies)
{
    managerLocalTestLog log;
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    mtsComponent plain("Plain");
    ASSERT_TRUE(manager->AddComponent(&plain));
    mtsInterfaceCommon::InterfaceRequiredDescription required;
    required.InterfaceName = "Req";
    struct Case {
        std::string Component;
        std::function<bool(void)> Call;
        std::string Line;
    };
    const std::vector<Case> cases = {
        {"Plain", [&] { return manager->CreateInterfaceProvidedProxy("Plain", ProvidedDescription("P"), ""); },
         "CreateInterfaceProvidedProxy: invalid component proxy: Plain"},
        {"Missing", [&] { return manager->CreateInterfaceProvidedProxy("Missing", ProvidedDescription("P"), ""); },
         "CreateInterfaceProvidedProxy: no component proxy found: Missing"},
        {"Plain", [&] { return manager->CreateInterfaceRequiredProxy("Plain", required, ""); },
         "CreateInterfaceRequiredProxy: invalid component proxy: Plain"},
        {"Plain", [&] { return manager->RemoveInterfaceProvidedProxy("Plain", "P", ""); },
         "RemoveInterfaceProvidedProxy: client component is not a proxy: Plain"},
        {"Plain", [&] { return manager->RemoveInterfaceRequiredProxy("Plain", "Req", ""); },
         "RemoveInterfaceRequiredProxy: non-proxy component: Plain"},
        {"Missing", [&] { return manager->RemoveInterfaceRequiredProxy("Missing", "Req", ""); },
         "RemoveInterfaceRequiredProxy: can't find proxy component: Missing"},
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.Line);
        log.Clear();
        EXPECT_FALSE(c.Call());
        EXPECT_TRUE(log.Has(c.Line)) << log.Text();
    }
    // the global manager was never asked
    EXPECT_FALSE(managerLocalTestGlobalManager()->FindInterfaceProvidedOrOutput("LCM", "Plain", "P"));
    EXPECT_FALSE(managerLocalTestGlobalManager()->FindInterfaceRequiredOrInput("LCM", "Plain", "Req"));
    EXPECT_EQ(plain.GetInterfaceProvided("P"), nullptr);
}

// A registration the global manager refuses takes the interface proxy back: the process is as it
// was, and the name serves a later try.
TEST(mtsManagerLocalProxies, ARefusedRegistrationRemovesTheInterfaceProxy)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    mtsComponentProxy * proxy = MadeProxy("Remote.ServerProxy");
    ASSERT_NE(proxy, nullptr);
    ASSERT_TRUE(managerLocalTestGlobalManager()->AddInterfaceProvidedOrOutput("LCM", "Remote.ServerProxy", "ProvForConn4"));
    mtsInterfaceCommon::InterfaceRequiredDescription required;
    required.InterfaceName = "Req";
    required.FunctionVoidNames.push_back("Home");
    ASSERT_TRUE(managerLocalTestGlobalManager()->AddInterfaceRequiredOrInput("LCM", "Remote.ServerProxy", "Req"));
    managerLocalTestLog log;
    EXPECT_FALSE(manager->CreateInterfaceProvidedProxy("Remote.ServerProxy", ProvidedDescription("ProvForConn4"), ""));
    EXPECT_TRUE(log.Has("CreateInterfaceProvidedProxy: failed to add provided interface proxy to Global Component "
                        "Manager: LCM:Remote.ServerProxy:ProvForConn4")) << log.Text();
    EXPECT_EQ(proxy->GetInterfaceProvided("ProvForConn4"), nullptr);
    EXPECT_FALSE(manager->CreateInterfaceRequiredProxy("Remote.ServerProxy", required, ""));
    EXPECT_TRUE(log.Has("CreateInterfaceRequiredProxy: failed to add required interface proxy to Global Component "
                        "Manager: LCM:Remote.ServerProxy:Req")) << log.Text();
    EXPECT_EQ(proxy->GetInterfaceRequired("Req"), nullptr);

    ASSERT_TRUE(managerLocalTestGlobalManager()->RemoveInterfaceProvidedOrOutput("LCM", "Remote.ServerProxy", "ProvForConn4", true));
    ASSERT_TRUE(managerLocalTestGlobalManager()->RemoveInterfaceRequiredOrInput("LCM", "Remote.ServerProxy", "Req", true));
    log.Clear();
    EXPECT_TRUE(manager->CreateInterfaceProvidedProxy("Remote.ServerProxy", ProvidedDescription("ProvForConn4"), ""));
    EXPECT_TRUE(log.Has("CreateInterfaceProvidedProxy: successfully created Provided interface proxy: "
                        "Remote.ServerProxy:ProvForConn4")) << log.Text();
    EXPECT_TRUE(manager->CreateInterfaceRequiredProxy("Remote.ServerProxy", required, ""));
    EXPECT_TRUE(managerLocalTestGlobalManager()->FindInterfaceProvidedOrOutput("LCM", "Remote.ServerProxy", "ProvForConn4"));
    // a required-interface proxy without its network client stays
    EXPECT_FALSE(manager->RemoveInterfaceRequiredProxy("Remote.ServerProxy", "Req", ""));
}

// An end-user copy that stays: the removal looks again within its bound, then answers true with
// the counter as it is and removes nothing.
TEST(mtsManagerLocalProxies, AProvidedInterfaceProxyWithAnEndUserLeftStays)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    mtsComponentProxy * proxy = MadeProxy("Remote.ServerProxy");
    ASSERT_NE(proxy, nullptr);
    ASSERT_TRUE(manager->CreateInterfaceProvidedProxy("Remote.ServerProxy", ProvidedDescription("ProvForConn5"), ""));
    mtsInterfaceProvided * provided = proxy->GetInterfaceProvided("ProvForConn5");
    ASSERT_NE(provided->GetEndUserInterface("A"), nullptr);
    mtsInterfaceProvided * second = provided->GetEndUserInterface("B");
    ASSERT_EQ(provided->RemoveEndUserInterface(second, "B"), nullptr);
    ASSERT_EQ(provided->GetUserCounter(), 2u);

    managerLocalTestLog log;
    managerLocalTestPauses pauses;
    EXPECT_TRUE(manager->RemoveInterfaceProvidedProxy("Remote.ServerProxy", "ProvForConn5", ""));
    EXPECT_TRUE(log.Has("RemoveInterfaceProvidedProxy: decreased active user counter. current counter: 2\n"))
        << log.Text();
    EXPECT_EQ(proxy->GetInterfaceProvided("ProvForConn5"), provided);
    EXPECT_EQ(provided->GetUserCounter(), 2u);
    EXPECT_EQ(pauses.Count(mtsManagerLocal::END_USER_WAIT_PAUSE), mtsManagerLocal::END_USER_WAIT_CHECKS - 1u);
}

// A component of this process still bound to the interface proxy when the wait for the client's
// unbind ends (the client was busy) is unbound here: the connection is gone, and the interface
// proxy, kept for that user, would have kept its component proxy allocated for good.
TEST(mtsManagerLocalProxies, AUserStillBoundWhenTheWaitEndsIsUnboundByTheRemoval)
{
    mtsProxyBaseTest::BuildTreeAsRoot root;
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    unsigned short port = 0;
    mtsComponentProxy * proxy = ServedProxy("Remote.ServerProxy", 8, port);
    ASSERT_NE(proxy, nullptr);
    mtsInterfaceProvided * provided = proxy->GetInterfaceProvided("ProvForConn8");
    mtsComponent user("proxiesTestBoundUser");
    mtsInterfaceRequired * required = user.AddInterfaceRequired("Req", MTS_OPTIONAL);
    ASSERT_TRUE(manager->AddComponent(&user));
    ASSERT_TRUE(required->ConnectTo(provided));
    ASSERT_EQ(provided->GetNumberOfEndUsers(), 1u);

    managerLocalTestLog log;
    managerLocalTestPauses pauses;
    EXPECT_TRUE(manager->RemoveInterfaceProvidedProxy("Remote.ServerProxy", "ProvForConn8", ""));
    EXPECT_TRUE(log.Has("RemoveInterfaceProvidedProxy: removed provided interface: Remote.ServerProxy:ProvForConn8"))
        << log.Text();
    EXPECT_EQ(required->GetConnectedInterface(), nullptr);
    EXPECT_EQ(proxy->GetInterfaceProvided("ProvForConn8"), nullptr);
    EXPECT_FALSE(Listening(port));
    EXPECT_TRUE(manager->RemoveComponent(user.GetName()));
    EXPECT_TRUE(manager->RemoveComponentProxy("Remote.ServerProxy", ""));
}

// The client's unbind runs while the removal waits: the interface proxy and its network server go,
// and the server's port closes.
TEST(mtsManagerLocalProxies, AProvidedInterfaceProxyGoesOnceItsLastEndUserLeaves)
{
    mtsProxyBaseTest::BuildTreeAsRoot root;
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    unsigned short port = 0;
    mtsComponentProxy * proxy = ServedProxy("Remote.ServerProxy", 6, port);
    ASSERT_NE(proxy, nullptr);
    ASSERT_TRUE(Listening(port));
    mtsInterfaceProvided * provided = proxy->GetInterfaceProvided("ProvForConn6");
    mtsInterfaceProvided * copy = provided->GetEndUserInterface("Req");

    managerLocalTestLog log;
    ActionAtPause unbind(3, [provided, copy] { provided->RemoveEndUserInterface(copy, "Req"); });
    EXPECT_TRUE(manager->RemoveInterfaceProvidedProxy("Remote.ServerProxy", "ProvForConn6", ""));
    EXPECT_TRUE(log.Has("RemoveInterfaceProvidedProxy: removed provided interface: Remote.ServerProxy:ProvForConn6"))
        << log.Text();
    EXPECT_FALSE(log.Has("current counter")) << log.Text();
    EXPECT_EQ(proxy->GetInterfaceProvided("ProvForConn6"), nullptr);
    EXPECT_FALSE(proxy->FindInterfaceProvidedNetworkProxy("ProvForConn6"));
    EXPECT_FALSE(Listening(port));
}

// The manager made the proxy, and deletes it once it is out of the registry: its network servers
// stop with it.
TEST(mtsManagerLocalProxies, ARemovedComponentProxyIsDeletedWithItsEndpoints)
{
    mtsProxyBaseTest::BuildTreeAsRoot root;
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    unsigned short port = 0;
    ASSERT_NE(ServedProxy("Remote.ServerProxy", 7, port), nullptr);
    ASSERT_TRUE(Listening(port));

    managerLocalTestLog log;
    EXPECT_TRUE(manager->RemoveComponentProxy("Remote.ServerProxy", ""));
    EXPECT_EQ(manager->GetComponent("Remote.ServerProxy"), nullptr);
    EXPECT_FALSE(Listening(port));
    // the manager component client no longer reaches it
    const mtsInterfaceRequired * link = manager->GetManagerComponentClient()->GetInterfaceRequired(
        mtsManagerComponentBase::GetNameOfInterfaceComponentRequiredFor("Remote.ServerProxy"));
    EXPECT_TRUE(!link || !link->GetConnectedInterface());
    // an unknown name answers as the registry does
    log.Clear();
    EXPECT_FALSE(manager->RemoveComponentProxy("Remote.ServerProxy", ""));
    EXPECT_TRUE(log.Has("RemoveComponent: failed to get component to be removed: Remote.ServerProxy")) << log.Text();
}

// A lost process's teardown may take the manager component client's side of a proxy's link
// before the proxy goes: the proxy made again under its name (the process started again) is
// linked anew all the same.
TEST(mtsManagerLocalProxies, AProxyMadeAgainAfterItsLinkWentFirstIsLinked)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    const std::string linkName = mtsManagerComponentBase::GetNameOfInterfaceComponentRequiredFor("Remote.ServerProxy");
    const std::string client = manager->GetManagerComponentClient()->GetName();
    for (const bool linkGoesFirst : {true, false}) {
        SCOPED_TRACE(linkGoesFirst ? "the link goes first" : "the link goes with the proxy");
        ASSERT_NE(MadeProxy("Remote.ServerProxy"), nullptr);
        if (linkGoesFirst) {
            // as the global manager's teardown of the link does in its own process: the process's
            // side, then the registry's, whose queued teardown of the link then runs
            ASSERT_TRUE(manager->RemoveInterfaceRequired(client, linkName));
            ASSERT_TRUE(managerLocalTestGlobalManager()->RemoveInterfaceRequiredOrInput(manager->GetProcessName(), client, linkName, true));
            ASSERT_TRUE(managerLocalTestGlobalManager()->WaitForTeardownOf(manager->GetProcessName(), 5.0));
            ASSERT_EQ(manager->GetManagerComponentClient()->GetInterfaceRequired(linkName), nullptr);
        }
        // out of the process, then out of the registry, as the global manager removes a proxy
        ASSERT_TRUE(manager->RemoveComponentProxy("Remote.ServerProxy", ""));
        ASSERT_TRUE(managerLocalTestGlobalManager()->RemoveComponent(manager->GetProcessName(), "Remote.ServerProxy", true));
        ASSERT_TRUE(managerLocalTestGlobalManager()->WaitForTeardownOf(manager->GetProcessName(), 5.0));
        EXPECT_EQ(manager->GetManagerComponentClient()->GetInterfaceComponentFunctionSet("Remote.ServerProxy", 0), nullptr);

        managerLocalTestLog log;
        ASSERT_NE(MadeProxy("Remote.ServerProxy"), nullptr) << log.Text();
        const mtsInterfaceRequired * link = manager->GetManagerComponentClient()->GetInterfaceRequired(linkName);
        ASSERT_NE(link, nullptr);
        EXPECT_NE(link->GetConnectedInterface(), nullptr);
        EXPECT_NE(manager->GetManagerComponentClient()->GetInterfaceComponentFunctionSet("Remote.ServerProxy", 0), nullptr);
        EXPECT_FALSE(log.Has("already known")) << log.Text();
        ASSERT_TRUE(manager->RemoveComponentProxy("Remote.ServerProxy", ""));
        ASSERT_TRUE(managerLocalTestGlobalManager()->RemoveComponent(manager->GetProcessName(), "Remote.ServerProxy", true));
        ASSERT_TRUE(managerLocalTestGlobalManager()->WaitForTeardownOf(manager->GetProcessName(), 5.0));
    }
}

// A proxy goes with its peer on another thread at any time, also while a group operation walks
// the components: here one goes from inside the walk, before the walk reaches it. It stays
// allocated until the walk ends (the sanitizer builds see any use of it once freed), and is gone
// from the registry at once.
TEST(mtsManagerLocalProxies, AProxyThatGoesDuringAGroupOperationOutlivesTheOperation)
{
    class RemovesWhileWaitedFor: public mtsComponent {
    public:
        RemovesWhileWaitedFor(void): mtsComponent("ARemovesWhileWaitedFor") {}
        bool WaitForState(mtsComponentState desiredState, double timeout) override {
            Removed = mtsManagerLocal::GetInstance()->RemoveComponentProxy("Z.ServerProxy", "");
            return mtsComponent::WaitForState(desiredState, timeout);
        }
        bool Removed = false;
    };
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    RemovesWhileWaitedFor component;
    ASSERT_TRUE(manager->AddComponent(&component));
    ASSERT_NE(MadeProxy("Z.ServerProxy"), nullptr);
    EXPECT_TRUE(manager->WaitForStateAll(mtsComponentState::READY, 5.0));
    EXPECT_TRUE(component.Removed);
    EXPECT_EQ(manager->GetComponent("Z.ServerProxy"), nullptr);
    EXPECT_TRUE(manager->RemoveComponent(&component));
}

// ---------------------------------------------------------------------------------------------
// Connection steps that stop before any network work.

TEST(mtsManagerLocalProxies, TheServerSideRefusesAnotherProcessesRequest)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    managerLocalTestLog log;
    EXPECT_FALSE(manager->ConnectServerSideInterface(
        mtsDescriptionConnection("UserProc", "User", "Req", "ProvProc", "Provider", "Prov", 3), ""));
    EXPECT_TRUE(log.Has("ConnectServerSideInterface: this is not the server process: ProvProc\n")) << log.Text();
    EXPECT_FALSE(log.Has("Disconnect")) << log.Text();
}

TEST(mtsManagerLocalProxies, TheClientSideNeedsTheManagerComponentClient)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    manager->Cleanup();
    managerLocalTestLog log;
    EXPECT_FALSE(manager->ConnectClientSideInterface(
        mtsDescriptionConnection("LCM", "User", "Req", "ProvProc", "Provider", "Prov", 3), ""));
    EXPECT_TRUE(log.Has("ConnectClientSideInterface: MCC not yet created\n")) << log.Text();
    EXPECT_FALSE(log.Has("Disconnect")) << log.Text();
    // and without its link the time differences are not asked for
    std::vector<std::string> names = {"kept"};
    std::vector<double> differences = {1.5};
    EXPECT_FALSE(manager->GetAbsoluteTimeDiffs(names, differences));
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
    EXPECT_EQ(differences, std::vector<double>{1.5});
}

TEST(mtsManagerLocalProxies, TimeDifferencesThroughTheManagerComponentServer)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    std::vector<std::string> names;
    std::vector<double> differences;
    ASSERT_TRUE(manager->GetAbsoluteTimeDiffs(names, differences));
    EXPECT_EQ(names, std::vector<std::string>{"LCM"});
    ASSERT_EQ(differences.size(), 1u);
}
