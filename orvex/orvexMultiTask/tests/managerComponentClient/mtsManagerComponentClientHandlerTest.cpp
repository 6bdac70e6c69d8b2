/*
 * Drives the request handlers of the manager component client and checks them by three traces: the
 * output argument, the state of the component concerned and the text caught in a log capture. The
 * first two tests bind a counting server to the client and compare the calls it received; the
 * later ones call handlers directly on components that the fixture admits under a name. A
 * component without a function set, one whose set is unbound and one whose set is bound give
 * different results, so the setup order before a request matters. Settings shared across the
 * process, such as log forwarding and log masks, are put back at the end.
 */
#include "managerComponentClient/mtsManagerComponentClientTestFixture.h"

#include <mtsTaskContinuous.h>

#include <cmath>
#include <functional>
#include <limits>
#include <typeinfo>

namespace {
    typedef std::vector<std::string> Names;

    // Created by class name from its name; notes the thread that built it.
    class clientTestCreated: public mtsComponent
    {
        CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION_ONEARG, CMN_LOG_ALLOW_DEFAULT);

    public:
        explicit clientTestCreated(const std::string & name):
            mtsComponent(name)
        {
            // Runs in whichever thread constructs the object, so comparing this id with a known
            // thread tells where a create request was carried out.
            BuiltBy = osaGetCurrentThreadId();
        }
        // Shared by all instances and overwritten by each construction, so a test reads it after
        // one create request has returned and before it makes the next.
        static osaThreadId BuiltBy;
    };
    osaThreadId clientTestCreated::BuiltBy;

    // creatable by name, but no component
    class clientTestNotAComponent: public mtsGenericObject
    {
        // Declared creatable so that it enters the class register like a component class would;
        // the class list test then shows that being creatable is not enough to be listed.
        CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
    };
}

// The argument type named here is what the class list test reads back as ArgType and ArgTypeId, so
// changing it means changing those expectations too.
CMN_IMPLEMENT_SERVICES_DERIVED_ONEARG(clientTestCreated, mtsComponent, mtsStdString)
CMN_IMPLEMENT_SERVICES(clientTestNotAComponent)

namespace {
    // One request of a component: how to make it, the command it forwards to ("" for none), and
    // the line logged when that command is not bound.
    struct forwardCase {
        const char * Title;
        // Takes the client as a parameter so that one row can run twice, first against the
        // fixture's unbound client and then against a freshly bound one.
        std::function<void(clientTestAccess &)> Request;
        // Compared with the complete list of calls the server received. An empty text therefore
        // demands that no call arrives, not merely that the name is unknown.
        const char * Forwarded;
        const char * Unbound;
    };

