/*
 * Turns calls for managing components into commands run through function objects that
 * InitializeInterfaceInternalRequired adds to a required interface, so that call has to come
 * first. Overloads without a process name fill in the local one and pass on to a fuller overload,
 * which packs its arguments into a description object and runs the matching function. CheckBound
 * guards many calls beforehand, and CheckExecuted turns a failed result into a log entry and
 * false. The waits at the end repeat the queries and sleep on the event receivers between looks.
 */
#include <mtsManagerComponentServices.h>

#include <mtsComponentStatusControl.h>
#include <mtsDescriptionComponent.h>
#include <mtsDescriptionInterface.h>
#include <mtsDescriptionProxy.h>
#include <mtsDescriptionLoadLibrary.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerComponentBase.h>
#include <mtsManagerLocal.h>

#include <osaGetTime.h>

#include <cmnSerializer.h>

#include <algorithm>
#include <sstream>

CMN_IMPLEMENT_SERVICES(mtsManagerComponentServices)

namespace {
    std::string LocalProcessName(void)
    {
        return mtsManagerLocal::GetInstance()->GetProcessName();
    }

    // how long one step of a wait without limit lasts at most
    constexpr double UnlimitedWaitStep = 3.0;
    // how long one step of a bounded wait lasts at most: the event that wakes a wait may come
    // between the look and the wait, and is then only found by the next look
    constexpr double BoundedWaitStep = 0.5;
}

// Only keeps the pointer. Null is accepted here and is first noticed by
// InitializeInterfaceInternalRequired, which then returns false; the function objects are not
// added to any interface until that call.
mtsManagerComponentServices::mtsManagerComponentServices(mtsInterfaceRequired * internalInterfaceRequired):
    InternalInterfaceRequired(internalInterfaceRequired)
{
}

mtsManagerComponentServices::~mtsManagerComponentServices()
{
}

// Ties each function object and event receiver to a command or event name on the required
// interface. False means only that there is no interface. True means the adds were tried, not that
// they succeeded, which is why later calls ask CheckBound.
bool mtsManagerComponentServices::InitializeInterfaceInternalRequired(void)
{
    if (!InternalInterfaceRequired) {
        return false;
    }
    typedef mtsManagerComponentBase::CommandNames Commands;
    typedef mtsManagerComponentBase::EventNames Events;
    mtsInterfaceRequired & required = *InternalInterfaceRequired;
    // Each add logs its own refusal; none stops the others.
    required.AddFunction(Commands::ComponentCreate, ServiceComponentManagement.Create, MTS_REQUIRED);
    required.AddFunction(Commands::ComponentConfigure, ServiceComponentManagement.Configure, MTS_REQUIRED);
    required.AddFunction(Commands::ComponentConnect, ServiceComponentManagement.Connect, MTS_REQUIRED);
    required.AddFunction(Commands::ComponentDisconnect, ServiceComponentManagement.Disconnect, MTS_REQUIRED);
    required.AddFunction(Commands::ComponentStart, ServiceComponentManagement.Start, MTS_REQUIRED);
    required.AddFunction(Commands::ComponentStop, ServiceComponentManagement.Stop, MTS_REQUIRED);
    required.AddFunction(Commands::ComponentResume, ServiceComponentManagement.Resume, MTS_REQUIRED);
    required.AddFunction(Commands::ComponentGetState, ServiceComponentManagement.GetState, MTS_REQUIRED);
    required.AddFunction(Commands::LoadLibrary, ServiceComponentManagement.LoadLibrary, MTS_REQUIRED);
    required.AddFunction(Commands::EnableLogForwarding, ServiceLogManagement.Enable, MTS_REQUIRED);
    required.AddFunction(Commands::DisableLogForwarding, ServiceLogManagement.Disable, MTS_REQUIRED);
    required.AddFunction(Commands::GetLogForwardingStates, ServiceLogManagement.GetStates, MTS_REQUIRED);
    required.AddFunction(Commands::GetNamesOfProcesses, ServiceGetInfo.GetNamesOfProcesses, MTS_REQUIRED);
    required.AddFunction(Commands::GetNamesOfComponents, ServiceGetInfo.GetNamesOfComponents, MTS_REQUIRED);
    required.AddFunction(Commands::GetNamesOfInterfaces, ServiceGetInfo.GetNamesOfInterfaces, MTS_REQUIRED);
    required.AddFunction(Commands::GetListOfConnections, ServiceGetInfo.GetListOfConnections, MTS_REQUIRED);
    required.AddFunction(Commands::GetListOfComponentClasses, ServiceGetInfo.GetListOfComponentClasses, MTS_REQUIRED);
    required.AddFunction(Commands::GetInterfaceProvidedDescription, ServiceGetInfo.GetInterfaceProvidedDescription,
                         MTS_REQUIRED);
    required.AddFunction(Commands::GetInterfaceRequiredDescription, ServiceGetInfo.GetInterfaceRequiredDescription,
                         MTS_REQUIRED);
    required.AddFunction(Commands::GetAbsoluteTimeDiffs, ServiceGetInfo.GetAbsoluteTimeDiffs, MTS_REQUIRED);
    // The waits depend on two of these receivers: AddComponent wakes the waits for a process or a
    // component, and ChangeState wakes the wait for a state.
    required.AddEventReceiver(Events::AddComponent, EventReceivers.AddComponent, MTS_REQUIRED);
    required.AddEventReceiver(Events::AddConnection, EventReceivers.AddConnection, MTS_REQUIRED);
    required.AddEventReceiver(Events::RemoveConnection, EventReceivers.RemoveConnection, MTS_REQUIRED);
    required.AddEventReceiver(Events::ChangeState, EventReceivers.ChangeState, MTS_REQUIRED);
    return true;
}

