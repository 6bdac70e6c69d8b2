// Components added, connected, removed, stopped and deleted while the process's manager runs (its
// manager components active): nothing reaches freed memory and no caller waits for ever. All cases
// share one process and leave it as they found it.
#include "task/mtsTaskTestHelpers.h"

#include <mtsManagerComponentBase.h>
#include <mtsManagerComponentClient.h>
#include <mtsManagerGlobal.h>
#include <mtsTaskFromSignal.h>

#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace {
    // one bound for every wait of these cases
    const double Bound = 10.0;

    mtsManagerLocal & Manager(void)
    {
        return *mtsManagerLocal::GetInstance();
    }

    // The manager components run for the whole program, as in a running process.
    class removalTestEnvironment: public ::testing::Environment
    {
    public:
        void SetUp(void) override {
            Manager().CreateAll();
            ASSERT_TRUE(Manager().WaitForStateAll(mtsComponentState::READY, Bound));
            Manager().StartAll();
            ASSERT_TRUE(Manager().WaitForStateAll(mtsComponentState::ACTIVE, Bound));
            ASSERT_TRUE(Manager().GetManagerComponentClient()->IsActive());
        }
        void TearDown(void) override {
            Manager().Cleanup();
        }
    };
    const ::testing::Environment * const Environment =
        ::testing::AddGlobalTestEnvironment(new removalTestEnvironment);

    // A provider task: "Provided" with a queued void command "Reset", a queued write-return
    // "Twice", a read "Count" and the events "Ping" (void) and "Moved" (write). Its cycle raises
    // both events while Raising is set.
    class removalTestProvider: public taskTestCounting<mtsTaskContinuous>
    {
    public:
        explicit removalTestProvider(const std::string & name):
            taskTestCounting<mtsTaskContinuous>(name)
        {
            mtsInterfaceProvided * provided = AddInterfaceProvided("Provided");
            provided->AddCommandVoid(&removalTestProvider::Reset, this, "Reset");
            provided->AddCommandWriteReturn(&removalTestProvider::Twice, this, "Twice", mtsInt(), mtsInt());
            provided->AddCommandRead(&removalTestProvider::Count, this, "Count", mtsInt());
            provided->AddEventVoid(Ping, "Ping");
            provided->AddEventWrite(Moved, "Moved", mtsInt());
            OnRun = [this] {
                if (Raising.load()) {
                    Ping();
                    Moved(mtsInt(Cycles.load()));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            };
        }
        void Reset(void) {
            ++Resets;
        }
        void Twice(const mtsInt & value, mtsInt & result) {
            result = mtsInt(2 * value.Value);
        }
        void Count(mtsInt & count) const {
            count = mtsInt(Resets.load());
        }
        bool StartRunning(void) {
            Create();
            if (!WaitForState(mtsComponentState::READY, Bound)) {
                return false;
            }
            Start();
            return WaitForState(mtsComponentState::ACTIVE, Bound);
        }
        std::atomic<int> Resets{0};
        std::atomic<bool> Raising{false};
        mtsFunctionVoid Ping;
        mtsFunctionWrite Moved;
    };

    // A user of the provider's "Provided" through "Required": its handlers run in the provider's
    // thread and count the events.
    class removalTestUser: public mtsComponent
    {
    public:
        explicit removalTestUser(const std::string & name):
            mtsComponent(name)
        {
            Required = AddInterfaceRequiredWithSystemEventHandlers("Required");
            Required->AddFunction("Reset", Reset);
            // optional: a provider with "Reset" alone serves it too
            Required->AddFunction("Twice", Twice, MTS_OPTIONAL);
            Required->AddFunction("Count", Count, MTS_OPTIONAL);
            Required->AddEventHandlerVoid(&removalTestUser::OnPing, this, "Ping", MTS_EVENT_HANDLER_NOT_QUEUED);
            Required->AddEventHandlerWrite(&removalTestUser::OnMoved, this, "Moved", MTS_EVENT_HANDLER_NOT_QUEUED);
        }
        void OnPing(void) {
            ++Pings;
        }
        void OnMoved(const mtsInt &) {
            ++Moves;
        }
        bool Connected(void) const {
            return Required->GetConnectedInterface() != nullptr;
        }
        mtsInterfaceRequired * Required;
        mtsFunctionVoid Reset;
        mtsFunctionWriteReturn Twice;
        mtsFunctionRead Count;
        std::atomic<int> Pings{0};
        std::atomic<int> Moves{0};
    };

    // Added to the manager; connected to the provider through the manager component client, as a
    // running process connects.
    bool AddAndConnect(removalTestUser & user, mtsComponent & provider)
    {
        return Manager().AddComponent(&user)
            && Manager().Connect(user.GetName(), "Required", provider.GetName(), "Provided")
            && osaTestWaitFor([&user] { return user.Connected(); }, Bound);
    }

    // the required interface of the manager component client for that component, or null
    mtsInterfaceRequired * ClientLinkTo(const std::string & componentName)
    {
        return Manager().GetManagerComponentClient()->GetInterfaceRequired(
            mtsManagerComponentBase::GetNameOfInterfaceComponentRequiredFor(componentName));
    }

    bool KnownToTheRegistry(const std::string & componentName)
    {
        const mtsManagerGlobal * registry = dynamic_cast<const mtsManagerGlobal *>(Manager().GetManagerGlobal());
        return registry && registry->FindComponent(Manager().GetProcessName(), componentName);
    }

    // What a removed component leaves: nothing in the manager, the registry or the client's links.
    void ExpectGone(const std::string & componentName)
    {
        EXPECT_EQ(nullptr, Manager().GetComponent(componentName));
        EXPECT_FALSE(KnownToTheRegistry(componentName));
        EXPECT_EQ(nullptr, ClientLinkTo(componentName));
        EXPECT_EQ(nullptr, Manager().GetManagerComponentClient()->GetInterfaceComponentFunctionSet(componentName, 0));
    }
}

