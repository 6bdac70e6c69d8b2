#include <osaThread.h>
#include <osaInternals.h>
#include <osaSleep.h>

#include <cmnAssert.h>
#include <cmnLogger.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace {
    // shared by the object and the thread it started, so that either may go first
    struct osaThreadControl {
        std::mutex Mutex;
        std::condition_variable Changed;
        unsigned int Number = 0;
        bool Started = false;   // the thread has published its number (never, for an adopted thread)
        bool Proceed = false;   // the object is complete, the routine may run
        bool Finished = false;  // the routine has returned (or the thread unwound)
        // a handle not yet joined nor detached; whoever clears the flag, under the mutex, joins
        // or detaches it, so that any number of threads may wait for the thread at once
        bool Joinable = false;
        pthread_t Handle;
        std::atomic<bool> StopRequested{false};
    };

    struct osaThreadInternals {
        std::shared_ptr<osaThreadControl> Control;
    };

    struct osaThreadStart {
        std::shared_ptr<osaThreadControl> Control;
        osaThread::StartRoutineType Routine;
        void * Argument;
    };

    // marks the thread finished however the routine leaves, pthread_exit included
    struct osaThreadFinishedMarker {
        osaThreadControl & Control;
        ~osaThreadFinishedMarker() {
            std::lock_guard<std::mutex> lock(Control.Mutex);
            Control.Finished = true;
            Control.Changed.notify_all();
        }
    };

    void * osaThreadTrampoline(void * argument)
    {
        std::unique_ptr<osaThreadStart> start(static_cast<osaThreadStart *>(argument));
        osaThreadControl & control = *start->Control;
        {
            std::unique_lock<std::mutex> lock(control.Mutex);
            control.Number = static_cast<unsigned int>(gettid());
            control.Started = true;
            control.Changed.notify_all();
            control.Changed.wait(lock, [&control] { return control.Proceed; });
        }
        osaThreadFinishedMarker marker{control};
        return start->Routine(start->Argument);
    }

    // true when the calling thread is the one the control stands for
    bool IsCallingThread(const osaThreadControl & control)
    {
        return control.Started && (control.Number == static_cast<unsigned int>(gettid()));
    }

    // joins the finished thread, unless another caller has joined or detached it already
    void JoinFinished(osaThreadControl & control, std::unique_lock<std::mutex> & lock)
    {
        if (control.Joinable) {
            control.Joinable = false;
            const pthread_t handle = control.Handle;
            lock.unlock();
            pthread_join(handle, nullptr);
        }
    }

    // lets the thread run on without anyone joining it
    void ReleaseHandle(const std::shared_ptr<osaThreadControl> & control)
    {
        if (control) {
            std::lock_guard<std::mutex> lock(control->Mutex);
            if (control->Joinable) {
                control->Joinable = false;
                pthread_detach(control->Handle);
            }
        }
    }
}

unsigned int osaThread::SizeOfInternals(void)
{
    return sizeof(osaThreadInternals);
}

osaThread::osaThread(void):
    SchedulingPolicy(0),
    Priority(0),
    Valid(false)
{
    std::memset(Name, 0, sizeof(Name));
    CMN_ASSERT(sizeof(Internals) >= SizeOfInternals());
    new (Internals) osaThreadInternals();
}

osaThread::~osaThread()
{
    osaThreadInternals & internals = osaInternalsOf<osaThreadInternals>(Internals);
    ReleaseHandle(internals.Control);
    internals.~osaThreadInternals();
}

void osaThread::StoreName(const char * name)
{
    if (name) {
        std::strncpy(Name, name, 5);
        Name[5] = '\0';
    } else {
        std::strcpy(Name, "XXXXX");
    }
}