// Asks whether the function can be called at all, before anything is sent. The operation name
// serves only the log, so pass the public method's name to let a reader find the caller.
bool mtsManagerComponentServices::CheckBound(const mtsFunctionBase & function, const char * operation) const
{
    if (function.IsValid()) {
        return true;
    }
    CMN_LOG_CLASS_RUN_ERROR << operation << ": invalid function - has not been bound to command" << std::endl;
    return false;
}

// Judges only whether the command ran. What the command answered, such as the created flag of
// ComponentCreate, has to be looked at separately by the caller.
bool mtsManagerComponentServices::CheckExecuted(const mtsExecutionResult & result, const char * operation) const
{
    if (result.IsOK()) {
        return true;
    }
    static const std::string prefix = "Component";
    std::string command(operation);
    // The log shows the command without its leading "Component": "ComponentStart" becomes "Start",
    // while "Connect" has no such prefix and stays as it is.
    if (command.compare(0, prefix.size(), prefix) == 0) {
        command.erase(0, prefix.size());
    }
    CMN_LOG_CLASS_RUN_ERROR << operation << ": failed to execute command \"" << command << "\" (error " << result
                            << ")" << std::endl;
    return false;
}

// Shared last step of the commands that send a payload and get no answer back. True means that the
// command was executed without error; the requested work itself, such as a delayed start, may
// still lie ahead.
bool mtsManagerComponentServices::RequestWrite(mtsFunctionWrite & function, const mtsGenericObject & payload,
                                               const char * operation, const char * requested) const
{
    if (!CheckExecuted(function(payload), operation)) {
        return false;
    }
    // A null text turns the success entry off, as ComponentConfigure does. Otherwise the payload
    // is printed straight after the text, so the text has to bring its own ending, as in
    // "requested component start: ".
    if (requested) {
        CMN_LOG_CLASS_RUN_VERBOSE << operation << ": " << requested << payload << std::endl;
    }
    return true;
}

// Component control -------------------------------------------------------------------------------

bool mtsManagerComponentServices::ComponentCreate(const std::string & className, const std::string & componentName) const
{
    return ComponentCreate(LocalProcessName(), className, componentName);
}

bool mtsManagerComponentServices::ComponentCreate(const std::string & processName, const std::string & className,
                                                  const std::string & componentName) const
{
    mtsDescriptionComponent component;
    component.ProcessName = processName;
    component.ClassName = className;
    component.ComponentName = componentName;
    return ComponentCreate(component);
}

bool mtsManagerComponentServices::ComponentCreate(const std::string & className,
                                                  const cmnGenericObject & constructorArg) const
{
    return ComponentCreate(LocalProcessName(), className, constructorArg);
}

