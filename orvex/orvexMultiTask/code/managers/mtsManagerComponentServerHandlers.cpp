// The server's command handlers, the registry's requests and the events.
#include <mtsManagerComponentServer.h>

#include <mtsManagerGlobal.h>
#include <mtsManagerLocal.h>

#include <osaGetTime.h>
#include <osaSleep.h>
#include <vctDynamicVector.h>

#include <algorithm>

namespace {
    // samples per process of a clock-offset measurement, and the pause after each
    const size_t TimeDiffSamples = 10;
    // Ten samples with this pause after them hold the caller of GetAbsoluteTimeDiffs for about one
    // second per remote process, round trips not counted, so two remote processes take about two
    // seconds.
    const double TimeDiffPause = 0.1;
}

// Two outcomes meet in result: the target client's own answer, and whether the call reached it at
// all. Each early exit writes false itself, because the requester looks at result and not at the
// log. The handler waits for the client's answer, for up to ComponentCreateTimeout, and commands
// queued behind it on the server's thread wait as well.
void mtsManagerComponentServer::InterfaceGCMCommands_ComponentCreate(const mtsDescriptionComponent & componentDescription,
                                                                     bool & result)
{
    // The registry is asked with the process and component names together, so "A" in process P1
    // does not block creating "A" in process P2. Testing first keeps a duplicate request from
    // reaching the client.
    if (GCM->FindComponent(componentDescription.ProcessName, componentDescription.ComponentName)) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceGCMCommands_ComponentCreate: failed to create component: "
                                << componentDescription << "\n"
                                << "InterfaceGCMCommands_ComponentCreate: component already exists" << std::endl;
        result = false;
        return;
    }
    // A local shared pointer, not a reference into the map: it is what keeps the functions alive
    // through the call below if DisconnectCleanup drops the process meanwhile. The other handlers
    // hold their sets in the same way.
    const InterfaceGCMFunctionMapType::SetPointer set =
        InterfaceGCMFunctionMap.GetItem(componentDescription.ProcessName, CMN_LOG_LEVEL_RUN_DEBUG);
    if (!set) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceGCMCommands_ComponentCreate: failed to execute \"Component Create\": "
                                << componentDescription << std::endl;
        result = false;
        return;
    }
    // The client writes result, while executionResult tells whether the command could be executed.
    // A client that runs the command but cannot create the component gives an OK execution with a
    // false result, and that false passes through unchanged.
    const mtsExecutionResult executionResult = set->ComponentCreate(componentDescription, result);
    if (!executionResult.IsOK()) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceGCMCommands_ComponentCreate: failed to execute \"ComponentCreate\": "
                                << componentDescription << "\n"
                                << " error \"" << executionResult << "\"" << std::endl;
        // After a failed execution result may still hold what the caller put there, so it is
        // overwritten.
        result = false;
    }
}

// The registry test is the reverse of ComponentCreate's: the component has to exist already. This
// is a plain write with no reply value, so the requester learns nothing of a failure, which shows
// up in the log alone.
void mtsManagerComponentServer::InterfaceGCMCommands_ComponentConfigure(const mtsDescriptionComponent & componentDescription)
{
    if (!GCM->FindComponent(componentDescription.ProcessName, componentDescription.ComponentName)) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceGCMCommands_ComponentConfigure - no component found: "
                                << componentDescription << std::endl;
        return;
    }
    const InterfaceGCMFunctionMapType::SetPointer set =
        InterfaceGCMFunctionMap.GetItem(componentDescription.ProcessName, CMN_LOG_LEVEL_RUN_DEBUG);
    if (!set) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceGCMCommands_ComponentConfigure: failed to execute \"Component Configure\": "
                                << componentDescription << std::endl;
        return;
    }
    // A set can be in the map while its functions are not bound to the client's commands. Testing
    // this apart from the missing set gives the two cases different log lines.
    if (!set->ComponentConfigure.IsValid()) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceGCMCommands_ComponentConfigure: function not bound to command" << std::endl;
        return;
    }
    set->ComponentConfigure(componentDescription);
}

