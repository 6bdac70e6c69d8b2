/*
 * Checks a component viewer from both ends: the text commands it sends to a graph-viewer process,
 * and the calls and log messages that the replies cause. The plain tests call its static
 * formatting and parsing functions directly. The fixture tests first fill a client with components
 * and connections, script replies keyed to lines the viewer will send, or change the environment,
 * and only then start the viewer. The viewer runs alongside the test, so a test waits for a line,
 * log message or state that comes late in the sequence before it compares what was recorded.
 */
#include "mtsManagerComponentServicesTestHelpers.h"

#include <mtsComponentViewer.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerLocal.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace {
    typedef mtsDescriptionConnection C;

    // Last line of a redraw. The tests use it both as the sign that a redraw is complete and as
    // the trigger for scripted replies.
    const std::string Layout = "menu(layout(improve_all))";
    // Sent in this order before the first redraw. The third text offers "showproxies" and not
    // "hideproxies" because the viewer starts with proxies hidden.
    const std::string SetUpTexts[] = {
        "window(title(\"ORVEX Component Viewer\"))",
        "app_menu(create_menus([menu_entry(\"redraw\", \"Redraw graph\"), menu_entry(\"showproxies\", \"Show proxies\"), "
        "menu_entry(\"hideproxies\", \"Hide proxies\"), blank, menu_entry(\"connectStart\", \"Connect Start...\"), "
        "menu_entry(\"connectFinish\", \"Connect Finish\"), menu_entry(\"connectCancel\", \"Connect Cancel\")]))",
        "app_menu(activate_menus([\"redraw\", \"showproxies\", \"connectStart\"]))",
        "visual(new_rules([er(\"CONNECTION\", [m([menu_entry(\"disconnect\", \"Disconnect\")])]), "
        "nr(\"USER\", [m([menu_entry(\"start\", \"Start\"), menu_entry(\"stop\", \"Stop\")])])]))",
        "drag_and_drop(dragging_on)"};
    // The READY state gives the yellow colour. The interface entries carry ids such as
    // "Required:Req", and the same id comes back in a popup reply, which is how a picked interface
    // is told from "start" or "stop".
    const std::string RobotNode =
        "graph(update([new_node(\"LCM:Robot\",\"USER\",[a(\"OBJECT\",\"Robot\"), a(\"INFO\", \"LCM:Robot\"), "
        "a(\"COLOR\", \"yellow\"), m([menu_entry(\"start\", \"Start\"), menu_entry(\"stop\", \"Stop\"), blank, "
        "submenu_entry(\"Required\", \"Required\", [menu_entry(\"Required:Req\", \"Req\")]), "
        "submenu_entry(\"Provided\", \"Provided\", [menu_entry(\"Provided:Prov\", \"Prov\"), "
        "menu_entry(\"Provided:output\", \"output\")])])])],[]))";
    // A proxy node has the class PROXY and no m([...]) part at all, so it offers no popup menu of
    // its own.
    const std::string ProxyNode =
        "graph(update([new_node(\"P2:P2.RobotProxy\",\"PROXY\",[a(\"OBJECT\",\"P2.RobotProxy\"), "
        "a(\"INFO\", \"P2:P2.RobotProxy\"), a(\"COLOR\", \"yellow\")])],[]))";
    // Connection 5 of the fixture, so the edge id is "5". It can be drawn only together with the
    // proxy node it ends at.
    const std::string ProxyEdge =
        "graph(update([],[new_edge(\"5\", \"CONNECTION\", [a(\"OBJECT\", \"5\"), a(\"INFO\", \"ToProxy<->Prov\")], "
        "\"P2:Other\", \"P2:P2.RobotProxy\")]))";

    // A viewer on a stand-in client holding two processes: LCM with the manager components, a user
    // component with interfaces and the viewer itself, and P2 with a user component and a proxy;
    // five connections: ordinary, system, input-output, one to an internal provided interface and
    // one to the proxy. The graph-viewer stand-in is on PATH; a test scripts its replies first.
    class mtsComponentViewerTest: public ::testing::Test, public servicesTestGraphViewer
    {
    protected:
        // The entries pass false as the last argument, unlike those in EventsPassTheFilters that
        // have to reach the viewer as events. What is set here shows up in the first full redraw
        // instead. The number that ends each connection is its id and reappears as the edge id.
        void SetUp(void) override {
            mtsManagerLocal::GetInstance();

            typedef mtsComponentState S;
            Client.AddComponent("LCM", "LCM_MCC", S::ACTIVE, {}, {"InterfaceComponentProvided"}, false);
            Client.AddComponent("LCM", "MCS", S::ACTIVE, {}, {}, false);
            // The interface names "output" here and "input" on Other are what make connection 3 an
            // input-output edge, drawn from Robot to Other although Other is the requiring side.
            Client.AddComponent("LCM", "Robot", S::READY, {"Req"}, {"Prov", "output"}, false);
            Client.AddComponent("LCM", "Viewer", S::ACTIVE, {}, {}, false);
            Client.AddComponent("P2", "Other", S::CONSTRUCTED, {"input", "ToProxy"}, {"Prov"}, false);
            Client.AddComponent("P2", "P2.RobotProxy", S::READY, {}, {}, false);
            Client.AddConnection(C("LCM", "Robot", "Req", "P2", "Other", "Prov", 1), false);
            Client.AddConnection(C("LCM", "Viewer", "InterfaceInternalRequired", "LCM", "LCM_MCC",
                                   "InterfaceComponentProvided", 2), false);
            Client.AddConnection(C("P2", "Other", "input", "LCM", "Robot", "output", 3), false);
            // This connection must not be drawn, since its provided interface is an internal one.
            // It is tested by its absence from the expected lines of SetUpAndFullRedraw.
            Client.AddConnection(C("LCM", "LCM_MCC", "InterfaceComponentRequiredForRobot", "LCM", "Robot",
                                   "InterfaceInternalProvided", 4), false);
            Client.AddConnection(C("P2", "Other", "ToProxy", "P2", "P2.RobotProxy", "Prov", 5), false);
            Client.Run();
        }
        // The viewer has to reach FINISHED before it is destroyed, as its thread still uses the
        // object until then. The check is an EXPECT so that the reset runs even after a timeout.
        // Viewer is null here when a test has already released it, and Kill is also called on a
        // viewer that ended by itself after "quit".
        void TearDown(void) override {
            if (Viewer) {
                Viewer->Kill();
                EXPECT_TRUE(Viewer->WaitForState(mtsComponentState::FINISHED, 10.0));
                Viewer.reset();
            }
        }
        // The required interface is connected before Create, and Start waits until the component
        // reports READY. A failed ASSERT returns from this helper only: the calling test goes on
        // and fails at its next wait.
        void StartViewer(void) {
            Viewer.reset(new mtsComponentViewer("Viewer"));
            mtsInterfaceRequired * required = Viewer->GetInterfaceRequired("InterfaceInternalRequired");
            ASSERT_NE(nullptr, required);
            ASSERT_TRUE(required->ConnectTo(&Client.Interface));
            Viewer->Create();
            ASSERT_TRUE(Viewer->WaitForState(mtsComponentState::READY, 5.0));
            Viewer->Start();
        }
        // the lines received after the n-th occurrence of a line, up to the next layout
        std::vector<std::string> Redraw(size_t occurrence) const {
            // Occurrences count from 1, and the result holds both the opening "graph(new([]))" and
            // the closing layout. It is empty if that redraw has not begun and partial if it is
            // still arriving, so callers first wait for the matching layout. Occurrence 0 would
            // give the set-up lines.
            const std::vector<std::string> lines = Lines();
            std::vector<std::string> redraw;
            size_t seen = 0;
            for (const std::string & line : lines) {
                if (line == "graph(new([]))") {
                    ++seen;
                }
                if (seen == occurrence) {
                    redraw.push_back(line);
                    // Stopping here keeps out event lines that arrive between this redraw and the
                    // next.
                    if (line == Layout) {
                        break;
                    }
                }
            }
            return redraw;
        }

        // Members are destroyed in reverse order, so the viewer goes before the client whose
        // interface it is connected to, and the log outlives both.
        servicesTestLog Log;
        servicesTestClient Client;
        std::unique_ptr<mtsComponentViewer> Viewer;
    };
}

