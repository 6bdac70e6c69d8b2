/*
 * Gives the whole system one component through which other processes create, connect, start, stop
 * and query components. It faces two ways: a provided interface takes requests and raises system
 * events, and one required interface per client process carries calls to that client. The
 * functions bound to a client sit in a shared set, stored in a map under the process name.
 * AddNewClientProcess builds the interface, binds and connects it, and only then publishes the
 * set, while ForgetProcess undoes this. The link to the global manager is a plain pointer that may
 * be null and is registered on construction and released on detach or destruction.
 */
#include <mtsManagerComponentServer.h>

#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerGlobal.h>
#include <mtsManagerLocal.h>

#include <cmnThrow.h>

#include <stdexcept>

CMN_IMPLEMENT_SERVICES_DERIVED(mtsManagerComponentServer, mtsManagerComponentBase)

namespace {
    // The same command names serve both directions: ComponentCreate, for example, is the name
    // under which this component offers the command and also the name it looks for on each client.
    typedef mtsManagerComponentBase::CommandNames Commands;
    typedef mtsManagerComponentBase::EventNames Events;
    typedef std::vector<std::string> StringVector;
}

// Before C++17 a static constexpr member needs this definition outside the class as soon as
// something binds a reference to it; without it the link can fail.
constexpr double mtsManagerComponentServer::ComponentCreateTimeout;

// By default clients are reached through the local manager. The connector is called with just a
// process and an interface name, so the function stored here has to be a static member.
mtsManagerComponentServer::mtsManagerComponentServer(mtsManagerGlobal * managerGlobal):
    mtsManagerComponentBase(GetNameOfManagerComponentServer()),
    GCM(managerGlobal),
    InterfaceGCMFunctionMap(OtherNames::InterfaceGCMFunctionMap),
    ConnectClient(&mtsManagerComponentServer::ConnectThroughLocalManager)
{
    // One global manager holds at most one server component. The check comes before registration,
    // and a constructor that throws does not run this class's destructor, so the component already
    // registered is not released by the failed attempt.
    if (GCM && GCM->GetManagerComponentServer()) {
        cmnThrow(std::runtime_error("Error in creating manager component server: it's already created"));
    }
    // A null global manager is accepted: the component is then built without being registered
    // anywhere.
    if (GCM) {
        GCM->SetManagerComponentServer(this);
    }
    InterfaceGCMFunctionMap.SetOwner(*this);
    mtsInterfaceProvided * logger = AddInterfaceProvidedWithSystemEvents(InterfaceNames::SystemLoggerProvided,
                                                                         MTS_COMMANDS_SHOULD_BE_QUEUED);
    // Without the logger interface construction still succeeds; only the log event stays unbound.
    if (logger) {
        logger->AddEventWrite(EventPrintLog, Events::PrintLog, mtsLogMessage());
    }
}

mtsManagerComponentServer::~mtsManagerComponentServer()
{
    // The pointer is null if the component was built without a global manager or has been detached
    // from it, so a release already made is not repeated here.
    if (GCM) {
        GCM->ReleaseManagerComponentServer(this);
    }
    // the thread runs the handlers on the members below: it ends before they go
    EndThreadBeforeDestruction();
}

void mtsManagerComponentServer::Startup(void)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "Manager component SERVER starts" << std::endl;
}

