// Life cycle of all components of the process as one group.
#include <mtsManagerLocal.h>

#include <mtsComponent.h>
#include <mtsComponentProxy.h>
#include <mtsManagerComponentBase.h>
#include <mtsTask.h>
#include <mtsTaskContinuous.h>
#include <mtsTaskFromCallback.h>

#include <utility>

// Runs creation, waiting, start and kill over the components of the process, each time on a
// snapshot of the component map. A count of live snapshots ties this to the freeing of proxies:
// while one is held, a proxy to be freed is parked in a list, and the release of the last snapshot
// deletes the parked ones. Starting leaves a task that uses the calling thread to the end, and
// killing passes over manager components. This flag starts false and gates the queueing of log
// lines in LogDispatchFunction.
std::atomic<bool> mtsManagerLocal::LogForwardingEnabled(false);

namespace {
    typedef std::lock_guard<std::recursive_mutex> Lock;

    // Manager components are left out of the group wait and the group kill by this test; creation
    // and start do not use it.
    bool IsManagerComponent(const mtsComponent * component) {
        return dynamic_cast<const mtsManagerComponentBase *>(component) != nullptr;
    }
}

// The group operations run on a copy of the map, without its lock: a component's Create, Start
// or Kill takes the component's own lock, and a component running a queued call under that lock
// may look up components (the map's lock), so holding both here would invert their order. A
// component added meanwhile is not part of the operation; a proxy of the copy that goes meanwhile
// stays allocated until the copy goes.
mtsManagerLocal::ComponentSnapshot::ComponentSnapshot(const mtsManagerLocal & manager):
    Manager(&manager)
{
    // held before the map is read: a proxy found in it is deleted only after this
    {
        // This lock is released before the map's lock is taken, so the two are not nested here and
        // set no order between them.
        const std::lock_guard<std::mutex> lock(manager.SnapshotMutex);
        ++manager.SnapshotsHeld;
    }
    Lock lock(manager.ComponentMapMutex);
    // Copies names and pointers, not the components themselves.
    Components.assign(manager.ComponentMap.begin(), manager.ComponentMap.end());
}

mtsManagerLocal::ComponentSnapshot::ComponentSnapshot(ComponentSnapshot && other) noexcept:
    Manager(other.Manager), Components(std::move(other.Components))
{
    // The count was raised once for both objects, so only the new one may release it. With one
    // snapshot held, a move leaves the count at 1, and the source's destructor then does nothing.
    other.Manager = nullptr;
}

mtsManagerLocal::ComponentSnapshot::~ComponentSnapshot()
{
    if (Manager) {
        Manager->ReleaseSnapshot();
    }
}

void mtsManagerLocal::ComponentSnapshot::Add(mtsComponent * component)
{
    // Extends this snapshot only and leaves the map as it is. The component must not be null,
    // since its name is read here.
    Components.emplace_back(component->GetName(), component);
}

void mtsManagerLocal::ReleaseSnapshot(void) const
{
    std::vector<mtsComponentProxy *> retired;
    {
        const std::lock_guard<std::mutex> lock(SnapshotMutex);
        // With two snapshots held, the first release brings the count from 2 to 1 and leaves the
        // list alone; the second brings it to 0 and takes the whole list.
        if (--SnapshotsHeld == 0) {
            retired.swap(RetiredProxies);
        }
    }
    // Deleted after the lock is released: the mutex is not recursive, so a destructor that came
    // back to FreeComponentProxy under it would block on its own thread.
    for (mtsComponentProxy * componentProxy : retired) {
        delete componentProxy;
    }
}

// The proxy must be out of the component map before this call. A snapshot that begins after the
// count was seen as zero reads the map later still, and would otherwise pick up a pointer about to
// be deleted.
void mtsManagerLocal::FreeComponentProxy(mtsComponentProxy * componentProxy)
{
    {
        const std::lock_guard<std::mutex> lock(SnapshotMutex);
        if (SnapshotsHeld != 0) {
            RetiredProxies.push_back(componentProxy);
            return;
        }
    }
    delete componentProxy;
}

