/*
 * Runs member functions of a Worker on an osaThread and checks creation, waiting, stopping,
 * sleeping and the ordering of thread ids. A test starts a Worker function, waits for its Started
 * flag where the next step needs the thread to be running, then acts on the Thread object and
 * looks at Done. Stopping is cooperative: Kill requests it and waits, but a thread that ignores
 * the request keeps running. Since the functions use the Worker itself, a test must see the thread
 * end before the Worker is destroyed.
 */
#include <osaThread.h>
#include <osaSleep.h>

#include <cmnLogCapture.h>

#include "osaTestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {
    // Takes the number from the id's printed form, so it depends on the stream output starting
    // with a plain decimal number; otherwise the result is 0.
    unsigned long NumberOf(const osaThreadId & id)
    {
        std::stringstream text;
        text << id;
        unsigned long number = 0;
        text >> number;
        return number;
    }

    // the object whose member function runs on the thread
    struct Worker {
        osaThread Thread;
        std::atomic<bool> Started{false};
        std::atomic<bool> Release{false};
        // Set as the last step of each function, so a true value means that the work before it is
        // complete.
        std::atomic<bool> Done{false};
        int Argument = 0;
        // Like Argument, a plain field without a lock: it is written on the new thread and may be
        // read only after Wait has returned.
        osaThreadId RunningId;

        void * Record(int argument) {
            Argument = argument;
            RunningId = osaGetCurrentThreadId();
            Done = true;
            return nullptr;
        }
        // stops when asked
        void * Cooperate(int) {
            Started = true;
            // A wake-up alone does not end the loop, as the request is checked again after each
            // one. Kill therefore has to both set the request and wake the thread.
            while (!Thread.IsStopRequested()) {
                Thread.WaitForWakeup();
            }
            Done = true;
            return nullptr;
        }
        // ignores stop requests until released (at most a minute)
        void * Ignore(int) {
            Started = true;
            // The count lets the thread end even if a failed test never sets Release.
            for (int count = 0; !Release && count < 60000; ++count) {
                osaSleep(0.001);
            }
            Done = true;
            return nullptr;
        }
        void * SleepOnItself(double seconds) {
            Started = true;
            Thread.Sleep(seconds);
            Done = true;
            return nullptr;
        }
        // ignores stop requests until released, then waits for its own end
        void * WaitForItselfWhenReleased(int) {
            Started = true;
            for (int count = 0; !Release && count < 60000; ++count) {
                osaSleep(0.001);
            }
            // Called on the thread that Thread stands for; Done is reached only if this refuses
            // instead of blocking.
            Thread.Wait();
            Done = true;
            return nullptr;
        }
        void * KillItself(int) {
            Thread.Kill();
            Done = true;
            return nullptr;
        }
    };
}

TEST(osaThread, CreateRunsTheMemberFunctionOnANewThread)
{
    Worker worker;
    EXPECT_FALSE(worker.Thread.IsValid());
    ASSERT_TRUE(worker.Thread.Create(&worker, &Worker::Record, 17, "rec", 3, 4));
    EXPECT_TRUE(worker.Thread.IsValid());
    worker.Thread.Wait();
    EXPECT_TRUE(worker.Done);
    EXPECT_EQ(17, worker.Argument);
    EXPECT_EQ(worker.RunningId, worker.Thread.GetId());
    EXPECT_NE(osaGetCurrentThreadId(), worker.Thread.GetId());
    // a thread that ended by itself leaves the object valid; waiting again returns at once
    EXPECT_TRUE(worker.Thread.IsValid());
    worker.Thread.Wait();
    EXPECT_EQ(3, worker.Thread.GetPriority());
    EXPECT_EQ(4, worker.Thread.GetSchedulingPolicy());
    worker.Thread.SetPriority(9);
    // The value given to Create is still reported: SetPriority does not change what GetPriority
    // answers.
    EXPECT_EQ(3, worker.Thread.GetPriority());
}

TEST(osaThread, NameIsKeptToFiveCharacters)
{
    struct Case { const char * Given; const char * Stored; const char * Logged; };
    const Case cases[] = {
        {nullptr, "XXXXX", "Unnamed"},
        {"ab", "ab", "ab"},
        {"abcdefg", "abcde", "abcdefg"},
    };
    for (const Case & c : cases) {
        Worker worker;
        // Opened before Create, which writes the line looked for below. The log shows the full
        // name while the object keeps five characters, and a null name has a different substitute
        // in each.
        cmnLogCapture capture;
        ASSERT_TRUE(worker.Thread.Create(&worker, &Worker::Record, 0, c.Given));
        worker.Thread.Wait();
        EXPECT_STREQ(c.Stored, worker.Thread.GetName());
        EXPECT_NE(std::string::npos, capture.Text().find(std::string("osaThread::CreateInternal: create thread named: ")
                                                        + c.Logged + "\n")) << capture.Text();
    }
}