// Carries a constructor argument of any generic type by turning it into bytes and sending them as
// a string in the description. The other side must be able to deserialize that type.
bool mtsManagerComponentServices::ComponentCreate(const std::string & processName, const std::string & className,
                                                  const cmnGenericObject & constructorArg) const
{
    // Checked before the work below, so that nothing is serialized for a function that could not
    // be called. The overload that finally sends the description does not check this itself.
    if (!CheckBound(ServiceComponentManagement.Create, "ComponentCreate")) {
        return false;
    }
    mtsDescriptionComponent component;
    component.ProcessName = processName;
    component.ClassName = className;
    // the component's own name travels inside the argument
    component.ComponentName = "(serialized)";
    std::stringstream stream;
    cmnSerializer serializer(stream);
    serializer.Serialize(constructorArg, true);
    // str() copies the bytes together with their length, so zero bytes in the serialized data are
    // kept. The description then no longer depends on the local stream.
    component.ConstructorArgSerialized = stream.str();
    return ComponentCreate(component);
}

// The other create overloads end here. Creation can fail in two ways, each with its own log entry:
// the command did not execute, or it executed and reported that nothing was created.
bool mtsManagerComponentServices::ComponentCreate(const mtsDescriptionComponent & component) const
{
    // Starts as false so that a command which leaves the flag alone counts as a failure.
    bool created = false;
    if (!CheckExecuted(ServiceComponentManagement.Create(component, created), "ComponentCreate")) {
        return false;
    }
    if (created) {
        CMN_LOG_CLASS_RUN_VERBOSE << "ComponentCreate: successfully created component: " << component << std::endl;
        return true;
    }
    CMN_LOG_CLASS_RUN_ERROR << "ComponentCreate: failed to create component: " << component << std::endl;
    return false;
}

bool mtsManagerComponentServices::ComponentConfigure(const std::string & componentName,
                                                     const std::string & configuration) const
{
    return ComponentConfigure(LocalProcessName(), componentName, configuration);
}

bool mtsManagerComponentServices::ComponentConfigure(const std::string & processName, const std::string & componentName,
                                                     const std::string & configuration) const
{
    if (!CheckBound(ServiceComponentManagement.Configure, "ComponentConfigure")) {
        return false;
    }
    mtsDescriptionComponent component(processName, componentName);
    // The configuration string travels in the field that ComponentCreate uses for the constructor
    // argument, so what this field means depends on the command it is sent with.
    component.ConstructorArgSerialized = configuration;
    return RequestWrite(ServiceComponentManagement.Configure, component, "ComponentConfigure", nullptr);
}

bool mtsManagerComponentServices::Connect(const std::string & clientComponentName,
                                          const std::string & clientInterfaceRequiredName,
                                          const std::string & serverComponentName,
                                          const std::string & serverInterfaceProvidedName) const
{
    // Both ends are taken to be in this process. For a connection between processes, use the
    // overload with six names.
    const std::string processName = LocalProcessName();
    return Connect(processName, clientComponentName, clientInterfaceRequiredName, processName, serverComponentName,
                   serverInterfaceProvidedName);
}

// All six arguments are strings, so a swapped pair still compiles. Keep the order process,
// component, interface, with the client's three before the server's three.
bool mtsManagerComponentServices::Connect(const std::string & clientProcessName, const std::string & clientComponentName,
                                          const std::string & clientInterfaceRequiredName,
                                          const std::string & serverProcessName, const std::string & serverComponentName,
                                          const std::string & serverInterfaceProvidedName) const
{
    return Connect(mtsDescriptionConnection(clientProcessName, clientComponentName, clientInterfaceRequiredName,
                                            serverProcessName, serverComponentName, serverInterfaceProvidedName));
}

bool mtsManagerComponentServices::Connect(const mtsDescriptionConnection & connection) const
{
    // the global manager gives the id
    mtsDescriptionConnection request(connection);
    // Any id the caller left in the description is overwritten, so a description from an earlier
    // connection can be used again. This is done on a copy, and the caller's object keeps its id.
    request.ConnectionID = mtsDescriptionConnection::InvalidConnectionID;
    if (!CheckExecuted(ServiceComponentManagement.Connect(request), "Connect")) {
        return false;
    }
    CMN_LOG_CLASS_RUN_VERBOSE << "Connect: successfully connected: " << request << std::endl;
    return true;
}

bool mtsManagerComponentServices::ComponentDisconnect(const std::string & clientComponentName,
                                                      const std::string & clientInterfaceRequiredName,
                                                      const std::string & serverComponentName,
                                                      const std::string & serverInterfaceProvidedName) const
{
    const std::string processName = LocalProcessName();
    return ComponentDisconnect(processName, clientComponentName, clientInterfaceRequiredName, processName,
                               serverComponentName, serverInterfaceProvidedName);
}

