#include <mtsManagerLocal.h>

#include <mtsComponent.h>
#include <mtsEventHandlerList.h>
#include <mtsGenericObjectProxy.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerComponentBase.h>
#include <mtsTaskContinuous.h>

#include <cmnClassRegister.h>
#include <cmnDeSerializer.h>

#include <cstdio>
#include <memory>
#include <sstream>

CMN_IMPLEMENT_SERVICES(mtsManagerLocal)

std::atomic<bool> mtsManagerLocal::KillAllCalled(false);

namespace {
    typedef std::lock_guard<std::recursive_mutex> Lock;
}

mtsManagerLocal::mtsManagerLocal(void):
    ProcessName("LCM"),
    MainThreadId(osaGetCurrentThreadId()),
    ComponentMap("ComponentMap"),
    CurrentMainTask(nullptr)
{
    TimeServer.SetTimeOrigin();
    ComponentMap.SetOwner(*this);
}

mtsManagerLocal::~mtsManagerLocal()
{
}

mtsManagerLocal * mtsManagerLocal::GetInstance(void)
{
    // Never destroyed: objects of any library may still read the clock while the process ends.
    static mtsManagerLocal * const instance = new mtsManagerLocal;
    return instance;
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
    if (component->GetInterfaceRequired(mtsManagerComponentBase::GetNameOfInterfaceInternalRequired())) {
        if (!component->AddInterfaceInternal(true)) {
            CMN_LOG_CLASS_INIT_ERROR << "AddComponent: failed to add \"Internal\" provided and required interfaces: "
                                     << name << std::endl;
            return false;
        }
    } else if (!component->AddInterfaceInternal(false)) {
        CMN_LOG_CLASS_INIT_ERROR << "AddComponent: failed to add \"Internal\" provided interfaces: " << name << std::endl;
        return false;
    }
    {
        Lock lock(ComponentMapMutex);
        if (!ComponentMap.AddItem(name, component, CMN_LOG_LEVEL_RUN_ERROR)) {
            CMN_LOG_CLASS_INIT_ERROR << "AddComponent: failed to add component to local component manager: " << name
                                     << std::endl;
            return false;
        }
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "AddComponent: successfully added component to LCM: " << name << std::endl;
    return true;
}

bool mtsManagerLocal::RemoveComponent(mtsComponent * component)
{
    if (!component) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveComponent: null component pointer passed to this method" << std::endl;
        return false;
    }
    return RemoveComponent(component->GetName());
}

bool mtsManagerLocal::RemoveComponent(const std::string & componentName)
{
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

    if (services->HasOneArgConstructor() && argumentServices) {
        cmnGenericObject * created = nullptr;
        if (!constructorArgSerialized.empty()) {
            std::istringstream stream(constructorArgSerialized);
            std::unique_ptr<cmnGenericObject> argument;
            try {
                cmnDeSerializer deSerializer(stream);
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
            std::string name(componentName);
            const mtsGenericObjectProxyRef<std::string> nameArgument(name);
            created = services->CreateWithArg(nameArgument);
        } else {
            std::unique_ptr<cmnGenericObject> argument(argumentServices->Create());
            if (!argument) {
                CMN_LOG_CLASS_INIT_ERROR << "Could not create constructor argument for " << className << std::endl;
            } else {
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
    component->SetName(componentName);
    CMN_LOG_CLASS_INIT_VERBOSE << "CreateComponentDynamically: successfully created new component: \"" << componentName
                               << "\" of type \"" << className << "\"" << std::endl;
    return component;
}

bool mtsManagerLocal::Disconnect(const std::string & clientComponentName, const std::string & clientInterfaceRequiredName,
                                 const std::string & serverComponentName, const std::string & serverInterfaceProvidedName)
{
    const std::string connection = clientComponentName + ":" + clientInterfaceRequiredName + " - "
        + serverComponentName + ":" + serverInterfaceProvidedName;
    mtsComponent * client = GetComponent(clientComponentName);
    mtsComponent * server = GetComponent(serverComponentName);
    mtsInterfaceRequired * required = client ? client->GetInterfaceRequired(clientInterfaceRequiredName) : nullptr;
    mtsInterfaceProvided * original = server ? server->GetInterfaceProvided(serverInterfaceProvidedName) : nullptr;
    mtsInterfaceProvided * copy = required ? dynamic_cast<mtsInterfaceProvided *>(required->GetConnectedInterface()) : nullptr;
    if (!copy || copy->GetOriginalInterface() != original) {
        CMN_LOG_CLASS_RUN_ERROR << "Disconnect: no such connection: " << connection << std::endl;
        return false;
    }
    mtsEventHandlerList eventList(copy);
    required->GetEventList(eventList);
    copy->RemoveObserverList(eventList, eventList);
    required->CheckEventList(eventList);
    required->DetachCommands();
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

bool mtsManagerLocal::Disconnect(unsigned int connectionID)
{
    CMN_LOG_CLASS_RUN_WARNING << "Disconnect: GCM disconnected -- Disconnection request ignored (connection id [ "
                              << connectionID << " ])" << std::endl;
    return true;
}
