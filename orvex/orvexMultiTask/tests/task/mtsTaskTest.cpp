#include "mtsTaskTestHelpers.h"

#include <mtsCallableVoidMethod.h>
#include <mtsComponentStateChange.h>
#include <mtsComponentStatusControl.h>
#include <mtsMailBox.h>
#include <mtsManagerComponentBase.h>
#include <mtsTaskFromCallback.h>
#include <mtsTaskFromCallbackAdapter.h>
#include <mtsTaskMain.h>

#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace {
    // The manager is made here, during start-up, so that the test's thread is the main thread.
    mtsManagerLocal * const Manager = mtsManagerLocal::GetInstance();

    typedef std::vector<mtsComponentState::Enum> States;
    typedef taskTestCounting<mtsTaskMain> taskTestMain;
    typedef taskTestCounting<mtsTaskFromCallback> taskTestCallback;

    // A task whose cycle ends only when its thread is asked to stop.
    class taskTestStubborn: public mtsTaskContinuous
    {
    public:
        explicit taskTestStubborn(const std::string & name):
            mtsTaskContinuous(name)
        {}
        void Run(void) override {
            InCycle = true;
            while (!Thread.IsStopRequested()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        std::atomic<bool> InCycle{false};
    };

    // A continuous task with an unconnected required interface: its start-up fails.
    class taskTestUnconnected: public taskTestContinuous
    {
    public:
        taskTestUnconnected(const std::string & name, bool newThread):
            taskTestContinuous(name, 256, newThread)
        {
            AddInterfaceRequired("Arm");
            AddInterfaceRequired("Gripper", MTS_OPTIONAL);
        }
    };
}

TEST(mtsTask, ContinuousTaskGoesThroughEveryStateAndCountsItsCycles)
{
    taskTestStateWatcher watcher;
    taskTestContinuous task("Counter");
    ASSERT_TRUE(watcher.Watch(task));
    EXPECT_EQ(mtsComponentState::CONSTRUCTED, task.GetState().GetState());

    task.Create();
    EXPECT_TRUE(task.WaitForState(mtsComponentState::READY, 5.0));
    EXPECT_EQ(1, task.Startups.load());
    EXPECT_EQ(0, task.Cycles.load());
    task.Start();
    EXPECT_TRUE(task.IsActive());
    EXPECT_TRUE(taskTestWaitFor([&task] { return task.Cycles.load() >= 20; }));
    // the state table advances once per cycle, at the cycle's end (after the count above)
    EXPECT_TRUE(taskTestWaitFor([&task] { return task.GetTick() >= 20u; }));

    EXPECT_TRUE(task.Stop());
    EXPECT_EQ(1, task.Cleanups.load());
    EXPECT_EQ((States{mtsComponentState::INITIALIZING, mtsComponentState::READY, mtsComponentState::ACTIVE,
                      mtsComponentState::FINISHING, mtsComponentState::FINISHED}),
              watcher.GetStates());
    EXPECT_NE(osaGetCurrentThreadId(), task.RunThread.load());
}

TEST(mtsTask, SuspendedTaskWaitsAndStartsAgain)
{
    taskTestLog log;
    taskTestContinuous task("Pausing");
    task.Create();
    ASSERT_TRUE(task.WaitForState(mtsComponentState::READY, 5.0));
    // nothing to do for a task that is not active
    task.Suspend();
    EXPECT_EQ(mtsComponentState::READY, task.GetState().GetState());
    task.Start();
    ASSERT_TRUE(taskTestWaitFor([&task] { return task.Cycles.load() > 0; }));
    task.Suspend();
    EXPECT_EQ(mtsComponentState::READY, task.GetState().GetState());
    // the cycle in progress ends, then none follows
    const int cycles = taskTestSettle(task.Cycles);
    taskTestWaitFor([] { return false; }, 0.05);
    EXPECT_EQ(cycles, task.Cycles.load());
    task.Start();
    EXPECT_TRUE(taskTestWaitFor([&task, cycles] { return task.Cycles.load() > cycles; }));
    EXPECT_TRUE(task.Stop());
    // lines of the task's thread: the other threads' lines may cut them, not their fixed texts
    EXPECT_TRUE(log.Has(" Wait to start."));
    EXPECT_TRUE(log.Has("RunInternal: ending task "));
}

TEST(mtsTask, WaitForStateTimesOutAndAnswersAtOnceForTheCurrentState)
{
    taskTestLog log;
    taskTestContinuous task("Waiting");
    EXPECT_TRUE(task.WaitForState(mtsComponentState::CONSTRUCTED, 0.0));
    EXPECT_FALSE(task.WaitForState(mtsComponentState::READY, 0.0));
    EXPECT_TRUE(log.Has("WaitForState: task \"Waiting\" did not reach state \"ready\", current state is \"constructed\""));

    // from the task's own thread it never waits
    std::atomic<bool> fromSelf(true);
    task.OnRun = [&task, &fromSelf] {
        if (task.Cycles.load() == 1) {
            fromSelf = task.WaitForState(mtsComponentState::FINISHED, 10.0);
        }
    };
    task.Create();
    ASSERT_TRUE(task.WaitForState(mtsComponentState::READY, 5.0));
    task.Start();
    ASSERT_TRUE(taskTestWaitFor([&task] { return task.Cycles.load() >= 2; }));
    EXPECT_FALSE(fromSelf.load());
    // a wait that is not satisfied ends at its time-out
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(task.WaitForState(mtsComponentState::FINISHED, 0.1));
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(90));
    EXPECT_TRUE(task.Stop());
    EXPECT_TRUE(log.Has("WaitForState(finished): called from self for task \"Waiting\""));
    EXPECT_TRUE(log.Has("WaitForState: task \"Waiting\" did not reach state \"finished\", current state is \"active\""));
}