// A user removed and deleted while its provider raises events on its own thread: the provider
// keeps raising them to the user still connected and never calls the freed handlers.
TEST(mtsComponentRemoval, ARemovedUserIsTakenOffItsProvidersEventsBeforeItIsDeleted)
{
    taskTestLog log;
    removalTestProvider provider("removalProviderOfUsers");
    ASSERT_TRUE(Manager().AddComponent(&provider));
    ASSERT_TRUE(provider.StartRunning());
    std::unique_ptr<removalTestUser> leaving(new removalTestUser("removalLeavingUser"));
    removalTestUser staying("removalStayingUser");
    ASSERT_TRUE(AddAndConnect(*leaving, provider));
    ASSERT_TRUE(AddAndConnect(staying, provider));
    ASSERT_TRUE(osaTestWaitFor([&leaving] { return ClientLinkTo(leaving->GetName()) != nullptr; }, Bound));
    provider.Raising = true;
    ASSERT_TRUE(osaTestWaitFor([&] { return (leaving->Pings.load() > 2) && (leaving->Moves.load() > 2); }, Bound));

    // the events keep coming from the provider's thread while the user leaves
    mtsInterfaceProvided * provided = provider.GetInterfaceProvided("Provided");
    EXPECT_EQ(2u, provided->GetNumberOfEndUsers());
    ASSERT_TRUE(Manager().RemoveComponent(leaving.get()));
    EXPECT_FALSE(leaving->Connected());
    EXPECT_EQ(1u, provided->GetNumberOfEndUsers());
    EXPECT_EQ(nullptr, leaving->GetInterfaceProvidedToManager()->FindEndUserInterfaceByName(
                           mtsManagerComponentBase::GetNameOfInterfaceComponentRequiredFor(leaving->GetName())));
    ExpectGone("removalLeavingUser");
    const int pingsAtRemoval = leaving->Pings.load();
    leaving.reset();

    const int staysAt = staying.Pings.load();
    EXPECT_TRUE(osaTestWaitFor([&] { return staying.Pings.load() > staysAt + 5; }, Bound));
    EXPECT_GT(pingsAtRemoval, 2);
    EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, staying.Reset.ExecuteBlocking().GetResult());

    provider.Raising = false;
    EXPECT_TRUE(Manager().RemoveComponent(&staying));
    EXPECT_TRUE(provider.Stop());
    EXPECT_TRUE(Manager().RemoveComponent(&provider));
    EXPECT_EQ(0u, provided->GetNumberOfEndUsers());
    EXPECT_FALSE(log.Has("destroyed while connected"));
}