// Exact texts that depend on nothing but their arguments.
TEST(mtsComponentViewerTexts, ColoursAndEdges)
{
    // CONSTRUCTED and FINISHED share red, so the colour alone does not tell a component that has
    // not been created from one that has ended.
    const struct {
        mtsComponentState::Enum State;
        const char * Color;
    } colours[] = {{mtsComponentState::READY, "a(\"COLOR\", \"yellow\")"},
                   {mtsComponentState::ACTIVE, "a(\"COLOR\", \"green\")"},
                   {mtsComponentState::CONSTRUCTED, "a(\"COLOR\", \"red\")"},
                   {mtsComponentState::FINISHED, "a(\"COLOR\", \"red\")"}};
    for (const auto & colour : colours) {
        EXPECT_EQ(colour.Color, mtsComponentViewer::GetStateColor(mtsComponentState(colour.State)));
    }
    // The expected texts end in a newline because the function returns a complete command, while
    // received lines are compared without one. In the "_DIR" case only the nodes swap: P1:MCS
    // comes first, yet the label still reads required<->provided. In the input-output case the
    // label swaps too, giving "output<->input".
    const struct {
        C Connection;
        const char * Text;
    } edges[] = {
        // ordinary: from the required interface's node to the provided one's
        {C("P1", "A", "Req", "P2", "B", "Prov", 1),
         "graph(update([],[new_edge(\"1\", \"CONNECTION\", [a(\"OBJECT\", \"1\"), a(\"INFO\", \"Req<->Prov\")], "
         "\"P1:A\", \"P2:B\")]))\n"},
        // to the server, and to a client from anyone but the server: reversed with "_DIR"
        {C("P1", "A", "InterfaceInternalRequired", "P1", "MCS", "InterfaceGCMProvided", 2),
         "graph(update([],[new_edge(\"2\", \"CONNECTION\", [a(\"OBJECT\", \"2\"), "
         "a(\"INFO\", \"InterfaceInternalRequired<->InterfaceGCMProvided\"), a(\"_DIR\", \"first\")], "
         "\"P1:MCS\", \"P1:A\")]))\n"},
        {C("P1", "MCS", "InterfaceLCMRequired", "P1", "P1_MCC", "InterfaceLCMProvided", 3),
         "graph(update([],[new_edge(\"3\", \"CONNECTION\", [a(\"OBJECT\", \"3\"), "
         "a(\"INFO\", \"InterfaceLCMRequired<->InterfaceLCMProvided\")], \"P1:MCS\", \"P1:P1_MCC\")]))\n"},
        // input to output: reversed, server interface first, double pattern and arrow
        {C("P1", "A", "input", "P2", "B", "output", 4),
         "graph(update([],[new_edge(\"4\", \"CONNECTION\", [a(\"OBJECT\", \"4\"), a(\"INFO\", \"output<->input\"), "
         "a(\"EDGEPATTERN\", \"double;solid;5;0\"), a(\"HEAD\", \"arrow\")], \"P2:B\", \"P1:A\")]))\n"}};
    for (const auto & edge : edges) {
        EXPECT_EQ(edge.Text, mtsComponentViewer::GetAddConnectionText(edge.Connection));
    }
}

