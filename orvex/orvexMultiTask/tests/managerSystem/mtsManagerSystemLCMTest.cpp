// The manager system standalone ("LCM"): the global manager, the manager component server and
// this process's client, all in this process.
#include "managerSystem/mtsManagerSystemTestHelpers.h"

#include <mtsManagerComponentServer.h>
#include <mtsManagerGlobal.h>

#include <algorithm>

namespace {
    typedef std::vector<std::string> Names;

    // The process's manager in its running order: manager components created and started; user
    // components admitted for the length of a test. Each test is a process of its own.
    class mtsManagerSystemLCM: public ::testing::Test
    {
    protected:
        void SetUp(void) override {
            LocalManager = mtsManagerLocal::GetInstance();
            Client = dynamic_cast<mtsManagerComponentClient *>(LocalManager->GetComponent("LCM_MCC"));
            Server = dynamic_cast<mtsManagerComponentServer *>(LocalManager->GetComponent("MCS"));
            ASSERT_NE(nullptr, Client);
            ASSERT_NE(nullptr, Server);
        }
        void StartAll(void) {
            ASSERT_TRUE(managerSystemStartAll(*LocalManager));
        }
        void TearDown(void) override {
            LocalManager->Cleanup();
        }
        // in the local manager until the process ends (each test is a process of its own)
        template <class _component>
        _component & Admit(const std::string & name) {
            _component * component = new _component(name);
            EXPECT_TRUE(LocalManager->AddComponent(component)) << name;
            return *component;
        }
        // the confirmed connections, as a component sees them
        std::vector<mtsDescriptionConnection> Connections(managerSystemUser & user) {
            std::vector<mtsDescriptionConnection> connections;
            user.Services->ServiceGetInfo.GetListOfConnections(connections);
            return connections;
        }
        static bool Lists(const std::vector<mtsDescriptionConnection> & connections, const std::string & client,
                          const std::string & server) {
            return std::any_of(connections.begin(), connections.end(), [&](const mtsDescriptionConnection & connection) {
                return connection.Client.ComponentName == client && connection.Server.ComponentName == server;
            });
        }

        // "SystemUser" has "SystemClient" connected to "SystemServer" among the started components:
        // listed by the registry, and the client's function runs
        void StartAndConnectClientToServer(void) {
            User = &Admit<managerSystemUser>("SystemUser");
            Admit<managerSystemServer>("SystemServer");
            UserClient = &Admit<managerSystemClient>("SystemClient");
            StartAll();
            EXPECT_EQ(mtsExecutionResult::RESULT_QUEUED,
                      User->Services->ServiceComponentManagement.Connect(ClientToServer).GetResult());
            ASSERT_TRUE(osaTestWaitFor([&] { return Lists(Connections(*User), "SystemClient", "SystemServer"); }, 10.0));
            ASSERT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, UserClient->Reset().GetResult());
        }

        const mtsDescriptionConnection ClientToServer{"LCM", "SystemClient", "Required", "LCM", "SystemServer", "Provided"};
        managerSystemUser * User = nullptr;
        managerSystemClient * UserClient = nullptr;
        mtsManagerLocal * LocalManager = nullptr;
        mtsManagerComponentClient * Client = nullptr;
        mtsManagerComponentServer * Server = nullptr;
    };
}

TEST_F(mtsManagerSystemLCM, TheInstanceHoldsTheManagerComponentsConnectedBothWays)
{
    EXPECT_EQ(0, LocalManager->GetConfiguration());
    EXPECT_EQ("LCM", LocalManager->GetProcessName());
    EXPECT_NE(nullptr, Client->GetConnectedInterface("InterfaceLCMRequired"));
    EXPECT_NE(nullptr, Server->GetConnectedInterface("InterfaceGCMRequiredForLCM"));
    EXPECT_NE(nullptr, Server->GetInterfaceGCMFunctionSet("LCM", 0));
    EXPECT_TRUE(Client->CanForwardLog());
    managerSystemUser & user = Admit<managerSystemUser>("SystemUser");
    StartAll();
    // the two links of the manager components, confirmed
    const std::vector<mtsDescriptionConnection> connections = Connections(user);
    for (const unsigned int id : {0u, 1u}) {
        EXPECT_TRUE(std::any_of(connections.begin(), connections.end(), [id](const mtsDescriptionConnection & connection) {
            return connection.ConnectionID == id;
        })) << id;
    }
    EXPECT_TRUE(Lists(connections, "LCM_MCC", "MCS"));
    EXPECT_TRUE(Lists(connections, "MCS", "LCM_MCC"));
    // a component with dynamic component management: both internal connections
    EXPECT_TRUE(Lists(connections, "LCM_MCC", "SystemUser"));
    EXPECT_TRUE(Lists(connections, "SystemUser", "LCM_MCC"));
    EXPECT_NE(nullptr, Client->GetConnectedInterface("InterfaceComponentRequiredForSystemUser"));
    EXPECT_NE(nullptr, user.GetConnectedInterface("InterfaceInternalRequired"));
}

