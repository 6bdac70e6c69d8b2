// Test helpers of the tasks: log capture with every level of the task classes, bounded waits,
// a continuous task that counts its cycles, and a watcher of a task's state changes.
#pragma once

#include "../mtsInterfaceRequiredTestHelpers.h"
#include "../../../orvexOSAbstraction/tests/osaTestWait.h"

#include <gtest/gtest.h>

#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerLocal.h>
#include <mtsTaskContinuous.h>
#include <mtsTaskPeriodic.h>

#include <cmnClassRegister.h>
#include <cmnClassRegisterMacros.h>
#include <cmnSerializer.h>
#include <osaThreadId.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Captures the log with every level of the task classes (and the required interface) passing;
// restores their masks. Lines reach it whole, also from several threads.
class taskTestLog: public requiredTestLog
{
public:
    taskTestLog() {
        for (const char * name : Classes()) {
            cmnClassRegister::SetLogMask(name, CMN_LOG_ALLOW_ALL);
        }
        Clear();
    }
    ~taskTestLog() {
        for (const char * name : Classes()) {
            cmnClassRegister::SetLogMask(name, CMN_LOG_ALLOW_DEFAULT);
        }
    }

private:
    static std::vector<const char *> Classes(void) {
        return {"mtsTask", "mtsTaskContinuous", "mtsTaskMain", "mtsTaskFromCallback", "mtsTaskFromSignal",
                "mtsTaskPeriodic", "mtsManagerLocal"};
    }
};

// Polls the condition until it holds or the bound has passed; answers the condition.
inline bool taskTestWaitFor(const std::function<bool(void)> & condition, double boundInSeconds = 5.0)
{
    return osaTestWaitFor(condition, boundInSeconds);
}

// Waits until the count has not changed for 50 ms (within the bound) and answers it: the cycles
// under way have ended and no other follows at once.
inline int taskTestSettle(const std::atomic<int> & count, double boundInSeconds = 5.0)
{
    int settled = count.load();
    taskTestWaitFor([&count, &settled] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int now = count.load();
        const bool still = (now == settled);
        settled = now;
        return still;
    }, boundInSeconds);
    return settled;
}

// A task of any kind whose cycles are counted; Run drains its queues and notes its thread.
template <class _taskType>
class taskTestCounting: public _taskType
{
public:
    template <class... _arguments>
    explicit taskTestCounting(_arguments &&... arguments):
        _taskType(std::forward<_arguments>(arguments)...)
    {}
    // stops the thread before the task's parts go
    ~taskTestCounting() override {
        Stop();
    }
    void Startup(void) override {
        ++Startups;
        if (OnStartup) {
            OnStartup();
        }
    }
    void Run(void) override {
        this->ProcessQueuedCommands();
        this->ProcessQueuedEventHandlers();
        RunThread.store(osaGetCurrentThreadId());
        ++Cycles;
        if (OnRun) {
            OnRun();
        }
    }
    void Cleanup(void) override {
        ++Cleanups;
    }
    bool Stop(double bound = 5.0) {
        this->Kill();
        return this->WaitToTerminate(bound) && this->IsFinished();
    }
    std::atomic<int> Startups{0};
    std::atomic<int> Cycles{0};
    std::atomic<int> Cleanups{0};
    std::atomic<osaThreadId> RunThread{osaThreadId()};
    // set before the task is created, and before it runs
    std::function<void(void)> OnStartup;
    std::function<void(void)> OnRun;
};

typedef taskTestCounting<mtsTaskContinuous> taskTestContinuous;

// A plain component whose required interface records the states announced on "ChangeStateEvent",
// in the announcing thread.
class taskTestStateWatcher: public mtsComponent
{
public:
    explicit taskTestStateWatcher(const std::string & name = "taskTestWatcher"):
        mtsComponent(name)
    {
        Required = AddInterfaceRequired("Watch", MTS_OPTIONAL);
        Required->AddEventHandlerWrite(&taskTestStateWatcher::OnChange, this, "ChangeStateEvent",
                                       MTS_EVENT_HANDLER_NOT_QUEUED);
    }
    bool Watch(mtsComponent & task) {
        return Required->ConnectTo(task.GetInterfaceProvided("ExecOut"));
    }
    void OnChange(const mtsComponentState & state) {
        {
            std::lock_guard<std::mutex> lock(Mutex);
            States.push_back(state.GetState());
        }
        if (OnAnnounced) {
            OnAnnounced(state.GetState());
        }
    }
    std::vector<mtsComponentState::Enum> GetStates(void) const {
        std::lock_guard<std::mutex> lock(Mutex);
        return States;
    }
    // set before watching; called after each record, before the task's state changes
    std::function<void(mtsComponentState::Enum)> OnAnnounced;

private:
    mtsInterfaceRequired * Required;
    mutable std::mutex Mutex;
    std::vector<mtsComponentState::Enum> States;
};

// A task of a kind created by class name from the kind's constructor argument; counts its cycles.
template <class _taskType, class _argumentType>
class taskTestByName: public _taskType
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION_ONEARG, CMN_LOG_ALLOW_DEFAULT);

public:
    explicit taskTestByName(const _argumentType & argument):
        _taskType(argument)
    {}
    ~taskTestByName() override {
        this->Kill();
        this->WaitToTerminate(5.0);
    }
    void Run(void) override {
        ++Cycles;
    }
    bool UsesNewThread(void) const {
        return this->NewThread;
    }
    std::atomic<int> Cycles{0};
};

// registered in mtsTaskConstructorArgTest.cpp
typedef taskTestByName<mtsTaskContinuous, mtsTaskContinuousConstructorArg> taskTestContinuousByName;
typedef taskTestByName<mtsTaskPeriodic, mtsTaskPeriodicConstructorArg> taskTestPeriodicByName;
CMN_DECLARE_SERVICES_INSTANTIATION(taskTestContinuousByName)
CMN_DECLARE_SERVICES_INSTANTIATION(taskTestPeriodicByName)

// The serialized form a manager component hands over, class record included.
inline std::string taskTestSerialized(const cmnGenericObject & object)
{
    std::stringstream stream;
    cmnSerializer serializer(stream);
    serializer.Serialize(object, true);
    return stream.str();
}

// Created, ready and started (a task on its own thread).
inline void taskTestStart(mtsTask & task)
{
    task.Create();
    ASSERT_TRUE(task.WaitForState(mtsComponentState::READY, 5.0));
    task.Start();
}
