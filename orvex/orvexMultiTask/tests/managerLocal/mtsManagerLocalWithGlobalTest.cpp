// The local manager beside the global manager that the host program builds ("GCM"). ctest runs
// every case in a process of its own.
#include "mtsManagerLocalTestHelpers.h"

#include <mtsComponent.h>
#include <mtsManagerComponentClient.h>
#include <mtsManagerComponentServer.h>
#include <mtsManagerGlobal.h>
#include <mtsManagerLocal.h>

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
