// Construction, the disconnect thread, naming rules, processes and components.
#include <mtsManagerGlobal.h>

#include <mtsDescriptionComponent.h>
#include <mtsManagerComponentServerInterface.h>
#include <mtsManagerLocal.h>
#include <mtsManagerNames.h>

#include <osaSocket.h>

#include <cmnTryLockFor.h>

#include <algorithm>
#include <sstream>
#include <thread>

// Keeps the tree of processes, components and interfaces, and runs the thread that tears down
// queued connections. Registration goes down the tree: a process is added with a null item, which
// AddComponent replaces by a component map, while removal goes from the interfaces up and frees
// each level on the way. ProcessMapLock guards the tree and CleanupMapLock the notes of proxies to
// remove when a process is lost; RemoveProcess takes them in that order, gathers the proxies under
// them and calls the managers only after releasing them. The destructor ends the thread before it
// frees anything a pass could read.
CMN_IMPLEMENT_SERVICES(mtsManagerGlobal)

const std::string mtsManagerGlobal::ProcessNameOfManagerProxyServer("ManagerProxyServer");
const std::string mtsManagerGlobal::ProcessNameOfLCMDefault("LCM");
// RemoveProcess compares the host of a proxy with this name: proxies living here are removed
// through LocalManager, those of other hosts through DefaultManagerObject.
const std::string mtsManagerGlobal::ProcessNameOfLCMWithGCM("GCM");

namespace {
    // seconds between two passes of the disconnect thread
    const double DisconnectThreadPeriod = 100.0 * (1.0 / 1000.0);
    // seconds RemoveProcess waits for a disconnect pass under way to end
    const double RemoveProcessPassTimeout = 2.0;
    // AddComponent takes a name with this ending for an announcement, so a component whose own
    // name ended so would get no entry.
    const std::string EndMarker("-END");

    // Frees the connection lists of both sides, then the pair itself. An interface without
    // connections has a null list, which delete accepts; the pair itself must not be null, as it
    // is dereferenced. The caller still holds the stale pointer in its component map and has to
    // clear it.
    void DeleteInterfaceMap(mtsManagerGlobal::InterfaceMapType * interfaceMap)
    {
        for (auto & entry : interfaceMap->InterfaceProvidedOrOutputMap) {
            delete entry.second;
        }
        for (auto & entry : interfaceMap->InterfaceRequiredOrInputMap) {
            delete entry.second;
        }
        delete interfaceMap;
    }

    // Frees a whole process level. The map must not be null, and the process's entry in ProcessMap
    // keeps its old pointer until the caller overwrites it.
    void DeleteComponentMap(mtsManagerGlobal::ComponentMapType * componentMap)
    {
        for (auto & entry : *componentMap) {
            // A component that never had an interface has a null item, and DeleteInterfaceMap
            // would dereference it.
            if (entry.second) {
                DeleteInterfaceMap(entry.second);
            }
        }
        delete componentMap;
    }
}

mtsManagerGlobal::mtsManagerGlobal(void):
    ProcessMap("ProcessMap"),
    LocalManager(nullptr),
    DefaultManagerObject(nullptr),
    ConnectionIDCounter(0),
    ProxyServer(nullptr),
    ManagerComponentServer(nullptr),
    DisconnectThreadRunning(true),
    DisconnectThreadStopped(false),
    DisconnectPassCount(0)
{
    ProcessMap.SetOwner(*this);
    // Started last, in the body: the signals and flags the thread uses are declared after
    // DisconnectThread, and by now every member has been constructed.
    DisconnectThread.Create<mtsManagerGlobal, void *>(this, &mtsManagerGlobal::DisconnectThreadProc, nullptr);
}

// The maps are walked without a lock, so no other thread may still be using the registry. The
// manager objects and the manager component server are not freed here, as the registry does not
// own them.
mtsManagerGlobal::~mtsManagerGlobal()
{
    // Must come first: a pass under way could otherwise read maps that the loops below are
    // freeing.
    StopDisconnectThread();
    for (auto & process : ProcessMap) {
        if (process.second) {
            DeleteComponentMap(process.second);
        }
    }
    for (auto & cleanup : DisconnectedProcessCleanupMap) {
        delete cleanup.second;
    }
}

