/*
  The two clocks of the time base: a monotonic high-resolution counter with its frequency, and
  the wall clock in 100-ns units since 1601-01-01 UTC. The time server and the time functions
  read them through this interface, so that tests can replace the platform's clocks with
  scripted ones (SetCurrent) and check calibration and date strings exactly.
*/
#pragma once

#include <cstdint>

// 100-ns units from 1601-01-01 to 1970-01-01
const uint64_t OSA_OFFSET_TO_1970 = 116444736000000000ULL;

class osaClockSource
{
public:
    virtual ~osaClockSource();

    // counter ticks per second; false when there is no counter
    virtual bool GetCounterFrequency(uint64_t & ticksPerSecond) = 0;
    virtual bool GetCounter(int64_t & ticks) = 0;
    // wall-clock time in 100-ns units since 1601-01-01 UTC
    virtual uint64_t GetSystemTime(void) = 0;

    // the operating system's clocks
    static osaClockSource & Platform(void);

    // the clocks read by new time servers and by the time functions; the platform's unless
    // replaced; a null source restores the platform's
    static osaClockSource & Current(void);
    static void SetCurrent(osaClockSource * source);
};
