/*
 * Defines the shared names of manager components, their interfaces, commands and events, and the
 * functions that build and recognize them. Builders and tests use the same constants, so a name
 * built here passes the matching test. Names made for one peer consist of a base, "For" and the
 * peer's name, and are tested by prefix; fixed names are tested by equality or, for provided
 * interfaces, also by prefix.
 */
#include <mtsManagerComponentBase.h>

namespace {
    // The constants of this block are combined by the functions below; changing one changes both
    // the built names and the tests.
    const std::string ManagerComponentServer("MCS");
    const std::string ManagerComponentClientSuffix("_MCC");
    // Joins a base name and a peer name. It is also part of the prefix tests, so a base name
    // without it is not taken for a per-peer name.
    const std::string For("For");
    const std::string InterfaceGCMRequired("InterfaceGCMRequired");
    const std::string InterfaceGCMProvided("InterfaceGCMProvided");
    const std::string InterfaceLCMRequired("InterfaceLCMRequired");
    const std::string InterfaceLCMProvided("InterfaceLCMProvided");
    const std::string InterfaceComponentRequired("InterfaceComponentRequired");
    const std::string InterfaceComponentProvided("InterfaceComponentProvided");
    const std::string InterfaceInternalRequired("InterfaceInternalRequired");
    const std::string InterfaceInternalProvided("InterfaceInternalProvided");

    bool StartsWith(const std::string & name, const std::string & prefix)
    {
        // A name shorter than the prefix compares as different and does not throw, since position
        // 0 is valid even in an empty string.
        return name.compare(0, prefix.size(), prefix) == 0;
    }
}

// The macro defines one static member of a nested struct. A constant added to the header needs a
// line here too, or code that uses it will not link.
#define MTS_MANAGER_COMPONENT_NAME(group, member, text) \
    const std::string mtsManagerComponentBase::group::member(text);
// The text can differ from the member's name: ComponentConnect is "Connect" and AddComponent is
// "AddComponentEvent". The text is what is used at run time, so renaming a member is harmless
// while changing its text is not.
MTS_MANAGER_COMPONENT_NAME(CommandNames, ComponentCreate, "ComponentCreate")
MTS_MANAGER_COMPONENT_NAME(CommandNames, ComponentConfigure, "ComponentConfigure")
MTS_MANAGER_COMPONENT_NAME(CommandNames, ComponentConnect, "Connect")
MTS_MANAGER_COMPONENT_NAME(CommandNames, ComponentDisconnect, "Disconnect")
MTS_MANAGER_COMPONENT_NAME(CommandNames, ComponentStart, "ComponentStart")
MTS_MANAGER_COMPONENT_NAME(CommandNames, ComponentStop, "ComponentStop")
MTS_MANAGER_COMPONENT_NAME(CommandNames, ComponentResume, "ComponentResume")
MTS_MANAGER_COMPONENT_NAME(CommandNames, ComponentGetState, "ComponentGetState")
MTS_MANAGER_COMPONENT_NAME(CommandNames, LoadLibrary, "LoadLibrary")
MTS_MANAGER_COMPONENT_NAME(CommandNames, EnableLogForwarding, "EnableLogForwarding")
MTS_MANAGER_COMPONENT_NAME(CommandNames, DisableLogForwarding, "DisableLogForwarding")
MTS_MANAGER_COMPONENT_NAME(CommandNames, GetLogForwardingStates, "GetLogForwardingStates")
MTS_MANAGER_COMPONENT_NAME(CommandNames, GetNamesOfProcesses, "GetNamesOfProcesses")
MTS_MANAGER_COMPONENT_NAME(CommandNames, GetNamesOfComponents, "GetNamesOfComponents")
MTS_MANAGER_COMPONENT_NAME(CommandNames, GetNamesOfInterfaces, "GetNamesOfInterfaces")
MTS_MANAGER_COMPONENT_NAME(CommandNames, GetListOfConnections, "GetListOfConnections")
MTS_MANAGER_COMPONENT_NAME(CommandNames, GetListOfComponentClasses, "GetListOfComponentClasses")
MTS_MANAGER_COMPONENT_NAME(CommandNames, GetInterfaceProvidedDescription, "GetInterfaceProvidedDescription")
MTS_MANAGER_COMPONENT_NAME(CommandNames, GetInterfaceRequiredDescription, "GetInterfaceRequiredDescription")
MTS_MANAGER_COMPONENT_NAME(CommandNames, GetAbsoluteTimeDiffs, "GetAbsoluteTimeDiffs")
MTS_MANAGER_COMPONENT_NAME(CommandNames, GetEndUserInterface, "GetEndUserInterface")
MTS_MANAGER_COMPONENT_NAME(CommandNames, AddObserverList, "AddObserverList")
MTS_MANAGER_COMPONENT_NAME(CommandNames, RemoveEndUserInterface, "RemoveEndUserInterface")
MTS_MANAGER_COMPONENT_NAME(CommandNames, RemoveObserverList, "RemoveObserverList")
MTS_MANAGER_COMPONENT_NAME(EventNames, AddComponent, "AddComponentEvent")
MTS_MANAGER_COMPONENT_NAME(EventNames, AddConnection, "AddConnectionEvent")
MTS_MANAGER_COMPONENT_NAME(EventNames, RemoveConnection, "RemoveConnectionEvent")
MTS_MANAGER_COMPONENT_NAME(EventNames, ChangeState, "ChangeState")
#undef MTS_MANAGER_COMPONENT_NAME

