/*
 * Carries management requests and events between the components of a process and the manager
 * component server. Local callers use the "Component" provided interface, whose commands are
 * queued for this client's thread; the "LCM" required interface calls the server, and the "LCM"
 * provided one takes requests in. Components added as clients each get a function set, kept in a
 * map and bound through a required interface. Server events are raised again for local observers,
 * and components' state changes are raised on the "LCM" side. One mutex guards the client's own
 * copy of its interface, another keeps start-up and peer links apart.
 */
#include <mtsManagerComponentClient.h>

#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerLocal.h>

#include <osaThreadId.h>

#include <chrono>
#include <memory>
#include <mutex>

CMN_IMPLEMENT_SERVICES_DERIVED(mtsManagerComponentClient, mtsManagerComponentBase)

namespace {
    typedef mtsManagerComponentBase::CommandNames Commands;
    typedef mtsManagerComponentBase::EventNames Events;
    typedef std::vector<std::string> StringVector;
}

mtsManagerComponentClient::mtsManagerComponentClient(const std::string & componentName):
    mtsManagerComponentBase(componentName),
    MCCReadyForLogForwarding(false),
    InterfaceComponentFunctionMap(OtherNames::InterfaceComponentFunctionMap)
{
    InterfaceComponentFunctionMap.SetOwner(*this);
}

mtsManagerComponentClient::~mtsManagerComponentClient()
{
    // the thread runs the handlers on the members below: it ends before they go
    EndThreadBeforeDestruction();
    // Done in this body because the copy is looked up through the component's provided interfaces,
    // which belong to the base and go only after it. With the thread ended, no queued request can
    // still be running through the copy.
    ReleaseSelfCopy();
}

// Has nothing to set up: the interfaces are added by AddInterfaceComponent and AddInterfaceLCM,
// and the ordering against peer links is done in StartupInternal.
void mtsManagerComponentClient::Startup(void)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "MCC starts" << std::endl;
}

// Start-up in three steps: hold back new peer links and let those under way finish, run the base's
// start-up, then let the held-back links go on. Links call BeginPeerLink and EndPeerLink around
// their work.
void mtsManagerComponentClient::StartupInternal(void)
{
    // A component added while this client starts (a proxy the global manager has made for a
    // connection) gets its interface here before it is connected: the check waits for that.
    {
        std::unique_lock<std::mutex> lock(PeerLinkMutex);
        // Set before the wait, so that no new link joins while the counted ones drain. With two
        // links under way the count goes 2, 1, 0 and the wait ends; without the flag, fresh links
        // could keep it above zero.
        StartupUnderWay = true;
        // The wait gives the mutex up while it sleeps, so EndPeerLink can lower the count. It
        // yields false only if links are still counted when the time bound is reached; the
        // start-up then goes on after the warning instead of hanging.
        if (!PeerLinkChanged.wait_for(lock, std::chrono::duration<double>(PeerLinkWaitBound),
                                      [this] { return PeerLinksUnderWay == 0; })) {
            CMN_LOG_CLASS_INIT_WARNING << "StartupInternal: " << PeerLinksUnderWay
                                       << " component link(s) to \"" << GetName() << "\" still under way after "
                                       << PeerLinkWaitBound << " s" << std::endl;
        }
    }
    // Called without PeerLinkMutex: a link that arrives meanwhile can take the mutex, see the flag
    // and sleep on the condition, and one that outlasted the bound can still end.
    mtsManagerComponentBase::StartupInternal();
    {
        const std::lock_guard<std::mutex> lock(PeerLinkMutex);
        StartupUnderWay = false;
    }
    PeerLinkChanged.notify_all();
}

