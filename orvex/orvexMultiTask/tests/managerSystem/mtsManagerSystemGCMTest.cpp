// The manager system in the process that hosts the global manager for a network ("GCM"), with no
// network: requests name processes, and only this one is served here.
#include "managerSystem/mtsManagerSystemTestHelpers.h"

#include <mtsManagerComponentServer.h>
#include <mtsManagerGlobal.h>

#include <algorithm>
#include <functional>

namespace {
    typedef std::vector<std::string> Names;

    // Every test here follows one order: SetUp takes the process's local manager and its client,
    // the test admits its components, StartAll brings them up, and TearDown cleans the local
    // manager up.
    class mtsManagerSystemGCM: public ::testing::Test
    {
    protected:
        void SetUp(void) override {
            // Passing a global manager to GetInstance is what selects configuration 2; the
            // standalone tests call it without one and get 0. A fatal failure in SetUp skips the
            // test body, but TearDown still runs.
            Global = new mtsManagerGlobal;
            LocalManager = mtsManagerLocal::GetInstance(*Global);
            ASSERT_EQ(2, LocalManager->GetConfiguration());
            // The cast gives null both for a missing component and for one of another type, so the
            // assertion below covers both.
            Client = dynamic_cast<mtsManagerComponentClient *>(LocalManager->GetComponent("GCM_MCC"));
            ASSERT_NE(nullptr, Client);
        }
        void StartAll(void) {
            // A failed assertion returns from this helper only; the calling test goes on unless it
            // checks for fatal failures itself.
            ASSERT_TRUE(managerSystemStartAll(*LocalManager));
        }
        void TearDown(void) override {
            LocalManager->Cleanup();
        }
        // in the local manager until the process ends (each test is a process of its own)
        template <class _component>
        _component & Admit(const std::string & name) {
            _component * component = new _component(name);
            // EXPECT_TRUE and not ASSERT_TRUE: the latter returns without a value, which does not
            // compile in a function that returns a reference.
            EXPECT_TRUE(LocalManager->AddComponent(component)) << name;
            return *component;
        }

        mtsManagerGlobal * Global = nullptr;
        mtsManagerLocal * LocalManager = nullptr;
        mtsManagerComponentClient * Client = nullptr;
    };

    // A request of a component naming a process, and whether it reaches the server.
    struct requestCase {
        // Printed with the process name when an expectation fails, to tell which row and which
        // pass it was.
        const char * Title;
        std::function<void(clientTestAccess &, const std::string & process)> Request;
        // The one entry the recording server must hold after a request for another process; for
        // this process it must hold none.
        const char * Forwarded;
    };
}