void mtsManagerComponentServer::InterfaceGCMCommands_ComponentConnect(const mtsDescriptionConnection & connectionDescription)
{
    // The request goes to the process on the client side of the connection, not to the one on the
    // server side. With the client in P1 and the server in P2, it is P1's function set that is
    // called, and P2 is not contacted from here.
    const InterfaceGCMFunctionMapType::SetPointer set =
        InterfaceGCMFunctionMap.GetItem(connectionDescription.Client.ProcessName, CMN_LOG_LEVEL_RUN_DEBUG);
    if (!set) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceGCMCommands_ComponentConnect: failed to execute \"Component Connect\": "
                                << connectionDescription << std::endl;
        return;
    }
    const mtsExecutionResult executionResult = set->ComponentConnect(connectionDescription);
    if (!executionResult.IsOK()) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceGCMCommands_ComponentConnect: failed to execute \"ComponentConnect\": "
                                << connectionDescription << "\n"
                                << " error \"" << executionResult << "\"" << std::endl;
    }
}

// Unlike connect, this goes to the registry and not straight to a process's function set. The
// registry holds the list of connections and reaches a process through ComponentDisconnect further
// down, so calling a set from here would bypass its bookkeeping.
void mtsManagerComponentServer::InterfaceGCMCommands_ComponentDisconnect(const mtsDescriptionConnection & connectionDescription)
{
    if (!GCM->Disconnect(connectionDescription)) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceGCMCommands_ComponentDisconnect: failed to execute \"Component Disconnect\" for: "
                                << connectionDescription << std::endl;
    }
}

// The texts of one of start, stop and resume; the argument's text follows the not-bound text only
// where appendArgument says so.
struct mtsManagerComponentServer::StatusControlTexts {
    // Printed before the component name and " ignored.", so "ComponentStop for " and a component X
    // give "ComponentStop for X ignored."
    const char * Ignored;
    // This text and NoSet have the whole control argument printed right behind them, which is why
    // the texts end in a colon and a space.
    const char * NotFound;
    const char * NoSet;
    const char * NotBound;
    // True for start, whose NotBound text ends in a colon and a space; false for stop and resume,
    // whose texts end at the closing quote. Flag and text have to be changed together.
    bool AppendArgument;
};

// The tests run from the cheapest to the most specific: the server itself, the registry, the
// process's set, the binding of the one function. A request that fails one of them is logged and
// dropped, and the caller gets no reply. The member pointer selects which function of the set is
// called, so the three commands share this order.
void mtsManagerComponentServer::StatusControl(const mtsComponentStatusControl & control, const StatusControlTexts & texts,
                                              mtsFunctionWrite InterfaceGCMFunctionType::* function)
{
    // Matched on the component name alone, whatever process name came with it. These commands run
    // on the server's own thread, so the server's state is not changed through its own command
    // queue; the request ends here with a warning.
    if (IsManagerComponentServer(control.ComponentName)) {
        CMN_LOG_CLASS_RUN_WARNING << texts.Ignored << control.ComponentName << " ignored." << std::endl;
        return;
    }
    if (!GCM->FindComponent(control.ProcessName, control.ComponentName)) {
        CMN_LOG_CLASS_RUN_ERROR << texts.NotFound << control << std::endl;
        return;
    }
    const InterfaceGCMFunctionMapType::SetPointer set =
        InterfaceGCMFunctionMap.GetItem(control.ProcessName, CMN_LOG_LEVEL_RUN_DEBUG);
    if (!set) {
        CMN_LOG_CLASS_RUN_ERROR << texts.NoSet << control << std::endl;
        return;
    }
    // The member pointer is applied to the set of the target process: with
    // &InterfaceGCMFunctionType::ComponentStop and P1's set this is P1's ComponentStop. It is a
    // reference into the set, valid as long as the local pointer holds the set.
    mtsFunctionWrite & call = (*set).*function;
    if (!call.IsValid()) {
        if (texts.AppendArgument) {
            CMN_LOG_CLASS_RUN_ERROR << texts.NotBound << control << std::endl;
        } else {
            CMN_LOG_CLASS_RUN_ERROR << texts.NotBound << std::endl;
        }
        return;
    }
    call(control);
}

void mtsManagerComponentServer::InterfaceGCMCommands_ComponentStart(const mtsComponentStatusControl & componentStatusControl)
{
    // The initialisers are matched to the fields by position: Ignored, NotFound, NoSet, NotBound,
    // AppendArgument. The first four have the same type, so two swapped texts would still compile
    // and merely log the wrong message.
    static const StatusControlTexts texts = {
        "ComponentStart for ",
        "InterfaceGCMCommands_ComponentStart: failed to start component - no component found: ",
        "InterfaceGCMCommands_ComponentStart: failed to get function set: ",
        "InterfaceGCMCommands_ComponentStart: failed to execute \"Component Start\": ", true};
    StatusControl(componentStatusControl, texts, &InterfaceGCMFunctionType::ComponentStart);
}