// Replies: the split into command and argument, the quoted arguments and the node ids.
TEST(mtsComponentViewerTexts, RepliesAreSplitAndParsed)
{
    // The argument runs from the first opening parenthesis to the last closing one: stopping at
    // the first closing one would cut "bad (thing)" short. Line ends are dropped, and without a
    // closing parenthesis the command is kept while the argument is left empty.
    const struct {
        const char * Reply;
        const char * Command;
        const char * Argument;
    } splits[] = {{"ok\r\n", "ok", ""},
                  {"quit\n", "quit", ""},
                  {"\n", "", ""},
                  {"", "", ""},
                  {"menu_selection(\"redraw\")\n", "menu_selection", "\"redraw\""},
                  {"popup_selection_node(\"P:C\",\"start\")\n", "popup_selection_node", "\"P:C\",\"start\""},
                  {"communication_error(\"bad (thing)\")\n", "communication_error", "\"bad (thing)\""},
                  {"broken(no close\n", "broken", ""}};
    for (const auto & split : splits) {
        // Both start as "x" so that an output the function leaves untouched shows up as a failure
        // where empty text is expected.
        std::string command = "x", argument = "x";
        mtsComponentViewer::SplitResponse(split.Reply, command, argument);
        EXPECT_EQ(split.Command, command) << split.Reply;
        EXPECT_EQ(split.Argument, argument) << split.Reply;
    }

    // A missing argument, or one without its closing quote, comes out empty. An escaped quote does
    // not end the argument: LCM:a\"b)c is read through to the c and returned as LCM:a"b)c.
    const struct {
        const char * Text;
        const char * First;
        const char * Second;
    } arguments[] = {{"\"12\",\"disconnect\"", "12", "disconnect"},
                     {"\"P:C\"", "P:C", ""},
                     {"", "", ""},
                     {"\"unterminated", "", ""},
                     {"\"LCM:a\\\"b)c\",\"start\"", "LCM:a\"b)c", "start"},
                     {"\"back\\\\slash\",\"x\"", "back\\slash", "x"}};
    for (const auto & argument : arguments) {
        std::string first = "x", second = "x";
        mtsComponentViewer::ParseArgs(argument.Text, first, second);
        EXPECT_EQ(argument.First, first) << argument.Text;
        EXPECT_EQ(argument.Second, second) << argument.Text;
    }
    // names round-trip through the escaping; control characters become blanks
    for (const std::string name : {"plain", "a\"b)c", "back\\slash", "\"\\\""}) {
        // The last name is the three characters quote, backslash, quote. It survives only if
        // backslashes are escaped as well as quotes; otherwise its backslash would pair with the
        // one added for the closing quote and the name would end early.
        std::string first, second;
        mtsComponentViewer::ParseArgs("\"" + mtsComponentViewer::Escape(name) + "\"", first, second);
        EXPECT_EQ(name, first);
    }
    // Commands are separated by line ends, so a newline kept inside a name would split its command
    // in two.
    EXPECT_EQ("line break", mtsComponentViewer::Escape("line\nbreak"));

    std::string process, component;
    // The split is at the first colon, so a component name may hold colons itself but a process
    // name may not.
    EXPECT_TRUE(mtsComponentViewer::ParseProcessAndComponent("P:C:D", process, component));
    EXPECT_EQ("P", process);
    EXPECT_EQ("C:D", component);
    EXPECT_FALSE(mtsComponentViewer::ParseProcessAndComponent("NoColon", process, component));
}

