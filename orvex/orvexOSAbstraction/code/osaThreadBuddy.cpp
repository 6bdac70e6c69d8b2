#include <osaThreadBuddy.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <pthread.h>
#include <sys/prctl.h>
#include <time.h>

struct osaThreadBuddy::Internals {
    // read once per sleep by the periodic thread, switched by any thread
    std::atomic<bool> Suspended{false};
    // monotonic time in nanoseconds at the end of the previous wait; 0: no wait yet
    int64_t LastRelease = 0;
    // at most 5 characters and a terminating zero
    char Name[6] = {0};
    // the thread whose timer slack the first wait tightened, and that slack before, in nanoseconds
    bool SlackTightened = false;
    pthread_t SlackThread;
    unsigned long FormerSlack = 0;
};

namespace {
    // the least timer slack (in nanoseconds) a thread can have; 0 would mean the default
    const unsigned long TightTimerSlack = 1;

    // the counter of the periodic waits: the clock the sleeps are measured on
    int64_t MonotonicNow(void)
    {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    }
}

osaThreadBuddy::osaThreadBuddy(void):
    Period(0.0),
    Block(new Internals)
{
}

osaThreadBuddy::~osaThreadBuddy()
{
    Delete();
}

void osaThreadBuddy::TightenTimerSlack(void)
{
    if (Block->SlackTightened) {
        return;
    }
    const int former = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    if ((former >= 0) && (prctl(PR_SET_TIMERSLACK, TightTimerSlack, 0, 0, 0) == 0)) {
        Block->SlackTightened = true;
        Block->SlackThread = pthread_self();
        Block->FormerSlack = static_cast<unsigned long>(former);
    }
}

void osaThreadBuddy::RestoreTimerSlack(void)
{
    // another thread's slack is out of reach; a thread that ends takes its slack with it
    if (Block->SlackTightened && pthread_equal(Block->SlackThread, pthread_self())) {
        prctl(PR_SET_TIMERSLACK, Block->FormerSlack, 0, 0, 0);
    }
    Block->SlackTightened = false;
}

void osaThreadBuddy::Create(const char * name, const osaAbsoluteTime & period, int /* stackSize */)
{
    Period = static_cast<double>(static_cast<int64_t>(period.sec) * 1000000000LL + period.nsec);
    Block->Suspended = false;
    Block->LastRelease = 0;
    std::memset(Block->Name, 0, sizeof(Block->Name));
    if (name) {
        std::strncpy(Block->Name, name, 5);
    }
}

void osaThreadBuddy::Create(const char * name, double periodInNanoseconds, int stackSize)
{
    osaAbsoluteTime period;
    // a period that is not a number, or beyond what 32-bit seconds hold, leaves the buddy aperiodic
    if (std::fabs(periodInNanoseconds) < 2.0e18) {
        const int64_t seconds = static_cast<int64_t>(periodInNanoseconds * 1e-9);
        if (seconds >= INT32_MIN && seconds <= INT32_MAX) {
            period.sec = static_cast<int32_t>(seconds);
            period.nsec = static_cast<int32_t>(static_cast<int64_t>(periodInNanoseconds) - seconds * 1000000000LL);
        }
    }
    Create(name, period, stackSize);
}

bool osaThreadBuddy::IsPeriodic(void) const
{
    return Period > 0.0;
}

double osaThreadBuddy::GetPeriod(void) const
{
    return Period;
}

const char * osaThreadBuddy::GetName(void) const
{
    return Block->Name;
}

void osaThreadBuddy::SleepUntil(int64_t deadline) const
{
    timespec due;
    due.tv_sec = static_cast<time_t>(deadline / 1000000000LL);
    due.tv_nsec = static_cast<long>(deadline % 1000000000LL);
    // an interrupted sleep resumes towards the same deadline
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
    }
}

void osaThreadBuddy::WaitForPeriod(void)
{
    if (!IsPeriodic()) {
        return;
    }
    if (Block->LastRelease == 0) {
        TightenTimerSlack();
        Block->LastRelease = MonotonicNow();
    }
    const int64_t period = static_cast<int64_t>(Period);
    do {
        // a deadline already past (an overrun) returns at once
        SleepUntil(Block->LastRelease + period);
        Block->LastRelease = MonotonicNow();
    } while (Block->Suspended);
}

int64_t osaThreadBuddy::GetLastRelease(void) const
{
    return Block->LastRelease;
}

void osaThreadBuddy::WaitForFullPeriod(void)
{
    if (IsPeriodic()) {
        SleepUntil(MonotonicNow() + static_cast<int64_t>(Period));
    }
}

void osaThreadBuddy::Suspend(void)
{
    Block->Suspended = true;
}

void osaThreadBuddy::Resume(void)
{
    Block->Suspended = false;
}

void osaThreadBuddy::Delete(void)
{
    // the sleeps hold no timer object: only the thread's timer slack is given back
    RestoreTimerSlack();
}

void osaThreadBuddy::MakeHardRealTime(void)
{
}

void osaThreadBuddy::MakeSoftRealTime(void)
{
}

void osaThreadBuddy::ReleaseHook(void)
{
}
