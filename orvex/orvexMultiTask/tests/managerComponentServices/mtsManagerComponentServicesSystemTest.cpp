// The manager component services of a component on this process's standalone local manager ("LCM"),
// with the manager components running: every request reaches the real client, and through it the
// global manager and the server.
#include "mtsManagerComponentServicesTestHelpers.h"
#include "managerSystem/mtsManagerSystemTestHelpers.h"

#include <mtsComponent.h>
#include <mtsComponentViewer.h>
#include <mtsManagerComponentServices.h>
#include <mtsManagerLocal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {
    typedef std::vector<std::string> Names;

    bool Holds(const Names & names, const std::string & name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // "User" asks through its services; "SystemClient" and "SystemServer" can be connected;
    // "SystemTask" announces its state changes. All are admitted before the manager components start,
    // and stay in the local manager until the process ends (each test is a process of its own).
    class mtsManagerComponentServicesSystemTest: public ::testing::Test
    {
    protected:
        void SetUp(void) override {
            Manager = mtsManagerLocal::GetInstance();
            ASSERT_EQ("LCM", Manager->GetProcessName());
            User = new mtsComponent("User");
            Required = User->EnableDynamicComponentManagement();
            ASSERT_TRUE(Manager->AddComponent(User));
            ASSERT_TRUE(Manager->AddComponent(new managerSystemServer("SystemServer")));
            ASSERT_TRUE(Manager->AddComponent(new managerSystemClient("SystemClient")));
            ASSERT_TRUE(Manager->AddComponent(new managerSystemTask("SystemTask")));
            ASSERT_TRUE(managerSystemStartAll(*Manager));
            ASSERT_NE(nullptr, Required->GetConnectedInterface()) << "the internal required interface is not connected";
            Services = User->GetManagerComponentServices();
            ASSERT_NE(nullptr, Services);
        }
        void TearDown(void) override {
            Manager->Cleanup();
        }

        mtsManagerLocal * Manager = nullptr;
        mtsComponent * User = nullptr;
        mtsInterfaceRequired * Required = nullptr;
        mtsManagerComponentServices * Services = nullptr;
        servicesTestLog Log;
    };
}

// Creation by class name, from the name and from a serialized constructor argument, which travels
// under a name of its own; the queries then list what was made.
TEST_F(mtsManagerComponentServicesSystemTest, CreateByClassNameAndQuery)
{
    EXPECT_TRUE(Services->ComponentCreate("mtsComponentViewer", "ByName"));
    EXPECT_TRUE(Services->ComponentCreate("mtsComponentViewer", mtsStdString("BySerializedName")));
    EXPECT_TRUE(Log.Has("ComponentCreate: successfully created component: ")) << Log.Text();
    EXPECT_TRUE(Log.Has("(serialized)")) << Log.Text();
    for (const char * name : {"ByName", "BySerializedName"}) {
        mtsComponent * component = Manager->GetComponent(name);
        ASSERT_NE(nullptr, component) << name;
        EXPECT_EQ("mtsComponentViewer", component->Services()->GetName()) << name;
    }
    EXPECT_EQ(nullptr, Manager->GetComponent("(serialized)"));
    EXPECT_FALSE(Services->ComponentCreate("NoSuchClass", "Nothing"));
    EXPECT_TRUE(Log.Has("ComponentCreate: failed to create component: "));
    EXPECT_EQ(nullptr, Manager->GetComponent("Nothing"));

    EXPECT_EQ(Names{"LCM"}, Services->GetNamesOfProcesses());
    const Names components = Services->GetNamesOfComponents("LCM");
    for (const char * name : {"ByName", "BySerializedName", "User", "MCS", "LCM_MCC"}) {
        EXPECT_TRUE(Holds(components, name)) << name;
    }
    EXPECT_FALSE(Holds(components, "Nothing"));
    EXPECT_EQ("constructed", Services->ComponentGetState("ByName"));
    EXPECT_EQ("active", Services->ComponentGetState("User"));
    Names required, provided;
    EXPECT_TRUE(Services->GetNamesOfInterfaces("LCM", "User", required, provided));
    EXPECT_TRUE(Holds(required, "InterfaceInternalRequired"));
    EXPECT_TRUE(Holds(provided, "InterfaceInternalProvided"));
    EXPECT_EQ("Provided", Services->GetInterfaceProvidedDescription("LCM", "SystemServer", "Provided").InterfaceName);
    EXPECT_EQ(std::vector<double>(1, 0.0), Services->GetAbsoluteTimeDiffs(Names{"LCM"}));
}

