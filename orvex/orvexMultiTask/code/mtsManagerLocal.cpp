/*
 * Runs the one component manager of a process: it holds the components by name, mirrors their
 * names and interfaces into a global manager, in-process or across the network, and takes their
 * bindings apart. The instance is built at the first request, makes its manager components while
 * InstanceInSetUp points to it, and is published after that. AddComponent registers globally
 * before it fills ComponentMap; RemoveComponent unbinds first and empties the map entry last.
 * ComponentMapMutex guards the map and the main task stack, HoldUnbinding serialises removals.
 * Cleanup ends threads before it deletes what they use.
 */
#include <mtsManagerLocal.h>

#include <mtsComponent.h>
#include <mtsComponentProxy.h>
#include <mtsEventHandlerList.h>
#include <mtsGenericObjectProxy.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerComponentClient.h>
#include <mtsManagerComponentServer.h>
#include <mtsManagerGlobal.h>
#include <mtsManagerProxyClient.h>
#include <mtsManagerProxyServer.h>
#include <mtsProxyBaseSupport.h>
#include <mtsTask.h>
#include <mtsTaskContinuous.h>

#include <cmnClassRegister.h>
#include <cmnDeSerializer.h>
#include <cmnThrow.h>
#include <osaSleep.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>

CMN_IMPLEMENT_SERVICES(mtsManagerLocal)

std::atomic<bool> mtsManagerLocal::KillAllCalled(false);
// Before C++17 a constexpr static member needs this definition outside the class once a reference
// to it is bound or its address is taken; such a use would otherwise fail at link time.
constexpr unsigned int mtsManagerLocal::InvalidConnectionID;

namespace {
    // The mutex is recursive, so a method holding ComponentMapMutex may call another that takes it
    // again, GetComponent for example, without blocking itself.
    typedef std::lock_guard<std::recursive_mutex> Lock;

    // The instance is published once whole; the lock makes the first creation one thread's, and is
    // re-entered by that thread while the manager components it makes ask for the instance.
    std::atomic<mtsManagerLocal *> Instance(nullptr);
    // Made at the first call and deliberately not deleted, so the mutex can be used from
    // constructors and destructors of static objects, whatever order they run in.
    std::recursive_mutex & InstanceMutex(void) {
        static std::recursive_mutex * const mutex = new std::recursive_mutex;
        return *mutex;
    }
    // The instance whose manager components are being made. Every thread reaches it: in a
    // networked process the global manager's requests of that set-up (the proxies of the manager
    // components' links) arrive on the network's own threads while the setting-up thread holds the
    // lock and waits for their answers.
    std::atomic<mtsManagerLocal *> InstanceInSetUp(nullptr);
    // set while a reconfiguration sets up the new instance: the published one is not the answer then
    std::atomic<bool> ReconfigurationUnderWay(false);

    std::atomic<mtsManagerLocal::PauseFunctionType> PauseFunction(nullptr);
}

// Ends with Configuration 0; the constructor given a global manager ends with 2 and the networked
// one with 1. Reconfigure turns down 1 and goes on with 0 and 2. None of the constructors makes
// the manager components: they ask for the instance, which has to be reachable through
// InstanceInSetUp by then.
mtsManagerLocal::mtsManagerLocal(void):
    MainThreadId(osaGetCurrentThreadId()),
    ComponentMap("ComponentMap"),
    CurrentMainTask(nullptr)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "Local component manager: STANDALONE mode" << std::endl;
    SetupStandaloneGlobalManager();
}

mtsManagerLocal::mtsManagerLocal(mtsManagerGlobal & globalComponentManager):
    MainThreadId(osaGetCurrentThreadId()),
    ComponentMap("ComponentMap"),
    CurrentMainTask(nullptr)
{
    Initialize();
    ProcessName = mtsManagerGlobal::ProcessNameOfLCMWithGCM;
    CMN_LOG_CLASS_INIT_VERBOSE << "Local component manager: NETWORK mode with GCM" << std::endl;
    // registers "GCM" itself: an earlier AddProcess of that name would have made it the standalone road
    if (!globalComponentManager.AddProcessObject(this, false)) {
        cmnThrow(std::runtime_error("Failed to register process object to Global Component Manager"));
    }
    // Ownership passes here: Cleanup deletes ManagerGlobal, so the object handed in must come from
    // new and the caller must not delete it. When the registration above throws, the caller still
    // owns it.
    ManagerGlobal = &globalComponentManager;
    Configuration = 2;
    GCMConnected = true;
    // once the process name that every forwarded line carries is final
    SetupSystemLogger();
}

// A throw in this constructor means that the destructor, and so Cleanup, does not run.
// ConnectToGlobalComponentManager therefore deletes the client itself before it returns false, and
// stores it in ManagerGlobal once the process name is accepted.
mtsManagerLocal::mtsManagerLocal(const std::string & globalComponentManagerIP, const std::string & thisProcessName,
                                 const std::string & thisProcessIP):
    ProcessName(thisProcessName),
    GlobalComponentManagerIP(globalComponentManagerIP),
    ProcessIP(thisProcessIP),
    MainThreadId(osaGetCurrentThreadId()),
    ComponentMap("ComponentMap"),
    CurrentMainTask(nullptr)
{
    Initialize();
    if (!ConnectToGlobalComponentManager()) {
        // no thread is started before the link stands, so none outlives the discarded instance
        cmnThrow(std::runtime_error("Failed to connect to Global Component Manager: " + GlobalComponentManagerIP));
    }
    GCMConnected = true;
    LogIPAddresses();
    Configuration = 1;
    SetupSystemLogger();
}

// Cleanup may have been called explicitly before; this call then returns at once.
mtsManagerLocal::~mtsManagerLocal()
{
    Cleanup();
}

void mtsManagerLocal::Initialize(void)
{
    ComponentMap.SetOwner(*this);
}

void mtsManagerLocal::SetupStandaloneGlobalManager(void)
{
    Initialize();
    ProcessName = mtsManagerGlobal::ProcessNameOfLCMDefault;
    // Held by the unique_ptr until both registrations have succeeded, so that either throw below
    // frees it. The release into ManagerGlobal hands it to Cleanup.
    std::unique_ptr<mtsManagerGlobal> globalComponentManager(new mtsManagerGlobal);
    // Registering the name ahead of the object is what marks the standalone case; the constructor
    // given a global manager leaves this step out for that reason.
    if (!globalComponentManager->AddProcess(ProcessName)) {
        cmnThrow(std::runtime_error("Failed to register process name to Global Component Manager"));
    }
    if (!globalComponentManager->AddProcessObject(this, false)) {
        cmnThrow(std::runtime_error("Failed to register process object to Global Component Manager"));
    }
    ManagerGlobal = globalComponentManager.release();
    Configuration = 0;
    GCMConnected = true;
    SetupSystemLogger();
}

