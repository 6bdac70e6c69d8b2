#include <mtsTask.h>

#include <mtsCallableVoidMethod.h>
#include <mtsGenericObjectProxy.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsMailBox.h>

#include <osaGetTime.h>
#include <osaSleep.h>

#include <mutex>
#include <ostream>

CMN_IMPLEMENT_SERVICES_DERIVED(mtsTask, mtsComponent)

namespace {
    typedef std::lock_guard<std::recursive_mutex> Lock;

    // slots of the mailbox each required interface of a task gets for its event handlers
    const size_t RequiredMailBoxSize = 64;

    // Holds the task's recursive state lock for a scope.
    typedef std::lock_guard<osaMutex> StateLock;
}

mtsTask::mtsTask(const std::string & name, uint32_t sizeStateTable):
    mtsComponent(name),
    StartWaitTimeout(3.0),
    StateTable(static_cast<int32_t>(sizeStateTable), "StateTable"),
    OverranPeriod(false),
    ThreadStartData(nullptr),
    ReturnValue(nullptr),
    InterfaceExecIn(nullptr),
    InterfaceExecOut(nullptr),
    RunEvent(false),
    RunEventCalled(false),
    ChangeStateEvent(false),
    InternalMailboxCallable(nullptr),
    ThreadIdentity(osaThreadId()),
    ThreadAssigned(false),
    ThreadOwned(false)
{
    AddStateTable(&StateTable, true);
    InternalMailboxCallable = new mtsCallableVoidMethod<mtsTask>(&mtsTask::ProcessInternalMailbox, this);

    // the driver's events run here, in the driver's thread: never queued
    InterfaceExecIn = mtsComponent::AddInterfaceRequired("ExecIn", nullptr, MTS_OPTIONAL);
    if (InterfaceExecIn) {
        InterfaceExecIn->AddEventHandlerVoid(&mtsTask::RunEventHandler, this, "RunEvent", MTS_EVENT_HANDLER_NOT_QUEUED);
        InterfaceExecIn->AddEventHandlerWrite(&mtsTask::ChangeStateEventHandler, this, "ChangeStateEvent",
                                              MTS_EVENT_HANDLER_NOT_QUEUED);
    } else {
        CMN_LOG_CLASS_INIT_ERROR << "Failed to add ExecIn interface to " << Name << std::endl;
    }
    InterfaceExecOut = AddInterfaceProvidedWithSystemEvents("ExecOut", MTS_COMMANDS_FOLLOW_COMPONENT_POLICY);
    if (InterfaceExecOut) {
        InterfaceExecOut->AddEventVoid(RunEvent, "RunEvent");
        InterfaceExecOut->AddEventWrite(ChangeStateEvent, "ChangeStateEvent", mtsComponentState(State));
    } else {
        CMN_LOG_CLASS_INIT_ERROR << "Failed to add ExecOut interface to " << Name << std::endl;
    }
}

mtsTask::~mtsTask()
{
    CMN_LOG_CLASS_INIT_VERBOSE << "destructor: deleting task \"" << Name << "\"" << std::endl;
    if (State != mtsComponentState::FINISHED) {
        mtsTask::CleanupInternal();
    }
    // Kept until now rather than released at clean-up: the copies of the internal interface hold
    // it, and a request queued after the task has finished still reaches it.
    delete InternalMailboxCallable;
    InternalMailboxCallable = nullptr;
}

void mtsTask::ToStream(std::ostream & outputStream) const
{
    Lock lock(InterfacesMutex);
    outputStream << "Task name: " << Name << std::endl;
    StateTable.ToStream(outputStream);
    InterfacesProvidedOrOutput.ToStream(outputStream);
    InterfacesRequiredOrInput.ToStream(outputStream);
}

void mtsTask::Configure(const std::string &)
{
}

void mtsTask::Create(void)
{
    Create(nullptr);
}