// Announces that a component is about to be linked to this client, waiting first for a start-up
// under way. Each call needs one EndPeerLink, or the next start-up waits out its whole bound. A
// thread that already holds a link should not begin a second one: if a start-up is draining the
// first, the two wait for each other until a bound runs out.
void mtsManagerComponentClient::BeginPeerLink(void)
{
    std::unique_lock<std::mutex> lock(PeerLinkMutex);
    // The result is not looked at: once the bound has passed the link is counted and goes ahead
    // even if the start-up is still running.
    PeerLinkChanged.wait_for(lock, std::chrono::duration<double>(PeerLinkWaitBound), [this] { return !StartupUnderWay; });
    // Counted under the same lock as the test of the flag, so a start-up either sees this link in
    // the count or has set its flag early enough to hold the link back.
    ++PeerLinksUnderWay;
}

void mtsManagerComponentClient::EndPeerLink(void)
{
    {
        const std::lock_guard<std::mutex> lock(PeerLinkMutex);
        --PeerLinksUnderWay;
    }
    // Start-up and links wait on the same condition variable for different things. Waking a single
    // waiter could pick one whose condition does not hold yet and leave the other asleep, so all
    // are woken.
    PeerLinkChanged.notify_all();
}

// Adds the interface through which local components send their requests, once: when it exists
// already the call returns true and changes nothing. True tells only that the interface is there.
// A failure to get the client's own copy is not reported, which is why Connect tests the bound
// function itself afterwards.
bool mtsManagerComponentClient::AddInterfaceComponent(void)
{
    const std::string & interfaceName = GetNameOfInterfaceComponentProvided();
    if (GetInterfaceProvided(interfaceName)) {
        return true;
    }
    // Queued commands run in the client's thread, in the Run of the base, so these handlers do not
    // run at the same time as one another when they come through the queue.
    mtsInterfaceProvided * provided = AddInterfaceProvidedWithSystemEvents(interfaceName, MTS_COMMANDS_SHOULD_BE_QUEUED);
    if (!provided) {
        CMN_LOG_CLASS_INIT_ERROR << "AddInterfaceComponent: failed to add \"Component\" provided interface: "
                                 << interfaceName << std::endl;
        return false;
    }
    typedef mtsManagerComponentClient ThisType;
    // Each addition logs its own refusal; none stops the others.
    provided->AddCommandWriteReturn(&ThisType::InterfaceComponentCommands_ComponentCreate, this,
                                    Commands::ComponentCreate, mtsDescriptionComponent(), false);
    // The trailing arguments are samples that fix the value types, the request before the answer:
    // GetLogForwardingStates, for example, takes a StringVector and gives back a
    // std::vector<char>. They have to agree with the handler's parameters.
    provided->AddCommandWrite(&ThisType::InterfaceComponentCommands_ComponentConfigure, this,
                              Commands::ComponentConfigure, mtsDescriptionComponent());
    provided->AddCommandWrite(&ThisType::InterfaceComponentCommands_ComponentConnect, this,
                              Commands::ComponentConnect, mtsDescriptionConnection());
    provided->AddCommandWrite(&ThisType::InterfaceComponentCommands_ComponentDsconnect, this,
                              Commands::ComponentDisconnect, mtsDescriptionConnection());
    provided->AddCommandWrite(&ThisType::InterfaceComponentCommands_ComponentStart, this,
                              Commands::ComponentStart, mtsComponentStatusControl());
    provided->AddCommandWrite(&ThisType::InterfaceComponentCommands_ComponentStop, this,
                              Commands::ComponentStop, mtsComponentStatusControl());
    provided->AddCommandWrite(&ThisType::InterfaceComponentCommands_ComponentResume, this,
                              Commands::ComponentResume, mtsComponentStatusControl());
    provided->AddCommandQualifiedRead(&ThisType::InterfaceComponentCommands_ComponentGetState, this,
                                      Commands::ComponentGetState, mtsDescriptionComponent(), mtsComponentState());
    provided->AddCommandRead(&ThisType::InterfaceComponentCommands_GetNamesOfProcesses, this,
                             Commands::GetNamesOfProcesses, StringVector());
    provided->AddCommandQualifiedRead(&ThisType::InterfaceComponentCommands_GetNamesOfComponents, this,
                                      Commands::GetNamesOfComponents, std::string(), StringVector());
    provided->AddCommandQualifiedRead(&ThisType::InterfaceComponentCommands_GetNamesOfInterfaces, this,
                                      Commands::GetNamesOfInterfaces, mtsDescriptionComponent(),
                                      mtsDescriptionInterface());
    provided->AddCommandRead(&ThisType::InterfaceComponentCommands_GetListOfConnections, this,
                             Commands::GetListOfConnections, std::vector<mtsDescriptionConnection>());
    provided->AddCommandQualifiedRead(&ThisType::InterfaceComponentCommands_GetListOfComponentClasses, this,
                                      Commands::GetListOfComponentClasses, std::string(),
                                      std::vector<mtsDescriptionComponentClass>());
    provided->AddCommandQualifiedRead(&ThisType::InterfaceComponentCommands_GetInterfaceProvidedDescription, this,
                                      Commands::GetInterfaceProvidedDescription, mtsDescriptionInterface(),
                                      mtsInterfaceCommon::InterfaceProvidedDescription());
    provided->AddCommandQualifiedRead(&ThisType::InterfaceComponentCommands_GetInterfaceRequiredDescription, this,
                                      Commands::GetInterfaceRequiredDescription, mtsDescriptionInterface(),
                                      mtsInterfaceCommon::InterfaceRequiredDescription());
    provided->AddCommandQualifiedRead(&ThisType::InterfaceComponentCommands_LoadLibrary, this,
                                      Commands::LoadLibrary, mtsDescriptionLoadLibrary(), false);
    provided->AddCommandWrite(&ThisType::InterfaceComponentCommands_EnableLogForwarding, this,
                              Commands::EnableLogForwarding, StringVector());
    provided->AddCommandWrite(&ThisType::InterfaceComponentCommands_DisableLogForwarding, this,
                              Commands::DisableLogForwarding, StringVector());
    provided->AddCommandQualifiedRead(&ThisType::InterfaceComponentCommands_GetLogForwardingStates, this,
                                      Commands::GetLogForwardingStates, StringVector(), std::vector<char>());
    provided->AddCommandQualifiedRead(&ThisType::InterfaceComponentCommands_GetAbsoluteTimeDiffs, this,
                                      Commands::GetAbsoluteTimeDiffs, StringVector(), std::vector<double>());
    // Ties the four event functions to this interface. The relay handlers for the server's events
    // call these same functions, so an event reaches the interface's observers only after this
    // step.
    provided->AddEventWrite(InterfaceComponentEvents.AddComponent, Events::AddComponent, mtsDescriptionComponent());
    provided->AddEventWrite(InterfaceComponentEvents.ChangeState, Events::ChangeState, mtsComponentStateChange());
    provided->AddEventWrite(InterfaceComponentEvents.AddConnection, Events::AddConnection, mtsDescriptionConnection());
    provided->AddEventWrite(InterfaceComponentEvents.RemoveConnection, Events::RemoveConnection,
                            mtsDescriptionConnection());
    provided->AddCommandRead(&ThisType::InterfaceComponentCommands_GetAbsoluteTimeInSeconds, this,
                             Commands::GetAbsoluteTimeInSeconds, mtsDouble());
    CMN_LOG_CLASS_INIT_VERBOSE << "AddInterfaceComponent: successfully added \"Component\" interfaces" << std::endl;

    // The client's own copy, through which Connect queues its requests once the client runs.
    if (mtsInterfaceProvided * self = provided->GetEndUserInterface(OtherNames::Self)) {
        // Bound last, after ComponentConnect was added above, since the command is looked up by
        // name in the copy. Connect writes through this function under GeneralInterface.Mutex.
        GeneralInterface.ComponentConnect.Bind(self->GetCommandWrite(Commands::ComponentConnect));
    }
    return true;
}