// Fills in what the caller left empty, then builds the link. The address comes before the name
// because the name falls back on it: with both empty, the process is named after its first
// detected address. ProcessIP and ProcessName keep these values even when the connection then
// fails.
bool mtsManagerLocal::ConnectToGlobalComponentManager(void)
{
    if (ProcessIP.empty()) {
        std::vector<std::string> addresses;
        GetIPAddressList(addresses);
        if (addresses.empty()) {
            CMN_LOG_CLASS_INIT_ERROR << "Failed to get local host ip address.  Check network interface status."
                                     << std::endl;
            return false;
        }
        // The first detected address is taken without a test whether the global manager can be
        // reached from it; on a host with several networks, pass the address explicitly.
        ProcessIP = addresses.front();
        CMN_LOG_CLASS_INIT_VERBOSE << "Ip of this process was not specified. First ip detected (" << ProcessIP
                                   << ") will be used instead" << std::endl;
    }
    if (ProcessName.empty()) {
        ProcessName = ProcessIP;
        CMN_LOG_CLASS_INIT_VERBOSE << "Name of this process was not specified. Ip address (" << ProcessName
                                   << ") will be used instead" << std::endl;
    }
    std::string port;
    try {
        port = mtsManagerProxyServer::GetGCMPortNumberAsString();
    } catch (const std::exception & exception) {
        // an unreadable properties file is a failure to connect, not an exception of the network layer
        CMN_LOG_CLASS_INIT_ERROR << "ConnectToGlobalComponentManager: failed to read \"GCM.Port\" of \"config.GCM\": "
                                 << mtsProxyBaseSupport::ExceptionText(exception) << std::endl;
        CMN_LOG_CLASS_INIT_ERROR << "Failed to connect to Global Component Manager: " << GlobalComponentManagerIP
                                 << std::endl;
        return false;
    }
    // An exception on the way (an Ice error after the initialization) is a failed connection too.
    mtsManagerProxyClient * client = new mtsManagerProxyClient(
        mtsManagerProxyClient::MakeEndpointInfo(GlobalComponentManagerIP, port));
    // StartProxy can fail by its result or by an exception. Both leave this flag false, so one
    // branch below deletes the client for either case.
    bool started = false;
    try {
        started = client->StartProxy(this);
    } catch (const std::exception & exception) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectToGlobalComponentManager: "
                                 << mtsProxyBaseSupport::ExceptionText(exception) << std::endl;
    }
    if (!started) {
        CMN_LOG_CLASS_INIT_ERROR << "Failed to connect to Global Component Manager: " << GlobalComponentManagerIP
                                 << std::endl;
        delete client;
        return false;
    }
    if (!client->AddProcess(ProcessName)) {
        CMN_LOG_CLASS_INIT_ERROR << "Failed to register process name to Global Component Manager" << std::endl;
        delete client;
        return false;
    }
    // From here the client is owned by this object and serves as the global manager interface;
    // local code calls it in the same way as an in-process one.
    ManagerGlobal = client;
    CMN_LOG_CLASS_INIT_VERBOSE << "Local component manager     : NETWORK mode" << std::endl
                               << "Global component manager IP : " << GlobalComponentManagerIP << std::endl
                               << "This process name           : " << ProcessName << std::endl
                               << "This process IP             : " << ProcessIP << std::endl;
    return true;
}

// Gives the published instance without a lock in the usual case. An instance in set-up is also
// given without the lock, since the thread that holds it may be waiting for the very caller. The
// remaining callers queue at the lock and look again, as another thread may have finished an
// instance meanwhile; whoever finds none builds it. The result is not null: build returns an
// object or throws.
mtsManagerLocal * mtsManagerLocal::InstanceOrFirst(const std::function<mtsManagerLocal *(void)> & build,
                                                   const char * failureLine)
{
    // while an instance makes its manager components (the first one, or the new one of a
    // reconfiguration), it is the one every thread reaches
    mtsManagerLocal * instance = Instance.load(std::memory_order_acquire);
    if (instance && !ReconfigurationUnderWay) {
        return instance;
    }
    if (mtsManagerLocal * setUp = InstanceInSetUp.load()) {
        return setUp;
    }
    std::lock_guard<std::recursive_mutex> lock(InstanceMutex());
    if (mtsManagerLocal * setUp = InstanceInSetUp.load()) {
        return setUp;
    }
    if ((instance = Instance.load(std::memory_order_acquire))) {
        return instance;
    }
    // a throw leaves no instance
    instance = build();
    InstanceInSetUp = instance;
    instance->MainThreadId = osaGetCurrentThreadId();
    // A failure here is logged and the instance is published all the same. ManagerComponentClient
    // can then be null, which AddComponent and ConnectToManagerComponentClient test for.
    if (!instance->CreateManagerComponents()) {
        CMN_LOG_INIT_ERROR << failureLine << std::endl;
    }
    // Between this store and the next, another thread finds neither pointer set. It then waits at
    // the lock, which is held until the return, and finds the published instance at its second
    // look, so no second one is built.
    InstanceInSetUp = nullptr;
    Instance.store(instance, std::memory_order_release);
    return instance;
}

// Prefers the new instance during a reconfiguration and otherwise behaves as GetInstance, which
// includes creating a standalone instance when there is none.
mtsManagerLocal * mtsManagerLocal::GetSafeInstance(void)
{
    if (ReconfigurationUnderWay) {
        if (mtsManagerLocal * const instance = InstanceInSetUp.load()) {
            return instance;
        }
    }
    return GetInstance();
}

// Creates nothing: null until the first instance is published, also while that one is being set
// up. During a reconfiguration it still answers the old instance, which Reconfigure deletes after
// the switch, so do not keep the pointer across one.
mtsManagerLocal * mtsManagerLocal::GetExistingInstance(void)
{
    return Instance.load(std::memory_order_acquire);
}

mtsManagerLocal * mtsManagerLocal::GetInstance(void)
{
    return InstanceOrFirst([] { return new mtsManagerLocal; },
                           "class mtsManagerLocal: GetInstance: Failed to add internal manager components");
}

// Three empty strings ask for whatever instance there is, or a standalone one. A single non-empty
// string is enough for the network road: with a standing instance, GetInstance("", "P", "") goes
// to Reconfigure. The roads differ in failure: a first networked creation lets the constructor's
// exception out, while Reconfigure catches it and keeps the old instance.
mtsManagerLocal * mtsManagerLocal::GetInstance(const std::string & globalComponentManagerIP,
                                               const std::string & thisProcessName,
                                               const std::string & thisProcessIP)
{
    const bool standalone = globalComponentManagerIP.empty() && thisProcessName.empty() && thisProcessIP.empty();
    if (mtsManagerLocal * instance = Instance.load(std::memory_order_acquire)) {
        return standalone ? instance : Reconfigure(instance, globalComponentManagerIP, thisProcessName, thisProcessIP);
    }
    return InstanceOrFirst([&]() {
        if (!standalone) {
            return new mtsManagerLocal(globalComponentManagerIP, thisProcessName, thisProcessIP);
        }
        mtsManagerLocal * instance = new mtsManagerLocal;
        CMN_LOG_INIT_WARNING << "WARNING: Inter-process communication support is disabled" << std::endl;
        return instance;
    }, "GetInstance: Failed to add internal manager components");
}

