#include <osaSleep.h>

#include <cerrno>
#include <cstdint>
#include <time.h>

void osaSleep(double timeInSeconds)
{
    // counted in 100-ns units, truncated, like every other wait of this library
    const double units = timeInSeconds * 1.0e7;
    if (!(units >= 1.0)) {
        return;
    }
    const int64_t count = (units >= 9.2e18) ? INT64_MAX : static_cast<int64_t>(units);

    // sleep to an absolute deadline, so that interruptions by signal handlers do not add up
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const int64_t seconds = count / 10000000;
    const long nanoseconds = static_cast<long>(count % 10000000) * 100L;
    if (seconds > INT64_MAX - static_cast<int64_t>(deadline.tv_sec) - 1) {
        deadline.tv_sec = INT64_MAX - 1;
    } else {
        deadline.tv_sec += static_cast<time_t>(seconds);
    }
    deadline.tv_nsec += nanoseconds;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}
