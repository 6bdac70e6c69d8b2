/*
 * Checks that a signal-driven task sleeps until something is queued to it, then runs a single
 * cycle for it. The test task counts commands and events on its own thread, and the tests compare
 * its cycle count before and after each trigger. Those comparisons need a task that has gone back
 * to sleep, so the task is started and settled first, and settled again before the count is read.
 * Other cases cover calls that bypass the queue, and killing a task that sleeps or never started
 * up.
 */
#include "mtsTaskTestHelpers.h"

#include <mtsCallableVoidMethod.h>
#include <mtsMailBox.h>
#include <mtsTaskFromSignal.h>

#include <gtest/gtest.h>

namespace {
    // A signal-driven task with a queued void command "Tick" and an event handler for "Stopped".
    class taskTestSignal: public taskTestCounting<mtsTaskFromSignal>
    {
    public:
        explicit taskTestSignal(const std::string & name):
            taskTestCounting<mtsTaskFromSignal>(name)
        {
            Commands = AddInterfaceProvided("Commands");
            Commands->AddCommandVoid(new mtsCallableVoidMethod<taskTestSignal>(&taskTestSignal::Tick, this), "Tick");
            // Optional because most tests leave it unconnected, and an unconnected interface that
            // is not optional makes the start-up fail.
            mtsInterfaceRequired * required = AddInterfaceRequired("Robot", MTS_OPTIONAL);
            required->AddEventHandlerVoid(&taskTestSignal::OnStopped, this, "Stopped");
        }
        void Tick(void) {
            ++Ticks;
        }
        void OnStopped(void) {
            ++Stops;
        }
        // started and settled: asleep after its first cycle
        void StartAndSettle(void) {
            // The assertions in this helper leave only the helper when they fail, not the test
            // that called it. Create and the wait for READY come before Start, so the first cycle
            // belongs to this Start.
            Create();
            ASSERT_TRUE(WaitForState(mtsComponentState::READY, 5.0));
            Start();
            ASSERT_TRUE(taskTestWaitFor([this] { return Cycles.load() >= 1; }));
            Settle();
        }
        // The result serves the tests as the cycle count of the sleeping task, the base for their
        // later comparisons.
        int Settle(void) {
            return taskTestSettle(Cycles);
        }
        mtsInterfaceProvided * Commands;
        std::atomic<int> Ticks{0};
        std::atomic<int> Stops{0};
    };
}

TEST(mtsTaskFromSignal, OneCyclePerQueuedCommand)
{
    taskTestSignal task("Signalled");
    // Commands are taken from the interface made for one user, not from the original, as a
    // connected component would get them.
    mtsInterfaceProvided * copy = task.Commands->GetEndUserInterface("user");
    ASSERT_NE(nullptr, copy);
    mtsCommandVoid * tick = copy->GetCommandVoid("Tick");
    ASSERT_NE(nullptr, tick);
    task.StartAndSettle();
    // nothing queued: the thread sleeps
    const int asleep = task.Settle();
    for (int command = 1; command <= 5; ++command) {
        EXPECT_EQ(mtsExecutionResult::RESULT_QUEUED, tick->Execute(MTS_NOT_BLOCKING_CALL).GetResult());
        // Waiting for each command before sending the next keeps two of them from sharing a cycle.
        // After the third, for example, the count must be asleep + 3.
        ASSERT_TRUE(taskTestWaitFor([&task, command] { return task.Ticks.load() == command; }));
        // Gives a surplus cycle time to show up before the exact comparison.
        task.Settle();
        EXPECT_EQ(asleep + command, task.Cycles.load());
    }
    EXPECT_TRUE(task.Stop());
}

TEST(mtsTaskFromSignal, CommandsQueuedWhileSuspendedRunInOneCycle)
{
    taskTestSignal task("Batched");
    mtsCommandVoid * tick = task.Commands->GetEndUserInterface("user")->GetCommandVoid("Tick");
    task.StartAndSettle();
    task.Suspend();
    const int before = task.Cycles.load();
    tick->Execute(MTS_NOT_BLOCKING_CALL);
    tick->Execute(MTS_NOT_BLOCKING_CALL);
    task.Settle();
    // The commands stay in the queue while the task is suspended, even though queueing them
    // signals the thread.
    EXPECT_EQ(0, task.Ticks.load());
    task.Start();
    ASSERT_TRUE(taskTestWaitFor([&task] { return task.Ticks.load() == 2; }));
    task.Settle();
    // One cycle after the restart empties the whole queue, so two commands add 1 to the count, not
    // 2.
    EXPECT_EQ(before + 1, task.Cycles.load());
    EXPECT_TRUE(task.Stop());
}

