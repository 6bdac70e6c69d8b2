// The standalone local manager ("LCM", its own global manager in the process). ctest runs every
// case in a process of its own, so each one meets the first GetInstance of its process.
#include "mtsManagerLocalTestHelpers.h"

#include <mtsComponent.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsLogMessage.h>
#include <mtsManagerComponentClient.h>
#include <mtsManagerComponentServer.h>
#include <mtsManagerGlobal.h>
#include <mtsManagerLocal.h>
#include <mtsTaskContinuous.h>

#include <cmnLogger.h>
#include <osaSleep.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <regex>
#include <thread>

namespace {
    typedef std::vector<std::string> Names;

    bool Registered(const std::string & componentName) {
        return managerLocalTestGlobalManager()->FindComponent("LCM", componentName);
    }

    bool InMap(const std::string & componentName) {
        return mtsManagerLocal::GetInstance()->FindComponent(componentName);
    }

    // a connection inside the process, made through the client and confirmed
    const std::string ConnectRequestLine = "Connect: successfully established local connection: ";

    // a continuous task that is never started
    class managerLocalTestTask: public mtsTaskContinuous
    {
    public:
        explicit managerLocalTestTask(const std::string & name):
            mtsTaskContinuous(name, 64, false)
        {}
        void Run(void) override {}
    };

    // A task whose own clean-up takes a while after it was asked to end: its last state change
    // (FINISHED, an event the manager component client observes) comes that much later.
    class managerLocalSlowEndTask: public mtsTaskContinuous
    {
    public:
        explicit managerLocalSlowEndTask(const std::string & name):
            mtsTaskContinuous(name, 64, true)
        {}
        void Run(void) override {
            osaSleep(0.001);
        }
        void Cleanup(void) override {
            osaSleep(0.3);
        }
    };
}

TEST(mtsManagerLocalStandalone, FirstInstanceHoldsItsGlobalManagerAndBothManagerComponents)
{
    managerLocalTestLog log;
    managerLocalTestPauses pauses;
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    EXPECT_EQ(manager, mtsManagerLocal::GetInstance());
    EXPECT_EQ(0, manager->GetConfiguration());
    EXPECT_EQ("LCM", manager->GetProcessName());
    EXPECT_TRUE(manager->IsGCMActive());
    EXPECT_TRUE(log.Has("Local component manager: STANDALONE mode"));
    ASSERT_NE(nullptr, managerLocalTestGlobalManager());
    EXPECT_TRUE(managerLocalTestGlobalManager()->FindProcess("LCM"));

    EXPECT_EQ((Names{"LCM_MCC", "MCS"}), manager->GetNamesOfComponents());
    ASSERT_NE(nullptr, manager->GetManagerComponentServer());
    ASSERT_NE(nullptr, manager->GetManagerComponentClient());
    EXPECT_EQ(manager->GetManagerComponentServer(), manager->GetComponent("MCS"));
    EXPECT_EQ(manager->GetManagerComponentClient(), manager->GetComponent("LCM_MCC"));
    EXPECT_EQ(manager->GetManagerComponentServer(), managerLocalTestGlobalManager()->GetManagerComponentServer());
    EXPECT_TRUE(Registered("MCS") && Registered("LCM_MCC"));
    EXPECT_TRUE(managerLocalTestGlobalManager()->FindInterfaceProvidedOrOutput("LCM", "MCS", "InterfaceGCMProvided"));
    EXPECT_TRUE(managerLocalTestGlobalManager()->FindInterfaceRequiredOrInput("LCM", "LCM_MCC", "InterfaceLCMRequired"));
    EXPECT_TRUE(managerLocalTestGlobalManager()->FindInterfaceProvidedOrOutput("LCM", "LCM_MCC", "InterfaceComponentProvided"));
    // every interface newly registered is paced
    EXPECT_LT(0u, pauses.Count(0.1));
    EXPECT_EQ(pauses.Total(), pauses.Count(0.1));

    // the client's link to the server, and the server's back to the client, are made inside the
    // process; then it may forward logs
    EXPECT_EQ(2u, log.Count(ConnectRequestLine));
    EXPECT_TRUE(log.Has("CreateManagerComponents: Successfully created manager components"));
    EXPECT_TRUE(manager->GetManagerComponentClient()->MCCReadyForLogForwarding.load());
    // the manager components are not users of the client
    const mtsComponent * client = manager->GetManagerComponentClient();
    EXPECT_EQ(nullptr, client->GetInterfaceRequired("InterfaceComponentRequiredForMCS"));
    EXPECT_EQ(nullptr, client->GetInterfaceRequired("InterfaceComponentRequiredForLCM_MCC"));
    EXPECT_EQ(nullptr, manager->GetManagerComponentClient()->GetInterfaceComponentFunctionSet("MCS", 0));
}