void mtsManagerComponentServer::InterfaceGCMCommands_ComponentStop(const mtsComponentStatusControl & componentStatusControl)
{
    static const StatusControlTexts texts = {
        "ComponentStop for ",
        "InterfaceGCMCommands_ComponentStop: failed to Stop component - no component found: ",
        "InterfaceGCMCommands_ComponentStop: failed to get function set: ",
        "InterfaceGCMCommands_ComponentStop: failed to execute \"Component Stop\"", false};
    // The text table and the member pointer are chosen separately, and nothing ties them together:
    // both have to name the same command, or a stop would be logged as something else. The same
    // holds for start and resume.
    StatusControl(componentStatusControl, texts, &InterfaceGCMFunctionType::ComponentStop);
}

void mtsManagerComponentServer::InterfaceGCMCommands_ComponentResume(const mtsComponentStatusControl & componentStatusControl)
{
    static const StatusControlTexts texts = {
        "ComponentResume for ",
        "InterfaceGCMCommands_ComponentResume: failed to Resume component - no component found: ",
        "InterfaceGCMCommands_ComponentResume: failed to get function set: ",
        "InterfaceGCMCommands_ComponentResume: failed to execute \"Component Resume\"", false};
    StatusControl(componentStatusControl, texts, &InterfaceGCMFunctionType::ComponentResume);
}

// As a read it runs in the caller's thread, possibly at the same time as commands on the server's
// thread. It therefore works on its arguments, the registry and a set it holds itself, and writes
// no member of the server.
void mtsManagerComponentServer::InterfaceGCMCommands_ComponentGetState(const mtsDescriptionComponent & component,
                                                                       mtsComponentState & state)
{
    if (IsManagerComponentServer(component.ComponentName)) {
        // The server answers for itself without asking the registry or a client: if it can run
        // this handler, it is active.
        state = mtsComponentState::ACTIVE;
        return;
    }
    if (!GCM->FindComponent(component.ProcessName, component.ComponentName)) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceGCMCommands_ComponentGetState: failed to get component state - no component found: "
                                << component << std::endl;
        return;
    }
    // Level 0 keeps the lookup silent, so a miss produces just the warning below.
    const InterfaceGCMFunctionMapType::SetPointer set = InterfaceGCMFunctionMap.GetItem(component.ProcessName, 0);
    if (!set) {
        // The registry knows the component, but its process cannot be asked. The caller gets
        // INITIALIZING and the log a warning, not an error, the same answer as for a set whose
        // function is not bound yet.
        state = mtsComponentState::INITIALIZING;
        CMN_LOG_CLASS_RUN_WARNING << "InterfaceGCMCommands_ComponentGetState: failed to get function set: " << component
                                  << std::endl;
        return;
    }
    if (!set->ComponentGetState.IsValid()) {
        state = mtsComponentState::INITIALIZING;
        CMN_LOG_CLASS_RUN_WARNING << "InterfaceGCMCommands_ComponentGetState: failed to execute \"Component GetState\""
                                  << std::endl;
        return;
    }
    set->ComponentGetState(component, state);
}

void mtsManagerComponentServer::InterfaceGCMCommands_GetNamesOfProcesses(std::vector<std::string> & names)
{
    GCM->GetNamesOfProcesses(names);
}

void mtsManagerComponentServer::InterfaceGCMCommands_GetNamesOfComponents(const std::string & processName,
                                                                          std::vector<std::string> & names)
{
    GCM->GetNamesOfComponents(processName, names);
}

// Both lists come from the registry, so no client process is contacted. Input interfaces are
// listed among the required names and output interfaces among the provided names; the other fields
// of interfaces are not written.
void mtsManagerComponentServer::InterfaceGCMCommands_GetNamesOfInterfaces(const mtsDescriptionComponent & component,
                                                                          mtsDescriptionInterface & interfaces)
{
    GCM->GetNamesOfInterfacesRequiredOrInput(component.ProcessName, component.ComponentName,
                                             interfaces.InterfaceRequiredNames);
    GCM->GetNamesOfInterfacesProvidedOrOutput(component.ProcessName, component.ComponentName,
                                              interfaces.InterfaceProvidedNames);
}