// Returns false only when the interface itself cannot be created. A true result does not prove
// that each command was added, because the results of the single additions are not checked.
bool mtsManagerComponentServer::AddInterfaceGCM(void)
{
    const std::string & interfaceName = GetNameOfInterfaceGCMProvided();
    // Queued means that a write command sent by another component waits until this component's own
    // thread handles it, so such handlers run one after another. A command that must behave
    // otherwise says so when it is added, as PrintLog does.
    mtsInterfaceProvided * provided = AddInterfaceProvidedWithSystemEvents(interfaceName, MTS_COMMANDS_SHOULD_BE_QUEUED);
    if (!provided) {
        CMN_LOG_CLASS_INIT_ERROR << "AddInterfaceGCM: failed to add \"GCM\" provided interface: " << interfaceName
                                 << std::endl;
        return false;
    }
    typedef mtsManagerComponentServer ThisType;
    // Each addition logs its own refusal; none stops the others.
    provided->AddCommandWriteReturn(&ThisType::InterfaceGCMCommands_ComponentCreate, this,
                                    Commands::ComponentCreate, mtsDescriptionComponent(), false);
    provided->AddCommandWrite(&ThisType::InterfaceGCMCommands_ComponentConfigure, this,
                              Commands::ComponentConfigure, mtsDescriptionComponent());
    provided->AddCommandWrite(&ThisType::InterfaceGCMCommands_ComponentConnect, this,
                              Commands::ComponentConnect, mtsDescriptionConnection());
    provided->AddCommandWrite(&ThisType::InterfaceGCMCommands_ComponentDisconnect, this,
                              Commands::ComponentDisconnect, mtsDescriptionConnection());
    provided->AddCommandWrite(&ThisType::InterfaceGCMCommands_ComponentStart, this,
                              Commands::ComponentStart, mtsComponentStatusControl());
    provided->AddCommandWrite(&ThisType::InterfaceGCMCommands_ComponentStop, this,
                              Commands::ComponentStop, mtsComponentStatusControl());
    provided->AddCommandWrite(&ThisType::InterfaceGCMCommands_ComponentResume, this,
                              Commands::ComponentResume, mtsComponentStatusControl());
    // A qualified read takes an argument and fills in a result; the last two parameters are
    // prototypes that fix both types. Handler signature and prototypes have to agree.
    provided->AddCommandQualifiedRead(&ThisType::InterfaceGCMCommands_ComponentGetState, this,
                                      Commands::ComponentGetState, mtsDescriptionComponent(), mtsComponentState());
    provided->AddCommandRead(&ThisType::InterfaceGCMCommands_GetNamesOfProcesses, this,
                             Commands::GetNamesOfProcesses, StringVector());
    provided->AddCommandQualifiedRead(&ThisType::InterfaceGCMCommands_GetNamesOfComponents, this,
                                      Commands::GetNamesOfComponents, std::string(), StringVector());
    provided->AddCommandQualifiedRead(&ThisType::InterfaceGCMCommands_GetNamesOfInterfaces, this,
                                      Commands::GetNamesOfInterfaces, mtsDescriptionComponent(),
                                      mtsDescriptionInterface());
    provided->AddCommandRead(&ThisType::InterfaceGCMCommands_GetListOfConnections, this,
                             Commands::GetListOfConnections, std::vector<mtsDescriptionConnection>());
    provided->AddCommandQualifiedRead(&ThisType::InterfaceGCMCommands_GetListOfComponentClasses, this,
                                      Commands::GetListOfComponentClasses, std::string(),
                                      std::vector<mtsDescriptionComponentClass>());
    provided->AddCommandQualifiedRead(&ThisType::InterfaceGCMCommands_GetInterfaceProvidedDescription, this,
                                      Commands::GetInterfaceProvidedDescription, mtsDescriptionInterface(),
                                      mtsInterfaceCommon::InterfaceProvidedDescription());
    provided->AddCommandQualifiedRead(&ThisType::InterfaceGCMCommands_GetInterfaceRequiredDescription, this,
                                      Commands::GetInterfaceRequiredDescription, mtsDescriptionInterface(),
                                      mtsInterfaceCommon::InterfaceRequiredDescription());
    // Loading is offered as a qualified read so that the caller gets a bool back, which a plain
    // write command could not give.
    provided->AddCommandQualifiedRead(&ThisType::InterfaceGCMCommands_LoadLibrary, this,
                                      Commands::LoadLibrary, mtsDescriptionLoadLibrary(), false);
    // a forwarded line is re-emitted at once, in the forwarding thread
    provided->AddCommandWrite(&ThisType::InterfaceGCMCommands_PrintLog, this, Commands::PrintLog, mtsLogMessage(),
                              MTS_COMMAND_NOT_QUEUED);
    provided->AddCommandWrite(&ThisType::InterfaceGCMCommands_EnableLogForwarding, this,
                              Commands::EnableLogForwarding, StringVector());
    provided->AddCommandWrite(&ThisType::InterfaceGCMCommands_DisableLogForwarding, this,
                              Commands::DisableLogForwarding, StringVector());
    // The two queries added here take a list of names and answer with a list of values, char for
    // the states and double for the time differences.
    provided->AddCommandQualifiedRead(&ThisType::GetLogForwardingStates, this,
                                      Commands::GetLogForwardingStates, StringVector(), std::vector<char>());
    provided->AddCommandQualifiedRead(&ThisType::GetAbsoluteTimeDiffs, this,
                                      Commands::GetAbsoluteTimeDiffs, StringVector(), std::vector<double>());
    // Each event is tied to a function member of this component; calling that member raises the
    // event for those who observe it. The prototype fixes the payload, and MCSReady carries none.
    provided->AddEventWrite(EventAddComponent, Events::AddComponent, mtsDescriptionComponent());
    provided->AddEventWrite(EventAddConnection, Events::AddConnection, mtsDescriptionConnection());
    provided->AddEventWrite(EventRemoveConnection, Events::RemoveConnection, mtsDescriptionConnection());
    provided->AddEventWrite(EventChangeState, Events::ChangeState, mtsComponentStateChange());
    provided->AddEventVoid(EventMCSReady, Events::MCSReady);
    CMN_LOG_CLASS_INIT_VERBOSE << "AddInterfaceGCM: successfully added \"GCM\" interfaces" << std::endl;
    return true;
}

