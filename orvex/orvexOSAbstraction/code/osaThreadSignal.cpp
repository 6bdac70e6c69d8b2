/*
 * Builds the signal from a mutex, a condition variable and a flag. Raise sets the flag under the
 * mutex and wakes a waiter; Wait sleeps until the flag is set or a monotonic deadline passes, then
 * clears it before letting go of the mutex. Both test Created first, so primitives that failed to
 * initialise are not used. One process-wide pair of callbacks can bracket the waits of a single
 * chosen thread.
 */
#include <osaThreadSignal.h>

#include <cmnLogger.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <pthread.h>
#include <time.h>

struct osaThreadSignal::Internals {
    pthread_mutex_t Mutex;
    pthread_cond_t Condition;
    bool Raised = false;
    bool Created = false;
};

namespace {
    osaThreadId WaitCallbackThreadId;
    std::atomic<osaThreadSignal::CallbackType> PreWaitCallback(nullptr);
    std::atomic<osaThreadSignal::CallbackType> PostWaitCallback(nullptr);

    // deadline on the monotonic clock, so that setting the wall clock does not shorten or
    // stretch a wait
    timespec DeadlineAfter(unsigned int milliseconds)
    {
        timespec deadline;
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += milliseconds / 1000;
        deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
        // The timed wait rejects a nanosecond part of a whole second or more. One carry is enough,
        // as both parts are below a second: 2500 ms after 10.7 s gives 12 s and 1200000000 ns,
        // which becomes 13.2 s.
        if (deadline.tv_nsec >= 1000000000L) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
        return deadline;
    }
}

osaThreadSignal::osaThreadSignal(void):
    Block(new Internals)
{
    pthread_condattr_t attributes;
    int result = pthread_condattr_init(&attributes);
    if (result == 0) {
        // The timed wait measures its deadline on the condition's own clock, the wall clock by
        // default, so this has to name the clock that DeadlineAfter reads.
        result = pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
        if (result == 0) {
            result = pthread_cond_init(&Block->Condition, &attributes);
        }
        pthread_condattr_destroy(&attributes);
    }
    if (result == 0) {
        result = pthread_mutex_init(&Block->Mutex, nullptr);
        if (result == 0) {
            Block->Created = true;
        } else {
            // Created stays false, so the destructor will skip the condition; it has to be
            // destroyed here.
            pthread_cond_destroy(&Block->Condition);
        }
    }
    if (!Block->Created) {
        CMN_LOG_INIT_ERROR << "osaThreadSignal: failed to create the signal, error = " << result << std::endl;
    }
}

osaThreadSignal::~osaThreadSignal()
{
    if (Block->Created) {
        pthread_cond_destroy(&Block->Condition);
        pthread_mutex_destroy(&Block->Mutex);
    }
}

void osaThreadSignal::Raise(void)
{
    if (!Block->Created) {
        CMN_LOG_RUN_ERROR << "osaThreadSignal::Raise: the signal was not created" << std::endl;
        return;
    }
    pthread_mutex_lock(&Block->Mutex);
    // Set under the mutex, so that a waiter cannot miss it between testing the flag and going to
    // sleep.
    Block->Raised = true;
    pthread_cond_signal(&Block->Condition);
    pthread_mutex_unlock(&Block->Mutex);
}

unsigned int osaThreadSignal::TimeoutInMilliseconds(double timeoutInSeconds)
{
    const double milliseconds = timeoutInSeconds * 1000.0;
    int64_t count;
    // The limits are tested before the cast, because converting a NaN or an out-of-range double to
    // an integer is undefined. After the mask a NaN gives 0, a huge time-out gives
    // WaitWithoutLimit, and 5000000 s, or 5000000000 ms, wraps to 705032704 ms.
    if (std::isnan(milliseconds)) {
        count = 0;
    } else if (milliseconds >= 9.2e18) {
        count = INT64_MAX;
    } else if (milliseconds <= -9.2e18) {
        count = INT64_MIN;
    } else {
        count = static_cast<int64_t>(milliseconds);
    }
    return static_cast<unsigned int>(static_cast<uint64_t>(count) & 0xFFFFFFFFu);
}

bool osaThreadSignal::Wait(double timeoutInSeconds)
{
    const CallbackType preWait = PreWaitCallback.load();
    const CallbackType postWait = PostWaitCallback.load();
    const bool callbacksActive = preWait && postWait && (osaGetCurrentThreadId() == WaitCallbackThreadId);
    if (callbacksActive) {
        preWait();
    }

    bool raised = false;
    int failure = 0;
    if (!Block->Created) {
        failure = EINVAL;
    } else {
        const unsigned int milliseconds = TimeoutInMilliseconds(timeoutInSeconds);
        const timespec deadline = DeadlineAfter(milliseconds);
        pthread_mutex_lock(&Block->Mutex);
        // A condition wait may return without a raise, so the flag decides. The deadline is
        // absolute, so going round again does not lengthen the wait.
        while (!Block->Raised) {
            const int result = (milliseconds == WaitWithoutLimit)
                ? pthread_cond_wait(&Block->Condition, &Block->Mutex)
                : pthread_cond_timedwait(&Block->Condition, &Block->Mutex, &deadline);
            if (result == ETIMEDOUT) {
                break;
            }
            if (result != 0) {
                failure = result;
                break;
            }
        }
        // a raise that arrived together with the time-out still counts
        raised = Block->Raised;
        Block->Raised = false;
        pthread_mutex_unlock(&Block->Mutex);
    }

    // Uses the decision taken before the wait, so each pre-wait call is paired with a post-wait
    // call, and runs with the mutex released.
    if (callbacksActive) {
        postWait();
    }
    if (failure != 0 && !raised) {
        CMN_LOG_RUN_ERROR << "osaThreadSignal::Wait: wait failed, error = " << failure << std::endl;
    }
    return raised;
}

void osaThreadSignal::ToStream(std::ostream & outputStream) const
{
    outputStream << "osaThreadSignal: " << "handle = " << static_cast<const void *>(Block.get()) << '\n';
}

void osaThreadSignal::SetWaitCallbacks(const osaThreadId & threadId, CallbackType preWait, CallbackType postWait)
{
    WaitCallbackThreadId = threadId;
    PreWaitCallback.store(preWait);
    PostWaitCallback.store(postWait);
}
