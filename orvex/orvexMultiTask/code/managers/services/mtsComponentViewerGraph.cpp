// The graph the viewer draws: the texts of nodes, edges and borders, and the event handlers that
// keep the graph in step with the system.
#include <mtsComponentViewer.h>

#include <mtsComponentStateChange.h>
#include <mtsDescriptionComponent.h>
#include <mtsManagerComponentBase.h>
#include <mtsManagerComponentServices.h>
#include <mtsManagerGlobal.h>

namespace {
    // SendAllInfo writes this one first, to empty the graph before the nodes and edges are sent
    // again, and LayoutText last.
    const char * const NewGraphText = "graph(new([]))\n";
    const char * const LayoutText = "menu(layout(improve_all))\n";

    bool TextEndsWith(const std::string & text, const std::string & end)
    {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

    // The colon is put in before escaping, so the whole id is escaped as one argument: process p
    // and component a"b give p:a\"b. Nodes, edge ends, border changes and colour changes must all
    // take their id from here, or the commands would name different nodes.
    std::string NodeId(const std::string & processName, const std::string & componentName)
    {
        return mtsComponentViewer::Escape(processName + ":" + componentName);
    }

    // The id is printed as a signed number, so 7 gives "7" but 4294967295 gives "-1". Adding and
    // deleting an edge both go through here, which keeps the two texts equal.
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
        // Right after the menu's opening bracket this is the first entry and takes no comma; after
        // "blank" or an earlier submenu it needs one.
        if (!TextEndsWith(text, "[")) {
            text += ", ";
        }
        text += "submenu_entry(\"" + label + "\", \"" + label + "\", [";
        for (size_t index = 0; index < names.size(); ++index) {
            const std::string name = mtsComponentViewer::Escape(names[index]);
            // The entry's id carries the label before the name, as in "Required:Robot", so an
            // interface name that is both required and provided still gives two different ids.
            text += (index ? ", " : "") + std::string("menu_entry(\"") + label + ":" + name + "\", \"" + name + "\")";
        }
        text += "])";
    }
}

// Texts ---------------------------------------------------------------------------------------------

std::string mtsComponentViewer::Escape(const std::string & name)
{
    std::string text;
    text.reserve(name.size());
    for (const char character : name) {
        if (character == '\\' || character == '"') {
            text += '\\';
            text += character;
        } else if (static_cast<unsigned char>(character) < 0x20 || character == 0x7f) {
            // The test above casts to unsigned char because a signed char makes bytes from 0x80 up
            // negative, and the letters of UTF-8 names would then be blanked as control
            // characters.
            text += ' ';
        } else {
            text += character;
        }
    }
    return text;
}

std::string mtsComponentViewer::GetStateColor(const mtsComponentState & state)
{
    // Red stands for every state other than READY and ACTIVE, so a component that is not yet ready
    // and one that has finished look alike.
    const char * color = "red";
    if (state == mtsComponentState::READY) {
        color = "yellow";
    } else if (state == mtsComponentState::ACTIVE) {
        color = "green";
    }
    return std::string("a(\"COLOR\", \"") + color + "\")";
}

std::string mtsComponentViewer::GetAddComponentText(const std::string & processName, const std::string & componentName,
                                                    const mtsComponentState & state) const
{
    // The manager component tests come before the proxy test and win over it. PROXY is given only
    // while proxies are shown; SendAddComponent filters hidden proxies out before it asks for this
    // text.
    const char * nodeType = "USER";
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
    // A user node gets a menu even without interfaces, while a SYSTEM or PROXY node gets one only
    // if it has an interface to list.
    if (user || !required.empty() || !provided.empty()) {
        text += ", m([";
        // The viewer's own node gets no start and stop entries, so it cannot be stopped from its
        // own graph. Only the component name is compared, so a component of the same name in
        // another process goes without them too.
        if (user && componentName != GetName()) {
            text += "menu_entry(\"start\", \"Start\"), menu_entry(\"stop\", \"Stop\"), blank";
        }
        AddInterfaceMenu(text, "Required", required);
        AddInterfaceMenu(text, "Provided", provided);
        text += "])";
    }
    // This closes the attribute list, the node and the list of node updates, then adds an empty
    // list of edge updates.
    return text + "])],[]))\n";
}

