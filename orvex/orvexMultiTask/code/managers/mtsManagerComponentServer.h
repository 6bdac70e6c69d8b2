// The manager component server "MCS": the system-wide end of the manager components.
#pragma once

#include <mtsComponentState.h>
#include <mtsComponentStateChange.h>
#include <mtsComponentStatusControl.h>
#include <mtsDescriptionComponent.h>
#include <mtsDescriptionComponentClass.h>
#include <mtsDescriptionConnection.h>
#include <mtsDescriptionProxy.h>
#include <mtsDescriptionInterface.h>
#include <mtsDescriptionLoadLibrary.h>
#include <mtsFunctionQualifiedRead.h>
#include <mtsFunctionRead.h>
#include <mtsFunctionSetMap.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionWrite.h>
#include <mtsFunctionWriteReturn.h>
#include <mtsGenericObjectProxy.h>
#include <mtsInterfaceCommon.h>
#include <mtsLogMessage.h>
#include <mtsManagerComponentBase.h>
#include <mtsManagerComponentServerInterface.h>

#include <functional>
#include <string>
#include <vector>

class mtsManagerGlobal;

// Lives beside the global manager. Every process's client sends its system requests to
// "InterfaceGCMProvided"; the server answers from the registry or calls the function set it keeps
// for the target process, bound to that process's client's "InterfaceLCMProvided" through the
// required interface "InterfaceGCMRequiredFor<process>". It publishes new components, new and
// removed connections and state changes on "InterfaceGCMProvided", and re-emits forwarded log
// lines as "PrintLog" of "InterfaceSystemLoggerProvided".
//
// One server per global manager. Write and write-return commands run queued on the server's
// thread ("PrintLog" never queued); reads and qualified reads run in their callers' threads; the
// registry's calls run in its threads. The function sets are shared: a handler in flight keeps its
// set alive while the disconnection clean-up removes it, together with its required interface.
class mtsManagerComponentServer: public mtsManagerComponentBase, public mtsManagerComponentServerInterface
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    // One per client process, bound to its client's "InterfaceLCMProvided".
    struct InterfaceGCMFunctionType {
        mtsFunctionWriteReturn ComponentCreate;
        mtsFunctionWrite ComponentConfigure;
        mtsFunctionWrite ComponentConnect;
        mtsFunctionWrite ComponentDisconnect;
        mtsFunctionWrite ComponentStart;
        mtsFunctionWrite ComponentStop;
        mtsFunctionWrite ComponentResume;
        mtsFunctionQualifiedRead ComponentGetState;
        mtsFunctionQualifiedRead GetInterfaceProvidedDescription;
        mtsFunctionQualifiedRead GetInterfaceRequiredDescription;
        mtsFunctionQualifiedRead LoadLibrary;
        mtsFunctionWrite SetLogForwarding;
        mtsFunctionRead GetLogForwardingState;
        mtsFunctionRead GetAbsoluteTimeInSeconds;
        mtsFunctionRead GetListOfComponentClasses;
    };
    typedef mtsFunctionSetMap<InterfaceGCMFunctionType> InterfaceGCMFunctionMapType;

    // How long a creation request waits for the target client before it counts as failed.
    static constexpr double ComponentCreateTimeout = 60.0;

    // Connects "InterfaceGCMRequiredFor<process>" back to that process's client; false when it
    // could not. Arguments: the process name and the name of the required interface.
    typedef std::function<bool(const std::string &, const std::string &)> ClientConnector;

    // Throws "Error in creating manager component server: it's already created" when the manager
    // already has a server.
    explicit mtsManagerComponentServer(mtsManagerGlobal * managerGlobal);
    ~mtsManagerComponentServer() override;

    void Startup(void) override;
    void Cleanup(void) override {}

    // "InterfaceGCMProvided" with its 21 commands and 5 events; false only when the interface
    // cannot be added.
    bool AddInterfaceGCM(void);
    // Makes the process's function set and required interface and connects it back; true at once
    // for a process already known. A failed connection takes both away again, so a later call
    // retries.
    bool AddNewClientProcess(const std::string & processName);
    // the step that connects back; the default goes through the local manager
    void SetClientConnector(const ClientConnector & connector);
    // Clears the global manager's pointer to this server and this server's to it, so that neither
    // destructor touches the other; for the owner that deletes the two in either order.
    void DetachFromGlobalManager(void);

    void GetNamesOfProcesses(std::vector<std::string> & processList) const;

    // the registry's requests
    void ComponentDisconnect(const std::string & processName, const mtsDescriptionConnection & connection) override;
    bool DisconnectCleanup(const std::string & processName) override;
    void AddComponentEvent(const mtsDescriptionComponent & component) override;
    void AddConnectionEvent(const mtsDescriptionConnection & connection) override;
    void RemoveConnectionEvent(const mtsDescriptionConnection & connection) override;

    void SetLogForwarding(const std::vector<std::string> & processNames, bool state);
    // one flag per name; 0 where the flag cannot be read
    void GetLogForwardingStates(const std::vector<std::string> & processNames, std::vector<char> & states);
    // Local clock minus each process's clock, in seconds, the mean of 10 samples; 0.0 for this
    // process and for any process that cannot be measured.
    void GetAbsoluteTimeDiffs(const std::vector<std::string> & processNames, std::vector<double> & processTimes);

    // a client's state change, re-raised on "InterfaceGCMProvided"
    void HandleChangeStateEvent(const mtsComponentStateChange & componentStateChange);

    // the set of a process, or null (logged at lod; 0 logs nothing)
    InterfaceGCMFunctionMapType::SetPointer GetInterfaceGCMFunctionSet(const std::string & processName,
                                                                        cmnLogLevel lod) const {
        return InterfaceGCMFunctionMap.GetItem(processName, lod);
    }

