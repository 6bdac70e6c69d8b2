/*
 * Paces a continuous task with the timer ThreadBuddy. The constructors judge the period once and
 * Create turns away a task that failed. Otherwise StartupInternal creates the timer before the
 * base start-up, RunInternal alternates cycles with waits on it, and CleanupInternal deletes it
 * before the base clean-up. Suspend and WakeThread act on the same timer, so it has to outlast the
 * thread.
 */
#include <mtsTaskPeriodic.h>

CMN_IMPLEMENT_SERVICES_DERIVED(mtsTaskPeriodic, mtsTaskContinuous)

namespace {
    // stack size handed to the timer, for the platforms whose timers start the thread
    const int PeriodicStackSize = 0x40000;
}

mtsTaskPeriodic::mtsTaskPeriodic(const std::string & name, double periodicityInSeconds, bool isHardRealTime,
                                 uint32_t sizeStateTable, bool newThread):
    mtsTaskContinuous(name, sizeStateTable, newThread),
    Period(periodicityInSeconds),
    IsHardRealTime(isHardRealTime)
{
    // a period beyond what the time type holds stays 0 and is refused with the others
    AbsolutePeriod.FromSeconds(periodicityInSeconds);
    PeriodIsValid = CheckPeriod();
}

mtsTaskPeriodic::mtsTaskPeriodic(const std::string & name, const osaAbsoluteTime & period, bool isHardRealTime,
                                 uint32_t sizeStateTable, bool newThread):
    mtsTaskContinuous(name, sizeStateTable, newThread),
    Period(period.ToSeconds()),
    AbsolutePeriod(period),
    IsHardRealTime(isHardRealTime)
{
    PeriodIsValid = CheckPeriod();
}

mtsTaskPeriodic::mtsTaskPeriodic(const mtsTaskPeriodicConstructorArg & argument):
    mtsTaskPeriodic(argument.Name, argument.Period, argument.IsHardRealTime, argument.StateTableSize, true)
{
}

mtsTaskPeriodic::~mtsTaskPeriodic()
{
    CMN_LOG_CLASS_RUN_DEBUG << "mtsTaskPeriodic destructor: deleting task " << Name << std::endl;
    // the thread must no longer wait on the timer when the timer goes
    EndThreadBeforeDestruction();
}

// Tests both forms of the period because they can disagree: 1e300 s is positive in Period, but
// AbsolutePeriod stays 0, so GetPeriodicity gives 0 and the period is refused.
bool mtsTaskPeriodic::CheckPeriod(void)
{
    // also false for a period that is not a number
    if (Period > 0.0 && GetPeriodicity() > 0.0) {
        return true;
    }
    CMN_LOG_CLASS_INIT_ERROR << "constructor: invalid period " << Period << " s for periodic task \"" << Name
                             << "\", the period must be greater than 0; the task will not be created" << std::endl;
    return false;
}

void mtsTaskPeriodic::Create(void * data)
{
    if (!PeriodIsValid) {
        CMN_LOG_CLASS_INIT_ERROR << "Create: periodic task \"" << Name << "\" has an invalid period (" << Period
                                 << " s) and cannot be created" << std::endl;
        return;
    }
    mtsTaskContinuous::Create(data);
}

double mtsTaskPeriodic::GetPeriodicity(void) const
{
    return AbsolutePeriod.ToSeconds();
}

bool mtsTaskPeriodic::IsPeriodic(void) const
{
    return Period > 0.0;
}

void mtsTaskPeriodic::StartupInternal(void)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "Starting StartupInternal (periodic) for " << Name << std::endl;
    ThreadBuddy.Create(Name.c_str(), AbsolutePeriod, PeriodicStackSize);
    mtsTaskContinuous::StartupInternal();
    // A task without a thread of its own runs this in the thread that has yet to call Start, so
    // waiting here for the state to leave READY would never end; CaptureThread skips the wait.
    if (IsHardRealTime) {
        // waits period by period inside the start-up until started (or killed)
        while (State == mtsComponentState::READY && !CaptureThread) {
            ThreadBuddy.WaitForPeriod();
        }
        ThreadBuddy.MakeHardRealTime();
    }
}

void * mtsTaskPeriodic::RunInternal(void * data)
{
    if (!BeginThreadBody(data)) {
        return nullptr;
    }
    while (LoopGoesOn()) {
        if (State == mtsComponentState::ACTIVE) {
            RunOneCycle();
            // With a Period of 0.01, a cycle from Tic 5.000 to Toc 5.012 took 0.012 s and sets the
            // flag; later short cycles leave it set. The relaxed store orders no other memory, so
            // a reader that sees the flag cannot rely on seeing the cycle's other writes.
            if (StateTable.GetToc().Value - StateTable.GetTic().Value > Period) {
                OverranPeriod.store(true, std::memory_order_relaxed);
            }
        }
        // Outside the ACTIVE test, so that a READY task also sleeps between looks at its state
        // instead of spinning.
        ThreadBuddy.WaitForPeriod();
    }
    CMN_LOG_CLASS_RUN_WARNING << "End of task " << Name << std::endl;
    EndOfThreadBody();
    return ReturnValue;
}

// Undoes the start-up in reverse: hard real-time mode ends while the timer still exists, then the
// timer goes, then the base cleans up.
void mtsTaskPeriodic::CleanupInternal(void)
{
    if (IsHardRealTime) {
        ThreadBuddy.MakeSoftRealTime();
    }
    ThreadBuddy.ReleaseHook();
    ThreadBuddy.Delete();
    mtsTaskContinuous::CleanupInternal();
}

void mtsTaskPeriodic::Suspend(void)
{
    if (State == mtsComponentState::ACTIVE) {
        mtsTaskContinuous::Suspend();
        ThreadBuddy.Suspend();
        CMN_LOG_CLASS_RUN_DEBUG << "Suspended task " << Name << std::endl;
    }
}

void mtsTaskPeriodic::WakeThread(void)
{
    ThreadBuddy.Resume();
}