// Answers the instance to use from now on: the old one when it is already networked or a step
// fails, the new one otherwise. After a success the old object is deleted, so callers must go on
// with the returned pointer and drop those they held.
mtsManagerLocal * mtsManagerLocal::Reconfigure(mtsManagerLocal * old, const std::string & globalComponentManagerIP,
                                               const std::string & thisProcessName,
                                               const std::string & thisProcessIP)
{
    if (old->Configuration == 1) {
        CMN_LOG_INIT_WARNING << "Class mtsManagerLocal: Reconfiguration: Inter-process communication has already been "
                                "set: skip reconfiguration" << std::endl;
        return old;
    }
    CMN_LOG_INIT_VERBOSE << "Class mtsManagerLocal: Enable network support for local component manager (\""
                         << old->ProcessName << "\")" << std::endl
                         << ": with global component manager IP : " << globalComponentManagerIP << std::endl
                         << ": with this process name           : " << thisProcessName << std::endl
                         << ": with this process IP             : "
                         << (thisProcessIP.empty() ? std::string("\"\"") : thisProcessIP) << std::endl;
    std::lock_guard<std::recursive_mutex> lock(InstanceMutex());
    mtsManagerGlobalInterface * const oldGlobal = old->ManagerGlobal;
    mtsManagerLocal * instance = nullptr;
    try {
        // The old instance has not been touched yet, so a constructor that throws costs nothing
        // but the log line, and the process goes on as before.
        instance = new mtsManagerLocal(globalComponentManagerIP, thisProcessName, thisProcessIP);
    } catch (const std::exception & exception) {
        CMN_LOG_INIT_ERROR << "Class mtsManagerLocal: Reconfiguration: failed to enable network support: "
                           << exception.what() << std::endl;
        return old;
    }
    // While its manager components are made and the components move, the new instance is the one
    // every thread's requests reach: its manager component client connects each moved component on
    // its own thread, through the instance it asks for.
    InstanceInSetUp = instance;
    // Set after InstanceInSetUp and cleared before it, so that a thread seeing this flag normally
    // finds the new instance beside it. One that reads the flag just before both are cleared finds
    // no such instance, waits at the lock and gets the published one.
    ReconfigurationUnderWay = true;
    bool moved = instance->CreateManagerComponents();
    if (!moved) {
        CMN_LOG_INIT_ERROR << "class mtsManagerLocal: GetInstance: failed to create MCC/MCS" << std::endl;
    } else {
        // TakeOver needs both managers alive: it gets the old instance together with the global
        // manager that instance still owns. It is not tried when the manager components could not
        // be made.
        moved = oldGlobal && instance->TakeOver(*old, *oldGlobal);
    }
    if (moved) {
        // Published before the flag is cleared: a thread that sees the flag off goes straight to
        // Instance, and must not find there the old object about to be deleted.
        Instance.store(instance, std::memory_order_release);
    }
    ReconfigurationUnderWay = false;
    InstanceInSetUp = nullptr;
    if (!moved) {
        // The destructor runs Cleanup on the new instance, ending its manager components and
        // deleting its own link to the global manager.
        delete instance;
        return old;
    }
    delete old;
    return instance;
}

// The argument counts only when this call creates the instance. With one already standing, that
// one is returned and the global manager passed in is neither used nor owned, so make this call
// ahead of the other GetInstance forms.
mtsManagerLocal * mtsManagerLocal::GetInstance(mtsManagerGlobal & globalComponentManager)
{
    return InstanceOrFirst([&globalComponentManager] { return new mtsManagerLocal(globalComponentManager); },
                           "class mtsManagerLocal: GetInstance: Failed to add internal manager components");
}

// Null brings back osaSleep. The function is shared by the whole process, not kept per instance.
void mtsManagerLocal::SetPauseFunction(PauseFunctionType pause)
{
    PauseFunction = pause;
}

void mtsManagerLocal::Pause(double seconds)
{
    // Loaded once into a local: testing and calling the atomic separately could call null if
    // another thread reset it in between.
    const PauseFunctionType pause = PauseFunction.load();
    (pause ? pause : &osaSleep)(seconds);
}

// The order is the point of this method: user tasks, the log thread, the manager components'
// threads and the proxies' endpoints come to rest in turn, and the global manager and the
// components are deleted after that. Moving a deletion up would leave a running thread with a
// pointer to freed memory.
void mtsManagerLocal::Cleanup(void)
{
    // The exchange lets exactly one caller through. A second one returns at once, without waiting
    // for the first to finish.
    if (CleanupCalled.exchange(true)) {
        return;
    }
    // A user task still running reaches the manager components (its state changes are events the
    // client observes): the asked-to-end ones get a bounded wait, and while one still runs the
    // manager components are stopped but not deleted.
    const bool userTasksEnded = WaitForUserTasksToEnd(CleanupTaskTimeout);
    // The log thread sends through the client: it ends, and lets go of the client, first.
    CleanupSystemLogger();
    SetLogForwardingClient(nullptr);
    // The manager components' threads may call the global manager: they end before it goes.
    mtsManagerComponentBase * const managerComponents[] = {ManagerComponentClient, ManagerComponentServer};
    // Either entry can be null when CreateManagerComponents did not get that far.
    for (mtsManagerComponentBase * component : managerComponents) {
        if (component) {
            component->Kill();
            // its thread is joined even when the component itself has to stay allocated
            component->WaitToTerminate(30.0);
        }
    }
    // The proxies' endpoints run threads of their own that call into this process's components:
    // they stop here. The proxies stay, as user components may still be bound to their interfaces.
    // The copy is taken once no deletion runs, and none starts after it (CleanupCalled is set), so
    // every proxy in it is alive.
    std::vector<std::pair<std::string, mtsComponent *> > components;
    {
        // Held for the copy alone; the endpoints are stopped below without it.
        std::lock_guard<std::mutex> lock(ProxyDeletionMutex);
        components = ComponentsSnapshot();
    }
    for (const auto & entry : components) {
        if (mtsComponentProxy * componentProxy = dynamic_cast<mtsComponentProxy *>(entry.second)) {
            componentProxy->StopEndpoints();
        }
    }
    // Neither the server's nor the global manager's destructor touches the other.
    if (ManagerComponentServer) {
        ManagerComponentServer->DetachFromGlobalManager();
    }
    GCMConnected = false;
    // Covers the three configurations: the in-process manager made by this object, the network
    // client, and the global manager passed to the constructor.
    delete ManagerGlobal;
    // Set to null so that a later AddComponent, RegisterInterfaces or notifying RemoveComponent
    // answers false instead of calling into the deleted object.
    ManagerGlobal = nullptr;
    // Nothing may find them in the map once they are gone.
    for (mtsManagerComponentBase * component : managerComponents) {
        if (component) {
            // Called without notifying, because the global manager is gone: with true,
            // RemoveComponent would fail on the null ManagerGlobal and return before it reached
            // the map, leaving the entry behind.
            RemoveComponent(component->GetName(), false);
            if (userTasksEnded) {
                delete component;
            } else {
                CMN_LOG_CLASS_INIT_WARNING << "Cleanup: \"" << component->GetName()
                                           << "\" left allocated: user tasks still run" << std::endl;
                // kept on purpose, for the rest of the process: held where it can still be found
                static std::vector<mtsManagerComponentBase *> * const leftAllocated =
                    new std::vector<mtsManagerComponentBase *>;
                leftAllocated->push_back(component);
            }
        }
    }
    ManagerComponentClient = nullptr;
    ManagerComponentServer = nullptr;
}