bool mtsManagerComponentBase::IsManagerComponentServer(const std::string & componentName)
{
    // Equality, as there is a single server name with no process part.
    return componentName == ManagerComponentServer;
}

bool mtsManagerComponentBase::IsManagerComponentClient(const std::string & componentName)
{
    const size_t size = ManagerComponentClientSuffix.size();
    // The length is tested first, because the subtraction would wrap around for a shorter name and
    // compare would throw. For "P1_MCC" the last 4 of 6 characters are compared, from position 2.
    // The bare suffix passes as well.
    return componentName.size() >= size
        && componentName.compare(componentName.size() - size, size, ManagerComponentClientSuffix) == 0;
}

const std::string & mtsManagerComponentBase::GetNameOfManagerComponentServer(void)
{
    return ManagerComponentServer;
}

std::string mtsManagerComponentBase::GetNameOfManagerComponentClientFor(const std::string & processName)
{
    // The process name is not checked; an empty one gives "_MCC", which IsManagerComponentClient
    // accepts.
    return processName + ManagerComponentClientSuffix;
}

bool mtsManagerComponentBase::IsNameOfInterfaceGCMRequired(const std::string & interfaceName)
{
    // The prefix is "InterfaceGCMRequiredFor", 23 characters, so "InterfaceGCMRequiredForP1"
    // passes and "InterfaceGCMRequired" does not.
    return StartsWith(interfaceName, InterfaceGCMRequired + For);
}

bool mtsManagerComponentBase::IsNameOfInterfaceGCMProvided(const std::string & interfaceName)
{
    // Any ending is accepted, so the fixed name passes and so does a longer name that starts with
    // it.
    return StartsWith(interfaceName, InterfaceGCMProvided);
}

bool mtsManagerComponentBase::IsNameOfInterfaceLCMRequired(const std::string & interfaceName)
{
    // Equality here, unlike the provided side below: a name with anything appended is refused.
    return interfaceName == InterfaceLCMRequired;
}

bool mtsManagerComponentBase::IsNameOfInterfaceLCMProvided(const std::string & interfaceName)
{
    return StartsWith(interfaceName, InterfaceLCMProvided);
}

bool mtsManagerComponentBase::IsNameOfInterfaceComponentRequired(const std::string & interfaceName)
{
    // Needs "For" after the base name, as GetNameOfInterfaceComponentRequiredFor writes it.
    return StartsWith(interfaceName, InterfaceComponentRequired + For);
}

bool mtsManagerComponentBase::IsNameOfInterfaceComponentProvided(const std::string & interfaceName)
{
    return StartsWith(interfaceName, InterfaceComponentProvided);
}

bool mtsManagerComponentBase::IsNameOfInterfaceInternalRequired(const std::string & interfaceName)
{
    // There is no per-peer form of this name, so the whole string has to match.
    return interfaceName == InterfaceInternalRequired;
}

bool mtsManagerComponentBase::IsNameOfInterfaceInternalProvided(const std::string & interfaceName)
{
    return StartsWith(interfaceName, InterfaceInternalProvided);
}

std::string mtsManagerComponentBase::GetNameOfInterfaceGCMRequiredFor(const std::string & processName)
{
    // Returned by value, since the string is put together anew on each call; "P1" gives
    // "InterfaceGCMRequiredForP1".
    return InterfaceGCMRequired + For + processName;
}

const std::string & mtsManagerComponentBase::GetNameOfInterfaceGCMProvided(void)
{
    // A reference to the constant itself, which stays valid until the process shuts down.
    return InterfaceGCMProvided;
}

const std::string & mtsManagerComponentBase::GetNameOfInterfaceLCMRequired(void)
{
    return InterfaceLCMRequired;
}

const std::string & mtsManagerComponentBase::GetNameOfInterfaceLCMProvided(void)
{
    return InterfaceLCMProvided;
}

std::string mtsManagerComponentBase::GetNameOfInterfaceComponentRequiredFor(const std::string & componentName)
{
    // The component name is appended unchanged and is not checked.
    return InterfaceComponentRequired + For + componentName;
}

const std::string & mtsManagerComponentBase::GetNameOfInterfaceComponentProvided(void)
{
    return InterfaceComponentProvided;
}

const std::string & mtsManagerComponentBase::GetNameOfInterfaceInternalRequired(void)
{
    return InterfaceInternalRequired;
}

const std::string & mtsManagerComponentBase::GetNameOfInterfaceInternalProvided(void)
{
    return InterfaceInternalProvided;
}
