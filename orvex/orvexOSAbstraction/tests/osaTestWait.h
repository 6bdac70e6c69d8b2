// Test helpers: every wait of the tests is bounded.
#pragma once

#include <cmnSanitizers.h>

#include <chrono>
#include <thread>
#include <time.h>

// How much longer the bound of a wait is in this build. ThreadSanitizer slows threads that share
// memory several times over, and the sanitizer builds are unoptimised; a bound says "soon", not
// how soon, so it stretches with the build while what is waited for stays the same.
constexpr double osaTestWaitScale = (CMN_THREAD_SANITIZER || CMN_ADDRESS_SANITIZER) ? 3.0 : 1.0;

// the moment a wait with this bound ends, the bound scaled by osaTestWaitScale
inline std::chrono::steady_clock::time_point osaTestDeadline(double boundInSeconds)
{
    return std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  std::chrono::duration<double>(boundInSeconds * osaTestWaitScale));
}

// polls the condition until it holds or the bound (scaled by osaTestWaitScale) has passed;
// answers the last value
template <class _predicate>
bool osaTestWaitFor(_predicate condition, double boundInSeconds = 30.0)
{
    const auto deadline = osaTestDeadline(boundInSeconds);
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
