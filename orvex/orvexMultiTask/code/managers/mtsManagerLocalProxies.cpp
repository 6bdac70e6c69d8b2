// The proxies the global manager has this process create and remove for connections across
// processes.
#include <mtsManagerLocal.h>

#include <mtsComponentProxy.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerComponentBase.h>
#include <mtsManagerComponentClient.h>
#include <mtsManagerGlobalInterface.h>

#include <chrono>
#include <memory>

namespace {

// "{ProcessName}:{component proxy}:{interface}"
std::string Key(const std::string & processName, const std::string & componentProxyName,
                const std::string & interfaceName)
{
    return processName + ":" + componentProxyName + ":" + interfaceName;
}

// The component of that name as a proxy; the lines of a missing or plain component are the
// caller's.
enum class ProxyLookup { Found, Missing, NotAProxy };

ProxyLookup FindProxy(const mtsManagerLocal & manager, const std::string & name, mtsComponentProxy *& componentProxy)
{
    mtsComponent * component = manager.GetComponent(name);
    componentProxy = dynamic_cast<mtsComponentProxy *>(component);
    return componentProxy ? ProxyLookup::Found : (component ? ProxyLookup::NotAProxy : ProxyLookup::Missing);
}

// seconds a freed proxy waits for the callers released by its stopped endpoints to leave it
const double WaitingCallersBound = 5.0;

} // namespace

bool mtsManagerLocal::CreateComponentProxy(const std::string & componentProxyName, const std::string &)
{
    std::unique_ptr<mtsComponentProxy> componentProxy(new mtsComponentProxy(componentProxyName));
    if (!AddComponent(componentProxy.get())) {
        // AddComponent may fail after the map took the proxy: no entry may point at it once it
        // goes, and nothing of it stays, neither the manager component client's side of its link
        // here nor its registration, so that the global manager's next attempt starts afresh.
        if (GetComponent(componentProxyName) == componentProxy.get()) {
            RemoveComponent(componentProxyName, false);
            DeleteComponentProxy(componentProxy.release());
        }
        if (ManagerGlobal && ManagerGlobal->FindComponent(ProcessName, componentProxyName)) {
            ManagerGlobal->RemoveComponent(ProcessName, componentProxyName, true);
        }
        return false;
    }
    componentProxy.release();
    return true;
}

bool mtsManagerLocal::RemoveComponentProxy(const std::string & componentProxyName, const std::string &)
{
    mtsComponentProxy * componentProxy = dynamic_cast<mtsComponentProxy *>(GetComponent(componentProxyName));
    if (!RemoveComponent(componentProxyName, false)) {
        return false;
    }
    // The manager made the proxy: once out of the registry, nothing else will release it.
    if (componentProxy) {
        DeleteComponentProxy(componentProxy);
    }
    return true;
}

