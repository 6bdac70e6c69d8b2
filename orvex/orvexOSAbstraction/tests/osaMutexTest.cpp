/*
 * Checks the ownership rules of osaMutex and the exclusion given by osaCriticalSection, using real
 * threads. The mutex tests compare what the holding thread sees with what a second thread sees,
 * before and after the lock changes hands. The second thread publishes its progress through
 * atomics, which the test thread polls with a bounded wait. Both lock types are expected to nest,
 * so one release per acquisition is needed before another thread gets in.
 */
#include <osaCriticalSection.h>
#include <osaMutex.h>

#include <cmnLogCapture.h>

#include "osaTestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {
    // a second thread that reports what it sees of the mutex and locks it when told
    struct OtherThread {
        osaMutex & Mutex;
        // -1 means the thread has not looked yet; afterwards 0 is not held and 1 is held by it.
        std::atomic<int> SeenLockedBefore{-1};
        std::atomic<bool> Locking{false};
        std::atomic<bool> Acquired{false};
        std::atomic<int> SeenLockedAfter{-1};
        std::thread Thread;

        explicit OtherThread(osaMutex & mutex): Mutex(mutex) {
            // The thread starts in the constructor body, when the other members are already
            // initialised. It keeps using this object through the captured pointer, so the object
            // must stay in place until the join.
            Thread = std::thread([this] {
                SeenLockedBefore = Mutex.IsLockedByCurrentThread() ? 1 : 0;
                // Set just before the call, so it shows only that Lock is about to be entered, not
                // that the thread is blocked in it.
                Locking = true;
                Mutex.Lock();
                Acquired = true;
                SeenLockedAfter = Mutex.IsLockedByCurrentThread() ? 1 : 0;
                Mutex.Unlock();
            });
        }
        ~OtherThread() {
            // A test may have joined the thread already, and joining twice is an error; destroying
            // a thread that is still joinable would end the program.
            if (Thread.joinable()) {
                Thread.join();
            }
        }
    };
}

TEST(osaMutex, FreshMutexIsNotLockedByAnyThread)
{
    osaMutex mutex;
    EXPECT_FALSE(mutex.IsLockedByCurrentThread());
    std::atomic<int> seen(-1);
    std::thread other([&] { seen = mutex.IsLockedByCurrentThread() ? 1 : 0; });
    other.join();
    EXPECT_EQ(0, seen);
}

TEST(osaMutex, OnlyTheHolderSeesItLockedAndOthersBlock)
{
    osaMutex mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.IsLockedByCurrentThread());
    OtherThread other(mutex);
    ASSERT_TRUE(osaTestWaitFor([&] { return other.Locking.load(); }));
    // Gives the other thread time to get from setting Locking into Lock. Without the pause,
    // Acquired could be false merely because Lock had not been reached.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(0, other.SeenLockedBefore);
    EXPECT_FALSE(other.Acquired);
    // still true here while the other thread is blocked in Lock
    EXPECT_TRUE(mutex.IsLockedByCurrentThread());

    mutex.Unlock();
    EXPECT_FALSE(mutex.IsLockedByCurrentThread());
    ASSERT_TRUE(osaTestWaitFor([&] { return other.Acquired.load(); }));
    // SeenLockedAfter is written after Acquired, so the join is needed before reading it.
    other.Thread.join();
    EXPECT_EQ(1, other.SeenLockedAfter);
    EXPECT_FALSE(mutex.IsLockedByCurrentThread());
}

TEST(osaMutex, NestedLockIsHeldUntilTheLastUnlock)
{
    osaMutex mutex;
    mutex.Lock();
    mutex.Lock();
    mutex.Unlock();
    // the thread still holds one lock
    EXPECT_TRUE(mutex.IsLockedByCurrentThread());
    OtherThread other(mutex);
    ASSERT_TRUE(osaTestWaitFor([&] { return other.Locking.load(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(other.Acquired);

    mutex.Unlock();
    EXPECT_FALSE(mutex.IsLockedByCurrentThread());
    ASSERT_TRUE(osaTestWaitFor([&] { return other.Acquired.load(); }));
    other.Thread.join();
    EXPECT_EQ(1, other.SeenLockedAfter);
}

TEST(osaMutex, UnlockByAThreadThatDoesNotHoldItChangesNothing)
{
    osaMutex mutex;
    {
        cmnLogCapture capture;
        mutex.Unlock();
        EXPECT_NE(std::string::npos, capture.Text().find("osaMutex::Unlock: the calling thread does not hold the mutex\n"));
    }
    mutex.Lock();
    // Here the mutex is held, but by the test thread, so the stray Unlock must not release it.
    std::thread other([&] {
        cmnLogCapture capture;
        mutex.Unlock();
    });
    other.join();
    EXPECT_TRUE(mutex.IsLockedByCurrentThread());
    mutex.Unlock();
    EXPECT_FALSE(mutex.IsLockedByCurrentThread());
}

TEST(osaCriticalSection, ExcludesOtherThreadsAndNests)
{
    osaCriticalSection section;
    long counter = 0;
    const int numberOfThreads = 4;
    const int increments = 20000;
    std::vector<std::thread> threads;
    for (int index = 0; index < numberOfThreads; ++index) {
        threads.emplace_back([&] {
            for (int count = 0; count < increments; ++count) {
                section.Enter();
                section.Enter();
                const long value = counter;
                section.Leave();
                // The write comes after the inner Leave and relies on the outer Enter still
                // holding the section. If the inner Leave let another thread in, both could store
                // the same value + 1 and the total would fall short of 4 * 20000 = 80000.
                counter = value + 1;
                section.Leave();
            }
        });
    }
    for (std::thread & thread : threads) {
        thread.join();
    }
    EXPECT_EQ(static_cast<long>(numberOfThreads) * increments, counter);
}