TEST(mtsTaskFromSignal, QueuedEventWakesTheTask)
{
    taskTestSignal task("Observer");
    mtsComponent provider("Provider");
    // The provider queues nothing itself. The event is queued on the receiving side, in the
    // mailbox "RobotEvents" of the task's required interface, and that wakes the task.
    mtsInterfaceProvided * provided = provider.AddInterfaceProvided("Robot", MTS_COMMANDS_SHOULD_NOT_BE_QUEUED);
    mtsMulticastCommandVoid * stopped = provided->AddEventVoid("Stopped");
    ASSERT_TRUE(task.GetInterfaceRequired("Robot")->ConnectTo(provided));
    EXPECT_EQ("RobotEvents", task.GetInterfaceRequired("Robot")->GetMailBox()->GetName());
    task.StartAndSettle();
    const int asleep = task.Cycles.load();
    stopped->Execute(MTS_NOT_BLOCKING_CALL);
    ASSERT_TRUE(taskTestWaitFor([&task] { return task.Stops.load() == 1; }));
    task.Settle();
    EXPECT_EQ(asleep + 1, task.Cycles.load());
    EXPECT_TRUE(task.Stop());
}

TEST(mtsTaskFromSignal, UnqueuedInterfaceRunsInTheCallersThreadWithoutWaking)
{
    taskTestLog log;
    taskTestSignal task("Direct");
    mtsInterfaceProvided * direct = task.AddInterfaceProvided("Direct", MTS_COMMANDS_SHOULD_NOT_BE_QUEUED);
    ASSERT_NE(nullptr, direct);
    // The same method as behind the queued "Tick", so only the interface's policy makes the
    // difference.
    direct->AddCommandVoid(new mtsCallableVoidMethod<taskTestSignal>(&taskTestSignal::Tick, &task), "Tick");
    EXPECT_TRUE(log.Has("AddInterfaceProvided: adding provided interface \"Direct\" with policy MTS_COMMANDS_SHOULD_NOT_BE_QUEUED to task \"Direct\". This bypasses built-in thread safety mechanisms, make sure your commands are thread safe.  Furthermore, the thread will not wake up since the post queued command will not be executed. \n"));
    mtsCommandVoid * tick = direct->GetEndUserInterface("user")->GetCommandVoid("Tick");
    task.StartAndSettle();
    const int asleep = task.Cycles.load();
    EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, tick->Execute(MTS_NOT_BLOCKING_CALL).GetResult());
    // Read without waiting: the command ran on this thread before Execute returned.
    EXPECT_EQ(1, task.Ticks.load());
    task.Settle();
    EXPECT_EQ(asleep, task.Cycles.load());
    // The name is already taken, so the second interface is refused with null and an error line.
    EXPECT_EQ(nullptr, task.AddInterfaceProvided("Direct"));
    EXPECT_TRUE(task.Stop());
    EXPECT_TRUE(log.Has("AddInterfaceProvided: task \"Direct\" unable to add interface \"Direct\""));
}

TEST(mtsTaskFromSignal, KillWakesASleepingTask)
{
    taskTestLog log;
    taskTestSignal task("Sleeper");
    task.StartAndSettle();
    const int asleep = task.Cycles.load();
    task.Kill();
    EXPECT_TRUE(task.WaitForState(mtsComponentState::FINISHED, 5.0));
    EXPECT_TRUE(task.WaitToTerminate(5.0));
    // The thread woke up to clean up and end, without running another cycle.
    EXPECT_EQ(asleep, task.Cycles.load());
    EXPECT_EQ(1, task.Cleanups.load());
    // lines of the task's thread: the other threads' lines may cut them, not their fixed texts
    EXPECT_TRUE(log.Has("RunInternal: begin task "));
    EXPECT_TRUE(log.Has("RunInternal: end of task \""));
    // The one call to Kill is expected to log this line twice, both times with the state still
    // active.
    EXPECT_EQ(2u, log.Count("Kill: task \"Sleeper\", current state \"active\""));
}

// A start-up that fails (a required interface unconnected) leaves the task initializing, its thread
// waiting: killed, it finishes and its thread ends, as a running one does.
TEST(mtsTaskFromSignal, KillEndsATaskWhoseStartupFailed)
{
    taskTestLog log;
    taskTestSignal task("Unlinked");
    // Not optional, unlike "Robot", so leaving it unconnected is what stops the start-up.
    ASSERT_NE(nullptr, task.AddInterfaceRequired("Arm"));
    task.Create();
    // The log line is the sign to wait for, since the state stays INITIALIZING and READY does not
    // come.
    ASSERT_TRUE(taskTestWaitFor([&log] { return log.Has("StartupInternal: task \"Unlinked\" cannot be started."); }));
    EXPECT_EQ(mtsComponentState::INITIALIZING, task.GetState().GetState());
    EXPECT_EQ(0, task.Startups.load());
    task.Kill();
    EXPECT_TRUE(task.WaitForState(mtsComponentState::FINISHED, 5.0));
    EXPECT_TRUE(task.WaitToTerminate(5.0));
    EXPECT_EQ(0, task.Cycles.load());
    // Clean-up runs even though Startup was never called, so a Cleanup method cannot count on what
    // Startup would have set up.
    EXPECT_EQ(1, task.Cleanups.load());
}