std::string mtsComponentViewer::GetAddConnectionText(const mtsDescriptionConnection & connection)
{
    const std::string & client = connection.Client.ComponentName;
    const std::string & server = connection.Server.ComponentName;
    // True when the server end is the manager component server, or is a manager component client
    // whose own client is not the manager component server. Such edges are drawn from server to
    // client. A connection from the manager component server to a manager component client keeps
    // its order, so the manager component server comes first in both directions.
    const bool system = mtsManagerComponentBase::IsManagerComponentServer(server)
                        || (mtsManagerComponentBase::IsManagerComponentClient(server)
                            && !mtsManagerComponentBase::IsManagerComponentServer(client));
    // With exactly these two names the edge runs from the output to the input, and its label
    // becomes "output<->input" to match.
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
        text += ", a(\"_DIR\", \"first\")";
    }
    if (inputOutput) {
        text += ", a(\"EDGEPATTERN\", \"double;solid;5;0\"), a(\"HEAD\", \"arrow\")";
    }
    std::string first = NodeId(connection.Client.ProcessName, client);
    std::string second = NodeId(connection.Server.ProcessName, server);
    // One swap serves both cases; swapping once for each would put an edge that meets both back in
    // its original order.
    if (system || inputOutput) {
        std::swap(first, second);
    }
    return text + "], \"" + first + "\", \"" + second + "\")]))\n";
}

// The text is built from ShowProxies, ConnectionStarted and ConnectionRequest, so it has to be
// sent again after any of them changes. With proxies hidden and no request open it lists redraw,
// showproxies and connectStart.
void mtsComponentViewer::ActivateMenuItems(void)
{
    std::string text = "app_menu(activate_menus([\"redraw\", ";
    text += ShowProxies ? "\"hideproxies\", " : "\"showproxies\", ";
    if (ConnectionStarted) {
        // An empty process name marks an end that is not picked yet, so finishing is offered only
        // once both ends are filled in.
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
    // The empty-name test lets callers pass an end of the request that has not been picked;
    // nothing is sent for it.
    if (!UDrawPipeConnected || processName.empty() || componentName.empty()) {
        return;
    }
    // 2 gives a double border and 0 none; every other number, including the 1 from
    // ResetRequestBorders, takes the last value.
    const char * value = border == 2 ? "double" : (border == 0 ? "none" : "");
    Send("graph(change_attr([node(\"" + NodeId(processName, componentName) + "\", [a(\"BORDER\", \"" + value
             + "\")])]))\n",
         CMN_LOG_LEVEL_RUN_VERBOSE);
}

// The ends are read from ConnectionRequest, so this must run before the request is cleared or
// overwritten.
void mtsComponentViewer::ResetRequestBorders(void)
{
    ChangeComponentBorder(ConnectionRequest.Client.ProcessName, ConnectionRequest.Client.ComponentName, 1);
    ChangeComponentBorder(ConnectionRequest.Server.ProcessName, ConnectionRequest.Server.ComponentName, 1);
}

// Event handlers and the full redraw ----------------------------------------------------------------

void mtsComponentViewer::SendAddComponent(const mtsDescriptionComponent & component)
{
    // Events that arrive before the graph viewer is connected can be dropped, because SendAllInfo
    // asks the services for the whole system once the connection stands.
    if (!UDrawPipeConnected || !IsShown(component.ComponentName)) {
        return;
    }
    // The description carries no state to draw, so the services are asked for the current one,
    // which sets the node's first colour.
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
    // An edge names both its nodes, so it is left out when either end is a hidden proxy.
    // Connections to the internal provided interface are never drawn.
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
    Send("graph(update([],[delete_edge(\"" + EdgeId(connection.ConnectionID) + "\")]))\n", CMN_LOG_LEVEL_INIT_VERBOSE);
}

// Run calls this once after each successful connect. Nodes go out before edges, since each edge
// refers to node ids that must already exist.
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
    // Emptying the graph also lost the double borders of a request in progress, so they are set
    // again once the nodes are back.
    if (ConnectionStarted) {
        ChangeComponentBorder(ConnectionRequest.Client.ProcessName, ConnectionRequest.Client.ComponentName, 2);
        ChangeComponentBorder(ConnectionRequest.Server.ProcessName, ConnectionRequest.Server.ComponentName, 2);
    }
    WriteString(UDrawPipe, LayoutText);
}
