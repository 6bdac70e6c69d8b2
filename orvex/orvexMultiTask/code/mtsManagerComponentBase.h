// The names by which the manager components and the components' internal interfaces know each
// other.
#pragma once

#include <string>

// Process-wide constant strings, built at load time before any component exists and only read
// afterwards, by any thread. A prefix test compares as many leading characters of the name as the
// prefix has; the per-peer names ("...For<peer>") are tested up to and including "For".
class mtsManagerComponentBase
{
public:
    // Names under which commands are registered and looked up. Both sides have to use these
    // constants, since a differing text means a differing command.
    struct CommandNames {
        static const std::string ComponentCreate;
        static const std::string ComponentConfigure;
        // Its text is "Connect", without the "Component" of the member name; the same holds for
        // "Disconnect" below.
        static const std::string ComponentConnect;
        static const std::string ComponentDisconnect;
        static const std::string ComponentStart;
        static const std::string ComponentStop;
        static const std::string ComponentResume;
        static const std::string ComponentGetState;
        static const std::string LoadLibrary;
        static const std::string EnableLogForwarding;
        static const std::string DisableLogForwarding;
        static const std::string GetLogForwardingStates;
        static const std::string GetNamesOfProcesses;
        static const std::string GetNamesOfComponents;
        static const std::string GetNamesOfInterfaces;
        static const std::string GetListOfConnections;
        static const std::string GetListOfComponentClasses;
        static const std::string GetInterfaceProvidedDescription;
        static const std::string GetInterfaceRequiredDescription;
        static const std::string GetAbsoluteTimeDiffs;
        static const std::string GetEndUserInterface;
        static const std::string AddObserverList;
        static const std::string RemoveEndUserInterface;
        static const std::string RemoveObserverList;
    };
    // Event names are a separate group, so a member may resemble a command without being mixed up
    // with it. Three of the texts end in "Event"; that of ChangeState does not.
    struct EventNames {
        static const std::string AddComponent;
        static const std::string AddConnection;
        static const std::string RemoveConnection;
        static const std::string ChangeState;
    };

    static bool IsManagerComponentServer(const std::string & componentName);
    // Looks only at the end of the name, so it does not tell which process the client belongs to.
    static bool IsManagerComponentClient(const std::string & componentName);
    static const std::string & GetNameOfManagerComponentServer(void);
    // Adds the suffix that IsManagerComponentClient looks for.
    static std::string GetNameOfManagerComponentClientFor(const std::string & processName);

    // The tests tell an interface's role from its name alone; they are case-sensitive and do not
    // check that the interface exists.
    static bool IsNameOfInterfaceGCMRequired(const std::string & interfaceName);
    static bool IsNameOfInterfaceGCMProvided(const std::string & interfaceName);
    // Matches the whole name, as does the test for the internal required interface; the other
    // interface tests look at the beginning only.
    static bool IsNameOfInterfaceLCMRequired(const std::string & interfaceName);
    static bool IsNameOfInterfaceLCMProvided(const std::string & interfaceName);
    static bool IsNameOfInterfaceComponentRequired(const std::string & interfaceName);
    static bool IsNameOfInterfaceComponentProvided(const std::string & interfaceName);
    static bool IsNameOfInterfaceInternalRequired(const std::string & interfaceName);
    static bool IsNameOfInterfaceInternalProvided(const std::string & interfaceName);

    // The two "For" functions return a new string, the other interface getters a reference to a
    // shared constant.
    static std::string GetNameOfInterfaceGCMRequiredFor(const std::string & processName);
    static const std::string & GetNameOfInterfaceGCMProvided(void);
    static const std::string & GetNameOfInterfaceLCMRequired(void);
    static const std::string & GetNameOfInterfaceLCMProvided(void);
    // Takes the name of a component, where the GCM counterpart takes that of a process.
    static std::string GetNameOfInterfaceComponentRequiredFor(const std::string & componentName);
    static const std::string & GetNameOfInterfaceComponentProvided(void);
    static const std::string & GetNameOfInterfaceInternalRequired(void);
    static const std::string & GetNameOfInterfaceInternalProvided(void);
};