void mtsManagerLocal::ToStream(std::ostream &) const
{
}

void mtsManagerLocal::CreateAll(void)
{
    // The temporary snapshot lives until the loop ends, so retired proxies stay allocated through
    // the last Create.
    for (const auto & entry : ComponentsSnapshot()) {
        entry.second->Create();
    }
}

bool mtsManagerLocal::WaitForStateAll(mtsComponentState desiredState, double timeout)
{
    // written so that NaN also takes this branch
    if (!(timeout > 0.0)) {
        CMN_LOG_CLASS_INIT_VERBOSE << "WaitForStateAll: called with null timeout (not blocking)" << std::endl;
        // True here says only that there was nothing to wait for; no component's state has been
        // looked at.
        return true;
    }
    const ComponentSnapshot components = ComponentsSnapshot();
    const double start = TimeServer.GetRelativeTime();
    // One deadline serves the whole group. With a timeout of 5 seconds, if the first component
    // takes 2, the second is given the remaining 3.
    const double deadline = start + timeout;
    bool success = true;
    bool timedOut = false;
    for (auto entry = components.begin(); (entry != components.end()) && success && !timedOut; ++entry) {
        const double remaining = deadline - TimeServer.GetRelativeTime();
        if (!IsManagerComponent(entry->second)) {
            success = entry->second->WaitForState(desiredState, remaining);
            if (!success) {
                CMN_LOG_CLASS_INIT_ERROR << "WaitForStateAll: component \"" << entry->first
                                         << "\" failed to reach state \"" << desiredState << "\"" << std::endl;
            }
        }
        // Checked even after a successful wait: a component that reaches its state at 5.1 seconds
        // of a 5 second timeout still makes the result false.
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
        for (const auto & entry : ComponentsSnapshot()) {
            const std::string & name = entry.first;
            mtsComponent * component = entry.second;
            mtsTask * task = dynamic_cast<mtsTask *>(component);
            // Such a task would run on the very thread that is executing this loop, so starting it
            // in turn could keep the components after it from being started.
            if (task && (task->GetThreadId() == callingThread)) {
                if (dynamic_cast<mtsTaskFromCallback *>(task)) {
                    CMN_LOG_CLASS_INIT_VERBOSE << "StartAll: component \"" << name
                                               << "\" uses current thread, but is a callback task; expect that it will be called by dispatcher."
                                               << std::endl;
                    // Started in its turn, not deferred, because its work is expected to come from
                    // the dispatcher's calls.
                    task->Start();
                    continue;
                }
                CMN_LOG_CLASS_INIT_WARNING << "StartAll: component \"" << name
                                           << "\" uses current thread, will be started last." << std::endl;
                // One thread can serve only one such task. If two are found, the first in snapshot
                // order is kept and the second gets the error below and is not started.
                if (!deferred) {
                    deferred = task;
                } else {
                    CMN_LOG_CLASS_INIT_ERROR << "StartAll: found another task using current thread (\"" << name
                                             << "\"), only first will be started (\"" << deferred->GetName() << "\")."
                                             << std::endl;
                }
            } else if (task) {
                CMN_LOG_CLASS_INIT_DEBUG << "StartAll: starting task \"" << name << "\"" << std::endl;
                // Tasks on the calling thread were handled above, so this can match only when
                // StartAll runs on a thread other than the main one. It only warns, and the task
                // is started all the same.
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
    // A continuous task on this thread runs its loop inside Start: it comes last.
    if (deferred) {
        // The snapshot is already released at this point, so a Start that runs for long does not
        // hold back the deletion of retired proxies.
        deferred->Start();
    }
}

void mtsManagerLocal::KillAll(void)
{
    {
        for (const auto & entry : ComponentsSnapshot()) {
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
    // Set after the loop, once Kill has been called on the components.
    KillAllCalled = true;
    // Cleared last, so that lines logged during the kills are still queued. Later lines are
    // dropped by LogDispatchFunction, while those already queued can still be sent by the log
    // thread.
    LogForwardingEnabled = false;
}