TEST(mtsTask, KillFromEveryState)
{
    taskTestLog log;
    {
        // never ran: finished at once, no clean-up
        taskTestContinuous task("KillConstructed");
        task.Kill();
        EXPECT_TRUE(task.IsFinished());
        EXPECT_EQ(0, task.Cleanups.load());
        log.Clear();
        task.Kill();
        EXPECT_EQ("", log.Text());
    }
    {
        taskTestContinuous task("KillReady");
        task.Create();
        ASSERT_TRUE(task.WaitForState(mtsComponentState::READY, 5.0));
        // woken from its wait to start, it ends without a cycle
        EXPECT_TRUE(task.Stop());
        EXPECT_EQ(0, task.Cycles.load());
        EXPECT_EQ(1, task.Cleanups.load());
    }
    {
        taskTestContinuous task("KillActive");
        task.Create();
        ASSERT_TRUE(task.WaitForState(mtsComponentState::READY, 5.0));
        task.Start();
        ASSERT_TRUE(taskTestWaitFor([&task] { return task.Cycles.load() > 0; }));
        EXPECT_TRUE(task.Stop());
        EXPECT_EQ(1, task.Cleanups.load());
    }
    {
        // a failed start-up on a thread of its own ends that thread: finished without a Kill
        taskTestUnconnected task("KillInitializing", true);
        task.Create();
        EXPECT_TRUE(task.WaitForState(mtsComponentState::FINISHED, 5.0));
        EXPECT_EQ(0, task.Startups.load());
        task.Kill();
        EXPECT_TRUE(task.WaitToTerminate(5.0));
    }
    {
        // killed during its start-up, it ends once the start-up is over, never ready
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        taskTestStateWatcher watcher;
        taskTestContinuous task("KillDuringStartUp");
        ASSERT_TRUE(watcher.Watch(task));
        task.OnStartup = [released] { released.wait_for(std::chrono::seconds(5)); };
        task.Create();
        ASSERT_TRUE(taskTestWaitFor([&task] { return task.Startups.load() == 1; }));
        task.Kill();
        release.set_value();
        EXPECT_TRUE(task.WaitForState(mtsComponentState::FINISHED, 5.0));
        EXPECT_TRUE(task.WaitToTerminate(5.0));
        EXPECT_EQ(0, task.Cycles.load());
        EXPECT_EQ(1, task.Cleanups.load());
        const std::vector<mtsComponentState::Enum> expected{
            mtsComponentState::INITIALIZING, mtsComponentState::FINISHING, mtsComponentState::FINISHED};
        EXPECT_EQ(expected, watcher.GetStates());
    }
    EXPECT_TRUE(log.Has("Kill: task \"KillActive\", current state \"active\""));
    EXPECT_TRUE(log.Has("Kill: task \"KillReady\", current state \"ready\""));
    EXPECT_TRUE(log.Has("ChangeState: task \"KillDuringStartUp\" was killed, stays \"finishing\""));
}

