// The client's command handlers: the requests of the components of this process
// ("InterfaceComponentProvided"), carried out here or forwarded to the server, and the requests
// that reach this process ("InterfaceLCMProvided"), carried out on its local manager.
#include <mtsManagerComponentClient.h>

#include <mtsManagerLocal.h>
#include <mtsTaskContinuous.h>

#include <osaDynamicLoader.h>
#include <osaSleep.h>

#include <cmnClassRegister.h>

#include <cmath>
#include <typeinfo>

namespace {
    typedef std::vector<std::string> StringVector;

    // Describes the first named interface of a component through the local manager; the failure
    // text, or empty when described. Further names are ignored.
    template <class _description, class _getter>
    std::string DescribeFirstInterface(const mtsDescriptionInterface & request, const StringVector & names,
                                       const char * kind, _description & description, _getter getDescription) {
        // An empty list is refused here because front() on an empty vector is undefined. With kind
        // "provided" the text returned is "provided interface name not specified".
        if (names.empty()) {
            return std::string(kind) + " interface name not specified";
        }
        // The getter arrives as a pointer to a member of the local manager, so one template serves
        // both provided and required interfaces. The kind appears only in the failure text and
        // does not influence which getter runs.
        if (!(mtsManagerLocal::GetInstance()->*getDescription)(request.ComponentName, names.front(), description, "")) {
            return "failed to get description for component " + request.ComponentName + " " + kind + " interface "
                + names.front();
        }
        return std::string();
    }
}

// The title selects between two texts. With a title such as "Component Start" the line reads as a
// failed execution of that command; with a null title it says that the function is not bound.
void mtsManagerComponentClient::LogNotCarriedOut(const char * handlerName, const char * title) const
{
    if (title) {
        CMN_LOG_CLASS_RUN_ERROR << handlerName << ": failed to execute \"" << title << "\"" << std::endl;
    } else {
        CMN_LOG_CLASS_RUN_ERROR << handlerName << ": function not bound to command" << std::endl;
    }
}

// True means that the caller must now carry out the request itself, on a component that was found
// here. False means that the caller has nothing left to do: the request was either handed to
// ForwardIfBound or refused, and the value does not tell which. The argument pack binds by
// reference and keeps constness, so an output such as the state of ComponentGetState is written
// straight into the caller's variable.
template <class _function, class... _arguments>
bool mtsManagerComponentClient::LocalComponentOrForward(const std::string & processName, const std::string & componentName,
                                                        _function & function, const char * handlerName,
                                                        const char * title, _arguments &... arguments)
{
    // The process is tested before the component, since the local manager is asked only about
    // components of this process. For another process the name goes out unchecked, and finding the
    // component is left to the receiving side.
    if (!IsLocalProcess(processName)) {
        ForwardIfBound(function, handlerName, title, arguments...);
        return false;
    }
    // A name unknown to the local manager ends the request with a log line. Output arguments are
    // not touched on this path, so a caller asking for a state keeps the value it passed in.
    if (!mtsManagerLocal::GetInstance()->GetComponent(componentName)) {
        LogNotCarriedOut(handlerName, title);
        return false;
    }
    return true;
}

// Guards start, stop and resume against being applied to the very component that is handling them.
// A match is logged as a warning, and the true result tells the handler to return at once.
bool mtsManagerComponentClient::IgnoredForThisClient(const char * request, const std::string & componentName) const
{
    if (componentName != GetName()) {
        return false;
    }
    CMN_LOG_CLASS_RUN_WARNING << request << " for " << componentName << " ignored." << std::endl;
    return true;
}

bool mtsManagerComponentClient::IsValidDelay(const char * handlerName, const mtsComponentStatusControl & status) const
{
    // an infinite or undefined pause would hold this thread for good
    if (std::isfinite(status.Delay) && (status.Delay >= 0.0)) {
        // Zero is accepted and means no pause. For example 0.0 and 2.5 pass, while -1.0, infinity
        // and NaN are refused; isfinite is what catches positive infinity, which the comparison
        // with zero alone would let through.
        return true;
    }
    CMN_LOG_CLASS_RUN_ERROR << handlerName << ": invalid delay " << status.Delay << " for component "
                            << status.ComponentName << std::endl;
    return false;
}

