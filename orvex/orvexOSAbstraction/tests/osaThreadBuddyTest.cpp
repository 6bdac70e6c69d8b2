#include <osaThreadBuddy.h>
#include <osaSleep.h>

#include "osaTestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include <sys/prctl.h>

namespace {
    // the calling thread's timer slack, in nanoseconds
    long TimerSlack(void)
    {
        return prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    }

    // seconds since the release on the monotonic clock, as the buddy tells it
    double ReleaseSeconds(const osaThreadBuddy & buddy)
    {
        return 1.0e-9 * static_cast<double>(buddy.GetLastRelease());
    }
}

TEST(osaThreadBuddy, PeriodIsTakenFromEitherFormAndNameIsKeptToFiveCharacters)
{
    struct Case { const char * Name; const char * Stored; };
    const Case names[] = {{"abc", "abc"}, {"abcdefgh", "abcde"}, {nullptr, ""}};
    for (const Case & c : names) {
        osaThreadBuddy buddy;
        buddy.Create(c.Name, osaAbsoluteTime(3, 0));
        EXPECT_STREQ(c.Stored, buddy.GetName());
        EXPECT_TRUE(buddy.IsPeriodic());
        EXPECT_EQ(3.0e9, buddy.GetPeriod());
    }

    struct Period { double Nanoseconds; double Expected; bool Periodic; };
    const Period periods[] = {
        {3.0e9, 3.0e9, true},
        {1.5e9 + 7.0, 1.5e9 + 7.0, true},
        {40.0e6, 40.0e6, true},
        {0.0, 0.0, false},
        {-5.0e6, -5.0e6, false},
    };
    for (const Period & p : periods) {
        osaThreadBuddy buddy;
        buddy.Create("p", p.Nanoseconds);
        EXPECT_EQ(p.Expected, buddy.GetPeriod()) << p.Nanoseconds;
        EXPECT_EQ(p.Periodic, buddy.IsPeriodic()) << p.Nanoseconds;
    }
    osaThreadBuddy notANumber;
    notANumber.Create("nan", std::nan(""));
    EXPECT_FALSE(notANumber.IsPeriodic());
}

TEST(osaThreadBuddy, AperiodicBuddyReturnsAtOnce)
{
    osaThreadBuddy buddy;
    buddy.Create("none", osaAbsoluteTime(0, 0));
    EXPECT_FALSE(buddy.IsPeriodic());
    // bounded by the test's own time limit: these must not block
    for (int count = 0; count < 1000; ++count) {
        buddy.WaitForPeriod();
        buddy.WaitForFullPeriod();
    }
}

TEST(osaThreadBuddy, WaitsPaceTheThreadBySleeping)
{
    const double period = 0.02;
    const int cycles = 5;
    osaThreadBuddy buddy;
    buddy.Create("pace", osaAbsoluteTime(0, 20000000));
    const double start = osaTestMonotonicSeconds();
    const double cpuStart = osaTestThreadCpuSeconds();
    for (int count = 0; count < cycles; ++count) {
        buddy.WaitForPeriod();
    }
    const double elapsed = osaTestMonotonicSeconds() - start;
    const double cpu = osaTestThreadCpuSeconds() - cpuStart;
    // the first wait sleeps a whole period, each next one until a period after the last release
    EXPECT_GE(elapsed, cycles * period);
    // sleeping, not spinning: the thread used little of that time
    EXPECT_LT(cpu, elapsed / 2.0);
}