// The set-up and the first full redraw, in order: the nodes of every process (proxies hidden), then
// the edges that pass the filters.
TEST_F(mtsComponentViewerTest, SetUpAndFullRedraw)
{
    StartViewer();
    ASSERT_TRUE(WaitForLine(Layout));
    // The node menus differ by component. The system nodes have no start or stop, and MCS, which
    // has no interfaces, has no menu part. The viewer's own node has an empty menu, so it cannot
    // be started or stopped from its own graph. The nodes come before the edges, which refer to
    // them by id.
    const std::vector<std::string> expected = {
        SetUpTexts[0], SetUpTexts[1], SetUpTexts[2], SetUpTexts[3], SetUpTexts[4], "graph(new([]))",
        "graph(update([new_node(\"LCM:LCM_MCC\",\"SYSTEM\",[a(\"OBJECT\",\"LCM_MCC\"), a(\"INFO\", \"LCM:LCM_MCC\"), "
        "a(\"COLOR\", \"green\"), m([submenu_entry(\"Provided\", \"Provided\", "
        "[menu_entry(\"Provided:InterfaceComponentProvided\", \"InterfaceComponentProvided\")])])])],[]))",
        "graph(update([new_node(\"LCM:MCS\",\"SYSTEM\",[a(\"OBJECT\",\"MCS\"), a(\"INFO\", \"LCM:MCS\"), "
        "a(\"COLOR\", \"green\")])],[]))",
        RobotNode,
        "graph(update([new_node(\"LCM:Viewer\",\"USER\",[a(\"OBJECT\",\"Viewer\"), a(\"INFO\", \"LCM:Viewer\"), "
        "a(\"COLOR\", \"green\"), m([])])],[]))",
        "graph(update([new_node(\"P2:Other\",\"USER\",[a(\"OBJECT\",\"Other\"), a(\"INFO\", \"P2:Other\"), "
        "a(\"COLOR\", \"red\"), m([menu_entry(\"start\", \"Start\"), menu_entry(\"stop\", \"Stop\"), blank, "
        "submenu_entry(\"Required\", \"Required\", [menu_entry(\"Required:input\", \"input\"), "
        "menu_entry(\"Required:ToProxy\", \"ToProxy\")]), "
        "submenu_entry(\"Provided\", \"Provided\", [menu_entry(\"Provided:Prov\", \"Prov\")])])])],[]))",
        "graph(update([],[new_edge(\"1\", \"CONNECTION\", [a(\"OBJECT\", \"1\"), a(\"INFO\", \"Req<->Prov\")], "
        "\"LCM:Robot\", \"P2:Other\")]))",
        "graph(update([],[new_edge(\"2\", \"CONNECTION\", [a(\"OBJECT\", \"2\"), "
        "a(\"INFO\", \"InterfaceInternalRequired<->InterfaceComponentProvided\"), a(\"_DIR\", \"first\")], "
        "\"LCM:LCM_MCC\", \"LCM:Viewer\")]))",
        "graph(update([],[new_edge(\"3\", \"CONNECTION\", [a(\"OBJECT\", \"3\"), a(\"INFO\", \"output<->input\"), "
        "a(\"EDGEPATTERN\", \"double;solid;5;0\"), a(\"HEAD\", \"arrow\")], \"LCM:Robot\", \"P2:Other\")]))",
        Layout};
    // Comparing the whole record also proves that nothing else was sent: no proxy node, and no
    // edge for connections 4 and 5.
    EXPECT_EQ(expected, Lines());
    EXPECT_FALSE(Log.Has("Failed to receive response"));
    EXPECT_TRUE(Log.Has("Connected to UDraw(Graph)"));
}