TEST_F(mtsManagerSystemLCM, AComponentCreatesStartsStopsAndResumesAnother)
{
    managerSystemUser & user = Admit<managerSystemUser>("SystemUser");
    StartAll();
    mtsDescriptionComponent description;
    description.ProcessName = "LCM";
    description.ClassName = "managerSystemLoadedComponent";
    description.ComponentName = "Loaded";
    bool loaded = false;
    mtsDescriptionLoadLibrary library("LCM", MTS_TEST_LIBRARY);
    ASSERT_EQ(mtsExecutionResult::RESULT_SUCCEEDED,
              user.Services->ServiceComponentManagement.LoadLibrary(library, loaded).GetResult());
    ASSERT_TRUE(loaded);
    bool created = false;
    ASSERT_EQ(mtsExecutionResult::RESULT_SUCCEEDED,
              user.Services->ServiceComponentManagement.Create(description, created).GetResult());
    ASSERT_TRUE(created);
    mtsComponent * component = LocalManager->GetComponent("Loaded");
    ASSERT_NE(nullptr, component);
    EXPECT_EQ("managerSystemLoadedComponent", component->Services()->GetName());
    // joined to the client by its own thread while it created the component: done on return
    EXPECT_NE(nullptr, Client->GetConnectedInterface("InterfaceComponentRequiredForLoaded"));

    const auto state = [&user, &description]() {
        mtsComponentState state;
        user.Services->ServiceComponentManagement.GetState(description, state);
        return state.GetState();
    };
    mtsComponentStatusControl status;
    status.ProcessName = "LCM";
    status.ComponentName = "Loaded";
    user.Services->ServiceComponentManagement.Start(status);
    EXPECT_TRUE(osaTestWaitFor([&state] { return state() == mtsComponentState::ACTIVE; }, 10.0));
    user.Services->ServiceComponentManagement.Stop(status);
    EXPECT_TRUE(osaTestWaitFor([&state] { return state() == mtsComponentState::READY; }, 10.0));
    user.Services->ServiceComponentManagement.Resume(status);
    EXPECT_TRUE(osaTestWaitFor([&state] { return state() == mtsComponentState::ACTIVE; }, 10.0));
}

TEST_F(mtsManagerSystemLCM, AComponentConnectsTwoOthers)
{
    ASSERT_NO_FATAL_FAILURE(StartAndConnectClientToServer());
    EXPECT_TRUE(User->WaitFor("AddConnectionEvent SystemClient"));
}

TEST_F(mtsManagerSystemLCM, AComponentDisconnectsTwoOthers)
{
    ASSERT_NO_FATAL_FAILURE(StartAndConnectClientToServer());
    EXPECT_EQ(mtsExecutionResult::RESULT_QUEUED,
              User->Services->ServiceComponentManagement.Disconnect(ClientToServer).GetResult());
    // torn down: gone from the registry, the client's functions unbound, the components told
    EXPECT_TRUE(osaTestWaitFor([&] { return !Lists(Connections(*User), "SystemClient", "SystemServer"); }, 10.0));
    // The function is watched, not called, until it is unbound: a call from this thread (not the
    // client's, which the detach suspends) could still reach the end-user interface being deleted.
    EXPECT_TRUE(osaTestWaitFor([&] { return !UserClient->Reset.IsValid(); }, 10.0));
    EXPECT_EQ(mtsExecutionResult::RESULT_NOT_BOUND, UserClient->Reset().GetResult());
    EXPECT_TRUE(User->WaitFor("RemoveConnectionEvent SystemClient"));
}

TEST_F(mtsManagerSystemLCM, TimeDifferenceOfThisProcessIsNothing)
{
    managerSystemUser & user = Admit<managerSystemUser>("SystemUser");
    StartAll();
    std::vector<double> differences = {7.0, 7.0};
    user.Services->ServiceGetInfo.GetAbsoluteTimeDiffs(Names({"LCM"}), differences);
    EXPECT_EQ(std::vector<double>({0.0}), differences);
}

TEST_F(mtsManagerSystemLCM, CleanupEndsBothManagerComponents)
{
    StartAll();
    LocalManager->Cleanup();
    EXPECT_EQ(nullptr, LocalManager->GetComponent("MCS"));
    EXPECT_EQ(nullptr, LocalManager->GetComponent("LCM_MCC"));
}
