/*
 * Checks a signal that remembers at most one raise, which a single wait then consumes. Tests on
 * one thread use Wait(0.0) to poll that state without blocking; the others let threads block and
 * count how many a raise lets go. Wait callbacks are set per thread through a static function, so
 * their test has to remove them again at its end.
 */
#include <osaThreadSignal.h>

#include "osaTestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <regex>
#include <sstream>
#include <thread>

TEST(osaThreadSignal, RaiseWithoutWaiterStaysPendingAndIsConsumedOnce)
{
    osaThreadSignal signal;
    EXPECT_FALSE(signal.Wait(0.0));
    signal.Raise();
    EXPECT_TRUE(signal.Wait(0.0));
    EXPECT_FALSE(signal.Wait(0.0));

    // raises do not count up
    signal.Raise();
    signal.Raise();
    EXPECT_TRUE(signal.Wait(0.0));
    EXPECT_FALSE(signal.Wait(0.0));
}

// Seconds times 1000 is truncated towards zero and its low 32 bits are kept: 0.0015 gives 1.5 and
// so 1, while -0.002 gives -2 and so 0xFFFFFFFE. NaN gives 0, a mere poll.
TEST(osaThreadSignal, TimeoutIsCountedInWholeMilliseconds)
{
    struct Case { double Seconds; unsigned int Milliseconds; };
    const Case cases[] = {
        {0.0, 0u},
        {0.0005, 0u},        // truncated: only polls
        {0.0015, 1u},
        {0.999, 999u},
        {10000.0, 10000000u},
        {-0.001, osaThreadSignal::WaitWithoutLimit},  // low 32 bits of -1
        {-0.002, 0xFFFFFFFEu},
    };
    for (const Case & c : cases) {
        EXPECT_EQ(c.Milliseconds, osaThreadSignal::TimeoutInMilliseconds(c.Seconds)) << "seconds " << c.Seconds;
    }
    EXPECT_EQ(0u, osaThreadSignal::TimeoutInMilliseconds(std::nan("")));
}

TEST(osaThreadSignal, WaitWithoutRaiseTimesOutNoEarlierThanItsTimeout)
{
    osaThreadSignal signal;
    EXPECT_FALSE(signal.Wait(0.0005));
    const double start = osaTestMonotonicSeconds();
    EXPECT_FALSE(signal.Wait(0.05));
    EXPECT_GE(osaTestMonotonicSeconds() - start, 0.05);
}

TEST(osaThreadSignal, RaiseFromAnotherThreadEndsTheWait)
{
    osaThreadSignal signal;
    std::atomic<int> result(-1);
    std::thread waiter([&] { result = signal.Wait(60.0) ? 1 : 0; });
    // Either order works: a raise that comes before the thread waits stays pending for it.
    signal.Raise();
    waiter.join();
    EXPECT_EQ(1, result);
    EXPECT_FALSE(signal.Wait(0.0));
}

TEST(osaThreadSignal, OneRaiseReleasesOneWaiter)
{
    osaThreadSignal signal;
    std::atomic<int> released(0);
    std::atomic<int> raisedResults(0);
    // Counts every return in released but only raised ones in raisedResults, so a wait that timed
    // out would show as a difference.
    auto wait = [&] {
        if (signal.Wait(60.0)) {
            ++raisedResults;
        }
        ++released;
    };
    std::thread first(wait);
    std::thread second(wait);

    signal.Raise();
    ASSERT_TRUE(osaTestWaitFor([&] { return released >= 1; }));
    // a second release would show up here; its absence after a pause is not proof, but a
    // release here is a fault
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(1, released);

    // Sent only after the first raise was consumed; two raises in a row could merge into one and
    // leave a waiter blocked until its time-out.
    signal.Raise();
    first.join();
    second.join();
    EXPECT_EQ(2, raisedResults);
    EXPECT_FALSE(signal.Wait(0.0));
}

namespace {
    // The callbacks are plain functions without an argument, so their counters have to live
    // outside the test.
    std::atomic<int> PreWaitCalls(0);
    std::atomic<int> PostWaitCalls(0);
    void CountPreWait(void) { ++PreWaitCalls; }
    void CountPostWait(void) { ++PostWaitCalls; }
}

TEST(osaThreadSignal, WaitCallbacksRunAroundWaitsOfTheRegisteredThreadOnly)
{
    osaThreadSignal signal;
    PreWaitCalls = 0;
    PostWaitCalls = 0;

    // only one function set: not active
    osaThreadSignal::SetWaitCallbacks(osaGetCurrentThreadId(), CountPreWait, nullptr);
    signal.Wait(0.0);
    EXPECT_EQ(0, PreWaitCalls);

    osaThreadSignal::SetWaitCallbacks(osaGetCurrentThreadId(), CountPreWait, CountPostWait);
    signal.Raise();
    EXPECT_TRUE(signal.Wait(0.0));
    signal.Wait(0.0);
    // Both waits count, the one that found the raise and the one that timed out.
    EXPECT_EQ(2, PreWaitCalls);
    EXPECT_EQ(2, PostWaitCalls);

    // another thread's waits
    std::thread other([&] { signal.Wait(0.0); });
    other.join();
    EXPECT_EQ(2, PreWaitCalls);
    EXPECT_EQ(2, PostWaitCalls);

    // The registration does not belong to the signal object and would outlive it, so it is cleared
    // for the tests that follow.
    osaThreadSignal::SetWaitCallbacks(osaThreadId(), nullptr, nullptr);
    signal.Wait(0.0);
    EXPECT_EQ(2, PreWaitCalls);
}

TEST(osaThreadSignal, ToStreamShowsTheHandle)
{
    osaThreadSignal signal;
    std::stringstream text;
    text << signal;
    EXPECT_TRUE(std::regex_match(text.str(), std::regex("osaThreadSignal: handle = 0x[0-9a-f]+\n"))) << text.str();
}