// The first call does the work and answers whether the finish signal came, or false when there was
// no valid thread; later calls answer true at once. It must not run on the disconnect thread,
// which would then wait for its own end.
bool mtsManagerGlobal::StopDisconnectThread(void)
{
    // The exchange lets exactly one caller through, even when two arrive together, so the thread
    // is joined once.
    if (DisconnectThreadStopped.exchange(true)) {
        return true;
    }
    // The flag goes down before the signal is raised. In the other order the thread could wake,
    // still read true, make one more pass and pause for up to another 0.1 s.
    DisconnectThreadRunning = false;
    DisconnectThreadWakeup.Raise();
    // Without a running thread nobody would raise the finish signal, and the wait below would not
    // end.
    if (!DisconnectThread.IsValid()) {
        return false;
    }
    const bool finished = DisconnectThreadFinished.Wait();
    // The thread still runs a few instructions after its signal: members go only once it has ended.
    DisconnectThread.Wait();
    return finished;
}

// Alternates a pass under DisconnectPassLock with a pause outside it. The running flag is read
// between passes only, so a stop request lets a pass under way finish.
void * mtsManagerGlobal::DisconnectThreadProc(void *)
{
    // Stored before the first pass, because a pass may itself lead to RemoveProcess, which
    // compares its thread with this id to decide whether to take DisconnectPassLock.
    DisconnectThreadID = std::this_thread::get_id();
    while (DisconnectThreadRunning) {
        {
            // The inner block ends the lock before the pause. Held through the pause as well, it
            // would leave RemoveProcess hardly a moment in which to get it.
            std::lock_guard<std::mutex> pass(DisconnectPassLock);
            DisconnectInternal();
        }
        // Ends after 0.1 s or as soon as StopDisconnectThread raises the signal, whichever comes
        // first.
        DisconnectThreadWakeup.Wait(DisconnectThreadPeriod);
    }
    DisconnectThreadFinished.Raise();
    return nullptr;
}

void mtsManagerGlobal::SetManagerComponentServer(mtsManagerComponentServerInterface * managerComponentServer)
{
    // Only the pointer is kept: the server must outlive its use here, or be withdrawn first by
    // storing null, which AddComponent takes as no one to notify.
    ManagerComponentServer = managerComponentServer;
}

//----------------------------------------------------------------------------------------------
// Naming rules
//----------------------------------------------------------------------------------------------

bool mtsManagerGlobal::IsProxyComponent(const std::string & componentName)
{
    return mtsManagerNames::IsProxyComponent(componentName);
}

std::string mtsManagerGlobal::GetComponentProxyName(const std::string & processName, const std::string & componentName)
{
    return mtsManagerNames::GetComponentProxyName(processName, componentName);
}

std::string mtsManagerGlobal::GetInterfaceUID(const std::string & processName, const std::string & componentName,
                                              const std::string & interfaceName)
{
    return mtsManagerNames::GetInterfaceUID(processName, componentName, interfaceName);
}

std::string mtsManagerGlobal::GetNameOfInterfaceForConnection(const std::string & interfaceName,
                                                              const ConnectionIDType connectionID)
{
    return mtsManagerNames::GetNameOfInterfaceForConnection(interfaceName, connectionID);
}

bool mtsManagerGlobal::CheckName(const NameKind kind, const std::string & name, std::string & reason)
{
    return mtsManagerNames::CheckName(kind, name, reason);
}

std::string mtsManagerGlobal::Shown(const std::string & name)
{
    return mtsManagerNames::Shown(name);
}