// A thread that finds a required interface connected may make a blocking call at once: by then the
// handlers that tell it the call has finished observe the provider's copy, so the call returns.
// Seen before: a connection through the manager component client bound the functions first and
// asked the provider's thread for the observers afterwards; a call made in between ran, but its
// caller was never told and waited out the blocking time-out.
TEST(mtsComponentRemoval, AnInterfaceFoundConnectedHasItsCompletionHandlersInPlace)
{
    removalTestProvider provider("removalProviderOfEagerUsers");
    ASSERT_TRUE(Manager().AddComponent(&provider));
    ASSERT_TRUE(provider.StartRunning());
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        removalTestUser user("removalEagerUser" + std::to_string(round));
        user.Twice.SetBlockingTimeout(Bound);
        size_t observersSeen = 0;
        mtsExecutionResult result;
        mtsInt doubled;
        std::thread eager([&] {
            mtsInterfaceProvidedOrOutput * connected = nullptr;
            osaTestWaitFor([&] { return (connected = user.Required->GetConnectedInterface()) != nullptr; }, Bound);
            if (mtsInterfaceProvided * copy = dynamic_cast<mtsInterfaceProvided *>(connected)) {
                observersSeen = copy->GetEventVoid("BlockingCommandReturnExecuted")->GetCommands().size();
                result = user.Twice(mtsInt(round), doubled);
            }
        });
        const bool connected = AddAndConnect(user, provider);
        eager.join();
        ASSERT_TRUE(connected);
        EXPECT_EQ(1u, observersSeen);
        EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, result.GetResult());
        EXPECT_EQ(2 * round, doubled.Value);
        EXPECT_TRUE(Manager().RemoveComponent(&user));
    }
    EXPECT_TRUE(provider.Stop());
    EXPECT_TRUE(Manager().RemoveComponent(&provider));
}

// A provider removed and deleted, running or stopped first: its users' functions answer "not
// bound" from then on, of every kind, and never reach the freed commands.
TEST(mtsComponentRemoval, AnUserOfARemovedProviderIsUnboundOfEveryKind)
{
    for (const bool stopFirst : {true, false}) {
        SCOPED_TRACE(stopFirst ? "stopped, then removed" : "removed while running");
        taskTestLog log;
        std::unique_ptr<removalTestProvider> provider(new removalTestProvider("removalLeavingProvider"));
        removalTestUser user("removalUserOfLeaving");
        ASSERT_TRUE(Manager().AddComponent(provider.get()));
        ASSERT_TRUE(provider->StartRunning());
        ASSERT_TRUE(AddAndConnect(user, *provider));
        mtsInt doubled;
        ASSERT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, user.Twice(mtsInt(21), doubled).GetResult());
        EXPECT_EQ(42, doubled.Value);
        ASSERT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, user.Reset.ExecuteBlocking().GetResult());

        if (stopFirst) {
            EXPECT_TRUE(provider->Stop());
        }
        ASSERT_TRUE(Manager().RemoveComponent(provider.get()));
        EXPECT_FALSE(user.Connected());
        ExpectGone("removalLeavingProvider");
        if (!stopFirst) {
            EXPECT_TRUE(provider->Stop());
        }
        provider.reset();

        mtsInt count;
        const std::vector<std::pair<const char *, std::function<mtsExecutionResult(void)> > > calls = {
            {"void", [&user] { return user.Reset(); }},
            {"void blocking", [&user] { return user.Reset.ExecuteBlocking(); }},
            {"write-return", [&user, &doubled] { return user.Twice(mtsInt(1), doubled); }},
            {"read", [&user, &count] { return user.Count(count); }},
        };
        for (const auto & call : calls) {
            EXPECT_EQ(mtsExecutionResult::RESULT_NOT_BOUND, call.second().GetResult()) << call.first;
        }
        EXPECT_TRUE(Manager().RemoveComponent(&user));
        EXPECT_FALSE(log.Has("destroyed while connected"));
    }
}

