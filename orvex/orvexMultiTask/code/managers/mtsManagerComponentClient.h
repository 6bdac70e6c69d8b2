// The manager component client of a process: the process's single entry for system requests.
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

#include <osaMutex.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

// Named after its process with "_MCC" appended. Components call its "InterfaceComponentProvided";
// the manager component server calls its "InterfaceLCMProvided"; it reaches the server through
// "InterfaceLCMRequired" and each user component of its process through
// "InterfaceComponentRequiredFor<component>". Both provided interfaces queue their write and
// write-return commands, which run in the client's thread; reads and qualified reads run in their
// callers' threads. The handlers of the server's events run in the thread that delivers them; a
// component's "ChangeState" is queued and runs in the client's thread.
//
// Threads: the per-component function sets are added by the thread that adds components, removed
// by the disconnection clean-up and looked up by handlers in their callers' threads, so the map
// guards each step and hands out shared ownership. Connect may be called from any thread; the
// mutex of GeneralInterface lets one caller at a time into the "Self" copy's mailbox. The ready
// flag is written once by the local manager and read by the logging threads. The start-up and
// the links of components to this client exclude one another (PeerLinkMutex), so that the start-up
// never meets a link half made.
class mtsManagerComponentClient: public mtsManagerComponentBase
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    // One per user component, bound to its "InterfaceInternalProvided".
    struct InterfaceComponentFunctionType {
        mtsFunctionVoid ComponentStop;
        mtsFunctionVoid ComponentResume;
        mtsFunctionRead ComponentGetState;
        mtsFunctionWriteReturn GetEndUserInterface;
        mtsFunctionWriteReturn AddObserverList;
        mtsFunctionWriteReturn RemoveEndUserInterface;
        mtsFunctionWriteReturn RemoveObserverList;
        mtsFunctionWriteReturn ComponentCreate;
        mtsFunctionWrite ComponentStart;
        // One caller at a time: a queued command with a result holds one call, and connections
        // to one component are made from many threads at once (one per request of the global
        // manager). Held while the component's thread answers, never across a network call.
        std::mutex Calls;
    };
    typedef mtsFunctionSetMap<InterfaceComponentFunctionType> InterfaceComponentFunctionMapType;

    // componentName: the process name followed by "_MCC"
    explicit mtsManagerComponentClient(const std::string & componentName);
    ~mtsManagerComponentClient() override;

    void Startup(void) override;
    void Cleanup(void) override {}

    // "InterfaceComponentProvided" with its commands and events, and the "Self" copy that Connect
    // uses; true at once when the interface exists, and true when no copy could be taken.
    bool AddInterfaceComponent(void);
    // Lets go of the "Self" copy: Connect queues nothing more, and "InterfaceComponentProvided"
    // serves no user of this client's own once the client leaves its process's manager. Any
    // number of times.
    void ReleaseSelfCopy(void);
    // "InterfaceLCMRequired", then "InterfaceLCMProvided"; a second call fails (the name is taken).
    bool AddInterfaceLCM(void);
    // "InterfaceComponentRequiredFor<component>" and the component's function set; true at once for
    // a component already known. Connects nothing.
    bool AddNewClientComponent(const std::string & clientComponentName);
    // A component's link to this client (its "InterfaceComponentRequiredFor<component>" added, then
    // connected both ways, or taken back) is one step for the client's start-up, which checks that
    // every required interface is connected: the start-up waits for the links under way, and a
    // link begun meanwhile waits for the start-up (each wait bounded by PeerLinkWaitBound). Any
    // number of links at once; every BeginPeerLink is followed by one EndPeerLink.
    void BeginPeerLink(void);
    void EndPeerLink(void);
    static constexpr double PeerLinkWaitBound = 30.0;
    // Connects two components of this process. Where the request can be carried out at once (the
    // client is not active, or this is its thread) the answer is its outcome; otherwise it is queued
    // through the "Self" copy and true says it was handed on (false: no copy, or the queue refused).
    bool Connect(const std::string & clientComponentName, const std::string & clientInterfaceRequiredName,
                 const std::string & serverComponentName, const std::string & serverInterfaceProvidedName);
    // The same carried out in the calling thread, whatever this client's state; the answer is its
    // outcome. For the links of a component being added: they stand before it is created and
    // started, which may follow at once.
    bool ConnectAtOnce(const std::string & clientComponentName, const std::string & clientInterfaceRequiredName,
                       const std::string & serverComponentName, const std::string & serverInterfaceProvidedName);

    // Log forwarding: ready once "PrintLog" is bound and the local manager has set the flag; a line
    // counts as forwarded only when the server ran "PrintLog" ("command succeeded").
    bool CanForwardLog(void) const;
    bool ForwardLog(const mtsLogMessage & log);
    // set by the local manager once it has created and connected the manager components
    std::atomic<bool> MCCReadyForLogForwarding;

    // true for every name in the standalone configuration, else for this process's name
    bool IsLocalProcess(const std::string & processName) const;

    // Joining and separating two interfaces of components of this process (a required interface to
    // a provided one, or an input to an output). A server component that is active, and is neither
    // this client nor "MCS", is changed by its own thread through its function set, unless the
    // connection is this client's own link to it, which binds that very set; any other is changed
    // here. So a component added while it runs is linked whatever the order of adding, creating and
    // starting. Names given the wrong way round (the named client holds the provided
    // interface) are swapped once. Each logs its failure and answers false.
    bool ConnectLocally(const std::string & clientComponentName, const std::string & clientInterfaceName,
                        const std::string & serverComponentName, const std::string & serverInterfaceName,
                        const std::string & clientProcessName);
    // The client component is suspended only around the detaching of its functions, and started
    // again when it was active; a disconnection refused by the checks leaves it alone.
    bool DisconnectLocally(const std::string & clientComponentName, const std::string & clientInterfaceName,
                           const std::string & serverComponentName, const std::string & serverInterfaceName);
    // drops the function set of a component whose internal interface was disconnected
    bool DisconnectCleanup(const std::string & componentName);
    // Forgets a component that leaves this process: its "InterfaceComponentRequiredFor<component>"
    // and its function set, each where there is one (the global manager's teardown of the
    // component's link may have taken the interface first), so that a component added later
    // under that name gets both anew.
    void RemoveClientComponent(const std::string & componentName);
    // The process names as the server lists them, then the time difference of each process as
    // the "GetAbsoluteTimeDiffs" command answers it; the local manager asks through this.
    void GetAbsoluteTimeDiffs(std::vector<std::string> & processNames, std::vector<double> & processTimeDiffs);

    // How long a call through a component's function set (and the main task's "ComponentCreate")
    // waits for the component's thread; on expiry the operation fails with its own line.
    static constexpr double FunctionSetTimeout = 60.0;

    // the function set of a user component, or null (logged at lod; 0 logs nothing)
    InterfaceComponentFunctionMapType::SetPointer GetInterfaceComponentFunctionSet(const std::string & componentName,
                                                                                    cmnLogLevel lod) const {
        return InterfaceComponentFunctionMap.GetItem(componentName, lod);
    }