void mtsManagerComponentServer::InterfaceGCMCommands_GetListOfConnections(std::vector<mtsDescriptionConnection> & listOfConnections)
{
    GCM->GetListOfConnections(listOfConnections);
}

void mtsManagerComponentServer::InterfaceGCMCommands_GetListOfComponentClasses(
    const std::string & processName, std::vector<mtsDescriptionComponentClass> & listOfComponentClasses)
{
    // The question concerns a process and not a component, so there is no FindComponent test; the
    // function set decides whether the process can be asked.
    const InterfaceGCMFunctionMapType::SetPointer set = InterfaceGCMFunctionMap.GetItem(processName, CMN_LOG_LEVEL_RUN_DEBUG);
    if (!set) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceGCMCommands_GetListOfComponentClasses: failed to get function set for "
                                << processName << std::endl;
        return;
    }
    if (!set->GetListOfComponentClasses.IsValid()) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceGCMCommands_GetListOfComponentClasses: function not bound to command"
                                << std::endl;
        return;
    }
    set->GetListOfComponentClasses(listOfComponentClasses);
}

// The description type is deduced from the last argument, which lets one body serve provided and
// required interfaces. The template is defined in this source file and its two callers follow it
// here, so a use from another source file would not find the definition.
template <class _descriptionType>
void mtsManagerComponentServer::InterfaceDescription(const char * handlerName, const mtsDescriptionInterface & intfc,
                                                     mtsFunctionQualifiedRead InterfaceGCMFunctionType::* function,
                                                     _descriptionType & description)
{
    // The registry is asked about the component, not about the interface. An interface name that
    // does not exist in a known component passes this test and is left to the client to answer.
    if (!GCM->FindComponent(intfc.ProcessName, intfc.ComponentName)) {
        CMN_LOG_CLASS_RUN_ERROR << handlerName << ": failed to get interface description - no component found: "
                                << intfc.ProcessName << ":" << intfc.ComponentName << std::endl;
        return;
    }
    const InterfaceGCMFunctionMapType::SetPointer set = InterfaceGCMFunctionMap.GetItem(intfc.ProcessName, CMN_LOG_LEVEL_RUN_DEBUG);
    if (!set) {
        CMN_LOG_CLASS_RUN_ERROR << handlerName << ": failed to get function set for " << intfc.ProcessName << std::endl;
        return;
    }
    // The two query functions have the same type, so the member pointer passed in decides which
    // question the client gets. It has to match the description type, which the compiler cannot
    // check.
    mtsFunctionQualifiedRead & call = (*set).*function;
    if (!call.IsValid()) {
        CMN_LOG_CLASS_RUN_ERROR << handlerName << ": function not bound to command" << std::endl;
        return;
    }
    call(intfc, description);
}

void mtsManagerComponentServer::InterfaceGCMCommands_GetInterfaceProvidedDescription(
    const mtsDescriptionInterface & intfc, mtsInterfaceCommon::InterfaceProvidedDescription & description)
{
    // The handler's name is passed as text because the log lines are written in the shared
    // template, where the calling command could not be told otherwise.
    InterfaceDescription("InterfaceGCMCommands_GetInterfaceProvidedDescription", intfc,
                         &InterfaceGCMFunctionType::GetInterfaceProvidedDescription, description);
}

void mtsManagerComponentServer::InterfaceGCMCommands_GetInterfaceRequiredDescription(
    const mtsDescriptionInterface & intfc, mtsInterfaceCommon::InterfaceRequiredDescription & description)
{
    InterfaceDescription("InterfaceGCMCommands_GetInterfaceRequiredDescription", intfc,
                         &InterfaceGCMFunctionType::GetInterfaceRequiredDescription, description);
}

// The process name in lib serves for the routing alone; the client receives just the library name.
// Both early exits set result to false, since no client has been asked that could write it.
void mtsManagerComponentServer::InterfaceGCMCommands_LoadLibrary(const mtsDescriptionLoadLibrary & lib, bool & result)
{
    const InterfaceGCMFunctionMapType::SetPointer set = InterfaceGCMFunctionMap.GetItem(lib.ProcessName, CMN_LOG_LEVEL_RUN_DEBUG);
    if (!set) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceGCMCommands_LoadLibrary: failed to get function set: " << lib << std::endl;
        result = false;
        return;
    }
    if (!set->LoadLibrary.IsValid()) {
        CMN_LOG_CLASS_RUN_ERROR << "InterfaceGCMCommands_LoadLibrary: function not bound to command" << std::endl;
        result = false;
        return;
    }
    set->LoadLibrary(lib.LibraryName, result);
}

