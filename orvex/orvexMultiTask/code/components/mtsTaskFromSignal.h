// A task whose thread sleeps until a command or an event is queued for it.
#pragma once

#include <mtsTaskContinuous.h>

// Every mailbox of the task (its provided interfaces' copies, its required interfaces) raises the
// thread's signal after each write, so the thread runs one cycle per wake-up, where Run must drain
// all queued work (ProcessQueuedCommands, ProcessQueuedEventHandlers): several writes before the
// thread wakes give one wake-up, and a write during a cycle gives one more cycle. Without work the
// thread wakes only at the signal's default time-out. Always a thread of its own.
class mtsTaskFromSignal: public mtsTaskContinuous
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    mtsTaskFromSignal(const std::string & name, uint32_t sizeStateTable = 256);
    // ends the thread before the task's parts go
    ~mtsTaskFromSignal() override;

    void Kill(void) override;
    mtsInterfaceProvided * AddInterfaceProvided(const std::string & interfaceName,
                                                mtsInterfaceQueueingPolicy queueingPolicy = MTS_COMMANDS_FOLLOW_COMPONENT_POLICY,
                                                bool isProxy = false) override;
    mtsInterfaceRequired * AddInterfaceRequired(const std::string & interfaceName,
                                                mtsRequiredType required = MTS_REQUIRED) override;
    using mtsTaskContinuous::AddInterfaceRequired;
    void * RunInternal(void * data) override;

    // run by the writer's thread right after a mailbox write: wakes the task's thread
    void PostCommandQueuedMethod(void);

protected:
    mtsCallableVoidBase * PostCommandQueuedCallable;
};