TEST_F(mtsManagerSystemGCM, ThisProcessIsLocalByNameAndOthersAreForwarded)
{
    // Only the process's own name counts as local: "LCM", the name of a standalone process, is as
    // foreign here as "Other".
    EXPECT_TRUE(Client->IsLocalProcess("GCM"));
    EXPECT_FALSE(Client->IsLocalProcess("Other"));
    EXPECT_FALSE(Client->IsLocalProcess("LCM"));

    // a client of the test's own, whose server only notes what reaches it
    clientTestAccess client("Table_MCC");
    // This client is not passed to Admit, so the test adds its two interfaces itself, before the
    // recording server is attached.
    ASSERT_TRUE(client.AddInterfaceComponent());
    ASSERT_TRUE(client.AddInterfaceLCM());
    forwardTestServer server;
    server.Serve(client);
    Admit<managerSystemServer>("TableServer");
    StartAll();
    // The rows look only at the route a request takes. Results such as created, loaded or state
    // are dropped, so a local request that fails still passes as long as the server was not
    // called.
    const requestCase cases[] = {
        {"ComponentCreate", [](clientTestAccess & c, const std::string & process) {
             mtsDescriptionComponent description;
             description.ProcessName = process;
             description.ClassName = "NoSuchClass";
             description.ComponentName = "NotCreated";
             bool created = false;
             c.InterfaceComponentCommands_ComponentCreate(description, created);
         }, "ComponentCreate"},
        {"ComponentConfigure", [](clientTestAccess & c, const std::string & process) {
             mtsDescriptionComponent description;
             description.ProcessName = process;
             description.ComponentName = "TableServer";
             c.InterfaceComponentCommands_ComponentConfigure(description);
         }, "ComponentConfigure"},
        {"Connect", [](clientTestAccess & c, const std::string & process) {
             // The client side stays in "GCM" and only the server side varies, so the "Other" pass
             // shows that one foreign end is enough to have the connection forwarded.
             c.InterfaceComponentCommands_ComponentConnect(
                 mtsDescriptionConnection("GCM", "NoClient", "Required", process, "TableServer", "Provided"));
         }, "Connect"},
        {"ComponentStart", [](clientTestAccess & c, const std::string & process) {
             // This row and the two after it fill in the same two fields; the method called is
             // what tells start, stop and resume apart.
             mtsComponentStatusControl status;
             status.ProcessName = process;
             status.ComponentName = "TableServer";
             c.InterfaceComponentCommands_ComponentStart(status);
         }, "ComponentStart"},
        {"ComponentStop", [](clientTestAccess & c, const std::string & process) {
             mtsComponentStatusControl status;
             status.ProcessName = process;
             status.ComponentName = "TableServer";
             c.InterfaceComponentCommands_ComponentStop(status);
         }, "ComponentStop"},
        {"ComponentResume", [](clientTestAccess & c, const std::string & process) {
             mtsComponentStatusControl status;
             status.ProcessName = process;
             status.ComponentName = "TableServer";
             c.InterfaceComponentCommands_ComponentResume(status);
         }, "ComponentResume"},
        {"ComponentGetState", [](clientTestAccess & c, const std::string & process) {
             mtsDescriptionComponent description;
             description.ProcessName = process;
             description.ComponentName = "TableServer";
             mtsComponentState state;
             c.InterfaceComponentCommands_ComponentGetState(description, state);
         }, "ComponentGetState"},
        {"GetInterfaceProvidedDescription", [](clientTestAccess & c, const std::string & process) {
             mtsDescriptionInterface request;
             request.ProcessName = process;
             request.ComponentName = "TableServer";
             request.InterfaceProvidedNames = {"Provided"};
             mtsInterfaceCommon::InterfaceProvidedDescription description;
             c.InterfaceComponentCommands_GetInterfaceProvidedDescription(request, description);
         }, "GetInterfaceProvidedDescription"},
        {"GetInterfaceRequiredDescription", [](clientTestAccess & c, const std::string & process) {
             mtsDescriptionInterface request;
             request.ProcessName = process;
             request.ComponentName = "TableServer";
             request.InterfaceRequiredNames = {"InterfaceInternalRequired"};
             mtsInterfaceCommon::InterfaceRequiredDescription description;
             c.InterfaceComponentCommands_GetInterfaceRequiredDescription(request, description);
         }, "GetInterfaceRequiredDescription"},
        {"LoadLibrary", [](clientTestAccess & c, const std::string & process) {
             bool loaded = false;
             c.InterfaceComponentCommands_LoadLibrary(mtsDescriptionLoadLibrary(process, "libNoSuchLibrary"), loaded);
         }, "LoadLibrary"},
        {"GetLogForwardingStates", [](clientTestAccess & c, const std::string & process) {
             std::vector<char> states;
             // The braces make a list of one process name, so a request is either wholly local or
             // wholly foreign.
             c.InterfaceComponentCommands_GetLogForwardingStates({process}, states);
         }, "GetLogForwardingStates"},
    };
    for (const requestCase & testCase : cases) {
        // Held as std::string so that the comparison with "GCM" below compares text; the list's
        // own elements are character pointers.
        for (const std::string process : {"GCM", "Other"}) {
            SCOPED_TRACE(std::string(testCase.Title) + " for " + process);
            // The server is shared by all rows. Without this, the "ComponentCreate" entry left by
            // the first row's "Other" pass would still be there in the second row's "GCM" pass.
            server.Calls.clear();
            testCase.Request(client, process);
            // The whole list is compared, so a request forwarded twice, or as another command,
            // fails too.
            EXPECT_EQ(process == "GCM" ? Names() : Names({testCase.Forwarded}), server.Calls);
        }
    }
    // unbound: the result form of the pattern that looks at the execution result
    clientTestAccess unbound("Unbound_MCC");
    // Same interfaces as the client above but no server attached, which leaves the forwarding
    // function unbound.
    ASSERT_TRUE(unbound.AddInterfaceComponent());
    ASSERT_TRUE(unbound.AddInterfaceLCM());
    clientTestLog log;
    mtsDescriptionComponent description;
    description.ProcessName = "Other";
    // Starts as true so that the check below can tell that the failed request left it untouched.
    bool created = true;
    unbound.InterfaceComponentCommands_ComponentCreate(description, created);
    EXPECT_TRUE(created);
    EXPECT_TRUE(log.Has("InterfaceComponentCommands_ComponentCreate: failed to execute \"Component Create\" command "
                        "(function not bound to a command)")) << log.Text();
}