// Events are drawn as they come, through the filters: nothing of a hidden proxy, no connection to an
// internal provided interface; state changes and removals always pass.
TEST_F(mtsComponentViewerTest, EventsPassTheFilters)
{
    StartViewer();
    // The events must come after the first redraw; if added earlier, the new component could be
    // part of that redraw instead of an event.
    ASSERT_TRUE(WaitForLine(Layout));
    Client.AddComponent("P2", "NewProxy");
    // Connections 6 and 7 have the hidden proxy at the providing and at the requiring end, and 8
    // has visible user ends but an internal provided interface. None of the three may produce an
    // edge.
    Client.AddConnection(C("P2", "Other", "ToProxy", "P2", "NewProxy", "Prov", 6));
    Client.AddConnection(C("P2", "NewProxy", "Req", "P2", "Other", "Prov", 7));
    Client.AddConnection(C("P2", "MCC", "Req", "P2", "Other", "InterfaceInternalProvided", 8));
    // The colour change is sent even though the node was never drawn, and the removal below
    // likewise names edge 6, which was never added.
    Client.SetState("P2", "NewProxy", mtsComponentState::ACTIVE);
    Client.RemoveConnectionEvent(C("P2", "Other", "ToProxy", "P2", "NewProxy", "Prov", 6));
    // A visible component added last acts as a fence. Events are handled in order, so once its
    // node arrives the earlier ones have been dealt with, and a line that is missing was filtered
    // and not merely late.
    Client.AddComponent("LCM", "Marker", mtsComponentState::FINISHED);
    const std::string marker =
        "graph(update([new_node(\"LCM:Marker\",\"USER\",[a(\"OBJECT\",\"Marker\"), a(\"INFO\", \"LCM:Marker\"), "
        "a(\"COLOR\", \"red\"), m([menu_entry(\"start\", \"Start\"), menu_entry(\"stop\", \"Stop\"), blank])])],[]))";
    ASSERT_TRUE(WaitForLine(marker));
    std::vector<std::string> lines = Lines();
    // The wait above guarantees that the layout is found, so stepping one past it is valid and
    // leaves just the event lines.
    const std::vector<std::string> events(std::find(lines.begin(), lines.end(), Layout) + 1, lines.end());
    const std::vector<std::string> expected = {
        "graph(change_attr([node(\"P2:NewProxy\", [a(\"COLOR\", \"green\")])]))",
        "graph(update([],[delete_edge(\"6\")]))", marker};
    EXPECT_EQ(expected, events);
}

