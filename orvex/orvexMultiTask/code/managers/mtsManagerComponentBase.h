// The common base of the manager components, and the names by which the manager components and the
// components' internal interfaces know each other.
#pragma once

#include <mtsTaskFromSignal.h>

#include <atomic>

#include <string>

// Every fixed name, as (member, text). The per-peer interface names are a prefix, "For" and the
// peer's name ("InterfaceGCMRequiredFor<process>", "InterfaceComponentRequiredFor<component>").
#define MTS_MANAGER_COMPONENT_COMPONENT_NAMES(action) \
    action(Server, "MCS") \
    action(ClientSuffix, "_MCC")

#define MTS_MANAGER_COMPONENT_INTERFACE_NAMES(action) \
    action(GCMRequired, "InterfaceGCMRequired") \
    action(GCMProvided, "InterfaceGCMProvided") \
    action(LCMRequired, "InterfaceLCMRequired") \
    action(LCMProvided, "InterfaceLCMProvided") \
    action(ComponentRequired, "InterfaceComponentRequired") \
    action(ComponentProvided, "InterfaceComponentProvided") \
    action(InternalRequired, "InterfaceInternalRequired") \
    action(InternalProvided, "InterfaceInternalProvided") \
    action(SystemLoggerProvided, "InterfaceSystemLoggerProvided") \
    action(ExecIn, "ExecIn") \
    action(ExecOut, "ExecOut") \
    action(For, "For")

#define MTS_MANAGER_COMPONENT_COMMAND_NAMES(action) \
    action(ComponentCreate, "ComponentCreate") \
    action(ComponentConfigure, "ComponentConfigure") \
    action(ComponentConnect, "Connect") \
    action(ComponentDisconnect, "Disconnect") \
    action(ComponentStart, "ComponentStart") \
    action(ComponentStop, "ComponentStop") \
    action(ComponentResume, "ComponentResume") \
    action(ComponentGetState, "ComponentGetState") \
    action(GetNamesOfProcesses, "GetNamesOfProcesses") \
    action(GetNamesOfComponents, "GetNamesOfComponents") \
    action(GetNamesOfInterfaces, "GetNamesOfInterfaces") \
    action(GetListOfConnections, "GetListOfConnections") \
    action(GetListOfComponentClasses, "GetListOfComponentClasses") \
    action(GetInterfaceProvidedDescription, "GetInterfaceProvidedDescription") \
    action(GetInterfaceRequiredDescription, "GetInterfaceRequiredDescription") \
    action(GetEndUserInterface, "GetEndUserInterface") \
    action(AddObserverList, "AddObserverList") \
    action(RemoveEndUserInterface, "RemoveEndUserInterface") \
    action(RemoveObserverList, "RemoveObserverList") \
    action(LoadLibrary, "LoadLibrary") \
    action(PrintLog, "PrintLog") \
    action(SetLogForwarding, "SetLogForwarding") \
    action(GetLogForwardingState, "GetLogForwardingState") \
    action(GetLogForwardingStates, "GetLogForwardingStates") \
    action(EnableLogForwarding, "EnableLogForwarding") \
    action(DisableLogForwarding, "DisableLogForwarding") \
    action(GetAbsoluteTimeInSeconds, "GetAbsoluteTimeInSeconds") \
    action(GetAbsoluteTimeDiffs, "GetAbsoluteTimeDiffs")

#define MTS_MANAGER_COMPONENT_EVENT_NAMES(action) \
    action(AddComponent, "AddComponentEvent") \
    action(AddConnection, "AddConnectionEvent") \
    action(RemoveConnection, "RemoveConnectionEvent") \
    action(ChangeState, "ChangeState") \
    action(MCSReady, "MCSReady") \
    action(PrintLog, "PrintLog")

// the user name of the client's own copy of "InterfaceComponentProvided", and the names of the
// maps of function sets
#define MTS_MANAGER_COMPONENT_OTHER_NAMES(action) \
    action(Self, "Self") \
    action(InterfaceComponentFunctionMap, "InterfaceComponentFunctionMap") \
    action(InterfaceGCMFunctionMap, "InterfaceGCMFunctionMap")

// The names are never destroyed: threads still running while the process exits (the global
// manager's disconnect thread, the manager components) go on comparing names.
#define MTS_MANAGER_COMPONENT_NAME_DECLARE(member, text) static const std::string & member;

