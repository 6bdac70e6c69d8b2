// A component with a thread of execution, a default state table and a thread-safe life cycle.
#pragma once

#include <mtsComponent.h>
#include <mtsExecutionResult.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionWrite.h>
#include <mtsStateTable.h>

#include <osaMutex.h>
#include <osaThread.h>
#include <osaThreadSignal.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class mtsCallableVoidBase;
class mtsMailBox;

// The kinds of task (continuous, periodic, signal-driven, main-thread, callback) decide when cycles
// happen and which thread runs them; this base holds what they share:
// - the life cycle CONSTRUCTED -> INITIALIZING -> READY <-> ACTIVE -> FINISHING -> FINISHED,
//   every change announced first to the tasks this one drives ("ChangeStateEvent" of "ExecOut"),
//   then written and announced to the manager component under StateChangeMutex (so that the
//   manager hears concurrent changes in their order), then signalled through StateChangeSignal;
//   from FINISHING on no change leads back, so that a start or a start-up racing Kill is dropped;
// - start-up (every MTS_REQUIRED interface connected, then the user's Startup) and clean-up;
// - one cycle: state tables started, the manager's requests run, Run, tables advanced, then
//   "RunEvent" so that driven tasks run their cycle in this thread;
// - queued provided interfaces and a 64-slot mailbox ("<name>Events") for each required
//   interface, so that everything run on behalf of others runs in the task's thread.
// A task whose "ExecIn" is connected to another task's "ExecOut" has no thread of its own: it
// starts up and runs its cycles in its driver's thread and follows the driver's state changes.
//
// A task that stops for good (its clean-up, or Kill before it was ever created) closes its
// mailboxes: what is queued for it is dropped, every caller waiting on it is released with
// RESULT_DISABLED, and later queued calls are refused at once. The internal interface is the
// exception: its callers run its requests themselves while the task is not active, so what is
// left there is run, and it stays open.
//
// Threads: the state is read without the lock (an atomic value). Waiting for a state never
// blocks the task's own thread. The thread a task adopted (the caller's, or its driver's) is
// never joined: only a thread the task started is. A cycle allocates nothing.
class mtsTask: public mtsComponent
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    mtsTask(const std::string & name, uint32_t sizeStateTable);
    ~mtsTask() override;

    // "Task name: <name>", the default state table, then the interface maps.
    void ToStream(std::ostream & outputStream) const override;
    void Configure(const std::string & filename = "") override;
    void Create(void) override;
    void Kill(void) override;
    mtsInterfaceProvided * AddInterfaceProvided(const std::string & interfaceName,
                                                mtsInterfaceQueueingPolicy queueingPolicy = MTS_COMMANDS_FOLLOW_COMPONENT_POLICY,
                                                bool isProxy = false) override;
    mtsInterfaceRequired * AddInterfaceRequired(const std::string & interfaceName,
                                                mtsRequiredType required = MTS_REQUIRED) override;
    using mtsComponent::AddInterfaceRequired;
    // True when the state equals the one asked for on return; from the task's own thread, at once.
    bool WaitForState(mtsComponentState desiredState, double timeout) override;

    // The thread body: ReturnValue when it ends normally, null when it returns early.
    virtual void * RunInternal(void * data) = 0;
    virtual void StartupInternal(void);
    virtual void CleanupInternal(void);
    virtual void SetThreadStartData(void * data) {
        ThreadStartData = data;
    }
    virtual void SetThreadReturnValue(void * returnValue) {
        ReturnValue = returnValue;
    }
    // The user's code of one cycle.
    virtual void Run(void) = 0;
    virtual void Create(void * data) = 0;
    virtual bool WaitUntilReady(double timeout);
    // True unless the task was finishing and did not finish in time; joins a thread the task started.
    virtual bool WaitToTerminate(double timeout);
    virtual void WaitForWakeup(void);
    virtual void Wakeup(void);
    virtual bool IsPeriodic(void) const {
        return false;
    }
    virtual bool PeriodOverrun(void) const {
        return OverranPeriod.load(std::memory_order_relaxed);
    }
    virtual void ClearPeriodOverrun(void) {
        OverranPeriod.store(false, std::memory_order_relaxed);
    }

    void ChangeState(mtsComponentState::Enum newState);
    void RunOneCycle(void);
    // With checkForMultipleRuns, a second emission in the same cycle answers RESULT_DISABLED.
    mtsExecutionResult EmitRunEvent(bool checkForMultipleRuns);
    // Handlers of the driver's "RunEvent" and "ChangeStateEvent", run in the driver's thread.
    void RunEventHandler(void);
    void ChangeStateEventHandler(const mtsComponentState & newState);
    // Post-command-queued callable of the internal provided interface.
    void ProcessInternalMailbox(void);
    bool CheckForOwnThread(void) const;
    // id of the task's thread (started or adopted); a default id while it has none
    osaThreadId GetThreadId(void) const {
        return HasThread() ? ThreadIdentity.load(std::memory_order_acquire) : osaThreadId();
    }
    // From the task's own thread a wait that Wakeup ends early; from another a plain sleep.
    void Sleep(double timeInSeconds);
    // the number of the cycle in progress
    uint64_t GetTick(void) const;
    void SetStartWaitTimeout(double timeoutInSeconds) {
        StartWaitTimeout = timeoutInSeconds;
    }
    mtsStateTable * GetDefaultStateTable(void) {
        return &StateTable;
    }