TEST_F(mtsManagerSystemGCM, ARequestForAnUnknownProcessReachesTheServer)
{
    managerSystemUser & user = Admit<managerSystemUser>("SystemUser");
    StartAll();
    // Opened before the request is made, since the message looked for below has to pass this
    // class's mask; put back at the end of the test.
    cmnClassRegister::SetLogMask("mtsManagerComponentServer", CMN_LOG_ALLOW_ALL);
    cmnLogCapture log;
    mtsDescriptionComponent description;
    description.ProcessName = "Other";
    description.ComponentName = "SystemUser";
    // The state expected after the failed request is this same starting value, so it is the log
    // message that proves the server handled the request.
    mtsComponentState state(mtsComponentState::FINISHED);
    user.Services->ServiceComponentManagement.GetState(description, state);
    // answered by the server from the registry, which knows no such process
    EXPECT_EQ(mtsComponentState::FINISHED, state.GetState());
    EXPECT_NE(std::string::npos, log.Text().find("InterfaceGCMCommands_ComponentGetState: failed to get component state - "
                                                 "no component found: "));
    // Only the process name changes. The same component now resolves and is ACTIVE, because
    // StartAll started it.
    description.ProcessName = "GCM";
    user.Services->ServiceComponentManagement.GetState(description, state);
    EXPECT_EQ(mtsComponentState::ACTIVE, state.GetState());
    cmnClassRegister::SetLogMask("mtsManagerComponentServer", CMN_LOG_ALLOW_DEFAULT);
}

// A component removed from this process takes its two links with the client along: the teardown of
// the client's link to the component takes the client's interface for it out of this process and
// out of the registry, as the client is this process's own ("GCM_MCC").
TEST_F(mtsManagerSystemGCM, RemovingAComponentTakesDownItsLinksWithTheClient)
{
    // taken out of the local manager below, it stays reachable here until the process ends, as the
    // admitted components do in the local manager
    static managerSystemUser * const removed = &Admit<managerSystemUser>("SystemUser");
    ASSERT_NE(nullptr, removed);
    StartAll();
    // The client has one such required interface per component, named by a fixed prefix and the
    // component's name.
    const std::string interfaceName = "InterfaceComponentRequiredForSystemUser";
    // Both views must hold the interface before the removal; otherwise the wait for its absence
    // below would succeed without proving anything.
    ASSERT_NE(nullptr, Client->GetInterfaceRequired(interfaceName));
    ASSERT_TRUE(Global->FindInterfaceRequiredOrInput("GCM", "GCM_MCC", interfaceName));
    // Asks the registry afresh at each call and counts the connections that have "SystemUser" at
    // either end.
    const auto links = [this]() {
        std::vector<mtsDescriptionConnection> connections;
        Global->GetListOfConnections(connections);
        return std::count_if(connections.begin(), connections.end(), [](const mtsDescriptionConnection & connection) {
            return connection.Client.ComponentName == "SystemUser" || connection.Server.ComponentName == "SystemUser";
        });
    };
    // One link in each direction: the client's required interface to the component, and the
    // component's required interface to the client.
    ASSERT_EQ(2, links());

    cmnClassRegister::SetLogMask("mtsManagerGlobal", CMN_LOG_ALLOW_ALL);
    cmnLogCapture log;
    ASSERT_TRUE(LocalManager->RemoveComponent("SystemUser"));
    // The return of RemoveComponent is not taken as the end of the teardown: registry, client and
    // connection list are polled until all three agree, for at most 10 seconds.
    EXPECT_TRUE(osaTestWaitFor([&] {
        return !Global->FindInterfaceRequiredOrInput("GCM", "GCM_MCC", interfaceName)
            && !Client->GetInterfaceRequired(interfaceName) && links() == 0;
    }, 10.0)) << log.Text();
    // The log is polled as well, as its lines need not be complete when the registry is. Each link
    // is named with its provided side first, and the searches do not depend on the order of the
    // two teardowns.
    EXPECT_TRUE(osaTestWaitFor([&log] {
        return log.Text().find("Disconnect: successfully disconnected [ ") != std::string::npos
            && log.Text().find(" : \"SystemUser:InterfaceInternalProvided - GCM_MCC:InterfaceComponentRequiredForSystemUser\"")
                   != std::string::npos
            && log.Text().find(" : \"GCM_MCC:InterfaceComponentProvided - SystemUser:InterfaceInternalRequired\"")
                   != std::string::npos;
    }, 10.0)) << log.Text();
    // Checked after both waits, when the messages of the two teardowns are in the log.
    EXPECT_EQ(std::string::npos, log.Text().find("failed to remove")) << log.Text();
    // the client goes on serving the process
    EXPECT_TRUE(Client->IsLocalProcess("GCM"));
    // Unlike the required interface made for "SystemUser", this provided one belongs to the client
    // itself and has to outlive the component that was connected to it.
    EXPECT_NE(nullptr, Client->GetInterfaceProvided("InterfaceComponentProvided"));
    cmnClassRegister::SetLogMask("mtsManagerGlobal", CMN_LOG_ALLOW_DEFAULT);
}
