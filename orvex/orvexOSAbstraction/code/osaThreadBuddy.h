/*
  Makes a thread periodic: the thread calls WaitForPeriod once per cycle and is released when one
  period has passed since its previous release. Each period counts from the previous release, not
  from a fixed schedule: a run shorter than the period is padded to it, an overrun is neither
  reported nor made up, and the next period starts at the late release. While suspended, the wait
  goes on sleeping whole periods.

  The waits sleep to a deadline on the monotonic clock and need no resource that could be
  missing, so a periodic buddy never spins. The first wait sets the calling thread's timer slack
  to the least the kernel takes: with the default slack of 50 us every wake-up would come that
  much late, and with periods counted from the late release, every period as much longer. Delete,
  on that same thread, gives the thread its former slack back.
*/
#pragma once

#include <osaAbsoluteTime.h>

#include <memory>

class osaThreadBuddy
{
    // period in nanoseconds; above 0 makes the buddy periodic
    double Period;
    struct Internals;
    std::unique_ptr<Internals> Block;

    void SleepUntil(int64_t deadline) const;
    void TightenTimerSlack(void);
    void RestoreTimerSlack(void);

public:
    osaThreadBuddy(void);
    ~osaThreadBuddy();
    osaThreadBuddy(const osaThreadBuddy &) = delete;
    osaThreadBuddy & operator=(const osaThreadBuddy &) = delete;

    // the stack size is accepted for the callers' sake; threads are started elsewhere
    void Create(const char * name, const osaAbsoluteTime & period, int stackSize = 0);
    void Create(const char * name, double periodInNanoseconds, int stackSize = 0);

    bool IsPeriodic(void) const;
    double GetPeriod(void) const;
    const char * GetName(void) const;

    void WaitForPeriod(void);
    // monotonic time in nanoseconds at which the previous wait ended, 0 before the first: the
    // next release is due one period after it; for the periodic thread
    int64_t GetLastRelease(void) const;
    // sleeps one whole period from now, leaving the schedule of WaitForPeriod as it is
    void WaitForFullPeriod(void);

    void Suspend(void);
    void Resume(void);
    void Delete(void);

    // real-time scheduling is not available on this platform: these leave the thread as it is
    void MakeHardRealTime(void);
    void MakeSoftRealTime(void);
    void ReleaseHook(void);
};
