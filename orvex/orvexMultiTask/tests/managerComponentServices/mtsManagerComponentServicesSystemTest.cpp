#include "mtsManagerComponentServicesTestHelpers.h"

#include <mtsComponent.h>
#include <mtsComponentViewer.h>
#include <mtsManagerComponentServer.h>
#include <mtsManagerComponentServices.h>
#include <mtsManagerLocal.h>
#include <mtsTaskFromSignal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {
    // a task that only serves its queues
    class servicesTestTask: public mtsTaskFromSignal
    {
    public:
        explicit servicesTestTask(const std::string & name):
            mtsTaskFromSignal(name)
        {}
        void Run(void) override {
            ProcessQueuedCommands();
            ProcessQueuedEventHandlers();
        }
    };

    // A component with dynamic component management admitted to this process's standalone local
    // manager ("LCM"), whose manager components run: its services reach the real client.
    class mtsManagerComponentServicesSystemTest: public ::testing::Test
    {
    protected:
        void SetUp(void) override {
            Manager = mtsManagerLocal::GetInstance();
            ASSERT_EQ("LCM", Manager->GetProcessName());
            mtsManagerComponentServer * server = Manager->GetManagerComponentServer();
            ASSERT_NE(nullptr, server);
            server->Create();
            ASSERT_TRUE(server->WaitForState(mtsComponentState::READY, 10.0));
            server->Start();
            ASSERT_TRUE(server->WaitForState(mtsComponentState::ACTIVE, 10.0));
            Required = User.EnableDynamicComponentManagement();
            if (!Manager->AddComponent(&User) && Log.Has("ConnectOutcome: not built yet")) {
                GTEST_SKIP() << "the manager component client does not connect components within the process yet";
            }
            ASSERT_TRUE(Manager->GetComponent("User")) << Log.Text();
            ASSERT_TRUE(servicesTestWaitFor([this] { return Required->GetConnectedInterface() != nullptr; }, 10.0))
                << "the internal required interface was not connected";
            Services = User.GetManagerComponentServices();
        }
        void TearDown(void) override {
            Manager->Cleanup();
        }

        mtsManagerLocal * Manager = nullptr;
        mtsComponent User{"User"};
        mtsInterfaceRequired * Required = nullptr;
        mtsManagerComponentServices * Services = nullptr;
        servicesTestLog Log;
    };
}

// Creation by class name, from the name and from a serialized constructor argument, and the
// queries that then list the new components.
TEST_F(mtsManagerComponentServicesSystemTest, CreateByClassNameAndQuery)
{
    EXPECT_TRUE(Services->ComponentCreate("mtsComponentViewer", "ByName"));
    EXPECT_TRUE(Services->ComponentCreate("mtsComponentViewer", mtsStdString("BySerializedName")));
    EXPECT_TRUE(Log.Has("ComponentCreate: successfully created component: ")) << Log.Text();
    EXPECT_TRUE(Log.Has("(serialized)"));
    EXPECT_FALSE(Services->ComponentCreate("NoSuchClass", "Nothing"));
    EXPECT_TRUE(Log.Has("ComponentCreate: failed to create component: "));

    EXPECT_EQ(std::vector<std::string>{"LCM"}, Services->GetNamesOfProcesses());
    const std::vector<std::string> components = Services->GetNamesOfComponents("LCM");
    for (const char * name : {"ByName", "BySerializedName", "User", "MCS", "LCM_MCC"}) {
        EXPECT_NE(components.end(), std::find(components.begin(), components.end(), name)) << name;
    }
    EXPECT_EQ("constructed", Services->ComponentGetState("ByName"));
    std::vector<std::string> required, provided;
    EXPECT_TRUE(Services->GetNamesOfInterfaces("LCM", "User", required, provided));
    EXPECT_NE(required.end(), std::find(required.begin(), required.end(), "InterfaceInternalRequired"));
}

// A connection request travels with the invalid id whatever id it carried.
TEST_F(mtsManagerComponentServicesSystemTest, ConnectSendsTheInvalidId)
{
    EXPECT_TRUE(Services->Connect(mtsDescriptionConnection("LCM", "User", "Missing", "LCM", "MCS", "Missing", 5)));
    EXPECT_TRUE(Log.Has("Connect: successfully connected: ")) << Log.Text();
    EXPECT_TRUE(Log.Has("(2147483647) ")) << Log.Text();
    EXPECT_FALSE(Log.Has("(5) "));
}

// The waits on the real system: at once, by time, and without limit until another thread admits the
// component; a state name matches only that state.
TEST_F(mtsManagerComponentServicesSystemTest, Waits)
{
    EXPECT_TRUE(Services->WaitFor("LCM", 0.0));
    EXPECT_FALSE(Services->WaitFor("Unlisted", 0.0));
    EXPECT_FALSE(Log.Has("Waiting for"));

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Services->WaitFor("Unlisted", 2.0));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(waited, 1.9);
    EXPECT_LT(waited, 5.0);

    mtsComponent late("Late");
    std::thread adder([this, &late] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Manager->AddComponent(&late);
    });
    EXPECT_TRUE(Services->WaitFor("LCM", "Late", -1.0));
    adder.join();
    EXPECT_GE(Log.Count("Waiting for Late\n"), 1u);

    servicesTestTask task("Task");
    ASSERT_TRUE(Manager->AddComponent(&task));
    task.Create();
    ASSERT_TRUE(task.WaitForState(mtsComponentState::READY, 5.0));
    task.Start();
    ASSERT_TRUE(task.WaitForState(mtsComponentState::ACTIVE, 5.0));
    EXPECT_TRUE(Services->WaitFor("LCM", "Task", "active", 0.0));
    EXPECT_FALSE(Services->WaitFor("LCM", "Task", "ready", 0.0));
    task.Kill();
    EXPECT_TRUE(task.WaitForState(mtsComponentState::FINISHED, 5.0));
}