// Waits for tasks but does not ask them to end: one that is still running normally counts as not
// ended at once, without using up the time. The timeout is one budget for all tasks together. With
// 5 seconds and a first task that takes 3, the second gets 2.
bool mtsManagerLocal::WaitForUserTasksToEnd(double timeout)
{
    // A steady clock, so that setting the system time neither shortens nor stretches the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    bool allEnded = true;
    for (const auto & entry : ComponentsSnapshot()) {
        mtsTask * const task = dynamic_cast<mtsTask *>(entry.second);
        // A task that never started has no thread; one run by the calling thread cannot be waited for.
        if (!task || dynamic_cast<mtsManagerComponentBase *>(task)
            || (task->GetState() == mtsComponentState::CONSTRUCTED) || task->CheckForOwnThread()) {
            continue;
        }
        // WaitToTerminate also joins the thread of one that has ended, so that the task may go as
        // soon as Cleanup has returned.
        const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        // A budget already spent gives a negative rest, which is raised to 0. The call is still
        // made then, because it also joins a task that has ended by itself.
        const bool ended = task->IsFinishingOrLater() && task->WaitToTerminate(std::max(left, 0.0));
        if (!ended) {
            CMN_LOG_CLASS_INIT_ERROR << "Cleanup: task \"" << entry.first << "\" still runs, in state \""
                                     << task->GetState().GetStateName() << "\"" << std::endl;
            allEnded = false;
        }
    }
    return allEnded;
}

// The parameter is ignored: a local manager knows one process, its own.
std::string mtsManagerLocal::GetProcessName(const std::string &) const
{
    return ProcessName;
}

mtsComponent * mtsManagerLocal::GetComponent(const std::string & componentName) const
{
    Lock lock(ComponentMapMutex);
    // Looks before it fetches, so that an unknown name gives null without the error line GetItem
    // would log. The lock ends with the return and the pointer is not owned: it is good only while
    // nobody removes and deletes the component.
    return ComponentMap.FindItem(componentName) ? ComponentMap.GetItem(componentName, CMN_LOG_LEVEL_RUN_ERROR) : nullptr;
}

std::vector<std::string> mtsManagerLocal::GetNamesOfComponents(void) const
{
    Lock lock(ComponentMapMutex);
    return ComponentMap.GetNames();
}

void mtsManagerLocal::GetNamesOfComponents(std::vector<std::string> & names) const
{
    Lock lock(ComponentMapMutex);
    ComponentMap.GetNames(names);
}

// Null means either that no component has this name or that the one found is not a task.
mtsTask * mtsManagerLocal::GetComponentAsTask(const std::string & componentName) const
{
    return dynamic_cast<mtsTask *>(GetComponent(componentName));
}

bool mtsManagerLocal::FindComponent(const std::string & componentName) const
{
    return GetComponent(componentName) != nullptr;
}

namespace {
    bool EndsWith(const std::string & text, const std::string & suffix) {
        // The size test has to come first, as the unsigned subtraction would wrap for a text
        // shorter than the suffix. "arm-END" with "-END" compares from position 7 - 4 = 3 and
        // matches; "END" is turned down by its size.
        return (text.size() >= suffix.size()) && (text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0);
    }
}

