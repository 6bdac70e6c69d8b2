#include <mtsManagerLocal.h>

#include <mtsComponentProxy.h>
#include <mtsManagerComponentClient.h>
#include <mtsManagerComponentServer.h>
#include <mtsManagerGlobal.h>
#include <mtsManagerProxyClient.h>
#include <mtsManagerNames.h>
#include <mtsManagerProxyServer.h>
#include <mtsProxyBaseSupport.h>
#include <mtsTask.h>

#include <cmnThrow.h>
#include <osaSleep.h>

#include <Ice/LocalException.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

CMN_IMPLEMENT_SERVICES(mtsManagerLocal)

std::atomic<bool> mtsManagerLocal::KillAllCalled(false);
constexpr unsigned int mtsManagerLocal::InvalidConnectionID;

namespace {
    // The instance is published once whole; the lock makes the first creation one thread's, and is
    // re-entered by that thread while the manager components it makes ask for the instance.
    std::atomic<mtsManagerLocal *> Instance(nullptr);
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
    ManagerGlobal = &globalComponentManager;
    Configuration = LCM_CONFIG_NETWORKED_WITH_GCM;
    GCMConnected = true;
    // once the process name that every forwarded line carries is final
    SetupSystemLogger();
}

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
    std::string failure;
    if (!ConnectToGlobalComponentManager(failure)) {
        // no thread is started before the link stands, so none outlives the discarded instance
        cmnThrow(std::runtime_error(failure));
    }
    GCMConnected = true;
    LogIPAddresses();
    Configuration = LCM_CONFIG_NETWORKED;
    SetupSystemLogger();
}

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
    std::unique_ptr<mtsManagerGlobal> globalComponentManager(new mtsManagerGlobal);
    if (!globalComponentManager->AddProcess(ProcessName)) {
        cmnThrow(std::runtime_error("Failed to register process name to Global Component Manager"));
    }
    if (!globalComponentManager->AddProcessObject(this, false)) {
        cmnThrow(std::runtime_error("Failed to register process object to Global Component Manager"));
    }
    ManagerGlobal = globalComponentManager.release();
    Configuration = LCM_CONFIG_STANDALONE;
    GCMConnected = true;
    SetupSystemLogger();
}

std::string mtsManagerLocal::RefusedProcessNameLine(void) const
{
    const std::string prefix = "Failed to register process name to Global Component Manager: \""
        + mtsManagerNames::Shown(ProcessName) + "\" ";
    std::string reason;
    if (!mtsManagerNames::CheckName(mtsManagerNames::PROCESS_NAME, ProcessName, reason)) {
        return prefix + "is not a process name: " + reason;
    }
    for (const std::string & reserved : {mtsManagerGlobal::ProcessNameOfLCMDefault, mtsManagerGlobal::ProcessNameOfLCMWithGCM,
                                         mtsManagerGlobal::ProcessNameOfManagerProxyServer}) {
        if (ProcessName == reserved) {
            return prefix + "is reserved";
        }
    }
    // a valid name is refused only while a process holds it
    return prefix + "is already registered";
}

