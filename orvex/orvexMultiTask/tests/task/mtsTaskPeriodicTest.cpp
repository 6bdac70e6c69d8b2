#include "mtsSerializeTestHelpers.h"
#include "mtsTaskTestHelpers.h"

#include <mtsTaskPeriodic.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include <sys/prctl.h>

namespace {
    typedef taskTestCounting<mtsTaskPeriodic> taskTestPeriodic;

    // where a task stood when a wait for it ran out, and where every thread of the process stood
    std::string taskTestWhere(const mtsTask & task, const std::atomic<int> & cycles)
    {
        return "state " + std::string(task.GetState().GetStateName()) + ", cycles " + std::to_string(cycles.load())
            + ", threads:\n" + osaTestThreadsReport();
    }

    // A periodic task that notes, in each of its first cycles, the release that started it and
    // its thread's timer slack; the cycle numbered Overrunning outlasts three periods.
    class taskTestReleases: public taskTestPeriodic
    {
    public:
        static const int Noted = 8;
        static const int Overrunning = 3;

        explicit taskTestReleases(double period):
            taskTestPeriodic("Releases", period)
        {
            Releases.reserve(Noted);
            Slacks.reserve(Noted);
            OnRun = [this, period] {
                if (static_cast<int>(Releases.size()) < Noted) {
                    Releases.push_back(ThreadBuddy.GetLastRelease());
                    Slacks.push_back(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0));
                }
                if (Cycles.load() == Overrunning) {
                    std::this_thread::sleep_for(std::chrono::duration<double>(3.5 * period));
                }
            };
        }
        // read once the task has ended
        std::vector<int64_t> Releases;
        std::vector<long> Slacks;
    };
}

TEST(mtsTaskPeriodic, CyclesFollowThePeriod)
{
    // a period long enough that no cycle of a loaded machine (or a sanitizer build) outlasts it
    taskTestPeriodic task("Ticker", 0.02);
    EXPECT_TRUE(task.IsPeriodic());
    EXPECT_DOUBLE_EQ(0.02, task.GetPeriodicity());
    const auto started = std::chrono::steady_clock::now();
    taskTestStart(task);
    ASSERT_TRUE(taskTestWaitFor([&task] { return task.Cycles.load() >= 20; })) << taskTestWhere(task, task.Cycles);
    // paced, not back to back: 20 cycles span at least 19 periods
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::microseconds(19 * 20000));
    EXPECT_FALSE(task.PeriodOverrun());
    EXPECT_TRUE(task.Stop());
    EXPECT_EQ(1, task.Cleanups.load());

    osaAbsoluteTime period(0, 250000000);
    taskTestPeriodic fromTime("FromTime", period);
    EXPECT_DOUBLE_EQ(0.25, fromTime.GetPeriodicity());
}

TEST(mtsTaskPeriodic, PeriodsCountFromThePreviousReleaseOnATightTimer)
{
    const double period = 0.01;
    taskTestReleases task(period);
    taskTestStart(task);
    ASSERT_TRUE(taskTestWaitFor([&task] { return task.Cycles.load() >= taskTestReleases::Noted + 1; }));
    EXPECT_TRUE(task.Stop());
    ASSERT_EQ(static_cast<size_t>(taskTestReleases::Noted), task.Releases.size());
    // Each period counts from the release before it: after the overrun the task does not catch up
    // on a fixed schedule (which would release the next cycles at once, one after the other).
    for (size_t cycle = 1; cycle < task.Releases.size(); ++cycle) {
        EXPECT_GE(task.Releases[cycle] - task.Releases[cycle - 1], static_cast<int64_t>(period * 1.0e9)) << cycle;
    }
    EXPECT_GE(task.Releases[taskTestReleases::Overrunning] - task.Releases[taskTestReleases::Overrunning - 1],
              static_cast<int64_t>(3.5 * period * 1.0e9));
    // the wake-ups are not put off by the default timer slack; a cycle that ran before the first
    // wait (the task was started before its thread first looked) woke from no timer
    for (size_t cycle = 0; cycle < task.Slacks.size(); ++cycle) {
        if (task.Releases[cycle] != 0) {
            EXPECT_EQ(1, task.Slacks[cycle]) << cycle;
        }
    }
}