// Makes a component known in this order: global name, standard interfaces, global interfaces, end
// marker, local map, links to the manager component client. The component must have its own
// interfaces before the call if they are to be registered by it. The component is not owned
// through this call.
bool mtsManagerLocal::AddComponent(mtsComponent * component)
{
    if (!component) {
        CMN_LOG_CLASS_INIT_ERROR << "AddComponent: invalid component" << std::endl;
        return false;
    }
    std::string name = component->GetName();
    if (name.empty()) {
        // Class name and address together tell apart unnamed components that are alive at the same
        // time. With common 64-bit libraries the text takes an underscore, "0x", up to 16 digits
        // and the terminator, 20 characters of the 32; snprintf would cut a longer one.
        char address[32];
        std::snprintf(address, sizeof(address), "_%p", static_cast<void *>(component));
        name = component->Services()->GetName() + address;
        CMN_LOG_CLASS_INIT_DEBUG << "AddComponent: assigning name \"" << name << "\"" << std::endl;
        // Written back into the component because later steps, RemoveComponent by pointer among
        // them, look it up under GetName.
        component->SetName(name);
    }
    // The registry would take a name ending in "-END" as the end marker of another component, and
    // the manager components' names as those of the manager components.
    const bool isManagerComponent = (dynamic_cast<mtsManagerComponentBase *>(component) != nullptr);
    if (EndsWith(name, "-END")
        || (!isManagerComponent && (mtsManagerComponentBase::IsManagerComponentServer(name)
                                    || mtsManagerComponentBase::IsManagerComponentClient(name)))) {
        CMN_LOG_CLASS_INIT_ERROR << "AddComponent: invalid component name: \"" << name << "\"" << std::endl;
        return false;
    }
    // Asked before the component is changed, so a refusal here needs nothing taken back apart from
    // a generated name, which stays.
    if (!ManagerGlobal || !ManagerGlobal->AddComponent(ProcessName, name)) {
        CMN_LOG_CLASS_INIT_ERROR << "AddComponent: failed to add component: " << name << std::endl;
        return false;
    }
    // From here until the map holds the component, a failure takes the registration back, so that
    // the name is not blocked for ever.
    const auto withdraw = [this, &name]() {
        ManagerGlobal->RemoveComponent(ProcessName, name, true);
        return false;
    };
    mtsManagerComponentClient * client = dynamic_cast<mtsManagerComponentClient *>(component);
    mtsManagerComponentServer * server = dynamic_cast<mtsManagerComponentServer *>(component);
    // Chooses the standard interfaces to add. A component that already has the internal required
    // interface gets the full set; failing that, the client gets its component and local manager
    // interfaces, the server its global manager interface, and the rest the provided side alone.
    // This must come before RegisterInterfaces, which sends the interface names the component has
    // at that moment.
    if (component->GetInterfaceRequired(mtsManagerComponentBase::GetNameOfInterfaceInternalRequired())) {
        if (!component->AddInterfaceInternal(true)) {
            CMN_LOG_CLASS_INIT_ERROR << "AddComponent: failed to add \"Internal\" provided and required interfaces: "
                                     << name << std::endl;
            return withdraw();
        }
    } else if (client) {
        if (!client->AddInterfaceComponent()) {
            CMN_LOG_CLASS_INIT_ERROR << "AddComponent: failed to add \"Component\" interfaces: " << name << std::endl;
            return withdraw();
        }
        if (!client->AddInterfaceLCM()) {
            CMN_LOG_CLASS_INIT_ERROR << "AddComponent: failed to add \"LCM\" interfaces: " << name << std::endl;
            return withdraw();
        }
    } else if (server) {
        if (!server->AddInterfaceGCM()) {
            CMN_LOG_CLASS_INIT_ERROR << "AddComponent: failed to add \"GCM\" interfaces: " << name << std::endl;
            return withdraw();
        }
    } else if (!component->AddInterfaceInternal(false)) {
        CMN_LOG_CLASS_INIT_ERROR << "AddComponent: failed to add \"Internal\" provided interfaces: " << name << std::endl;
        return withdraw();
    }
    if (!RegisterInterfaces(component)) {
        CMN_LOG_CLASS_INIT_ERROR << "AddComponent: failed to register interfaces" << std::endl;
        return withdraw();
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "AddComponent: successfully added component to GCM: " << name << std::endl;
    // The end marker goes out after the interfaces, telling the registry that the component is
    // complete: "Robot" is followed by "Robot-END". The result is not looked at, so a refused
    // marker does not stop the addition.
    ManagerGlobal->AddComponent(ProcessName, name + "-END");
    bool added;
    {
        Lock lock(ComponentMapMutex);
        // The lock covers this insertion alone. Holding it across the global calls above would
        // block a thread that needs the map while the global manager calls back.
        added = ComponentMap.AddItem(name, component, CMN_LOG_LEVEL_RUN_ERROR);
    }
    if (!added) {
        CMN_LOG_CLASS_INIT_ERROR << "AddComponent: failed to add component to local component manager: " << name
                                 << std::endl;
        return withdraw();
    }
    // From here a failure still returns false, but the component stays in the map and in the
    // global manager; RemoveComponent is what takes it out. Manager components skip this part, as
    // they have no link of this kind.
    if (!isManagerComponent) {
        if (!ManagerComponentClient) {
            CMN_LOG_CLASS_INIT_ERROR << "AddComponent: failed to get MCC" << std::endl;
            return false;
        }
        // Must precede the connection: it adds to the client the required interface made for this
        // component, which ConnectToManagerComponentClient then connects by name.
        if (!ManagerComponentClient->AddNewClientComponent(name)) {
            CMN_LOG_CLASS_INIT_ERROR << "AddComponent: failed to add InterfaceComponent's required interface to MCC: \""
                                     << name << "\"" << std::endl;
            return false;
        }
        if (!ConnectToManagerComponentClient(name)) {
            CMN_LOG_CLASS_INIT_ERROR << "AddComponent: failed to connect component \"" << name << "\" to MCC"
                                     << std::endl;
            return false;
        }
        CMN_LOG_CLASS_INIT_VERBOSE << "AddComponent: connected user components \"" << name
                                   << "\" to manager component client \"" << ManagerComponentClient->GetName() << "\""
                                   << std::endl;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "AddComponent: successfully added component to LCM: " << name << std::endl;
    return true;
}

// Makes up to two links. For "Robot", the client's required interface for "Robot" is bound to
// Robot's internal provided interface; then, if Robot has an internal required interface, that one
// is bound to the client's component interface. When the second fails, the first stays in place
// and the result is false.
bool mtsManagerLocal::ConnectToManagerComponentClient(const std::string & componentName)
{
    if (!ManagerComponentClient) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectToManagerComponentClient: MCC is not created" << std::endl;
        return false;
    }
    mtsComponent * component = GetComponent(componentName);
    if (!component) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectToManagerComponentClient: no component found with name of \""
                                 << componentName << "\"" << std::endl;
        return false;
    }
    const std::string & clientName = ManagerComponentClient->GetName();
    const std::string componentRequired = mtsManagerComponentBase::GetNameOfInterfaceComponentRequiredFor(componentName);
    const std::string & internalProvided = mtsManagerComponentBase::GetNameOfInterfaceInternalProvided();
    // made in this thread: the component may be created and started as soon as this returns
    if (!ManagerComponentClient->ConnectAtOnce(clientName, componentRequired, componentName, internalProvided)) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectToManagerComponentClient: failed to connect: " << clientName << ":"
                                 << componentRequired << " - " << componentName << ":" << internalProvided << std::endl;
        return false;
    }
    const std::string & internalRequired = mtsManagerComponentBase::GetNameOfInterfaceInternalRequired();
    // The second link is for components that manage others through mtsManagerComponentServices;
    // without this required interface its absence is no failure.
    if (component->GetInterfaceRequired(internalRequired)) {
        const std::string & componentProvided = mtsManagerComponentBase::GetNameOfInterfaceComponentProvided();
        if (!ManagerComponentClient->ConnectAtOnce(componentName, internalRequired, clientName, componentProvided)) {
            CMN_LOG_CLASS_INIT_ERROR << "ConnectToManagerComponentClient: failed to connect: " << componentName << ":"
                                     << internalRequired << " - " << clientName << ":" << componentProvided << std::endl;
            return false;
        }
    }
    return true;
}

// The pointer serves for its name alone: what is removed is the component the map holds under that
// name. It is taken out, not deleted, and deletion stays with its owner.
bool mtsManagerLocal::RemoveComponent(mtsComponent * component)
{
    if (!component) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveComponent: null component pointer passed to this method" << std::endl;
        return false;
    }
    return RemoveComponent(component->GetName(), true);
}

bool mtsManagerLocal::RemoveComponent(mtsComponent * component, bool notifyGlobalManager)
{
    if (!component) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveComponent: invalid argument" << std::endl;
        return false;
    }
    return RemoveComponent(component->GetName(), notifyGlobalManager);
}

bool mtsManagerLocal::RemoveComponent(const std::string & componentName)
{
    return RemoveComponent(componentName, true);
}

// Three steps: take the bindings apart, tell the global manager, empty the map entry. If the
// global manager refuses, the result is false with the bindings already gone and the component
// still in the map, so the call can be repeated. Proxy components skip the first step.
bool mtsManagerLocal::RemoveComponent(const std::string & componentName, bool notifyGlobalManager)
{
    {
        // Two removals serialise their walks over the other components: neither meets a component
        // that the other has taken out (and its caller may have deleted).
        const std::unique_lock<std::recursive_mutex> unbinding = HoldUnbinding();
        // A name missing from the map is no error yet; the global manager is still told, and the
        // last step reports it.
        mtsComponent * component = GetComponent(componentName);
        if (component && !dynamic_cast<mtsComponentProxy *>(component)) {
            DisconnectComponentLocally(*component);
        }
    }
    // without the lock: the global manager may call back into this process meanwhile
    if (notifyGlobalManager && (!ManagerGlobal || !ManagerGlobal->RemoveComponent(ProcessName, componentName, true))) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveComponent: failed to remove \"" << componentName
                                 << "\"from component Global Component Manager" << std::endl;
        return false;
    }
    // The unbinding lock is taken before the map's, the same order as in the first block, where
    // GetComponent locks the map. Taking them the other way round in new code could deadlock.
    const std::unique_lock<std::recursive_mutex> unbinding = HoldUnbinding();
    Lock lock(ComponentMapMutex);
    // Looked up again because no lock was held during the global call: another thread may have
    // removed the component meanwhile.
    if (!ComponentMap.FindItem(componentName)) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveComponent: failed to get component to be removed: " << componentName
                                 << std::endl;
        return false;
    }
    if (!ComponentMap.RemoveItem(componentName, CMN_LOG_LEVEL_RUN_ERROR)) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveComponent: failed to remove component: " << componentName << std::endl;
        return false;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "RemoveComponent: removed component: " << componentName << std::endl;
    return true;
}

bool mtsManagerLocal::RegisterInterfaces(const std::string & componentName)
{
    mtsComponent * component = GetComponent(componentName);
    if (!component) {
        CMN_LOG_CLASS_INIT_ERROR << "RegisterInterfaces: invalid component name: \"" << componentName << "\""
                                 << std::endl;
        return false;
    }
    return RegisterInterfaces(component);
}