// A connection request carries the invalid id whatever id it was given: the global manager gives
// the id, and the connection is made and listed.
TEST_F(mtsManagerComponentServicesSystemTest, ConnectSendsTheInvalidId)
{
    cmnClassRegister::SetLogMask("mtsManagerComponentClient", CMN_LOG_ALLOW_ALL);
    const mtsDescriptionConnection request("LCM", "SystemClient", "Required", "LCM", "SystemServer", "Provided", 5);
    EXPECT_TRUE(Services->Connect(request));
    const auto listed = [](const mtsDescriptionConnection & connection) {
        return connection.Client.ComponentName == "SystemClient" && connection.Server.ComponentName == "SystemServer";
    };
    ASSERT_TRUE(servicesTestWaitFor([&] {
        const std::vector<mtsDescriptionConnection> connections = Services->GetListOfConnections();
        return std::any_of(connections.begin(), connections.end(), listed);
    }, 10.0)) << Log.Text();
    // what the client received and carried out
    EXPECT_TRUE(Log.Has("InterfaceLCMCommands_ComponentConnect: successfully connected: ")) << Log.Text();
    EXPECT_TRUE(Log.Has(", (2147483647) ")) << Log.Text();
    EXPECT_FALSE(Log.Has(", (5) ")) << Log.Text();
    cmnClassRegister::SetLogMask("mtsManagerComponentClient", CMN_LOG_ALLOW_DEFAULT);
}

// The waits on the real system: at once, by time, without limit until another thread admits the
// component, and by state; a state name matches only that state.
TEST_F(mtsManagerComponentServicesSystemTest, Waits)
{
    EXPECT_TRUE(Services->WaitFor("LCM", 0.0));
    EXPECT_FALSE(Services->WaitFor("Unlisted", 0.0));
    EXPECT_FALSE(Services->WaitFor("LCM", "Unlisted", 0.0));
    EXPECT_FALSE(Log.Has("Waiting for"));

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Services->WaitFor("Unlisted", 2.0));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(waited, 1.9);
    EXPECT_LT(waited, 5.0);

    Log.Clear();
    std::thread adder([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Manager->AddComponent(new managerSystemServer("Late"));
    });
    EXPECT_TRUE(Services->WaitFor("LCM", "Late", -1.0));
    adder.join();
    EXPECT_GE(Log.Count("Waiting for Late\n"), 1u);

    // a state name matches only that state; a change of the task's state wakes the wait, through
    // "ChangeState", well before the time-out
    EXPECT_TRUE(Services->WaitFor("LCM", "SystemTask", "active", 0.0));
    EXPECT_FALSE(Services->WaitFor("LCM", "SystemTask", "ready", 0.0));
    for (const char * state : {"ready", "active"}) {
        SCOPED_TRACE(state);
        const auto requested = std::chrono::steady_clock::now();
        EXPECT_TRUE(std::string(state) == "ready" ? Services->ComponentStop("SystemTask", 0.0)
                                                  : Services->ComponentResume("SystemTask", 0.0));
        EXPECT_TRUE(Services->WaitFor("LCM", "SystemTask", state, 8.0));
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - requested).count(), 4.0);
        EXPECT_EQ(state, Services->ComponentGetState("SystemTask"));
    }
}

namespace {
    // The same system with the graph-viewer stand-in on PATH, for a viewer made through the services.
    class mtsComponentViewerSystemTest: public mtsManagerComponentServicesSystemTest, public servicesTestGraphViewer
    {
    protected:
        // a node's popup choice, as the graph viewer sends it
        static std::string Popup(const std::string & component, const std::string & entry) {
            return "popup_selection_node(\"LCM:" + component + "\",\"" + entry + "\")";
        }
        static std::string Colour(const std::string & component, const std::string & colour) {
            return "graph(change_attr([node(\"LCM:" + component + "\", [a(\"COLOR\", \"" + colour + "\")])]))";
        }
    };
}