// Builds both halves of the link to the server: first the required interface, with the functions
// that call the server and the handlers for its events, then the provided interface, with the
// commands that act on this process and the event that reports state changes. A false result means
// that one of the two interfaces could not be made.
bool mtsManagerComponentClient::AddInterfaceLCM(void)
{
    const std::string & requiredName = GetNameOfInterfaceLCMRequired();
    mtsInterfaceRequired * required = AddInterfaceRequiredWithSystemEventHandlers(requiredName, MTS_REQUIRED);
    if (!required) {
        CMN_LOG_CLASS_INIT_ERROR << "AddInterfaceLCM: failed to add \"LCM\" required interface: " << requiredName
                                 << std::endl;
        return false;
    }
    typedef mtsManagerComponentClient ThisType;
    InterfaceLCMFunctionType & functions = InterfaceLCMFunction;
    // Functions are matched to commands by name, so both ends must use the strings in
    // CommandNames. The text can differ from the constant: Commands::ComponentConnect is
    // "Connect", and it fills functions.Connect.
    required->AddFunction(Commands::ComponentCreate, functions.ComponentCreate, MTS_REQUIRED);
    required->AddFunction(Commands::ComponentConfigure, functions.ComponentConfigure, MTS_REQUIRED);
    required->AddFunction(Commands::ComponentConnect, functions.Connect, MTS_REQUIRED);
    required->AddFunction(Commands::ComponentDisconnect, functions.Disconnect, MTS_REQUIRED);
    required->AddFunction(Commands::ComponentStart, functions.ComponentStart, MTS_REQUIRED);
    required->AddFunction(Commands::ComponentStop, functions.ComponentStop, MTS_REQUIRED);
    required->AddFunction(Commands::ComponentResume, functions.ComponentResume, MTS_REQUIRED);
    required->AddFunction(Commands::ComponentGetState, functions.ComponentGetState, MTS_REQUIRED);
    required->AddFunction(Commands::LoadLibrary, functions.LoadLibrary, MTS_REQUIRED);
    // The way out for log lines: ForwardLog calls this function, and CanForwardLog tests whether
    // it is bound.
    required->AddFunction(Commands::PrintLog, functions.PrintLog, MTS_REQUIRED);
    required->AddFunction(Commands::EnableLogForwarding, functions.EnableLogForwarding, MTS_REQUIRED);
    required->AddFunction(Commands::DisableLogForwarding, functions.DisableLogForwarding, MTS_REQUIRED);
    required->AddFunction(Commands::GetLogForwardingStates, functions.GetLogForwardingStates, MTS_REQUIRED);
    required->AddFunction(Commands::GetAbsoluteTimeDiffs, functions.GetAbsoluteTimeDiffs, MTS_REQUIRED);
    required->AddFunction(Commands::GetNamesOfProcesses, functions.GetNamesOfProcesses, MTS_REQUIRED);
    required->AddFunction(Commands::GetNamesOfComponents, functions.GetNamesOfComponents, MTS_REQUIRED);
    required->AddFunction(Commands::GetNamesOfInterfaces, functions.GetNamesOfInterfaces, MTS_REQUIRED);
    required->AddFunction(Commands::GetListOfConnections, functions.GetListOfConnections, MTS_REQUIRED);
    required->AddFunction(Commands::GetListOfComponentClasses, functions.GetListOfComponentClasses, MTS_REQUIRED);
    required->AddFunction(Commands::GetInterfaceProvidedDescription, functions.GetInterfaceProvidedDescription,
                          MTS_REQUIRED);
    required->AddFunction(Commands::GetInterfaceRequiredDescription, functions.GetInterfaceRequiredDescription,
                          MTS_REQUIRED);
    // The server's events run their handlers in the thread that delivers them.
    required->AddEventHandlerWrite(&ThisType::HandleAddComponentEvent, this, Events::AddComponent,
                                   MTS_EVENT_HANDLER_NOT_QUEUED);
    required->AddEventHandlerWrite(&ThisType::HandleChangeStateEventFromMCS, this, Events::ChangeState,
                                   MTS_EVENT_HANDLER_NOT_QUEUED);
    required->AddEventHandlerWrite(&ThisType::HandleAddConnectionEvent, this, Events::AddConnection,
                                   MTS_EVENT_HANDLER_NOT_QUEUED);
    required->AddEventHandlerWrite(&ThisType::HandleRemoveConnectionEvent, this, Events::RemoveConnection,
                                   MTS_EVENT_HANDLER_NOT_QUEUED);
    required->AddEventHandlerVoid(&ThisType::HandleMCSReadyEvent, this, Events::MCSReady, MTS_EVENT_HANDLER_NOT_QUEUED);

    const std::string & providedName = GetNameOfInterfaceLCMProvided();
    mtsInterfaceProvided * provided = AddInterfaceProvidedWithSystemEvents(providedName, MTS_COMMANDS_SHOULD_BE_QUEUED);
    if (!provided) {
        CMN_LOG_CLASS_INIT_ERROR << "AddInterfaceLCM: failed to add \"LCM\" provided interface: " << providedName
                                 << std::endl;
        return false;
    }
    // These handlers are a separate set from those of the "Component" interface, though many
    // command names are the same. A new command has to be added to the interface whose callers
    // need it, with the handler of that side.
    provided->AddCommandWriteReturn(&ThisType::InterfaceLCMCommands_ComponentCreate, this,
                                    Commands::ComponentCreate, mtsDescriptionComponent(), false);
    provided->AddCommandWrite(&ThisType::InterfaceLCMCommands_ComponentConfigure, this,
                              Commands::ComponentConfigure, mtsDescriptionComponent());
    provided->AddCommandWrite(&ThisType::InterfaceLCMCommands_ComponentConnect, this,
                              Commands::ComponentConnect, mtsDescriptionConnection());
    provided->AddCommandWrite(&ThisType::InterfaceLCMCommands_ComponentDisconnect, this,
                              Commands::ComponentDisconnect, mtsDescriptionConnection());
    provided->AddCommandWrite(&ThisType::InterfaceLCMCommands_ComponentStart, this,
                              Commands::ComponentStart, mtsComponentStatusControl());
    provided->AddCommandWrite(&ThisType::InterfaceLCMCommands_ComponentStop, this,
                              Commands::ComponentStop, mtsComponentStatusControl());
    provided->AddCommandWrite(&ThisType::InterfaceLCMCommands_ComponentResume, this,
                              Commands::ComponentResume, mtsComponentStatusControl());
    provided->AddCommandQualifiedRead(&ThisType::InterfaceLCMCommands_ComponentGetState, this,
                                      Commands::ComponentGetState, mtsDescriptionComponent(), mtsComponentState());
    provided->AddCommandQualifiedRead(&ThisType::InterfaceLCMCommands_GetInterfaceProvidedDescription, this,
                                      Commands::GetInterfaceProvidedDescription, mtsDescriptionInterface(),
                                      mtsInterfaceCommon::InterfaceProvidedDescription());
    provided->AddCommandQualifiedRead(&ThisType::InterfaceLCMCommands_GetInterfaceRequiredDescription, this,
                                      Commands::GetInterfaceRequiredDescription, mtsDescriptionInterface(),
                                      mtsInterfaceCommon::InterfaceRequiredDescription());
    // Several requests take a simpler form here than on the "Component" interface: LoadLibrary
    // takes a plain string instead of an mtsDescriptionLoadLibrary, GetListOfComponentClasses
    // takes no argument, and log forwarding is set by one bool instead of a list of names.
    provided->AddCommandQualifiedRead(&ThisType::InterfaceLCMCommands_LoadLibrary, this,
                                      Commands::LoadLibrary, std::string(), false);
    provided->AddCommandRead(&ThisType::InterfaceLCMCommands_GetListOfComponentClasses, this,
                             Commands::GetListOfComponentClasses, std::vector<mtsDescriptionComponentClass>());
    provided->AddCommandWrite(&ThisType::InterfaceLCMCommands_SetLogForwarding, this,
                              Commands::SetLogForwarding, false);
    provided->AddCommandRead(&ThisType::InterfaceLCMCommands_GetLogForwardingState, this,
                             Commands::GetLogForwardingState, false);
    provided->AddCommandRead(&ThisType::InterfaceLCMCommands_GetAbsoluteTimeInSeconds, this,
                             Commands::GetAbsoluteTimeInSeconds, 0.0);
    // Raised by HandleChangeStateEvent whenever a component added by AddNewClientComponent reports
    // a change of state.
    provided->AddEventWrite(InterfaceLCMEvents.ChangeState, Events::ChangeState, mtsComponentStateChange());
    CMN_LOG_CLASS_INIT_VERBOSE << "AddInterfaceLCM: successfully added \"LCM\" interfaces" << std::endl;
    return true;
}