// May be repeated: interfaces the global manager already knows are skipped, so a second call after
// adding an interface sends just the new one. It stops at the first failure and leaves the earlier
// ones registered; AddComponent answers that by withdrawing the whole component.
bool mtsManagerLocal::RegisterInterfaces(mtsComponent * component)
{
    if (!component || !ManagerGlobal) {
        return false;
    }
    // This lambda and the next capture nothing, which is what lets them convert to the plain
    // function pointer in Side. A capture would stop the table from compiling.
    const auto hasProvided = [](const mtsComponent & owner, const std::string & name) {
        return owner.GetInterfaceProvidedOrOutput(name) != nullptr;
    };
    const auto hasRequired = [](const mtsComponent & owner, const std::string & name) {
        return owner.GetInterfaceRequiredOrInput(name) != nullptr;
    };
    // One row for each direction, holding how to check an interface on the component and which
    // global manager methods to use, so that a single loop serves both. The names are those listed
    // when the row is built.
    struct Side {
        std::vector<std::string> Names;
        bool (*Has)(const mtsComponent &, const std::string &);
        bool (mtsManagerGlobalInterface::*Find)(const std::string &, const std::string &, const std::string &) const;
        bool (mtsManagerGlobalInterface::*Add)(const std::string &, const std::string &, const std::string &);
        const char * Kind;
    };
    const Side sides[] = {
        {component->GetNamesOfInterfacesProvided(), hasProvided, &mtsManagerGlobalInterface::FindInterfaceProvidedOrOutput,
         &mtsManagerGlobalInterface::AddInterfaceProvidedOrOutput, "provided/output"},
        {component->GetNamesOfInterfacesRequired(), hasRequired, &mtsManagerGlobalInterface::FindInterfaceRequiredOrInput,
         &mtsManagerGlobalInterface::AddInterfaceRequiredOrInput, "required/input"}};
    const std::string & componentName = component->GetName();
    for (const Side & side : sides) {
        for (const std::string & interfaceName : side.Names) {
            if (!side.Has(*component, interfaceName)) {
                CMN_LOG_CLASS_INIT_ERROR << "RegisterInterfaces: NULL " << side.Kind << " interface detected: "
                                         << interfaceName << std::endl;
                return false;
            }
            // Calls through the member pointer on the interface type, so the in-process manager
            // and the network client are served alike.
            if ((ManagerGlobal->*side.Find)(ProcessName, componentName, interfaceName)) {
                continue;
            }
            if (!(ManagerGlobal->*side.Add)(ProcessName, componentName, interfaceName)) {
                CMN_LOG_CLASS_INIT_ERROR << "RegisterInterfaces: failed to add " << side.Kind << " interface: "
                                         << componentName << ":" << interfaceName << std::endl;
                return false;
            }
            // Reached after a new registration only. With five interfaces of which one is already
            // known, four pauses add about 0.4 seconds to the call, unless SetPauseFunction has
            // put another function in place.
            Pause(0.1);
        }
    }
    return true;
}

// Builds an object of a registered class and returns it to the caller, who owns it and has to add
// it to the manager separately; null means failure, with the reason logged. The constructor
// argument comes from the serialized text if there is one, else from the component name. When that
// road yields nothing, the default constructor is tried.
mtsComponent * mtsManagerLocal::CreateComponentDynamically(const std::string & className,
                                                           const std::string & componentName,
                                                           const std::string & constructorArgSerialized)
{
    const cmnClassServicesBase * services = cmnClassRegister::FindClassServices(className);
    if (!services) {
        CMN_LOG_CLASS_INIT_ERROR << "CreateComponentDynamically: unable to create component of type \"" << className
                                 << "\" -- no services (make sure the macros CMN_DECLARE_SERVICES and CMN_IMPLEMENT_SERVICES have been used)"
                                 << std::endl;
        return nullptr;
    }
    const auto logNotAComponent = [&className, this]() {
        CMN_LOG_CLASS_INIT_ERROR << "CreateComponentDynamically: class \"" << className
                                 << "\" is not derived from mtsComponent" << std::endl;
    };
    // Another process may name the class: nothing is built unless the register lists it as a
    // component (mtsComponent itself has no dynamic creation and fails below).
    if ((services != mtsComponent::ClassServices()) && !services->IsDerivedFrom<mtsComponent>()) {
        logNotAComponent();
        return nullptr;
    }
    const cmnClassServicesBase * argumentServices = services->GetArgumentClassServices();
    // Takes ownership of what a creation returned: the component, or nothing (the object is deleted).
    const auto asComponent = [&logNotAComponent](cmnGenericObject * object) -> mtsComponent * {
        mtsComponent * component = dynamic_cast<mtsComponent *>(object);
        if (object && !component) {
            logNotAComponent();
            delete object;
        }
        return component;
    };

    // On this road SetName is not called: the name is whatever the constructor makes of its
    // argument. A null result does not end the method but leads on to Create below, except after a
    // deserialization error, which returns at once.
    if (services->HasOneArgConstructor() && argumentServices) {
        cmnGenericObject * created = nullptr;
        if (!constructorArgSerialized.empty()) {
            std::istringstream stream(constructorArgSerialized);
            std::unique_ptr<cmnGenericObject> argument;
            try {
                cmnDeSerializer deSerializer(stream);
                // The argument is read as the class the constructor expects. It is held by the
                // unique_ptr and deleted when this block ends, after the component has been built
                // from it.
                argument.reset(deSerializer.DeSerialize(*argumentServices));
            } catch (const std::exception & exception) {
                CMN_LOG_CLASS_INIT_ERROR << "CreateComponentDynamically: failed to deserialize constructor arg for class \""
                                         << className << "\", error = " << exception.what() << std::endl;
                return nullptr;
            }
            if (argument) {
                created = services->CreateWithArg(*argument);
            }
        } else if (argumentServices == mtsStdString::ClassServices()) {
            // A modifiable copy, since componentName is const and the proxy wraps a reference. The
            // copy must stay alive until CreateWithArg has returned. For the name "Robot" the
            // constructor receives the string "Robot".
            std::string name(componentName);
            const mtsGenericObjectProxyRef<std::string> nameArgument(name);
            created = services->CreateWithArg(nameArgument);
        } else {
            std::unique_ptr<cmnGenericObject> argument(argumentServices->Create());
            if (!argument) {
                CMN_LOG_CLASS_INIT_ERROR << "Could not create constructor argument for " << className << std::endl;
            } else {
                // Turns the name into another argument type by way of text: it is written raw to
                // the stream and read back by the argument object. An argument class whose raw
                // form is a number could take the name "12", for example, while "Robot" would fail
                // to parse.
                std::stringstream stream;
                std::string name(componentName);
                mtsGenericObjectProxyRef<std::string>(name).ToStreamRaw(stream, ' ', false, "");
                if (argument->FromStreamRaw(stream, ' ')) {
                    created = services->CreateWithArg(*argument);
                } else {
                    CMN_LOG_CLASS_INIT_ERROR << "CreateComponentDynamically: Could not parse \"" << componentName
                                             << "\" for constructor of " << className << std::endl;
                }
            }
        }
        if (mtsComponent * component = asComponent(created)) {
            CMN_LOG_CLASS_INIT_VERBOSE << "CreateComponentDynamically: successfully created new component: \""
                                       << component->GetName() << "\" of type \"" << className << "\" with arg "
                                       << argumentServices->GetName() << std::endl;
            return component;
        }
    } else if (!constructorArgSerialized.empty()) {
        // Refused rather than ignored, so that the caller does not get a component built without
        // the argument it sent.
        CMN_LOG_CLASS_INIT_ERROR << "CreateComponentDynamically: class \"" << className
                                 << "\" cannot handle serialized constructor arg" << std::endl;
        return nullptr;
    }

    cmnGenericObject * object = services->Create();
    if (!object) {
        CMN_LOG_CLASS_INIT_ERROR << "CreateComponentDynamically: unable to create component of type \"" << className
                                 << "\"" << std::endl;
        return nullptr;
    }
    mtsComponent * component = asComponent(object);
    if (!component) {
        return nullptr;
    }
    // A default constructor knows nothing of the requested name, so it is set here, before the
    // caller can add the component.
    component->SetName(componentName);
    CMN_LOG_CLASS_INIT_VERBOSE << "CreateComponentDynamically: successfully created new component: \"" << componentName
                               << "\" of type \"" << className << "\"" << std::endl;
    return component;
}