// Requests of the components of this process ----------------------------------------------------------

void mtsManagerComponentClient::InterfaceComponentCommands_ComponentCreate(const mtsDescriptionComponent & componentDescription,
                                                                           bool & result)
{
    // For this process the LCM handler is called directly, so a local request and one arriving
    // from outside go through the same code and set the result in the same way.
    if (IsLocalProcess(componentDescription.ProcessName)) {
        InterfaceLCMCommands_ComponentCreate(componentDescription, result);
        return;
    }
    // Two separate answers come back: the execution result says whether the call itself went
    // through, and the result argument says whether the component was created. Only the first is
    // examined and logged here.
    const mtsExecutionResult executionResult = InterfaceLCMFunction.ComponentCreate(componentDescription, result);
    if (!executionResult.IsOK()) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceComponentCommands_ComponentCreate: failed to execute \"Component Create\" command ("
                                << executionResult << ")" << std::endl;
    }
}

void mtsManagerComponentClient::InterfaceComponentCommands_ComponentConfigure(const mtsDescriptionComponent & componentDescription)
{
    if (IsLocalProcess(componentDescription.ProcessName)) {
        InterfaceLCMCommands_ComponentConfigure(componentDescription);
        return;
    }
    ForwardIfBound(InterfaceLCMFunction.ComponentConfigure, "InterfaceComponentCommands_ComponentConfigure",
                   "Component Configure", componentDescription);
}

void mtsManagerComponentClient::InterfaceComponentCommands_ComponentConnect(const mtsDescriptionConnection & connectionDescription)
{
    // The command has no result argument, so the outcome is dropped here; code that needs it calls
    // ComponentConnectOutcome directly.
    ComponentConnectOutcome(connectionDescription);
}

// Decides who makes the connection and reports it as a bool. On the local path the value is the
// full outcome of ConnectOutcome; on the forwarded path it says only that the call was executed in
// order, since the description is passed in and no connection result comes back.
bool mtsManagerComponentClient::ComponentConnectOutcome(const mtsDescriptionConnection & connectionDescription)
{
    const mtsManagerLocal * localManager = mtsManagerLocal::GetInstance();
    const std::string processName = localManager->GetProcessName();
    // A standalone configuration takes the local path whatever the process names are. Otherwise
    // both ends must be in this process: seen from "P1", a link P1 to P1 is made here, while P1 to
    // P2, and also P2 to P2, go to the server.
    if ((localManager->GetConfiguration() == mtsManagerLocal::LCM_CONFIG_STANDALONE)
        || ((connectionDescription.Client.ProcessName == processName)
            && (connectionDescription.Server.ProcessName == processName))) {
        return ConnectOutcome(connectionDescription);
    }
    const mtsExecutionResult executionResult = InterfaceLCMFunction.Connect(connectionDescription);
    if (!executionResult.IsOK()) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceComponentCommands_ComponentConnect: failed to execute \"Component Connect\" command ("
                                << executionResult << ")" << std::endl;
        return false;
    }
    return true;
}

void mtsManagerComponentClient::InterfaceComponentCommands_ComponentDsconnect(const mtsDescriptionConnection & connectionDescription)
{
    // also for two components of this process: the global manager takes every connection down
    ForwardIfBound(InterfaceLCMFunction.Disconnect, "InterfaceComponentCommands_ComponentDsconnect",
                   "Component Disconnect", connectionDescription);
}

void mtsManagerComponentClient::InterfaceComponentCommands_ComponentStart(const mtsComponentStatusControl & componentStatusControl)
{
    // The existence test happens inside the condition, so the LCM handler below runs only for a
    // component that the local manager knows. Stop, resume and the state request follow the same
    // pattern.
    if (LocalComponentOrForward(componentStatusControl.ProcessName, componentStatusControl.ComponentName,
                                InterfaceLCMFunction.ComponentStart, "InterfaceComponentCommands_ComponentStart",
                                "Component Start", componentStatusControl)) {
        InterfaceLCMCommands_ComponentStart(componentStatusControl);
    }
}