    // Builds the table by value. The rows differ in wording, as some handlers log "failed to
    // execute" and others "function not bound to command", so the lines cannot be derived from the
    // command name.
    std::vector<forwardCase> AlwaysForwardedRequests(void) {
        mtsDescriptionConnection connection("LCM", "A", "Required", "LCM", "B", "Provided");
        return {
            {"Disconnect, both ends here", [connection](clientTestAccess & client) {
                 // The connection is captured by copy because the closure is stored in the
                 // returned vector and runs after this function's locals are gone.
                 client.InterfaceComponentCommands_ComponentDsconnect(connection);
             }, "Disconnect", "InterfaceComponentCommands_ComponentDsconnect: failed to execute \"Component Disconnect\""},
            {"GetNamesOfProcesses", [](clientTestAccess & client) {
                 Names names;
                 client.InterfaceComponentCommands_GetNamesOfProcesses(names);
             }, "GetNamesOfProcesses", "InterfaceComponentCommands_GetNamesOfProcesses: failed to execute \"GetNamesOfProcesses\""},
            {"GetNamesOfComponents", [](clientTestAccess & client) {
                 Names names;
                 client.InterfaceComponentCommands_GetNamesOfComponents("LCM", names);
             }, "GetNamesOfComponents", "InterfaceComponentCommands_GetNamesOfComponents: failed to execute \"GetNamesOfComponents\""},
            {"GetNamesOfInterfaces", [](clientTestAccess & client) {
                 mtsDescriptionInterface interfaces;
                 client.InterfaceComponentCommands_GetNamesOfInterfaces(mtsDescriptionComponent(), interfaces);
             }, "GetNamesOfInterfaces", "InterfaceComponentCommands_GetNamesOfInterfaces: failed to execute \"GetNamesOfInterfaces\""},
            {"GetListOfConnections", [](clientTestAccess & client) {
                 std::vector<mtsDescriptionConnection> connections;
                 client.InterfaceComponentCommands_GetListOfConnections(connections);
             }, "GetListOfConnections", "InterfaceComponentCommands_GetListOfConnections: failed to execute \"GetListOfConnections\""},
            {"GetListOfComponentClasses", [](clientTestAccess & client) {
                 std::vector<mtsDescriptionComponentClass> classes;
                 client.InterfaceComponentCommands_GetListOfComponentClasses("LCM", classes);
             }, "GetListOfComponentClasses",
             "InterfaceComponentCommands_GetListOfComponentClasses: failed to execute \"GetListOfComponentClasses\""},
            {"EnableLogForwarding", [](clientTestAccess & client) {
                 client.InterfaceComponentCommands_EnableLogForwarding({"LCM"});
             }, "EnableLogForwarding", "InterfaceComponentCommands_EnableLogForwarding: function not bound to command"},
            {"DisableLogForwarding", [](clientTestAccess & client) {
                 client.InterfaceComponentCommands_DisableLogForwarding({"LCM"});
             }, "DisableLogForwarding", "InterfaceComponentCommands_DisableLogForwarding: function not bound to command"},
            {"GetAbsoluteTimeDiffs", [](clientTestAccess & client) {
                 std::vector<double> differences;
                 client.InterfaceComponentCommands_GetAbsoluteTimeDiffs({"LCM"}, differences);
             }, "GetAbsoluteTimeDiffs", "InterfaceComponentCommands_GetAbsoluteTimeDiffs: function not bound to command"},
            {"GetLogForwardingStates of two processes", [](clientTestAccess & client) {
                 std::vector<char> states;
                 // This process is in the list but not alone, so the local answer does not apply
                 // and the whole request is forwarded.
                 client.InterfaceComponentCommands_GetLogForwardingStates({"LCM", "Other"}, states);
             }, "GetLogForwardingStates", "InterfaceComponentCommands_GetLogForwardingStates: function not bound to command"},
            {"GetLogForwardingStates of none", [](clientTestAccess & client) {
                 std::vector<char> states;
                 // An empty list is forwarded as well: the local answer needs exactly one name,
                 // and none is not taken to mean this process.
                 client.InterfaceComponentCommands_GetLogForwardingStates({}, states);
             }, "GetLogForwardingStates", "InterfaceComponentCommands_GetLogForwardingStates: function not bound to command"},
            // standalone: named for any process, these are carried out here
            {"ComponentStart of a component no one has", [](clientTestAccess & client) {
                 // A default status names no component that exists here, so carrying out the
                 // request fails and logs its line even with a server bound.
                 client.InterfaceComponentCommands_ComponentStart(mtsComponentStatusControl());
             }, "", "InterfaceComponentCommands_ComponentStart: failed to execute \"Component Start\""},
            {"ComponentStop of a component no one has", [](clientTestAccess & client) {
                 client.InterfaceComponentCommands_ComponentStop(mtsComponentStatusControl());
             }, "", "InterfaceComponentCommands_ComponentStop: failed to execute \"Component Stop\""},
            {"ComponentResume of a component no one has", [](clientTestAccess & client) {
                 client.InterfaceComponentCommands_ComponentResume(mtsComponentStatusControl());
             }, "", "InterfaceComponentCommands_ComponentResume: failed to execute \"Component Resume\""},
            {"ComponentGetState of a component no one has", [](clientTestAccess & client) {
                 mtsDescriptionComponent component;
                 // A foreign process name is given on purpose: the request still has to stay here
                 // and fail on the component name instead of reaching the server.
                 component.ProcessName = "Other";
                 component.ComponentName = "NoSuchComponent";
                 mtsComponentState state;
                 client.InterfaceComponentCommands_ComponentGetState(component, state);
             }, "", "InterfaceComponentCommands_ComponentGetState: failed to execute \"Component GetState\""},
        };
    }
}

