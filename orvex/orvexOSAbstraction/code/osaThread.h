/*
  Starts a member function of an object on a new thread, waits for it, stops it, and lets it
  sleep or be woken through its own signal.

  The object does not own the thread it started: destroying the object neither stops nor joins
  it. Stopping is cooperative: Kill asks the thread to stop (IsStopRequested becomes true and the
  thread's signal is raised, which ends WaitForWakeup and Sleep early) and joins it within a
  bound; a thread still running after the bound is left running and reported in the log, since
  ending a thread wherever it is would leave the locks it holds taken forever. Any number of
  threads may Wait for the thread at once (and alongside Kill); each returns once it has ended.

  Priority and scheduling policy are kept as given and not applied to the platform thread.
*/
#pragma once

#include <osaThreadId.h>
#include <osaThreadSignal.h>

#include <memory>

class osaThread
{
public:
    typedef void * (*StartRoutineType)(void *);

    // seconds Kill waits for a thread to end once asked to stop
    static constexpr double DefaultKillTimeout = 5.0;

    osaThread(void);
    ~osaThread();
    osaThread(const osaThread &) = delete;
    osaThread & operator=(const osaThread &) = delete;

    // runs (object->*method)(argument) on a new thread, whose exit value is the method's result;
    // false, with a log line, when the platform could not start the thread (the object then
    // does not become valid)
    template <class _entryType, class _userDataType>
    bool Create(_entryType * object, void * (_entryType::*method)(_userDataType), _userDataType argument,
                const char * name = 0, int priority = 0, int policy = 0);

    bool CreateInternal(const char * name, StartRoutineType startRoutine, void * startArgument);

    // adopts the calling thread instead of starting one
    void CreateFromCurrentThread(const char * name = 0, int priority = 0, int policy = 0);

    void Kill(double timeoutInSeconds = DefaultKillTimeout);
    void Wait(void);

    // on the thread itself, an interruptible wait on its signal; on another thread, a plain sleep
    void Sleep(double timeInSeconds);
    void Yield(void);

    bool WaitForWakeup(void);
    void Wakeup(void);

    // true once Kill has asked the thread to stop; the thread's loop checks it
    bool IsStopRequested(void) const;

    osaThreadId GetId(void) const;
    const char * GetName(void) const;
    bool IsValid(void) const;

    int GetPriority(void) const;
    void SetPriority(int priority);
    int GetSchedulingPolicy(void) const;
    void SetSchedulingPolicy(int policy);

private:
    osaThreadSignal Signal;
    // platform handle and the state shared with the running thread
    alignas(8) char Internals[64];
    // at most 5 characters and a terminating zero
    char Name[6];
    int SchedulingPolicy;
    int Priority;
    osaThreadId ThreadId;
    bool Valid;

    static unsigned int SizeOfInternals(void);
    void StoreName(const char * name);

    template <class _entryType, class _userDataType>
    struct CallRecord {
        _entryType * Object;
        void * (_entryType::*Method)(_userDataType);
        _userDataType Argument;

        static void * Run(void * record) {
            std::unique_ptr<CallRecord> call(static_cast<CallRecord *>(record));
            return (call->Object->*(call->Method))(call->Argument);
        }
    };
};

template <class _entryType, class _userDataType>
bool osaThread::Create(_entryType * object, void * (_entryType::*method)(_userDataType), _userDataType argument,
                       const char * name, int priority, int policy)
{
    Priority = priority;
    SchedulingPolicy = policy;
    typedef CallRecord<_entryType, _userDataType> RecordType;
    RecordType * record = new RecordType{object, method, argument};
    if (CreateInternal(name, &RecordType::Run, record)) {
        return true;
    }
    delete record;
    return false;
}