// Acts on the local binding alone, under the unbinding lock, and tells the global manager nothing.
// The work is in DisconnectUnrecorded, which takes no such lock and so expects it to be held.
bool mtsManagerLocal::UnbindNow(const std::string & clientComponentName, const std::string & clientInterfaceRequiredName,
                                const std::string & serverComponentName, const std::string & serverInterfaceProvidedName)
{
    const std::unique_lock<std::recursive_mutex> unbinding = HoldUnbinding();
    return DisconnectUnrecorded(clientComponentName, clientInterfaceRequiredName, serverComponentName,
                                serverInterfaceProvidedName);
}

bool mtsManagerLocal::DisconnectUnrecorded(const std::string & clientComponentName,
                                           const std::string & clientInterfaceRequiredName,
                                           const std::string & serverComponentName,
                                           const std::string & serverInterfaceProvidedName)
{
    // Text for the log lines only, in the form "user:required - provider:provided".
    const std::string connection = clientComponentName + ":" + clientInterfaceRequiredName + " - "
        + serverComponentName + ":" + serverInterfaceProvidedName;
    mtsComponent * client = GetComponent(clientComponentName);
    mtsComponent * server = GetComponent(serverComponentName);
    // A missing component or interface becomes a null pointer here instead of an early return;
    // UnbindFromCopy answers false for either one and changes nothing.
    mtsInterfaceRequired * required = client ? client->GetInterfaceRequired(clientInterfaceRequiredName) : nullptr;
    mtsInterfaceProvided * original = server ? server->GetInterfaceProvided(serverInterfaceProvidedName) : nullptr;
    return UnbindFromCopy(required, original, connection);
}

// Collects the provided interfaces that the components themselves list. A user is bound not to one
// of these but to a copy made for it, so finding the provider means asking the originals which of
// them lists that copy. Gathered once for each walk and reused for its required interfaces.
std::vector<mtsInterfaceProvided *> mtsManagerLocal::OriginalsOf(
    const std::vector<std::pair<std::string, mtsComponent *> > & components) const
{
    std::vector<mtsInterfaceProvided *> originals;
    for (const auto & entry : components) {
        for (const std::string & providedName : entry.second->GetNamesOfInterfacesProvided()) {
            if (mtsInterfaceProvided * provided = entry.second->GetInterfaceProvided(providedName)) {
                originals.push_back(provided);
            }
        }
    }
    return originals;
}

// Starts from the copy the user is bound to and asks each original in turn. The copy's address is
// passed on without being followed here. Null means unbound, or bound to something no given
// component lists.
mtsInterfaceProvided * mtsManagerLocal::OriginalBoundTo(const mtsInterfaceRequired * required,
                                                        const std::vector<mtsInterfaceProvided *> & originals)
{
    const mtsInterfaceProvidedOrOutput * copy = required ? required->GetConnectedInterface() : nullptr;
    if (copy) {
        for (mtsInterfaceProvided * original : originals) {
            if (original->ListsEndUserInterface(copy)) {
                return original;
            }
        }
    }
    return nullptr;
}

// Without a matching original nothing happens and nothing is logged, so it can be called on
// interfaces that are not bound.
void mtsManagerLocal::UnbindRequired(mtsComponent & user, mtsInterfaceRequired * required,
                                     const std::vector<mtsInterfaceProvided *> & originals)
{
    if (mtsInterfaceProvided * original = OriginalBoundTo(required, originals)) {
        UnbindFromOriginal(user, required, original);
    }
}

// The result of the unbinding is dropped: UnbindFromCopy logs its own outcome, and a walk goes on
// to the next interface either way. An original without a component leaves the provider's name
// empty in that line.
void mtsManagerLocal::UnbindFromOriginal(mtsComponent & user, mtsInterfaceRequired * required,
                                         mtsInterfaceProvided * original)
{
    const mtsComponent * provider = original->GetComponent();
    UnbindFromCopy(required, original,
                   user.GetName() + ":" + required->GetName() + " - "
                   + (provider ? provider->GetName() : std::string()) + ":" + original->GetName());
}

void mtsManagerLocal::UnbindRequiredInterface(mtsComponent & user, mtsInterfaceRequired * required)
{
    // Held from before the snapshot to the end of the unbinding, so that no component in the
    // snapshot is removed while its interfaces are visited.
    const std::unique_lock<std::recursive_mutex> unbinding = HoldUnbinding();
    UnbindRequired(user, required, OriginalsOf(ComponentsSnapshot()));
}

// Unlike UnbindRequiredInterface it takes no unbinding lock itself; a caller that needs removals
// kept out has to hold it already.
void mtsManagerLocal::UnbindUsersOf(mtsInterfaceProvided * original)
{
    const std::vector<std::pair<std::string, mtsComponent *> > components = ComponentsSnapshot();
    UnbindUsersOf({original}, components, OriginalsOf(components));
}

// Walks the required interfaces of all given components and unbinds those whose original is among
// the served ones. With A served, a user bound to a copy of A is released, and one bound to a copy
// of B is left alone.
void mtsManagerLocal::UnbindUsersOf(const std::vector<mtsInterfaceProvided *> & served,
                                    const std::vector<std::pair<std::string, mtsComponent *> > & components,
                                    const std::vector<mtsInterfaceProvided *> & originals)
{
    // With nothing served no user can match, so the walk over the process is saved.
    if (served.empty()) {
        return;
    }
    for (const auto & entry : components) {
        mtsComponent & user = *entry.second;
        for (const std::string & requiredName : user.GetNamesOfInterfacesRequired()) {
            mtsInterfaceRequired * required = user.GetInterfaceRequired(requiredName);
            mtsInterfaceProvided * original = OriginalBoundTo(required, originals);
            if (original && (std::find(served.begin(), served.end(), original) != served.end())) {
                UnbindFromOriginal(user, required, original);
            }
        }
    }
}