// Runs each row against an unbound client, where the failure line must appear, and then against a
// bound one, where the call list and the log must agree with the Forwarded entry.
TEST_F(mtsManagerComponentClientHandlerTest, RequestsGoToTheServerWhenBoundAndLogTheirFormWhenNot)
{
    // The rows with an empty Forwarded entry depend on the manager's configuration, so the test
    // stops here if the fixture starts from another one.
    ASSERT_EQ(0, LocalManager->GetConfiguration());
    for (const forwardCase & request : AlwaysForwardedRequests()) {
        SCOPED_TRACE(request.Title);
        {
            // The inner block ends this capture before the second one is made, so a line from the
            // unbound run cannot satisfy the check on the bound run.
            clientTestLog log;
            request.Request(Client);
            EXPECT_TRUE(log.Has(request.Unbound)) << log.Text();
        }
        // A new client and a new server for each row keep the call list down to that one request.
        clientTestAccess bound("BoundTest_MCC");
        ASSERT_TRUE(bound.AddInterfaceComponent());
        ASSERT_TRUE(bound.AddInterfaceLCM());
        forwardTestServer server;
        // Both interfaces have to exist before this point, since serving binds the functions that
        // they hold.
        server.Serve(bound);
        clientTestLog log;
        request.Request(bound);
        // Compares whole lists, so a request forwarded twice fails too. GetNamesOfProcesses must
        // give one entry of that name, ComponentStart must give an empty list.
        EXPECT_EQ(std::string(request.Forwarded).empty() ? Names() : Names({request.Forwarded}), server.Calls);
        // Both sides are truth values: a forwarded request must leave the failure line out, while
        // one carried out here must still log it, as its component does not exist.
        EXPECT_EQ(std::string(request.Forwarded).empty(), log.Has(request.Unbound)) << log.Text();
    }
}

// Asks for this process alone with forwarding on and then off, then for another process, and uses
// the server's call list to show which of the three requests left the client.
TEST_F(mtsManagerComponentClientHandlerTest, LogForwardingStateOfThisProcessAloneIsAnsweredHere)
{
    forwardTestServer server;
    server.Serve(Client);
    // The flag belongs to the manager class, not to this test's objects, so it is kept here and
    // put back at the end for the tests that follow.
    const bool before = mtsManagerLocal::GetLogForwardingState();
    for (const bool flag : {true, false}) {
        mtsManagerLocal::SetLogForwarding(flag);
        // Three entries of a value that is no valid answer: the handler must shrink the vector to
        // one entry and overwrite it, not append to it or fill in the first.
        std::vector<char> states = {7, 7, 7};
        Client.InterfaceComponentCommands_GetLogForwardingStates({LocalManager->GetProcessName()}, states);
        // With the flag true the answer is one char of value 1, with false one char of value 0.
        EXPECT_EQ(std::vector<char>({static_cast<char>(flag)}), states);
    }
    // emptied before it is handed on
    std::vector<char> states = {7};
    Client.InterfaceComponentCommands_GetLogForwardingStates({"Other"}, states);
    EXPECT_TRUE(states.empty());
    // One call in total, although three requests were made: the two for this process did not reach
    // the server.
    EXPECT_EQ(Names({"GetLogForwardingStates"}), server.Calls);
    mtsManagerLocal::SetLogForwarding(before);
}

