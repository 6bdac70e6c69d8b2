// The graph viewer's replies: menu picks, node and edge pop-ups, and the connection request put
// together from them.
#include <mtsComponentViewer.h>

#include <mtsManagerComponentServices.h>

#include <cstdio>

namespace {
    const char * const ConnectStatusText =
        "window(show_status(\"Starting connection: choose required and provided interfaces\"))\n";
    const char * const EmptyStatusText = "window(show_status(\"\"))\n";

    // A pop-up entry id is one of these prefixes followed by the interface name, so
    // "Required:Input" stands for the required interface "Input".
    const std::string RequiredPrefix = "Required:";
    const std::string ProvidedPrefix = "Provided:";

    // A text shorter than the prefix is no match and does not throw: compare() clamps the length,
    // so "Req" against "Required:" just compares unequal.
    bool EntryStartsWith(const std::string & text, const std::string & start)
    {
        return text.compare(0, start.size(), start) == 0;
    }
}

// Cuts at the first '(' and the last ')', so parentheses inside the argument survive.
// popup_selection_edge("3","disconnect") gives the command popup_selection_edge and the argument
// "3","disconnect" with its quotes still on; ParseArgs or the menu branch takes them off.
void mtsComponentViewer::SplitResponse(const std::string & response, std::string & command, std::string & argument)
{
    argument.clear();
    const size_t open = response.find('(');
    if (open == std::string::npos) {
        // The line ending has to go, or "ok\n" would not equal "ok" in ProcessResponse. With no
        // line ending, find_first_of gives npos and substr keeps the whole text.
        command = response.substr(0, response.find_first_of("\r\n"));
        return;
    }
    command = response.substr(0, open);
    const size_t close = response.rfind(')');
    if (close != std::string::npos && close > open) {
        argument = response.substr(open + 1, close - open - 1);
    }
}

// Reads two quoted strings and skips whatever stands between them. A string that is missing or not
// closed leaves its result empty, and so does one after it, which callers then see as an unknown
// entry or id.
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
            // A backslash is dropped and the character after it is taken as it is, so an escaped
            // quote does not end the value. The size test keeps a backslash at the very end from
            // reading past the text.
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
        // Going on behind the closing quote makes the next find() hit the opening quote of the
        // second string, not the end of the first.
        position = at + 1;
    }
}

// Splits at the first colon only, so "p:c:d" gives "p" and "c:d": a process name can't hold a
// colon, a component name can. Without a colon both outputs stay untouched.
bool mtsComponentViewer::ParseProcessAndComponent(const std::string & nodeId, std::string & processName,
                                                  std::string & componentName)
{
    const size_t colon = nodeId.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    processName = nodeId.substr(0, colon);
    componentName = nodeId.substr(colon + 1);
    return true;
}

// Handles one stored response: copy it, split it, dispatch on the command, then empty the buffer
// and raise ReaderSignal. An empty buffer returns early without raising the signal. Only "ok" and
// "communication_error" end the wait for a response.
void mtsComponentViewer::ProcessResponse(void)
{
    std::string response;
    {
        std::lock_guard<std::mutex> lock(ResponseMutex);
        // The lock covers just the copy, because the handlers below write to the pipe and call the
        // manager services, and ResponseMutex should not be held meanwhile.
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
        // The stop flag is set before Kill(), and control still runs on to the clearing and the
        // signal at the end.
        StopReaderThread = true;
        Kill();
    } else if (command == "menu_selection") {
        // Strips the surrounding quotes: "redraw" with quotes has 8 characters, and substr(1, 6)
        // leaves the bare id. The size test keeps size() - 2 from wrapping around.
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
        // The buffer is emptied before the signal is raised, so a thread woken by it doesn't find
        // the response just handled.
        std::lock_guard<std::mutex> lock(ResponseMutex);
        UDrawResponse.clear();
    }
    ReaderSignal.Raise();
}