// Since this command is not queued, several senders can be in it at once. The text is built in
// local variables alone, so their lines cannot mix. A message becomes "|time process| text".
void mtsManagerComponentServer::InterfaceGCMCommands_PrintLog(const mtsLogMessage & log)
{
    std::string line;
    // The time is taken here, on arrival, from this process's clock and not from the sender's, so
    // lines from processes with different clocks carry comparable times.
    osaGetDateTimeString(line, ':');
    line = "|" + line + " " + log.ProcessName + "| ";
    // the received length is a peer's value: never past the buffer it came with
    line.append(log.Message, std::min<size_t>(log.Length, mtsLogMessage::MessageCapacity));
    // The prefix counts towards the capacity. If it is 30 characters long and the received text
    // fills the buffer, the last 30 characters of that text are cut off; the time and the process
    // name stay whole.
    mtsLogMessage message(line.data(), std::min(line.size(), mtsLogMessage::MessageCapacity));
    // The constructor gets just the text and its length, so the sender's name has to be copied
    // separately for receivers that read the field.
    message.ProcessName = log.ProcessName;
    EventPrintLog(message);
}

void mtsManagerComponentServer::InterfaceGCMCommands_EnableLogForwarding(const std::vector<std::string> & processNames)
{
    SetLogForwarding(processNames, true);
}

void mtsManagerComponentServer::InterfaceGCMCommands_DisableLogForwarding(const std::vector<std::string> & processNames)
{
    SetLogForwarding(processNames, false);
}

void mtsManagerComponentServer::SetLogForwarding(const std::vector<std::string> & processNames, bool state)
{
    // A process without a set is logged and skipped, and the names after it are still served. A
    // name given twice is simply set twice to the same state, and an empty list does nothing.
    for (const std::string & processName : processNames) {
        const InterfaceGCMFunctionMapType::SetPointer set = InterfaceGCMFunctionMap.GetItem(processName, 0);
        if (set) {
            set->SetLogForwarding(state);
        } else {
            CMN_LOG_CLASS_RUN_ERROR << "SetLogForwarding: could not find functions for process " << processName
                                    << std::endl;
        }
    }
}

// The answers are matched to the names by position, so states has to be as long as processNames
// before the loop writes by index. A process that is not known does not stop the loop.
void mtsManagerComponentServer::GetLogForwardingStates(const std::vector<std::string> & processNames,
                                                       std::vector<char> & states)
{
    states.resize(processNames.size());
    for (size_t index = 0; index < processNames.size(); ++index) {
        const InterfaceGCMFunctionMapType::SetPointer set = InterfaceGCMFunctionMap.GetItem(processNames[index], 0);
        if (!set) {
            CMN_LOG_CLASS_RUN_ERROR << "GetLogForwardingStates: could not find functions for process "
                                    << processNames[index] << std::endl;
            continue;
        }
        // a flag that cannot be read counts as off
        bool state = false;
        const mtsExecutionResult executionResult = set->GetLogForwardingState(state);
        // Both parts are needed: an OK execution with the flag off gives 0, and so does a failed
        // execution, whatever state holds then.
        states[index] = (executionResult.IsOK() && state) ? 1 : 0;
    }
}

