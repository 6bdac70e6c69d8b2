// The overrun flag of a periodic task against exact cycle times: the state table's Tic and Toc
// read the scripted clock, which the task's own cycles set.
#include "mtsScriptedTime.h"
#include "../task/mtsTaskTestHelpers.h"

#include <mtsTaskPeriodic.h>

#include <gtest/gtest.h>

TEST(mtsTaskPeriodicScripted, OverrunOnlyForACycleLongerThanThePeriod)
{
    mtsSetScriptedTime(0.0);
    // a period whose multiples are exact in binary, so that Toc - Tic is exact too
    taskTestCounting<mtsTaskPeriodic> task("Scripted", 0.125);
    std::atomic<int> afterExactCycle(-1);
    std::atomic<int> afterLongerCycle(-1);
    task.OnRun = [&task, &afterExactCycle, &afterLongerCycle] {
        switch (task.Cycles.load()) {
        case 1:
            mtsSetScriptedTime(0.125);
            break;
        case 2:
            afterExactCycle = task.PeriodOverrun() ? 1 : 0;
            // 100 ns longer than the period
            mtsSetScriptedTime(0.2500001);
            break;
        case 3:
            afterLongerCycle = task.PeriodOverrun() ? 1 : 0;
            break;
        default:
            break;
        }
    };
    task.Create();
    ASSERT_TRUE(task.WaitForState(mtsComponentState::READY, 5.0));
    task.Start();
    ASSERT_TRUE(taskTestWaitFor([&task] { return task.Cycles.load() >= 3; }));
    EXPECT_TRUE(task.Stop());
    EXPECT_EQ(0, afterExactCycle.load());
    EXPECT_EQ(1, afterLongerCycle.load());
}