// Menu choices: show and hide proxies redraw the graph with and without them.
TEST_F(mtsComponentViewerTest, ShowAndHideProxies)
{
    // A trigger may be only the beginning of a line, as in the third script, which matches the
    // menu line the viewer sends on hiding proxies again.
    ScriptReply(Layout, "menu_selection(\"showproxies\")");
    ScriptReply(Layout, "menu_selection(\"hideproxies\")");
    ScriptReply("app_menu(activate_menus([\"redraw\", \"showproxies\"", "menu_selection(\"redraw\")");
    StartViewer();
    // Four layouts are due: the first redraw, one with proxies shown, one with them hidden, and
    // one for the plain "redraw" choice.
    ASSERT_TRUE(WaitForLine(Layout, 4));
    EXPECT_EQ(0u, CountLines(Redraw(1), ProxyNode));
    const std::vector<std::string> shown = Redraw(2);
    EXPECT_EQ(1u, CountLines(shown, ProxyNode));
    EXPECT_EQ(1u, CountLines(shown, ProxyEdge));
    EXPECT_EQ(0u, CountLines(Redraw(3), ProxyNode));
    EXPECT_EQ(0u, CountLines(Redraw(3), ProxyEdge));
    // A plain redraw must keep the current proxy setting, so the fourth equals the first line for
    // line.
    EXPECT_EQ(Redraw(1), Redraw(4));
    EXPECT_EQ(1u, CountLines(Lines(), "app_menu(activate_menus([\"redraw\", \"hideproxies\", \"connectStart\"]))"));
    EXPECT_TRUE(Log.Has("Redrawing graph, showing proxies"));
    EXPECT_TRUE(Log.Has("Redrawing graph, hiding proxies"));
}

// A connection request: interfaces picked in node menus get double borders, the finish connects
// them, and the edge comes with the system's report of the connection.
TEST_F(mtsComponentViewerTest, ConnectionRequest)
{
    // This pick comes before any request is started. It must be dropped, which shows in the
    // expected lines as no double border before the status text.
    ScriptReply(Layout, "popup_selection_node(\"LCM:Robot\",\"Required:Ignored\")");
    ScriptReply(Layout, "menu_selection(\"connectStart\")");
    // Each later reply waits for the viewer's reaction to the one before: the status text leads to
    // the first pick, the first double border to the second pick, and the menu line that offers
    // "connectFinish" to the finish.
    ScriptReply("window(show_status(\"Starting", "popup_selection_node(\"LCM:Robot\",\"Required:Req\")");
    ScriptReply("graph(change_attr([node(\"LCM:Robot\", [a(\"BORDER\", \"double\")",
                "popup_selection_node(\"P2:Other\",\"Provided:Prov\")");
    ScriptReply("app_menu(activate_menus([\"redraw\", \"showproxies\", \"connectFinish\"",
                "menu_selection(\"connectFinish\")");
    StartViewer();
    // The id 20 comes from the client's report of the new connection, not from the viewer. The
    // edge is therefore the last line to arrive and the one to wait for.
    const std::string edge =
        "graph(update([],[new_edge(\"20\", \"CONNECTION\", [a(\"OBJECT\", \"20\"), a(\"INFO\", \"Req<->Prov\")], "
        "\"LCM:Robot\", \"P2:Other\")]))";
    ASSERT_TRUE(WaitForLine(edge));
    std::vector<std::string> lines = Lines();
    const std::vector<std::string> request(std::find(lines.begin(), lines.end(), Layout) + 1, lines.end());
    // "connectFinish" is offered only after both ends are picked. Finishing clears the status text
    // and both borders and restores the initial menu before the edge is drawn.
    const std::vector<std::string> expected = {
        "app_menu(activate_menus([\"redraw\", \"showproxies\", \"connectCancel\"]))",
        "window(show_status(\"Starting connection: choose required and provided interfaces\"))",
        "graph(change_attr([node(\"LCM:Robot\", [a(\"BORDER\", \"double\")])]))",
        "graph(change_attr([node(\"P2:Other\", [a(\"BORDER\", \"double\")])]))",
        "app_menu(activate_menus([\"redraw\", \"showproxies\", \"connectFinish\", \"connectCancel\"]))",
        "window(show_status(\"\"))",
        "graph(change_attr([node(\"LCM:Robot\", [a(\"BORDER\", \"\")])]))",
        "graph(change_attr([node(\"P2:Other\", [a(\"BORDER\", \"\")])]))",
        "app_menu(activate_menus([\"redraw\", \"showproxies\", \"connectStart\"]))",
        edge};
    EXPECT_EQ(expected, request);
    const auto connected = Client.Copy(Client.Connected);
    ASSERT_EQ(1u, connected.size());
    EXPECT_EQ("Robot", connected[0].Client.ComponentName);
    EXPECT_EQ("Req", connected[0].Client.InterfaceName);
    EXPECT_EQ("P2", connected[0].Server.ProcessName);
    EXPECT_EQ("Prov", connected[0].Server.InterfaceName);
    EXPECT_TRUE(Log.Has("Selected required interface LCM:Robot:Req"));
    EXPECT_TRUE(Log.Has("Attempting connection: "));
}

