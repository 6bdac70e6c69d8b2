// The local manager beside the global manager that the host program builds ("GCM"). ctest runs
// every case in a process of its own.
#include "mtsManagerLocalTestHelpers.h"

#include <mtsComponent.h>
#include <mtsManagerComponentClient.h>
#include <mtsManagerComponentServer.h>
#include <mtsManagerGlobal.h>
#include <mtsManagerLocal.h>

#include <osaSleep.h>

#include <algorithm>

#include <gtest/gtest.h>

namespace {
    typedef std::vector<std::string> Names;

    // A global manager that refuses one component name.
    class managerLocalTestRefusingGlobal: public mtsManagerGlobal
    {
    public:
        explicit managerLocalTestRefusingGlobal(const std::string & refused):
            Refused(refused)
        {}
        bool AddComponent(const std::string & processName, const std::string & componentName) override {
            return (componentName != Refused) && mtsManagerGlobal::AddComponent(processName, componentName);
        }

    private:
        std::string Refused;
    };
}

TEST(mtsManagerLocalWithGlobal, TheHostsGlobalManagerMakesTheGCMInstance)
{
    managerLocalTestLog log;
    managerLocalTestPauses pauses;
    // owned by the instance from here on
    mtsManagerGlobal * globalManager = new mtsManagerGlobal;
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance(*globalManager);
    EXPECT_EQ(manager, mtsManagerLocal::GetInstance());
    EXPECT_EQ(2, manager->GetConfiguration());
    EXPECT_EQ("GCM", manager->GetProcessName());
    EXPECT_EQ(globalManager, manager->GetManagerGlobal());
    EXPECT_TRUE(log.Has("Local component manager: NETWORK mode with GCM"));
    // registered as the process's own local manager, not the object of every process
    EXPECT_TRUE(globalManager->FindProcess("GCM"));
    EXPECT_EQ(manager, globalManager->GetProcessObject("GCM"));
    EXPECT_TRUE(globalManager->AddProcess("Other"));
    EXPECT_EQ(nullptr, globalManager->GetProcessObject("Other"));

    EXPECT_EQ((Names{"GCM_MCC", "MCS"}), manager->GetNamesOfComponents());
    EXPECT_TRUE(globalManager->FindComponent("GCM", "MCS") && globalManager->FindComponent("GCM", "GCM_MCC"));
    EXPECT_EQ(manager->GetManagerComponentServer(), globalManager->GetManagerComponentServer());
    // the client's link goes through the global manager by six names, inside this process
    EXPECT_FALSE(log.Has("Connect: Waiting for connection to be established"));
    EXPECT_TRUE(log.Has("CreateManagerComponents: Successfully created manager components"));
    EXPECT_TRUE(manager->GetManagerComponentClient()->MCCReadyForLogForwarding.load());

    // a later call with another global manager leaves the instance as it is
    mtsManagerGlobal other;
    EXPECT_EQ(manager, mtsManagerLocal::GetInstance(other));
    EXPECT_EQ(globalManager, manager->GetManagerGlobal());
    EXPECT_EQ(nullptr, other.GetManagerComponentServer());

    manager->Cleanup();
    EXPECT_EQ(nullptr, manager->GetManagerGlobal());
    EXPECT_EQ(nullptr, manager->GetManagerComponentServer());
}

TEST(mtsManagerLocalWithGlobal, WithoutAClientUserComponentsAreRefusedAfterRegistration)
{
    managerLocalTestLog log;
    managerLocalTestPauses pauses;
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance(*new managerLocalTestRefusingGlobal("GCM_MCC"));
    // the instance is there, without a client
    EXPECT_TRUE(log.Has("AddManagerComponent: Failed to add MCC"));
    EXPECT_TRUE(log.Has("CreateManagerComponents: failed to add internal MCC"));
    EXPECT_TRUE(log.Has("class mtsManagerLocal: GetInstance: Failed to add internal manager components"));
    EXPECT_EQ(nullptr, manager->GetManagerComponentClient());
    EXPECT_EQ((Names{"MCS"}), manager->GetNamesOfComponents());

    mtsComponent user("User");
    EXPECT_FALSE(manager->AddComponent(&user));
    EXPECT_TRUE(log.Has("AddComponent: failed to get MCC"));
    // admitted as far as the registry goes
    EXPECT_EQ(&user, manager->GetComponent("User"));
    EXPECT_TRUE(manager->GetManagerGlobal()->FindComponent("GCM", "User"));
    EXPECT_FALSE(manager->ConnectToManagerComponentClient("User"));
    EXPECT_TRUE(log.Has("ConnectToManagerComponentClient: MCC is not created"));
    manager->Cleanup();
}

TEST(mtsManagerLocalWithGlobal, TheTeardownAcceptsTheServersProcessInterfaceAlreadyGone)
{
    managerLocalTestPauses pauses;
    mtsManagerGlobal * globalManager = new mtsManagerGlobal;
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance(*globalManager);
    mtsManagerComponentServer * server = manager->GetManagerComponentServer();
    ASSERT_NE(nullptr, server);
    // the server's link back to this process's client, made and confirmed while the manager
    // components were created
    const std::string required = "InterfaceGCMRequiredForGCM";
    const unsigned int id = globalManager->GetConnectionID("GCM", "MCS", required);
    ASSERT_NE(mtsManagerLocal::InvalidConnectionID, id);
    ASSERT_NE(nullptr, server->GetInterfaceGCMFunctionSet("GCM", 0));
    std::vector<mtsDescriptionConnection> confirmed;
    globalManager->GetListOfConnections(confirmed);
    ASSERT_EQ(1, std::count_if(confirmed.begin(), confirmed.end(), [&](const mtsDescriptionConnection & connection) {
        return (connection.Client.ComponentName == "MCS") && (connection.Client.InterfaceName == required)
            && (connection.Server.ComponentName == "GCM_MCC");
    }));

    // The teardown has the server forget the process, which removes that interface, and then
    // removes the same interface itself: one already gone is no failure.
    managerLocalTestLog log;
    ASSERT_TRUE(manager->Disconnect(id));
    bool gone = false;
    for (double waited = 0.0; !gone && (waited < 10.0); waited += 0.01) {
        gone = !globalManager->FindInterfaceRequiredOrInput("GCM", "MCS", required);
        osaSleep(0.01);
    }
    EXPECT_TRUE(gone);
    EXPECT_EQ(nullptr, server->GetInterfaceRequired(required));
    EXPECT_EQ(nullptr, server->GetInterfaceGCMFunctionSet("GCM", 0));
    EXPECT_FALSE(log.Has("failed to remove required interface")) << log.Text();
    EXPECT_FALSE(log.Has("failed to clean up InterfaceGCM's required interface")) << log.Text();
    EXPECT_FALSE(log.Has("RemoveInterfaceRequired: no required interface found")) << log.Text();
    // and the process can be linked again
    EXPECT_TRUE(server->AddNewClientProcess("GCM"));
    manager->Cleanup();
}