// An empty reason means admitted: either CheckName or the count below fills it, and the one error
// line at the end serves both. With newEntry false only the name's form is checked, as for a
// process name or an "-END" marker, neither of which adds a component or an interface.
bool mtsManagerGlobal::AdmitName(const char * operation, const NameKind kind, const std::string & processName,
                                 const std::string & name, const bool newEntry) const
{
    std::string reason;
    if (CheckName(kind, name, reason) && newEntry) {
        LockGuard lock(ProcessMapLock);
        // Each component counts as one, plus its interfaces on both sides: a component with 3
        // provided and 2 required interfaces makes 6. A process that is unknown or has no
        // component map counts 0.
        size_t entries = 0;
        if (const ComponentMapType * components = GetComponentMap(processName)) {
            for (const auto & component : *components) {
                ++entries;
                if (component.second) {
                    entries += component.second->InterfaceProvidedOrOutputMap.GetEntries().size()
                        + component.second->InterfaceRequiredOrInputMap.GetEntries().size();
                }
            }
        }
        // Tested before the addition: with 4095 entries one more is admitted, with 4096 it is
        // refused.
        if (entries >= MaxEntriesPerProcess) {
            reason = "process " + Quoted(Shown(processName)) + " holds " + std::to_string(MaxEntriesPerProcess)
                + " components and interfaces already";
        }
    }
    if (reason.empty()) {
        return true;
    }
    // The name goes through Shown because it may have been refused for its control characters or
    // its length, which would otherwise reach the log as they are.
    CMN_LOG_CLASS_RUN_ERROR << operation << ": refused name " << Quoted(Shown(name)) << ": " << reason << std::endl;
    return false;
}

std::string mtsManagerGlobal::Quoted(const std::string & text)
{
    return "\"" + text + "\"";
}

// With lock false the result is tied to the mutex but does not own it, so its destruction releases
// nothing and the caller's own lock stays in force. The result must be kept in a named variable,
// since a discarded one unlocks at once.
std::unique_lock<mtsManagerGlobal::LockType> mtsManagerGlobal::LockProcessMap(const bool lock) const
{
    return lock ? std::unique_lock<LockType>(ProcessMapLock) : std::unique_lock<LockType>(ProcessMapLock, std::defer_lock);
}

//----------------------------------------------------------------------------------------------
// Lookups (the caller holds the process-map lock)
//----------------------------------------------------------------------------------------------

mtsManagerGlobal::ComponentMapType * mtsManagerGlobal::GetComponentMap(const std::string & processName) const
{
    // Null stands both for an unregistered process and for one without components; FindProcess
    // tells the two apart. A miss is ordinary here, hence the debug log level.
    return ProcessMap.GetItem(processName, CMN_LOG_LEVEL_RUN_DEBUG);
}

mtsManagerGlobal::InterfaceMapType * mtsManagerGlobal::GetInterfaceMap(const std::string & processName,
                                                                       const std::string & componentName) const
{
    // Null can mean an unknown process, an unknown component or a component that has no interface
    // yet. The pointer is good only while the process-map lock is held, since RemoveComponent
    // frees what it points to.
    const ComponentMapType * componentMap = GetComponentMap(processName);
    return componentMap ? componentMap->GetItem(componentName, CMN_LOG_LEVEL_RUN_DEBUG) : nullptr;
}

// Walks process, component and interface in turn and stops at the first null. A null list with a
// non-null interfaceMap output says that the component has interface maps, but that this interface
// is missing or has no connections; a null output says that the walk ended higher up.
mtsManagerGlobal::ConnectionIDListType *
mtsManagerGlobal::GetConnectionsOfInterface(const std::string & processName, const std::string & componentName,
                                            const std::string & interfaceName, const bool provided,
                                            InterfaceMapType ** interfaceMap) const
{
    // Cleared before the first lookup, so that an early return cannot leave the caller with a
    // pointer from a previous call.
    if (interfaceMap) {
        *interfaceMap = nullptr;
    }
    const ComponentMapType * componentMap = GetComponentMap(processName);
    if (!componentMap) {
        return nullptr;
    }
    InterfaceMapType * interfaces = componentMap->GetItem(componentName, CMN_LOG_LEVEL_RUN_DEBUG);
    if (interfaceMap) {
        *interfaceMap = interfaces;
    }
    if (!interfaces) {
        return nullptr;
    }
    // The same interface name may exist on both sides of a component, so the side has to be chosen
    // before the name is looked up.
    const ConnectionIDMapType & map = provided ? interfaces->InterfaceProvidedOrOutputMap
                                               : interfaces->InterfaceRequiredOrInputMap;
    return map.GetItem(interfaceName, CMN_LOG_LEVEL_RUN_DEBUG);
}

