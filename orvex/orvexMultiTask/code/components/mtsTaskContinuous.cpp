/*
 * Runs a task whose cycles follow one another while it is ACTIVE. Create obtains the thread and
 * moves the task to INITIALIZING, RunInternal does the start-up on that thread, Start and Suspend
 * switch between READY and ACTIVE, and Kill makes the loop end in the clean-up. A thread of the
 * task's own enters RunInternal once; the caller's thread enters it twice, from Create for the
 * start-up and from Start for the loop, with CaptureThread set in between. A driven task is turned
 * away at the top of RunInternal.
 */
#include <mtsTaskContinuous.h>

#include <mtsInterfaceRequired.h>

CMN_IMPLEMENT_SERVICES_DERIVED(mtsTaskContinuous, mtsTask)

mtsTaskContinuous::mtsTaskContinuous(const std::string & name, uint32_t sizeStateTable, bool newThread):
    mtsTask(name, sizeStateTable),
    NewThread(newThread),
    CaptureThread(false)
{
}

mtsTaskContinuous::mtsTaskContinuous(const mtsTaskContinuousConstructorArg & argument):
    mtsTaskContinuous(argument.Name, argument.StateTableSize, argument.NewThread)
{
}

mtsTaskContinuous::~mtsTaskContinuous()
{
    CMN_LOG_CLASS_INIT_VERBOSE << "Deleting task " << Name << ", current state = " << State.GetStateName() << std::endl;
    EndThreadBeforeDestruction();
}

// Meant for destructors, where virtual calls stop at the class being destroyed. When a derived
// kind has already finished the task, the call from this class skips Kill and only repeats the
// wait.
void mtsTaskContinuous::EndThreadBeforeDestruction(void)
{
    if (State != mtsComponentState::FINISHED) {
        Kill();
    }
    // also joins a thread that has finished but not yet exited
    if (State >= mtsComponentState::FINISHING) {
        WaitToTerminate(1.0);
    }
    if (State != mtsComponentState::FINISHED && NewThread) {
        CMN_LOG_CLASS_INIT_VERBOSE << "mtsTaskContinuous destructor: Deleting thread for " << Name << std::endl;
        StopOwnThread(osaThread::DefaultKillTimeout);
    }
}

bool mtsTaskContinuous::RefuseWhenDriven(void)
{
    const mtsComponent * driver = GetDriver();
    if (driver) {
        CMN_LOG_CLASS_RUN_ERROR << "RunInternal for " << Name << " called, even though task receives thread from "
                                << driver->GetName() << std::endl;
        return true;
    }
    return false;
}

void mtsTaskContinuous::Create(void * data)
{
    if (State != mtsComponentState::CONSTRUCTED) {
        CMN_LOG_CLASS_INIT_ERROR << "Create: task " << Name << " cannot be created, state = " << State.GetStateName()
                                 << std::endl;
        return;
    }
    if (mtsComponent * driver = GetDriver()) {
        CMN_LOG_CLASS_INIT_VERBOSE << "Create: getting thread from component " << driver->GetName() << std::endl;
        ChangeState(mtsComponentState::INITIALIZING);
        const mtsTask * driverTask = dynamic_cast<const mtsTask *>(driver);
        if (driverTask && driverTask->CheckForOwnThread()) {
            CMN_LOG_CLASS_INIT_VERBOSE << "Create: special case initialization from " << driver->GetName() << std::endl;
            AdoptCurrentThread();
            StartupInternal();
        }
        // otherwise the start-up happens at the driver's next "RunEvent"
        return;
    }
    // not driven at creation: can no longer be
    {
        const std::unique_lock<std::recursive_mutex> unbinding = HoldProcessUnbinding();
        RemoveInterfaceRequired("ExecIn", true);
        InterfaceExecIn = nullptr;
    }
    if (NewThread) {
        CMN_LOG_CLASS_INIT_VERBOSE << "Create: creating thread for task " << Name << std::endl;
        // Set before the thread exists: a body that still read CONSTRUCTED would skip both the
        // start-up and the loop and go straight to the clean-up.
        ChangeState(mtsComponentState::INITIALIZING);
        CreateOwnThread(data);
    } else {
        CMN_LOG_CLASS_INIT_VERBOSE << "Create: using current thread for task " << Name << std::endl;
        AdoptCurrentThread();
        // Must be set before RunInternal, as it makes BeginThreadBody return false after the
        // start-up. Otherwise Create would enter the loop and sleep as READY on the very thread
        // that has to call Start.
        CaptureThread = true;
        ChangeState(mtsComponentState::INITIALIZING);
        // the start-up only: the loop is entered from Start
        RunInternal(data);
    }
}