// Both manager components are signal-driven tasks: the thread sleeps until a command or an event
// handler is queued for it, and each wake-up runs every queued command first, then every queued
// event handler. The base holds no data of its own.
//
// The names are process-wide constant strings, built at load time before any component exists and
// only read afterwards, by any thread. Every test is exact and case-sensitive; a prefix test
// compares as many leading characters of the name as the prefix has, and the per-peer names are
// tested up to and including "For".
class mtsManagerComponentBase: public mtsTaskFromSignal
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    // a state table of 50 rows
    explicit mtsManagerComponentBase(const std::string & componentName);
    ~mtsManagerComponentBase() override;

    void Startup(void) override = 0;
    // queued commands, then queued event handlers
    void Run(void) override;
    void Cleanup(void) override {}
    // Nothing waits for a manager component to be set up before it is started (the group
    // operations pass over it), yet every request of the system queues on its thread: a start that
    // finds it still setting up is kept, and carried out by whichever of the caller and the thread
    // sees it ready first, so that it never stays ready with requests left unserved.
    void Start(void) override;

    struct ComponentNames {
        MTS_MANAGER_COMPONENT_COMPONENT_NAMES(MTS_MANAGER_COMPONENT_NAME_DECLARE)
    };
    struct InterfaceNames {
        MTS_MANAGER_COMPONENT_INTERFACE_NAMES(MTS_MANAGER_COMPONENT_NAME_DECLARE)
    };
    struct CommandNames {
        MTS_MANAGER_COMPONENT_COMMAND_NAMES(MTS_MANAGER_COMPONENT_NAME_DECLARE)
    };
    struct EventNames {
        MTS_MANAGER_COMPONENT_EVENT_NAMES(MTS_MANAGER_COMPONENT_NAME_DECLARE)
    };
    struct OtherNames {
        MTS_MANAGER_COMPONENT_OTHER_NAMES(MTS_MANAGER_COMPONENT_NAME_DECLARE)
    };

    static bool IsManagerComponentServer(const std::string & componentName);
    // ends with "_MCC": a user component named so counts as a client too
    static bool IsManagerComponentClient(const std::string & componentName);
    static const std::string & GetNameOfManagerComponentServer(void);
    static std::string GetNameOfManagerComponentClientFor(const std::string & processName);

    static bool IsNameOfInterfaceGCMRequired(const std::string & interfaceName);
    static bool IsNameOfInterfaceGCMProvided(const std::string & interfaceName);
    static bool IsNameOfInterfaceLCMRequired(const std::string & interfaceName);
    static bool IsNameOfInterfaceLCMProvided(const std::string & interfaceName);
    static bool IsNameOfInterfaceComponentRequired(const std::string & interfaceName);
    static bool IsNameOfInterfaceComponentProvided(const std::string & interfaceName);
    static bool IsNameOfInterfaceInternalRequired(const std::string & interfaceName);
    static bool IsNameOfInterfaceInternalProvided(const std::string & interfaceName);

    static std::string GetNameOfInterfaceGCMRequiredFor(const std::string & processName);
    static const std::string & GetNameOfInterfaceGCMProvided(void);
    static const std::string & GetNameOfInterfaceLCMRequired(void);
    static const std::string & GetNameOfInterfaceLCMProvided(void);
    static std::string GetNameOfInterfaceComponentRequiredFor(const std::string & componentName);
    static const std::string & GetNameOfInterfaceComponentProvided(void);
    static const std::string & GetNameOfInterfaceInternalRequired(void);
    static const std::string & GetNameOfInterfaceInternalProvided(void);

protected:
    // the thread, between its cycles: carries out a start kept while it was setting up
    void WaitForWakeup(void) override;
    // Unbinds the per-peer required interface of that name from its provider, under the process's
    // unbinding lock, and removes it; nothing when there is none. Its functions are those of the
    // peer's function set: it goes before the set may be released, never after.
    void RemovePeerInterface(const std::string & interfaceName);

private:
    // a start asked for during the set-up; taken by one side only
    std::atomic<bool> StartWhenReady{false};
};

#undef MTS_MANAGER_COMPONENT_NAME_DECLARE