TEST(osaThreadBuddy, OverrunStartsTheNextPeriodAtTheLateRelease)
{
    const double period = 0.02;
    osaThreadBuddy buddy;
    buddy.Create("late", osaAbsoluteTime(0, 20000000));
    EXPECT_EQ(0, buddy.GetLastRelease());
    // the release is the moment the wait ended
    double before = osaTestMonotonicSeconds();
    buddy.WaitForPeriod();
    EXPECT_LE(before + period, ReleaseSeconds(buddy));
    EXPECT_GE(osaTestMonotonicSeconds(), ReleaseSeconds(buddy));
    const double firstRelease = ReleaseSeconds(buddy);
    osaSleep(3.0 * period);
    // overrun: returns without making up the lost periods
    before = osaTestMonotonicSeconds();
    buddy.WaitForPeriod();
    const double lateRelease = ReleaseSeconds(buddy);
    EXPECT_LE(before, lateRelease);
    EXPECT_GE(osaTestMonotonicSeconds(), lateRelease);
    EXPECT_GE(lateRelease - firstRelease, 3.0 * period);
    // the next period counts from the late release, not from the schedule of the first
    buddy.WaitForPeriod();
    EXPECT_GE(ReleaseSeconds(buddy) - lateRelease, period);
    EXPECT_GE(osaTestMonotonicSeconds() - lateRelease, period);

    // a full period from now, whatever the schedule
    const double start = osaTestMonotonicSeconds();
    buddy.WaitForFullPeriod();
    EXPECT_GE(osaTestMonotonicSeconds() - start, period);
}

TEST(osaThreadBuddy, SuspendedWaitSleepsUntilResumed)
{
    osaThreadBuddy buddy;
    buddy.Create("susp", osaAbsoluteTime(0, 10000000));
    buddy.Suspend();
    std::atomic<bool> waiting(false);
    std::atomic<bool> returned(false);
    std::atomic<double> cpu(0.0);
    std::atomic<double> elapsed(0.0);
    std::thread periodic([&] {
        const double start = osaTestMonotonicSeconds();
        const double cpuStart = osaTestThreadCpuSeconds();
        waiting = true;
        buddy.WaitForPeriod();
        cpu = osaTestThreadCpuSeconds() - cpuStart;
        elapsed = osaTestMonotonicSeconds() - start;
        returned = true;
    });
    // the resume comes at least 60 ms after the thread took its start time, however late the
    // thread began
    EXPECT_TRUE(osaTestWaitFor([&] { return waiting.load(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_FALSE(returned);
    buddy.Resume();
    EXPECT_TRUE(osaTestWaitFor([&] { return returned.load(); }));
    periodic.join();
    EXPECT_GE(elapsed, 0.06);
    EXPECT_LT(cpu, elapsed / 2.0);
}

TEST(osaThreadBuddy, FirstWaitTightensTheTimerSlackOfItsThreadUntilDeleted)
{
    const long formerSlack = TimerSlack();
    ASSERT_GT(formerSlack, 1);
    struct Slacks { long Created; long Waiting; long AfterDelete; };
    // periodic, then aperiodic: only a periodic wait changes the slack
    for (const int64_t nanoseconds : {1000000LL, 0LL}) {
        SCOPED_TRACE(nanoseconds);
        const bool periodic = (nanoseconds > 0);
        Slacks slacks{0, 0, 0};
        std::thread periodicThread([&] {
            osaThreadBuddy buddy;
            buddy.Create("slack", osaAbsoluteTime(0, static_cast<int32_t>(nanoseconds)));
            slacks.Created = TimerSlack();
            buddy.WaitForPeriod();
            buddy.WaitForPeriod();
            slacks.Waiting = TimerSlack();
            buddy.Delete();
            slacks.AfterDelete = TimerSlack();
        });
        periodicThread.join();
        EXPECT_EQ(formerSlack, slacks.Created);
        EXPECT_EQ(periodic ? 1 : formerSlack, slacks.Waiting);
        EXPECT_EQ(formerSlack, slacks.AfterDelete);
    }

    // deleted by another thread (a buddy destroyed after its thread ended): the deleting thread
    // keeps its own slack, not the one the periodic thread had before
    osaThreadBuddy buddy;
    buddy.Create("other", osaAbsoluteTime(0, 1000000));
    std::thread periodicThread([&buddy, formerSlack] {
        prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(formerSlack + 1000), 0, 0, 0);
        buddy.WaitForPeriod();
    });
    periodicThread.join();
    buddy.Delete();
    EXPECT_EQ(formerSlack, TimerSlack());
}
