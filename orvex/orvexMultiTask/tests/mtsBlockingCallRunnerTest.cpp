// The runner of an endpoint's requests that wait on the network: a request never waits for a
// thread (nested ones each get their own), a close gives every request not answered its give-up
// answer once and refuses new ones, and the threads a burst of requests made end once idle even
// while requests keep coming.
#include <gtest/gtest.h>

#include <mtsBlockingCallRunner.h>
#include "../../orvexOSAbstraction/tests/osaTestWait.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A gate that requests wait at until it opens, within a bound (scaled by osaTestWaitScale).
class Gate {
public:
    void Open(void) {
        std::lock_guard<std::mutex> guard(Mutex);
        IsOpen = true;
        Changed.notify_all();
    }
    bool Wait(double bound) {
        std::unique_lock<std::mutex> lock(Mutex);
        return Changed.wait_until(lock, osaTestDeadline(bound), [this] { return IsOpen; });
    }
private:
    std::mutex Mutex;
    std::condition_variable Changed;
    bool IsOpen = false;
};

// seconds of every wait (scaled by osaTestWaitScale)
const double Bound = 10.0;

} // namespace

// Each request waits for the one handed over after it: with any request held back until a thread
// is free, the chain would never end.
TEST(mtsBlockingCallRunner, ARequestThatWaitsOnALaterOneNeverWaitsForAThread)
{
    mtsBlockingCallRunner runner("RunnerTest");
    const size_t depth = 12;
    std::vector<std::unique_ptr<Gate>> done;
    for (size_t index = 0; index <= depth; ++index) {
        done.emplace_back(new Gate);
    }
    std::atomic<size_t> ended{0};
    for (size_t index = 0; index < depth; ++index) {
        ASSERT_TRUE(runner.Run([&, index] {
            if (done[index + 1]->Wait(Bound)) {
                ++ended;
            }
            done[index]->Open();
        }));
    }
    done[depth]->Open();
    ASSERT_TRUE(done[0]->Wait(Bound));
    EXPECT_EQ(depth, ended.load());
    EXPECT_TRUE(runner.Stop(Bound * osaTestWaitScale));
}

// Close answers the running and the waiting requests with their give-up answer, once, even when
// their work ends afterwards, and refuses what comes after it.
TEST(mtsBlockingCallRunner, CloseGivesUpWhatIsNotAnsweredOnceAndRefusesNewRequests)
{
    mtsBlockingCallRunner runner("RunnerTest");
    Gate release, running;
    std::mutex answersMutex;
    std::vector<int> answers;
    const std::function<void(const int &)> answer = [&](const int & value) {
        std::lock_guard<std::mutex> guard(answersMutex);
        answers.push_back(value);
    };
    mtsRunBlockingCall<int>(runner, answer, -1, [&] {
        running.Open();
        release.Wait(Bound);
        return 1;
    });
    ASSERT_TRUE(running.Wait(Bound));
    runner.Close();
    {
        std::lock_guard<std::mutex> guard(answersMutex);
        EXPECT_EQ(std::vector<int>({-1}), answers);
    }
    // refused: answered with the failure at once, nothing run
    bool ran = false;
    mtsRunBlockingCall<int>(runner, answer, -2, [&] {
        ran = true;
        return 2;
    });
    release.Open();
    EXPECT_TRUE(runner.Stop(Bound * osaTestWaitScale));
    EXPECT_FALSE(ran);
    std::lock_guard<std::mutex> guard(answersMutex);
    // the late value of the first is dropped
    EXPECT_EQ(std::vector<int>({-1, -2}), answers);
}

// A burst of requests grows the runner, then requests keep coming, one at a time, more often than
// the idle bound over the burst's threads: the thread that went idle last takes each, and the
// others end (woken in turn, each would be woken within the bound and none would end).
TEST(mtsBlockingCallRunner, ThreadsABurstMadeEndWhileRequestsKeepComing)
{
    mtsBlockingCallRunner runner("RunnerTest");
    const size_t burst = 8;
    Gate release;
    std::atomic<size_t> started{0};
    for (size_t index = 0; index < burst; ++index) {
        ASSERT_TRUE(runner.Run([&] {
            ++started;
            release.Wait(Bound);
        }));
    }
    ASSERT_TRUE(osaTestWaitFor([&] { return started == burst; }, Bound));
    EXPECT_EQ(burst, runner.Threads());
    release.Open();
    ASSERT_TRUE(osaTestWaitFor([&] { return runner.Running() == 0; }, Bound));
    // one request every IdleBound / (4 burst): in turn, each thread would be woken every quarter
    // of the bound
    const auto period = std::chrono::duration<double>(mtsBlockingCallRunner::IdleBound / (4.0 * burst));
    std::atomic<size_t> served{0};
    const auto deadline = osaTestDeadline(3.0 * mtsBlockingCallRunner::IdleBound + Bound);
    size_t threads = runner.Threads();
    while ((std::chrono::steady_clock::now() < deadline) && (threads > 1 + mtsBlockingCallRunner::KeptIdle)) {
        ASSERT_TRUE(runner.Run([&] { ++served; }));
        std::this_thread::sleep_for(period);
        threads = runner.Threads();
    }
    EXPECT_LE(threads, 1 + mtsBlockingCallRunner::KeptIdle) << "after " << served << " requests";
    EXPECT_TRUE(runner.Stop(Bound * osaTestWaitScale));
}