void mtsTask::ChangeState(mtsComponentState::Enum newState)
{
    // A task once FINISHING only goes on to FINISHED: a start or an end of start-up racing a Kill
    // (both test the state before they change it) would otherwise undo the kill. Tested before the
    // driven tasks hear of the change, and again under the lock, where Kill changes the state.
    const auto undoesAnEnd = [this, newState]() {
        if ((State < mtsComponentState::FINISHING) || (newState >= mtsComponentState::FINISHING)) {
            return false;
        }
        CMN_LOG_CLASS_INIT_VERBOSE << "ChangeState: task \"" << Name << "\" was killed, stays \""
                                   << State.GetStateName() << "\"" << std::endl;
        return true;
    };
    if (State == newState || undoesAnEnd()) {
        return;
    }
    // A driven task forwards its driver's changes (ChangeStateEventHandler) instead of its own.
    // The handlers of driven tasks are not queued: they react before this task's state changes.
    if (!InterfaceExecIn || !InterfaceExecIn->GetConnectedInterface()) {
        ChangeStateEvent(mtsComponentState(newState));
    }
    {
        // announced under the lock that orders the changes: two threads that change the state at
        // once (the task's own, a starter) announce in the order they changed it, so that the
        // manager never keeps a state the task has left
        StateLock lock(StateChangeMutex);
        if (undoesAnEnd()) {
            return;
        }
        State = newState;
        AnnounceStateChange(newState);
    }
    StateChangeSignal.Raise();
}

bool mtsTask::WaitForState(mtsComponentState desiredState, double timeout)
{
    return WaitForStateReached(desiredState, timeout, false);
}