// Asks for five names in turn and checks the state returned together with the warning, which tells
// an unknown component from a known one whose function is not bound.
TEST_F(mtsManagerComponentClientHandlerTest, StateOfTheManagerComponentsOfUnknownNamesAndOfAComponent)
{
    // This component is not admitted to the local manager; its state is reached through the
    // function set given on the next line.
    clientTestServer bound("GetStateBound");
    GiveFunctionSet(bound);
    bound.Start();
    // Adds a function set without binding it, which gives the row where the set is found but the
    // call through it fails.
    ASSERT_TRUE(Client.AddNewClientComponent("GetStateUnbound"));
    // The client itself is reported ACTIVE although its own state in this fixture is CONSTRUCTED,
    // so its answer is not read from the component. Both failing rows report INITIALIZING.
    const struct {
        std::string Name;
        mtsComponentState::Enum State;
        const char * Warning;
    } cases[] = {
        {Client.GetName(), mtsComponentState::ACTIVE, nullptr},
        {"MCS", mtsComponentState::ACTIVE, nullptr},
        {"NoSuchComponent", mtsComponentState::INITIALIZING,
         "InterfaceLCMCommands_ComponentGetState: failed to find required interface for component NoSuchComponent"},
        {"GetStateUnbound", mtsComponentState::INITIALIZING,
         "InterfaceLCMCommands_ComponentGetState: failed to execute \"Component GetState\" "},
        {"GetStateBound", mtsComponentState::ACTIVE, nullptr},
    };
    for (const auto & testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        mtsDescriptionComponent component;
        component.ComponentName = testCase.Name;
        // FINISHED is the expected answer of no row, so a handler that leaves the argument
        // untouched is noticed.
        mtsComponentState state(mtsComponentState::FINISHED);
        clientTestLog log;
        Client.InterfaceLCMCommands_ComponentGetState(component, state);
        EXPECT_EQ(testCase.State, state.GetState());
        if (testCase.Warning) {
            EXPECT_TRUE(log.Has(testCase.Warning)) << log.Text();
        } else {
            // Looks for the handler's name instead of a full message, so an unexpected warning of
            // any wording from it fails the row.
            EXPECT_FALSE(log.Has("InterfaceLCMCommands_ComponentGetState")) << log.Text();
        }
    }
}

// Sends the three requests to the client under its own name. They must be dropped with a warning,
// as the client is the one handling them.
TEST_F(mtsManagerComponentClientHandlerTest, StartStopAndResumeOfTheClientItselfAreIgnored)
{
    const struct {
        const char * Request;
        std::function<void(const mtsComponentStatusControl &)> Handle;
    } requests[] = {
        {"ComponentStart", [this](const mtsComponentStatusControl & status) { Client.InterfaceLCMCommands_ComponentStart(status); }},
        {"ComponentStop", [this](const mtsComponentStatusControl & status) { Client.InterfaceLCMCommands_ComponentStop(status); }},
        {"ComponentResume", [this](const mtsComponentStatusControl & status) { Client.InterfaceLCMCommands_ComponentResume(status); }},
    };
    mtsComponentStatusControl status;
    status.ComponentName = Client.GetName();
    for (const auto & request : requests) {
        SCOPED_TRACE(request.Request);
        clientTestLog log;
        request.Handle(status);
        // The whole captured text is compared, so a second line, from an attempt to carry out the
        // request after the warning, would fail here.
        EXPECT_EQ("-W Class mtsManagerComponentClient: " + std::string(request.Request) + " for " + Client.GetName() + " ignored.\n", log.Text());
        EXPECT_EQ(mtsComponentState::CONSTRUCTED, Client.GetState().GetState());
    }
}

