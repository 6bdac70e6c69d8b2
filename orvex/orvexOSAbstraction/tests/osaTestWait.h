// Test helpers: every wait of the tests is bounded.
#pragma once

#include <cmnSanitizers.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <dirent.h>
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

// One line per thread of this process: its id, name, scheduler state, the system call it waits in
// ("<number> <arguments>", or "running") and its kernel wait channel; told by a test when a wait
// it bounded ran out, to show where the threads stood.
inline std::string osaTestThreadsReport(void)
{
    std::string report;
    if (DIR * folder = opendir("/proc/self/task")) {
        while (const dirent * entry = readdir(folder)) {
            if (entry->d_name[0] == '.') {
                continue;
            }
            const std::string path = std::string("/proc/self/task/") + entry->d_name;
            const auto firstLine = [&path](const char * file) {
                std::ifstream stream(path + "/" + file);
                std::string line;
                std::getline(stream, line);
                return line;
            };
            const std::string stat = firstLine("stat");
            // the state follows the name, which is in parentheses and may hold spaces
            const size_t nameEnd = stat.rfind(')');
            const std::string state = (nameEnd != std::string::npos) ? stat.substr(nameEnd + 2, 1) : "?";
            report += std::string(entry->d_name) + " " + firstLine("comm") + " " + state + " syscall: "
                + firstLine("syscall") + " wchan: " + firstLine("wchan") + "\n";
        }
        closedir(folder);
    }
    return report;
}
