/*
 * Shows the components and connections of the running system as a graph in an external viewer
 * program, driven by text commands over a pipe. The task's first cycles start that program and a
 * reader thread, then send the whole graph; afterwards manager events become single update
 * commands. The reader puts one reply line at a time into UDrawResponse, wakes the task and waits
 * on ReaderSignal; ProcessResponse acts on the line, empties the slot and raises the signal, so a
 * reply is never overwritten before it is handled. Menu choices in the viewer end as calls to the
 * manager services, and the picture follows through the events those calls cause.
 */
#include <mtsComponentViewer.h>

#include <mtsComponentStateChange.h>
#include <mtsDescriptionComponent.h>
#include <mtsManagerComponentBase.h>
#include <mtsManagerComponentServices.h>
#include <mtsManagerGlobal.h>

#include <osaSleep.h>

#include <cstdio>
#include <stdexcept>

CMN_IMPLEMENT_SERVICES_DERIVED_ONEARG(mtsComponentViewer, mtsTaskFromSignal, mtsStdString)

namespace {
    // replies are single lines of at most this many characters, newline counted
    constexpr int MaxResponseLength = 256;
    // the reader's wait for the task to consume a reply while the viewer is active
    constexpr double ReaderWaitActive = 3.0;
    // the first reply is awaited this many times 10 ms
    constexpr int FirstResponsePolls = 100;
    // how long clean-up waits for the reader
    constexpr double ReaderStopTimeout = 5.0;

    const char * const GraphViewerProgram = "uDrawGraph";
    const char * const TitleText = "window(title(\"ORVEX Component Viewer\"))\n";
    // The first string of each menu_entry is the id the viewer sends back. ProcessMenuSelection
    // compares these ids and ActivateMenuItems lists them, so a renamed id has to change in all
    // three places.
    const char * const AppMenuText =
        "app_menu(create_menus([menu_entry(\"redraw\", \"Redraw graph\"), menu_entry(\"showproxies\", \"Show proxies\"), "
        "menu_entry(\"hideproxies\", \"Hide proxies\"), blank, menu_entry(\"connectStart\", \"Connect Start...\"), "
        "menu_entry(\"connectFinish\", \"Connect Finish\"), menu_entry(\"connectCancel\", \"Connect Cancel\")]))\n";
    // Rules by type: the type words must match those written by GetAddConnectionText
    // ("CONNECTION") and GetAddComponentText ("USER"), and the entry ids those compared in
    // ProcessPopupEdge and ProcessPopupNode.
    const char * const VisualRulesText =
        "visual(new_rules([er(\"CONNECTION\", [m([menu_entry(\"disconnect\", \"Disconnect\")])]), "
        "nr(\"USER\", [m([menu_entry(\"start\", \"Start\"), menu_entry(\"stop\", \"Stop\")])])]))\n";
    const char * const DragAndDropText = "drag_and_drop(dragging_on)\n";
    const char * const NewGraphText = "graph(new([]))\n";
    const char * const LayoutText = "menu(layout(improve_all))\n";
    const char * const ConnectStatusText =
        "window(show_status(\"Starting connection: choose required and provided interfaces\"))\n";
    const char * const EmptyStatusText = "window(show_status(\"\"))\n";

    // Both prefixes must equal the menu label passed to AddInterfaceMenu plus a colon, since
    // ProcessPopupNode tells the two kinds of interface apart by them.
    const std::string RequiredPrefix = "Required:";
    const std::string ProvidedPrefix = "Provided:";