protected:
    InterfaceComponentFunctionMapType InterfaceComponentFunctionMap;

    // bound to the server's "InterfaceGCMProvided"
    struct InterfaceLCMFunctionType {
        mtsFunctionWriteReturn ComponentCreate;
        mtsFunctionWrite ComponentConfigure;
        mtsFunctionWrite Connect;
        mtsFunctionWrite Disconnect;
        mtsFunctionWrite ComponentStart;
        mtsFunctionWrite ComponentStop;
        mtsFunctionWrite ComponentResume;
        mtsFunctionQualifiedRead ComponentGetState;
        mtsFunctionQualifiedRead LoadLibrary;
        mtsFunctionWrite PrintLog;
        mtsFunctionWrite EnableLogForwarding;
        mtsFunctionWrite DisableLogForwarding;
        mtsFunctionQualifiedRead GetLogForwardingStates;
        mtsFunctionRead GetNamesOfProcesses;
        mtsFunctionQualifiedRead GetNamesOfComponents;
        mtsFunctionQualifiedRead GetNamesOfInterfaces;
        mtsFunctionRead GetListOfConnections;
        mtsFunctionQualifiedRead GetListOfComponentClasses;
        mtsFunctionQualifiedRead GetInterfaceProvidedDescription;
        mtsFunctionQualifiedRead GetInterfaceRequiredDescription;
        mtsFunctionQualifiedRead GetAbsoluteTimeDiffs;
    } InterfaceLCMFunction;

    // bound to "Connect" of the client's own copy "Self" of "InterfaceComponentProvided"
    struct GeneralInterfaceType {
        osaMutex Mutex;
        mtsFunctionWrite ComponentConnect;
    } GeneralInterface;

    // generators of the events of "InterfaceLCMProvided" and "InterfaceComponentProvided"
    struct InterfaceLCMEventsType {
        mtsFunctionWrite ChangeState;
    } InterfaceLCMEvents;
    struct InterfaceComponentEventsType {
        mtsFunctionWrite AddComponent;
        mtsFunctionWrite ChangeState;
        mtsFunctionWrite AddConnection;
        mtsFunctionWrite RemoveConnection;
    } InterfaceComponentEvents;

    // Commands of "InterfaceComponentProvided": act on this process or forward to the server.
    void InterfaceComponentCommands_ComponentCreate(const mtsDescriptionComponent & componentDescription, bool & result);
    void InterfaceComponentCommands_ComponentConfigure(const mtsDescriptionComponent & componentDescription);
    void InterfaceComponentCommands_ComponentConnect(const mtsDescriptionConnection & connectionDescription);
    void InterfaceComponentCommands_ComponentDsconnect(const mtsDescriptionConnection & connectionDescription);
    void InterfaceComponentCommands_ComponentStart(const mtsComponentStatusControl & componentStatusControl);
    void InterfaceComponentCommands_ComponentStop(const mtsComponentStatusControl & componentStatusControl);
    void InterfaceComponentCommands_ComponentResume(const mtsComponentStatusControl & componentStatusControl);
    void InterfaceComponentCommands_ComponentGetState(const mtsDescriptionComponent & component,
                                                      mtsComponentState & state);
    void InterfaceComponentCommands_GetNamesOfProcesses(std::vector<std::string> & names);
    void InterfaceComponentCommands_GetNamesOfComponents(const std::string & processName,
                                                         std::vector<std::string> & names);
    void InterfaceComponentCommands_GetNamesOfInterfaces(const mtsDescriptionComponent & component,
                                                         mtsDescriptionInterface & interfaces);
    void InterfaceComponentCommands_GetListOfConnections(std::vector<mtsDescriptionConnection> & listOfConnections);
    void InterfaceComponentCommands_GetListOfComponentClasses(const std::string & processName,
                                                              std::vector<mtsDescriptionComponentClass> & listOfComponentClasses);
    void InterfaceComponentCommands_GetInterfaceProvidedDescription(const mtsDescriptionInterface & intfc,
                                                                    mtsInterfaceCommon::InterfaceProvidedDescription & description);
    void InterfaceComponentCommands_GetInterfaceRequiredDescription(const mtsDescriptionInterface & intfc,
                                                                    mtsInterfaceCommon::InterfaceRequiredDescription & description);
    void InterfaceComponentCommands_LoadLibrary(const mtsDescriptionLoadLibrary & lib, bool & result);
    void InterfaceComponentCommands_EnableLogForwarding(const std::vector<std::string> & processNames);
    void InterfaceComponentCommands_DisableLogForwarding(const std::vector<std::string> & processNames);
    void InterfaceComponentCommands_GetLogForwardingStates(const std::vector<std::string> & processNames,
                                                           std::vector<char> & states);
    void InterfaceComponentCommands_GetAbsoluteTimeDiffs(const std::vector<std::string> & processNames,
                                                         std::vector<double> & processTimes);
    // the absolute time of this process's time server; never forwarded
    void InterfaceComponentCommands_GetAbsoluteTimeInSeconds(mtsDouble & time);

    // Commands of "InterfaceLCMProvided": the server's requests, carried out in this process.
    void InterfaceLCMCommands_ComponentCreate(const mtsDescriptionComponent & componentDescription, bool & result);
    void InterfaceLCMCommands_ComponentConfigure(const mtsDescriptionComponent & componentDescription);
    void InterfaceLCMCommands_ComponentConnect(const mtsDescriptionConnection & connectionDescription);
    void InterfaceLCMCommands_ComponentDisconnect(const mtsDescriptionConnection & connectionDescription);
    void InterfaceLCMCommands_ComponentStart(const mtsComponentStatusControl & componentStatusControl);
    void InterfaceLCMCommands_ComponentStop(const mtsComponentStatusControl & componentStatusControl);
    void InterfaceLCMCommands_ComponentResume(const mtsComponentStatusControl & componentStatusControl);
    void InterfaceLCMCommands_ComponentGetState(const mtsDescriptionComponent & component, mtsComponentState & state);
    void InterfaceLCMCommands_GetInterfaceProvidedDescription(const mtsDescriptionInterface & intfc,
                                                              mtsInterfaceCommon::InterfaceProvidedDescription & description);
    void InterfaceLCMCommands_GetInterfaceRequiredDescription(const mtsDescriptionInterface & intfc,
                                                              mtsInterfaceCommon::InterfaceRequiredDescription & description);
    void InterfaceLCMCommands_LoadLibrary(const std::string & fileName, bool & result);
    void InterfaceLCMCommands_GetListOfComponentClasses(std::vector<mtsDescriptionComponentClass> & listOfComponentClasses);
    void InterfaceLCMCommands_SetLogForwarding(const bool & state);
    void InterfaceLCMCommands_GetLogForwardingState(bool & state);
    void InterfaceLCMCommands_GetAbsoluteTimeInSeconds(double & time);

    // Relays: the server's events go on to the components of this process, a component's state
    // change goes up to the server. Each logs one line and raises its event with the payload.
    void HandleAddComponentEvent(const mtsDescriptionComponent & component);
    void HandleChangeStateEventFromMCS(const mtsComponentStateChange & componentStateChange);
    void HandleAddConnectionEvent(const mtsDescriptionConnection & connection);
    void HandleRemoveConnectionEvent(const mtsDescriptionConnection & connection);
    void HandleMCSReadyEvent(void);
    void HandleChangeStateEvent(const mtsComponentStateChange & componentStateChange);

    // "Connect" of "InterfaceComponentProvided" with its outcome: in this process, or handed on
    // to the server (true once queued there).
    bool ComponentConnectOutcome(const mtsDescriptionConnection & connectionDescription);
    // a connection within this process, or across processes through the local manager
    bool ConnectOutcome(const mtsDescriptionConnection & connectionDescription);