// A component deleted while still connected, without RemoveComponent, says so.
TEST(mtsComponentRemoval, AComponentDestroyedWhileConnectedIsReported)
{
    taskTestLog log;
    cmnClassRegister::SetLogMask("mtsComponent", CMN_LOG_ALLOW_ALL);
    mtsComponent provider("removalUnremovedProvider");
    mtsInterfaceProvided * provided = provider.AddInterfaceProvided("Provided");
    {
        mtsComponent user("removalUnremovedUser");
        ASSERT_TRUE(user.AddInterfaceRequired("Required")->ConnectTo(provided));
        log.Clear();
    }
    cmnClassRegister::SetLogMask("mtsComponent", CMN_LOG_ALLOW_DEFAULT);
    EXPECT_TRUE(log.Has("destructor: component \"removalUnremovedUser\" destroyed while connected: required interface "
                        "\"Required\" is still bound to its provider"));
    // the provider, for its part, still lists the copy of the user it was never told about
    EXPECT_EQ(1u, provided->GetNumberOfEndUsers());
}

// A thread waiting in a blocking call on a task that is killed before it runs the call is released
// with a failure, whatever the kind of task; the calls queued without waiting are dropped, and a
// later call fails at once.
TEST(mtsComponentRemoval, AKilledTaskReleasesItsWaitingCallers)
{
    struct Case {
        const char * Name;
        std::function<mtsTask *(const std::string &)> Make;
        // brought to the state where it queues calls but does not run them
        bool Start;
    };
    const auto provided = [](mtsTask * task) {
        task->AddInterfaceProvided("Provided")->AddCommandVoid(
            new mtsCallableVoidMethod<mtsTask>(&mtsTask::Suspend, task), "Reset");
        return task;
    };
    const Case cases[] = {
        {"continuous, ready", [&](const std::string & name) { return provided(new taskTestContinuous(name)); }, true},
        {"signal, ready",
         [&](const std::string & name) { return provided(new taskTestCounting<mtsTaskFromSignal>(name)); }, true},
        {"periodic, ready",
         [&](const std::string & name) { return provided(new taskTestCounting<mtsTaskPeriodic>(name, 0.001)); }, true},
        {"continuous, never created",
         [&](const std::string & name) { return provided(new taskTestContinuous(name)); }, false},
    };
    for (const Case & test : cases) {
        SCOPED_TRACE(test.Name);
        taskTestLog log;
        std::unique_ptr<mtsTask> task(test.Make("removalKilledTask"));
        ASSERT_TRUE(Manager().AddComponent(task.get()));
        if (test.Start) {
            task->Create();
            ASSERT_TRUE(task->WaitForState(mtsComponentState::READY, Bound));
        }
        removalTestUser user("removalWaitingUser");
        removalTestUser other("removalQueuingUser");
        for (removalTestUser * each : {&user, &other}) {
            ASSERT_TRUE(each->Required->ConnectTo(task->GetInterfaceProvided("Provided")));
            ASSERT_TRUE(Manager().AddComponent(each));
        }
        EXPECT_EQ(mtsExecutionResult::RESULT_QUEUED, other.Reset().GetResult());
        EXPECT_EQ(mtsExecutionResult::RESULT_QUEUED, other.Reset().GetResult());

        std::atomic<bool> returned(false);
        mtsExecutionResult result;
        std::thread waiter([&] {
            result = user.Reset.ExecuteBlocking();
            returned = true;
        });
        // the call is queued and waited for; nothing runs it
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(returned.load());
        task->Kill();
        const bool released = osaTestWaitFor([&returned] { return returned.load(); }, Bound);
        if (!released) {
            // the waiter cannot be ended from here
            std::fprintf(stderr, "the caller of the killed task still waits\n");
            std::_Exit(1);
        }
        waiter.join();
        EXPECT_EQ(mtsExecutionResult::RESULT_DISABLED, result.GetResult());
        EXPECT_TRUE(task->WaitToTerminate(Bound));
        EXPECT_TRUE(task->IsFinished());
        // the waiter's call is dropped with the other two, or, queued after the kill on a slow
        // build, refused at once with the same result
        EXPECT_TRUE(log.Has("task \"removalKilledTask\" stopped for good: dropped 3 queued call(s)")
                    || log.Has("task \"removalKilledTask\" stopped for good: dropped 2 queued call(s)"));
        // refused at once from now on
        EXPECT_EQ(mtsExecutionResult::RESULT_DISABLED, user.Reset.ExecuteBlocking().GetResult());
        EXPECT_EQ(mtsExecutionResult::RESULT_DISABLED, other.Reset().GetResult());

        // the finished provider's removal unbinds both users
        EXPECT_TRUE(Manager().RemoveComponent(task.get()));
        EXPECT_FALSE(user.Connected());
        EXPECT_FALSE(other.Connected());
        task.reset();
        EXPECT_EQ(mtsExecutionResult::RESULT_NOT_BOUND, user.Reset.ExecuteBlocking().GetResult());
        EXPECT_TRUE(Manager().RemoveComponent(&user));
        EXPECT_TRUE(Manager().RemoveComponent(&other));
    }
}