bool mtsTask::WaitForStateReached(mtsComponentState desiredState, double timeout, bool orLater)
{
    const auto reachedNow = [this, &desiredState, orLater]() {
        return orLater ? (State >= desiredState) : (State == desiredState);
    };
    if (reachedNow()) {
        return true;
    }
    if (CheckForOwnThread()) {
        CMN_LOG_CLASS_INIT_WARNING << "WaitForState(" << desiredState.GetStateName() << "): called from self for task \""
                                   << Name << "\"" << std::endl;
        return reachedNow();
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "WaitForState: waiting for task \"" << Name << "\" to enter state \""
                               << desiredState.GetStateName() << "\"" << std::endl;
    const double start = osaGetTime();
    const double end = start + timeout;
    double now = start;
    // a raise meant for another waiter, or one still pending, only makes the loop look again
    while (timeout > 0.0) {
        StateChangeSignal.Wait(timeout);
        now = osaGetTime();
        if (reachedNow()) {
            break;
        }
        timeout = end - now;
    }
    const bool reached = reachedNow();
    if (ManagerKillAllNotCalled()) {
        if (reached) {
            CMN_LOG_CLASS_INIT_VERBOSE << "WaitForState: waited for " << (now - start) << " seconds." << std::endl;
        } else {
            CMN_LOG_CLASS_INIT_ERROR << "WaitForState: task \"" << Name << "\" did not reach state \""
                                     << desiredState.GetStateName() << "\", current state is \""
                                     << State.GetStateName() << "\"" << std::endl;
        }
    }
    return reached;
}

bool mtsTask::WaitUntilReady(double timeout)
{
    // a task that is started as soon as it is ready (by its own thread) is never seen ready: any later
    // state ends the wait
    if (State == mtsComponentState::INITIALIZING) {
        WaitForStateReached(mtsComponentState::READY, timeout, true);
    }
    return State >= mtsComponentState::READY;
}

bool mtsTask::WaitToTerminate(double timeout)
{
    bool result = true;
    if (State < mtsComponentState::FINISHING) {
        CMN_LOG_CLASS_INIT_WARNING << "WaitToTerminate: not finishing task \"" << Name << "\"" << std::endl;
    } else if (State == mtsComponentState::FINISHING) {
        result = WaitForState(mtsComponentState::FINISHED, timeout);
    }
    // Only a thread the task started is joined: an adopted one (the main thread, a driver's) is
    // not the task's to wait for, and a thread never joins itself.
    if (State == mtsComponentState::FINISHED && ThreadOwned.load() && !CheckForOwnThread()) {
        CMN_LOG_CLASS_INIT_VERBOSE << "WaitToTerminate: waiting for task \"" << Name << "\" thread to exit."
                                   << std::endl;
        Thread.Wait();
    }
    return result;
}

void mtsTask::Kill(void)
{
    // decided and changed under the state lock: the thread's own end (FINISHED) cannot slip in
    // between and be overwritten with FINISHING
    StateLock lock(StateChangeMutex);
    if (State == mtsComponentState::FINISHED) {
        return;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "Kill: task \"" << Name << "\", current state \"" << State.GetStateName() << "\""
                               << std::endl;
    if (State == mtsComponentState::CONSTRUCTED) {
        // never started: nobody would ever run what was queued for it
        ReleaseCallers();
        ChangeState(mtsComponentState::FINISHED);
    } else {
        ChangeState(mtsComponentState::FINISHING);
    }
}

void mtsTask::StartupInternal(void)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "StartupInternal: started for task \"" << Name << "\"" << std::endl;
    bool success = true;
    {
        Lock lock(InterfacesMutex);
        for (const std::string & interfaceName : InterfacesRequiredOrInput.GetNames()) {
            const mtsInterfaceRequiredOrInput * required = InterfacesRequiredOrInput.GetItem(interfaceName, CMN_LOG_LEVEL_RUN_ERROR);
            if (!required || required->GetConnectedInterface()) {
                continue;
            }
            if (required->IsRequired() == MTS_REQUIRED) {
                CMN_LOG_CLASS_INIT_ERROR << "StartupInternal: void pointer to required/input interface \"" << Name
                                         << ":" << interfaceName
                                         << "\" (required/input not connected to provided/output)" << std::endl;
                success = false;
            } else {
                CMN_LOG_CLASS_INIT_WARNING << "StartupInternal: void pointer to optional required/input interface \""
                                           << Name << ":" << interfaceName
                                           << "\" (required/input not connected to provided/output)" << std::endl;
            }
        }
    }
    RunEventCalled = false;
    if (success) {
        Startup();
        ChangeState(mtsComponentState::READY);
    } else {
        CMN_LOG_CLASS_INIT_ERROR << "StartupInternal: task \"" << Name << "\" cannot be started." << std::endl;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "StartupInternal: ended for task \"" << Name << "\"" << std::endl;
    // driven tasks start up now, in this thread
    EmitRunEvent(true);
}

void mtsTask::CleanupInternal(void)
{
    Cleanup();
    {
        Lock lock(InterfacesMutex);
        StateTables.ForEachItem(&mtsStateTable::Cleanup);
        InterfacesProvidedOrOutput.ForEachItem(&mtsInterfaceProvidedOrOutput::Cleanup);
    }
    ReleaseCallers();
    ChangeState(mtsComponentState::FINISHED);
    CMN_LOG_CLASS_INIT_VERBOSE << "CleanupInternal: ended for task \"" << Name << "\"" << std::endl;
}

void mtsTask::ReleaseCallers(void)
{
    // Under the state lock: while the task is not active, the callers of the internal interface
    // empty its mailboxes themselves (ProcessInternalMailbox), under the same lock. That interface
    // stays open for them; what its last cycle left there runs now.
    StateLock lock(StateChangeMutex);
    mtsInterfaceProvided * const internal = GetInterfaceProvidedToManager();
    const size_t dropped = CloseMailBoxes(internal);
    if (internal) {
        internal->ProcessMailBoxes();
    }
    if (dropped > 0) {
        CMN_LOG_CLASS_RUN_WARNING << "task \"" << Name << "\" stopped for good: dropped " << dropped
                                  << " queued call(s), their callers are released" << std::endl;
    }
}

void mtsTask::RunOneCycle(void)
{
    RunEventCalled = false;
    {
        Lock lock(InterfacesMutex);
        StateTables.ForEachItem(&mtsStateTable::StartWhenAutomatic);
    }
    // the manager's requests run at the start of the cycle
    if (mtsInterfaceProvided * const internal = GetInterfaceProvidedToManager()) {
        internal->ProcessMailBoxes();
    }
    Run();
    {
        Lock lock(InterfacesMutex);
        StateTables.ForEachItem(&mtsStateTable::AdvanceWhenAutomatic);
    }
    EmitRunEvent(true);
}

mtsExecutionResult mtsTask::EmitRunEvent(bool checkForMultipleRuns)
{
    if (checkForMultipleRuns && RunEventCalled) {
        return mtsExecutionResult::RESULT_DISABLED;
    }
    RunEventCalled = true;
    return RunEvent();
}

void mtsTask::RunEventHandler(void)
{
    RunEventCalled = false;
    if (State == mtsComponentState::INITIALIZING && !HasThread()) {
        CMN_LOG_CLASS_RUN_VERBOSE << "RunEventHandler: initializing thread for " << Name << std::endl;
        AdoptCurrentThread();
        StartupInternal();
    } else if (State == mtsComponentState::ACTIVE) {
        RunOneCycle();
    } else {
        EmitRunEvent(true);
    }
}

void mtsTask::ChangeStateEventHandler(const mtsComponentState & newState)
{
    if (State == mtsComponentState::CONSTRUCTED && newState == mtsComponentState::INITIALIZING) {
        CMN_LOG_CLASS_RUN_VERBOSE << "ChangeStateEventHandler: calling Create for " << Name << std::endl;
        Create();
    } else if (State == mtsComponentState::ACTIVE && newState == mtsComponentState::READY) {
        CMN_LOG_CLASS_RUN_VERBOSE << "ChangeStateEventHandler: calling Suspend for " << Name << std::endl;
        Suspend();
    } else if (newState == mtsComponentState::FINISHING || newState == mtsComponentState::FINISHED) {
        CMN_LOG_CLASS_RUN_VERBOSE << "ChangeStateEventHandler: calling Kill for " << Name << std::endl;
        Kill();
        // A driven task runs no thread body that would clean it up: it ends with its driver, in
        // the driver's thread, when the driver announces its own end.
        if (newState == mtsComponentState::FINISHED && State == mtsComponentState::FINISHING && HasThread()) {
            CleanupInternal();
        }
    }
    ChangeStateEvent(newState);
}

void mtsTask::ProcessInternalMailbox(void)
{
    mtsInterfaceProvided * const internal = GetInterfaceProvidedToManager();
    if (!internal) {
        return;
    }
    // the choice and the execution are atomic with respect to state changes; a request run here
    // may change the state, and so take the lock again in this thread
    StateLock lock(StateChangeMutex);
    if (!IsActive()) {
        CMN_LOG_CLASS_INIT_VERBOSE << "Task " << Name << " not active, processing internal mailbox" << std::endl;
        internal->ProcessMailBoxes();
    } else {
        CMN_LOG_CLASS_INIT_VERBOSE << "Task " << Name << " active, not processing internal mailbox" << std::endl;
        Wakeup();
    }
}

mtsInterfaceProvided * mtsTask::AddInterfaceProvided(const std::string & interfaceName,
                                                     mtsInterfaceQueueingPolicy queueingPolicy, bool isProxy)
{
    return AddInterfaceProvidedOfTask(interfaceName, queueingPolicy, isProxy, nullptr, Name,
                                      ". This bypasses built-in thread safety mechanisms, make sure your commands are thread safe.");
}

mtsInterfaceProvided * mtsTask::AddInterfaceProvidedOfTask(const std::string & interfaceName,
                                                           mtsInterfaceQueueingPolicy queueingPolicy, bool isProxy,
                                                           mtsCallableVoidBase * postCommandQueuedCallable,
                                                           const std::string & taskName,
                                                           const std::string & unqueuedWarning)
{
    mtsInterfaceProvided * interfaceProvided = nullptr;
    if (queueingPolicy == MTS_COMMANDS_FOLLOW_COMPONENT_POLICY || queueingPolicy == MTS_COMMANDS_SHOULD_BE_QUEUED) {
        mtsCallableVoidBase * callable = IsNameOfInterfaceInternalProvided(interfaceName)
            ? InternalMailboxCallable : postCommandQueuedCallable;
        interfaceProvided = new mtsInterfaceProvided(interfaceName, this, MTS_COMMANDS_SHOULD_BE_QUEUED, callable, isProxy);
    } else {
        CMN_LOG_CLASS_INIT_WARNING << "AddInterfaceProvided: adding provided interface \"" << interfaceName
                                   << "\" with policy MTS_COMMANDS_SHOULD_NOT_BE_QUEUED to task \"" << Name << "\""
                                   << unqueuedWarning << std::endl;
        interfaceProvided = new mtsInterfaceProvided(interfaceName, this, MTS_COMMANDS_SHOULD_NOT_BE_QUEUED, nullptr, isProxy);
    }
    Lock lock(InterfacesMutex);
    if (!InterfacesProvidedOrOutput.AddItem(interfaceName, interfaceProvided, CMN_LOG_LEVEL_RUN_ERROR)) {
        CMN_LOG_CLASS_INIT_ERROR << "AddInterfaceProvided: task " << taskName << " unable to add interface \""
                                 << interfaceName << "\"" << std::endl;
        delete interfaceProvided;
        return nullptr;
    }
    InterfacesProvidedList.push_back(interfaceProvided);
    return interfaceProvided;
}

mtsInterfaceRequired * mtsTask::AddInterfaceRequired(const std::string & interfaceName, mtsRequiredType required)
{
    return AddInterfaceRequiredWithMailBox(interfaceName, required, nullptr);
}

mtsInterfaceRequired * mtsTask::AddInterfaceRequiredWithMailBox(const std::string & interfaceName,
                                                                mtsRequiredType required,
                                                                mtsCallableVoidBase * postCommandQueuedCallable)
{
    std::unique_ptr<mtsMailBox> mailBox(new mtsMailBox(interfaceName + "Events", RequiredMailBoxSize,
                                                       postCommandQueuedCallable));
    // the interface takes its mailbox before it is added, so that a removal at any moment after
    // releases both
    std::unique_ptr<mtsInterfaceRequired> interfaceRequired(
        new mtsInterfaceRequired(interfaceName, this, mailBox.get(), required));
    interfaceRequired->KeepMailBox(std::move(mailBox));
    if (!AddInterfaceRequiredExisting(interfaceName, interfaceRequired.get())) {
        CMN_LOG_CLASS_INIT_ERROR << "AddInterfaceRequired: unable to add interface \"" << interfaceName << "\""
                                 << std::endl;
        return nullptr;
    }
    return interfaceRequired.release();
}

mtsComponent * mtsTask::GetDriver(void) const
{
    if (!InterfaceExecIn) {
        return nullptr;
    }
    const mtsInterfaceProvidedOrOutput * connected = InterfaceExecIn->GetConnectedInterface();
    return connected ? connected->GetComponent() : nullptr;
}

bool mtsTask::CheckForOwnThread(void) const
{
    return HasThread() && (ThreadIdentity.load(std::memory_order_acquire) == osaGetCurrentThreadId());
}

void * mtsTask::OwnThreadEntry(void * data)
{
    ThreadIdentity.store(osaGetCurrentThreadId(), std::memory_order_release);
    return RunInternal(data);
}

bool mtsTask::CreateOwnThread(void * data)
{
    ThreadOwned = true;
    ThreadAssigned.store(true, std::memory_order_release);
    if (!Thread.Create<mtsTask, void *>(this, &mtsTask::OwnThreadEntry, data)) {
        ThreadOwned = false;
        ThreadAssigned.store(false, std::memory_order_release);
        return false;
    }
    ThreadIdentity.store(Thread.GetId(), std::memory_order_release);
    return true;
}

void mtsTask::AdoptCurrentThread(void)
{
    Thread.CreateFromCurrentThread();
    ThreadOwned = false;
    ThreadIdentity.store(osaGetCurrentThreadId(), std::memory_order_release);
    ThreadAssigned.store(true, std::memory_order_release);
}

void mtsTask::StopOwnThread(double timeoutInSeconds)
{
    if (ThreadOwned.load() && !CheckForOwnThread()) {
        Thread.Kill(timeoutInSeconds);
    }
}

void mtsTask::WaitForWakeup(void)
{
    Thread.WaitForWakeup();
}

void mtsTask::Wakeup(void)
{
    Thread.Wakeup();
}

void mtsTask::Sleep(double timeInSeconds)
{
    if (CheckForOwnThread()) {
        Thread.Sleep(timeInSeconds);
    } else {
        osaSleep(timeInSeconds);
    }
}

uint64_t mtsTask::GetTick(void) const
{
    return StateTable.GetWriterIndex().Ticks();
}
