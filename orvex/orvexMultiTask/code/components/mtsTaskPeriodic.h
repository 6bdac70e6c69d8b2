// A task whose cycles are paced by a periodic timer.
#pragma once

#include <mtsTaskContinuous.h>
#include <mtsTaskPeriodicConstructorArg.h>

#include <osaAbsoluteTime.h>
#include <osaThreadBuddy.h>

// The thread runs one cycle, then waits for the next period boundary, while the task is READY or
// ACTIVE (a READY task only ticks). Each wait sleeps to an absolute deadline on the monotonic
// clock, one period after the previous wait ended: a cycle shortens the following wait, and after
// a cycle longer than the period there is no wait at all. The thread waits with the least timer
// slack (see osaThreadBuddy), since every wake-up that comes late also makes the period after it
// start late. Such a cycle (Toc - Tic above the
// period, equal is not) sets the overrun flag, which only ClearPeriodOverrun clears. Where the
// thread comes from is the continuous task's choice; one created from an argument object always
// has its own.
// A period of zero or less (or one that is not a number) is refused: the construction logs it and
// the task stays CONSTRUCTED, Create refusing it, so no thread ever runs it.
class mtsTaskPeriodic: public mtsTaskContinuous
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    mtsTaskPeriodic(const std::string & name, double periodicityInSeconds, bool isHardRealTime = false,
                    uint32_t sizeStateTable = 256, bool newThread = true);
    mtsTaskPeriodic(const std::string & name, const osaAbsoluteTime & period, bool isHardRealTime = false,
                    uint32_t sizeStateTable = 256, bool newThread = true);
    explicit mtsTaskPeriodic(const mtsTaskPeriodicConstructorArg & argument);
    // ends the thread before the timer goes
    ~mtsTaskPeriodic() override;

    using mtsTaskContinuous::Create;
    void Create(void * data) override;
    void Suspend(void) override;
    void * RunInternal(void * data) override;
    void StartupInternal(void) override;
    void CleanupInternal(void) override;
    bool IsPeriodic(void) const override;
    void WakeThread(void) override;

    double GetPeriodicity(void) const;

protected:
    osaThreadBuddy ThreadBuddy;
    double Period;
    osaAbsoluteTime AbsolutePeriod;
    bool IsHardRealTime;

private:
    // the construction's check of the period; false, logged, when the task must not run
    bool CheckPeriod(void);
    bool PeriodIsValid;
};
