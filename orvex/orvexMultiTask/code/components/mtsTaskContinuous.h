// A task whose cycles follow each other without pause while it is active.
#pragma once

#include <mtsTask.h>
#include <mtsTaskContinuousConstructorArg.h>

// Where the thread comes from, for this task and the periodic and signal-driven ones built on it:
// - a new thread of its own (NewThread): Create starts it, Start wakes it;
// - the thread that calls Create (usually the main thread): start-up runs inside Create, and
//   Start, called from that same thread, runs the whole loop and returns once the task has ended;
// - the thread of the task whose "ExecOut" drives this one's "ExecIn".
// While READY the thread sleeps on its own signal; WakeThread wakes it.
class mtsTaskContinuous: public mtsTask
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    mtsTaskContinuous(const std::string & name, uint32_t sizeStateTable = 256, bool newThread = true);
    explicit mtsTaskContinuous(const mtsTaskContinuousConstructorArg & argument);
    ~mtsTaskContinuous() override;

    using mtsTask::Create;
    void Create(void * data) override;
    void Start(void) override;
    void Suspend(void) override;
    void Kill(void) override;
    void * RunInternal(void * data) override;
    virtual void WakeThread(void);

protected:
    // The end of every thread body: leaves the main-task record, then cleans up.
    void EndOfThreadBody(void);
    // The refusal of a thread body run for a driven task; true when refused.
    bool RefuseWhenDriven(void);
    // The start of a thread body: refuses a driven task, runs the start-up of a task still
    // initializing; false when the body must return at once (driven, or on the caller's thread
    // after its start-up).
    bool BeginThreadBody(void * data);
    // Kills the task and waits up to 1 s for it to finish; a thread of its own that still runs is
    // then asked to stop and joined within a bound, and left running (logged) if it will not stop.
    // Each kind calls it first in its destructor, while its own parts still exist.
    void EndThreadBeforeDestruction(void);

    bool NewThread;
    // the task runs on the thread that called Create; cleared by Start as it enters the loop
    bool CaptureThread;
};
