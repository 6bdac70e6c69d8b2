/*
 * Keeps a recursive pthread mutex inside the object's own byte block: the constructor builds it
 * there, and the later calls reach it through osaInternalsOf. The Created flag, set at
 * construction, decides whether those calls touch the mutex at all.
 */
#include <osaCriticalSection.h>
#include <osaInternals.h>

#include <cmnAssert.h>
#include <cmnLogger.h>

#include <pthread.h>

namespace {
    struct osaCriticalSectionInternals {
        pthread_mutex_t Mutex;
        bool Created;
    };
}

unsigned int osaCriticalSection::SizeOfInternals(void)
{
    return sizeof(osaCriticalSectionInternals);
}

osaCriticalSection::osaCriticalSection(void)
{
    // The header fixes the block's size without knowing the platform type, so the size is checked
    // before placement new writes into the block.
    CMN_ASSERT(sizeof(Internals) >= SizeOfInternals());
    osaCriticalSectionInternals & internals = *new (Internals) osaCriticalSectionInternals();
    const int result = osaInitializeRecursiveMutex(internals.Mutex);
    internals.Created = (result == 0);
    if (!internals.Created) {
        CMN_LOG_INIT_ERROR << "osaCriticalSection: failed to create the lock, error = " << result << std::endl;
    }
}

osaCriticalSection::~osaCriticalSection()
{
    osaCriticalSectionInternals & internals = osaInternalsOf<osaCriticalSectionInternals>(Internals);
    if (internals.Created) {
        pthread_mutex_destroy(&internals.Mutex);
    }
}

void osaCriticalSection::Enter(void)
{
    osaCriticalSectionInternals & internals = osaInternalsOf<osaCriticalSectionInternals>(Internals);
    if (internals.Created) {
        // A thread that already holds the lock passes at once; each Enter needs its own Leave
        // before another thread gets in.
        pthread_mutex_lock(&internals.Mutex);
    }
}

void osaCriticalSection::Leave(void)
{
    osaCriticalSectionInternals & internals = osaInternalsOf<osaCriticalSectionInternals>(Internals);
    if (internals.Created) {
        pthread_mutex_unlock(&internals.Mutex);
    }
}