// The processes are measured one after the other, and the call returns when the last is done, so
// it is unsuited to a caller that must not block. A positive result means that the local clock is
// ahead of that process's clock.
void mtsManagerComponentServer::GetAbsoluteTimeDiffs(const std::vector<std::string> & processNames,
                                                     std::vector<double> & processTimes)
{
    processTimes.resize(processNames.size());
    const mtsManagerLocal * localManager = mtsManagerLocal::GetInstance();
    const std::string localProcessName = localManager->GetProcessName();
    // One local clock gives both ends of the round trip and the reference for the difference;
    // mixing in another clock would add its own offset to the result.
    const osaTimeServer & timeServer = localManager->GetTimeServer();
    vctDynamicVector<double> samples(TimeDiffSamples, 0.0);
    for (size_t index = 0; index < processNames.size(); ++index) {
        const std::string & processName = processNames[index];
        // Written before any test, so the skipped cases below leave a defined 0.0 even when the
        // caller passes in a vector with old values.
        processTimes[index] = 0.0;
        // The offset of this process to itself is zero by definition, so it needs neither a
        // function set nor the wait for ten samples.
        if (processName == localProcessName) {
            continue;
        }
        const InterfaceGCMFunctionMapType::SetPointer set = InterfaceGCMFunctionMap.GetItem(processName, 0);
        if (!set) {
            CMN_LOG_CLASS_RUN_ERROR << "GetAbsoluteTimeDiffs: could not find functions for process " << processName
                                    << std::endl;
            continue;
        }
        samples.SetAll(0.0);
        for (size_t sample = 0; sample < TimeDiffSamples; ++sample) {
            const double start = timeServer.GetAbsoluteTimeInSeconds();
            double remote = 0.0;
            const mtsExecutionResult executionResult = set->GetAbsoluteTimeInSeconds(remote);
            const double trip = timeServer.GetAbsoluteTimeInSeconds() - start;
            if (!executionResult.IsOK()) {
                CMN_LOG_CLASS_RUN_ERROR << "GetAbsoluteTimeDiffs: could not execute command for process " << processName
                                        << ", result = " << executionResult << std::endl;
                // Samples taken before the failure are thrown away. With three good samples of 2.0
                // and seven zeros the mean would be 0.6, a plausible but wrong offset; clearing
                // them all makes it 0.0.
                samples.SetAll(0.0);
                break;
            }
            // The remote clock is assumed to be read halfway through the round trip. With start
            // 100.0, trip 0.2 and remote 97.1 the sample is 100.1 - 97.1 = 3.0. If the two
            // directions take unequal time, half the inequality stays in the sample.
            samples[sample] = (start + trip / 2.0) - remote;
            osaSleep(TimeDiffPause);
        }
        // Dividing by the full count is right because the loop ends with either all ten samples
        // filled or all of them zero.
        processTimes[index] = samples.SumOfElements() / static_cast<double>(TimeDiffSamples);
    }
}

// The registry's way to a process, and the counterpart of the disconnect command above, which goes
// the other way. It must not call GCM->Disconnect, or the request would go round in a circle.
void mtsManagerComponentServer::ComponentDisconnect(const std::string & processName,
                                                    const mtsDescriptionConnection & connection)
{
    const InterfaceGCMFunctionMapType::SetPointer set = InterfaceGCMFunctionMap.GetItem(processName, CMN_LOG_LEVEL_RUN_DEBUG);
    if (!set) {
        CMN_LOG_CLASS_RUN_ERROR << "ComponentDisconnect: failed to get function set for process \"" << processName
                                << "\": " << connection << std::endl;
        return;
    }
    set->ComponentDisconnect(connection);
}

bool mtsManagerComponentServer::DisconnectCleanup(const std::string & processName)
{
    // Besides testing that the process is known, this pointer keeps the set alive while
    // ForgetProcess removes it and its required interface; it is released when this method
    // returns. A second clean-up for the same process finds no set and returns false.
    const InterfaceGCMFunctionMapType::SetPointer set = InterfaceGCMFunctionMap.GetItem(processName, CMN_LOG_LEVEL_RUN_DEBUG);
    if (!set) {
        CMN_LOG_CLASS_RUN_ERROR << "DisconnectCleanup: failed to get function set for process \"" << processName << "\""
                                << std::endl;
        return false;
    }
    // The interface goes with its set, so that a later AddNewClientProcess for the process can add
    // it again; a handler still holding the set keeps it alive until it is done.
    ForgetProcess(processName, CMN_LOG_LEVEL_RUN_ERROR);
    return true;
}

void mtsManagerComponentServer::AddComponentEvent(const mtsDescriptionComponent & component)
{
    EventAddComponent(component);
}

void mtsManagerComponentServer::AddConnectionEvent(const mtsDescriptionConnection & connection)
{
    EventAddConnection(connection);
}

void mtsManagerComponentServer::RemoveConnectionEvent(const mtsDescriptionConnection & connection)
{
    EventRemoveConnection(connection);
}

// The change is passed on as received, without a look at the registry or the function sets, so
// observers of the server's interface see a client's change in the form the client reported it.
void mtsManagerComponentServer::HandleChangeStateEvent(const mtsComponentStateChange & componentStateChange)
{
    CMN_LOG_CLASS_RUN_VERBOSE << "MCS got ChangeState event for " << componentStateChange.ComponentName << std::endl;
    EventChangeState(componentStateChange);
}