// A task added while the manager components run is linked with the manager component client in
// every order of adding, creating and starting it: the client controls it through its function set.
TEST(mtsComponentRemoval, AComponentAddedWhileTheManagerRunsIsLinkedInEveryOrder)
{
    typedef std::function<void(mtsTask &)> Step;
    const Step add = [](mtsTask & task) { ASSERT_TRUE(Manager().AddComponent(&task)); };
    const Step create = [](mtsTask & task) {
        task.Create();
        ASSERT_TRUE(task.WaitForState(mtsComponentState::READY, Bound));
    };
    const Step start = [](mtsTask & task) {
        task.Start();
        ASSERT_TRUE(task.WaitForState(mtsComponentState::ACTIVE, Bound));
    };
    // Managed: the task uses the manager's services, whose required interface must be connected
    // before it can start up, so it is added first.
    const struct {
        const char * Name;
        std::vector<Step> Steps;
        bool Managed;
    } orders[] = {
        {"add, create, start (managed)", {add, create, start}, true},
        {"add, create, start", {add, create, start}, false},
        {"create, add, start", {create, add, start}, false},
        {"create, start, add", {create, start, add}, false},
    };
    for (const auto & order : orders) {
        SCOPED_TRACE(order.Name);
        taskTestLog log;
        cmnClassRegister::SetLogMask("mtsManagerComponentClient", CMN_LOG_ALLOW_ALL);
        taskTestCounting<mtsTaskFromSignal> task("removalLinkedTask");
        if (order.Managed) {
            task.EnableDynamicComponentManagement();
        }
        for (const Step & step : order.Steps) {
            step(task);
        }
        mtsManagerComponentClient * client = Manager().GetManagerComponentClient();
        // both links stand once AddComponent has returned
        const mtsInterfaceRequired * link = ClientLinkTo("removalLinkedTask");
        ASSERT_NE(nullptr, link);
        EXPECT_NE(nullptr, link->GetConnectedInterface());
        if (order.Managed) {
            EXPECT_NE(nullptr, task.GetInterfaceRequired("InterfaceInternalRequired")->GetConnectedInterface());
        }
        const auto set = client->GetInterfaceComponentFunctionSet("removalLinkedTask", 0);
        ASSERT_TRUE(set);
        EXPECT_TRUE(set->GetEndUserInterface.IsValid());
        // the client asks the running task for its state through the set
        mtsComponentState state;
        EXPECT_TRUE(set->ComponentGetState(state).IsOK());
        EXPECT_EQ(mtsComponentState::ACTIVE, state.GetState());
        EXPECT_FALSE(log.Has("GetEndUserInterface invalid for removalLinkedTask"));
        cmnClassRegister::SetLogMask("mtsManagerComponentClient", CMN_LOG_ALLOW_DEFAULT);

        EXPECT_TRUE(task.Stop());
        EXPECT_TRUE(Manager().RemoveComponent(&task));
        ExpectGone("removalLinkedTask");
        EXPECT_FALSE(set->ComponentGetState.IsValid());
    }
}