bool mtsManagerLocal::ConnectToGlobalComponentManager(std::string & failure)
{
    failure = "Failed to connect to Global Component Manager: " + GlobalComponentManagerIP;
    const bool detected = ProcessIP.empty();
    if (detected) {
        std::vector<std::string> addresses;
        GetIPAddressList(addresses);
        if (addresses.empty()) {
            CMN_LOG_CLASS_INIT_ERROR << "Failed to get local host ip address.  Check network interface status."
                                     << std::endl;
            return false;
        }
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
    } catch (const Ice::InitializationException & exception) {
        // the file's check: its reason names the file and the line (and the key and the value)
        CMN_LOG_CLASS_INIT_ERROR << "ConnectToGlobalComponentManager: failed to read \"GCM.Port\" of \"config.GCM\": "
                                 << exception.reason << std::endl;
        CMN_LOG_CLASS_INIT_ERROR << "Failed to connect to Global Component Manager: " << GlobalComponentManagerIP
                                 << std::endl;
        return false;
    } catch (const std::exception & exception) {
        // an unreadable properties file is a failure to connect, not an exception of the network layer
        CMN_LOG_CLASS_INIT_ERROR << "ConnectToGlobalComponentManager: failed to read \"GCM.Port\" of \"config.GCM\": "
                                 << mtsProxyBaseSupport::ExceptionText(exception) << std::endl;
        CMN_LOG_CLASS_INIT_ERROR << "Failed to connect to Global Component Manager: " << GlobalComponentManagerIP
                                 << std::endl;
        return false;
    }
    // a bad value of the files read when interfaces connect stops the join, not a later connection
    std::string badFile;
    if (!mtsProxyBaseSupport::CheckLaterPropertyFiles(badFile)) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectToGlobalComponentManager: " << badFile << std::endl;
        CMN_LOG_CLASS_INIT_ERROR << "Failed to connect to Global Component Manager: " << GlobalComponentManagerIP
                                 << std::endl;
        return false;
    }
    // An exception on the way (an Ice error after the initialization) is a failed connection too.
    mtsManagerProxyClient * client = new mtsManagerProxyClient(
        mtsManagerProxyClient::MakeEndpointInfo(GlobalComponentManagerIP, port));
    bool started = false;
    std::string reason;
    try {
        started = client->StartProxy(this);
        reason = client->GetStartFailure();
    } catch (const std::exception & exception) {
        reason = mtsProxyBaseSupport::FailureReason(exception);
    }
    // A refused name is said as such, whichever step refused it, and the error thrown says the same.
    if (!started && client->WasRefused()) {
        failure = RefusedProcessNameLine();
    } else if (!started && !reason.empty()) {
        // where the link was to go, where that came from, and why it did not come about
        CMN_LOG_CLASS_INIT_ERROR << "ConnectToGlobalComponentManager: cannot connect to the Global Component Manager at "
                                 << GlobalComponentManagerIP << ":" << port << " (port: " << mtsProxyBaseSupport::PortKey
                                 << " of \"" << mtsManagerProxyServer::FindIcePropertyFile("config.GCM") << "\"): "
                                 << reason << std::endl;
    }
    if (started && !client->AddProcess(ProcessName)) {
        started = false;
        failure = RefusedProcessNameLine();
    }
    if (!started) {
        CMN_LOG_CLASS_INIT_ERROR << failure << std::endl;
        delete client;
        return false;
    }
    ManagerGlobal = client;
    if (detected) {
        ProcessIP = ReachableProcessIP(ProcessIP, client->GetLocalAddress());
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "Local component manager     : NETWORK mode" << std::endl
                               << "Global component manager IP : " << GlobalComponentManagerIP << std::endl
                               << "This process name           : " << ProcessName << std::endl
                               << "This process IP             : " << ProcessIP << std::endl;
    return true;
}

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
    bool created = false;
    std::string reason = "its manager components could not be brought up";
    try {
        created = instance->CreateManagerComponents();
    } catch (const std::exception & exception) {
        reason += ": " + std::string(exception.what());
    }
    if (!created) {
        CMN_LOG_INIT_ERROR << failureLine << std::endl;
    }
    // Joining is all or nothing: a networked process that cannot bring its manager components up
    // leaves the global manager again (its name, its registrations and the links made so far go)
    // and is not built, as when the link itself fails. A bare registry, reachable and serving no
    // manager component server at all, has nothing more to join: the process stays, as before.
    const auto servesManagerComponents = [instance]() {
        const mtsManagerGlobalInterface * const global = instance->ManagerGlobal;
        return !(global && global->FindProcess(mtsManagerGlobal::ProcessNameOfManagerProxyServer)
                 && !global->FindComponent(mtsManagerGlobal::ProcessNameOfLCMWithGCM,
                                           mtsManagerComponentBase::GetNameOfManagerComponentServer()));
    };
    if (!created && (instance->Configuration == LCM_CONFIG_NETWORKED) && servesManagerComponents()) {
        const std::string failure = "Failed to connect to Global Component Manager: " + instance->GlobalComponentManagerIP;
        CMN_LOG_INIT_ERROR << "Class mtsManagerLocal: GetInstance: \"" << instance->ProcessName
                           << "\" leaves the Global Component Manager again: " << reason << std::endl;
        // still the instance every thread reaches while its threads and links stop
        instance->Cleanup();
        InstanceInSetUp = nullptr;
        // Kept, not deleted: the proxies its links made stay allocated, as Cleanup leaves proxies
        // (their interfaces were bound to the manager components), and are held through it. One
        // per failed first join; the lock guards the list.
        static std::vector<mtsManagerLocal *> * const discarded = new std::vector<mtsManagerLocal *>;
        discarded->push_back(instance);
        cmnThrow(std::runtime_error(failure));
    }
    InstanceInSetUp = nullptr;
    Instance.store(instance, std::memory_order_release);
    return instance;
}

mtsManagerLocal * mtsManagerLocal::GetSafeInstance(void)
{
    if (ReconfigurationUnderWay) {
        if (mtsManagerLocal * const instance = InstanceInSetUp.load()) {
            return instance;
        }
    }
    return GetInstance();
}

mtsManagerLocal * mtsManagerLocal::GetExistingInstance(void)
{
    return Instance.load(std::memory_order_acquire);
}

mtsManagerLocal * mtsManagerLocal::GetInstance(void)
{
    return InstanceOrFirst([] { return new mtsManagerLocal; },
                           "class mtsManagerLocal: GetInstance: Failed to add internal manager components");
}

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