TEST(mtsTask, DestructorStopsAThreadThatDoesNotFinishInTime)
{
    taskTestLog log;
    std::unique_ptr<taskTestStubborn> task(new taskTestStubborn("Stubborn"));
    task->Create();
    ASSERT_TRUE(task->WaitForState(mtsComponentState::READY, 5.0));
    task->Start();
    ASSERT_TRUE(taskTestWaitFor([&task] { return task->InCycle.load(); }));
    // killed, the task waits 1 s for its cycle to end; then its thread is asked to stop and joined
    task.reset();
    EXPECT_TRUE(log.Has("mtsTaskContinuous destructor: Deleting thread for Stubborn"));
    EXPECT_FALSE(log.Has("it is left running"));
}

TEST(mtsTask, UnconnectedRequiredInterfaceStopsTheStartup)
{
    taskTestLog log;
    taskTestUnconnected task("X", false);
    task.Create();
    EXPECT_EQ(mtsComponentState::INITIALIZING, task.GetState().GetState());
    EXPECT_EQ(0, task.Startups.load());
    EXPECT_TRUE(log.Has("StartupInternal: void pointer to required/input interface \"X:Arm\" (required/input not connected to provided/output)"));
    EXPECT_TRUE(log.Has("StartupInternal: void pointer to optional required/input interface \"X:Gripper\" (required/input not connected to provided/output)"));
    EXPECT_TRUE(log.Has("StartupInternal: task \"X\" cannot be started."));
    EXPECT_EQ(1u, log.Count("cannot be started."));
    // Start waits for READY, in vain, and leaves the task as it is
    task.SetStartWaitTimeout(0.05);
    task.Start();
    EXPECT_EQ(mtsComponentState::INITIALIZING, task.GetState().GetState());
    // its loop was never entered: killed from its thread, it cleans up at once
    task.Kill();
    EXPECT_TRUE(task.IsFinished());
    EXPECT_EQ(1, task.Cleanups.load());
}