mtsManagerGlobal::ConnectionIDListType *
mtsManagerGlobal::GetConnectionsOfInterfaceProvidedOrOutput(const std::string & processName,
                                                            const std::string & componentName,
                                                            const std::string & interfaceName) const
{
    return GetConnectionsOfInterface(processName, componentName, interfaceName, true, nullptr);
}

mtsManagerGlobal::ConnectionIDListType *
mtsManagerGlobal::GetConnectionsOfInterfaceProvidedOrOutput(const std::string & processName,
                                                            const std::string & componentName,
                                                            const std::string & interfaceName,
                                                            InterfaceMapType ** interfaceMap) const
{
    return GetConnectionsOfInterface(processName, componentName, interfaceName, true, interfaceMap);
}

mtsManagerGlobal::ConnectionIDListType *
mtsManagerGlobal::GetConnectionsOfInterfaceRequiredOrInput(const std::string & processName,
                                                           const std::string & componentName,
                                                           const std::string & interfaceName) const
{
    return GetConnectionsOfInterface(processName, componentName, interfaceName, false, nullptr);
}

mtsManagerGlobal::ConnectionIDListType *
mtsManagerGlobal::GetConnectionsOfInterfaceRequiredOrInput(const std::string & processName,
                                                           const std::string & componentName,
                                                           const std::string & interfaceName,
                                                           InterfaceMapType ** interfaceMap) const
{
    return GetConnectionsOfInterface(processName, componentName, interfaceName, false, interfaceMap);
}

//----------------------------------------------------------------------------------------------
// Processes
//----------------------------------------------------------------------------------------------

bool mtsManagerGlobal::AddProcess(const std::string & processName)
{
    // The process name is passed twice, as owner and as the name to check; newEntry is false
    // because the limit counts components and interfaces, not processes.
    if (!AdmitName("AddProcess", PROCESS_NAME, processName, processName, false)) {
        return false;
    }
    if (FindProcess(processName)) {
        CMN_LOG_CLASS_RUN_ERROR << "AddProcess: already registered process: \"" << processName << "\"" << std::endl;
        return false;
    }
    bool added;
    {
        LockGuard lock(ProcessMapLock);
        // The null item marks a process without components; AddComponent puts a component map in
        // its place.
        added = ProcessMap.AddItem(processName, nullptr, CMN_LOG_LEVEL_RUN_ERROR);
    }
    if (!added) {
        CMN_LOG_CLASS_RUN_ERROR << "AddProcess: failed to add process to process map: \"" << processName << "\""
                                << std::endl;
    }
    return added;
}

// Fills one of two slots, DefaultManagerObject for the proxy server or LocalManager for this
// process's own manager, and refuses when that slot is already taken. The object is not owned and
// must outlive its registration.
bool mtsManagerGlobal::AddProcessObject(mtsManagerLocalInterface * localManagerObject, const bool isManagerProxyServer)
{
    std::string processName;
    if (isManagerProxyServer) {
        if (DefaultManagerObject.load()) {
            CMN_LOG_CLASS_RUN_ERROR << "AddProcessObject: local manager object has already been registered" << std::endl;
            return false;
        }
        if (!localManagerObject || !localManagerObject->IsManagerProxyServer()) {
            CMN_LOG_CLASS_RUN_ERROR << "AddProcessObject: invalid object type (mtsManagerProxyServer expected)" << std::endl;
            return false;
        }
        processName = ProcessNameOfManagerProxyServer;
    } else {
        if (LocalManager.load()) {
            CMN_LOG_CLASS_RUN_ERROR << "AddProcessObject: \"local\" local manager object has already been registered"
                                    << std::endl;
            return false;
        }
        // The cast also gives null for a null pointer, so this one test covers a missing object as
        // well as one of another type.
        if (!dynamic_cast<mtsManagerLocal *>(localManagerObject)) {
            CMN_LOG_CLASS_RUN_ERROR << "AddProcessObject: invalid type of \"local\" local manager object" << std::endl;
            return false;
        }
        processName = localManagerObject->GetProcessName("");
    }

    // A local manager whose process was added earlier through AddProcess lands here: it goes into
    // DefaultManagerObject while LocalManager stays null. With that slot filled, a later call for
    // a proxy server is refused by the first test above.
    if (FindProcess(processName)) {
        DefaultManagerObject = localManagerObject;
        CMN_LOG_CLASS_RUN_VERBOSE << "AddProcessObject: updated local manager object" << std::endl;
        return true;
    }
    bool added;
    {
        LockGuard lock(ProcessMapLock);
        added = ProcessMap.AddItem(processName, nullptr, CMN_LOG_LEVEL_RUN_ERROR);
    }
    // The object is stored only after its process is in the map, so a failed addition leaves both
    // slots as they were and the call can be repeated.
    if (!added) {
        CMN_LOG_CLASS_RUN_ERROR << "AddProcessObject: failed to add process to process map: \"" << processName << "\""
                                << std::endl;
        return false;
    }
    (isManagerProxyServer ? DefaultManagerObject : LocalManager) = localManagerObject;
    return true;
}