mtsManagerLocal * mtsManagerLocal::Reconfigure(mtsManagerLocal * old, const std::string & globalComponentManagerIP,
                                               const std::string & thisProcessName,
                                               const std::string & thisProcessIP)
{
    if (old->Configuration == LCM_CONFIG_NETWORKED) {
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
    ReconfigurationUnderWay = true;
    bool moved = instance->CreateManagerComponents();
    if (!moved) {
        CMN_LOG_INIT_ERROR << "class mtsManagerLocal: GetInstance: failed to create MCC/MCS" << std::endl;
    } else {
        moved = oldGlobal && instance->TakeOver(*old, *oldGlobal);
    }
    if (moved) {
        Instance.store(instance, std::memory_order_release);
    }
    ReconfigurationUnderWay = false;
    InstanceInSetUp = nullptr;
    if (!moved) {
        delete instance;
        return old;
    }
    delete old;
    return instance;
}

mtsManagerLocal * mtsManagerLocal::GetInstance(mtsManagerGlobal & globalComponentManager)
{
    return InstanceOrFirst([&globalComponentManager] { return new mtsManagerLocal(globalComponentManager); },
                           "class mtsManagerLocal: GetInstance: Failed to add internal manager components");
}

void mtsManagerLocal::SetPauseFunction(PauseFunctionType pause)
{
    PauseFunction = pause;
}

void mtsManagerLocal::Pause(double seconds)
{
    const PauseFunctionType pause = PauseFunction.load();
    (pause ? pause : &osaSleep)(seconds);
}

void mtsManagerLocal::Cleanup(void)
{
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
    // The manager components' threads may call the global manager: they end before it goes. What
    // the ended tasks told them last (their state changes) waits in their mailboxes: they are
    // given a bounded while to run it, so that a normal end drops nothing.
    mtsManagerComponentBase * const managerComponents[] = {ManagerComponentClient, ManagerComponentServer};
    for (mtsManagerComponentBase * component : managerComponents) {
        if (component) {
            WaitForQueuedCalls(*component, CleanupQueuedCallsTimeout);
        }
    }
    for (mtsManagerComponentBase * component : managerComponents) {
        if (component) {
            component->Kill();
            // its thread is joined even when the component itself has to stay allocated
            component->WaitToTerminate(30.0);
        }
    }
    // The copy is taken once no deletion runs, and none starts after it (CleanupCalled is set).
    const ComponentSnapshot components = [this] {
        const std::lock_guard<std::mutex> lock(ProxyDeletionMutex);
        return ComponentsSnapshot();
    }();
    if ((Configuration == LCM_CONFIG_NETWORKED) && GCMConnected && ManagerGlobal) {
        // What the ended tasks and the manager components raised last to other processes goes out
        // (bounded) before the global manager is told: it tears the links down at once.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(CleanupEventsSentTimeout);
        for (const auto & entry : components) {
            if (mtsComponentProxy * componentProxy = dynamic_cast<mtsComponentProxy *>(entry.second)) {
                const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
                componentProxy->WaitForEventsSent(std::max(left, 0.0));
            }
        }
        // A process that leaves says so while its links still stand: the global manager forgets
        // it and tears its connections down at once, the peers' endpoints first, so that nothing
        // of it stays there, no peer sends to it any more and its name is free as soon as Cleanup
        // has returned.
        if (!ManagerGlobal->RemoveProcess(ProcessName, true)) {
            CMN_LOG_CLASS_INIT_WARNING << "Cleanup: the global component manager did not confirm that \"" << ProcessName
                                       << "\" leaves" << std::endl;
        }
    }
    // The proxies' endpoints run threads of their own that call into this process's components:
    // they stop here. The proxies stay, as user components may still be bound to their interfaces.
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
    delete ManagerGlobal;
    ManagerGlobal = nullptr;
    // Nothing may find them in the map once they are gone.
    for (mtsManagerComponentBase * component : managerComponents) {
        if (component) {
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
    // The program's components may go once this returns, in any order: what still binds them to
    // one another or to proxies is undone now, as a disconnection does. A user task that still
    // runs may still call through its bindings: they stay, and so does the line of a component
    // deleted under it. An instance that a reconfiguration replaced (or discarded) leaves them
    // alone: they live on in the published instance.
    if (userTasksEnded && (GetExistingInstance() == this)) {
        UnbindAllComponents();
    }
}

bool mtsManagerLocal::WaitForQueuedCalls(mtsComponent & component, double timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (component.HasQueuedCalls()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        osaSleep(0.001);
    }
    return true;
}

bool mtsManagerLocal::WaitForUserTasksToEnd(double timeout)
{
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
        const bool ended = task->IsFinishingOrLater() && task->WaitToTerminate(std::max(left, 0.0));
        if (!ended) {
            CMN_LOG_CLASS_INIT_ERROR << "Cleanup: task \"" << entry.first << "\" still runs, in state \""
                                     << task->GetState().GetStateName() << "\"" << std::endl;
            allEnded = false;
        }
    }
    return allEnded;
}