TEST(mtsTask, InterfacesOfATaskQueueAndHaveMailBoxes)
{
    taskTestLog log;
    taskTestContinuous task("Robot");
    mtsInterfaceRequired * required = task.AddInterfaceRequired("X", MTS_OPTIONAL);
    ASSERT_NE(nullptr, required);
    ASSERT_NE(nullptr, required->GetMailBox());
    EXPECT_EQ("XEvents", required->GetMailBox()->GetName());
    EXPECT_EQ(64u, required->GetMailBox()->GetSize());

    mtsInterfaceProvided * queued = task.AddInterfaceProvided("Queued");
    ASSERT_NE(nullptr, queued);
    EXPECT_EQ(MTS_COMMANDS_SHOULD_BE_QUEUED, queued->GetQueueingPolicy());
    mtsInterfaceProvided * direct = task.AddInterfaceProvided("Direct", MTS_COMMANDS_SHOULD_NOT_BE_QUEUED);
    ASSERT_NE(nullptr, direct);
    EXPECT_EQ(MTS_COMMANDS_SHOULD_NOT_BE_QUEUED, direct->GetQueueingPolicy());
    EXPECT_TRUE(log.Has("AddInterfaceProvided: adding provided interface \"Direct\" with policy MTS_COMMANDS_SHOULD_NOT_BE_QUEUED to task \"Robot\". This bypasses built-in thread safety mechanisms, make sure your commands are thread safe."));
    // a name serves one interface
    EXPECT_EQ(nullptr, task.AddInterfaceProvided("Queued"));
    EXPECT_EQ(queued, task.GetInterfaceProvided("Queued"));
    EXPECT_TRUE(log.Has("AddInterfaceProvided: task Robot unable to add interface \"Queued\""));

    // every task has these from its construction
    EXPECT_NE(nullptr, task.GetInterfaceRequired("ExecIn"));
    EXPECT_NE(nullptr, task.GetInterfaceProvided("ExecOut"));
    EXPECT_NE(nullptr, task.GetStateTable("StateTable"));
    // From here on the task's thread runs and writes lines of its own; only errors are written, by
    // this thread.
    for (const char * name : {"mtsTask", "mtsTaskContinuous", "mtsInterfaceRequired"}) {
        cmnClassRegister::SetLogMask(name, CMN_LOG_ALLOW_ERRORS);
    }
    // a task not driven at its creation no longer offers "ExecIn"
    task.Create();
    EXPECT_EQ(nullptr, task.GetInterfaceRequired("ExecIn"));
    EXPECT_TRUE(task.WaitForState(mtsComponentState::READY, 5.0));
    // a second Create is refused
    task.Create();
    EXPECT_TRUE(log.Has("Create: task Robot cannot be created, state = ready")) << log.Text();
}

TEST(mtsTask, DrivenTaskRunsInItsDriversThreadAndFollowsItsStates)
{
    taskTestLog log;
    taskTestContinuous driven("Driven");
    taskTestContinuous driver("Driver");
    ASSERT_TRUE(driven.GetInterfaceRequired("ExecIn")->ConnectTo(driver.GetInterfaceProvided("ExecOut")));

    // the driver's creation creates the driven task; it starts up in the driver's thread
    driver.Create();
    EXPECT_NE(mtsComponentState::CONSTRUCTED, driven.GetState().GetState());
    ASSERT_TRUE(driver.WaitForState(mtsComponentState::READY, 5.0));
    ASSERT_TRUE(driven.WaitForState(mtsComponentState::READY, 5.0));
    EXPECT_EQ(1, driven.Startups.load());

    driven.Start();
    driver.Start();
    ASSERT_TRUE(taskTestWaitFor([&driven] { return driven.Cycles.load() >= 10; }));
    EXPECT_EQ(driver.RunThread.load(), driven.RunThread.load());
    EXPECT_NE(osaGetCurrentThreadId(), driven.RunThread.load());

    // the driver's end ends the driven task, in the driver's thread
    EXPECT_TRUE(driver.Stop());
    EXPECT_TRUE(driven.WaitForState(mtsComponentState::FINISHED, 5.0));
    EXPECT_EQ(1, driven.Cleanups.load());
    // the driven task's thread is its driver's: never joined by it
    EXPECT_TRUE(driven.WaitToTerminate(1.0));
    // a driven task's thread body refuses to run
    EXPECT_EQ(nullptr, driven.RunInternal(nullptr));
    EXPECT_TRUE(log.Has("RunInternal for Driven called, even though task receives thread from Driver"));
    EXPECT_TRUE(log.Has("ChangeStateEventHandler: calling Create for Driven"));
    EXPECT_TRUE(log.Has("ChangeStateEventHandler: calling Kill for Driven"));
}