bool osaThread::CreateInternal(const char * name, StartRoutineType startRoutine, void * startArgument)
{
    CMN_LOG_INIT_VERBOSE << "osaThread::CreateInternal: create thread named: " << (name ? name : "Unnamed") << std::endl;

    std::shared_ptr<osaThreadControl> control = std::make_shared<osaThreadControl>();
    osaThreadStart * start = new osaThreadStart{control, startRoutine, startArgument};
    pthread_t handle;
    const int result = pthread_create(&handle, nullptr, osaThreadTrampoline, start);
    if (result != 0) {
        delete start;
        CMN_LOG_INIT_ERROR << "osaThread::CreateInternal: failed to start thread named: "
                           << (name ? name : "Unnamed") << ", error = " << result << std::endl;
        return false;
    }

    std::unique_lock<std::mutex> lock(control->Mutex);
    control->Changed.wait(lock, [&control] { return control->Started; });
    control->Handle = handle;
    control->Joinable = true;

    osaThreadInternals & internals = osaInternalsOf<osaThreadInternals>(Internals);
    ReleaseHandle(internals.Control);
    internals.Control = control;
    ThreadId.SetNumber(control->Number);
    StoreName(name);
    Valid = true;

    control->Proceed = true;
    control->Changed.notify_all();
    return true;
}

void osaThread::CreateFromCurrentThread(const char * name, int priority, int policy)
{
    Priority = priority;
    SchedulingPolicy = policy;
    osaThreadInternals & internals = osaInternalsOf<osaThreadInternals>(Internals);
    ReleaseHandle(internals.Control);
    internals.Control = std::make_shared<osaThreadControl>();
    ThreadId = osaGetCurrentThreadId();
    StoreName(name);
    Valid = true;
}

void osaThread::Kill(double timeoutInSeconds)
{
    if (!Valid) {
        return;
    }
    Valid = false;
    osaThreadControl & control = *osaInternalsOf<osaThreadInternals>(Internals).Control;
    control.StopRequested = true;
    Signal.Raise();

    std::unique_lock<std::mutex> lock(control.Mutex);
    // an adopted thread has nothing to join, and a thread cannot join itself: a later Wait from
    // another thread joins it
    if (!control.Started || IsCallingThread(control)) {
        return;
    }
    const double bound = (timeoutInSeconds > 0.0) ? std::fmin(timeoutInSeconds, 1.0e9) : 0.0;
    if (control.Changed.wait_for(lock, std::chrono::duration<double>(bound), [&control] { return control.Finished; })) {
        JoinFinished(control, lock);
        return;
    }
    lock.unlock();
    CMN_LOG_RUN_ERROR << "osaThread::Kill: thread " << Name << " (" << ThreadId
                      << ") did not stop within " << timeoutInSeconds << " s, it is left running" << std::endl;
    ReleaseHandle(osaInternalsOf<osaThreadInternals>(Internals).Control);
}

void osaThread::Wait(void)
{
    const std::shared_ptr<osaThreadControl> control = osaInternalsOf<osaThreadInternals>(Internals).Control;
    if (!control) {
        return;
    }
    std::unique_lock<std::mutex> lock(control->Mutex);
    if (!control->Started || control->Finished) {
        JoinFinished(*control, lock);
        return;
    }
    if (IsCallingThread(*control)) {
        lock.unlock();
        CMN_LOG_RUN_ERROR << "osaThread::Wait: a thread cannot wait for itself to end" << std::endl;
        return;
    }
    control->Changed.wait(lock, [&control] { return control->Finished; });
    JoinFinished(*control, lock);
}

void osaThread::Sleep(double timeInSeconds)
{
    if (ThreadId != osaGetCurrentThreadId()) {
        CMN_LOG_RUN_VERBOSE << "osaThread::Sleep: Calling osaSleep for external thread" << std::endl;
        osaSleep(timeInSeconds);
    } else {
        Signal.Wait(timeInSeconds);
    }
}

void osaThread::Yield(void)
{
    sched_yield();
}

bool osaThread::WaitForWakeup(void)
{
    return Signal.Wait();
}

void osaThread::Wakeup(void)
{
    Signal.Raise();
}

bool osaThread::IsStopRequested(void) const
{
    const osaThreadInternals & internals = osaInternalsOf<osaThreadInternals>(Internals);
    return internals.Control && internals.Control->StopRequested;
}

osaThreadId osaThread::GetId(void) const
{
    return ThreadId;
}

const char * osaThread::GetName(void) const
{
    return Name;
}

bool osaThread::IsValid(void) const
{
    return Valid;
}

int osaThread::GetPriority(void) const
{
    return Priority;
}

// this platform leaves the thread's priority as the system gives it
void osaThread::SetPriority(int /* priority */)
{
}

int osaThread::GetSchedulingPolicy(void) const
{
    return SchedulingPolicy;
}

void osaThread::SetSchedulingPolicy(int /* policy */)
{
}