// Expects the unbinding lock to be held, as RemoveComponent does. A component bound to itself is
// dealt with in its role as user, and the second pass then finds nothing left of that link.
void mtsManagerLocal::DisconnectComponentLocally(mtsComponent & component)
{
    const std::string & componentName = component.GetName();
    // Taken while the component is still in the map, so its own provided interfaces are among the
    // originals. Were it removed from the map first, its users could not be matched to it and
    // would stay bound to an object that may soon be deleted.
    const std::vector<std::pair<std::string, mtsComponent *> > components = ComponentsSnapshot();
    const std::vector<mtsInterfaceProvided *> originals = OriginalsOf(components);
    // as user
    for (const std::string & requiredName : component.GetNamesOfInterfacesRequired()) {
        UnbindRequired(component, component.GetInterfaceRequired(requiredName), originals);
    }
    // as provider, of every component of the process (the manager component client's link included)
    std::vector<mtsInterfaceProvided *> served;
    for (const std::string & providedName : component.GetNamesOfInterfacesProvided()) {
        mtsInterfaceProvided * provided = component.GetInterfaceProvided(providedName);
        // Interfaces without users are left out; when none has any, the second pass ends at once.
        if (provided && (provided->GetNumberOfEndUsers() > 0)) {
            served.push_back(provided);
        }
    }
    UnbindUsersOf(served, components, originals);
    // The client's side of its link: its required interface for the component and the function
    // set bound through it. Removed during a walk of the client's queued calls, the interface
    // lives on until that walk ends; the set until its last holder lets it go.
    if (ManagerComponentClient && !dynamic_cast<mtsManagerComponentBase *>(&component)) {
        // Manager components do not get here. They have no such interface on the client, and while
        // Cleanup removes the server, the client that ManagerComponentClient points to may already
        // be deleted.
        const std::string requiredName = mtsManagerComponentBase::GetNameOfInterfaceComponentRequiredFor(componentName);
        if (ManagerComponentClient->GetInterfaceRequired(requiredName)) {
            ManagerComponentClient->RemoveInterfaceRequired(requiredName, true);
            ManagerComponentClient->DisconnectCleanup(componentName);
        }
    }
    for (const mtsInterfaceProvided * provided : served) {
        // Counted again after the unbinding: what is left belongs to users that the walk over this
        // process did not find, and the component goes all the same.
        if (provided->GetNumberOfEndUsers() > 0) {
            CMN_LOG_CLASS_INIT_WARNING << "RemoveComponent: \"" << componentName << ":" << provided->GetName()
                                       << "\" keeps users that no component of this process holds" << std::endl;
        }
    }
}

// Undoes one binding in a fixed order: event handlers, commands, then the user's copy. The copy
// has to go last because the steps before still use it. False from the first two tests means
// nothing was changed; false from the last step means that handlers and commands are already
// detached but the copy was not given back.
bool mtsManagerLocal::UnbindFromCopy(mtsInterfaceRequired * required, mtsInterfaceProvided * original,
                                     const std::string & connection)
{
    // the binding is followed only once the original lists it as a live copy of its own
    if (!original || !required || !original->ListsEndUserInterface(required->GetConnectedInterface())) {
        return false;
    }
    // The connected interface may be of another kind than mtsInterfaceProvided, which has no
    // handling here; the binding is then left as it is.
    mtsInterfaceProvided * copy = dynamic_cast<mtsInterfaceProvided *>(required->GetConnectedInterface());
    if (!copy) {
        return false;
    }
    const std::string clientInterfaceRequiredName = required->GetName();
    mtsEventHandlerList eventList(copy);
    required->GetEventList(eventList);
    // The list is passed twice, as the handlers to remove and as the place for the results, which
    // CheckEventList reads next.
    copy->RemoveObserverList(eventList, eventList);
    required->CheckEventList(eventList);
    required->DetachCommands();
    // The call's answer is true when the copy is still there, so the true branch is the failure.
    if (original->RemoveEndUserInterface(copy, clientInterfaceRequiredName)) {
        CMN_LOG_CLASS_RUN_ERROR << "Disconnect: failed to remove the user's copy: " << connection << std::endl;
        return false;
    }
    CMN_LOG_CLASS_RUN_VERBOSE << "Disconnect: disconnected " << connection << std::endl;
    return true;
}

mtsTaskContinuous * mtsManagerLocal::GetCurrentMainTask(void) const
{
    Lock lock(ComponentMapMutex);
    return CurrentMainTask;
}

// Makes the task current and puts its name on the stack, so the top of the stack is the current
// task. Names are kept rather than pointers because an earlier task may be removed and deleted
// before its turn comes back; PopCurrentMainTask looks each one up again.
void mtsManagerLocal::PushCurrentMainTask(mtsTaskContinuous * task)
{
    if (!task) {
        CMN_LOG_CLASS_RUN_ERROR << "PushCurrentMainTask: null parameter" << std::endl;
        return;
    }
    Lock lock(ComponentMapMutex);
    // Catches the same task pushed twice in a row. A task further down may be pushed again: A, B,
    // A gives three entries.
    if (task == CurrentMainTask) {
        CMN_LOG_CLASS_RUN_WARNING << "PushCurrentMainTask: duplicate call to push " << task->GetName() << std::endl;
        return;
    }
    if (CurrentMainTask) {
        CMN_LOG_CLASS_RUN_WARNING << "CurrentMainTask changing from " << CurrentMainTask->GetName() << " to "
                                  << task->GetName() << std::endl;
    } else {
        CMN_LOG_CLASS_RUN_VERBOSE << "Setting CurrentMainTask to " << task->GetName() << std::endl;
    }
    CurrentMainTask = task;
    MainTaskNameStack.push_back(task->GetName());
}

// Goes back to the latest earlier main task that still exists and returns it, or null when none is
// left. With A, B, C on the stack and B removed meanwhile, C is popped, B is reported and dropped,
// and A becomes current, staying on the stack as its top.
mtsTaskContinuous * mtsManagerLocal::PopCurrentMainTask(void)
{
    Lock lock(ComponentMapMutex);
    if (!CurrentMainTask) {
        return nullptr;
    }
    const std::string exiting = CurrentMainTask->GetName();
    // Drops the exiting task's own name; the search below then starts with the one before it.
    if (!MainTaskNameStack.empty()) {
        MainTaskNameStack.pop_back();
    }
    mtsTaskContinuous * found = nullptr;
    while (!found && !MainTaskNameStack.empty()) {
        const std::string & name = MainTaskNameStack.back();
        // The cast also turns down a component that now has the name but is not a continuous task.
        // It is treated as not found.
        found = ComponentMap.FindItem(name)
            ? dynamic_cast<mtsTaskContinuous *>(ComponentMap.GetItem(name, CMN_LOG_LEVEL_RUN_ERROR)) : nullptr;
        if (!found) {
            CMN_LOG_CLASS_RUN_WARNING << "PopCurrentMainTask: could not find " << name << std::endl;
            // Must follow the log line: name refers to the element removed here.
            MainTaskNameStack.pop_back();
        }
    }
    if (found) {
        CMN_LOG_CLASS_RUN_VERBOSE << exiting << " is exiting, so main task reverts to " << found->GetName() << std::endl;
    } else {
        CMN_LOG_CLASS_RUN_VERBOSE << exiting << " is exiting, no main task remaining" << std::endl;
    }
    // Null once the stack is empty, so the next push is logged as a first main task and not as a
    // change.
    CurrentMainTask = found;
    return found;
}