// Safe to repeat for one name: a first call for "P1" builds, connects and stores its set, and a
// second finds "P1" in the map and returns true without a second interface. After a failed
// connection "P1" is not in the map, so the next call goes through all the steps again.
bool mtsManagerComponentServer::AddNewClientProcess(const std::string & processName)
{
    if (InterfaceGCMFunctionMap.FindItem(processName)) {
        CMN_LOG_CLASS_INIT_VERBOSE << "AddNewClientProcess: process is already known" << std::endl;
        return true;
    }
    InterfaceGCMFunctionMapType::SetPointer set = std::make_shared<InterfaceGCMFunctionType>();
    // The interface name is derived from the process name alone, which lets ForgetProcess work it
    // out again without storing it.
    const std::string interfaceName = GetNameOfInterfaceGCMRequiredFor(processName);
    mtsInterfaceRequired * required = AddInterfaceRequiredWithSystemEventHandlers(interfaceName, MTS_REQUIRED);
    if (!required) {
        CMN_LOG_CLASS_INIT_ERROR << "AddNewClientProcess: failed to create \"GCM\" required interface: "
                                 << interfaceName << std::endl;
        return false;
    }
    // The interface is given the set's own function objects, not copies, so the set has to outlive
    // the interface. All are added before the connection is made, since that is what binds them.
    required->AddFunction(Commands::ComponentCreate, set->ComponentCreate, MTS_REQUIRED);
    required->AddFunction(Commands::ComponentConfigure, set->ComponentConfigure, MTS_REQUIRED);
    required->AddFunction(Commands::ComponentConnect, set->ComponentConnect, MTS_REQUIRED);
    required->AddFunction(Commands::ComponentDisconnect, set->ComponentDisconnect, MTS_REQUIRED);
    required->AddFunction(Commands::ComponentStart, set->ComponentStart, MTS_REQUIRED);
    required->AddFunction(Commands::ComponentStop, set->ComponentStop, MTS_REQUIRED);
    required->AddFunction(Commands::ComponentResume, set->ComponentResume, MTS_REQUIRED);
    required->AddFunction(Commands::ComponentGetState, set->ComponentGetState, MTS_REQUIRED);
    required->AddFunction(Commands::GetInterfaceProvidedDescription, set->GetInterfaceProvidedDescription, MTS_REQUIRED);
    required->AddFunction(Commands::GetInterfaceRequiredDescription, set->GetInterfaceRequiredDescription, MTS_REQUIRED);
    required->AddFunction(Commands::LoadLibrary, set->LoadLibrary, MTS_REQUIRED);
    // These act on a single client, while the server's own interface offers the list forms, such
    // as GetLogForwardingStates.
    required->AddFunction(Commands::SetLogForwarding, set->SetLogForwarding, MTS_REQUIRED);
    required->AddFunction(Commands::GetLogForwardingState, set->GetLogForwardingState, MTS_REQUIRED);
    required->AddFunction(Commands::GetAbsoluteTimeInSeconds, set->GetAbsoluteTimeInSeconds, MTS_REQUIRED);
    required->AddFunction(Commands::GetListOfComponentClasses, set->GetListOfComponentClasses, MTS_REQUIRED);
    // One handler on this object serves the state changes of all client processes, so the payload,
    // not the handler, has to tell them apart.
    required->AddEventHandlerWrite(&mtsManagerComponentServer::HandleChangeStateEvent, this, Events::ChangeState,
                                   MTS_EVENT_FOLLOWS_INTERFACE_POLICY);
    // a creation request holds the server's thread: bounded, so that a silent client cannot stall it
    set->ComponentCreate.SetBlockingTimeout(ComponentCreateTimeout);

    // Published only once bound: a handler on another thread that finds the set may call its
    // functions at once, and the connection binds them.
    if (!ConnectClient(processName, interfaceName)) {
        const std::string localProcessName = mtsManagerLocal::GetInstance()->GetProcessName();
        CMN_LOG_CLASS_INIT_ERROR << "AddNewClientProcess: failed to connect: "
                                 << mtsManagerGlobal::GetInterfaceUID(localProcessName, GetName(), interfaceName) << " - "
                                 << mtsManagerGlobal::GetInterfaceUID(processName,
                                                                      GetNameOfManagerComponentClientFor(processName),
                                                                      GetNameOfInterfaceLCMProvided())
                                 << std::endl;
        // Registered but unconnected would answer every later call at once: nothing stays, so that
        // the next call tries again.
        ForgetProcess(processName, 0);
        // The set was not yet in the map, so only the interface had to be removed. The local
        // shared pointer still held the set during that removal and frees it on return.
        return false;
    }
    if (!InterfaceGCMFunctionMap.AddItem(processName, set, CMN_LOG_LEVEL_RUN_ERROR)) {
        CMN_LOG_CLASS_INIT_ERROR << "AddNewClientProcess: failed to add \"GCM\" required interface: \"" << processName
                                 << "\", " << interfaceName << std::endl;
        ForgetProcess(processName, 0);
        return false;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "AddNewClientProcess: creation and connection success" << std::endl;
    return true;
}

// Undoes AddNewClientProcess for one name, after which the same process can be added afresh. The
// log level is handed on to the map removal; callers that may have no entry stored pass 0.
void mtsManagerComponentServer::ForgetProcess(const std::string & processName, cmnLogLevel lod)
{
    // The link is already down or never came up: nothing to disconnect, only to unbind. The
    // interface's functions belong to the set, so it goes first; a handler in flight that still
    // holds the set keeps it alive until it is done.
    RemovePeerInterface(GetNameOfInterfaceGCMRequiredFor(processName));
    InterfaceGCMFunctionMap.RemoveItem(processName, lod);
}

// Cuts the link while this component lives on. Clearing the pointer makes a second call do nothing
// and keeps the destructor from releasing again.
void mtsManagerComponentServer::DetachFromGlobalManager(void)
{
    if (GCM) {
        GCM->ReleaseManagerComponentServer(this);
        GCM = nullptr;
    }
}

// Replaces how AddNewClientProcess reaches a client. Only later calls are affected, so it has to
// be set before the first process that needs it. The connector gets the process name and the
// required interface name, and its false result makes the addition fail.
void mtsManagerComponentServer::SetClientConnector(const ClientConnector & connector)
{
    ConnectClient = connector;
}

// The first three names give the required end, this server in the local process; the next three
// give the provided end, the manager component client in the named process.
bool mtsManagerComponentServer::ConnectThroughLocalManager(const std::string & processName,
                                                           const std::string & interfaceName)
{
    mtsManagerLocal * localManager = mtsManagerLocal::GetInstance();
    return localManager->Connect(localManager->GetProcessName(), GetNameOfManagerComponentServer(), interfaceName,
                                 processName, GetNameOfManagerComponentClientFor(processName),
                                 GetNameOfInterfaceLCMProvided(), 10);
}

// The names come from the global manager and not from the map of client sets, so a process may be
// listed here without having a set.
void mtsManagerComponentServer::GetNamesOfProcesses(std::vector<std::string> & processList) const
{
    GCM->GetNamesOfProcesses(processList);
}