TEST(mtsTaskPeriodic, SlowCycleSetsTheOverrunFlagUntilCleared)
{
    taskTestPeriodic task("Slow", 0.002);
    task.OnRun = [&task] {
        if (task.Cycles.load() == 3) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    taskTestStart(task);
    ASSERT_TRUE(taskTestWaitFor([&task] { return task.Cycles.load() >= 6; }));
    EXPECT_TRUE(task.PeriodOverrun());
    // stays set by itself
    const int cycles = task.Cycles.load();
    ASSERT_TRUE(taskTestWaitFor([&task, cycles] { return task.Cycles.load() >= cycles + 3; }));
    EXPECT_TRUE(task.PeriodOverrun());
    task.ClearPeriodOverrun();
    EXPECT_FALSE(task.PeriodOverrun());
    EXPECT_TRUE(task.Stop());
}

TEST(mtsTaskPeriodic, SuspendAndStartAgain)
{
    taskTestLog log;
    taskTestPeriodic task("Pausing", 0.002);
    task.Create();
    ASSERT_TRUE(task.WaitForState(mtsComponentState::READY, 5.0));
    // not active: nothing happens
    task.Suspend();
    EXPECT_EQ(mtsComponentState::READY, task.GetState().GetState());
    EXPECT_EQ(0, task.Cycles.load());
    task.Start();
    ASSERT_TRUE(taskTestWaitFor([&task] { return task.Cycles.load() >= 3; }));
    task.Suspend();
    EXPECT_EQ(mtsComponentState::READY, task.GetState().GetState());
    const int suspended = taskTestSettle(task.Cycles);
    taskTestWaitFor([] { return false; }, 0.02);
    EXPECT_EQ(suspended, task.Cycles.load());
    task.Start();
    ASSERT_TRUE(taskTestWaitFor([&task, suspended] { return task.Cycles.load() >= suspended + 3; }));
    // killed while suspended, it still ends
    task.Suspend();
    EXPECT_TRUE(task.Stop());
    // a line of the task's thread: the other threads' lines may cut it, not its fixed text
    EXPECT_TRUE(log.Has("End of task "));
}

TEST(mtsTaskPeriodic, HardRealTimeTaskKilledWhileReadyEnds)
{
    taskTestPeriodic task("Hard", 0.002, true);
    task.Create();
    ASSERT_TRUE(task.WaitForState(mtsComponentState::READY, 5.0));
    EXPECT_TRUE(task.Stop());
    EXPECT_EQ(0, task.Cycles.load());
    EXPECT_EQ(1, task.Cleanups.load());
}

TEST(mtsTaskPeriodic, PeriodOfZeroOrLessIsRefused)
{
    const double periods[] = {0.0, -0.01, std::numeric_limits<double>::quiet_NaN()};
    for (const double period : periods) {
        SCOPED_TRACE(period);
        taskTestLog log;
        taskTestPeriodic task("Broken", period);
        EXPECT_FALSE(task.IsPeriodic());
        EXPECT_TRUE(log.Has("the period must be greater than 0; the task will not be created"));
        task.Create();
        EXPECT_EQ(mtsComponentState::CONSTRUCTED, task.GetState().GetState());
        EXPECT_TRUE(log.Has("Create: periodic task \"Broken\" has an invalid period"));
        task.Start();
        EXPECT_EQ(mtsComponentState::CONSTRUCTED, task.GetState().GetState());
        EXPECT_EQ(0, task.Startups.load());
    }
}

TEST(mtsTaskPeriodic, DestroyedRightAfterFinishing)
{
    // the destructors wait for the thread itself, also once the state reads FINISHED
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::unique_ptr<taskTestPeriodic> task(new taskTestPeriodic("Short", 0.001));
        taskTestStart(*task);
        ASSERT_TRUE(taskTestWaitFor([&task] { return task->Cycles.load() >= 1; }))
            << taskTestWhere(*task, task->Cycles);
        task->Kill();
        ASSERT_TRUE(task->WaitForState(mtsComponentState::FINISHED, 5.0));
        task.reset();
    }
}

