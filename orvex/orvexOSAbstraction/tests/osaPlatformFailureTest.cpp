// Failures of the platform calls, made on purpose: this test program defines the thread calls
// the library uses, passes each on to the C library, and can make the next call fail once. A
// definition in the program takes precedence over the C library's for the library's calls.
#include <osaMutex.h>
#include <osaSocket.h>
#include <osaSocketServer.h>
#include <osaThread.h>
#include <osaThreadSignal.h>

#include <cmnLogCapture.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <pthread.h>
#include <regex>

namespace {
    // error number the next call returns instead of doing its work; 0 for none
    std::atomic<int> FailNextCreate(0);
    std::atomic<int> FailNextTimedWait(0);
    // Armed by both the mutex test and the signal creation test.
    std::atomic<int> FailNextMutexInit(0);
    std::atomic<int> FailNextPoll(0);
    // Counts calls that arrive at the definitions below, which shows whether they really stand in
    // for the C library's.
    std::atomic<int> InterposedCalls(0);

    template <class _function>
    _function Next(const char * name)
    {
        // RTLD_NEXT looks past this program's own definition to the following one in search order.
        // Calling the function by name would come straight back to the wrapper and recurse.
        return reinterpret_cast<_function>(dlsym(RTLD_NEXT, name));
    }

    // runs the action with one failure armed; false when the call was not interposed
    template <class _action>
    bool WithFailure(std::atomic<int> & failure, int error, _action action)
    {
        const int before = InterposedCalls;
        failure = error;
        action();
        // Both conditions are needed: the wrapper sets the failure back to 0 when it uses it, and
        // the counter shows that a wrapper ran at all. With EAGAIN armed and one pthread_create
        // made, the failure goes from EAGAIN to 0 and the counter rises by one, giving true.
        const bool interposed = (failure == 0) && (InterposedCalls > before);
        // Disarms a failure that was not used, so that it cannot hit a later, unrelated call.
        failure = 0;
        return interposed;
    }

    // A thread body that returns at once, so that waiting for the thread is short.
    struct Idle {
        void * Run(int) { return nullptr; }
    };
}

extern "C" {
    int pthread_create(pthread_t * thread, const pthread_attr_t * attributes, void * (*routine)(void *), void * argument)
    {
        static const auto next = Next<int (*)(pthread_t *, const pthread_attr_t *, void * (*)(void *), void *)>("pthread_create");
        ++InterposedCalls;
        // The exchange reads and disarms in one step, so when several threads call at once only
        // one of them gets the failure.
        const int failure = FailNextCreate.exchange(0);
        return failure ? failure : next(thread, attributes, routine, argument);
    }

    int pthread_cond_timedwait(pthread_cond_t * condition, pthread_mutex_t * mutex, const struct timespec * deadline)
    {
        static const auto next = Next<int (*)(pthread_cond_t *, pthread_mutex_t *, const struct timespec *)>("pthread_cond_timedwait");
        ++InterposedCalls;
        const int failure = FailNextTimedWait.exchange(0);
        // The pthread calls return the error number itself and leave errno out of it, so the armed
        // value is returned directly.
        return failure ? failure : next(condition, mutex, deadline);
    }

    int pthread_mutex_init(pthread_mutex_t * mutex, const pthread_mutexattr_t * attributes)
    {
        static const auto next = Next<int (*)(pthread_mutex_t *, const pthread_mutexattr_t *)>("pthread_mutex_init");
        ++InterposedCalls;
        const int failure = FailNextMutexInit.exchange(0);
        return failure ? failure : next(mutex, attributes);
    }

    int ppoll(struct pollfd * descriptors, nfds_t count, const struct timespec * timeout, const sigset_t * mask)
    {
        static const auto next = Next<int (*)(struct pollfd *, nfds_t, const struct timespec *, const sigset_t *)>("ppoll");
        ++InterposedCalls;
        const int failure = FailNextPoll.exchange(0);
        // Unlike the pthread calls, ppoll reports failure as -1 with the number in errno.
        if (failure) {
            errno = failure;
            return -1;
        }
        return next(descriptors, count, timeout, mask);
    }
}

TEST(osaPlatformFailure, ThreadThatCannotStartLeavesTheObjectInvalid)
{
    Idle idle;
    osaThread thread;
    cmnLogCapture capture;
    bool created = true;
    // The test is skipped, not failed, where the library's call does not come through the wrapper,
    // since nothing was then provoked.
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
    // Idle::Run may have returned already, so the object is expected to count as valid even when
    // its thread has finished but has not been waited for.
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
    // A plain timeout would also give false, so the log line is what tells the failed wait apart.
    EXPECT_NE(std::string::npos, capture.Text().find("osaThreadSignal::Wait: wait failed, error = "
                                                     + std::to_string(EINVAL) + "\n")) << capture.Text();
    // the signal still works
    signal.Raise();
    // The raise comes before the wait, so the signal has to remember it.
    EXPECT_TRUE(signal.Wait(5.0));
}