TEST(osaThread, KillStopsACooperatingThreadAndJoinsIt)
{
    Worker worker;
    ASSERT_TRUE(worker.Thread.Create(&worker, &Worker::Cooperate, 0));
    // Makes sure that the function is inside its loop before the stop, so that the test covers
    // waking a running thread.
    ASSERT_TRUE(osaTestWaitFor([&] { return worker.Started.load(); }));
    worker.Thread.Kill();
    // joined: the thread has ended
    EXPECT_TRUE(worker.Done);
    // Kill makes the object invalid, but the stop request stays set afterwards.
    EXPECT_FALSE(worker.Thread.IsValid());
    EXPECT_TRUE(worker.Thread.IsStopRequested());
    // Repeating Kill or waiting after it must return at once, since the thread is already joined.
    worker.Thread.Kill();
    worker.Thread.Wait();
}

TEST(osaThread, KillReportsAThreadThatDoesNotStopAndLeavesItRunning)
{
    Worker worker;
    ASSERT_TRUE(worker.Thread.Create(&worker, &Worker::Ignore, 0, "stub"));
    ASSERT_TRUE(osaTestWaitFor([&] { return worker.Started.load(); }));
    {
        cmnLogCapture capture;
        // The thread never looks at the request, so this returns after its bound of 0.05 s with
        // the thread still alive.
        worker.Thread.Kill(0.05);
        EXPECT_NE(std::string::npos, capture.Text().find("osaThread::Kill: thread stub (")) << capture.Text();
        EXPECT_NE(std::string::npos, capture.Text().find(") did not stop within 0.05 s, it is left running\n"));
    }
    // Invalid does not mean ended: the object is given up while Done is still false.
    EXPECT_FALSE(worker.Thread.IsValid());
    EXPECT_FALSE(worker.Done);
    // Must come before Wait, which would otherwise last until the thread's own count runs out.
    worker.Release = true;
    // the left thread can still be waited for
    worker.Thread.Wait();
    EXPECT_TRUE(worker.Done);
}

TEST(osaThread, SeveralThreadsMayWaitForTheSameThread)
{
    Worker worker;
    ASSERT_TRUE(worker.Thread.Create(&worker, &Worker::Cooperate, 0));
    ASSERT_TRUE(osaTestWaitFor([&] { return worker.Started.load(); }));
    // each waiter returns only once the thread has ended, whoever joins it
    std::atomic<int> returned(0);
    std::atomic<int> endedBeforeReturn(0);
    std::vector<std::thread> waiters;
    for (int index = 0; index < 3; ++index) {
        waiters.emplace_back([&] {
            worker.Thread.Wait();
            // Looked at right after Wait, so a waiter let go too early is not counted.
            if (worker.Done) {
                ++endedBeforeReturn;
            }
            // Raised last, so once it reaches 3 the other counter is final too.
            ++returned;
        });
    }
    // give the waiters time to block; a late one must see the same
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    worker.Thread.Kill();
    EXPECT_TRUE(worker.Done);
    const bool allReturned = osaTestWaitFor([&] { return returned == 3; });
    EXPECT_TRUE(allReturned);
    for (std::thread & waiter : waiters) {
        // a waiter stuck for good is left behind rather than hanging the test
        if (allReturned) {
            waiter.join();
        } else {
            waiter.detach();
        }
    }
    EXPECT_EQ(3, endedBeforeReturn);
}

TEST(osaThread, ThreadLeftRunningByKillCannotWaitForItself)
{
    Worker worker;
    ASSERT_TRUE(worker.Thread.Create(&worker, &Worker::WaitForItselfWhenReleased, 0, "self"));
    ASSERT_TRUE(osaTestWaitFor([&] { return worker.Started.load(); }));
    {
        cmnLogCapture capture;
        // Gives up after 0.01 s because Release is still false. This leaves the state under test,
        // a running thread whose object is no longer valid.
        worker.Thread.Kill(0.01);
        worker.Release = true;
        // the thread's own Wait refuses at once instead of waiting for its own end
        ASSERT_TRUE(osaTestWaitFor([&] { return worker.Done.load(); }));
        // and another thread still waits for it
        worker.Thread.Wait();
        EXPECT_NE(std::string::npos, capture.Text().find("osaThread::Wait: a thread cannot wait for itself to end\n"))
            << capture.Text();
    }
}

TEST(osaThread, KillOfANeverCreatedThreadDoesNothing)
{
    osaThread thread;
    cmnLogCapture capture;
    thread.Kill();
    thread.Wait();
    EXPECT_FALSE(thread.IsValid());
    // Neither call may log anything, as there was never a thread to stop or wait for.
    EXPECT_EQ("", capture.Text());
}

TEST(osaThread, KillByTheThreadItselfDoesNotBlock)
{
    Worker worker;
    ASSERT_TRUE(worker.Thread.Create(&worker, &Worker::KillItself, 0));
    // Kill on the own thread cannot join it, so the join is left to this call. It must work
    // whether the thread has already invalidated the object or not.
    worker.Thread.Wait();
    EXPECT_TRUE(worker.Done);
    EXPECT_FALSE(worker.Thread.IsValid());
}