protected:
    // The condition of a thread loop: the state is read once, as another thread may move it from
    // READY to ACTIVE between two reads, and a loop that read ACTIVE, then READY, would end.
    bool LoopGoesOn(void) const {
        const mtsComponentState::Enum state = State.GetState();
        return ((state == mtsComponentState::ACTIVE) || (state == mtsComponentState::READY))
            && !Thread.IsStopRequested();
    }
    // the component that owns the interface "ExecIn" is connected to, or null
    mtsComponent * GetDriver(void) const;
    bool IsDriven(void) const {
        return GetDriver() != nullptr;
    }
    // Runs the thread body (the kind's RunInternal) on a new thread; false, logged by the thread
    // layer, when none could be started.
    bool CreateOwnThread(void * data);
    // Makes the calling thread the task's thread (the caller's, or the driver's).
    void AdoptCurrentThread(void);
    // a thread was started or adopted
    bool HasThread(void) const {
        return ThreadAssigned.load(std::memory_order_acquire);
    }
    // Asks the thread the task started to stop and joins it within the bound; a thread that does
    // not stop is left running and logged (it may hold a lock). Does nothing for an adopted thread.
    void StopOwnThread(double timeoutInSeconds);
    // The shared provided-interface factory of the kinds of task: queued interfaces get the given
    // callable, the internal interface the internal-mailbox one; taskName is the task's name as the
    // kind's log lines write it, unqueuedWarning the kind's warning after the policy.
    mtsInterfaceProvided * AddInterfaceProvidedOfTask(const std::string & interfaceName,
                                                      mtsInterfaceQueueingPolicy queueingPolicy, bool isProxy,
                                                      mtsCallableVoidBase * postCommandQueuedCallable,
                                                      const std::string & taskName,
                                                      const std::string & unqueuedWarning);
    // A required interface with its own mailbox "<name>Events" of 64 slots, which the interface
    // keeps (it goes with the interface when that is removed).
    mtsInterfaceRequired * AddInterfaceRequiredWithMailBox(const std::string & interfaceName, mtsRequiredType required,
                                                           mtsCallableVoidBase * postCommandQueuedCallable);

    // WaitForState, or with orLater a wait for the state or any later one
    bool WaitForStateReached(mtsComponentState desiredState, double timeout, bool orLater);

    osaThread Thread;
    double StartWaitTimeout;
    osaMutex StateChangeMutex;
    osaThreadSignal StateChangeSignal;
    mtsStateTable StateTable;
    // written by the task's thread, read and cleared by anyone
    std::atomic<bool> OverranPeriod;
    void * ThreadStartData;
    void * ReturnValue;
    mtsInterfaceRequired * InterfaceExecIn;
    mtsInterfaceProvided * InterfaceExecOut;
    mtsFunctionVoid RunEvent;
    bool RunEventCalled;
    mtsFunctionWrite ChangeStateEvent;
    mtsCallableVoidBase * InternalMailboxCallable;

private:
    // closes the mailboxes (mtsComponent::CloseMailBoxes) under the state lock, logging what it dropped
    void ReleaseCallers(void);
    // the entry of a thread the task starts: notes its identity, then the kind's thread body
    void * OwnThreadEntry(void * data);
    // Thread's identity, readable from any thread: a driven task adopts its driver's thread while
    // others ask whether they are the task's thread.
    std::atomic<osaThreadId> ThreadIdentity;
    std::atomic<bool> ThreadAssigned;
    // the task started Thread itself (an adopted thread is never joined nor stopped)
    std::atomic<bool> ThreadOwned;
};