// Menu ids drive a small state machine: connectStart opens a request, node pop-ups fill it through
// SelectInterface, and connectFinish or connectCancel closes it. An id not listed here is ignored.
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
        ConnectionRequest = mtsDescriptionConnection();
        ConnectionStarted = true;
        ActivateMenuItems();
        WriteString(UDrawPipe, ConnectStatusText);
        CMN_LOG_CLASS_RUN_VERBOSE << "Starting connection -- choose required and provided interfaces" << std::endl;
    } else if (id == "connectFinish") {
        WriteString(UDrawPipe, EmptyStatusText);
        CMN_LOG_CLASS_RUN_VERBOSE << "Attempting connection: " << ConnectionRequest << std::endl;
        GetManagerComponentServices()->Connect(ConnectionRequest);
        // Here and on cancel, the borders are reset before ConnectionRequest is replaced, while it
        // still names the chosen components. The request is dropped whatever Connect returned, so
        // another attempt starts with connectStart.
        ResetRequestBorders();
        ConnectionStarted = false;
        ConnectionRequest = mtsDescriptionConnection();
        ActivateMenuItems();
    } else if (id == "connectCancel") {
        WriteString(UDrawPipe, EmptyStatusText);
        ConnectionStarted = false;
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
    // Reads the leading number of the edge id and ignores text behind it, so "12" and "12 x" both
    // give 12.
    if (std::sscanf(edgeId.c_str(), "%d", &connectionID) != 1) {
        CMN_LOG_CLASS_RUN_ERROR << "Could not parse connection ID from: " << edgeId << std::endl;
        return;
    }
    CMN_LOG_CLASS_RUN_VERBOSE << "Disconnecting connection ID " << connectionID << std::endl;
    GetManagerComponentServices()->Disconnect(static_cast<unsigned int>(connectionID));
}

// The node id is parsed before the entry is looked at, so an id without a colon ends the call for
// any entry. Start and stop act at once, while interface entries only fill ConnectionRequest and
// do nothing unless connectStart came first.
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
    } else if (EntryStartsWith(entryId, RequiredPrefix)) {
        if (ConnectionStarted) {
            // The required interface is the client's end and the provided one the server's, hence
            // the swapped first two arguments below. "Required:" has 9 characters, so substr(9)
            // leaves the interface name.
            SelectInterface(ConnectionRequest.Client, ConnectionRequest.Server, processName, componentName,
                            entryId.substr(RequiredPrefix.size()), "required");
        }
    } else if (EntryStartsWith(entryId, ProvidedPrefix)) {
        if (ConnectionStarted) {
            SelectInterface(ConnectionRequest.Server, ConnectionRequest.Client, processName, componentName,
                            entryId.substr(ProvidedPrefix.size()), "provided");
        }
    } else {
        CMN_LOG_CLASS_RUN_WARNING << "Unhandled popup_selection_node: " << argument << std::endl;
    }
}

void mtsComponentViewer::SelectInterface(mtsDescriptionConnection::Endpoint & end,
                                         const mtsDescriptionConnection::Endpoint & other,
                                         const std::string & processName, const std::string & componentName,
                                         const std::string & interfaceName, const char * kind)
{
    // The earlier pick loses its mark before the new one is set. In the other order, picking a
    // second interface of the same component would leave it with border 1 instead of 2.
    ChangeComponentBorder(end.ProcessName, end.ComponentName, 1);
    end.ProcessName = processName;
    end.ComponentName = componentName;
    end.InterfaceName = interfaceName;
    ChangeComponentBorder(processName, componentName, 2);
    CMN_LOG_CLASS_RUN_VERBOSE << "Selected " << kind << " interface " << processName << ":" << componentName << ":"
                              << interfaceName << std::endl;
    // The menu is refreshed only when the opposite end is already chosen, that is, once both ends
    // of the request are filled.
    if (!other.ProcessName.empty()) {
        ActivateMenuItems();
    }
}