// Tries three bad delays with both requests on one component, then a start and a resume with the
// default delay to show that the same component does accept them.
TEST_F(mtsManagerComponentClientHandlerTest, StartAndResumeRefuseADelayThatIsNegativeInfiniteOrNotANumber)
{
    // Admitted without a function set: start and resume work on the component directly, whereas a
    // stop needs the set.
    clientTestServer & component = Admit<clientTestServer>("DelayedComponent");
    // Three values because one comparison does not catch them: infinity passes a test for negative
    // values, and a NaN makes every ordered comparison false.
    const double delays[] = {-1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (const double delay : delays) {
        for (const bool start : {true, false}) {
            SCOPED_TRACE(std::to_string(delay) + (start ? " start" : " resume"));
            mtsComponentStatusControl status;
            status.ComponentName = component.GetName();
            status.Delay = delay;
            clientTestLog log;
            if (start) {
                Client.InterfaceLCMCommands_ComponentStart(status);
            } else {
                Client.InterfaceLCMCommands_ComponentResume(status);
            }
            // an infinite pause would not have returned
            EXPECT_TRUE(log.Has(std::string(start ? "InterfaceLCMCommands_ComponentStart" : "InterfaceLCMCommands_ComponentResume")
                                + ": invalid delay ")) << log.Text();
            // Still CONSTRUCTED means the delay was checked before the component was created, not
            // just before it was started.
            EXPECT_EQ(mtsComponentState::CONSTRUCTED, component.GetState().GetState());
        }
    }
    // a delay of nothing starts it, creating it first
    mtsComponentStatusControl status;
    status.ComponentName = component.GetName();
    clientTestLog log;
    Client.InterfaceLCMCommands_ComponentStart(status);
    EXPECT_TRUE(log.Has("ComponentStart: starting component DelayedComponent from MCC"));
    // The component went from CONSTRUCTED to ACTIVE in one request, which is what shows that the
    // creation was part of it.
    EXPECT_EQ(mtsComponentState::ACTIVE, component.GetState().GetState());
    // Suspended first, as otherwise it would be ACTIVE already and the check after the resume
    // would prove nothing.
    component.Suspend();
    Client.InterfaceLCMCommands_ComponentResume(status);
    EXPECT_EQ(mtsComponentState::ACTIVE, component.GetState().GetState());
}

// Stops three started components: one without a function set, one with an unbound set and one with
// a bound set. The first two must stay active and the third must end READY.
TEST_F(mtsManagerComponentClientHandlerTest, StopGoesThroughTheComponentsFunctionSet)
{
    clientTestServer & unknown = Admit<clientTestServer>("StopWithoutSet");
    clientTestServer & unbound = Admit<clientTestServer>("StopUnbound");
    clientTestServer & bound = Admit<clientTestServer>("StopBound");
    ASSERT_TRUE(Client.AddNewClientComponent(unbound.GetName()));
    GiveFunctionSet(bound);
    mtsComponentStatusControl status;
    const std::string failed = "InterfaceLCMCommands_ComponentStop: failed to execute \"Component Stop\"";
    const struct {
        clientTestServer * Component;
        // Tells the two failures apart: without a set the line ends after the command name, with
        // an unbound set the status that was to be passed follows it.
        bool WithArgument;
    } failures[] = {{&unknown, false}, {&unbound, true}};
    for (const auto & failure : failures) {
        SCOPED_TRACE(failure.Component->GetName());
        // Started before the request so that being active afterwards shows that the failed stop
        // left it alone.
        failure.Component->Start();
        status.ComponentName = failure.Component->GetName();
        std::ostringstream line;
        line << failed;
        if (failure.WithArgument) {
            line << status;
        }
        clientTestLog log;
        Client.InterfaceLCMCommands_ComponentStop(status);
        // The line end is part of the search text. Without it the short form would also match the
        // start of the longer one, and the two failures could not be told apart.
        EXPECT_TRUE(log.Has(line.str() + "\n")) << log.Text();
        EXPECT_TRUE(failure.Component->IsActive());
    }
    bound.Start();
    status.ComponentName = bound.GetName();
    Client.InterfaceLCMCommands_ComponentStop(status);
    EXPECT_EQ(mtsComponentState::READY, bound.GetState().GetState());
}

// Creates one component with no main task present and one with a main task pushed, and compares
// the thread noted by the constructor with the expected thread each time.
TEST_F(mtsManagerComponentClientHandlerTest, CreationInTheClientsThreadOrInTheMainTasks)
{
    mtsDescriptionComponent description;
    description.ProcessName = LocalManager->GetProcessName();
    description.ClassName = "clientTestCreated";
    description.ComponentName = "CreatedHere";
    bool created = false;
    // Holds the precondition of the first half: with no current main task the client creates the
    // component in the thread that calls it.
    ASSERT_EQ(nullptr, LocalManager->GetCurrentMainTask());
    Client.InterfaceLCMCommands_ComponentCreate(description, created);
    EXPECT_TRUE(created);
    ASSERT_NE(nullptr, Adopt(description.ComponentName));
    EXPECT_EQ(osaGetCurrentThreadId(), clientTestCreated::BuiltBy);

    // a main task: it creates in its own thread, through its function set
    taskTestContinuous & mainTask = Admit<taskTestContinuous>("ClientTestMainTask");
    // From here on creation requests go to this task until it is popped at the end of the test.
    LocalManager->PushCurrentMainTask(&mainTask);
    description.ComponentName = "CreatedByMainTask";
    {
        clientTestLog log;
        // Set to true beforehand, so the false expected below has to be written by the handler.
        created = true;
        Client.InterfaceLCMCommands_ComponentCreate(description, created);
        EXPECT_FALSE(created);
        EXPECT_TRUE(log.Has("ComponentCreate: planning to call main task ClientTestMainTask to create component CreatedByMainTask"));
        EXPECT_TRUE(log.Has("InterfaceLCMCommands_ComponentCreate: failed to find function set for main task ClientTestMainTask"));
        // A main task that cannot be called makes the request fail; the client does not fall back
        // to creating the component in its own thread. The name thus stays free for the second
        // attempt.
        EXPECT_EQ(nullptr, LocalManager->GetComponent(description.ComponentName));
    }
    GiveFunctionSet(mainTask);
    mainTask.Create();
    ASSERT_TRUE(mainTask.WaitForState(mtsComponentState::READY, 5.0));
    mainTask.Start();
    // Waits until the task has run a cycle, so that its own thread is there to carry out the
    // creation and to be compared with.
    ASSERT_TRUE(taskTestWaitFor([&mainTask] { return mainTask.Cycles.load() > 0; }));
    Client.InterfaceLCMCommands_ComponentCreate(description, created);
    EXPECT_TRUE(created);
    ASSERT_NE(nullptr, Adopt(description.ComponentName));
    // BuiltBy held this test's thread after the first creation, so a match with the task's thread
    // comes from the second one.
    EXPECT_EQ(mainTask.RunThread.load(), clientTestCreated::BuiltBy);
    LocalManager->PopCurrentMainTask();
    mainTask.Stop();
}

// Sends requests with no interface name, with two names and with an unknown name, and checks that
// just the first name of a list is looked at.
TEST_F(mtsManagerComponentClientHandlerTest, DescriptionsNeedANameAndDescribeTheFirstOnly)
{
    clientTestServer & server = Admit<clientTestServer>("DescribedServer");
    server.AddInterfaceProvided("Other");
    server.AddInterfaceRequired("NeedsNothing", MTS_OPTIONAL);
    mtsDescriptionInterface request;
    request.ComponentName = server.GetName();
    {
        clientTestLog log;
        mtsInterfaceCommon::InterfaceProvidedDescription provided;
        // A marker that must survive the refused request, showing that the description is not
        // cleared when no name is given.
        provided.InterfaceName = "untouched";
        Client.InterfaceLCMCommands_GetInterfaceProvidedDescription(request, provided);
        EXPECT_TRUE(log.Has("InterfaceLCMCommands_GetInterfaceProvidedDescription: provided interface name not specified"));
        EXPECT_EQ("untouched", provided.InterfaceName);
        mtsInterfaceCommon::InterfaceRequiredDescription required;
        Client.InterfaceLCMCommands_GetInterfaceRequiredDescription(request, required);
        EXPECT_TRUE(log.Has("InterfaceLCMCommands_GetInterfaceRequiredDescription: required interface name not specified"));
    }
    request.InterfaceProvidedNames = {"Provided", "Other"};
    // The second required name does not exist. Looking it up would log a failure, so the empty log
    // checked below shows that it was passed over.
    request.InterfaceRequiredNames = {"NeedsNothing", "Missing"};
    clientTestLog log;
    mtsInterfaceCommon::InterfaceProvidedDescription provided;
    Client.InterfaceLCMCommands_GetInterfaceProvidedDescription(request, provided);
    EXPECT_EQ("Provided", provided.InterfaceName);
    ASSERT_EQ(1u, provided.CommandsVoid.size());
    EXPECT_EQ("Reset", provided.CommandsVoid.front().Name);
    mtsInterfaceCommon::InterfaceRequiredDescription required;
    Client.InterfaceLCMCommands_GetInterfaceRequiredDescription(request, required);
    EXPECT_EQ("NeedsNothing", required.InterfaceName);
    EXPECT_EQ("", log.Text());

    request.InterfaceProvidedNames = {"Missing"};
    Client.InterfaceLCMCommands_GetInterfaceProvidedDescription(request, provided);
    EXPECT_TRUE(log.Has("InterfaceLCMCommands_GetInterfaceProvidedDescription: failed to get description for component "
                        "DescribedServer provided interface Missing"));
    // asked by a component, for any process: answered here
    mtsInterfaceCommon::InterfaceRequiredDescription throughComponents;
    // Another process is named although the component lives in this one; the description is found
    // all the same because the request is not forwarded.
    request.ProcessName = "Other";
    Client.InterfaceComponentCommands_GetInterfaceRequiredDescription(request, throughComponents);
    EXPECT_EQ("NeedsNothing", throughComponents.InterfaceName);
}

// Starts from a list with one entry, has the handler add the registered classes, and then looks up
// particular names and checks the order.
TEST_F(mtsManagerComponentClientHandlerTest, ComponentClassesAreAppendedAndOnlyComponentsOrOneArgumentClassesListed)
{
    // The entry already present must come through unchanged at the front, which shows that the
    // handler does not clear the list.
    std::vector<mtsDescriptionComponentClass> classes(1);
    classes.front().ClassName = "earlier";
    Client.InterfaceLCMCommands_GetListOfComponentClasses(classes);
    ASSERT_LT(1u, classes.size());
    EXPECT_EQ("earlier", classes.front().ClassName);
    // Returns a pointer into the list, or null when the name is absent. The pointer stays valid
    // because the list is not changed after this.
    const auto find = [&classes](const std::string & name) -> const mtsDescriptionComponentClass * {
        for (const mtsDescriptionComponentClass & entry : classes) {
            if (entry.ClassName == name) {
                return &entry;
            }
        }
        return nullptr;
    };
    const mtsDescriptionComponentClass * created = find("clientTestCreated");
    ASSERT_NE(nullptr, created);
    EXPECT_EQ("mtsStdString", created->ArgType);
    // The id is the compiler's own type name, so it is computed here instead of being written out
    // as text.
    EXPECT_EQ(typeid(mtsStdString).name(), created->ArgTypeId);
    EXPECT_EQ(nullptr, find("clientTestNotAComponent"));
    EXPECT_EQ(nullptr, find("mtsManagerComponentClient"));
    // in the register's order
    for (size_t index = 2; index < classes.size(); ++index) {
        EXPECT_LT(classes[index - 1].ClassName, classes[index].ClassName);
    }
}

// Switches forwarding on and off through the client, reading it back by the manager's static
// getter and by the client's own request.
TEST_F(mtsManagerComponentClientHandlerTest, LogForwardingIsSwitchedWithALineOnEitherSide)
{
    const bool before = mtsManagerLocal::GetLogForwardingState();
    clientTestLog log;
    Client.InterfaceLCMCommands_SetLogForwarding(true);
    EXPECT_TRUE(mtsManagerLocal::GetLogForwardingState());
    EXPECT_TRUE(log.Has("Enabled log forwarding"));
    // Starts at the opposite of the expected answer, so an argument left unwritten would fail.
    bool state = false;
    Client.InterfaceLCMCommands_GetLogForwardingState(state);
    EXPECT_TRUE(state);
    Client.InterfaceLCMCommands_SetLogForwarding(false);
    EXPECT_TRUE(log.Has("Disabling log forwarding"));
    Client.InterfaceLCMCommands_GetLogForwardingState(state);
    EXPECT_FALSE(state);
    mtsManagerLocal::SetLogForwarding(before);
}

// Tries an empty name, a name with a NUL inside and a well-formed name of a library that does not
// exist. None is loaded, but just the first two are refused before the attempt.
TEST_F(mtsManagerComponentClientHandlerTest, LibraryNamesThatAreEmptyOrHoldANulAreRefusedAndEachLoadIsLogged)
{
    // The second name needs its length: 20 characters, the NUL, 10 more and the literal's closing
    // NUL make 32. Built from the plain literal it would end at the first NUL. The message shows
    // the part before that NUL.
    const struct {
        std::string Name;
        const char * Line;
    } cases[] = {
        {"", "InterfaceLCMCommands_LoadLibrary: invalid library name \"\""},
        {std::string("liborvexMultiTask.so\0../evil.so", 32), "InterfaceLCMCommands_LoadLibrary: invalid library name \"liborvexMultiTask.so\""},
        {"libNoSuchLibraryAnywhere.so", "InterfaceLCMCommands_LoadLibrary: loading library \"libNoSuchLibraryAnywhere.so\""},
    };
    for (const auto & testCase : cases) {
        SCOPED_TRACE(testCase.Line);
        clientTestLog log;
        // True beforehand, so that the handler has to write false in the refused cases too and not
        // just after a failed load.
        bool loaded = true;
        Client.InterfaceLCMCommands_LoadLibrary(testCase.Name, loaded);
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(log.Has(testCase.Line)) << log.Text();
    }
}

// Calls the local manager directly, without the client, for missing components, missing interfaces
// and two that exist, then looks closer at the required interface's contents.
TEST_F(mtsManagerComponentClientHandlerTest, TheLocalManagerDescribesInterfacesOfItsComponentsOnly)
{
    Admit<clientTestServer>("DescribedByManager");
    Admit<clientTestUser>("DescribedUser");
    // The mask belongs to the class, not to this test, so it stays in force until it is set back
    // to the default on the last line.
    cmnClassRegister::SetLogMask("mtsManagerLocal", CMN_LOG_ALLOW_ALL);
    const struct {
        const char * Component;
        const char * Interface;
        // Chooses which of the two requests a row makes; the messages of the two differ even for
        // the same missing component.
        bool Provided;
        const char * Line;
    } cases[] = {
        {"NoSuchComponent", "Provided", true,
         "GetInterfaceProvidedDescription: no component \"NoSuchComponent\" found in process: \"LCM\""},
        {"DescribedByManager", "NoSuchInterface", true,
         "GetInterfaceProvidedDescription: no provided interface \"NoSuchInterface\" found in component \"DescribedByManager\""},
        {"NoSuchComponent", "Required", false,
         "GetInterfaceRequiredDescription: no component \"NoSuchComponent\" found in local component manager \"LCM\""},
        {"DescribedUser", "NoSuchInterface", false,
         "GetInterfaceRequiredDescription: no required interface \"NoSuchInterface\" found in component \"DescribedUser\""},
        {"DescribedByManager", "Provided", true, nullptr},
        {"DescribedUser", "Required", false, nullptr},
    };
    for (const auto & testCase : cases) {
        SCOPED_TRACE(std::string(testCase.Component) + ":" + testCase.Interface);
        cmnLogCapture log;
        mtsInterfaceCommon::InterfaceProvidedDescription provided;
        mtsInterfaceCommon::InterfaceRequiredDescription required;
        const bool described = testCase.Provided
            ? LocalManager->GetInterfaceProvidedDescription(testCase.Component, testCase.Interface, provided, "")
            : LocalManager->GetInterfaceRequiredDescription(testCase.Component, testCase.Interface, required, "");
        // A row without a line is one that must succeed, so a single comparison covers both
        // outcomes.
        EXPECT_EQ(testCase.Line == nullptr, described);
        if (testCase.Line) {
            EXPECT_TRUE(cmnTestContains(log.Text(), testCase.Line)) << log.Text();
            continue;
        }
        EXPECT_EQ(testCase.Interface, testCase.Provided ? provided.InterfaceName : required.InterfaceName);
    }
    // The descriptions filled in the loop are gone with each pass, so the required one is
    // requested again for a look at its functions and event handlers.
    mtsInterfaceCommon::InterfaceRequiredDescription required;
    ASSERT_TRUE(LocalManager->GetInterfaceRequiredDescription("DescribedUser", "Required", required, ""));
    EXPECT_EQ(Names({"Reset"}), required.FunctionVoidNames);
    ASSERT_EQ(1u, required.EventHandlersWrite.size());
    EXPECT_EQ("Moved", required.EventHandlersWrite.front().Name);
    cmnClassRegister::SetLogMask("mtsManagerLocal", CMN_LOG_ALLOW_DEFAULT);
}