bool mtsManagerComponentServices::ComponentDisconnect(const std::string & clientProcessName,
                                                      const std::string & clientComponentName,
                                                      const std::string & clientInterfaceRequiredName,
                                                      const std::string & serverProcessName,
                                                      const std::string & serverComponentName,
                                                      const std::string & serverInterfaceProvidedName) const
{
    // The check sits here because the overload taking a description goes straight to RequestWrite
    // without asking whether the function is bound.
    if (!CheckBound(ServiceComponentManagement.Disconnect, "ComponentDisconnect")) {
        return false;
    }
    return ComponentDisconnect(mtsDescriptionConnection(clientProcessName, clientComponentName,
                                                        clientInterfaceRequiredName, serverProcessName,
                                                        serverComponentName, serverInterfaceProvidedName));
}

bool mtsManagerComponentServices::ComponentDisconnect(const mtsDescriptionConnection & connection) const
{
    return RequestWrite(ServiceComponentManagement.Disconnect, connection, "ComponentDisconnect",
                        "requested component disconnection: ");
}

// Disconnecting by id takes another way than ComponentDisconnect: it goes directly to the local
// manager, so it needs no bound function and writes no log entry here. The viewer's edge pop-up
// uses this form, since an edge carries only the connection id.
bool mtsManagerComponentServices::Disconnect(unsigned int connectionID) const
{
    return mtsManagerLocal::GetInstance()->Disconnect(connectionID);
}

// Common path of start, stop and resume. The function and the command code both say what is wanted
// and must agree, for example the Start function with COMPONENT_START. The delay is only passed
// along in seconds; this call does not wait for it.
bool mtsManagerComponentServices::StatusControl(mtsFunctionWrite & function, const char * operation,
                                                const char * requested, int32_t command,
                                                const std::string & processName, const std::string & componentName,
                                                double delayInSeconds) const
{
    if (!CheckBound(function, operation)) {
        return false;
    }
    mtsComponentStatusControl control;
    control.ProcessName = processName;
    control.ComponentName = componentName;
    control.Delay = delayInSeconds;
    control.Command = command;
    return RequestWrite(function, control, operation, requested);
}

bool mtsManagerComponentServices::ComponentStart(const std::string & componentName, double delayInSeconds) const
{
    return ComponentStart(LocalProcessName(), componentName, delayInSeconds);
}

// The two-argument forms differ by the type of the second argument: ("P", "C") names a component
// in a process, while ("C", 2.0) names a local component and a delay. This one sends a delay of
// zero.
bool mtsManagerComponentServices::ComponentStart(const std::string & processName,
                                                 const std::string & componentName) const
{
    return ComponentStart(processName, componentName, 0.0);
}

bool mtsManagerComponentServices::ComponentStart(const std::string & processName, const std::string & componentName,
                                                 double delayInSeconds) const
{
    return StatusControl(ServiceComponentManagement.Start, "ComponentStart", "requested component start: ",
                         mtsComponentStatusControl::COMPONENT_START, processName, componentName, delayInSeconds);
}

bool mtsManagerComponentServices::ComponentStop(const std::string & componentName, double delayInSeconds) const
{
    return ComponentStop(LocalProcessName(), componentName, delayInSeconds);
}

bool mtsManagerComponentServices::ComponentStop(const std::string & processName,
                                                const std::string & componentName) const
{
    return ComponentStop(processName, componentName, 0.0);
}

bool mtsManagerComponentServices::ComponentStop(const std::string & processName, const std::string & componentName,
                                                double delayInSeconds) const
{
    return StatusControl(ServiceComponentManagement.Stop, "ComponentStop", "requested component stop: ",
                         mtsComponentStatusControl::COMPONENT_STOP, processName, componentName, delayInSeconds);
}

bool mtsManagerComponentServices::ComponentResume(const std::string & componentName, double delayInSeconds) const
{
    return ComponentResume(LocalProcessName(), componentName, delayInSeconds);
}

bool mtsManagerComponentServices::ComponentResume(const std::string & processName, const std::string & componentName,
                                                  double delayInSeconds) const
{
    return StatusControl(ServiceComponentManagement.Resume, "ComponentResume", "requested component resume: ",
                         mtsComponentStatusControl::COMPONENT_RESUME, processName, componentName, delayInSeconds);
}

