// Life cycle of all components of the process as one group.
#include <mtsManagerLocal.h>

#include <mtsComponent.h>
#include <mtsManagerComponentBase.h>
#include <mtsTask.h>
#include <mtsTaskContinuous.h>
#include <mtsTaskFromCallback.h>

#include <utility>

// Shared by the whole process and atomic, so it can be read or written without holding
// ComponentMapMutex. It starts out false, and KillAll sets it back to false after its pass over
// the components.
std::atomic<bool> mtsManagerLocal::LogForwardingEnabled(false);

namespace {
    // The mutex is recursive because the passes below call into components while they hold it: a
    // Create, Start or Kill that comes back into the manager on the same thread can lock again
    // instead of deadlocking.
    typedef std::lock_guard<std::recursive_mutex> Lock;

    // Decides by the dynamic type, not by name, so the client and the server are both recognised
    // through their common base. A null pointer gives false.
    bool IsManagerComponent(const mtsComponent * component) {
        return dynamic_cast<const mtsManagerComponentBase *>(component) != nullptr;
    }
}

void mtsManagerLocal::ToStream(std::ostream &) const
{
}

// Runs in the iteration order of the map and holds the lock for the whole pass, so another thread
// that needs the lock waits until the last Create has returned. Manager components are included
// here, unlike in WaitForStateAll and KillAll.
void mtsManagerLocal::CreateAll(void)
{
    Lock lock(ComponentMapMutex);
    for (const auto & entry : ComponentMap) {
        entry.second->Create();
    }
}

// The timeout is one budget for the whole group, not one per component, and the components are
// waited for one after the other. A zero, negative or NaN timeout returns true without looking at
// any component's state, so true proves the state only for a positive timeout. The first failure
// ends the loop.
bool mtsManagerLocal::WaitForStateAll(mtsComponentState desiredState, double timeout)
{
    // written so that NaN also takes this branch
    if (!(timeout > 0.0)) {
        CMN_LOG_CLASS_INIT_VERBOSE << "WaitForStateAll: called with null timeout (not blocking)" << std::endl;
        return true;
    }
    // The waits run on a copy, without the lock, so that components can be added meanwhile (those
    // are not waited for); a component of the copy must not be deleted during the wait.
    std::vector<std::pair<std::string, mtsComponent *> > components;
    {
        Lock lock(ComponentMapMutex);
        components.assign(ComponentMap.begin(), ComponentMap.end());
    }
    const double start = TimeServer.GetRelativeTime();
    const double deadline = start + timeout;
    bool success = true;
    bool timedOut = false;
    for (auto entry = components.begin(); (entry != components.end()) && success && !timedOut; ++entry) {
        // With a timeout of 5 seconds, if the first component takes 3 seconds to get there, the
        // second is given the 2 that are left.
        const double remaining = deadline - TimeServer.GetRelativeTime();
        if (!IsManagerComponent(entry->second)) {
            success = entry->second->WaitForState(desiredState, remaining);
            if (!success) {
                CMN_LOG_CLASS_INIT_ERROR << "WaitForStateAll: component \"" << entry->first
                                         << "\" failed to reach state \"" << desiredState << "\"" << std::endl;
            }
        }
        // Checked after each component, even one that reached the state: a success that arrives
        // 5.1 seconds into a 5 second budget still makes the whole wait fail.
        if (TimeServer.GetRelativeTime() > deadline) {
            timedOut = true;
            success = false;
            CMN_LOG_CLASS_INIT_ERROR << "WaitForStateAll: timed out while waiting for state \"" << desiredState
                                     << "\"" << std::endl;
        }
    }
    if (!success || timedOut) {
        CMN_LOG_CLASS_INIT_ERROR << "WaitForStateAll: failed to reached state \"" << desiredState
                                 << "\" for all components" << std::endl;
    } else {
        CMN_LOG_CLASS_INIT_VERBOSE << "WaitForStateAll: all components reached state \"" << desiredState << "\" in "
                                   << (TimeServer.GetRelativeTime() - start) << " seconds" << std::endl;
    }
    return success;
}

void mtsManagerLocal::StartAll(void)
{
    const osaThreadId callingThread = osaGetCurrentThreadId();
    if (!(callingThread == MainThreadId)) {
        CMN_LOG_CLASS_RUN_WARNING << "StartAll: current thread is not main thread." << std::endl;
    }
    mtsTask * deferred = nullptr;
    {
        Lock lock(ComponentMapMutex);
        for (const auto & entry : ComponentMap) {
            const std::string & name = entry.first;
            mtsComponent * component = entry.second;
            mtsTask * task = dynamic_cast<mtsTask *>(component);
            // A task bound to the calling thread would keep that thread busy if it ran its loop
            // here, so it is set aside. A callback task has no such loop and is started at once.
            if (task && (task->GetThreadId() == callingThread)) {
                if (dynamic_cast<mtsTaskFromCallback *>(task)) {
                    CMN_LOG_CLASS_INIT_VERBOSE << "StartAll: component \"" << name
                                               << "\" uses current thread, but is a callback task; expect that it will be called by dispatcher."
                                               << std::endl;
                    task->Start();
                    continue;
                }
                CMN_LOG_CLASS_INIT_WARNING << "StartAll: component \"" << name
                                           << "\" uses current thread, will be started last." << std::endl;
                // One thread can run only one such loop, so the first task found in map order
                // wins; later ones are logged and left unstarted.
                if (!deferred) {
                    deferred = task;
                } else {
                    CMN_LOG_CLASS_INIT_ERROR << "StartAll: found another task using current thread (\"" << name
                                             << "\"), only first will be started (\"" << deferred->GetName() << "\")."
                                             << std::endl;
                }
            } else if (task) {
                CMN_LOG_CLASS_INIT_DEBUG << "StartAll: starting task \"" << name << "\"" << std::endl;
                // Reached only when StartAll is called from a thread other than the main one,
                // since a task of the calling thread took the branch above. The warning does not
                // prevent the start.
                if ((task->GetThreadId() == MainThreadId) && dynamic_cast<mtsTaskContinuous *>(task)) {
                    CMN_LOG_CLASS_INIT_WARNING << "StartAll: is the main task really " << name << "???" << std::endl;
                }
                task->Start();
            } else {
                CMN_LOG_CLASS_INIT_DEBUG << "StartAll: starting component \"" << name << "\"" << std::endl;
                component->Start();
            }
        }
    }
    // A continuous task on this thread runs its loop inside Start: it comes last, outside the lock.
    if (deferred) {
        deferred->Start();
    }
}

// Manager components are left running, and the two flags change only after the pass, once the lock
// has been released.
void mtsManagerLocal::KillAll(void)
{
    {
        Lock lock(ComponentMapMutex);
        for (const auto & entry : ComponentMap) {
            mtsComponent * component = entry.second;
            if (!component) {
                CMN_LOG_CLASS_INIT_DEBUG << "KillAll: null component" << std::endl;
            } else if (IsManagerComponent(component)) {
                CMN_LOG_CLASS_INIT_DEBUG << "KillAll: skip manager component: " << component->GetName() << std::endl;
            } else {
                component->Kill();
            }
        }
    }
    KillAllCalled = true;
    LogForwardingEnabled = false;
}