TEST(mtsManagerLocalStandalone, ThreeEmptyStringsGiveTheStandaloneInstanceWithAWarning)
{
    managerLocalTestLog log;
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance("", "", "");
    EXPECT_EQ(0, manager->GetConfiguration());
    EXPECT_EQ("LCM", manager->GetProcessName());
    EXPECT_EQ(1u, log.Count("WARNING: Inter-process communication support is disabled"));
    EXPECT_EQ(manager, mtsManagerLocal::GetInstance("", "", ""));
    EXPECT_EQ(manager, mtsManagerLocal::GetInstance());
    EXPECT_EQ(1u, log.Count("WARNING: Inter-process communication support is disabled"));
}

TEST(mtsManagerLocalStandalone, TwoThreadsMakingTheFirstCallGetOneInstance)
{
    std::mutex mutex;
    std::condition_variable go;
    bool started = false;
    mtsManagerLocal * results[2] = {nullptr, nullptr};
    std::vector<std::thread> threads;
    for (mtsManagerLocal *& result : results) {
        threads.emplace_back([&mutex, &go, &started, &result]() {
            std::unique_lock<std::mutex> lock(mutex);
            go.wait(lock, [&started] { return started; });
            lock.unlock();
            result = mtsManagerLocal::GetInstance();
        });
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        started = true;
    }
    go.notify_all();
    for (std::thread & thread : threads) {
        thread.join();
    }
    ASSERT_NE(nullptr, results[0]);
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], mtsManagerLocal::GetInstance());
    // one set of manager components, one server on the one global manager
    EXPECT_EQ((Names{"LCM_MCC", "MCS"}), results[0]->GetNamesOfComponents());
    EXPECT_EQ(results[0]->GetManagerComponentServer(), managerLocalTestGlobalManager()->GetManagerComponentServer());
}

TEST(mtsManagerLocalStandalone, CleanupStopsTheRunningManagerComponentsAndRunsOnce)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    // the server's thread runs (the client starts once its link to the server is bound)
    mtsManagerComponentServer * server = manager->GetManagerComponentServer();
    server->Create();
    ASSERT_TRUE(server->WaitForState(mtsComponentState::READY, 10.0));
    server->Start();
    ASSERT_TRUE(server->WaitForState(mtsComponentState::ACTIVE, 10.0));
    mtsComponent user("User");
    ASSERT_TRUE(manager->AddComponent(&user));

    // The threads end before the global manager goes; the server forgets the global manager.
    manager->Cleanup();
    EXPECT_EQ(nullptr, manager->GetManagerComponentClient());
    EXPECT_EQ(nullptr, manager->GetManagerComponentServer());
    EXPECT_EQ(nullptr, manager->GetManagerGlobal());
    EXPECT_FALSE(manager->IsGCMActive());
    // the map keeps the user components and no pointer to what was deleted
    EXPECT_EQ((Names{"User"}), manager->GetNamesOfComponents());

    managerLocalTestLog log;
    manager->Cleanup();
    EXPECT_EQ("", log.Text());
    // what needs the client or the global manager now fails with its line
    EXPECT_FALSE(manager->Connect("User", "Required", "Other", "Provided"));
    EXPECT_TRUE(log.Has("Connect: MCC not yet created"));
    mtsComponent late("Late");
    EXPECT_FALSE(manager->AddComponent(&late));
    EXPECT_TRUE(log.Has("AddComponent: failed to add component: Late"));
    EXPECT_FALSE(InMap("Late"));
    // a disconnection with the link gone is not an error
    EXPECT_TRUE(manager->Disconnect(7u));
    EXPECT_TRUE(log.Has("Disconnect: GCM disconnected -- Disconnection request ignored (connection id [ 7 ])"));
}

