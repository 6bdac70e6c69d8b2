#include <mtsTaskFromSignal.h>

#include <mtsCallableVoidMethod.h>

CMN_IMPLEMENT_SERVICES_DERIVED(mtsTaskFromSignal, mtsTaskContinuous)

mtsTaskFromSignal::mtsTaskFromSignal(const std::string & name, uint32_t sizeStateTable):
    mtsTaskContinuous(name, sizeStateTable, true),
    PostCommandQueuedCallable(new mtsCallableVoidMethod<mtsTaskFromSignal>(&mtsTaskFromSignal::PostCommandQueuedMethod, this))
{
}

mtsTaskFromSignal::~mtsTaskFromSignal()
{
    // the continuous destructor reaches only the continuous Kill, which would leave an active
    // thread asleep
    EndThreadBeforeDestruction();
    // kept for the task's life: the mailboxes of its interfaces hold it
    delete PostCommandQueuedCallable;
    PostCommandQueuedCallable = nullptr;
}

void mtsTaskFromSignal::PostCommandQueuedMethod(void)
{
    CMN_LOG_CLASS_RUN_DEBUG << "PostCommandQueuedMethod: about to wake up thread for task \"" << Name << "\""
                            << std::endl;
    Wakeup();
}

mtsInterfaceProvided * mtsTaskFromSignal::AddInterfaceProvided(const std::string & interfaceName,
                                                               mtsInterfaceQueueingPolicy queueingPolicy, bool isProxy)
{
    return AddInterfaceProvidedOfTask(interfaceName, queueingPolicy, isProxy, PostCommandQueuedCallable,
                                      "\"" + Name + "\"",
                                      ". This bypasses built-in thread safety mechanisms, make sure your commands are thread safe."
                                      "  Furthermore, the thread will not wake up since the post queued command will not be executed. ");
}

mtsInterfaceRequired * mtsTaskFromSignal::AddInterfaceRequired(const std::string & interfaceName, mtsRequiredType required)
{
    return AddInterfaceRequiredWithMailBox(interfaceName, required, PostCommandQueuedCallable);
}

void * mtsTaskFromSignal::RunInternal(void * data)
{
    if (RefuseWhenDriven()) {
        return nullptr;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "RunInternal: begin task " << Name << std::endl;
    if (State == mtsComponentState::INITIALIZING) {
        SetThreadStartData(data);
        StartupInternal();
    }
    // A failed start-up (still INITIALIZING) waits for the task's end: Kill wakes the thread,
    // which cleans up below, so that the task finishes and its waiters are released.
    while ((State == mtsComponentState::INITIALIZING) && !Thread.IsStopRequested()) {
        WaitForWakeup();
    }
    while (LoopGoesOn()) {
        while (State == mtsComponentState::READY && !Thread.IsStopRequested()) {
            CMN_LOG_CLASS_INIT_VERBOSE << "RunInternal: wait to start task \"" << Name << "\"" << std::endl;
            WaitForWakeup();
        }
        if (State == mtsComponentState::ACTIVE) {
            RunOneCycle();
            CMN_LOG_CLASS_RUN_DEBUG << "RunInternal: about to put thread to sleep for task \"" << Name << "\""
                                    << std::endl;
            WaitForWakeup();
        }
    }
    if (State == mtsComponentState::FINISHING) {
        CMN_LOG_CLASS_INIT_VERBOSE << "RunInternal: end of task \"" << Name << "\"" << std::endl;
        EndOfThreadBody();
    }
    return ReturnValue;
}

void mtsTaskFromSignal::Kill(void)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "Kill: task \"" << Name << "\", current state \"" << State.GetStateName() << "\""
                               << std::endl;
    mtsTaskContinuous::Kill();
    // a sleeping thread sees FINISHING and ends
    Wakeup();
}
