// Test helpers: every wait of the tests is bounded.
#pragma once

#include <chrono>
#include <thread>
#include <time.h>

// polls the condition until it holds or the bound has passed; answers the last value
template <class _predicate>
bool osaTestWaitFor(_predicate condition, double boundInSeconds = 30.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(boundInSeconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return condition();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// seconds on the monotonic clock, which the library's waits also use: a wait never ends before
// its deadline on it, so lower bounds measured here are safe
inline double osaTestMonotonicSeconds(void)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

// CPU time the calling thread has used
inline double osaTestThreadCpuSeconds(void)
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}