namespace {
    // A task whose queued commands change the task itself: add a provided interface, connect and
    // disconnect its own required interface, remove one of its own interfaces (the one whose command
    // runs included).
    class removalTestSelfChanging: public taskTestCounting<mtsTaskFromSignal>
    {
    public:
        removalTestSelfChanging(const std::string & name, const std::string & serverName):
            taskTestCounting<mtsTaskFromSignal>(name),
            ServerName(serverName)
        {
            mtsInterfaceProvided * provided = AddInterfaceProvided("Changes");
            provided->AddCommandVoid(&removalTestSelfChanging::Grow, this, "Grow");
            provided->AddCommandVoid(&removalTestSelfChanging::ConnectOwn, this, "ConnectOwn");
            provided->AddCommandVoid(&removalTestSelfChanging::DisconnectOwn, this, "DisconnectOwn");
            provided->AddCommandVoid(&removalTestSelfChanging::RemoveGrown, this, "RemoveGrown");
            provided->AddCommandVoid(&removalTestSelfChanging::RemoveRequired, this, "RemoveRequired");
            provided->AddCommandVoid(&removalTestSelfChanging::RemoveItself, this, "RemoveItself");
            AddInterfaceRequiredWithSystemEventHandlers("Uses", MTS_OPTIONAL)->AddFunction("Reset", UsesReset);
            UsesReset.SetBlockingTimeout(Bound * osaTestWaitScale);
        }
        void Grow(void) {
            Outcomes.push_back(AddInterfaceProvided("Grown") != nullptr);
        }
        void ConnectOwn(void) {
            Outcomes.push_back(Manager().Connect(GetName(), "Uses", ServerName, "Provided"));
        }
        void DisconnectOwn(void) {
            Outcomes.push_back(Manager().Disconnect(GetName(), "Uses", ServerName, "Provided"));
        }
        void RemoveGrown(void) {
            Outcomes.push_back(RemoveInterfaceProvided("Grown"));
        }
        void RemoveRequired(void) {
            Outcomes.push_back(RemoveInterfaceRequired("Uses"));
        }
        void RemoveItself(void) {
            Outcomes.push_back(RemoveInterfaceProvided("Changes"));
        }
        // written by the task's thread; read once the blocking call that wrote it has returned, or
        // the thread has ended
        std::vector<bool> Outcomes;
        mtsFunctionVoid UsesReset;
        const std::string ServerName;
    };

    class removalTestCaller: public mtsComponent
    {
    public:
        explicit removalTestCaller(const std::string & name):
            mtsComponent(name)
        {
            mtsInterfaceRequired * required = AddInterfaceRequiredWithSystemEventHandlers("Changes");
            for (const char * command : {"Grow", "ConnectOwn", "DisconnectOwn", "RemoveGrown", "RemoveRequired",
                                         "RemoveItself"}) {
                required->AddFunction(command, Functions[command]);
            }
        }
        std::map<std::string, mtsFunctionVoid> Functions;
    };
}

