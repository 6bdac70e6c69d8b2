#include <mtsParallelCalls.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

// The calls run at the same time: each waits (bounded) until all have started, which calls made
// one after another never reach; Run returns once all have returned, their results in place.
TEST(mtsParallelCalls, CallsRunAtOnceAndRunReturnsAfterAll)
{
    for (const size_t count : {1u, 2u, 4u}) {
        SCOPED_TRACE(count);
        std::mutex mutex;
        std::condition_variable allStarted;
        size_t started = 0;
        std::vector<int> results(count, 0);
        std::vector<std::thread::id> threads(count);
        mtsParallelCalls calls;
        for (size_t index = 0; index < count; ++index) {
            calls.Add([&, index] {
                std::unique_lock<std::mutex> lock(mutex);
                ++started;
                allStarted.notify_all();
                const bool together = allStarted.wait_for(lock, std::chrono::seconds(10),
                                                          [&] { return started == count; });
                results[index] = together ? static_cast<int>(index) + 1 : -1;
                threads[index] = std::this_thread::get_id();
            });
        }
        calls.Run();
        for (size_t index = 0; index < count; ++index) {
            EXPECT_EQ(static_cast<int>(index) + 1, results[index]) << index;
        }
        // the last call is the caller's own
        EXPECT_EQ(std::this_thread::get_id(), threads.back());
    }
}

// A call that throws holds back neither the other calls nor Run's wait for them; the first
// exception in the order added reaches the caller, after all have returned, and nothing is left
// to run.
TEST(mtsParallelCalls, AThrowingCallIsRethrownAfterAllHaveReturned)
{
    std::atomic<int> finished{0};
    mtsParallelCalls calls;
    calls.Add([&] {
        ++finished;
        throw std::runtime_error("first");
    });
    calls.Add([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ++finished;
    });
    calls.Add([&] {
        ++finished;
        throw std::logic_error("third");
    });
    try {
        calls.Run();
        ADD_FAILURE() << "no exception reached the caller";
    } catch (const std::runtime_error & error) {
        EXPECT_STREQ("first", error.what());
    }
    EXPECT_EQ(3, finished.load());
    calls.Run();
    EXPECT_EQ(3, finished.load());
}