mtsComponentState mtsManagerComponentServices::ComponentGetState(const mtsDescriptionComponent & component) const
{
    // CONSTRUCTED is also the answer when the function is not bound, since the state is then never
    // written. A caller that must tell the two apart has to look at the log.
    mtsComponentState state(mtsComponentState::CONSTRUCTED);
    if (CheckBound(ServiceComponentManagement.GetState, "ComponentGetState")) {
        ServiceComponentManagement.GetState(component, state);
    }
    return state;
}

std::string mtsManagerComponentServices::ComponentGetState(const std::string & componentName) const
{
    return ComponentGetState(LocalProcessName(), componentName);
}

std::string mtsManagerComponentServices::ComponentGetState(const std::string & processName,
                                                           const std::string & componentName) const
{
    // Gives the state's name as text. The wait for a state compares against exactly this text, so
    // its stateName has to be spelled the way GetStateName spells it.
    return ComponentGetState(mtsDescriptionComponent(processName, componentName)).GetStateName();
}

bool mtsManagerComponentServices::LoadLibrary(const std::string & fileName) const
{
    return LoadLibrary(LocalProcessName(), fileName);
}

bool mtsManagerComponentServices::LoadLibrary(const std::string & processName, const std::string & fileName) const
{
    // Starts as false, so the caller gets false unless the command sets the flag. The execution
    // result itself is not turned into a log entry here.
    bool loaded = false;
    ServiceComponentManagement.LoadLibrary(mtsDescriptionLoadLibrary(processName, fileName), loaded);
    return loaded;
}

// Log forwarding ----------------------------------------------------------------------------------

void mtsManagerComponentServices::EnableLogForwarding(void) const
{
    // The list of processes is fetched at the moment of the call, so a process that joins later is
    // not in it. If the process query is not bound, the list is empty and the command is sent with
    // no names.
    EnableLogForwarding(GetNamesOfProcesses());
}

void mtsManagerComponentServices::EnableLogForwarding(const NamesType & processNames) const
{
    ServiceLogManagement.Enable(processNames);
}

void mtsManagerComponentServices::DisableLogForwarding(void) const
{
    DisableLogForwarding(GetNamesOfProcesses());
}

void mtsManagerComponentServices::DisableLogForwarding(const NamesType & processNames) const
{
    ServiceLogManagement.Disable(processNames);
}

void mtsManagerComponentServices::GetLogForwardingStates(std::vector<char> & states) const
{
    // The names asked about stay inside this call. A caller that has to know which processes were
    // asked should pass its own list to the other overload.
    GetLogForwardingStates(GetNamesOfProcesses(), states);
}

void mtsManagerComponentServices::GetLogForwardingStates(const NamesType & processNames,
                                                         std::vector<char> & states) const
{
    ServiceLogManagement.GetStates(processNames, states);
}

// Queries -----------------------------------------------------------------------------------------

mtsManagerComponentServices::NamesType mtsManagerComponentServices::GetNamesOfProcesses(void) const
{
    // An empty list can mean that the query is not bound as well as that there is nothing to list.
    // The waits rely on this: to them, an empty list only means "not there yet", and they look
    // again.
    NamesType names;
    if (CheckBound(ServiceGetInfo.GetNamesOfProcesses, "GetNamesOfProcesses")) {
        ServiceGetInfo.GetNamesOfProcesses(names);
    }
    return names;
}

mtsManagerComponentServices::NamesType mtsManagerComponentServices::GetNamesOfComponents(const std::string & processName) const
{
    NamesType names;
    if (CheckBound(ServiceGetInfo.GetNamesOfComponents, "GetNamesOfComponents")) {
        ServiceGetInfo.GetNamesOfComponents(processName, names);
    }
    return names;
}

// On false, both output lists keep what they held before. On true they are replaced, not added to,
// so names from an earlier call do not pile up.
bool mtsManagerComponentServices::GetNamesOfInterfaces(const std::string & processName,
                                                       const std::string & componentName,
                                                       NamesType & interfaceRequiredNames,
                                                       NamesType & interfaceProvidedNames) const
{
    if (!CheckBound(ServiceGetInfo.GetNamesOfInterfaces, "GetNamesOfInterfaces")) {
        return false;
    }
    mtsDescriptionInterface interfaces;
    ServiceGetInfo.GetNamesOfInterfaces(mtsDescriptionComponent(processName, componentName), interfaces);
    interfaceRequiredNames = interfaces.InterfaceRequiredNames;
    interfaceProvidedNames = interfaces.InterfaceProvidedNames;
    return true;
}