// Popups and other replies, sent together after the first redraw and handled one by one.
TEST_F(mtsComponentViewerTest, PopupsAndOtherReplies)
{
    // The "Class mtsManagerLocal: Disconnect" message checked below has to pass that class's log
    // mask to be recorded.
    cmnClassRegister::SetLogMask("mtsManagerLocal", CMN_LOG_ALLOW_ALL);
    // The order matters: "connectCancel" is last, so its log message means that the replies before
    // it have been handled. It is logged although no connection request was started.
    for (const char * reply : {"popup_selection_node(\"LCM:Robot\",\"start\")",
                               "popup_selection_node(\"P2:Other\",\"stop\")",
                               "popup_selection_edge(\"12\",\"disconnect\")",
                               "popup_selection_edge(\"x\",\"disconnect\")",
                               "popup_selection_node(\"NoColon\",\"start\")",
                               "popup_selection_node(\"LCM:Robot\",\"rename\")",
                               "communication_error(\"unknown command\")",
                               "bogus reply",
                               "create_edge(\"a\",\"b\")",
                               "menu_selection(\"connectCancel\")"}) {
        ScriptReply(Layout, reply);
    }
    StartViewer();
    ASSERT_TRUE(servicesTestWaitFor([this] { return Log.Has("Canceling connection request"); }, 10.0)) << Log.Text();
    // the starts and stops are queued for the client's thread, which may not have run them yet
    ASSERT_TRUE(servicesTestWaitFor([this] { return Client.Copy(Client.Controls).size() >= 2; }, 10.0));
    const auto controls = Client.Copy(Client.Controls);
    // Exactly two commands are expected: the popup on "NoColon" fails to parse and "rename" is not
    // a known choice, so neither may reach the client.
    ASSERT_EQ(2u, controls.size());
    EXPECT_EQ("LCM", controls[0].ProcessName);
    EXPECT_EQ("Robot", controls[0].ComponentName);
    EXPECT_EQ(mtsComponentStatusControl::COMPONENT_START, controls[0].Command);
    EXPECT_EQ(0.0, controls[0].Delay);
    EXPECT_EQ("Other", controls[1].ComponentName);
    EXPECT_EQ(mtsComponentStatusControl::COMPONENT_STOP, controls[1].Command);
    for (const char * line : {"Starting component LCM:Robot", "Stopping component P2:Other",
                              "Disconnecting connection ID 12", "Class mtsManagerLocal: Disconnect",
                              "Could not parse connection ID from: x", "Could not parse component name from NoColon",
                              "Unhandled popup_selection_node: \"LCM:Robot\",\"rename\"",
                              "UDrawGraph error: \"unknown command\"", "Response: bogus reply\n",
                              "Create connection: \"a\",\"b\""}) {
        EXPECT_TRUE(Log.Has(line)) << line << "\n" << Log.Text();
    }
    // Edge id "x" fails to parse before the disconnect message is written, so only id 12 is
    // counted.
    EXPECT_EQ(1u, Log.Count("Disconnecting connection ID"));
}

// "quit" ends the viewer task, which ends its reader and the graph viewer.
TEST_F(mtsComponentViewerTest, QuitEndsTheViewer)
{
    ScriptReply(Layout, "quit");
    StartViewer();
    ASSERT_TRUE(Viewer->WaitForState(mtsComponentState::FINISHED, 10.0));
    // The exit message may come a little after the state change, hence a second wait.
    ASSERT_TRUE(servicesTestWaitFor([this] { return Log.Has("Exited"); }));
    EXPECT_TRUE(Log.Has("Received quit command from UDrawGraph"));
    // With "quit" the reader must already be done when the viewer ends, so clean-up has nothing to
    // wait for.
    EXPECT_FALSE(Log.Has("Waiting for reader thread to finish"));
}