bool mtsManagerGlobal::FindProcess(const std::string & processName) const
{
    LockGuard lock(ProcessMapLock);
    return ProcessMap.FindItem(processName);
}

// Null is possible for a registered process too, when no manager object that reaches it has been
// set, so callers have to test the answer.
mtsManagerLocalInterface * mtsManagerGlobal::GetProcessObject(const std::string & processName) const
{
    if (!FindProcess(processName)) {
        CMN_LOG_CLASS_RUN_ERROR << "GetProcessObject: no process found: \"" << processName << "\"" << std::endl;
        return nullptr;
    }
    return GetManagerObjectFor(processName);
}

// Appends to what the caller's list already holds; when no address is found the list stays as it
// was and an error is logged.
void mtsManagerGlobal::SetIPAddress(std::vector<std::string> & addresses) const
{
    std::vector<std::string> found;
    osaSocket::GetLocalhostIP(found);
    if (found.empty()) {
        CMN_LOG_CLASS_INIT_ERROR << "SetIPAddress: No network interface detected." << std::endl;
        return;
    }
    for (size_t index = 0; index < found.size(); ++index) {
        CMN_LOG_CLASS_INIT_VERBOSE << "SetIPAddress: This machine's IP: [" << index << " ] " << found[index] << std::endl;
    }
    addresses.insert(addresses.end(), found.begin(), found.end());
}

std::vector<std::string> mtsManagerGlobal::SetIPAddress(void) const
{
    std::vector<std::string> addresses;
    SetIPAddress(addresses);
    return addresses;
}