std::vector<mtsDescriptionConnection> mtsManagerComponentServices::GetListOfConnections(void) const
{
    // As with the name queries, the list stays empty when the function is not bound, and only the
    // log tells this from having no connections.
    std::vector<mtsDescriptionConnection> connections;
    if (CheckBound(ServiceGetInfo.GetListOfConnections, "GetListOfConnections")) {
        ServiceGetInfo.GetListOfConnections(connections);
    }
    return connections;
}

std::vector<mtsDescriptionComponentClass> mtsManagerComponentServices::GetListOfComponentClasses(void) const
{
    return GetListOfComponentClasses(LocalProcessName());
}

std::vector<mtsDescriptionComponentClass>
mtsManagerComponentServices::GetListOfComponentClasses(const std::string & processName) const
{
    std::vector<mtsDescriptionComponentClass> classes;
    if (CheckBound(ServiceGetInfo.GetListOfComponentClasses, "GetListOfComponentClasses")) {
        ServiceGetInfo.GetListOfComponentClasses(processName, classes);
    }
    return classes;
}

namespace {
    // Asks for the description of one interface, named as the only name of its kind in the request;
    // the description is named "ERROR" until the command writes it.
    template <class _descriptionType>
    _descriptionType GetInterfaceDescription(bool bound, mtsFunctionQualifiedRead & function,
                                             std::vector<std::string> mtsDescriptionInterface::*names,
                                             const std::string & processName, const std::string & componentName,
                                             const std::string & interfaceName)
    {
        _descriptionType description;
        description.InterfaceName = "ERROR";
        // The caller passes the outcome of CheckBound, because that is a member function and this
        // template is not. When it is false, the request is not built and the description goes
        // back under its "ERROR" name.
        if (bound) {
            // The member pointer picks which of the two name lists is filled, and this code adds
            // nothing to the other. Asking for the required interface "In" puts "In" into
            // InterfaceRequiredNames, so one template serves both kinds.
            mtsDescriptionInterface request;
            request.ProcessName = processName;
            request.ComponentName = componentName;
            (request.*names).push_back(interfaceName);
            function(request, description);
        }
        return description;
    }
}

mtsInterfaceCommon::InterfaceProvidedDescription
mtsManagerComponentServices::GetInterfaceProvidedDescription(const std::string & processName,
                                                             const std::string & componentName,
                                                             const std::string & interfaceName) const
{
    // The description type, the function and the name list must all be of the provided kind. The
    // compiler does not catch a wrong list, because both lists have the same type.
    return GetInterfaceDescription<mtsInterfaceCommon::InterfaceProvidedDescription>(
        CheckBound(ServiceGetInfo.GetInterfaceProvidedDescription, "GetInterfaceProvidedDescription"),
        ServiceGetInfo.GetInterfaceProvidedDescription, &mtsDescriptionInterface::InterfaceProvidedNames, processName,
        componentName, interfaceName);
}

mtsInterfaceCommon::InterfaceRequiredDescription
mtsManagerComponentServices::GetInterfaceRequiredDescription(const std::string & processName,
                                                             const std::string & componentName,
                                                             const std::string & interfaceName) const
{
    // Same scheme as for provided interfaces, with the type, the function and the list all of the
    // required kind.
    return GetInterfaceDescription<mtsInterfaceCommon::InterfaceRequiredDescription>(
        CheckBound(ServiceGetInfo.GetInterfaceRequiredDescription, "GetInterfaceRequiredDescription"),
        ServiceGetInfo.GetInterfaceRequiredDescription, &mtsDescriptionInterface::InterfaceRequiredNames, processName,
        componentName, interfaceName);
}

std::vector<double> mtsManagerComponentServices::GetAbsoluteTimeDiffs(const NamesType & processNames) const
{
    // Sized beforehand with one zero per process, so three names start as {0, 0, 0}. If the
    // command writes nothing, the caller still gets a list as long as its names, and a zero is
    // then no measured difference.
    std::vector<double> differences(processNames.size(), 0.0);
    ServiceGetInfo.GetAbsoluteTimeDiffs(processNames, differences);
    return differences;
}

// Waits -------------------------------------------------------------------------------------------