TEST(mtsTask, EmitRunEventOncePerCycleUnlessForced)
{
    taskTestContinuous driven("DrivenByHand");
    taskTestContinuous driver("DriverByHand");
    ASSERT_TRUE(driven.GetInterfaceRequired("ExecIn")->ConnectTo(driver.GetInterfaceProvided("ExecOut")));
    std::atomic<int> second(0);
    std::atomic<int> forced(0);
    // driven cycles run by the two emissions of a driver cycle, and between two driver cycles
    std::atomic<int> wrongInCycle(0);
    std::atomic<int> wrongBetweenCycles(0);
    int endOfPrevious = -1;
    driver.OnRun = [&] {
        const bool active = driven.IsActive();
        const int before = driven.Cycles.load();
        if (active && endOfPrevious >= 0 && before != endOfPrevious) {
            ++wrongBetweenCycles;
        }
        driver.EmitRunEvent(true);
        second = driver.EmitRunEvent(true).GetResult();
        forced = driver.EmitRunEvent(false).GetResult();
        endOfPrevious = driven.Cycles.load();
        if (active && driven.IsActive() && endOfPrevious != before + 2) {
            ++wrongInCycle;
        }
    };
    driver.Create();
    ASSERT_TRUE(driven.WaitForState(mtsComponentState::READY, 5.0));
    driven.Start();
    driver.Start();
    ASSERT_TRUE(taskTestWaitFor([&driver] { return driver.Cycles.load() >= 5; }));
    EXPECT_TRUE(driver.Stop());
    EXPECT_EQ(mtsExecutionResult::RESULT_DISABLED, second.load());
    EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, forced.load());
    EXPECT_GE(driven.Cycles.load(), 8);
    EXPECT_EQ(0, wrongInCycle.load());
    EXPECT_EQ(0, wrongBetweenCycles.load());
}

TEST(mtsTask, MainThreadTaskRunsOnTheTestsThread)
{
    taskTestLog log;
    taskTestMain task("MainTask");
    EXPECT_EQ(256u, task.GetDefaultStateTable()->GetHistoryLength());
    std::atomic<bool> recordedAsMain(false);
    task.OnRun = [&task, &recordedAsMain] {
        recordedAsMain = (Manager->GetCurrentMainTask() == &task);
        if (task.Cycles.load() == 5) {
            task.Kill();
        }
    };
    task.Create();
    // the start-up ran in this thread, inside Create
    EXPECT_EQ(mtsComponentState::READY, task.GetState().GetState());
    EXPECT_TRUE(task.CheckForOwnThread());

    // from another thread it cannot be started
    std::thread other([&task] { task.Start(); });
    other.join();
    EXPECT_EQ(mtsComponentState::READY, task.GetState().GetState());
    EXPECT_TRUE(log.Has("Start: cannot start task MainTask (wrong thread)"));

    // returns when the task has ended
    task.Start();
    EXPECT_TRUE(task.IsFinished());
    EXPECT_EQ(5, task.Cycles.load());
    EXPECT_EQ(osaGetCurrentThreadId(), task.RunThread.load());
    EXPECT_TRUE(recordedAsMain.load());
    EXPECT_EQ(nullptr, Manager->GetCurrentMainTask());
    // the main thread is never joined: this returns at once
    EXPECT_TRUE(task.WaitToTerminate(1.0));
    EXPECT_TRUE(log.Has("Setting CurrentMainTask to MainTask"));
    EXPECT_TRUE(log.Has("MainTask is exiting, no main task remaining"));
}

TEST(mtsTask, MainTaskRecordRevertsToTheEarlierTask)
{
    taskTestLog log;
    taskTestMain outer("OuterMain");
    taskTestMain inner("InnerMain");
    ASSERT_TRUE(Manager->AddComponent(&outer));
    mtsTaskContinuous * afterInner = nullptr;
    inner.OnRun = [&inner] {
        inner.Kill();
    };
    outer.OnRun = [&] {
        if (outer.Cycles.load() == 1) {
            inner.Create();
            inner.Start();
            afterInner = Manager->GetCurrentMainTask();
            outer.Kill();
        }
    };
    outer.Create();
    outer.Start();
    EXPECT_EQ(&outer, afterInner);
    EXPECT_EQ(nullptr, Manager->GetCurrentMainTask());
    EXPECT_TRUE(log.Has("CurrentMainTask changing from OuterMain to InnerMain"));
    EXPECT_TRUE(log.Has("InnerMain is exiting, so main task reverts to OuterMain"));
    EXPECT_TRUE(Manager->RemoveComponent("OuterMain"));
}