// Works in three stages: the registry's entries go under the locks, then the proxies hosted in
// this process, then those hosted elsewhere. A failing step makes the result false but does not
// stop the rest, so false does not mean that the process is still registered.
bool mtsManagerGlobal::RemoveProcess(const std::string & processName, const bool networkDisconnect)
{
    if (!FindProcess(processName)) {
        CMN_LOG_CLASS_RUN_ERROR << "RemoveProcess: no process found: \"" << processName << "\"" << std::endl;
        return false;
    }
    bool result = true;
    // Proxies that stand for the process elsewhere: taken out of the registry under the locks, out
    // of their processes once the locks are released, so that no registry call waits for them.
    CleanupElementListType proxies;
    {
        // Held until the process has left the map, so that other threads see no half-removed
        // process. The lock is re-entrant, which lets FindComponent take it again; RemoveComponent
        // is told with false that it is held.
        LockGuard processLock(ProcessMapLock);
        ComponentMapType * componentMap = GetComponentMap(processName);
        if (componentMap) {
            // Only a lost process has its proxies elsewhere removed. For a lost P, a note {Q,
            // "P.aProxy"} first takes that component out of Q's part of the registry, then serves
            // below to remove it from Q itself.
            if (networkDisconnect) {
                LockGuard cleanupLock(CleanupMapLock);
                CleanupElementListType * cleanupList =
                    DisconnectedProcessCleanupMap.GetItem(processName, CMN_LOG_LEVEL_RUN_DEBUG);
                if (cleanupList) {
                    // A proxy that went with its last connection has no entry left to remove.
                    for (const CleanupElementType & entry : *cleanupList) {
                        if (FindComponent(entry.ProcessName, entry.ComponentProxyName)
                            && !RemoveComponent(entry.ProcessName, entry.ComponentProxyName, false)) {
                            result = false;
                        }
                    }
                    // The swap moves the notes out without copying, so they survive the deletion
                    // of the list and can be used once the locks are gone.
                    proxies.swap(*cleanupList);
                    delete cleanupList;
                    DisconnectedProcessCleanupMap.RemoveItem(processName, CMN_LOG_LEVEL_RUN_ERROR);
                }
            }
            for (const std::string & componentName : componentMap->GetNames()) {
                if (!RemoveComponent(processName, componentName, false)) {
                    result = false;
                }
            }
            // Frees the map itself along with anything a failed RemoveComponent left in it.
            DeleteComponentMap(componentMap);
            // The entry is cleared before it is removed, so that a failed removal below cannot
            // leave a pointer to freed memory.
            ProcessMap.GetEntries()[processName] = nullptr;
        }
        // The proxies that lived in the process went with it: no other process's loss removes them.
        LockGuard cleanupLock(CleanupMapLock);
        for (auto & cleanup : DisconnectedProcessCleanupMap) {
            if (cleanup.second) {
                // If Q goes, {Q, "P.aProxy"} leaves P's list, and a later loss of P does not ask Q
                // to remove a component it no longer has.
                cleanup.second->remove_if([&processName](const CleanupElementType & entry) {
                    return entry.ProcessName == processName;
                });
            }
        }
        const std::string name(processName);
        if (!ProcessMap.RemoveItem(name, CMN_LOG_LEVEL_RUN_ERROR)) {
            result = false;
        }
    }

    // This process's own proxies go first, while no disconnect pass runs (bounded), as the teardown
    // of their links, which the removals above queued, undoes the same manager component's side;
    // the other processes' proxies go once the pass may run again.
    {
        std::unique_lock<std::mutex> pass(DisconnectPassLock, std::defer_lock);
        // DisconnectPassLock is not re-entrant and the disconnect thread holds it during a pass,
        // so on that thread it must not be taken again. Until that thread has stored its id, the
        // default id equals that of no running thread, and the lock is taken.
        if (std::this_thread::get_id() != DisconnectThreadID.load()) {
            // The outcome is not tested: after 2 seconds the removal goes on even without the
            // lock, so that a pass stuck in a remote call cannot block it for good.
            cmnTryLockFor(pass, std::chrono::duration<double>(RemoveProcessPassTimeout));
        }
        // The cast gives null when no local manager is set. Each proxy hosted here then counts as
        // a failure below, while one that the local manager no longer knows is passed over as
        // done.
        mtsManagerLocal * localManager = dynamic_cast<mtsManagerLocal *>(LocalManager.load());
        for (const CleanupElementType & entry : proxies) {
            // out of the local manager without a word to the registry, which has forgotten it
            // already, and freed with its endpoints; one already gone is done
            if ((entry.ProcessName != ProcessNameOfLCMWithGCM)
                || (localManager && !localManager->FindComponent(entry.ComponentProxyName))) {
                continue;
            }
            if (!localManager || !localManager->RemoveComponentProxy(entry.ComponentProxyName, entry.ProcessName)) {
                CMN_LOG_CLASS_RUN_ERROR << "RemoveProcess: failed to remove component from " << ProcessNameOfLCMWithGCM
                                        << ": \"" << entry.ProcessName << ":" << entry.ComponentProxyName << "\""
                                        << std::endl;
                result = false;
            }
        }
    }
    for (const CleanupElementType & entry : proxies) {
        if (entry.ProcessName == ProcessNameOfLCMWithGCM) {
            continue;
        }
        // Read anew for each proxy, so a manager object withdrawn meanwhile is noticed; without
        // one, the proxy counts as not removed.
        mtsManagerLocalInterface * managerObject = DefaultManagerObject.load();
        if (!managerObject || !managerObject->RemoveComponentProxy(entry.ComponentProxyName, entry.ProcessName)) {
            CMN_LOG_CLASS_RUN_ERROR << "RemoveProcess: failed to remove component from: \"" << entry.ProcessName << ":"
                                    << entry.ComponentProxyName << "\"" << std::endl;
            result = false;
        }
    }

    if (result) {
        CMN_LOG_CLASS_RUN_VERBOSE << "RemoveProcess: removed process: \"" << processName << "\"" << std::endl;
    } else {
        CMN_LOG_CLASS_RUN_ERROR << "RemoveProcess: failed to remove process: \"" << processName << "\"" << std::endl;
    }
    return result;
}