bool mtsManagerComponentServices::WaitFor(const NamesType & names, const std::string & name,
                                          double & timeoutInSeconds, mtsEventReceiverWrite & receiver) const
{
    // One look and at most one sleep. The look comes first, so a name already present returns at
    // once, even with a timeout of zero. False only says that the name was not in this list; the
    // caller has to fetch a new list and call again.
    if (std::find(names.begin(), names.end(), name) != names.end()) {
        return true;
    }
    if (timeoutInSeconds == 0.0) {
        return false;
    }
    const double start = osaGetTime();
    // A negative timeout means waiting without limit. It is left unchanged, so the loop in
    // WaitForStage never sees zero and goes on until the name turns up, looking again after each
    // step even if no event came.
    if (timeoutInSeconds < 0.0) {
        CMN_LOG_CLASS_RUN_VERBOSE << "Waiting for " << name << std::endl;
        receiver.WaitWithTimeout(UnlimitedWaitStep);
        return false;
    }
    CMN_LOG_CLASS_RUN_VERBOSE << "Waiting for " << name << ", timeout = " << timeoutInSeconds << std::endl;
    // With 2.0 seconds left the sleep lasts at most 0.5, with 0.2 left at most 0.2. An event
    // missed between look and sleep therefore costs one short step and not the whole timeout.
    receiver.WaitWithTimeout(std::min(timeoutInSeconds, BoundedWaitStep));
    // Subtracts the time really spent, since an event can end the sleep early. The clamp matters:
    // with 0.3 left and 0.31 spent, the result would be -0.01, which the next call would take for
    // a wait without limit. It also gives the exact 0.0 that the callers test for.
    timeoutInSeconds = std::max(0.0, timeoutInSeconds - (osaGetTime() - start));
    return false;
}

// Repeats look and sleep until the name appears or the time is used up. getNames is called anew on
// each pass, because a stale list could never show the change. The timeout is this function's own
// copy, which WaitFor counts down by reference.
template <class _getNames>
bool mtsManagerComponentServices::WaitForStage(_getNames getNames, const std::string & name, double timeoutInSeconds,
                                               mtsEventReceiverWrite & receiver) const
{
    // With 1.2 seconds and no events, the sleeps last about 0.5, 0.5 and 0.2; the timeout then
    // stands at 0.0 and the final look decides. That look is needed because the name may have
    // appeared during the last sleep.
    for (;;) {
        if (WaitFor(getNames(), name, timeoutInSeconds, receiver)) {
            return true;
        }
        if (timeoutInSeconds == 0.0) {
            // one last look at a fresh list
            return WaitFor(getNames(), name, timeoutInSeconds, receiver);
        }
    }
}

bool mtsManagerComponentServices::WaitFor(const std::string & processName, double timeoutInSeconds)
{
    // No event for new processes is registered, so the AddComponent event serves as the wake-up
    // here, and the steps of the wait find a process that shows up without one.
    return WaitForStage([this] { return GetNamesOfProcesses(); }, processName, timeoutInSeconds,
                        EventReceivers.AddComponent);
}

bool mtsManagerComponentServices::WaitFor(const std::string & processName, const std::string & componentName,
                                          double timeoutInSeconds)
{
    // The process has to be known first, because the component list is asked for by process name.
    // The timeout is passed by value, so it counts anew for each stage: 5.0 allows about 5 seconds
    // for the process and another 5 for the component.
    if (!WaitFor(processName, timeoutInSeconds)) {
        return false;
    }
    return WaitForStage([this, &processName] { return GetNamesOfComponents(processName); }, componentName,
                        timeoutInSeconds, EventReceivers.AddComponent);
}

bool mtsManagerComponentServices::WaitFor(const std::string & processName, const std::string & componentName,
                                          const std::string & stateName, double timeoutInSeconds)
{
    // Waits for the process and the component first, each with the full timeout, before the state
    // gets its own.
    if (!WaitFor(processName, componentName, timeoutInSeconds)) {
        return false;
    }
    // The current state's name is wrapped in a list of one, so the loop for names also works for
    // states. Only the state at the moment of each look counts; one entered and left between two
    // looks is not noticed.
    return WaitForStage([this, &processName, &componentName] {
                            return NamesType(1, ComponentGetState(processName, componentName));
                        },
                        stateName, timeoutInSeconds, EventReceivers.ChangeState);
}