// A user task slow to end, added to the manager (and so observed by its client) and started; the
// log is captured from then on.
class mtsManagerLocalCleanup: public ::testing::Test
{
protected:
    void SetUp() override {
        ASSERT_TRUE(Manager->AddComponent(&Task));
        Task.Create();
        ASSERT_TRUE(Task.WaitForState(mtsComponentState::READY, 10.0));
        Task.Start();
        ASSERT_TRUE(Task.WaitForState(mtsComponentState::ACTIVE, 10.0));
        Log.reset(new managerLocalTestLog);
    }

    mtsManagerLocal * Manager = mtsManagerLocal::GetInstance();
    managerLocalSlowEndTask Task{"Slow"};
    std::unique_ptr<managerLocalTestLog> Log;
};

// A user task asked to end has ended, its thread too, before Cleanup deletes the manager
// components its state changes reach.
TEST_F(mtsManagerLocalCleanup, WaitsForTheUserTasksAskedToEnd)
{
    Manager->KillAll();
    Manager->Cleanup();
    // ended and joined: the task may go as soon as Cleanup has returned
    EXPECT_TRUE(Task.IsFinished());
    EXPECT_EQ(nullptr, Manager->GetManagerComponentClient());
    EXPECT_FALSE(Log->Has("still runs")) << Log->Text();
    EXPECT_FALSE(Log->Has("left allocated")) << Log->Text();
}

// A user task that still runs keeps the manager components allocated (logged), so that its later
// end still reaches the client's handlers.
TEST_F(mtsManagerLocalCleanup, KeepsTheManagerComponentsWhileAUserTaskRuns)
{
    Manager->Cleanup();
    EXPECT_TRUE(Log->Has("Cleanup: task \"Slow\" still runs, in state \"active\"")) << Log->Text();
    EXPECT_EQ(1u, Log->Count("Cleanup: \"LCM_MCC\" left allocated: user tasks still run")) << Log->Text();
    EXPECT_EQ(1u, Log->Count("Cleanup: \"MCS\" left allocated: user tasks still run")) << Log->Text();
    EXPECT_EQ(nullptr, Manager->GetManagerComponentClient());
    Task.Kill();
    EXPECT_TRUE(Task.WaitToTerminate(10.0));
}

TEST(mtsManagerLocalStandalone, AddComponentAdmitsAUserComponentThroughTheClient)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    managerLocalTestLog log;
    managerLocalTestPauses pauses;
    mtsComponent plain("Plain");
    mtsComponent managed("Managed");
    managed.EnableDynamicComponentManagement();
    ASSERT_TRUE(manager->AddComponent(&plain));
    // registered with its internal interface, one pause for it and one for the client's interface
    // for it (registered by the connection), and one connection to the client
    EXPECT_TRUE(Registered("Plain") && InMap("Plain"));
    EXPECT_TRUE(managerLocalTestGlobalManager()->FindInterfaceProvidedOrOutput("LCM", "Plain", "InterfaceInternalProvided"));
    EXPECT_EQ(plain.GetNamesOfInterfacesProvided().size() + 1, pauses.Count(0.1));
    EXPECT_NE(nullptr, manager->GetManagerComponentClient()->GetInterfaceRequired("InterfaceComponentRequiredForPlain"));
    EXPECT_EQ(1u, log.Count(ConnectRequestLine));
    EXPECT_TRUE(log.Has("AddComponent: successfully added component to GCM: Plain"));
    EXPECT_TRUE(log.Has("AddComponent: connected user components \"Plain\" to manager component client \"LCM_MCC\""));
    EXPECT_TRUE(log.Has("AddComponent: successfully added component to LCM: Plain"));

    // with "InterfaceInternalRequired": both internal connections are made
    log.Clear();
    ASSERT_TRUE(manager->AddComponent(&managed));
    EXPECT_EQ(2u, log.Count(ConnectRequestLine));
    EXPECT_TRUE(managerLocalTestGlobalManager()->FindInterfaceRequiredOrInput("LCM", "Managed", "InterfaceInternalRequired"));
}