private:
    // The one line of a request that cannot be carried out: the execute form when a title is
    // given, else the not-bound form.
    void LogNotCarriedOut(const char * handlerName, const char * title) const;
    // pattern "forward if bound"
    template <class _function, class... _arguments>
    void ForwardIfBound(_function & function, const char * handlerName, const char * title, _arguments &... arguments) {
        if (function.IsValid()) {
            function(arguments...);
        } else {
            LogNotCarriedOut(handlerName, title);
        }
    }
    // pattern "local component or forward if bound": true when the local action is to be taken
    template <class _function, class... _arguments>
    bool LocalComponentOrForward(const std::string & processName, const std::string & componentName,
                                 _function & function, const char * handlerName, const char * title,
                                 _arguments &... arguments);
    // status requests naming this client are refused with "<request> for <name> ignored."
    bool IgnoredForThisClient(const char * request, const std::string & componentName) const;
    // Delays of start and resume: finite and not negative, else refused with a run error.
    bool IsValidDelay(const char * handlerName, const mtsComponentStatusControl & status) const;

    // The two components of a local connection and the server's provided or output interface;
    // Swapped when only the named client holds an interface of the name (the caller then starts
    // again with the names exchanged). False, logged with the operation's name, when one is missing.
    struct LocalEnds {
        mtsComponent * Client = nullptr;
        mtsComponent * Server = nullptr;
        mtsInterfaceProvidedOrOutput * ServerInterface = nullptr;
        bool Swapped = false;
        // "client:interface - server:interface"
        std::string Connection;
    };
    bool FindLocalEnds(const char * operation, const std::string & clientComponentName,
                       const std::string & clientInterfaceName, const std::string & serverComponentName,
                       const std::string & serverInterfaceName, LocalEnds & ends) const;
    // a server changed in the calling thread rather than through its function set
    bool IsChangedDirectly(const mtsComponent & server) const;

    // the task's start-up, once no component's link to this client is half made
    void StartupInternal(void) override;
    // Links under way and a start-up under way (BeginPeerLink, StartupInternal), under the mutex.
    std::mutex PeerLinkMutex;
    std::condition_variable PeerLinkChanged;
    unsigned int PeerLinksUnderWay = 0;
    bool StartupUnderWay = false;
};