// Queued commands that change their own component run on its thread without any lock of the
// component held: none waits for ever, and the component is as they left it.
TEST(mtsComponentRemoval, QueuedCommandsMayChangeTheirOwnComponent)
{
    taskTestLog log;
    removalTestProvider server("removalSelfServer");
    ASSERT_TRUE(Manager().AddComponent(&server));
    ASSERT_TRUE(server.StartRunning());
    removalTestSelfChanging task("removalSelfChanging", "removalSelfServer");
    ASSERT_TRUE(Manager().AddComponent(&task));
    task.Create();
    ASSERT_TRUE(task.WaitForState(mtsComponentState::READY, Bound));
    task.Start();
    ASSERT_TRUE(task.WaitForState(mtsComponentState::ACTIVE, Bound));
    removalTestCaller caller("removalSelfCaller");
    ASSERT_TRUE(Manager().AddComponent(&caller));
    ASSERT_TRUE(Manager().Connect("removalSelfCaller", "Changes", "removalSelfChanging", "Changes"));
    ASSERT_TRUE(osaTestWaitFor([&caller] { return caller.GetConnectedInterface("Changes") != nullptr; }, Bound));

    // each blocking call returns within its bound (a deadlock would keep it waiting)
    const auto call = [&caller](const char * command) {
        mtsFunctionVoid & function = caller.Functions[command];
        function.SetBlockingTimeout(Bound * osaTestWaitScale);
        return function.ExecuteBlocking().GetResult();
    };
    const auto usesConnected = [&task] {
        const mtsInterfaceRequired * uses = task.GetInterfaceRequired("Uses");
        return uses && uses->GetConnectedInterface();
    };
    // the whole connection made, its observers added: the registry lists it once confirmed
    mtsManagerGlobal * registry = dynamic_cast<mtsManagerGlobal *>(Manager().GetManagerGlobal());
    ASSERT_NE(nullptr, registry);
    const auto usesConfirmed = [registry] {
        std::vector<mtsDescriptionConnection> connections;
        registry->GetListOfConnections(connections);
        for (const mtsDescriptionConnection & connection : connections) {
            if ((connection.Client.ComponentName == "removalSelfChanging") && (connection.Client.InterfaceName == "Uses")) {
                return true;
            }
        }
        return false;
    };
    ASSERT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, call("Grow"));
    EXPECT_NE(nullptr, task.GetInterfaceProvided("Grown"));
    ASSERT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, call("ConnectOwn"));
    EXPECT_TRUE(osaTestWaitFor(usesConfirmed, Bound));
    EXPECT_TRUE(usesConnected());
    EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, task.UsesReset.ExecuteBlocking().GetResult());
    ASSERT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, call("DisconnectOwn"));
    EXPECT_TRUE(osaTestWaitFor([&] { return !usesConnected(); }, Bound));
    // the pair connects again once the registry has forgotten it
    EXPECT_TRUE(osaTestWaitFor([&] {
        return registry->GetConnectionID(Manager().GetProcessName(), "removalSelfChanging", "Uses")
            == mtsManagerLocal::InvalidConnectionID;
    }, Bound));
    ASSERT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, call("ConnectOwn"));
    EXPECT_TRUE(osaTestWaitFor(usesConfirmed, Bound));
    EXPECT_TRUE(usesConnected());
    ASSERT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, call("RemoveRequired"));
    EXPECT_EQ(nullptr, task.GetInterfaceRequired("Uses"));
    EXPECT_EQ(0u, server.GetInterfaceProvided("Provided")->GetNumberOfEndUsers());
    ASSERT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, call("RemoveGrown"));
    EXPECT_EQ(nullptr, task.GetInterfaceProvided("Grown"));
    // The interface whose command runs goes, its caller unbound, while the call runs; it is not
    // waited for, as its copy goes with it.
    ASSERT_EQ(mtsExecutionResult::RESULT_QUEUED, caller.Functions["RemoveItself"]().GetResult());
    EXPECT_TRUE(osaTestWaitFor([&] { return task.GetInterfaceProvided("Changes") == nullptr; }, Bound));
    EXPECT_EQ(nullptr, caller.GetConnectedInterface("Changes"));
    EXPECT_EQ(mtsExecutionResult::RESULT_NOT_BOUND, call("Grow"));
    EXPECT_TRUE(task.Stop());
    EXPECT_EQ((std::vector<bool>{true, true, true, true, true, true, true}), task.Outcomes);

    EXPECT_TRUE(Manager().RemoveComponent(&caller));
    EXPECT_TRUE(Manager().RemoveComponent(&task));
    EXPECT_TRUE(server.Stop());
    EXPECT_TRUE(Manager().RemoveComponent(&server));
    EXPECT_FALSE(log.Has("destroyed while connected"));
}