protected:
    mtsManagerGlobal * GCM;
    InterfaceGCMFunctionMapType InterfaceGCMFunctionMap;
    ClientConnector ConnectClient;

    mtsFunctionWrite EventPrintLog;
    mtsFunctionWrite EventAddComponent;
    mtsFunctionWrite EventAddConnection;
    mtsFunctionWrite EventRemoveConnection;
    mtsFunctionWrite EventChangeState;
    mtsFunctionVoid EventMCSReady;

    // the step through the local manager's connect
    static bool ConnectThroughLocalManager(const std::string & processName, const std::string & interfaceName);

    // Commands of "InterfaceGCMProvided".
    void InterfaceGCMCommands_ComponentCreate(const mtsDescriptionComponent & componentDescription, bool & result);
    void InterfaceGCMCommands_ComponentConfigure(const mtsDescriptionComponent & componentDescription);
    void InterfaceGCMCommands_ComponentConnect(const mtsDescriptionConnection & connectionDescription);
    void InterfaceGCMCommands_ComponentDisconnect(const mtsDescriptionConnection & connectionDescription);
    void InterfaceGCMCommands_ComponentStart(const mtsComponentStatusControl & componentStatusControl);
    void InterfaceGCMCommands_ComponentStop(const mtsComponentStatusControl & componentStatusControl);
    void InterfaceGCMCommands_ComponentResume(const mtsComponentStatusControl & componentStatusControl);
    void InterfaceGCMCommands_ComponentGetState(const mtsDescriptionComponent & component, mtsComponentState & state);
    void InterfaceGCMCommands_GetNamesOfProcesses(std::vector<std::string> & names);
    void InterfaceGCMCommands_GetNamesOfComponents(const std::string & processName, std::vector<std::string> & names);
    void InterfaceGCMCommands_GetNamesOfInterfaces(const mtsDescriptionComponent & component,
                                                   mtsDescriptionInterface & interfaces);
    void InterfaceGCMCommands_GetListOfConnections(std::vector<mtsDescriptionConnection> & listOfConnections);
    void InterfaceGCMCommands_GetListOfComponentClasses(const std::string & processName,
                                                        std::vector<mtsDescriptionComponentClass> & listOfComponentClasses);
    void InterfaceGCMCommands_GetInterfaceProvidedDescription(const mtsDescriptionInterface & intfc,
                                                              mtsInterfaceCommon::InterfaceProvidedDescription & description);
    void InterfaceGCMCommands_GetInterfaceRequiredDescription(const mtsDescriptionInterface & intfc,
                                                              mtsInterfaceCommon::InterfaceRequiredDescription & description);
    void InterfaceGCMCommands_LoadLibrary(const mtsDescriptionLoadLibrary & lib, bool & result);
    void InterfaceGCMCommands_PrintLog(const mtsLogMessage & log);
    void InterfaceGCMCommands_EnableLogForwarding(const std::vector<std::string> & processNames);
    void InterfaceGCMCommands_DisableLogForwarding(const std::vector<std::string> & processNames);

private:
    // drops the process's set (a miss logged at lod) and its required interface
    void ForgetProcess(const std::string & processName, cmnLogLevel lod);
    // start, stop and resume: one routing, three texts
    struct StatusControlTexts;
    void StatusControl(const mtsComponentStatusControl & control, const StatusControlTexts & texts,
                       mtsFunctionWrite InterfaceGCMFunctionType::* function);
    // the registry test of the description queries
    template <class _descriptionType>
    void InterfaceDescription(const char * handlerName, const mtsDescriptionInterface & intfc,
                              mtsFunctionQualifiedRead InterfaceGCMFunctionType::* function,
                              _descriptionType & description);
};