TEST(mtsManagerLocalStandalone, AddComponentRefusals)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    managerLocalTestLog log;
    EXPECT_FALSE(manager->AddComponent(nullptr));
    EXPECT_TRUE(log.Has("AddComponent: invalid component"));

    // two unnamed components get two names of their class and address
    mtsComponent first;
    mtsComponent second;
    ASSERT_TRUE(manager->AddComponent(&first));
    ASSERT_TRUE(manager->AddComponent(&second));
    EXPECT_NE(first.GetName(), second.GetName());
    for (const mtsComponent * component : {&first, &second}) {
        char address[32];
        std::snprintf(address, sizeof(address), "_%p", static_cast<const void *>(component));
        EXPECT_EQ(std::string("mtsComponent") + address, component->GetName());
        EXPECT_TRUE(log.Has("AddComponent: assigning name \"" + component->GetName() + "\""));
        EXPECT_TRUE(Registered(component->GetName()));
        EXPECT_EQ(component, manager->GetComponent(component->GetName()));
    }

    // a duplicate is refused by the global manager; the first stays
    mtsComponent original("Twin");
    mtsComponent duplicate("Twin");
    ASSERT_TRUE(manager->AddComponent(&original));
    log.Clear();
    EXPECT_FALSE(manager->AddComponent(&duplicate));
    EXPECT_TRUE(log.Has("AddComponent: failed to add component: Twin"));
    EXPECT_EQ(&original, manager->GetComponent("Twin"));
    EXPECT_TRUE(Registered("Twin"));
    EXPECT_EQ(nullptr, duplicate.GetInterfaceProvided("InterfaceInternalProvided"));

    // Names the registry or the manager components own: refused before anything is registered.
    for (const char * name : {"Widget-END", "MCS", "Fake_MCC", "-END"}) {
        SCOPED_TRACE(name);
        log.Clear();
        mtsComponent impostor(name);
        EXPECT_FALSE(manager->AddComponent(&impostor));
        EXPECT_TRUE(log.Has(std::string("AddComponent: invalid component name: \"") + name + "\""));
        EXPECT_EQ(nullptr, impostor.GetInterfaceProvided("InterfaceInternalProvided"));
        EXPECT_NE(&impostor, manager->GetComponent(name));
    }
    EXPECT_FALSE(Registered("Widget-END") || Registered("Widget") || Registered("Fake_MCC"));
    EXPECT_EQ(manager->GetManagerComponentServer(), manager->GetComponent("MCS"));
}

TEST(mtsManagerLocalStandalone, AFailureAfterTheGlobalManagerTookTheComponentTakesItBack)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    mtsComponent first("Shared");
    ASSERT_TRUE(manager->AddComponent(&first));
    // The global manager forgets the name behind the map's back: the next admission gets past the
    // global manager and is refused by the map.
    ASSERT_TRUE(managerLocalTestGlobalManager()->RemoveComponent("LCM", "Shared", true));
    managerLocalTestLog log;
    mtsComponent second("Shared");
    EXPECT_FALSE(manager->AddComponent(&second));
    EXPECT_TRUE(log.Has("AddComponent: failed to add component to local component manager: Shared"));
    EXPECT_EQ(&first, manager->GetComponent("Shared"));
    // not left blocked in the global manager
    EXPECT_FALSE(Registered("Shared"));
    EXPECT_TRUE(managerLocalTestGlobalManager()->AddComponent("LCM", "Shared"));
}