// Undoes the binding made at the end of AddInterfaceComponent. The mutex keeps it from cutting
// into a Connect that is writing through the copy. It does no more than detach the function when
// the interface or the copy is not there.
void mtsManagerComponentClient::ReleaseSelfCopy(void)
{
    const std::unique_lock<osaMutex> step(GeneralInterface.Mutex);
    // Detached before the copy is removed, because the function is bound to a command of that copy
    // and would otherwise outlive it.
    GeneralInterface.ComponentConnect.Detach();
    mtsInterfaceProvided * provided = GetInterfaceProvided(GetNameOfInterfaceComponentProvided());
    if (mtsInterfaceProvided * self = provided ? provided->FindEndUserInterfaceByName(OtherNames::Self) : nullptr) {
        provided->RemoveEndUserInterface(self, OtherNames::Self);
    }
}

// Gives a component its own required interface on this client, plus the function set that the
// interface binds. A component named "Robot" gets "InterfaceComponentRequiredForRobot". A name
// already in the map returns true and leaves the existing set alone, so repeated calls do no harm;
// false means that neither the interface nor the set was kept.
bool mtsManagerComponentClient::AddNewClientComponent(const std::string & clientComponentName)
{
    if (InterfaceComponentFunctionMap.FindItem(clientComponentName)) {
        CMN_LOG_CLASS_INIT_VERBOSE << "AddNewClientComponent: component is already known: \"" << clientComponentName
                                   << "\"" << std::endl;
        return true;
    }
    // Released by every return that does not hand it to the map.
    const InterfaceComponentFunctionMapType::SetPointer set = std::make_shared<InterfaceComponentFunctionType>();
    const std::string interfaceName = GetNameOfInterfaceComponentRequiredFor(clientComponentName);
    mtsInterfaceRequired * required = AddInterfaceRequiredWithSystemEventHandlers(interfaceName, MTS_REQUIRED);
    if (!required) {
        CMN_LOG_CLASS_INIT_ERROR << "AddNewClientComponent: failed to create \"Component\" required interface: "
                                 << interfaceName << std::endl;
        return false;
    }
    // The interface refers to the functions inside the set and does not copy them, so the set must
    // live as long as the interface does. The map holds it by shared pointer after this method
    // returns.
    required->AddFunction(Commands::ComponentStop, set->ComponentStop, MTS_REQUIRED);
    required->AddFunction(Commands::ComponentResume, set->ComponentResume, MTS_REQUIRED);
    required->AddFunction(Commands::ComponentGetState, set->ComponentGetState, MTS_REQUIRED);
    required->AddFunction(Commands::GetEndUserInterface, set->GetEndUserInterface, MTS_REQUIRED);
    required->AddFunction(Commands::AddObserverList, set->AddObserverList, MTS_REQUIRED);
    required->AddFunction(Commands::RemoveEndUserInterface, set->RemoveEndUserInterface, MTS_REQUIRED);
    required->AddFunction(Commands::RemoveObserverList, set->RemoveObserverList, MTS_REQUIRED);
    required->AddFunction(Commands::ComponentCreate, set->ComponentCreate, MTS_REQUIRED);
    required->AddFunction(Commands::ComponentStart, set->ComponentStart, MTS_REQUIRED);
    // A component that never serves its calls must not hold the client's thread for hours.
    mtsFunctionBase * const blocking[] = {&set->GetEndUserInterface, &set->AddObserverList, &set->RemoveEndUserInterface,
                                          &set->RemoveObserverList, &set->ComponentCreate};
    // Five of the nine functions get FunctionSetTimeout. ComponentStop, ComponentResume,
    // ComponentGetState and ComponentStart are left with the timeout they already have, so a
    // function added to the set must be listed here to be bounded too.
    for (mtsFunctionBase * function : blocking) {
        function->SetBlockingTimeout(FunctionSetTimeout);
    }
    // Whether this handler is queued is left to the interface, unlike the server's events in
    // AddInterfaceLCM, which ask not to be queued.
    required->AddEventHandlerWrite(&mtsManagerComponentClient::HandleChangeStateEvent, this, Events::ChangeState,
                                   MTS_EVENT_FOLLOWS_INTERFACE_POLICY);
    if (!InterfaceComponentFunctionMap.AddItem(clientComponentName, set, CMN_LOG_LEVEL_RUN_ERROR)) {
        CMN_LOG_CLASS_INIT_ERROR << "AddNewClientComponent: failed to add \"Component\" required interface: \""
                                 << clientComponentName << "\", " << interfaceName << std::endl;
        // The interface refers to the set's functions: it goes before the set is released.
        RemoveInterfaceRequired(interfaceName, true);
        return false;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "AddNewClientComponent: successfully added new client component: "
                               << clientComponentName << std::endl;
    return true;
}

// Connects two interfaces of components in this process. The meaning of true depends on the path
// taken: when the request is handled directly it is the outcome of the connection, but when it is
// queued it says only that the request was accepted. Callers that need the outcome in every case
// use ConnectAtOnce.
bool mtsManagerComponentClient::Connect(const std::string & clientComponentName,
                                        const std::string & clientInterfaceRequiredName,
                                        const std::string & serverComponentName,
                                        const std::string & serverInterfaceProvidedName)
{
    const std::string & processName = mtsManagerLocal::GetInstance()->GetProcessName();
    // The same process name stands at both ends, so the description always names a local
    // connection.
    const mtsDescriptionConnection connection(processName, clientComponentName, clientInterfaceRequiredName,
                                              processName, serverComponentName, serverInterfaceProvidedName);
    // Where the handler can run at once (the client's thread is not serving requests, or this is
    // that thread), its outcome is the answer.
    if (!IsActive() || (GetThreadId() == osaGetCurrentThreadId())) {
        return ComponentConnectOutcome(connection);
    }
    // The whole step under the mutex, so that concurrent callers neither build the copy twice nor
    // write into its mailbox at once.
    std::unique_lock<osaMutex> step(GeneralInterface.Mutex);
    // Tested with the mutex held: if two callers arrive before the function is bound, the second
    // finds it bound by the first and goes straight to queueing.
    if (!GeneralInterface.ComponentConnect.IsValid()) {
        CMN_LOG_CLASS_INIT_WARNING << "Connect: GeneralInterface not yet valid, initializing." << std::endl;
        AddInterfaceComponent();
        // The binding is tested instead of the result of AddInterfaceComponent, which can be true
        // without a bound function.
        if (!GeneralInterface.ComponentConnect.IsValid()) {
            step.unlock();
            CMN_LOG_CLASS_INIT_ERROR << "Connect: Failed to initialize ComponentConnect." << std::endl;
            return false;
        }
    }
    CMN_LOG_CLASS_INIT_DEBUG << "Connect: Calling ComponentConnect for " << connection << std::endl;
    // The result describes the handing over, not the connection. If it is not OK, this method logs
    // the failure itself, because no handler will run to report it.
    const mtsExecutionResult queued = GeneralInterface.ComponentConnect(connection);
    step.unlock();
    // handed on: the handler reports what becomes of it
    if (!queued.IsOK()) {
        CMN_LOG_CLASS_INIT_ERROR << "Connect: failed to queue ComponentConnect (" << queued << ") for " << connection
                                 << std::endl;
        return false;
    }
    return true;
}

// Runs the connection in the calling thread whatever the state of the client, without the queue or
// GeneralInterface.Mutex. True therefore means that the connection step itself reported success,
// and the caller is held up until that step has ended.
bool mtsManagerComponentClient::ConnectAtOnce(const std::string & clientComponentName,
                                              const std::string & clientInterfaceRequiredName,
                                              const std::string & serverComponentName,
                                              const std::string & serverInterfaceProvidedName)
{
    const std::string & processName = mtsManagerLocal::GetInstance()->GetProcessName();
    return ComponentConnectOutcome(mtsDescriptionConnection(processName, clientComponentName, clientInterfaceRequiredName,
                                                            processName, serverComponentName,
                                                            serverInterfaceProvidedName));
}

// To be asked before ForwardLog, which makes no such test. The order of the two operands matters:
// while the flag is false PrintLog is not touched, so a thread that logs does not read the
// function while another is still binding it.
bool mtsManagerComponentClient::CanForwardLog(void) const
{
    // The flag is set after "PrintLog" was bound: reading it first makes the binding visible.
    return MCCReadyForLogForwarding.load() && InterfaceLCMFunction.PrintLog.IsValid();
}

bool mtsManagerComponentClient::ForwardLog(const mtsLogMessage & log)
{
    // Compared with one exact code, where Connect accepts whatever IsOK accepts: a result other
    // than RESULT_SUCCEEDED counts as not forwarded.
    return InterfaceLCMFunction.PrintLog(log).GetResult() == mtsExecutionResult::RESULT_SUCCEEDED;
}

bool mtsManagerComponentClient::IsLocalProcess(const std::string & processName) const
{
    const mtsManagerLocal * localManager = mtsManagerLocal::GetInstance();
    // In the standalone configuration any name is taken as local, even an empty or unknown one,
    // since the first test decides alone. Otherwise the name must equal this process's name
    // exactly, including case.
    return localManager->GetConfiguration() == mtsManagerLocal::LCM_CONFIG_STANDALONE || processName == localManager->GetProcessName();
}

void mtsManagerComponentClient::InterfaceComponentCommands_GetAbsoluteTimeInSeconds(mtsDouble & time)
{
    // Read from the time server of this process's local manager, so the answer follows this
    // process's clock and not that of the server or a peer.
    time = mtsManagerLocal::GetInstance()->GetTimeServer().GetAbsoluteTimeInSeconds();
}

// Relays ----------------------------------------------------------------------------------------------

void mtsManagerComponentClient::HandleAddComponentEvent(const mtsDescriptionComponent & component)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "MCC AddComponent event, component = " << component << std::endl;
    InterfaceComponentEvents.AddComponent(component);
}