bool mtsTaskContinuous::BeginThreadBody(void * data)
{
    if (RefuseWhenDriven()) {
        return false;
    }
    if (State == mtsComponentState::INITIALIZING) {
        // Kept because Start has no data argument and passes this value when it enters the loop.
        SetThreadStartData(data);
        StartupInternal();
        // on the caller's thread the loop is entered from Start
        return !CaptureThread;
    }
    return true;
}

void * mtsTaskContinuous::RunInternal(void * data)
{
    if (!BeginThreadBody(data)) {
        return nullptr;
    }
    // a failed start-up (still INITIALIZING) does not enter the loop
    while (LoopGoesOn()) {
        // The state is tested again after each wake-up, so one that comes without a change of
        // state leads back to sleep. Start gives ACTIVE and a cycle follows; Kill gives FINISHING,
        // which skips the cycle and ends the outer loop too.
        while (State == mtsComponentState::READY && !Thread.IsStopRequested()) {
            CMN_LOG_CLASS_INIT_VERBOSE << "RunInternal: " << Name << " Wait to start." << std::endl;
            WaitForWakeup();
        }
        if (State == mtsComponentState::ACTIVE) {
            RunOneCycle();
        }
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "RunInternal: ending task " << Name << std::endl;
    EndOfThreadBody();
    return ReturnValue;
}

void mtsTaskContinuous::EndOfThreadBody(void)
{
    LeaveAsMainTask(this);
    CleanupInternal();
}

void mtsTaskContinuous::Start(void)
{
    if (State == mtsComponentState::INITIALIZING) {
        // not started by this call: a later Start finds the task READY
        WaitUntilReady(StartWaitTimeout);
        return;
    }
    if (State == mtsComponentState::READY) {
        CMN_LOG_CLASS_INIT_VERBOSE << "Start: starting task " << Name << std::endl;
        // Refused before the state changes, so the task stays READY and the right thread can still
        // start it.
        if (CaptureThread && !CheckForOwnThread()) {
            CMN_LOG_CLASS_INIT_ERROR << "Start: cannot start task " << Name << " (wrong thread)" << std::endl;
            return;
        }
        // Comes before the wake-up, since a thread that woke while still READY would go back to
        // sleep.
        ChangeState(mtsComponentState::ACTIVE);
        if (CaptureThread) {
            EnterAsMainTask(this);
            // Cleared before the loop so that a Kill called from within a cycle leaves the
            // clean-up to the end of RunInternal instead of doing it a second time.
            CaptureThread = false;
            CMN_LOG_CLASS_INIT_VERBOSE << "Start: started task " << Name << " with current thread" << std::endl;
            // returns once the task has ended and cleaned up
            RunInternal(ThreadStartData);
        }
        WakeThread();
        CMN_LOG_CLASS_INIT_VERBOSE << "Start: started task " << Name << std::endl;
    } else if (State != mtsComponentState::ACTIVE) {
        CMN_LOG_CLASS_INIT_ERROR << "Start: could not start task " << Name << ", state = " << State.GetStateName()
                                 << "(File: " << cmnFileNameWithoutPath(__FILE__) << " Line: " << __LINE__ << " - )"
                                 << std::endl;
    }
}

void mtsTaskContinuous::Suspend(void)
{
    if (State == mtsComponentState::ACTIVE) {
        CMN_LOG_CLASS_RUN_VERBOSE << "Suspend: suspending task " << Name << std::endl;
        // A cycle in progress runs to its end; the loop then finds READY and sleeps until the next
        // Start.
        ChangeState(mtsComponentState::READY);
    }
}

void mtsTaskContinuous::Kill(void)
{
    // Read first because mtsTask::Kill changes the state, after which a sleeping READY task could
    // not be told from an ACTIVE one.
    const mtsComponentState::Enum before = State.GetState();
    mtsTask::Kill();
    // A task on the caller's thread whose loop was never entered has no thread body left to
    // finish it: killed from that thread, it cleans up here.
    if (CaptureThread && State == mtsComponentState::FINISHING && CheckForOwnThread()) {
        CaptureThread = false;
        EndOfThreadBody();
        return;
    }
    // a thread waiting to start sees FINISHING and ends
    if (before == mtsComponentState::READY) {
        WakeThread();
    }
}

void mtsTaskContinuous::WakeThread(void)
{
    Thread.Wakeup();
}