TEST(mtsManagerLocalStandalone, RemoveComponentWithAndWithoutNotice)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    mtsComponent noticed("Noticed");
    mtsComponent quiet("Quiet");
    ASSERT_TRUE(manager->AddComponent(&noticed));
    ASSERT_TRUE(manager->AddComponent(&quiet));
    managerLocalTestLog log;

    EXPECT_TRUE(manager->RemoveComponent(&noticed));
    EXPECT_FALSE(InMap("Noticed") || Registered("Noticed"));
    EXPECT_TRUE(log.Has("RemoveComponent: removed component: Noticed"));
    // the object and its interfaces stay with their owner
    EXPECT_NE(nullptr, noticed.GetInterfaceProvided("InterfaceInternalProvided"));

    EXPECT_TRUE(manager->RemoveComponent("Quiet", false));
    EXPECT_FALSE(InMap("Quiet"));
    EXPECT_TRUE(Registered("Quiet"));

    struct Case {
        bool notify;
        const char * line;
    };
    for (const Case & row : {Case{true, "RemoveComponent: failed to remove \"Nobody\"from component Global Component Manager"},
                             Case{false, "RemoveComponent: failed to get component to be removed: Nobody"}}) {
        log.Clear();
        EXPECT_FALSE(manager->RemoveComponent("Nobody", row.notify));
        EXPECT_TRUE(log.Has(row.line)) << log.Text();
    }
    log.Clear();
    EXPECT_FALSE(manager->RemoveComponent(static_cast<mtsComponent *>(nullptr)));
    EXPECT_TRUE(log.Has("RemoveComponent: null component pointer passed to this method"));
    EXPECT_FALSE(manager->RemoveComponent(static_cast<mtsComponent *>(nullptr), false));
    EXPECT_TRUE(log.Has("RemoveComponent: invalid argument"));
}

TEST(mtsManagerLocalStandalone, LookupsOfComponentsAndTasks)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    mtsComponent plain("Plain");
    managerLocalTestTask task("Task");
    ASSERT_TRUE(manager->AddComponent(&plain));
    ASSERT_TRUE(manager->AddComponent(&task));
    EXPECT_TRUE(manager->FindComponent("Plain"));
    EXPECT_EQ(nullptr, manager->GetComponentAsTask("Plain"));
    EXPECT_EQ(&task, manager->GetComponentAsTask("Task"));
    EXPECT_EQ(nullptr, manager->GetComponentAsTask("Nobody"));
    managerLocalTestLog log;
    EXPECT_FALSE(manager->FindComponent("Nobody"));
    EXPECT_EQ("", log.Text());
}