// Carries state changes inward, from the server to local observers; HandleChangeStateEvent carries
// them outward. The two must stay apart: raising this one on InterfaceLCMEvents would send the
// server's own news back towards it.
void mtsManagerComponentClient::HandleChangeStateEventFromMCS(const mtsComponentStateChange & componentStateChange)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "MCC ChangeState event from MCS, component = " << componentStateChange.ComponentName
                               << std::endl;
    InterfaceComponentEvents.ChangeState(componentStateChange);
}

void mtsManagerComponentClient::HandleAddConnectionEvent(const mtsDescriptionConnection & connection)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "MCC AddConnection event, connection = " << connection << std::endl;
    InterfaceComponentEvents.AddConnection(connection);
}

// Only tells observers about the removal; the disconnecting itself is done by the disconnect
// commands, not here.
void mtsManagerComponentClient::HandleRemoveConnectionEvent(const mtsDescriptionConnection & connection)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "MCC RemoveConnection event, connection = " << connection << std::endl;
    InterfaceComponentEvents.RemoveConnection(connection);
}

// Takes no action, but must exist because AddInterfaceLCM registers it for the MCSReady event.
void mtsManagerComponentClient::HandleMCSReadyEvent(void)
{
}

void mtsManagerComponentClient::HandleChangeStateEvent(const mtsComponentStateChange & componentStateChange)
{
    CMN_LOG_CLASS_INIT_VERBOSE << "MCC ChangeState event, component = " << componentStateChange.ComponentName
                               << std::endl;
    // Raised on the "LCM" side only. Local observers of the "Component" interface hear of a change
    // through HandleChangeStateEventFromMCS, when the server sends it.
    InterfaceLCMEvents.ChangeState(componentStateChange);
}