void mtsManagerComponentClient::InterfaceComponentCommands_ComponentStop(const mtsComponentStatusControl & componentStatusControl)
{
    if (LocalComponentOrForward(componentStatusControl.ProcessName, componentStatusControl.ComponentName,
                                InterfaceLCMFunction.ComponentStop, "InterfaceComponentCommands_ComponentStop",
                                "Component Stop", componentStatusControl)) {
        InterfaceLCMCommands_ComponentStop(componentStatusControl);
    }
}

void mtsManagerComponentClient::InterfaceComponentCommands_ComponentResume(const mtsComponentStatusControl & componentStatusControl)
{
    if (LocalComponentOrForward(componentStatusControl.ProcessName, componentStatusControl.ComponentName,
                                InterfaceLCMFunction.ComponentResume, "InterfaceComponentCommands_ComponentResume",
                                "Component Resume", componentStatusControl)) {
        InterfaceLCMCommands_ComponentResume(componentStatusControl);
    }
}

void mtsManagerComponentClient::InterfaceComponentCommands_ComponentGetState(const mtsDescriptionComponent & component,
                                                                             mtsComponentState & state)
{
    // The state is passed along as one of the forwarded arguments, so whichever path is taken
    // writes into the caller's variable, except when a local component is not found.
    if (LocalComponentOrForward(component.ProcessName, component.ComponentName, InterfaceLCMFunction.ComponentGetState,
                                "InterfaceComponentCommands_ComponentGetState", "Component GetState", component, state)) {
        InterfaceLCMCommands_ComponentGetState(component, state);
    }
}

void mtsManagerComponentClient::InterfaceComponentCommands_GetNamesOfProcesses(std::vector<std::string> & names)
{
    ForwardIfBound(InterfaceLCMFunction.GetNamesOfProcesses, "InterfaceComponentCommands_GetNamesOfProcesses",
                   "GetNamesOfProcesses", names);
}

void mtsManagerComponentClient::InterfaceComponentCommands_GetNamesOfComponents(const std::string & processName,
                                                                                std::vector<std::string> & names)
{
    // There is no local shortcut: the question goes out even when the process named is this one.
    // The interface, connection and component class lists below are requested the same way.
    ForwardIfBound(InterfaceLCMFunction.GetNamesOfComponents, "InterfaceComponentCommands_GetNamesOfComponents",
                   "GetNamesOfComponents", processName, names);
}

void mtsManagerComponentClient::InterfaceComponentCommands_GetNamesOfInterfaces(const mtsDescriptionComponent & component,
                                                                                mtsDescriptionInterface & interfaces)
{
    ForwardIfBound(InterfaceLCMFunction.GetNamesOfInterfaces, "InterfaceComponentCommands_GetNamesOfInterfaces",
                   "GetNamesOfInterfaces", component, interfaces);
}

void mtsManagerComponentClient::InterfaceComponentCommands_GetListOfConnections(std::vector<mtsDescriptionConnection> & listOfConnections)
{
    ForwardIfBound(InterfaceLCMFunction.GetListOfConnections, "InterfaceComponentCommands_GetListOfConnections",
                   "GetListOfConnections", listOfConnections);
}

void mtsManagerComponentClient::InterfaceComponentCommands_GetListOfComponentClasses(
    const std::string & processName, std::vector<mtsDescriptionComponentClass> & listOfComponentClasses)
{
    ForwardIfBound(InterfaceLCMFunction.GetListOfComponentClasses, "InterfaceComponentCommands_GetListOfComponentClasses",
                   "GetListOfComponentClasses", processName, listOfComponentClasses);
}

void mtsManagerComponentClient::InterfaceComponentCommands_GetInterfaceProvidedDescription(
    const mtsDescriptionInterface & intfc, mtsInterfaceCommon::InterfaceProvidedDescription & description)
{
    // Descriptions of local interfaces are read from the local manager without a round trip. The
    // forwarded form below passes a null title, unlike the requests above that name their command.
    if (IsLocalProcess(intfc.ProcessName)) {
        InterfaceLCMCommands_GetInterfaceProvidedDescription(intfc, description);
        return;
    }
    ForwardIfBound(InterfaceLCMFunction.GetInterfaceProvidedDescription,
                   "InterfaceComponentCommands_GetInterfaceProvidedDescription", nullptr, intfc, description);
}

