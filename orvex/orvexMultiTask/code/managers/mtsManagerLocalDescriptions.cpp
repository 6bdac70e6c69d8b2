// The descriptions of the interfaces of this process's components, as the global manager and the
// manager components ask for them.
#include <mtsManagerLocal.h>

#include <mtsComponent.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>

bool mtsManagerLocal::GetInterfaceProvidedDescription(const std::string & componentName,
                                                      const std::string & interfaceProvidedName,
                                                      mtsInterfaceCommon::InterfaceProvidedDescription & description,
                                                      const std::string &)
{
    const mtsComponent * component = GetComponent(componentName);
    if (!component) {
        CMN_LOG_CLASS_INIT_ERROR << "GetInterfaceProvidedDescription: no component \"" << componentName
                                 << "\" found in process: \"" << ProcessName << "\"" << std::endl;
        return false;
    }
    mtsInterfaceProvided * interfaceProvided = component->GetInterfaceProvided(interfaceProvidedName);
    if (!interfaceProvided) {
        CMN_LOG_CLASS_INIT_ERROR << "GetInterfaceProvidedDescription: no provided interface \"" << interfaceProvidedName
                                 << "\" found in component \"" << componentName << "\"" << std::endl;
        return false;
    }
    description.InterfaceName = interfaceProvidedName;
    if (!interfaceProvided->GetDescription(description)) {
        CMN_LOG_CLASS_INIT_ERROR << "GetInterfaceProvidedDescription: failed to get complete information of \""
                                 << interfaceProvidedName << "\" found in component \"" << componentName << "\""
                                 << std::endl;
        return false;
    }
    return true;
}

bool mtsManagerLocal::DescribeInterfaceRequired(const std::string & componentName,
                                                const std::string & interfaceRequiredName,
                                                mtsInterfaceCommon::InterfaceRequiredDescription & description,
                                                const std::string &)
{
    const mtsInterfaceRequired * interfaceRequired = FindInterfaceRequiredToDescribe(componentName, interfaceRequiredName);
    if (!interfaceRequired) {
        return false;
    }
    description.InterfaceName = interfaceRequiredName;
    interfaceRequired->GetDescription(description);
    return true;
}

// Asked by the global manager only, to build the proxy of this interface in a provider's process.
// A provider in another process tells the end of a blocking call only by the events
// "BlockingCommandExecuted" and "BlockingCommandReturnExecuted": an interface made without their
// handlers gets them here, before it is described, or each of its blocking calls would wait out its
// whole time-out on a provider that has long answered.
bool mtsManagerLocal::GetInterfaceRequiredDescription(const std::string & componentName,
                                                      const std::string & interfaceRequiredName,
                                                      mtsInterfaceCommon::InterfaceRequiredDescription & description,
                                                      const std::string &)
{
    mtsInterfaceRequired * interfaceRequired = FindInterfaceRequiredToDescribe(componentName, interfaceRequiredName);
    if (!interfaceRequired) {
        return false;
    }
    if (!interfaceRequired->GetEventHandlerVoid(mtsInterfaceProvided::BlockingCommandExecutedEventName)
        && !interfaceRequired->GetEventHandlerVoid(mtsInterfaceProvided::BlockingCommandReturnExecutedEventName)
        && !interfaceRequired->AddSystemEventHandlers()) {
        return false;
    }
    description.InterfaceName = interfaceRequiredName;
    interfaceRequired->GetDescription(description);
    return true;
}

mtsInterfaceRequired * mtsManagerLocal::FindInterfaceRequiredToDescribe(const std::string & componentName,
                                                                       const std::string & interfaceRequiredName)
{
    const mtsComponent * component = GetComponent(componentName);
    if (!component) {
        CMN_LOG_CLASS_INIT_ERROR << "GetInterfaceRequiredDescription: no component \"" << componentName
                                 << "\" found in local component manager \"" << ProcessName << "\"" << std::endl;
        return nullptr;
    }
    mtsInterfaceRequired * interfaceRequired = component->GetInterfaceRequired(interfaceRequiredName);
    if (!interfaceRequired) {
        CMN_LOG_CLASS_INIT_ERROR << "GetInterfaceRequiredDescription: no required interface \"" << interfaceRequiredName
                                 << "\" found in component \"" << componentName << "\"" << std::endl;
    }
    return interfaceRequired;
}