// The key is the process whose loss triggers the cleanup, the entry names where the proxy lives.
// Equal entries are not merged: a proxy noted twice is listed twice, and ForgetCleanupOf takes off
// one at a time.
void mtsManagerGlobal::AddToDisconnectedProcessCleanupMap(const std::string & processName,
                                                          const std::string & peerProcessName,
                                                          const std::string & componentProxyName)
{
    LockGuard lock(CleanupMapLock);
    CleanupElementListType * cleanupList = DisconnectedProcessCleanupMap.GetItem(processName, CMN_LOG_LEVEL_RUN_DEBUG);
    if (!cleanupList) {
        cleanupList = new CleanupElementListType;
        DisconnectedProcessCleanupMap.AddItem(processName, cleanupList, CMN_LOG_LEVEL_RUN_ERROR);
    }
    cleanupList->push_back(CleanupElementType{peerProcessName, componentProxyName});
}

// The caller knows where the proxy lived but not whose list holds its note, so the lists are
// searched in turn until one match is erased. Without a match nothing changes.
void mtsManagerGlobal::ForgetCleanupOf(const std::string & peerProcessName, const std::string & componentProxyName)
{
    // the oldest note only: a proxy of the same name made since by a new connection keeps its own
    LockGuard lock(CleanupMapLock);
    for (auto & cleanup : DisconnectedProcessCleanupMap) {
        if (!cleanup.second) {
            continue;
        }
        // Notes are appended at the end, so the first match from the front is the oldest one in
        // this list.
        const auto found = std::find_if(cleanup.second->begin(), cleanup.second->end(), [&](const CleanupElementType & entry) {
            return (entry.ProcessName == peerProcessName) && (entry.ComponentProxyName == componentProxyName);
        });
        if (found != cleanup.second->end()) {
            cleanup.second->erase(found);
            return;
        }
    }
}

//----------------------------------------------------------------------------------------------
// Components
//----------------------------------------------------------------------------------------------

bool mtsManagerGlobal::AddComponent(const std::string & processName, const std::string & componentName)
{
    // Checked first so that an unknown process is refused before its name is used to count entries
    // or to make a component map.
    if (!FindProcess(processName)) {
        CMN_LOG_CLASS_RUN_ERROR << "AddComponent: no process found: \"" << processName << "\"" << std::endl;
        return false;
    }
    // The size is tested first because the subtraction is unsigned and would wrap for a shorter
    // name. "sensor-END" has 10 characters: the last 4, from position 6, match, and "sensor" is
    // announced.
    const bool isMarker = componentName.size() >= EndMarker.size()
        && componentName.compare(componentName.size() - EndMarker.size(), EndMarker.size(), EndMarker) == 0;
    // a marker's name is checked as the name it announces (which may be empty)
    const std::string announced = isMarker ? componentName.substr(0, componentName.size() - EndMarker.size())
                                           : componentName;
    // A bare "-END" announces an empty name and skips the check. Other markers are checked for
    // form only, since they add no entry and must still work for a process at its limit.
    if ((!isMarker || !announced.empty())
        && !AdmitName("AddComponent", COMPONENT_NAME, processName, announced, !isMarker)) {
        return false;
    }
    bool added = true;
    {
        LockGuard lock(ProcessMapLock);
        ComponentMapType * componentMap = GetComponentMap(processName);
        // The map is made at the first component, or at a marker if that comes first, and replaces
        // the null item left by AddProcess.
        if (!componentMap) {
            componentMap = new ComponentMapType(processName);
            ProcessMap.GetEntries()[processName] = componentMap;
        }
        if (!isMarker) {
            // The null item means no interfaces yet; FindComponent already finds the component,
            // while GetInterfaceMap answers null for it.
            added = componentMap->AddItem(componentName, nullptr, CMN_LOG_LEVEL_RUN_ERROR);
        }
    }
    if (isMarker) {
        // Raised once the lock is released: the event runs the listeners in this thread.
        mtsManagerComponentServerInterface * server = ManagerComponentServer.load();
        // The pointer was read once into a local, so that a server withdrawn between this test and
        // the call cannot turn it into a null call.
        if (server) {
            mtsDescriptionComponent component(processName, announced);
            // The registry keeps names only, so it has no class name to pass on.
            component.ClassName = "?";
            server->AddComponentEvent(component);
        }
        return true;
    }
    if (!added) {
        CMN_LOG_CLASS_RUN_ERROR << "AddComponent: failed to add component: \"" << processName << ":" << componentName
                                << "\"" << std::endl;
    }
    return added;
}