void mtsManagerComponentClient::InterfaceComponentCommands_GetInterfaceRequiredDescription(
    const mtsDescriptionInterface & intfc, mtsInterfaceCommon::InterfaceRequiredDescription & description)
{
    if (IsLocalProcess(intfc.ProcessName)) {
        InterfaceLCMCommands_GetInterfaceRequiredDescription(intfc, description);
        return;
    }
    ForwardIfBound(InterfaceLCMFunction.GetInterfaceRequiredDescription,
                   "InterfaceComponentCommands_GetInterfaceRequiredDescription", nullptr, intfc, description);
}

void mtsManagerComponentClient::InterfaceComponentCommands_LoadLibrary(const mtsDescriptionLoadLibrary & lib, bool & result)
{
    // The local handler needs only the library name, while the forwarded call sends the whole
    // description, because the process name in it tells the receiver where the library is to be
    // loaded.
    if (IsLocalProcess(lib.ProcessName)) {
        InterfaceLCMCommands_LoadLibrary(lib.LibraryName, result);
        return;
    }
    ForwardIfBound(InterfaceLCMFunction.LoadLibrary, "InterfaceComponentCommands_LoadLibrary", nullptr, lib, result);
}

void mtsManagerComponentClient::InterfaceComponentCommands_EnableLogForwarding(const std::vector<std::string> & processNames)
{
    ForwardIfBound(InterfaceLCMFunction.EnableLogForwarding, "InterfaceComponentCommands_EnableLogForwarding", nullptr,
                   processNames);
}

void mtsManagerComponentClient::InterfaceComponentCommands_DisableLogForwarding(const std::vector<std::string> & processNames)
{
    ForwardIfBound(InterfaceLCMFunction.DisableLogForwarding, "InterfaceComponentCommands_DisableLogForwarding", nullptr,
                   processNames);
}

void mtsManagerComponentClient::InterfaceComponentCommands_GetLogForwardingStates(const std::vector<std::string> & processNames,
                                                                                  std::vector<char> & states)
{
    // Clearing first keeps entries of an earlier call from being mixed with the new answer, as the
    // local path appends rather than assigns.
    states.clear();
    // Only a question about this process alone is answered here. On "P1", the list {P1} gives one
    // entry, 1 or 0, while {P1, P2} is forwarded whole, so that a single place fills the states
    // for the list.
    if ((processNames.size() == 1) && (processNames.front() == mtsManagerLocal::GetInstance()->GetProcessName())) {
        states.push_back(mtsManagerLocal::GetLogForwardingState() ? 1 : 0);
        return;
    }
    ForwardIfBound(InterfaceLCMFunction.GetLogForwardingStates, "InterfaceComponentCommands_GetLogForwardingStates",
                   nullptr, processNames, states);
}

void mtsManagerComponentClient::InterfaceComponentCommands_GetAbsoluteTimeDiffs(const std::vector<std::string> & processNames,
                                                                                std::vector<double> & processTimes)
{
    ForwardIfBound(InterfaceLCMFunction.GetAbsoluteTimeDiffs, "InterfaceComponentCommands_GetAbsoluteTimeDiffs", nullptr,
                   processNames, processTimes);
}

void mtsManagerComponentClient::GetAbsoluteTimeDiffs(std::vector<std::string> & processNames,
                                                     std::vector<double> & processTimeDiffs)
{
    // The order matters: the names obtained here are the input of the time request that follows.
    // The caller's list is therefore an output of this method, not a selection of processes.
    InterfaceComponentCommands_GetNamesOfProcesses(processNames);
    InterfaceComponentCommands_GetAbsoluteTimeDiffs(processNames, processTimeDiffs);
}

// Requests carried out in this process --------------------------------------------------------------

