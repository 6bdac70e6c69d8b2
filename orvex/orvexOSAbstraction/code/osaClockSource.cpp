/*
 * Reads the operating system's clocks and holds the process-wide choice of the clocks to use.
 * Current answers the source last stored by SetCurrent, or the platform's when that is null. The
 * stored pointer is atomic but not owned, so a replacement source must outlive its use.
 */
#include <osaClockSource.h>

#include <cmnNeverDestroyed.h>

#include <atomic>
#include <time.h>

namespace {
    // the monotonic clock counts nanoseconds, the wall clock is scaled to 100-ns units
    class osaPlatformClocks: public osaClockSource
    {
    public:
        bool GetCounterFrequency(uint64_t & ticksPerSecond) override {
            ticksPerSecond = 1000000000ULL;
            return true;
        }
        bool GetCounter(int64_t & ticks) override {
            timespec now;
            if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) {
                return false;
            }
            ticks = static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
            return true;
        }
        uint64_t GetSystemTime(void) override {
            timespec now;
            clock_gettime(CLOCK_REALTIME, &now);
            // Nanoseconds are truncated to whole units: 1 s and 250 ns add 10000002 to the offset.
            return OSA_OFFSET_TO_1970 + static_cast<uint64_t>(now.tv_sec) * 10000000ULL
                + static_cast<uint64_t>(now.tv_nsec) / 100ULL;
        }
    };

    std::atomic<osaClockSource *> CurrentSource(nullptr);
}

osaClockSource::~osaClockSource()
{
}

osaClockSource & osaClockSource::Platform(void)
{
    // Never destroyed: task threads still running while the process exits read the time.
    static cmnNeverDestroyed<osaPlatformClocks> platform;
    return platform.Get();
}

osaClockSource & osaClockSource::Current(void)
{
    // Loaded once, so that a concurrent SetCurrent(nullptr) cannot slip in between the test and
    // the dereference.
    osaClockSource * source = CurrentSource.load();
    return source ? *source : Platform();
}

void osaClockSource::SetCurrent(osaClockSource * source)
{
    CurrentSource.store(source);
}