TEST(mtsTask, CallbackTaskRunsOneCyclePerCallback)
{
    taskTestLog log;
    taskTestCallback task("Callback");
    mtsTaskFromCallbackAdapter adapter(&task);
    task.Create();
    EXPECT_EQ(mtsComponentState::READY, task.GetState().GetState());
    // not started: a callback runs nothing
    EXPECT_EQ(nullptr, mtsTaskFromCallbackAdapter::Callback(&adapter));
    EXPECT_EQ(0, task.Cycles.load());
    task.Start();
    EXPECT_TRUE(task.IsActive());
    std::thread dispatcher([&adapter] {
        for (int call = 0; call < 7; ++call) {
            mtsTaskFromCallbackAdapter::Callback(&adapter);
        }
    });
    dispatcher.join();
    EXPECT_EQ(7, task.Cycles.load());
    task.Kill();
    EXPECT_EQ(mtsComponentState::FINISHING, task.GetState().GetState());
    std::thread last([&adapter] { mtsTaskFromCallbackAdapter::Callback(&adapter); });
    last.join();
    EXPECT_TRUE(task.IsFinished());
    EXPECT_EQ(1, task.Cleanups.load());
    // the callbacks' thread is not the task's to join
    EXPECT_TRUE(task.WaitToTerminate(1.0));
    EXPECT_EQ(nullptr, mtsTaskFromCallbackAdapter::Callback(nullptr));
}

TEST(mtsTask, InternalRequestsRunInTheCallersThreadWhileNotActive)
{
    taskTestLog log;
    taskTestContinuous task("Managed");
    ASSERT_TRUE(Manager->AddComponent(&task));
    mtsInterfaceProvided * copy = task.GetInterfaceProvidedToManager()->GetEndUserInterface("user");
    ASSERT_NE(nullptr, copy);
    mtsCommandWriteBase * start = copy->GetCommandWrite(mtsManagerComponentBase::CommandNames::ComponentStart);
    ASSERT_NE(nullptr, start);
    mtsComponentStatusControl request;
    request.ComponentName = "NoSuchComponent";

    // not active: the request runs here, at once
    EXPECT_TRUE(start->Execute(request, MTS_NOT_BLOCKING_CALL).IsOK());
    EXPECT_TRUE(log.Has("Task Managed not active, processing internal mailbox"));
    EXPECT_EQ(1u, log.Count("could not find component NoSuchComponent to start"));

    // active: the task's next cycle runs it
    task.Create();
    ASSERT_TRUE(task.WaitForState(mtsComponentState::READY, 5.0));
    task.Start();
    EXPECT_TRUE(start->Execute(request, MTS_NOT_BLOCKING_CALL).IsOK());
    const int cycles = task.Cycles.load();
    EXPECT_TRUE(taskTestWaitFor([&task, cycles] { return task.Cycles.load() > cycles + 1; }));
    EXPECT_TRUE(task.Stop());
    // written while the task's thread logs too: fixed texts only
    EXPECT_TRUE(log.Has(" active, not processing internal mailbox"));
    EXPECT_EQ(2u, log.Count(": could not find component "));

    // a finished task still takes requests: they run in the caller's thread
    EXPECT_TRUE(start->Execute(request, MTS_NOT_BLOCKING_CALL).IsOK());
    EXPECT_EQ(3u, log.Count(": could not find component "));
    EXPECT_TRUE(Manager->RemoveComponent("Managed"));
}