void mtsManagerComponentClient::InterfaceLCMCommands_ComponentCreate(const mtsDescriptionComponent & componentDescription,
                                                                     bool & result)
{
    // Creation belongs to the thread of the current main task when there is one. The rest of this
    // handler either does the work in the calling thread or passes it to that task through its
    // function set.
    const mtsTaskContinuous * mainTask = mtsManagerLocal::GetInstance()->GetCurrentMainTask();
    // Both pointers are compared as mtsComponent, the base they share, so the test is about the
    // same object whatever its derived type. With no main task, or with this client as the main
    // task, there is no other component to hand the work to.
    if (!mainTask || (static_cast<const mtsComponent *>(mainTask) == this)) {
        CreateAndAddComponent(componentDescription, result);
        return;
    }
    // Set before the lookups so that both early returns below report a failure instead of leaving
    // the caller's old value standing.
    result = false;
    const std::string & mainTaskName = mainTask->GetName();
    CMN_LOG_CLASS_RUN_VERBOSE << "ComponentCreate: planning to call main task " << mainTaskName << " to create component "
                              << componentDescription.ComponentName << std::endl;
    // The shared pointer keeps the function set alive for the duration of the call, even if the
    // component's entry is taken out of the map meanwhile.
    const InterfaceComponentFunctionMapType::SetPointer set =
        InterfaceComponentFunctionMap.GetItem(mainTaskName, CMN_LOG_LEVEL_RUN_DEBUG);
    if (!set) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceLCMCommands_ComponentCreate: failed to find function set for main task "
                                << mainTaskName << std::endl;
        return;
    }
    // Finding a set does not imply that its functions are bound, so the one about to be called is
    // tested separately and gets its own message.
    if (!set->ComponentCreate.IsValid()) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceLCMCommands_ComponentCreate: failed to find valid function for main task "
                                << mainTaskName << std::endl;
        return;
    }
    // the main task creates and adds the component in its own thread and writes the result
    const mtsExecutionResult executionResult = set->ComponentCreate(componentDescription, result);
    // The result argument counts only if the command ran to its end. After any other execution
    // result, such as a time-out, the main task may not have written it, so it is forced to false;
    // a success here can still carry a false result from the creation itself.
    if (executionResult.GetResult() != mtsExecutionResult::RESULT_SUCCEEDED) {
        result = false;
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceLCMCommands_ComponentCreate: main task " << mainTaskName
                                << " did not create component " << componentDescription.ComponentName << " ("
                                << executionResult << ")" << std::endl;
    }
}

void mtsManagerComponentClient::InterfaceLCMCommands_ComponentConfigure(const mtsDescriptionComponent & componentDescription)
{
    // The component is looked up again by name because this handler also serves requests from
    // outside, which have not gone through any local check.
    mtsComponent * component = mtsManagerLocal::GetInstance()->GetComponent(componentDescription.ComponentName);
    if (!component) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceLCMCommands_ComponentConfigure - no component found: "
                                << componentDescription.ComponentName << std::endl;
        return;
    }
    // Configure runs in the calling thread, not in the component's own. The text it receives is
    // the field that also holds the serialized constructor argument, so a configure request must
    // put its configuration there.
    component->Configure(componentDescription.ConstructorArgSerialized);
}

void mtsManagerComponentClient::InterfaceLCMCommands_ComponentConnect(const mtsDescriptionConnection & connectionDescription)
{
    // As with the component side command, no result can be returned to the sender; what happened
    // is visible only through the log and through the connection itself.
    ConnectOutcome(connectionDescription);
}

