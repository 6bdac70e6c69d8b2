// A task whose only work is to announce its start-up, its cycles and its clean-up as events.
#pragma once

#include <mtsFunctionVoid.h>
#include <mtsGenericObjectProxy.h>
#include <mtsInterfaceProvided.h>
#include <mtsRegisteredInstances.h>
#include <mtsTaskContinuous.h>
#include <mtsTaskContinuousConstructorArg.h>
#include <mtsTaskMain.h>
#include <mtsTaskPeriodic.h>
#include <mtsTaskPeriodicConstructorArg.h>

#include <string>

// The provided interface "Dispatch" carries four void events: "StartupEvent" once, just before the
// task becomes READY; "RunPriorityEvent" at the start of each cycle, before the commands queued to
// the dispatcher run; "RunEvent" at the end of each cycle; "CleanupEvent" once, when the task
// cleans up. A component that registers handlers without a mailbox for them is thus run in the
// dispatcher's thread. (The "RunEvent" of "ExecOut", which every task has, is another event.)
//
// _taskType is the kind of task and _argumentType what it is built from; every instance is made
// by class name from one constructor argument.
template <class _taskType, class _argumentType>
class mtsComponentDispatcherBase: public _taskType
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION_ONEARG, CMN_LOG_ALLOW_DEFAULT);

public:
    explicit mtsComponentDispatcherBase(const _argumentType & argument):
        _taskType(argument)
    {
        mtsInterfaceProvided * dispatch =
            this->AddInterfaceProvidedWithSystemEvents("Dispatch", MTS_COMMANDS_FOLLOW_COMPONENT_POLICY);
        if (dispatch) {
            dispatch->AddEventVoid(StartupEventFunction, "StartupEvent");
            dispatch->AddEventVoid(RunEventFunction, "RunEvent");
            dispatch->AddEventVoid(RunPriorityEventFunction, "RunPriorityEvent");
            dispatch->AddEventVoid(CleanupEventFunction, "CleanupEvent");
        }
    }

    // the thread ends while the functions it fires still exist
    ~mtsComponentDispatcherBase() override {
        this->EndThreadBeforeDestruction();
    }

    void Configure(const std::string & = "") override {}

    void Startup(void) override {
        StartupEventFunction();
    }

    void Run(void) override {
        RunPriorityEventFunction();
        this->ProcessQueuedCommands();
        RunEventFunction();
    }

    void Cleanup(void) override {
        CleanupEventFunction();
    }

protected:
    mtsFunctionVoid StartupEventFunction;
    mtsFunctionVoid RunPriorityEventFunction;
    mtsFunctionVoid RunEventFunction;
    mtsFunctionVoid CleanupEventFunction;
};

// The three dispatchers: registered name, kind of task, constructor argument, and the registered
// class of that argument for creation by name.
#define MTS_COMPONENT_DISPATCHERS(INSTANCE) \
    INSTANCE(mtsComponentDispatcherPeriodic, mtsTaskPeriodic, mtsTaskPeriodicConstructorArg, mtsTaskPeriodicConstructorArg) \
    INSTANCE(mtsComponentDispatcherContinuous, mtsTaskContinuous, mtsTaskContinuousConstructorArg, mtsTaskContinuousConstructorArg) \
    INSTANCE(mtsComponentDispatcherMain, mtsTaskMain, std::string, mtsStdString)

#define MTS_COMPONENT_DISPATCHER_DECLARE(name, taskType, argumentType, registeredArgumentType) \
    MTS_DECLARE_REGISTERED_INSTANCE(name, mtsComponentDispatcherBase<taskType, argumentType>)
MTS_COMPONENT_DISPATCHERS(MTS_COMPONENT_DISPATCHER_DECLARE)
#undef MTS_COMPONENT_DISPATCHER_DECLARE
