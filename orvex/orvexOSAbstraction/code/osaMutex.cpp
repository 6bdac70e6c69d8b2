#include <osaMutex.h>
#include <osaInternals.h>
#include <osaThreadId.h>

#include <cmnLogger.h>

#include <atomic>
#include <pthread.h>
#include <type_traits>

// Owner and depth are written only by the holder, after acquiring and before releasing; the
// atomics let other threads read the flag and the owner without a data race.
struct osaMutex::Internals {
    pthread_mutex_t Mutex;
    bool Created = false;
    std::atomic<bool> Locked{false};
    std::atomic<osaThreadId> Owner{osaThreadId()};
    unsigned int Depth = 0;
};

static_assert(std::is_trivially_copyable<osaThreadId>::value, "a thread id is read atomically by other threads");

osaMutex::osaMutex(void):
    Block(new Internals)
{
    const int result = osaInitializeRecursiveMutex(Block->Mutex);
    Block->Created = (result == 0);
    if (!Block->Created) {
        CMN_LOG_INIT_ERROR << "osaMutex: failed to create the mutex, error = " << result << std::endl;
    }
}

osaMutex::~osaMutex()
{
    if (Block->Created) {
        pthread_mutex_destroy(&Block->Mutex);
    }
}

void osaMutex::Lock(void)
{
    if (!Block->Created) {
        CMN_LOG_RUN_ERROR << "osaMutex::Lock: the mutex was not created" << std::endl;
        return;
    }
    const int result = pthread_mutex_lock(&Block->Mutex);
    if (result != 0) {
        CMN_LOG_RUN_ERROR << "osaMutex::Lock: failed to lock, error = " << result << std::endl;
        return;
    }
    Block->Owner = osaGetCurrentThreadId();
    ++Block->Depth;
    Block->Locked = true;
}

void osaMutex::Unlock(void)
{
    if (!Block->Created) {
        CMN_LOG_RUN_ERROR << "osaMutex::Unlock: the mutex was not created" << std::endl;
        return;
    }
    if (!IsLockedByCurrentThread()) {
        // the holder's state must stay as it is: only the holder may release
        CMN_LOG_RUN_ERROR << "osaMutex::Unlock: the calling thread does not hold the mutex" << std::endl;
        return;
    }
    if (--Block->Depth == 0) {
        Block->Locked = false;
    }
    pthread_mutex_unlock(&Block->Mutex);
}

bool osaMutex::IsLockedByCurrentThread(void) const
{
    if (!Block->Locked) {
        return false;
    }
    return Block->Owner.load().Equal(osaGetCurrentThreadId());
}