TEST(osaPlatformFailure, MutexThatCannotBeCreatedIsReported)
{
    cmnLogCapture capture;
    std::unique_ptr<osaMutex> mutex;
    // The object is built inside the action, because the failure is armed only while the action
    // runs; the pointer keeps the mutex alive for the checks after it.
    if (!WithFailure(FailNextMutexInit, ENOMEM, [&] { mutex.reset(new osaMutex); })) {
        GTEST_SKIP() << "mutex creation could not be made to fail";
    }
    EXPECT_NE(std::string::npos, capture.Text().find("osaMutex: failed to create the mutex, error = "
                                                     + std::to_string(ENOMEM) + "\n")) << capture.Text();
    // using it is a reported failure, not a crash or a hang
    mutex->Lock();
    // The failed Lock must not leave the calling thread recorded as the holder.
    EXPECT_FALSE(mutex->IsLockedByCurrentThread());
    mutex->Unlock();
    EXPECT_NE(std::string::npos, capture.Text().find("osaMutex::Lock: the mutex was not created\n"));
    EXPECT_NE(std::string::npos, capture.Text().find("osaMutex::Unlock: the mutex was not created\n"));
}

TEST(osaPlatformFailure, SignalThatCannotBeCreatedNeverReportsARaise)
{
    cmnLogCapture capture;
    std::unique_ptr<osaThreadSignal> signal;
    // The signal is made to fail through the same pthread_mutex_init failure as the mutex above.
    if (!WithFailure(FailNextMutexInit, ENOMEM, [&] { signal.reset(new osaThreadSignal); })) {
        GTEST_SKIP() << "signal creation could not be made to fail";
    }
    EXPECT_NE(std::string::npos, capture.Text().find("osaThreadSignal: failed to create the signal, error = "
                                                     + std::to_string(ENOMEM) + "\n")) << capture.Text();
    signal->Raise();
    // The raise just before must not be remembered by a signal that was not created; the zero
    // timeout keeps the check from waiting.
    EXPECT_FALSE(signal->Wait(0.0));
}

TEST(osaPlatformFailure, FailedSocketWaitClosesTheStreamAndReportsTheError)
{
    osaSocketServer server;
    // Port 0 lets the system pick a free port, which GetLocalPort then supplies to the client.
    ASSERT_TRUE(server.AssignPort(0));
    ASSERT_TRUE(server.Listen());
    osaSocket client(osaSocket::TCP);
    ASSERT_TRUE(client.Connect("127.0.0.1", server.GetLocalPort()));
    // The accepted socket is owned by the test from here on.
    std::unique_ptr<osaSocket> peer(server.Accept(5.0));
    ASSERT_NE(nullptr, peer.get());

    // One case for each end of the connection, since a failed wait closes the socket it was used
    // on. By the second case the client is already closed, but the armed failure is returned
    // before the real ppoll runs, so the state of the other end does not affect the wait's result.
    const struct {
        osaSocket * Socket;
        std::function<int(osaSocket &)> Call;
        const char * Line;
    } cases[] = {
        {&client, [](osaSocket & socket) { return socket.Send("x", 1, 1.0); },
         "-E Class osaSocket: File: osaSocket\\.cpp Line: [0-9]+ -  Send: failed to send because socket is not ready [0-9]+ Error: "},
        {peer.get(), [](osaSocket & socket) { char buffer[4]; return socket.Receive(buffer, sizeof(buffer), 1.0); },
         "-E Class osaSocket: File: osaSocket\\.cpp Line: [0-9]+ -  Receive: failed to receive because socket is not ready [0-9]+ Error: "},
    };
    for (const auto & c : cases) {
        cmnLogCapture capture;
        // Starts at 0 so that the -1 checked below must come from the call.
        int result = 0;
        if (!WithFailure(FailNextPoll, ENOMEM, [&] { result = c.Call(*c.Socket); })) {
            GTEST_SKIP() << "the socket wait could not be made to fail";
        }
        EXPECT_EQ(-1, result);
        // the error number of the failed wait, whatever the logging did to errno meanwhile
        EXPECT_TRUE(std::regex_search(capture.Text(), std::regex(std::string(c.Line) + std::to_string(ENOMEM) + "\n")))
            << capture.Text();
        EXPECT_TRUE(capture.Text().find("Close: closed socket ") != std::string::npos) << capture.Text();
        // the stream socket was closed: the object no longer counts as connected
        EXPECT_FALSE(c.Socket->IsConnected());
    }
}