// A graph viewer that never answers: the set-up is sent after about a second all the same, and
// clean-up ends within its bound, also when called twice.
TEST_F(mtsComponentViewerTest, GraphViewerThatNeverAnswers)
{
    // Must be set before the viewer starts, because the graph-viewer process takes its environment
    // when it is launched.
    setenv("UDRAW_SILENT", "1", 1);
    StartViewer();
    ASSERT_TRUE(WaitForLine(Layout));
    EXPECT_TRUE(Log.Has("Failed to receive response"));
    EXPECT_EQ(SetUpTexts[0], Lines().at(0));
    const auto start = std::chrono::steady_clock::now();
    Viewer->Kill();
    ASSERT_TRUE(Viewer->WaitForState(mtsComponentState::FINISHED, 10.0));
    // The viewer has already ended, so this call is the second clean-up. The single "Exited"
    // counted below shows that it did not end the graph viewer again.
    Viewer->Cleanup();
    // Released inside the timed span so that the destructor counts towards the five seconds too;
    // TearDown then finds no viewer.
    Viewer.reset();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    EXPECT_EQ(1u, Log.Count("Exited")) << Log.Text();
}

// A name holding a quote and a parenthesis is escaped in the texts, and its popup reaches it.
TEST_F(mtsComponentViewerTest, NamesAreEscaped)
{
    // Added before the viewer starts, so the node belongs to the first redraw.
    Client.AddComponent("LCM", "a\"b)c", mtsComponentState::READY, {}, {}, false);
    ScriptReply(Layout, "popup_selection_node(\"LCM:a\\\"b)c\",\"start\")");
    StartViewer();
    ASSERT_TRUE(servicesTestWaitFor([this] { return Client.Copy(Client.Controls).size() == 1; }, 10.0));
    // The client must get the plain name: the escaping is undone when the reply is parsed. As the
    // popup is sent only after the layout, the first redraw is complete by this point.
    EXPECT_EQ("a\"b)c", Client.Copy(Client.Controls)[0].ComponentName);
    EXPECT_EQ(1u, CountLines(Redraw(1),
                             "graph(update([new_node(\"LCM:a\\\"b)c\",\"USER\",[a(\"OBJECT\",\"a\\\"b)c\"), "
                             "a(\"INFO\", \"LCM:a\\\"b)c\"), a(\"COLOR\", \"yellow\"), m([menu_entry(\"start\", "
                             "\"Start\"), menu_entry(\"stop\", \"Stop\"), blank])])],[]))"));
}

// Without a graph viewer program the start is tried again on wake-ups, at most once per interval,
// and the failure is logged once.
TEST_F(mtsComponentViewerTest, MissingGraphViewerIsNotStartedOnEveryWakeUp)
{
    setenv("PATH", ".", 1);
    Log.Clear();
    StartViewer();
    // An event every 50 ms over 6.5 seconds makes up to about 130 wake-ups. A viewer that tried on
    // each of them would far exceed the two tries allowed below.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(6500);
    while (std::chrono::steady_clock::now() < end) {
        // each event wakes the viewer
        Client.SetState("LCM", "Robot", mtsComponentState::ACTIVE);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The exec message is written for each try, while the viewer's own failure message must appear
    // once however many tries there were.
    const size_t tries = Log.Count("exec failed for pipe");
    EXPECT_GE(tries, 1u);
    EXPECT_LE(tries, 2u);
    EXPECT_EQ(1u, Log.Count("ConnectToUDrawGraph: could not start uDrawGraph"));
}

// A reply longer than a line may be loses its first 256 characters; the rest arrives, after the
// reader's wait, as a reply of its own.
TEST_F(mtsComponentViewerTest, OverlongReplyIsCut)
{
    // The 256 leading characters are the part to be lost, so that what remains is exactly a valid
    // redraw choice.
    ScriptReply(Layout, std::string(256, 'x') + "menu_selection(\"redraw\")");
    StartViewer();
    ASSERT_TRUE(WaitForLine(Layout));
    const auto start = std::chrono::steady_clock::now();
    // The second layout proves that the remainder was understood as a command. The time limit is
    // raised because the reader's wait comes first.
    ASSERT_TRUE(WaitForLine(Layout, 2, 10.0));
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
    EXPECT_EQ(Redraw(1), Redraw(2));
    // The lost part must vanish without being reported as an unknown reply, the way "bogus reply"
    // is in PopupsAndOtherReplies.
    EXPECT_FALSE(Log.Has("Response: x"));
}