// Looks for the key and not the item, so a component without interfaces is found although its item
// is null.
bool mtsManagerGlobal::FindComponent(const std::string & processName, const std::string & componentName) const
{
    LockGuard lock(ProcessMapLock);
    if (!ProcessMap.FindItem(processName)) {
        return false;
    }
    const ComponentMapType * componentMap = GetComponentMap(processName);
    return componentMap && componentMap->FindItem(componentName);
}

// Takes off the interfaces, then their maps, then the entry. Pass lock as false only while holding
// the process-map lock, as RemoveProcess does. A component that is not registered answers false.
bool mtsManagerGlobal::RemoveComponent(const std::string & processName, const std::string & componentName,
                                       const bool lock)
{
    if (!FindComponent(processName, componentName)) {
        CMN_LOG_CLASS_RUN_ERROR << "RemoveComponent: no component found: \"" << processName << ":" << componentName
                                << "\"" << std::endl;
        return false;
    }
    // The caller may have passed the registry's own key.
    const std::string name(componentName);
    bool result = true;
    {
        const std::unique_lock<LockType> guard = LockProcessMap(lock);
        ComponentMapType * componentMap = GetComponentMap(processName);
        // The check above released its lock, so another thread may have removed the process's
        // components since; there is then nothing left to do, and that counts as success.
        if (!componentMap) {
            return true;
        }
        InterfaceMapType * interfaceMap = componentMap->GetItem(name, CMN_LOG_LEVEL_RUN_DEBUG);
        if (interfaceMap) {
            // Each interface is tried once, required ones first; one that cannot be removed makes the
            // result false and goes with the component all the same.
            for (const std::string & interfaceName : interfaceMap->InterfaceRequiredOrInputMap.GetNames()) {
                // The lock is passed as false because this call or its caller holds it already.
                if (!RemoveInterfaceRequiredOrInput(processName, name, interfaceName, false)) {
                    result = false;
                }
            }
            for (const std::string & interfaceName : interfaceMap->InterfaceProvidedOrOutputMap.GetNames()) {
                if (!RemoveInterfaceProvidedOrOutput(processName, name, interfaceName, false)) {
                    result = false;
                }
            }
            // Both sides are freed whatever the loops achieved, including the lists of interfaces
            // that could not be removed.
            DeleteInterfaceMap(interfaceMap);
            // Cleared at once, so that the entry holds no freed pointer if its removal below
            // fails.
            componentMap->GetEntries()[name] = nullptr;
        }
        if (!componentMap->RemoveItem(name, CMN_LOG_LEVEL_RUN_ERROR)) {
            result = false;
        }
    }
    if (result) {
        CMN_LOG_CLASS_RUN_VERBOSE << "RemoveComponent: removed component: \"" << processName << ":" << name << "\""
                                  << std::endl;
    } else {
        CMN_LOG_CLASS_RUN_ERROR << "RemoveComponent: failed to remove component: \"" << processName << ":" << name
                                << "\"" << std::endl;
    }
    return result;
}
