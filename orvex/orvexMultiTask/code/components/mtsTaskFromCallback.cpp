/*
 * Moves a task through its states by direct calls, without a loop or a wait. Create must come
 * first; Start then opens the cycle branch of RunInternal and Suspend closes it again. State is
 * what links these calls to the callbacks, so a change takes effect at the next callback and does
 * not interrupt a cycle already running.
 */
#include <mtsTaskFromCallback.h>

CMN_IMPLEMENT_SERVICES_DERIVED(mtsTaskFromCallback, mtsTask)

mtsTaskFromCallback::mtsTaskFromCallback(const std::string & name, uint32_t sizeStateTable):
    mtsTask(name, sizeStateTable)
{
}

void mtsTaskFromCallback::Create(void * data)
{
    if (State != mtsComponentState::CONSTRUCTED) {
        CMN_LOG_CLASS_INIT_ERROR << "Create: task " << Name << " cannot be created, state = " << State.GetStateName()
                                 << std::endl;
        return;
    }
    ChangeState(mtsComponentState::INITIALIZING);
    SetThreadStartData(data);
    StartupInternal();
}

void mtsTaskFromCallback::Start(void)
{
    // Start on a task that is already ACTIVE matches neither branch and is silently accepted.
    if (State == mtsComponentState::READY) {
        CMN_LOG_CLASS_INIT_VERBOSE << "Start: starting task " << Name << ", its cycles run on callbacks" << std::endl;
        ChangeState(mtsComponentState::ACTIVE);
    } else if (State != mtsComponentState::ACTIVE) {
        CMN_LOG_CLASS_INIT_ERROR << "Start: could not start task " << Name << ", state = " << State.GetStateName()
                                 << std::endl;
    }
}

void mtsTaskFromCallback::Suspend(void)
{
    if (State == mtsComponentState::ACTIVE) {
        CMN_LOG_CLASS_RUN_VERBOSE << "Suspend: suspending task " << Name << std::endl;
        ChangeState(mtsComponentState::READY);
    }
}

void * mtsTaskFromCallback::RunInternal(void *)
{
    if (!CheckForOwnThread()) {
        AdoptCurrentThread();
    }
    // In other states, such as READY after Suspend, the callback does no work and still returns
    // ReturnValue.
    if (State == mtsComponentState::ACTIVE) {
        RunOneCycle();
    } else if (State == mtsComponentState::FINISHING) {
        CleanupInternal();
    }
    return ReturnValue;
}