// The proxy is out of the registry, and may go while this process's components still use it (its
// process was lost): its endpoints stop first, which releases every caller waiting on its peer
// with a network error and sends nothing more; then every binding into it or out of it is undone
// as a disconnection undoes it, so that no function calls into it and no event of this process
// calls one of its handlers; last, the callers released go out of its command proxies.
void mtsManagerLocal::DeleteComponentProxy(mtsComponentProxy * componentProxy)
{
    std::lock_guard<std::mutex> lock(ProxyDeletionMutex);
    // a proxy that may not go yet is held where the teardown's walks find it
    const auto keep = [this, componentProxy] {
        const std::lock_guard<std::mutex> kept(KeptProxiesMutex);
        ProxiesKeptAtCleanup.push_back(componentProxy);
    };
    if (CleanupCalled) {
        // Cleanup may not have found it in the map: its endpoints stop here. The manager
        // components it unbinds from may already be going, so nothing else is undone.
        componentProxy->StopEndpoints();
        keep();
        return;
    }
    const std::unique_lock<std::recursive_mutex> unbinding = HoldUnbinding();
    const std::string & name = componentProxy->GetName();
    componentProxy->StopEndpoints();
    if (ManagerComponentClient) {
        const std::string componentRequired = mtsManagerComponentBase::GetNameOfInterfaceComponentRequiredFor(name);
        const std::string & internalProvided = mtsManagerComponentBase::GetNameOfInterfaceInternalProvided();
        UnbindFromCopy(ManagerComponentClient->GetInterfaceRequired(componentRequired),
                       componentProxy->GetInterfaceProvided(internalProvided),
                       ManagerComponentClient->GetName() + ":" + componentRequired + " - " + name + ":" + internalProvided);
        // The client's side of the link goes with the proxy, as it goes with any component: a new
        // proxy of the same name (its process started again) gets a side of its own.
        ManagerComponentClient->RemoveClientComponent(name);
    }
    // this process's users of its provided interfaces (it is out of the registry: its originals
    // are added to those of the process)
    const ComponentSnapshot components = ComponentsSnapshot();
    std::vector<mtsInterfaceProvided *> originals = OriginalsOf(components);
    std::vector<mtsInterfaceProvided *> served;
    for (const std::string & interfaceName : componentProxy->GetNamesOfInterfacesProvided()) {
        if (mtsInterfaceProvided * provided = componentProxy->GetInterfaceProvided(interfaceName)) {
            served.push_back(provided);
        }
    }
    originals.insert(originals.end(), served.begin(), served.end());
    UnbindUsersOf(served, components, originals);
    // its own required interfaces, from the provided interfaces of this process they use
    for (const std::string & interfaceName : componentProxy->GetNamesOfInterfacesRequired()) {
        UnbindRequired(*componentProxy, componentProxy->GetInterfaceRequired(interfaceName), originals);
    }
    for (const std::string & interfaceName : componentProxy->GetNamesOfInterfacesProvided()) {
        const mtsInterfaceProvided * provided = componentProxy->GetInterfaceProvided(interfaceName);
        if (provided && (provided->GetNumberOfEndUsers() != 0)) {
            CMN_LOG_CLASS_INIT_ERROR << "RemoveComponentProxy: provided interface still in use, proxy not deleted: "
                                     << name << ":" << interfaceName << std::endl;
            keep();
            return;
        }
    }
    // In the global manager's process, whose manager component server raises its events to every
    // process's proxy, one still bound (its binding made meanwhile by another thread) stays: an
    // event would reach it.
    for (const std::string & interfaceName : (Configuration == LCM_CONFIG_NETWORKED_WITH_GCM)
                                                 ? componentProxy->GetNamesOfInterfacesRequired()
                                                 : std::vector<std::string>()) {
        const mtsInterfaceRequired * required = componentProxy->GetInterfaceRequired(interfaceName);
        if (required && required->GetConnectedInterface()) {
            CMN_LOG_CLASS_INIT_ERROR << "RemoveComponentProxy: required interface still bound, proxy not deleted: "
                                     << name << ":" << interfaceName << std::endl;
            keep();
            return;
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(WaitingCallersBound);
    while (componentProxy->HasWaitingCallers()) {
        if (std::chrono::steady_clock::now() > deadline) {
            CMN_LOG_CLASS_INIT_ERROR << "RemoveComponentProxy: callers still wait in proxy, proxy not deleted: " << name
                                     << std::endl;
            return;
        }
        Pause(0.001);
    }
    FreeComponentProxy(componentProxy);
}

bool mtsManagerLocal::CreateInterfaceProvidedProxy(const std::string & serverComponentProxyName,
                                                   const mtsInterfaceCommon::InterfaceProvidedDescription & description,
                                                   const std::string &)
{
    const std::string & interfaceName = description.InterfaceName;
    mtsComponentProxy * componentProxy = nullptr;
    switch (FindProxy(*this, serverComponentProxyName, componentProxy)) {
    case ProxyLookup::Missing:
        CMN_LOG_CLASS_INIT_ERROR << "CreateInterfaceProvidedProxy: no component proxy found: " << serverComponentProxyName
                                 << std::endl;
        return false;
    case ProxyLookup::NotAProxy:
        CMN_LOG_CLASS_INIT_ERROR << "CreateInterfaceProvidedProxy: invalid component proxy: " << serverComponentProxyName
                                 << std::endl;
        return false;
    case ProxyLookup::Found:
        break;
    }
    if (!componentProxy->CreateInterfaceProvidedProxy(description)) {
        CMN_LOG_CLASS_INIT_VERBOSE << "CreateInterfaceProvidedProxy: failed to create Provided interface proxy: "
                                   << serverComponentProxyName << ":" << interfaceName << std::endl;
        return false;
    }
    if (!ManagerGlobal || !ManagerGlobal->AddInterfaceProvidedOrOutput(ProcessName, serverComponentProxyName, interfaceName)) {
        CMN_LOG_CLASS_INIT_ERROR << "CreateInterfaceProvidedProxy: failed to add provided interface proxy to Global "
                                 << "Component Manager: " << Key(ProcessName, serverComponentProxyName, interfaceName)
                                 << std::endl;
        // a refusal leaves the process as it was
        componentProxy->WithdrawInterfaceProvidedProxy(interfaceName);
        return false;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "CreateInterfaceProvidedProxy: successfully created Provided interface proxy: "
                               << serverComponentProxyName << ":" << interfaceName << std::endl;
    return true;
}

bool mtsManagerLocal::CreateInterfaceRequiredProxy(const std::string & clientComponentProxyName,
                                                   const mtsInterfaceCommon::InterfaceRequiredDescription & description,
                                                   const std::string &)
{
    const std::string & interfaceName = description.InterfaceName;
    mtsComponentProxy * componentProxy = nullptr;
    switch (FindProxy(*this, clientComponentProxyName, componentProxy)) {
    case ProxyLookup::Missing:
        CMN_LOG_CLASS_INIT_ERROR << "CreateInterfaceRequiredProxy: no component proxy found: " << clientComponentProxyName
                                 << std::endl;
        return false;
    case ProxyLookup::NotAProxy:
        CMN_LOG_CLASS_INIT_ERROR << "CreateInterfaceRequiredProxy: invalid component proxy: " << clientComponentProxyName
                                 << std::endl;
        return false;
    case ProxyLookup::Found:
        break;
    }
    if (!componentProxy->CreateInterfaceRequiredProxy(description)) {
        CMN_LOG_CLASS_INIT_ERROR << "CreateInterfaceRequiredProxy: failed to create required interface proxy: "
                                 << clientComponentProxyName << ":" << interfaceName << std::endl;
        return false;
    }
    if (!ManagerGlobal || !ManagerGlobal->AddInterfaceRequiredOrInput(ProcessName, clientComponentProxyName, interfaceName)) {
        CMN_LOG_CLASS_INIT_ERROR << "CreateInterfaceRequiredProxy: failed to add required interface proxy to Global "
                                 << "Component Manager: " << Key(ProcessName, clientComponentProxyName, interfaceName)
                                 << std::endl;
        componentProxy->WithdrawInterfaceRequiredProxy(interfaceName);
        return false;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "CreateInterfaceRequiredProxy: successfully created required interface proxy: "
                               << clientComponentProxyName << ":" << interfaceName << std::endl;
    return true;
}

// The client's unbind of a per-connection interface is queued to its manager component client
// just before this request: the end users are looked at again, within a bound, so that the proxy
// and its endpoint go with the connection rather than outlive it. That unbind takes the unbinding
// lock, so the lock is held only for each look and for the removal, against a deletion of the
// proxy component on another thread. An unbind still not made by then (a busy client) is made
// here, as the client would: the connection is gone, and a proxy interface left with a user would
// keep its proxy component allocated for good.
bool mtsManagerLocal::RemoveInterfaceProvidedProxy(const std::string & componentProxyName,
                                                   const std::string & interfaceProvidedProxyName, const std::string &)
{
    // the registry drops it too
    ForgetKnownInterface(componentProxyName, interfaceProvidedProxyName, true);
    const auto inUse = [this, &componentProxyName, &interfaceProvidedProxyName] {
        const std::unique_lock<std::recursive_mutex> unbinding = HoldUnbinding();
        mtsComponentProxy * componentProxy = nullptr;
        const mtsInterfaceProvided * provided =
            (FindProxy(*this, componentProxyName, componentProxy) == ProxyLookup::Found)
                ? componentProxy->GetInterfaceProvided(interfaceProvidedProxyName) : nullptr;
        return provided && (provided->GetNumberOfEndUsers() != 0);
    };
    for (unsigned int check = 1; inUse() && (check < END_USER_WAIT_CHECKS); ++check) {
        Pause(END_USER_WAIT_PAUSE);
    }
    const std::unique_lock<std::recursive_mutex> unbinding = HoldUnbinding();
    mtsComponentProxy * componentProxy = nullptr;
    switch (FindProxy(*this, componentProxyName, componentProxy)) {
    case ProxyLookup::Missing:
        CMN_LOG_CLASS_INIT_ERROR << "RemoveInterfaceProvidedProxy: can't find client component: " << componentProxyName
                                 << std::endl;
        return false;
    case ProxyLookup::NotAProxy:
        CMN_LOG_CLASS_INIT_ERROR << "RemoveInterfaceProvidedProxy: client component is not a proxy: "
                                 << componentProxyName << std::endl;
        return false;
    case ProxyLookup::Found:
        break;
    }
    mtsInterfaceProvided * provided = componentProxy->GetInterfaceProvided(interfaceProvidedProxyName);
    if (!provided) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveInterfaceProvidedProxy: can't get provided interface proxy.: "
                                 << interfaceProvidedProxyName << std::endl;
        return false;
    }
    if (provided->GetNumberOfEndUsers() != 0) {
        UnbindUsersOf(provided);
    }
    if (provided->GetNumberOfEndUsers() != 0) {
        CMN_LOG_CLASS_INIT_VERBOSE << "RemoveInterfaceProvidedProxy: decreased active user counter. current counter: "
                                   << provided->GetUserCounter() << std::endl;
        return true;
    }
    if (!componentProxy->RemoveInterfaceProvidedProxy(interfaceProvidedProxyName)) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveInterfaceProvidedProxy: failed to remove provided interface proxy: "
                                 << interfaceProvidedProxyName << std::endl;
        return false;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "RemoveInterfaceProvidedProxy: removed provided interface: " << componentProxyName << ":"
                               << interfaceProvidedProxyName << std::endl;
    return true;
}

bool mtsManagerLocal::RemoveInterfaceRequiredProxy(const std::string & componentProxyName,
                                                   const std::string & interfaceRequiredProxyName, const std::string &)
{
    ForgetKnownInterface(componentProxyName, interfaceRequiredProxyName, false);
    const std::unique_lock<std::recursive_mutex> unbinding = HoldUnbinding();
    mtsComponentProxy * componentProxy = nullptr;
    switch (FindProxy(*this, componentProxyName, componentProxy)) {
    case ProxyLookup::Missing:
        CMN_LOG_CLASS_INIT_ERROR << "RemoveInterfaceRequiredProxy: can't find proxy component: " << componentProxyName
                                 << std::endl;
        return false;
    case ProxyLookup::NotAProxy:
        CMN_LOG_CLASS_INIT_ERROR << "RemoveInterfaceRequiredProxy: non-proxy component: " << componentProxyName
                                 << std::endl;
        return false;
    case ProxyLookup::Found:
        break;
    }
    if (!componentProxy->RemoveInterfaceRequiredProxy(interfaceRequiredProxyName)) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveInterfaceRequiredProxy: failed to remove required interface proxy: "
                                 << interfaceRequiredProxyName << std::endl;
        return false;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "RemoveInterfaceRequiredProxy: removed required interface: " << componentProxyName << ":"
                               << interfaceRequiredProxyName << std::endl;
    return true;
}