void mtsManagerComponentClient::InterfaceLCMCommands_ComponentDisconnect(const mtsDescriptionConnection & connectionDescription)
{
    mtsManagerLocal * localManager = mtsManagerLocal::GetInstance();
    const mtsDescriptionConnection::Endpoint & client = connectionDescription.Client;
    const mtsDescriptionConnection::Endpoint & server = connectionDescription.Server;
    // An end already gone (a peer's proxy removed as its process left) means nothing is left to
    // disconnect. Components leave the map only under the unbinding lock, so the look and the
    // disconnection see the same two components.
    const std::unique_lock<std::recursive_mutex> unbinding = localManager->HoldUnbinding();
    // Both lookups come first because DisconnectLocally logs an error for a missing component, and
    // here a missing end is an ordinary case that should pass quietly. DisconnectLocally takes the
    // unbinding lock again in this same thread, which works only because the mutex is recursive.
    if (localManager->GetComponent(client.ComponentName) && localManager->GetComponent(server.ComponentName)
        && DisconnectLocally(client.ComponentName, client.InterfaceName, server.ComponentName, server.InterfaceName)) {
        CMN_LOG_CLASS_RUN_VERBOSE << "InterfaceLCMCommands_ComponentDisconnect: successfully disconnected: "
                                  << connectionDescription << std::endl;
    }
}

void mtsManagerComponentClient::InterfaceLCMCommands_ComponentStart(const mtsComponentStatusControl & componentStatusControl)
{
    const std::string & componentName = componentStatusControl.ComponentName;
    // The name is tested first, so a request aimed at this client yields just the "ignored"
    // warning. The delay is checked here, before the request is handed on, so that an unusable
    // pause never reaches the main task's thread.
    if (IgnoredForThisClient("ComponentStart", componentName)
        || !IsValidDelay("InterfaceLCMCommands_ComponentStart", componentStatusControl)) {
        return;
    }
    const mtsTaskContinuous * mainTask = mtsManagerLocal::GetInstance()->GetCurrentMainTask();
    // The same choice as in ComponentCreate: without a separate main task the start is done from
    // this thread. The complete status is passed on either way, so the delay travels with the
    // name.
    if (!mainTask || (static_cast<const mtsComponent *>(mainTask) == this)) {
        CMN_LOG_CLASS_RUN_VERBOSE << "ComponentStart: starting component " << componentName << " from MCC" << std::endl;
        StartComponentByName(componentStatusControl);
        return;
    }
    const std::string & mainTaskName = mainTask->GetName();
    CMN_LOG_CLASS_RUN_VERBOSE << "ComponentStart: planning to call main task " << mainTaskName << " to start component "
                              << componentName << std::endl;
    // The set looked up is that of the main task, not of the component to be started: the main
    // task is the one that executes the start, and the component's name is only the argument.
    const InterfaceComponentFunctionMapType::SetPointer set =
        InterfaceComponentFunctionMap.GetItem(mainTaskName, CMN_LOG_LEVEL_RUN_DEBUG);
    if (!set) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceLCMCommands_ComponentStart: failed to find function set for main task "
                                << mainTaskName << std::endl;
        return;
    }
    if (!set->ComponentStart.IsValid()) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceLCMCommands_ComponentStart: failed to find valid function for main task "
                                << mainTaskName << ", trying to start component " << componentName << std::endl;
        return;
    }
    // queued in the main task; not waited for
    set->ComponentStart(componentStatusControl);
}

void mtsManagerComponentClient::InterfaceLCMCommands_ComponentStop(const mtsComponentStatusControl & componentStatusControl)
{
    if (IgnoredForThisClient("ComponentStop", componentStatusControl.ComponentName)) {
        return;
    }
    // Unlike the start, a stop goes through the set of the component concerned, so no main task is
    // involved. A component that has no set in the map cannot be stopped by this command.
    const InterfaceComponentFunctionMapType::SetPointer set =
        InterfaceComponentFunctionMap.GetItem(componentStatusControl.ComponentName, CMN_LOG_LEVEL_RUN_DEBUG);
    if (!set) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceLCMCommands_ComponentStop: failed to execute \"Component Stop\"" << std::endl;
        return;
    }
    if (!set->ComponentStop.IsValid()) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceLCMCommands_ComponentStop: failed to execute \"Component Stop\""
                                << componentStatusControl << std::endl;
        return;
    }
    // The function takes no argument: the set already identifies the component, and the delay in
    // the request plays no part in a stop.
    set->ComponentStop();
}