// A blocking call through a required interface added without the system event handlers ends when
// the provider has run it, as through one with them: nothing else would tell its caller.
TEST(mtsComponentRemoval, ABlockingCallOfAPlainRequiredInterfaceEndsWhenItHasRun)
{
    removalTestProvider provider("removalProviderOfAPlainUser");
    ASSERT_TRUE(Manager().AddComponent(&provider));
    ASSERT_TRUE(provider.StartRunning());
    mtsComponent user("removalPlainUser");
    mtsInterfaceRequired * required = user.AddInterfaceRequired("Required");
    mtsFunctionVoid reset;
    mtsFunctionWriteReturn twice;
    required->AddFunction("Reset", reset);
    required->AddFunction("Twice", twice);
    reset.SetBlockingTimeout(Bound);
    twice.SetBlockingTimeout(Bound);
    ASSERT_TRUE(Manager().AddComponent(&user));
    ASSERT_TRUE(Manager().Connect(user.GetName(), "Required", provider.GetName(), "Provided"));
    ASSERT_TRUE(osaTestWaitFor([required] { return required->GetConnectedInterface() != nullptr; }, Bound));
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, reset.ExecuteBlocking().GetResult());
    mtsInt doubled;
    EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, twice(mtsInt(4), doubled).GetResult());
    EXPECT_EQ(8, doubled.Value);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::duration<double>(Bound / 2));
    EXPECT_EQ(1, provider.Resets.load());
    EXPECT_TRUE(Manager().RemoveComponent(&user));
    EXPECT_TRUE(provider.Stop());
    EXPECT_TRUE(Manager().RemoveComponent(&provider));
}

// Tasks created while a network thread walks every component's interfaces (the global manager's
// removal of a provided interface unbinds its users across the process): a task that drops its
// "ExecIn" at creation does it outside such a walk, which never reads a deleted interface (a
// fault the sanitizers see).
TEST(mtsComponentRemoval, ATaskDropsAnInterfaceOfItsOwnOutsideTheManagersWalks)
{
    taskTestLog log;
    mtsComponent walked("removalWalked");
    ASSERT_TRUE(Manager().AddComponent(&walked));
    std::atomic<bool> walking{true};
    std::atomic<int> walks{0};
    std::thread walker([&] {
        while (walking.load()) {
            if (walked.AddInterfaceProvided("Walked") && Manager().RemoveInterfaceProvided("removalWalked", "Walked")) {
                ++walks;
            }
            // lets the tasks' steps take the lock between walks
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    for (int round = 0; round < 10; ++round) {
        taskTestCounting<mtsTaskContinuous> task("removalCreatedTask" + std::to_string(round));
        if (!Manager().AddComponent(&task)) {
            ADD_FAILURE() << "round " << round << ": not added";
            break;
        }
        task.Create();
        EXPECT_EQ(nullptr, task.GetInterfaceRequired("ExecIn"));
        EXPECT_TRUE(task.WaitForState(mtsComponentState::READY, Bound));
        EXPECT_TRUE(task.Stop());
        EXPECT_TRUE(Manager().RemoveComponent(&task));
    }
    walking.store(false);
    walker.join();
    EXPECT_GT(walks.load(), 0);
    EXPECT_TRUE(Manager().RemoveComponent(&walked));
}