TEST(mtsTaskPeriodicConstructorArg, TextForms)
{
    mtsTaskPeriodicConstructorArg argument("Robot", 0.01, true, 128);
    std::ostringstream text;
    argument.ToStream(text);
    EXPECT_EQ("Name: Robot, Period: 0.01, IsHardRealTime: 1, StateTableSize: 128\n", text.str());
    std::ostringstream header;
    argument.ToStreamRaw(header, ' ', true, "arg");
    EXPECT_EQ("arg-timestamp arg-automatic-timestamp arg-validarg-name arg-period arg-isHardRealTime arg-stateTableSize",
              header.str());
    std::ostringstream values;
    argument.ToStreamRaw(values, ' ');
    EXPECT_EQ("0 1 0Robot 0.01 1 128", values.str());

    struct Case {
        const char * Text;
        bool Read;
        double Period;
        bool IsHardRealTime;
        uint32_t StateTableSize;
    };
    const Case cases[] = {
        {"0 1 0 Robot 0.1", true, 0.1, false, 256},
        {"0 1 0 Robot 0.1 1", true, 0.1, true, 256},
        {"0 1 0 Robot 0.1 1 64", true, 0.1, true, 64},
        {"0 1 0Robot 0.01 1 128", true, 0.01, true, 128},
        // the period is not optional
        {"0 1 0 Robot", false, 0.0, false, 0},
        {"0 1 0 Robot fast", false, 0.0, false, 0},
        {"0 1 0 Robot 0.1 1 many", false, 0.0, false, 0},
    };
    for (const Case & test : cases) {
        SCOPED_TRACE(test.Text);
        mtsTaskPeriodicConstructorArg read;
        read.StateTableSize = 0;
        std::istringstream stream(test.Text);
        EXPECT_EQ(test.Read, read.FromStreamRaw(stream, ' '));
        if (test.Read) {
            EXPECT_EQ("Robot", read.Name);
            EXPECT_DOUBLE_EQ(test.Period, read.Period);
            EXPECT_EQ(test.IsHardRealTime, read.IsHardRealTime);
            EXPECT_EQ(test.StateTableSize, read.StateTableSize);
        }
    }
}

TEST(mtsTaskPeriodicConstructorArg, RawFormAndTripToAnotherProcess)
{
    mtsTaskPeriodicConstructorArg argument("Arm", 0.5, true, 64);
    // header, the name's size and bytes, the period in 8 bytes, the flag in 1, the size in 4
    EXPECT_EQ("00 00 00 00 00 00 00 00 01 00 "
              "03 00 00 00 00 00 00 00 41 72 6D "
              "00 00 00 00 00 00 E0 3F "
              "01 "
              "40 00 00 00",
              mtsTestRawHex(argument));
    const std::unique_ptr<cmnGenericObject> received = mtsTestSendAndReceive(argument);
    const auto * copy = dynamic_cast<const mtsTaskPeriodicConstructorArg *>(received.get());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ("Arm", copy->Name);
    EXPECT_EQ(0.5, copy->Period);
    EXPECT_TRUE(copy->IsHardRealTime);
    EXPECT_EQ(64u, copy->StateTableSize);
}

TEST(mtsTaskPeriodicConstructorArg, PeriodicTaskCreatedByClassName)
{
    taskTestLog log;
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    EXPECT_EQ(mtsTaskPeriodicConstructorArg::ClassServices(),
              cmnClassRegister::FindClassServices("taskTestPeriodicByName")->GetArgumentClassServices());

    // always a thread of its own, whatever the argument's creator wanted
    const std::string serialized = taskTestSerialized(mtsTaskPeriodicConstructorArg("Paced", 0.002, false, 32));
    std::unique_ptr<mtsComponent> created(manager->CreateComponentDynamically("taskTestPeriodicByName", "Ignored", serialized));
    auto * task = dynamic_cast<taskTestPeriodicByName *>(created.get());
    ASSERT_NE(nullptr, task);
    EXPECT_EQ("Paced", task->GetName());
    EXPECT_DOUBLE_EQ(0.002, task->GetPeriodicity());
    EXPECT_EQ(32u, task->GetDefaultStateTable()->GetHistoryLength());
    EXPECT_TRUE(task->UsesNewThread());
    taskTestStart(*task);
    EXPECT_TRUE(taskTestWaitFor([task] { return task->Cycles.load() >= 3; }));
    task->Kill();
    EXPECT_TRUE(task->WaitToTerminate(5.0));

    // a name alone carries no period: refused while reading it
    EXPECT_EQ(nullptr, manager->CreateComponentDynamically("taskTestPeriodicByName", "NoPeriod", ""));

    // a period of zero or less from another process: refused with an error line, never run
    for (const double period : {0.0, -1.0}) {
        log.Clear();
        const std::string bad = taskTestSerialized(mtsTaskPeriodicConstructorArg("Bad", period));
        std::unique_ptr<mtsComponent> refused(manager->CreateComponentDynamically("taskTestPeriodicByName", "Bad", bad));
        ASSERT_NE(nullptr, refused);
        refused->Create();
        EXPECT_EQ(mtsComponentState::CONSTRUCTED, refused->GetState().GetState());
        EXPECT_TRUE(log.Has("constructor: invalid period"));
        EXPECT_TRUE(log.Has("Create: periodic task \"Bad\" has an invalid period"));
    }
}