void mtsManagerComponentClient::InterfaceLCMCommands_ComponentResume(const mtsComponentStatusControl & componentStatusControl)
{
    const std::string & componentName = componentStatusControl.ComponentName;
    if (IgnoredForThisClient("ComponentResume", componentName)) {
        return;
    }
    // Resume works on the component object directly and needs neither a function set nor the main
    // task. The lookup precedes the delay check, so an unknown name is reported as such even if
    // its delay is invalid too.
    mtsComponent * component = mtsManagerLocal::GetInstance()->GetComponent(componentName);
    if (!component) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceLCMCommands_ComponentResume - no component found: " << componentName
                                << std::endl;
        return;
    }
    if (!IsValidDelay("InterfaceLCMCommands_ComponentResume", componentStatusControl)) {
        return;
    }
    // The pause is spent in the thread that runs this handler, so other commands served by that
    // thread wait for it as well. It comes before Start because the delay is meant to postpone the
    // resumption.
    osaSleep(componentStatusControl.Delay);
    component->Start();
}

void mtsManagerComponentClient::InterfaceLCMCommands_ComponentGetState(const mtsDescriptionComponent & component,
                                                                       mtsComponentState & state)
{
    // the manager components have no function sets: their state is governed by the local manager
    if ((component.ComponentName == GetName()) || IsManagerComponentServer(component.ComponentName)) {
        // Answered without asking anyone: the reply is fixed and does not reflect a measured state
        // of the manager component.
        state = mtsComponentState(mtsComponentState::ACTIVE);
        return;
    }
    // A missing set is an expected answer here, reported by the warning below.
    const InterfaceComponentFunctionMapType::SetPointer set = InterfaceComponentFunctionMap.GetItem(component.ComponentName, 0);
    if (!set) {
        // The state is given a definite value even when the component cannot be asked.
        // INITIALIZING therefore covers several situations: a component whose set or function is
        // not ready yet, and a name that is not known here at all, as requests from outside are
        // not checked for existence first.
        state = mtsComponentState(mtsComponentState::INITIALIZING);
        CMN_LOG_CLASS_RUN_WARNING << "InterfaceLCMCommands_ComponentGetState: failed to find required interface for component "
                                  << component.ComponentName << std::endl;
        return;
    }
    if (!set->ComponentGetState.IsValid()) {
        state = mtsComponentState(mtsComponentState::INITIALIZING);
        CMN_LOG_CLASS_RUN_WARNING << "InterfaceLCMCommands_ComponentGetState: failed to execute \"Component GetState\" "
                                  << component << std::endl;
        return;
    }
    set->ComponentGetState(state);
}

void mtsManagerComponentClient::InterfaceLCMCommands_GetInterfaceProvidedDescription(
    const mtsDescriptionInterface & intfc, mtsInterfaceCommon::InterfaceProvidedDescription & description)
{
    // The getter type is deduced from this member pointer, which requires the named member to have
    // a single overload; adding a second one would stop the call from compiling. The same holds
    // for the required variant below.
    const std::string failure = DescribeFirstInterface(intfc, intfc.InterfaceProvidedNames, "provided", description,
                                                       &mtsManagerLocal::GetInterfaceProvidedDescription);
    // The command has no result argument, so an unknown component or an empty name list shows only
    // in the log of this process, not in the answer to the sender.
    if (!failure.empty()) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceLCMCommands_GetInterfaceProvidedDescription: " << failure << std::endl;
    }
}

void mtsManagerComponentClient::InterfaceLCMCommands_GetInterfaceRequiredDescription(
    const mtsDescriptionInterface & intfc, mtsInterfaceCommon::InterfaceRequiredDescription & description)
{
    const std::string failure = DescribeFirstInterface(intfc, intfc.InterfaceRequiredNames, "required", description,
                                                       &mtsManagerLocal::DescribeInterfaceRequired);
    if (!failure.empty()) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceLCMCommands_GetInterfaceRequiredDescription: " << failure << std::endl;
    }
}