// A start by name of a task never created creates it and runs it, even with no delay for its thread
// to set it up; a start by name of a suspended task resumes it.
TEST(mtsTask, StartByNameCreatesAndRunsATask)
{
    taskTestContinuous task("StartedByName");
    ASSERT_TRUE(Manager->AddComponent(&task));
    mtsComponent requester("Requester");
    mtsComponentStatusControl request;
    request.ComponentName = "StartedByName";
    request.Delay = 0.0;
    requester.StartComponentByName(request);
    EXPECT_EQ(mtsComponentState::ACTIVE, task.GetState().GetState());
    EXPECT_EQ(1, task.Startups.load());
    EXPECT_TRUE(taskTestWaitFor([&task] { return task.Cycles.load() > 0; }));
    task.Suspend();
    ASSERT_TRUE(task.WaitForState(mtsComponentState::READY, 5.0));
    requester.StartComponentByName(request);
    EXPECT_EQ(mtsComponentState::ACTIVE, task.GetState().GetState());
    EXPECT_EQ(1, task.Startups.load());
    EXPECT_TRUE(task.Stop());
    EXPECT_TRUE(Manager->RemoveComponent("StartedByName"));
}

// Two threads that change one task's state at once (its own thread announcing it ready while a
// starter makes it active) announce the changes to the manager in the order they made them: once
// both are done, the last state announced is the state the task is in.
TEST(mtsTask, StateChangesMadeAtOnceAreAnnouncedInTheirOrder)
{
    class announcements: public mtsComponent
    {
    public:
        announcements(void): mtsComponent("Announcements") {
            Required = AddInterfaceRequired("Manager");
            Required->AddEventHandlerWrite(&announcements::OnChange, this, "ChangeState", MTS_EVENT_HANDLER_NOT_QUEUED);
        }
        void OnChange(const mtsComponentStateChange & change) {
            Last = change.NewState.GetState();
        }
        mtsInterfaceRequired * Required;
        std::atomic<mtsComponentState::Enum> Last{mtsComponentState::CONSTRUCTED};
    } watcher;
    // the task's last announcement, as it goes, still finds the watcher
    class racingTask: public mtsTaskContinuous
    {
    public:
        racingTask(void): mtsTaskContinuous("Racing") {}
        using mtsTask::ChangeState;
        void Run(void) override {}
    } task;
    ASSERT_TRUE(task.AddInterfaceInternal(false));
    ASSERT_TRUE(watcher.Required->ConnectTo(task.GetInterfaceProvidedToManager()));

    const int rounds = 10000;
    std::atomic<int> go{-1};
    std::atomic<int> done{0};
    std::atomic<bool> stuck{false};
    // a bounded spin: the other side of the round is a change of state, quick unless it is stuck
    const auto spinUntil = [&stuck](const std::function<bool(void)> & condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition() && !stuck) {
            if (std::chrono::steady_clock::now() > deadline) {
                stuck = true;
            }
            std::this_thread::yield();
        }
    };
    const auto racer = [&](mtsComponentState::Enum state) {
        for (int round = 0; (round < rounds) && !stuck; ++round) {
            spinUntil([&go, round] { return go.load() >= round; });
            task.ChangeState(state);
            ++done;
        }
    };
    std::thread starter(racer, mtsComponentState::ACTIVE);
    std::thread own(racer, mtsComponentState::READY);
    int stale = 0;
    for (int round = 0; (round < rounds) && !stuck; ++round) {
        task.ChangeState(mtsComponentState::FINISHING);
        go = round;
        spinUntil([&done, round] { return done.load() == 2 * (round + 1); });
        stale += (watcher.Last.load() != task.GetState().GetState()) ? 1 : 0;
    }
    starter.join();
    own.join();
    EXPECT_FALSE(stuck);
    EXPECT_EQ(0, stale) << "rounds whose last announcement was not the task's state, of " << rounds;
}