    bool EndsWith(const std::string & text, const std::string & end)
    {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

    bool StartsWith(const std::string & text, const std::string & start)
    {
        // A text shorter than the prefix compares unequal, so no length test is needed.
        return text.compare(0, start.size(), start) == 0;
    }

    // The escaped "process:component" is the node's key in the viewer. Every command on a node
    // must build it here, or it would address another node; ParseArgs and ParseProcessAndComponent
    // turn it back into the two names.
    std::string NodeId(const std::string & processName, const std::string & componentName)
    {
        return mtsComponentViewer::Escape(processName + ":" + componentName);
    }

    // The signed form is what ProcessPopupEdge reads back with %d. An ID above the int range
    // survives the round trip: 4294967295 is written as "-1", read as -1 and cast back to
    // 4294967295.
    std::string EdgeId(uint32_t connectionID)
    {
        return std::to_string(static_cast<int>(connectionID));
    }

    // ", submenu_entry(...)" of one kind of interfaces; nothing without names
    void AddInterfaceMenu(std::string & text, const std::string & label, const std::vector<std::string> & names)
    {
        if (names.empty()) {
            return;
        }
        // A list just opened with "[" takes its first entry without a comma; after any other entry
        // one is needed.
        if (!EndsWith(text, "[")) {
            text += ", ";
        }
        text += "submenu_entry(\"" + label + "\", \"" + label + "\", [";
        for (size_t index = 0; index < names.size(); ++index) {
            const std::string name = mtsComponentViewer::Escape(names[index]);
            // The entry's id carries the label and its visible text does not: label "Required" and
            // name "in" give menu_entry("Required:in", "in").
            text += (index ? ", " : "") + std::string("menu_entry(\"") + label + ":" + name + "\", \"" + name + "\")";
        }
        text += "])";
    }
}

mtsComponentViewer::mtsComponentViewer(const std::string & name):
    mtsTaskFromSignal(name, 256),
    UDrawPipe("unnamed")
{
    Construct();
}

// Takes the argument type named in the services macro above, so that the component can also be
// created by class name with its name as the argument.
mtsComponentViewer::mtsComponentViewer(const mtsStdString & name):
    mtsTaskFromSignal(*name.GetValuePointer(), 256),
    UDrawPipe("unnamed")
{
    Construct();
}

void mtsComponentViewer::Construct(void)
{
    UDrawPipeConnected = false;
    ShowProxies = false;
    ConnectionStarted = false;
    StopReaderThread = false;
    WaitingForResponse = false;
    // With no try made yet, the first call of ConnectToUDrawGraph is not held back by
    // RestartInterval.
    StartTried = false;
    StartFailureLogged = false;
    SetStartWaitTimeout(30.0);
    // This has to succeed before the services are fetched: the pointer is used below without a
    // test, and without the services there would be no events to draw. Failure therefore ends the
    // construction.
    if (!EnableDynamicComponentManagement()) {
        throw std::runtime_error("mtsComponentViewer constructor: failed to enable dynamic component composition");
    }
    mtsManagerComponentServices * services = GetManagerComponentServices();
    // The handlers are registered before the viewer program runs. Each of them returns at once
    // while UDrawPipeConnected is false; nothing is lost by that, because SendAllInfo asks the
    // manager for the full state after connecting.
    services->SetAddComponentEventHandler(&mtsComponentViewer::SendAddComponent, this, MTS_EVENT_FOLLOWS_INTERFACE_POLICY);
    services->SetChangeStateEventHandler(&mtsComponentViewer::SendChangeState, this, MTS_EVENT_FOLLOWS_INTERFACE_POLICY);
    services->SetAddConnectionEventHandler(&mtsComponentViewer::SendAddConnection, this,
                                           MTS_EVENT_FOLLOWS_INTERFACE_POLICY);
    services->SetRemoveConnectionEventHandler(&mtsComponentViewer::SendRemoveConnection, this,
                                              MTS_EVENT_FOLLOWS_INTERFACE_POLICY);
}

mtsComponentViewer::~mtsComponentViewer()
{
    // The task's thread ends (and cleans up) first, so that no cycle runs into what goes here; then
    // the reader and the graph viewer end before the pipe and the signal go.
    EndThreadBeforeDestruction();
    Cleanup();
}

void mtsComponentViewer::Configure(const std::string &)
{
}

// The viewer program is started from Run and not here, so that a failed start can be tried again
// in a later cycle.
void mtsComponentViewer::Startup(void)
{
}

void mtsComponentViewer::Run(void)
{
    // No timer drives the retry: it is made in whichever cycle comes next once RestartInterval has
    // passed. After a successful start the whole graph goes out before queued events are handled,
    // so their updates meet a graph that is already there.
    if (!UDrawPipeConnected && ConnectToUDrawGraph()) {
        CMN_LOG_CLASS_INIT_VERBOSE << "Run: Sending all info" << std::endl;
        SendAllInfo();
    }
    ProcessQueuedCommands();
    ProcessQueuedEventHandlers();
    if (UDrawPipeConnected) {
        ProcessResponse();
    }
}

void mtsComponentViewer::Cleanup(void)
{
    ChangeState(mtsComponentState::FINISHED);
    // a second call (the destructor's, or another thread's once the state reads finished) waits for
    // the first and then finds nothing to end
    std::lock_guard<std::mutex> lock(CleanupMutex);
    // This also covers a viewer program that never started: then there is no reader thread to join
    // and no pipe to close.
    if (!UDrawPipeConnected) {
        return;
    }
    // Stop flag and signal end the reader's loop and its wait; ending the graph viewer ends a read
    // in progress (its output closes) while the pipe ends stay open under it; the join is bounded
    // all the same. The pipe is closed once the reader is done with it.
    if (!StopReaderThread.exchange(true)) {
        CMN_LOG_CLASS_RUN_VERBOSE << "Waiting for reader thread to finish" << std::endl;
    }
    ReaderSignal.Raise();
    UDrawPipe.KillChild();
    ReaderThread.Kill(ReaderStopTimeout);
    UDrawPipe.Close(true);
    UDrawPipeConnected = false;
    CMN_LOG_CLASS_RUN_WARNING << "Exited" << std::endl;
}

// Starts the viewer program and the reader, handles the first reply and sends the fixed set-up
// texts. Returns false when the program could not be started or the last try is too recent. A
// missing first reply is logged but does not stop the set-up.
bool mtsComponentViewer::ConnectToUDrawGraph(void)
{
    // A steady clock keeps the interval right when the system time is changed.
    const auto now = std::chrono::steady_clock::now();
    if (StartTried && std::chrono::duration<double>(now - LastStartTry).count() < RestartInterval) {
        return false;
    }
    StartTried = true;
    // The time is taken before the attempt, so failed tries count towards the interval too.
    LastStartTry = now;
    UDrawPipeConnected = UDrawPipe.Open(GraphViewerProgram, std::vector<std::string>(1, "-pipe"), "rw");
    if (!UDrawPipeConnected) {
        if (!StartFailureLogged) {
            CMN_LOG_CLASS_RUN_ERROR << "ConnectToUDrawGraph: could not start " << GraphViewerProgram
                                    << ", trying again at most every " << RestartInterval << " s" << std::endl;
            // One log line per run of failures; a later success clears the flag, so that a new run
            // is reported again.
            StartFailureLogged = true;
        }
        return false;
    }
    StartFailureLogged = false;
    WaitingForResponse = true;
    {
        // The slot is emptied before the reader exists, so that the poll below cannot take an old
        // text for the first reply.
        std::lock_guard<std::mutex> lock(ResponseMutex);
        UDrawResponse.clear();
    }
    // Must precede the creation of the thread, whose loop tests the flag at once and would end if
    // it were still set.
    StopReaderThread = false;
    ReaderThread.Create(this, &mtsComponentViewer::ReadFromUDrawGraph, 0);
    // The task itself is inside this function and cannot be woken through its queue, so it polls:
    // 100 times 10 ms, about one second at most. The lock is released before each sleep to let the
    // reader store its line.
    for (int poll = 0; poll < FirstResponsePolls; ++poll) {
        {
            std::lock_guard<std::mutex> lock(ResponseMutex);
            if (!UDrawResponse.empty()) {
                break;
            }
        }
        osaSleep(0.01);
    }
    // Handling the reply here empties the slot and lets the reader go on. The waiting flag is
    // cleared only by "ok" or "communication_error"; after any other reply, or none, the error
    // below is logged.
    ProcessResponse();
    if (WaitingForResponse) {
        CMN_LOG_CLASS_RUN_ERROR << "Failed to receive response" << std::endl;
    }
    WriteString(UDrawPipe, TitleText);
    WriteString(UDrawPipe, AppMenuText);
    ActivateMenuItems();
    WriteString(UDrawPipe, VisualRulesText);
    WriteString(UDrawPipe, DragAndDropText);
    CMN_LOG_CLASS_INIT_VERBOSE << "Connected to UDraw(Graph)" << std::endl;
    return UDrawPipeConnected;
}

// Body of the reader thread. It fills the one-line slot and never acts on a reply itself; commands
// to the viewer and calls to the manager are left to the task. The argument is unused.
void * mtsComponentViewer::ReadFromUDrawGraph(int)
{
    while (!StopReaderThread) {
        bool empty;
        {
            std::lock_guard<std::mutex> lock(ResponseMutex);
            empty = UDrawResponse.empty();
        }
        // The slot is still full when the bounded wait below ran out before the task got to the
        // reply. The reply is kept and the task is woken again.
        if (!empty) {
            CMN_LOG_CLASS_INIT_WARNING << "ReadFromUDrawGraph: not ready to read new responses" << std::endl;
            PostCommandQueuedMethod();
            continue;
        }
        // a line cut at the maximum is dropped: its rest arrives as a reply of its own
        std::string line = UDrawPipe.ReadString(MaxResponseLength, '\n');
        if (line.empty() || line.back() != '\n') {
            line.clear();
        }
        {
            std::lock_guard<std::mutex> lock(ResponseMutex);
            UDrawResponse = line;
        }
        // The task runs only when signalled, so a stored line would lie there until some other
        // event without this wake-up.
        PostCommandQueuedMethod();
        const mtsComponentState state = GetState();
        // An active task is expected to consume the reply soon, and the wait has a limit. In other
        // states the task may not run for long, so the reader waits without one until
        // ProcessResponse or Cleanup raises the signal.
        if (state == mtsComponentState::ACTIVE) {
            ReaderSignal.Wait(ReaderWaitActive);
        } else {
            CMN_LOG_CLASS_INIT_WARNING << "ReadFromUDrawGraph: waiting for ComponentViewer to become active"
                                       << ", current state = " << state.GetStateName() << std::endl;
            ReaderSignal.Wait();
        }
    }
    return nullptr;
}

// Writes the text as it stands, with no newline added: a command is a line, so each text passed in
// must end with its own. The pipe's result is not examined, and the last parameter is unused.
void mtsComponentViewer::WriteString(osaPipeExec & pipe, const std::string & text, double)
{
    WaitingForResponse = true;
    pipe.Write(text.data(), static_cast<int>(text.size()));
}

void mtsComponentViewer::Send(const std::string & text, cmnLogLevel level)
{
    // No std::endl here, because the text brings its newline with it.
    CMN_LOG_CLASS(level) << "Sending " << text;
    WriteString(UDrawPipe, text);
}

// The single test for hiding proxies, made on the component's name alone. After ShowProxies
// changes, only a full redraw brings the picture in line.
bool mtsComponentViewer::IsShown(const std::string & componentName) const
{
    return ShowProxies || !mtsManagerGlobal::IsProxyComponent(componentName);
}

// Texts ---------------------------------------------------------------------------------------------

std::string mtsComponentViewer::Escape(const std::string & name)
{
    std::string text;
    text.reserve(name.size());
    for (const char character : name) {
        // Names go between double quotes in a command, so a quote or backslash gets a backslash
        // before it: a"b becomes a\"b, which ParseArgs undoes.
        if (character == '\\' || character == '"') {
            text += '\\';
            // The character itself follows its backslash, so two characters stand for one.
            text += character;
        } else if (static_cast<unsigned char>(character) < 0x20 || character == 0x7f) {
            // A newline within a name would end the command line early, so control characters
            // become blanks. This is not reversible: a name that holds one comes back from the
            // viewer changed.
            text += ' ';
        } else {
            text += character;
        }
    }
    return text;
}

// States other than ready and active, finished included, share red.
std::string mtsComponentViewer::GetStateColor(const mtsComponentState & state)
{
    const char * color = "red";
    if (state == mtsComponentState::READY) {
        color = "yellow";
    } else if (state == mtsComponentState::ACTIVE) {
        color = "green";
    }
    return std::string("a(\"COLOR\", \"") + color + "\")";
}

// Builds the command for one node. It expects a component that IsShown accepts: with proxies
// hidden, a proxy's name would get the type USER here.
std::string mtsComponentViewer::GetAddComponentText(const std::string & processName, const std::string & componentName,
                                                    const mtsComponentState & state) const
{
    const char * nodeType = "USER";
    // Manager components are tested first, so that they get no start and stop entries whatever
    // else their name matches.
    if (mtsManagerComponentBase::IsManagerComponentServer(componentName)
        || mtsManagerComponentBase::IsManagerComponentClient(componentName)) {
        nodeType = "SYSTEM";
    } else if (ShowProxies && mtsManagerGlobal::IsProxyComponent(componentName)) {
        nodeType = "PROXY";
    }
    const bool user = std::string(nodeType) == "USER";
    const std::string nodeId = NodeId(processName, componentName);
    std::string text = "graph(update([new_node(\"" + nodeId + "\",\"" + nodeType + "\",[a(\"OBJECT\",\""
                       + Escape(componentName) + "\"), a(\"INFO\", \"" + nodeId + "\"), " + GetStateColor(state);
    std::vector<std::string> required, provided;
    GetManagerComponentServices()->GetNamesOfInterfaces(processName, componentName, required, provided);
    if (user || !required.empty() || !provided.empty()) {
        text += ", m([";
        // The viewer leaves out start and stop for its own node, so that it is not stopped from
        // its own picture. The test compares the component name without the process name.
        if (user && componentName != GetName()) {
            text += "menu_entry(\"start\", \"Start\"), menu_entry(\"stop\", \"Stop\"), blank";
        }
        AddInterfaceMenu(text, "Required", required);
        AddInterfaceMenu(text, "Provided", provided);
        text += "])";
    }
    // Closes the attribute list, the node and the node list, then adds an empty edge list, as
    // update takes both.
    return text + "])],[]))\n";
}

// Builds the command for one edge, normally drawn from client to server. The node named first
// matters for the layout, so some edges are turned round below.
std::string mtsComponentViewer::GetAddConnectionText(const mtsDescriptionConnection & connection)
{
    const std::string & client = connection.Client.ComponentName;
    const std::string & server = connection.Server.ComponentName;
    // True for a connection to the manager server, and for one to a manager client unless the
    // manager server is its client. Thus between a manager client and the manager server, the
    // server's node comes first in both directions.
    const bool system = mtsManagerComponentBase::IsManagerComponentServer(server)
                        || (mtsManagerComponentBase::IsManagerComponentClient(server)
                            && !mtsManagerComponentBase::IsManagerComponentServer(client));
    // A client interface "input" on a server interface "output" is drawn as data flow, from the
    // output's component to the input's. Only these exact names count.
    const bool inputOutput = connection.Client.InterfaceName == "input" && connection.Server.InterfaceName == "output";
    const std::string edgeId = EdgeId(connection.ConnectionID);
    const std::string clientInterface = Escape(connection.Client.InterfaceName);
    const std::string serverInterface = Escape(connection.Server.InterfaceName);
    std::string text = "graph(update([],[new_edge(\"" + edgeId + "\", \"CONNECTION\", [a(\"OBJECT\", \"" + edgeId
                       + "\"), a(\"INFO\", \""
                       + (inputOutput ? serverInterface + "<->" + clientInterface
                                      : clientInterface + "<->" + serverInterface)
                       + "\")";
    if (system) {
        // The ends are swapped below, so the arrow is moved to the first node and still points at
        // the server.
        text += ", a(\"_DIR\", \"first\")";
    }
    if (inputOutput) {
        text += ", a(\"EDGEPATTERN\", \"double;solid;5;0\"), a(\"HEAD\", \"arrow\")";
    }
    std::string first = NodeId(connection.Client.ProcessName, client);
    std::string second = NodeId(connection.Server.ProcessName, server);
    if (system || inputOutput) {
        // One swap even when both conditions hold; two would put the edge back in client-to-server
        // order.
        std::swap(first, second);
    }
    return text + "], \"" + first + "\", \"" + second + "\")]))\n";
}

// Sends the complete list of usable entries for the present state, so it must be called after
// ShowProxies, ConnectionStarted or ConnectionRequest changes. With proxies hidden and no
// connection begun the list is "redraw", "showproxies", "connectStart".
void mtsComponentViewer::ActivateMenuItems(void)
{
    std::string text = "app_menu(activate_menus([\"redraw\", ";
    text += ShowProxies ? "\"hideproxies\", " : "\"showproxies\", ";
    if (ConnectionStarted) {
        // Finishing is offered only once both ends are chosen; a non-empty process name marks an
        // end as chosen.
        if (!ConnectionRequest.Client.ProcessName.empty() && !ConnectionRequest.Server.ProcessName.empty()) {
            text += "\"connectFinish\", ";
        }
        text += "\"connectCancel\"";
    } else {
        text += "\"connectStart\"";
    }
    WriteString(UDrawPipe, text + "]))\n");
}

void mtsComponentViewer::ChangeComponentBorder(const std::string & processName, const std::string & componentName,
                                               int border)
{
    // Empty names stand for an end not yet chosen, so callers may pass both ends of a half-filled
    // request without testing them.
    if (!UDrawPipeConnected || processName.empty() || componentName.empty()) {
        return;
    }
    const char * value = border == 2 ? "double" : (border == 0 ? "none" : "");
    Send("graph(change_attr([node(\"" + NodeId(processName, componentName) + "\", [a(\"BORDER\", \"" + value
             + "\")])]))\n",
         CMN_LOG_LEVEL_RUN_VERBOSE);
}

// Reads the names out of ConnectionRequest, so it has to run before the request is cleared.
void mtsComponentViewer::ResetRequestBorders(void)
{
    ChangeComponentBorder(ConnectionRequest.Client.ProcessName, ConnectionRequest.Client.ComponentName, 1);
    ChangeComponentBorder(ConnectionRequest.Server.ProcessName, ConnectionRequest.Server.ComponentName, 1);
}

// Event handlers and the full redraw ----------------------------------------------------------------

void mtsComponentViewer::SendAddComponent(const mtsDescriptionComponent & component)
{
    if (!UDrawPipeConnected || !IsShown(component.ComponentName)) {
        return;
    }
    // The state is asked for at the time of drawing, so event and full redraw share this path and
    // a newly drawn node starts with its present colour.
    const mtsComponentState state = GetManagerComponentServices()->ComponentGetState(component);
    Send(GetAddComponentText(component.ProcessName, component.ComponentName, state), CMN_LOG_LEVEL_RUN_VERBOSE);
}

void mtsComponentViewer::SendChangeState(const mtsComponentStateChange & change)
{
    if (!UDrawPipeConnected) {
        return;
    }
    Send("graph(change_attr([node(\"" + NodeId(change.ProcessName, change.ComponentName) + "\", ["
             + GetStateColor(change.NewState) + "])]))\n",
         CMN_LOG_LEVEL_RUN_VERBOSE);
}

void mtsComponentViewer::SendAddConnection(const mtsDescriptionConnection & connection)
{
    // Both ends must be shown, since an edge needs its two nodes in the graph. Connections to the
    // internal provided interface are left out whichever components they join.
    if (!UDrawPipeConnected || !IsShown(connection.Client.ComponentName) || !IsShown(connection.Server.ComponentName)
        || connection.Server.InterfaceName == mtsManagerComponentBase::GetNameOfInterfaceInternalProvided()) {
        return;
    }
    Send(GetAddConnectionText(connection), CMN_LOG_LEVEL_RUN_VERBOSE);
}

void mtsComponentViewer::SendRemoveConnection(const mtsDescriptionConnection & connection)
{
    if (!UDrawPipeConnected) {
        return;
    }
    // No record is kept of the edges drawn, so the command goes out for a connection that
    // SendAddConnection held back as well.
    Send("graph(update([],[delete_edge(\"" + EdgeId(connection.ConnectionID) + "\")]))\n", CMN_LOG_LEVEL_INIT_VERBOSE);
}

// Redraws from the manager's lists and not from anything remembered here. The order counts: the
// old graph is emptied first, nodes come before the edges that name them, and the layout is asked
// for when all is in place.
void mtsComponentViewer::SendAllInfo(void)
{
    WriteString(UDrawPipe, NewGraphText);
    const mtsManagerComponentServices * services = GetManagerComponentServices();
    for (const std::string & processName : services->GetNamesOfProcesses()) {
        for (const std::string & componentName : services->GetNamesOfComponents(processName)) {
            if (IsShown(componentName)) {
                SendAddComponent(mtsDescriptionComponent(processName, componentName));
            }
        }
    }
    for (const mtsDescriptionConnection & connection : services->GetListOfConnections()) {
        SendAddConnection(connection);
    }
    // The new nodes have plain borders, so the ends already chosen for a connection in progress
    // are marked again.
    if (ConnectionStarted) {
        ChangeComponentBorder(ConnectionRequest.Client.ProcessName, ConnectionRequest.Client.ComponentName, 2);
        ChangeComponentBorder(ConnectionRequest.Server.ProcessName, ConnectionRequest.Server.ComponentName, 2);
    }
    WriteString(UDrawPipe, LayoutText);
}

// Replies ---------------------------------------------------------------------------------------------

void mtsComponentViewer::SplitResponse(const std::string & response, std::string & command, std::string & argument)
{
    argument.clear();
    const size_t open = response.find('(');
    if (open == std::string::npos) {
        command = response.substr(0, response.find_first_of("\r\n"));
        return;
    }
    command = response.substr(0, open);
    // The last closing parenthesis is sought, so that one inside a component's name stays part of
    // the argument.
    const size_t close = response.rfind(')');
    if (close != std::string::npos && close > open) {
        argument = response.substr(open + 1, close - open - 1);
    }
}

// Takes the first two quoted strings out of the text and undoes Escape. From "p:c","start" come
// p:c and start. A string that is missing or not closed leaves its result empty, while a first one
// already read is kept.
void mtsComponentViewer::ParseArgs(const std::string & text, std::string & first, std::string & second)
{
    first.clear();
    second.clear();
    std::string * results[2] = {&first, &second};
    size_t position = 0;
    for (std::string * result : results) {
        const size_t open = text.find('"', position);
        if (open == std::string::npos) {
            return;
        }
        std::string value;
        size_t at = open + 1;
        for (; at < text.size() && text[at] != '"'; ++at) {
            // The backslash is skipped and the next character taken as it is, so an escaped quote
            // does not end the string.
            if (text[at] == '\\' && at + 1 < text.size()) {
                ++at;
            }
            value += text[at];
        }
        if (at >= text.size()) {
            // no closing quote
            return;
        }
        *result = value;
        position = at + 1;
    }
}

bool mtsComponentViewer::ParseProcessAndComponent(const std::string & nodeId, std::string & processName,
                                                  std::string & componentName)
{
    // The first colon divides, so a process name must not contain one, while a component name may:
    // p:a:b gives p and a:b.
    const size_t colon = nodeId.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    processName = nodeId.substr(0, colon);
    componentName = nodeId.substr(colon + 1);
    return true;
}

// Handles the reply in the slot, if there is one. It runs in every connected cycle, so an empty
// slot is the ordinary case.
void mtsComponentViewer::ProcessResponse(void)
{
    std::string response;
    {
        // Only the copy is made under the lock; handling may write to the pipe and call the
        // manager, and must not hold up the reader's test of the slot.
        std::lock_guard<std::mutex> lock(ResponseMutex);
        response = UDrawResponse;
    }
    if (response.empty()) {
        return;
    }
    std::string command, argument;
    SplitResponse(response, command, argument);
    if (command == "ok") {
        WaitingForResponse = false;
    } else if (command == "communication_error") {
        WaitingForResponse = false;
        CMN_LOG_CLASS_RUN_WARNING << "UDrawGraph error: " << argument << std::endl;
    } else if (command == "quit") {
        CMN_LOG_CLASS_RUN_WARNING << "Received quit command from UDrawGraph" << std::endl;
        // Set before the signal is raised at the end, so that the reader wakes, sees the flag and
        // leaves its loop. Kill then ends the task, whose Cleanup joins the reader.
        StopReaderThread = true;
        Kill();
    } else if (command == "menu_selection") {
        // The id arrives in quotes: "redraw" with its quotes has 8 characters, and the 6 from
        // position 1 are taken. The size test keeps the subtraction from wrapping round on a
        // shorter argument.
        if (argument.size() >= 2) {
            ProcessMenuSelection(argument.substr(1, argument.size() - 2));
        }
    } else if (command == "popup_selection_edge") {
        ProcessPopupEdge(argument);
    } else if (command == "popup_selection_node") {
        ProcessPopupNode(argument);
    } else if (command == "node_selections_labels") {
        CMN_LOG_CLASS_RUN_VERBOSE << "Selected component(s): " << argument << std::endl;
    } else if (command == "edge_selection_label") {
        CMN_LOG_CLASS_RUN_VERBOSE << "Selected connection: " << argument << std::endl;
    } else if (command == "create_edge") {
        CMN_LOG_CLASS_RUN_WARNING << "Create connection: " << argument << std::endl;
    } else {
        CMN_LOG_CLASS_RUN_VERBOSE << "Response: " << response << std::endl;
    }
    {
        // The slot is emptied only after the reply is handled, and before the signal: a reader
        // woken earlier would find it full.
        std::lock_guard<std::mutex> lock(ResponseMutex);
        UDrawResponse.clear();
    }
    ReaderSignal.Raise();
}

void mtsComponentViewer::ProcessMenuSelection(const std::string & id)
{
    if (id == "redraw") {
        CMN_LOG_CLASS_RUN_VERBOSE << "Redrawing graph" << std::endl;
        SendAllInfo();
    } else if (id == "showproxies" || id == "hideproxies") {
        ShowProxies = id == "showproxies";
        CMN_LOG_CLASS_RUN_VERBOSE << "Redrawing graph, " << (ShowProxies ? "showing" : "hiding") << " proxies"
                                  << std::endl;
        SendAllInfo();
        ActivateMenuItems();
    } else if (id == "connectStart") {
        // A fresh request, so that no end chosen for an earlier connection counts as chosen now.
        ConnectionRequest = mtsDescriptionConnection();
        ConnectionStarted = true;
        ActivateMenuItems();
        WriteString(UDrawPipe, ConnectStatusText);
        CMN_LOG_CLASS_RUN_VERBOSE << "Starting connection -- choose required and provided interfaces" << std::endl;
    } else if (id == "connectFinish") {
        WriteString(UDrawPipe, EmptyStatusText);
        CMN_LOG_CLASS_RUN_VERBOSE << "Attempting connection: " << ConnectionRequest << std::endl;
        // Only the request is made here; the edge is drawn when the manager reports the connection
        // to SendAddConnection. Whatever comes of it, the request is then dropped and the menu
        // returns to its idle state.
        GetManagerComponentServices()->Connect(ConnectionRequest);
        ResetRequestBorders();
        ConnectionStarted = false;
        ConnectionRequest = mtsDescriptionConnection();
        ActivateMenuItems();
    } else if (id == "connectCancel") {
        WriteString(UDrawPipe, EmptyStatusText);
        ConnectionStarted = false;
        // The borders are put back while the request still holds the names of its ends.
        ResetRequestBorders();
        ConnectionRequest = mtsDescriptionConnection();
        ActivateMenuItems();
        CMN_LOG_CLASS_RUN_VERBOSE << "Canceling connection request" << std::endl;
    }
}

void mtsComponentViewer::ProcessPopupEdge(const std::string & argument)
{
    std::string edgeId, entryId;
    ParseArgs(argument, edgeId, entryId);
    if (entryId != "disconnect") {
        return;
    }
    int connectionID;
    // Inverse of EdgeId: "7" gives 7. The edge stays in the picture until SendRemoveConnection is
    // told of the removal.
    if (std::sscanf(edgeId.c_str(), "%d", &connectionID) != 1) {
        CMN_LOG_CLASS_RUN_ERROR << "Could not parse connection ID from: " << edgeId << std::endl;
        return;
    }
    CMN_LOG_CLASS_RUN_VERBOSE << "Disconnecting connection ID " << connectionID << std::endl;
    GetManagerComponentServices()->Disconnect(static_cast<unsigned int>(connectionID));
}

// ParseArgs has already undone the escaping, so the names passed on to the manager are the plain
// ones. Start and stop change no colour here; SendChangeState does that when the state changes.
void mtsComponentViewer::ProcessPopupNode(const std::string & argument)
{
    std::string nodeId, entryId, processName, componentName;
    ParseArgs(argument, nodeId, entryId);
    if (!ParseProcessAndComponent(nodeId, processName, componentName)) {
        CMN_LOG_CLASS_RUN_ERROR << "Could not parse component name from " << nodeId << std::endl;
        return;
    }
    if (entryId == "start") {
        CMN_LOG_CLASS_RUN_WARNING << "Starting component " << nodeId << std::endl;
        GetManagerComponentServices()->ComponentStart(processName, componentName);
    } else if (entryId == "stop") {
        CMN_LOG_CLASS_RUN_WARNING << "Stopping component " << nodeId << std::endl;
        GetManagerComponentServices()->ComponentStop(processName, componentName);
    } else if (StartsWith(entryId, RequiredPrefix)) {
        // Interface entries are in a node's menu at all times but count only between
        // "connectStart" and its finish or cancel; otherwise the choice is ignored without a
        // message.
        if (ConnectionStarted) {
            // What follows the prefix is the interface's name: "Required:in" gives "in".
            SelectInterface(ConnectionRequest.Client, ConnectionRequest.Server, processName, componentName,
                            entryId.substr(RequiredPrefix.size()), "required");
        }
    } else if (StartsWith(entryId, ProvidedPrefix)) {
        if (ConnectionStarted) {
            SelectInterface(ConnectionRequest.Server, ConnectionRequest.Client, processName, componentName,
                            entryId.substr(ProvidedPrefix.size()), "provided");
        }
    } else {
        CMN_LOG_CLASS_RUN_WARNING << "Unhandled popup_selection_node: " << argument << std::endl;
    }
}

// Stores one end of the request; a later choice of the same kind replaces the earlier one.
// ProcessPopupNode passes client and server in the order that fits the kind, so one function
// serves both.
void mtsComponentViewer::SelectInterface(mtsDescriptionConnection::Endpoint & end,
                                         const mtsDescriptionConnection::Endpoint & other,
                                         const std::string & processName, const std::string & componentName,
                                         const std::string & interfaceName, const char * kind)
{
    // The earlier choice is unmarked while its names are still stored. Unmarking before marking
    // also leaves the node marked when another interface of the same component is chosen.
    ChangeComponentBorder(end.ProcessName, end.ComponentName, 1);
    end.ProcessName = processName;
    end.ComponentName = componentName;
    end.InterfaceName = interfaceName;
    ChangeComponentBorder(processName, componentName, 2);
    CMN_LOG_CLASS_RUN_VERBOSE << "Selected " << kind << " interface " << processName << ":" << componentName << ":"
                              << interfaceName << std::endl;
    // With the other end still open the list of usable entries does not change, so nothing is
    // sent.
    if (!other.ProcessName.empty()) {
        ActivateMenuItems();
    }
}