void mtsManagerComponentClient::InterfaceLCMCommands_LoadLibrary(const std::string & fileName, bool & result)
{
    // Loading code named by another process is this command's job; a name the loader would cut
    // short at a NUL, or none at all, is refused.
    result = false;
    // A std::string can hold a NUL in the middle, while the loader receives a C string. For the
    // eight characters "good\0bad", find returns 4 and the name is refused; otherwise "good" would
    // be loaded under a name the sender did not give.
    if (fileName.empty() || (fileName.find('\0') != std::string::npos)) {
        // Going through c_str makes the message end at the first NUL, so the log shows the part
        // that the loader would have used.
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceLCMCommands_LoadLibrary: invalid library name \"" << fileName.c_str() << "\""
                                << std::endl;
        return;
    }
    // Written before the load, since a library's static initialisers run while it is being loaded;
    // if they bring the process down, the log still names the library.
    CMN_LOG_CLASS_RUN_WARNING << "InterfaceLCMCommands_LoadLibrary: loading library \"" << fileName << "\"" << std::endl;
    // the library stays loaded when the loader goes, with the classes it registered
    osaDynamicLoader loader;
    result = loader.Load(fileName.c_str());
}

void mtsManagerComponentClient::InterfaceLCMCommands_GetListOfComponentClasses(std::vector<mtsDescriptionComponentClass> & listOfComponentClasses)
{
    // Entries are appended to the caller's list without clearing it. Every registered class is
    // looked at, but only those that fit one of the two creation forms below are listed.
    for (cmnClassRegister::const_iterator entry = cmnClassRegister::begin(); entry != cmnClassRegister::end(); ++entry) {
        const cmnClassServicesBase * services = entry->second;
        mtsDescriptionComponentClass componentClass;
        componentClass.ClassName = entry->first;
        // This form is tried first, so a class with a one-argument constructor is described by its
        // real argument type even if it could be created dynamically as well.
        if (services->HasOneArgConstructor()) {
            // If the argument's class services are not available, both argument fields keep their
            // initial values, but the class is still listed.
            if (const cmnClassServicesBase * argument = services->GetArgumentClassServices()) {
                componentClass.ArgType = argument->GetName();
                // The id comes from type_info::name, whose text is chosen by the compiler. It
                // suits comparison between processes built alike and is not a readable or portable
                // type name.
                componentClass.ArgTypeId = argument->TypeInfo()->name();
            }
        } else if (services->HasDynamicCreation() && services->IsDerivedFrom<mtsComponent>()) {
            // A component without a registered one-argument constructor is presented as taking a
            // string, so users of the list find an argument type for it too. The mtsComponent test
            // keeps other dynamically creatable classes, such as plain data types, out of this
            // branch.
            componentClass.ArgType = "std::string";
            componentClass.ArgTypeId = typeid(std::string).name();
        } else {
            continue;
        }
        listOfComponentClasses.push_back(componentClass);
    }
}

void mtsManagerComponentClient::InterfaceLCMCommands_SetLogForwarding(const bool & state)
{
    if (!state) {
        // The message precedes the switch-off here and follows the switch-on in the other branch.
        // In both cases it is logged while forwarding is enabled, so the receiver of the forwarded
        // log can see the change; swapping either pair would keep that line local.
        CMN_LOG_CLASS_RUN_VERBOSE << "Disabling log forwarding" << std::endl;
        mtsManagerLocal::SetLogForwarding(false);
    } else {
        mtsManagerLocal::SetLogForwarding(true);
        CMN_LOG_CLASS_RUN_VERBOSE << "Enabled log forwarding" << std::endl;
    }
}

void mtsManagerComponentClient::InterfaceLCMCommands_GetLogForwardingState(bool & state)
{
    // The flag is read through a static member, so it is one setting for the whole process and not
    // one per component. It is the same flag that the single-process shortcut in
    // GetLogForwardingStates reads.
    state = mtsManagerLocal::GetLogForwardingState();
}

void mtsManagerComponentClient::InterfaceLCMCommands_GetAbsoluteTimeInSeconds(double & time)
{
    // The time is read when the command runs, from the time server owned by the local manager, so
    // it reflects this process's own clock reference and not that of the sender.
    time = mtsManagerLocal::GetInstance()->GetTimeServer().GetAbsoluteTimeInSeconds();
}