TEST(osaThread, SleepOnItsOwnThreadEndsOnWakeup)
{
    Worker worker;
    ASSERT_TRUE(worker.Thread.Create(&worker, &Worker::SleepOnItself, 60.0));
    ASSERT_TRUE(osaTestWaitFor([&] { return worker.Started.load(); }));
    // whether the thread sleeps already or not, the raise ends (or pre-empts) its sleep
    worker.Thread.Wakeup();
    EXPECT_TRUE(osaTestWaitFor([&] { return worker.Done.load(); }));
    worker.Thread.Wait();
}

TEST(osaThread, SleepOnAnotherThreadsObjectSleepsTheCaller)
{
    Worker worker;
    ASSERT_TRUE(worker.Thread.Create(&worker, &Worker::Cooperate, 0));
    ASSERT_TRUE(osaTestWaitFor([&] { return worker.Started.load(); }));
    {
        cmnLogCapture capture;
        const double start = osaTestMonotonicSeconds();
        // The caller is not the thread of this object, so it must not consume that thread's
        // wake-ups; it sleeps by osaSleep instead, which the log line confirms.
        worker.Thread.Sleep(0.02);
        EXPECT_GE(osaTestMonotonicSeconds() - start, 0.02);
        EXPECT_NE(std::string::npos, capture.Text().find("osaThread::Sleep: Calling osaSleep for external thread\n"));
    }
    // The worker was not disturbed by the foreign sleep and still stops when asked.
    worker.Thread.Kill();
    EXPECT_TRUE(worker.Done);
}

TEST(osaThread, CreateFromCurrentThreadAdoptsTheCaller)
{
    osaThread thread;
    thread.CreateFromCurrentThread("main", 1, 2);
    EXPECT_TRUE(thread.IsValid());
    EXPECT_EQ(osaGetCurrentThreadId(), thread.GetId());
    EXPECT_STREQ("main", thread.GetName());
    EXPECT_EQ(1, thread.GetPriority());
    EXPECT_EQ(2, thread.GetSchedulingPolicy());
    // a pending wake-up ends the thread's own sleep at once
    thread.Wakeup();
    // Returns early only because the raise above is remembered; without it the test would pause
    // for a minute.
    thread.Sleep(60.0);
    // The adopted thread is the caller, so Kill must not wait for its end; it only sets the
    // request and invalidates the object.
    thread.Kill();
    EXPECT_FALSE(thread.IsValid());
    EXPECT_TRUE(thread.IsStopRequested());
    thread.Wait();
}

TEST(osaThreadId, ComparesAndOrdersByThreadNumber)
{
    const osaThreadId empty;
    const osaThreadId self = osaGetCurrentThreadId();
    EXPECT_EQ(0u, NumberOf(empty));
    EXPECT_NE(0u, NumberOf(self));
    EXPECT_TRUE(self == osaGetCurrentThreadId());
    EXPECT_TRUE(self.Equal(osaGetCurrentThreadId()));
    EXPECT_FALSE(self != osaGetCurrentThreadId());
    EXPECT_TRUE(self != empty);

    osaThreadId others[3];
    for (osaThreadId & other : others) {
        std::thread thread([&other] { other = osaGetCurrentThreadId(); });
        // Each thread ends before the next starts, so a number may be used again. The checks below
        // still hold, as a repeated id is the same map key.
        thread.join();
    }
    // The id class is also the map's comparator: its call operator orders two ids by thread
    // number, whatever the id it is called on.
    std::map<osaThreadId, int, osaThreadId> byThread;
    byThread[self] = 0;
    const osaThreadId order;
    for (int index = 0; index < 3; ++index) {
        byThread[others[index]] = index + 1;
        EXPECT_EQ(NumberOf(self) < NumberOf(others[index]), order(self, others[index]));
        EXPECT_EQ(NumberOf(others[index]) < NumberOf(self), order(others[index], self));
        // A strict order never puts an id before itself, which std::map requires of its
        // comparator.
        EXPECT_FALSE(order(others[index], others[index]));
    }
    EXPECT_EQ(0, byThread[osaGetCurrentThreadId()]);
    // Starting from 0 also shows that no entry has the empty id's number.
    unsigned long previous = 0;
    for (const auto & entry : byThread) {
        EXPECT_LT(previous, NumberOf(entry.first));
        previous = NumberOf(entry.first);
    }
}

TEST(osaSleep, SleepsAtLeastTheTimeAndReturnsAtOnceForNothing)
{
    const double start = osaTestMonotonicSeconds();
    osaSleep(0.02);
    // Only a lower bound is checked, since the scheduler may wake the thread any time later.
    EXPECT_GE(osaTestMonotonicSeconds() - start, 0.02);
    // bounded by the test's own time limit: these must not block
    osaSleep(0.0);
    osaSleep(-1.0);
    osaSleep(std::nan(""));
}