TEST(mtsManagerLocalStandalone, MainTaskStackRevertsToTheLatestTaskStillRegistered)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    managerLocalTestTask a("A");
    managerLocalTestTask b("B");
    managerLocalTestTask c("C");
    for (mtsTaskContinuous * task : {&a, &b, &c}) {
        ASSERT_TRUE(manager->AddComponent(task));
    }
    managerLocalTestLog log;
    manager->PushCurrentMainTask(nullptr);
    EXPECT_TRUE(log.Has("PushCurrentMainTask: null parameter"));
    EXPECT_EQ(nullptr, manager->GetCurrentMainTask());

    manager->PushCurrentMainTask(&a);
    EXPECT_TRUE(log.Has("Setting CurrentMainTask to A"));
    manager->PushCurrentMainTask(&a);
    EXPECT_TRUE(log.Has("PushCurrentMainTask: duplicate call to push A"));
    manager->PushCurrentMainTask(&b);
    EXPECT_TRUE(log.Has("CurrentMainTask changing from A to B"));
    EXPECT_EQ(&b, manager->GetCurrentMainTask());
    EXPECT_EQ(&a, manager->PopCurrentMainTask());
    EXPECT_TRUE(log.Has("B is exiting, so main task reverts to A"));
    EXPECT_EQ(nullptr, manager->PopCurrentMainTask());
    EXPECT_TRUE(log.Has("A is exiting, no main task remaining"));
    EXPECT_EQ(nullptr, manager->PopCurrentMainTask());

    // a name whose component is gone is skipped
    manager->PushCurrentMainTask(&a);
    manager->PushCurrentMainTask(&b);
    manager->PushCurrentMainTask(&c);
    ASSERT_TRUE(manager->RemoveComponent("B"));
    log.Clear();
    EXPECT_EQ(&a, manager->PopCurrentMainTask());
    EXPECT_TRUE(log.Has("PopCurrentMainTask: could not find B"));
    EXPECT_TRUE(log.Has("C is exiting, so main task reverts to A"));
    EXPECT_EQ(nullptr, manager->PopCurrentMainTask());
}

namespace {
    // Receives the server's re-emitted log lines.
    class managerLocalTestLogListener: public mtsComponent
    {
    public:
        managerLocalTestLogListener(void):
            mtsComponent("LogListener")
        {
            Logs = AddInterfaceRequired("Logs", MTS_OPTIONAL);
            Logs->AddEventHandlerWrite(&managerLocalTestLogListener::OnPrintLog, this, "PrintLog",
                                       MTS_EVENT_HANDLER_NOT_QUEUED);
        }
        void OnPrintLog(const mtsLogMessage & message) {
            std::lock_guard<std::mutex> lock(Mutex);
            Received += std::string(message.Message, message.Length);
        }
        bool ReceivedWithin(const std::string & text, double seconds) {
            for (double waited = 0.0; waited < seconds; waited += 0.01) {
                {
                    std::lock_guard<std::mutex> lock(Mutex);
                    if (Received.find(text) != std::string::npos) {
                        return true;
                    }
                }
                osaSleep(0.01);
            }
            return false;
        }
        mtsInterfaceRequired * Logs;
        std::mutex Mutex;
        std::string Received;
    };
}

TEST(mtsManagerLocalStandalone, ALineLoggedInTheProcessReachesTheServersPrintLog)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    mtsManagerComponentClient * client = manager->GetManagerComponentClient();
    mtsManagerComponentServer * server = manager->GetManagerComponentServer();
    // the client's link to the server, bound here as the client's connect handler binds it
    ASSERT_TRUE(client->GetInterfaceRequired("InterfaceLCMRequired")
                    ->ConnectTo(server->GetInterfaceProvided("InterfaceGCMProvided")));
    managerLocalTestLogListener listener;
    ASSERT_TRUE(listener.Logs->ConnectTo(server->GetInterfaceProvided("InterfaceSystemLoggerProvided")));
    ASSERT_TRUE(mtsManagerLocal::IsLogAllowed());
    mtsManagerLocal::SetLogForwarding(true);
    CMN_LOG_INIT_ERROR << "forwarded end to end" << std::endl;
    EXPECT_TRUE(listener.ReceivedWithin("forwarded end to end", 10.0));
    {
        std::lock_guard<std::mutex> lock(listener.Mutex);
        EXPECT_TRUE(std::regex_search(listener.Received, std::regex("\\|[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:"
                                                                    "[0-9]{2} LCM\\| [^|]*forwarded end to end")))
            << listener.Received;
    }
    mtsManagerLocal::SetLogForwarding(false);
    // Cleanup stops the log thread before the client goes
    listener.Logs->Disconnect();
    manager->Cleanup();
    EXPECT_FALSE(mtsManagerLocal::IsLogAllowed());
}
