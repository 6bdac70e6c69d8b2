// Failures of the platform calls, made on purpose: this test program defines the thread calls
// the library uses, passes each on to the C library, and can make the next call fail once. A
// definition in the program takes precedence over the C library's for the library's calls.
#include <osaMutex.h>
#include <osaThread.h>
#include <osaThreadSignal.h>

#include <cmnLogCapture.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <pthread.h>

namespace {
    // error number the next call returns instead of doing its work; 0 for none
    std::atomic<int> FailNextCreate(0);
    std::atomic<int> FailNextTimedWait(0);
    std::atomic<int> FailNextMutexInit(0);
    std::atomic<int> InterposedCalls(0);

    template <class _function>
    _function Next(const char * name)
    {
        return reinterpret_cast<_function>(dlsym(RTLD_NEXT, name));
    }

    // runs the action with one failure armed; false when the call was not interposed
    template <class _action>
    bool WithFailure(std::atomic<int> & failure, int error, _action action)
    {
        const int before = InterposedCalls;
        failure = error;
        action();
        const bool interposed = (failure == 0) && (InterposedCalls > before);
        failure = 0;
        return interposed;
    }

    struct Idle {
        void * Run(int) { return nullptr; }
    };
}

extern "C" {
    int pthread_create(pthread_t * thread, const pthread_attr_t * attributes, void * (*routine)(void *), void * argument)
    {
        static const auto next = Next<int (*)(pthread_t *, const pthread_attr_t *, void * (*)(void *), void *)>("pthread_create");
        ++InterposedCalls;
        const int failure = FailNextCreate.exchange(0);
        return failure ? failure : next(thread, attributes, routine, argument);
    }

    int pthread_cond_timedwait(pthread_cond_t * condition, pthread_mutex_t * mutex, const struct timespec * deadline)
    {
        static const auto next = Next<int (*)(pthread_cond_t *, pthread_mutex_t *, const struct timespec *)>("pthread_cond_timedwait");
        ++InterposedCalls;
        const int failure = FailNextTimedWait.exchange(0);
        return failure ? failure : next(condition, mutex, deadline);
    }

    int pthread_mutex_init(pthread_mutex_t * mutex, const pthread_mutexattr_t * attributes)
    {
        static const auto next = Next<int (*)(pthread_mutex_t *, const pthread_mutexattr_t *)>("pthread_mutex_init");
        ++InterposedCalls;
        const int failure = FailNextMutexInit.exchange(0);
        return failure ? failure : next(mutex, attributes);
    }
}

TEST(osaPlatformFailure, ThreadThatCannotStartLeavesTheObjectInvalid)
{
    Idle idle;
    osaThread thread;
    cmnLogCapture capture;
    bool created = true;
    if (!WithFailure(FailNextCreate, EAGAIN, [&] { created = thread.Create(&idle, &Idle::Run, 0, "fail"); })) {
        GTEST_SKIP() << "thread creation could not be made to fail";
    }
    EXPECT_FALSE(created);
    EXPECT_FALSE(thread.IsValid());
    EXPECT_NE(std::string::npos, capture.Text().find("osaThread::CreateInternal: failed to start thread named: fail, error = "
                                                     + std::to_string(EAGAIN) + "\n")) << capture.Text();
    // nothing to stop or wait for
    thread.Kill();
    thread.Wait();
    // and the object can still start a thread
    ASSERT_TRUE(thread.Create(&idle, &Idle::Run, 0, "again"));
    EXPECT_TRUE(thread.IsValid());
    thread.Wait();
}

TEST(osaPlatformFailure, FailedSignalWaitIsNotARaise)
{
    osaThreadSignal signal;
    cmnLogCapture capture;
    bool raised = true;
    if (!WithFailure(FailNextTimedWait, EINVAL, [&] { raised = signal.Wait(5.0); })) {
        GTEST_SKIP() << "the signal wait could not be made to fail";
    }
    EXPECT_FALSE(raised);
    EXPECT_NE(std::string::npos, capture.Text().find("osaThreadSignal::Wait: wait failed, error = "
                                                     + std::to_string(EINVAL) + "\n")) << capture.Text();
    // the signal still works
    signal.Raise();
    EXPECT_TRUE(signal.Wait(5.0));
}

TEST(osaPlatformFailure, MutexThatCannotBeCreatedIsReported)
{
    cmnLogCapture capture;
    std::unique_ptr<osaMutex> mutex;
    if (!WithFailure(FailNextMutexInit, ENOMEM, [&] { mutex.reset(new osaMutex); })) {
        GTEST_SKIP() << "mutex creation could not be made to fail";
    }
    EXPECT_NE(std::string::npos, capture.Text().find("osaMutex: failed to create the mutex, error = "
                                                     + std::to_string(ENOMEM) + "\n")) << capture.Text();
    // using it is a reported failure, not a crash or a hang
    mutex->Lock();
    EXPECT_FALSE(mutex->IsLockedByCurrentThread());
    mutex->Unlock();
    EXPECT_NE(std::string::npos, capture.Text().find("osaMutex::Lock: the mutex was not created\n"));
    EXPECT_NE(std::string::npos, capture.Text().find("osaMutex::Unlock: the mutex was not created\n"));
}

TEST(osaPlatformFailure, SignalThatCannotBeCreatedNeverReportsARaise)
{
    cmnLogCapture capture;
    std::unique_ptr<osaThreadSignal> signal;
    if (!WithFailure(FailNextMutexInit, ENOMEM, [&] { signal.reset(new osaThreadSignal); })) {
        GTEST_SKIP() << "signal creation could not be made to fail";
    }
    EXPECT_NE(std::string::npos, capture.Text().find("osaThreadSignal: failed to create the signal, error = "
                                                     + std::to_string(ENOMEM) + "\n")) << capture.Text();
    signal->Raise();
    EXPECT_FALSE(signal->Wait(0.0));
}