// The operator's picks act on the running system: a node's "stop" and "start" change the task's
// state, which comes back as its colour, and a connection request joins two components, whose edge
// is drawn when the system reports the connection.
TEST_F(mtsComponentViewerSystemTest, PicksActOnTheSystem)
{
    const std::string layout = "menu(layout(improve_all))";
    ScriptReply(layout, Popup("SystemTask", "stop"));
    ScriptReply(Colour("SystemTask", "yellow"), Popup("SystemTask", "start"));
    ScriptReply(Colour("SystemTask", "green"), "menu_selection(\"connectStart\")");
    ScriptReply("window(show_status(\"Starting", Popup("SystemClient", "Required:Required"));
    ScriptReply("graph(change_attr([node(\"LCM:SystemClient\", [a(\"BORDER\", \"double\")",
                Popup("SystemServer", "Provided:Provided"));
    ScriptReply("app_menu(activate_menus([\"redraw\", \"showproxies\", \"connectFinish\"",
                "menu_selection(\"connectFinish\")");
    ASSERT_TRUE(Services->ComponentCreate("mtsComponentViewer", "Viewer"));
    // one start, with no delay, creates the task and runs it
    ASSERT_TRUE(Services->ComponentStart("Viewer", 0.0));
    ASSERT_TRUE(Services->WaitFor("LCM", "Viewer", "active", 10.0)) << Services->ComponentGetState("Viewer");

    // the full drawing holds the components of this process
    ASSERT_TRUE(WaitForLine(layout)) << Log.Text();
    const std::vector<std::string> lines = Lines();
    const auto drawn = [&lines](const std::string & prefix) {
        return std::any_of(lines.begin(), lines.end(), [&prefix](const std::string & line) {
            return line.compare(0, prefix.size(), prefix) == 0;
        });
    };
    for (const char * component : {"SystemTask", "SystemClient", "SystemServer", "User", "Viewer"}) {
        EXPECT_TRUE(drawn("graph(update([new_node(\"LCM:" + std::string(component) + "\",\"USER\"")) << component;
    }
    for (const char * component : {"MCS", "LCM_MCC"}) {
        EXPECT_TRUE(drawn("graph(update([new_node(\"LCM:" + std::string(component) + "\",\"SYSTEM\"")) << component;
    }

    // The task's start, made before the viewer, may reach the viewer after its first drawing as a
    // green of its own: the restart's green is one after the stop's yellow. The colours come from
    // events that travel through the manager components, so the state itself is waited for.
    const auto record = [this] {
        std::string text;
        for (const std::string & line : Lines()) {
            text += line.substr(0, 120) + "\n";
        }
        return text;
    };
    EXPECT_TRUE(WaitForLine(Colour("SystemTask", "yellow"))) << record();
    EXPECT_TRUE(WaitForLineAfter(Colour("SystemTask", "yellow"), Colour("SystemTask", "green"))) << record();
    EXPECT_TRUE(Services->WaitFor("LCM", "SystemTask", "active", 10.0))
        << Services->ComponentGetState("SystemTask") << "\n" << record();

    // the connection, made and reported with the id the global manager gave it
    std::string id;
    ASSERT_TRUE(servicesTestWaitFor([&] {
        for (const mtsDescriptionConnection & connection : Services->GetListOfConnections()) {
            if (connection.Client.ComponentName == "SystemClient" && connection.Server.ComponentName == "SystemServer") {
                id = std::to_string(connection.ConnectionID);
            }
        }
        return !id.empty();
    }, 10.0)) << Log.Text();
    EXPECT_TRUE(WaitForLine("graph(update([],[new_edge(\"" + id + "\", \"CONNECTION\", [a(\"OBJECT\", \"" + id
                            + "\"), a(\"INFO\", \"Required<->Provided\")], \"LCM:SystemClient\", \"LCM:SystemServer\")]))"))
        << id;
    managerSystemClient * client = dynamic_cast<managerSystemClient *>(Manager->GetComponent("SystemClient"));
    ASSERT_NE(nullptr, client);
    EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, client->Reset().GetResult());
}
