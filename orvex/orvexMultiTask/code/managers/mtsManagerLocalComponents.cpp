// The process's components by name: looked up, added and registered with the global manager
// (each linked to the manager component client), removed, and the task that runs on the main
// thread.
#include <mtsManagerLocal.h>

#include <mtsComponent.h>
#include <mtsComponentProxy.h>
#include <mtsManagerComponentClient.h>
#include <mtsManagerComponentServer.h>
#include <mtsManagerGlobalInterface.h>
#include <mtsParallelCalls.h>
#include <mtsTask.h>
#include <mtsTaskContinuous.h>

#include <algorithm>
#include <cstdio>

namespace {
    typedef std::lock_guard<std::recursive_mutex> Lock;

    bool EndsWith(const std::string & text, const std::string & suffix) {
        return (text.size() >= suffix.size()) && (text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0);
    }
}

std::string mtsManagerLocal::GetProcessName(const std::string &) const
{
    return ProcessName;
}

mtsComponent * mtsManagerLocal::GetComponent(const std::string & componentName) const
{
    Lock lock(ComponentMapMutex);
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

mtsTask * mtsManagerLocal::GetComponentAsTask(const std::string & componentName) const
{
    return dynamic_cast<mtsTask *>(GetComponent(componentName));
}

bool mtsManagerLocal::FindComponent(const std::string & componentName) const
{
    return GetComponent(componentName) != nullptr;
}

bool mtsManagerLocal::AddComponent(mtsComponent * component)
{
    if (!component) {
        CMN_LOG_CLASS_INIT_ERROR << "AddComponent: invalid component" << std::endl;
        return false;
    }
    std::string name = component->GetName();
    if (name.empty()) {
        char address[32];
        std::snprintf(address, sizeof(address), "_%p", static_cast<void *>(component));
        name = component->Services()->GetName() + address;
        CMN_LOG_CLASS_INIT_DEBUG << "AddComponent: assigning name \"" << name << "\"" << std::endl;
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
    // what was known of an earlier component of that name is no longer so
    ForgetKnownInterfaces(name);
    if (!ManagerGlobal || !ManagerGlobal->AddComponent(ProcessName, name)) {
        CMN_LOG_CLASS_INIT_ERROR << "AddComponent: failed to add component: " << name << std::endl;
        return false;
    }
    // From here until the map holds the component, a failure takes the registration back, so that
    // the name is not blocked for ever.
    const auto withdraw = [this, &name]() {
        ForgetKnownInterfaces(name);
        ManagerGlobal->RemoveComponent(ProcessName, name, true);
        return false;
    };
    mtsManagerComponentClient * client = dynamic_cast<mtsManagerComponentClient *>(component);
    mtsManagerComponentServer * server = dynamic_cast<mtsManagerComponentServer *>(component);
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
    // the registry has just taken the name: none of its interfaces is there yet
    mtsComponent * failed = nullptr;
    if (!RegisterInterfaces(std::vector<mtsComponent *>{component}, failed, true)) {
        CMN_LOG_CLASS_INIT_ERROR << "AddComponent: failed to register interfaces" << std::endl;
        return withdraw();
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "AddComponent: successfully added component to GCM: " << name << std::endl;
    // The entry in the map and the link to the manager component client: false after its line,
    // with withdrawn true when the map refused the component (it is then taken back from the
    // registry, once the end marker is answered).
    bool withdrawn = false;
    const auto admit = [this, component, &name, isManagerComponent, &withdrawn]() {
        bool added;
        {
            Lock lock(ComponentMapMutex);
            added = ComponentMap.AddItem(name, component, CMN_LOG_LEVEL_RUN_ERROR);
        }
        if (!added) {
            CMN_LOG_CLASS_INIT_ERROR << "AddComponent: failed to add component to local component manager: " << name
                                     << std::endl;
            withdrawn = true;
            return false;
        }
        if (isManagerComponent) {
            return true;
        }
        if (!ManagerComponentClient) {
            CMN_LOG_CLASS_INIT_ERROR << "AddComponent: failed to get MCC" << std::endl;
            return false;
        }
        // One step for the client's start-up, which may run meanwhile (a proxy made for a
        // connection while the process starts): it never meets the client's interface for the
        // component unconnected, and a link that fails takes the interface back.
        mtsManagerComponentClient & managerComponentClient = *ManagerComponentClient;
        managerComponentClient.BeginPeerLink();
        const auto endLink = [&managerComponentClient, &name](bool linked) {
            if (!linked) {
                managerComponentClient.RemoveClientComponent(name);
            }
            managerComponentClient.EndPeerLink();
            return linked;
        };
        const std::string clientInterface = mtsManagerComponentBase::GetNameOfInterfaceComponentRequiredFor(name);
        const bool madeHere = !ManagerComponentClient->GetInterfaceRequired(clientInterface);
        if (!ManagerComponentClient->AddNewClientComponent(name)) {
            CMN_LOG_CLASS_INIT_ERROR << "AddComponent: failed to add InterfaceComponent's required interface to MCC: \""
                                     << name << "\"" << std::endl;
            return endLink(false);
        }
        if (madeHere && KeepsKnownInterfaces()) {
            const std::lock_guard<std::mutex> known(KnownInterfacesMutex);
            NewInterfaces.insert(std::make_tuple(ManagerComponentClient->GetName(), clientInterface, false));
        }
        if (!ConnectToManagerComponentClient(name)) {
            CMN_LOG_CLASS_INIT_ERROR << "AddComponent: failed to connect component \"" << name << "\" to MCC"
                                     << std::endl;
            return endLink(false);
        }
        endLink(true);
        CMN_LOG_CLASS_INIT_VERBOSE << "AddComponent: connected user components \"" << name
                                   << "\" to manager component client \"" << ManagerComponentClient->GetName() << "\""
                                   << std::endl;
        return true;
    };
    // The end marker's answer is not looked at, and nothing after it needs it: for a component
    // linked to the manager component client it goes out together with that link (whose look-ups
    // and adds wait on the registry as well), and is answered before the component is taken back
    // or this returns.
    const auto sendEndMarker = [this, &name]() { ManagerGlobal->AddComponent(ProcessName, name + "-END"); };
    bool admitted = false;
    if (isManagerComponent) {
        sendEndMarker();
        admitted = admit();
    } else {
        mtsParallelCalls calls;
        calls.Add(sendEndMarker);
        calls.Add([&admit, &admitted]() { admitted = admit(); });
        calls.Run();
    }
    if (!admitted) {
        return withdrawn ? withdraw() : false;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "AddComponent: successfully added component to LCM: " << name << std::endl;
    return true;
}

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

bool mtsManagerLocal::RemoveComponent(const std::string & componentName, bool notifyGlobalManager)
{
    {
        // Two removals serialise their walks over the other components: neither meets a component
        // that the other has taken out (and its caller may have deleted).
        const std::unique_lock<std::recursive_mutex> unbinding = HoldUnbinding();
        mtsComponent * component = GetComponent(componentName);
        if (component && !dynamic_cast<mtsComponentProxy *>(component)) {
            DisconnectComponentLocally(*component);
        }
    }
    ForgetKnownInterfaces(componentName);
    // without the lock: the global manager may call back into this process meanwhile
    if (notifyGlobalManager && (!ManagerGlobal || !ManagerGlobal->RemoveComponent(ProcessName, componentName, true))) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveComponent: failed to remove \"" << componentName
                                 << "\"from component Global Component Manager" << std::endl;
        return false;
    }
    const std::unique_lock<std::recursive_mutex> unbinding = HoldUnbinding();
    Lock lock(ComponentMapMutex);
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

bool mtsManagerLocal::RegisterInterfaces(mtsComponent * component)
{
    mtsComponent * failed = nullptr;
    return component && RegisterInterfaces(std::vector<mtsComponent *>{component}, failed);
}

bool mtsManagerLocal::KeepsKnownInterfaces(void) const
{
    return Configuration == LCM_CONFIG_NETWORKED;
}

void mtsManagerLocal::ForgetKnownInterfaces(const std::string & componentName)
{
    if (!KeepsKnownInterfaces()) {
        return;
    }
    // the client's interface by its name, not through the client, which may be gone already (the
    // process's teardown)
    const auto client = std::make_tuple(mtsManagerComponentBase::GetNameOfManagerComponentClientFor(ProcessName),
                                        mtsManagerComponentBase::GetNameOfInterfaceComponentRequiredFor(componentName),
                                        false);
    const std::lock_guard<std::mutex> lock(KnownInterfacesMutex);
    for (auto * known : {&KnownInterfaces, &NewInterfaces}) {
        const auto first = known->lower_bound(std::make_tuple(componentName, std::string(), false));
        auto last = first;
        while ((last != known->end()) && (std::get<0>(*last) == componentName)) {
            ++last;
        }
        known->erase(first, last);
        known->erase(client);
    }
}

void mtsManagerLocal::ForgetKnownInterface(const std::string & componentName, const std::string & interfaceName,
                                           bool provided)
{
    if (!KeepsKnownInterfaces()) {
        return;
    }
    const std::lock_guard<std::mutex> lock(KnownInterfacesMutex);
    for (auto * known : {&KnownInterfaces, &NewInterfaces}) {
        known->erase(std::make_tuple(componentName, interfaceName, provided));
    }
}

bool mtsManagerLocal::RegisterInterfaces(const std::vector<mtsComponent *> & components, mtsComponent *& failed,
                                         bool fresh)
{
    failed = nullptr;
    if (!ManagerGlobal) {
        failed = components.empty() ? nullptr : components.front();
        return false;
    }
    // Per component: its provided/output interfaces first, then its required/input ones, each side
    // in its own order and up to its first name without an interface object, which ends the
    // registration there.
    struct Plan {
        mtsComponent * Component;
        size_t Begin;
        size_t ProvidedEnd;
        size_t End;
        std::string MissingProvided;
        std::string MissingRequired;
    };
    std::vector<mtsManagerGlobalInterface::InterfaceLookup> lookups;
    // whether what is learnt is kept in KnownInterfaces
    const bool keep = KeepsKnownInterfaces();
    std::vector<Plan> plans;
    for (mtsComponent * component : components) {
        if (!component) {
            failed = component;
            return false;
        }
        // a component named twice (connected to itself) is registered once
        if (std::any_of(plans.begin(), plans.end(), [component](const Plan & plan) { return plan.Component == component; })) {
            continue;
        }
        Plan plan{component, lookups.size(), 0, 0, "", ""};
        for (const bool provided : {true, false}) {
            const std::vector<std::string> names = provided ? component->GetNamesOfInterfacesProvided()
                                                            : component->GetNamesOfInterfacesRequired();
            for (const std::string & interfaceName : names) {
                const bool present = provided ? (component->GetInterfaceProvidedOrOutput(interfaceName) != nullptr)
                                              : (component->GetInterfaceRequiredOrInput(interfaceName) != nullptr);
                if (!present) {
                    (provided ? plan.MissingProvided : plan.MissingRequired) = interfaceName;
                    break;
                }
                lookups.push_back({component->GetName(), interfaceName, provided, false});
            }
            if (provided) {
                plan.ProvidedEnd = lookups.size();
            }
        }
        plan.End = lookups.size();
        plans.push_back(plan);
    }
    // What the registry has already is asked all at once (the answers do not depend on each
    // other), but for what is known of it; the interfaces it lacks are added one after another,
    // as they come.
    const auto key = [&lookups](size_t index) {
        return std::make_tuple(lookups[index].ComponentName, lookups[index].InterfaceName, lookups[index].Provided);
    };
    // what is learnt of a look-up: it is in the registry
    const auto remember = [this, keep, &key](size_t index) {
        if (keep) {
            const std::lock_guard<std::mutex> known(KnownInterfacesMutex);
            NewInterfaces.erase(key(index));
            KnownInterfaces.insert(key(index));
        }
    };
    const auto isNew = [this, keep, &key](size_t index) {
        if (!keep) {
            return false;
        }
        const std::lock_guard<std::mutex> known(KnownInterfacesMutex);
        return NewInterfaces.count(key(index)) != 0;
    };
    size_t addsBefore;
    // the adds of this registration, which move the count too
    size_t ownAdds = 0;
    std::vector<size_t> asked;
    {
        const std::lock_guard<std::mutex> registration(RegistrationMutex);
        addsBefore = RegistrationAdds;
    }
    {
        const std::lock_guard<std::mutex> known(KnownInterfacesMutex);
        for (size_t index = 0; !fresh && (index < lookups.size()); ++index) {
            lookups[index].Found = keep && KnownInterfaces.count(key(index));
            if (!lookups[index].Found && !(keep && NewInterfaces.count(key(index)))) {
                asked.push_back(index);
            }
        }
    }
    if (!asked.empty()) {
        std::vector<mtsManagerGlobalInterface::InterfaceLookup> questions;
        questions.reserve(asked.size());
        for (const size_t index : asked) {
            questions.push_back(lookups[index]);
        }
        ManagerGlobal->FindInterfaces(ProcessName, questions);
        for (size_t question = 0; question < asked.size(); ++question) {
            const size_t index = asked[question];
            lookups[index].Found = questions[question].Found;
            if (lookups[index].Found) {
                remember(index);
            }
        }
    }
    const auto nullInterface = [this](const char * kind, const std::string & interfaceName) {
        CMN_LOG_CLASS_INIT_ERROR << "RegisterInterfaces: NULL " << kind << " interface detected: " << interfaceName
                                 << std::endl;
        return false;
    };
    for (const Plan & plan : plans) {
        failed = plan.Component;
        const std::string & componentName = plan.Component->GetName();
        for (size_t next = plan.Begin; next < plan.End; ++next) {
            if ((next == plan.ProvidedEnd) && !plan.MissingProvided.empty()) {
                return nullInterface("provided/output", plan.MissingProvided);
            }
            const mtsManagerGlobalInterface::InterfaceLookup & lookup = lookups[next];
            if (lookup.Found) {
                continue;
            }
            const bool provided = lookup.Provided;
            const std::string & interfaceName = lookup.InterfaceName;
            // Two registrations in this process at once (two connections made to it) may both
            // find the interface the manager component client has just made for a new proxy
            // missing: once another registration has added an interface since the lookups, the
            // interface is looked up again and added in one step under the lock. The registry
            // answers without calling back, so the step waits on nothing of this process.
            {
                const std::lock_guard<std::mutex> registration(RegistrationMutex);
                const auto add = provided ? &mtsManagerGlobalInterface::AddInterfaceProvidedOrOutput
                                          : &mtsManagerGlobalInterface::AddInterfaceRequiredOrInput;
                const auto find = provided ? &mtsManagerGlobalInterface::FindInterfaceProvidedOrOutput
                                           : &mtsManagerGlobalInterface::FindInterfaceRequiredOrInput;
                if ((RegistrationAdds != addsBefore + ownAdds)
                    && (ManagerGlobal->*find)(ProcessName, componentName, interfaceName)) {
                    remember(next);
                    continue;
                }
                if (!(ManagerGlobal->*add)(ProcessName, componentName, interfaceName)) {
                    // a new interface the registry still holds from an earlier component of the
                    // name counts as found, as a look-up would have found it
                    if (isNew(next) && (ManagerGlobal->*find)(ProcessName, componentName, interfaceName)) {
                        remember(next);
                        continue;
                    }
                    CMN_LOG_CLASS_INIT_ERROR << "RegisterInterfaces: failed to add "
                                             << (provided ? "provided/output" : "required/input") << " interface: "
                                             << componentName << ":" << interfaceName << std::endl;
                    return false;
                }
                remember(next);
                ++RegistrationAdds;
                ++ownAdds;
            }
            Pause(0.1);
        }
        if ((plan.ProvidedEnd == plan.End) && !plan.MissingProvided.empty()) {
            return nullInterface("provided/output", plan.MissingProvided);
        }
        if (!plan.MissingRequired.empty()) {
            return nullInterface("required/input", plan.MissingRequired);
        }
    }
    failed = nullptr;
    return true;
}

mtsTaskContinuous * mtsManagerLocal::GetCurrentMainTask(void) const
{
    Lock lock(ComponentMapMutex);
    return CurrentMainTask;
}

void mtsManagerLocal::PushCurrentMainTask(mtsTaskContinuous * task)
{
    if (!task) {
        CMN_LOG_CLASS_RUN_ERROR << "PushCurrentMainTask: null parameter" << std::endl;
        return;
    }
    Lock lock(ComponentMapMutex);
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

mtsTaskContinuous * mtsManagerLocal::PopCurrentMainTask(void)
{
    Lock lock(ComponentMapMutex);
    if (!CurrentMainTask) {
        return nullptr;
    }
    const std::string exiting = CurrentMainTask->GetName();
    if (!MainTaskNameStack.empty()) {
        MainTaskNameStack.pop_back();
    }
    mtsTaskContinuous * found = nullptr;
    while (!found && !MainTaskNameStack.empty()) {
        const std::string & name = MainTaskNameStack.back();
        found = ComponentMap.FindItem(name)
            ? dynamic_cast<mtsTaskContinuous *>(ComponentMap.GetItem(name, CMN_LOG_LEVEL_RUN_ERROR)) : nullptr;
        if (!found) {
            CMN_LOG_CLASS_RUN_WARNING << "PopCurrentMainTask: could not find " << name << std::endl;
            MainTaskNameStack.pop_back();
        }
    }
    if (found) {
        CMN_LOG_CLASS_RUN_VERBOSE << exiting << " is exiting, so main task reverts to " << found->GetName() << std::endl;
    } else {
        CMN_LOG_CLASS_RUN_VERBOSE << exiting << " is exiting, no main task remaining" << std::endl;
    }
    CurrentMainTask = found;
    return found;
}
