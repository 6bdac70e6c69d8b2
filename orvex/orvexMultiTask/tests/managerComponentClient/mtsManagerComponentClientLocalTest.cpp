/*
 * Connects and disconnects component interfaces by name through the client and checks both ends
 * afterwards: the server's list of end-user interfaces and the user's function and received
 * events. The work is done in the caller's thread for an idle server and through the server's
 * function set for a running one, so a running server has to be given its set before it can be
 * connected. Two small types add input and output interfaces for the paths that do not use
 * required and provided ones. Servers with a thread of their own are stopped at the end of their
 * test.
 */
#include "managerComponentClient/mtsManagerComponentClientTestFixture.h"

#include <mtsInterfaceProvidedOrOutput.h>
#include <mtsInterfaceRequiredOrInput.h>

namespace {
    // An input interface that notes what is asked of it.
    class clientTestInput: public mtsInterfaceRequiredOrInput
    {
        CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

    public:
        clientTestInput(const std::string & name, mtsComponent * component):
            mtsInterfaceRequiredOrInput(name, component, MTS_REQUIRED)
        {}
        mtsInterfaceProvidedOrOutput * GetConnectedInterface(void) const override {
            return Connected;
        }
        // Accepts whatever is offered, so a refusal seen in these tests comes from the client's
        // own checks and not from this interface.
        bool CouldConnectTo(mtsInterfaceProvidedOrOutput *) override {
            return true;
        }
        bool ConnectTo(mtsInterfaceProvidedOrOutput * output) override {
            // Keeps a plain pointer to an interface owned by the other component, so the tests can
            // compare it with that component's Output.
            Connected = output;
            return true;
        }
        bool Disconnect(void) override {
            // The earlier state has to be noted before the pointer is cleared. It makes a second
            // disconnection return false, which the swapped names test relies on.
            const bool wasConnected = (Connected != nullptr);
            Connected = nullptr;
            return wasConnected;
        }
        mtsInterfaceProvidedOrOutput * Connected = nullptr;
    };

    // A component with an output interface "Out" and an input interface "In", which the
    // component's own factories do not make (the component keeps them).
    class clientTestStreams: public mtsComponent
    {
    public:
        explicit clientTestStreams(const std::string & name):
            mtsComponent(name),
            Output(new mtsInterfaceProvidedOrOutput("Out", this)),
            Input(new clientTestInput("In", this))
        {
            // Entering the interfaces in the component's own maps is what lets a lookup by name
            // find them; the two unique_ptr members hold the objects.
            InterfacesProvidedOrOutput.AddItem("Out", Output.get(), CMN_LOG_LEVEL_INIT_ERROR);
            InterfacesRequiredOrInput.AddItem("In", Input.get(), CMN_LOG_LEVEL_INIT_ERROR);
        }
        std::unique_ptr<mtsInterfaceProvidedOrOutput> Output;
        std::unique_ptr<clientTestInput> Input;
    };

    // Handed to ConnectLocally as the process name; the disconnecting call takes no such argument.
    const std::string Process = "LCM";
    typedef std::vector<std::string> Names;
}

CMN_IMPLEMENT_SERVICES(clientTestInput)

TEST_F(mtsManagerComponentClientHandlerTest, LocalConnectionFailsBeforeChangingAnythingWhenANameIsMissing)
{
    Admit<clientTestServer>("FailServer");
    Admit<clientTestUser>("FailUser");
    Admit<clientTestStreams>("FailStreams");
    // Each row spoils one thing and keeps the rest valid, so its message shows which check stopped
    // the call. The two texts are separate because the wording differs beyond the prefix.
    const struct {
        const char * Client;
        const char * ClientInterface;
        const char * Server;
        const char * ServerInterface;
        std::string Connect;
        std::string Disconnect;
    } cases[] = {
        {"NoUser", "Required", "FailServer", "Provided", "ConnectLocally: failed to get client component: \"NoUser\"",
         "DisconnectLocally: failed to get client component: \"NoUser\""},
        {"FailUser", "Required", "NoServer", "Provided", "ConnectLocally: failed to get server component: \"NoServer\"",
         "DisconnectLocally: failed to get server component: \"NoServer\""},
        {"FailUser", "Required", "FailServer", "Missing",
         "ConnectLocally: failed to get provided/output interface \"Missing\" in component \"FailServer\"",
         "DisconnectLocally: failed to get provided/output interface \"Missing\" in component \"FailServer\""},
        // kinds are never mixed: an input does not take a provided interface, nor a required one an output
        {"FailStreams", "In", "FailServer", "Provided",
         "ConnectLocally: failed to connect interfaces: FailStreams:In - FailServer:Provided, client does not have required interface.",
         "DisconnectLocally: failed to disconnect interfaces: FailStreams:In - FailServer:Provided, client does not have required interface."},
        {"FailUser", "Required", "FailStreams", "Out",
         "ConnectLocally: failed to connect interfaces: FailUser:Required - FailStreams:Out, client does not have input interface.",
         "DisconnectLocally: failed to disconnect interfaces: FailUser:Required - FailStreams:Out, client does not have input interface."},
    };
    for (const auto & testCase : cases) {
        SCOPED_TRACE(testCase.Connect);
        clientTestLog log;
        // Both calls of a row write to one capture. Their messages begin with different method
        // names, so neither can be mistaken for the other.
        EXPECT_FALSE(Client.ConnectLocally(testCase.Client, testCase.ClientInterface, testCase.Server,
                                           testCase.ServerInterface, Process));
        EXPECT_TRUE(log.Has(testCase.Connect)) << log.Text();
        EXPECT_FALSE(Client.DisconnectLocally(testCase.Client, testCase.ClientInterface, testCase.Server,
                                              testCase.ServerInterface));
        EXPECT_TRUE(log.Has(testCase.Disconnect)) << log.Text();
    }
    // This user was named in three of the failed rows with a valid interface, and none of them may
    // have left it connected.
    EXPECT_EQ(nullptr, LocalManager->GetComponent("FailUser")->GetConnectedInterface("Required"));
}

TEST_F(mtsManagerComponentClientHandlerTest, InputAndOutputInterfacesAreJoinedBySwappedNamesToo)
{
    // Both components have an "Out" and an "In", so it is the interface names in the call, not the
    // components, that decide which side is the client.
    clientTestStreams & reader = Admit<clientTestStreams>("Reader");
    clientTestStreams & writer = Admit<clientTestStreams>("Writer");
    clientTestLog log;
    // the output named first: swapped once
    EXPECT_TRUE(Client.ConnectLocally("Writer", "Out", "Reader", "In", Process));
    EXPECT_TRUE(log.Has("ConnectLocally: looking for provided/output interface in first component as well"));
    EXPECT_TRUE(log.Has("ConnectLocally: Swapping client/server"));
    EXPECT_TRUE(log.Has("ConnectLocally: component \"Reader\" input interface \"In\" successfully connected to "
                        "output interface \"Out\""));
    // The pointer is held by the reader although the writer was named first, which shows that the
    // swap reached the connection itself and not just the log.
    EXPECT_EQ(writer.Output.get(), reader.Input->Connected);
    EXPECT_TRUE(Client.DisconnectLocally("Reader", "In", "Writer", "Out"));
    EXPECT_TRUE(log.Has("DisconnectLocally: component \"Reader\" input interface \"In\" successfully disconnected from "
                        "output interface \"Out\""));
    // Nothing is connected any more, so the input's Disconnect returns false and the client passes
    // that on with its own line.
    EXPECT_FALSE(Client.DisconnectLocally("Reader", "In", "Writer", "Out"));
    EXPECT_TRUE(log.Has("DisconnectLocally: component \"Reader\" input interface \"In\" failed to disconnect from "
                        "output interface \"Out\""));
}

// Runs the same connection against an idle server, a running one with a function set and a running
// one without. The last must be refused, since its thread cannot be reached to do the work.
TEST_F(mtsManagerComponentClientHandlerTest, ARequiredInterfaceIsJoinedInTheCallersThreadOrTheServersAsTheServerRuns)
{
    clientTestServer & idle = Admit<clientTestServer>("IdleServer");
    clientTestServerTask & running = Admit<clientTestServerTask>("RunningServer");
    clientTestServerTask & runningWithoutSet = Admit<clientTestServerTask>("RunningServerWithoutSet");
    GiveFunctionSet(running);
    ASSERT_TRUE(running.StartRunning());
    ASSERT_TRUE(runningWithoutSet.StartRunning());
    const struct {
        mtsComponent * Server;
        bool Connects;
        const char * Line;
    } cases[] = {
        {&idle, true, "ConnectLocally: successfully connected required/provided: UserOfIdleServer:Required - IdleServer:Provided"},
        {&running, true, "ConnectLocally: successfully connected required/provided: UserOfRunningServer:Required - RunningServer:Provided"},
        {&runningWithoutSet, false,
         "ConnectLocally: failed to connect interfaces: UserOfRunningServerWithoutSet:Required - RunningServerWithoutSet:Provided, "
         "failed to get function set for RunningServerWithoutSet"},
    };
    for (const auto & testCase : cases) {
        const std::string & serverName = testCase.Server->GetName();
        SCOPED_TRACE(serverName);
        // A new user for each server, named after it, so that a connection left over from one pass
        // cannot affect the next.
        clientTestUser & user = Admit<clientTestUser>("UserOf" + serverName);
        user.Start();
        clientTestLog log;
        // given the wrong way round: the user is found holding no provided interface of the name
        EXPECT_EQ(testCase.Connects, Client.ConnectLocally(serverName, "Provided", user.GetName(), "Required", Process));
        EXPECT_TRUE(log.Has("ConnectLocally: Swapping client/server"));
        EXPECT_TRUE(log.Has(testCase.Line)) << log.Text();
        mtsInterfaceProvided * provided = testCase.Server->GetInterfaceProvided("Provided");
        if (!testCase.Connects) {
            // A refused connection must leave nothing half done: no end-user copy on the server's
            // side and no bound function on the user's.
            EXPECT_TRUE(provided->GetNamesOfEndUserInterfaces().empty());
            EXPECT_FALSE(user.Reset.IsValid());
            continue;
        }
        // The list holds the name of the user's required interface, not of its component, which is
        // why it reads "Required" for any user here.
        EXPECT_EQ(Names({"Required"}), provided->GetNamesOfEndUserInterfaces());
        ASSERT_TRUE(user.Reset.IsValid());
        // The event is raised on the original provided interface, while the user is connected to
        // an end-user copy. That 5 arrives shows the handler was added where the original's events
        // reach it.
        provided->GetEventWrite("Moved")->Execute(mtsInt(5), MTS_NOT_BLOCKING_CALL);
        EXPECT_EQ(std::vector<int>({5}), user.Moves);

        // separated the same way; the user keeps running
        log.Clear();
        EXPECT_TRUE(Client.DisconnectLocally(user.GetName(), "Required", serverName, "Provided"));
        EXPECT_TRUE(log.Has("DisconnectLocally: successfully disconnected required/provided: " + user.GetName()
                            + ":Required - " + serverName + ":Provided"));
        EXPECT_TRUE(user.IsActive());
        EXPECT_FALSE(user.Reset.IsValid());
        EXPECT_TRUE(provided->GetNamesOfEndUserInterfaces().empty());
        provided->GetEventWrite("Moved")->Execute(mtsInt(6), MTS_NOT_BLOCKING_CALL);
        // Still just the 5: the 6 raised after the disconnection was not delivered, so the handler
        // was removed along with the copy.
        EXPECT_EQ(std::vector<int>({5}), user.Moves);
    }
    running.Stop();
    runningWithoutSet.Stop();
}

// Two users whose required interfaces share a name (as every process's proxy of one user program
// does) hold copies of one user name: each leaves with its own copy and its own handlers, whichever
// was connected first, and the other stays served.
TEST_F(mtsManagerComponentClientHandlerTest, UsersOfOneInterfaceNameEachLeaveWithTheirOwnCopy)
{
    clientTestServer & idle = Admit<clientTestServer>("SharedIdleServer");
    clientTestServerTask & running = Admit<clientTestServerTask>("SharedRunningServer");
    // A running server is changed in its own thread, which needs the function set; the idle one is
    // handled without.
    GiveFunctionSet(running);
    ASSERT_TRUE(running.StartRunning());
    // The casts give both list entries one type, as the two pointer types differ and the list's
    // type could not be deduced from them.
    for (mtsComponent * server : {static_cast<mtsComponent *>(&idle), static_cast<mtsComponent *>(&running)}) {
        const std::string & serverName = server->GetName();
        SCOPED_TRACE(serverName);
        mtsInterfaceProvided * provided = server->GetInterfaceProvided("Provided");
        clientTestUser & first = Admit<clientTestUser>("FirstOf" + serverName);
        clientTestUser & second = Admit<clientTestUser>("SecondOf" + serverName);
        ASSERT_TRUE(Client.ConnectLocally(first.GetName(), "Required", serverName, "Provided", Process));
        ASSERT_TRUE(Client.ConnectLocally(second.GetName(), "Required", serverName, "Provided", Process));
        // Raises the event on the original interface with a distinct value each time, so the
        // received values tell which users were connected at that moment.
        const auto raise = [provided](int value) {
            provided->GetEventWrite("Moved")->Execute(mtsInt(value), MTS_NOT_BLOCKING_CALL);
        };
        raise(1);

        // the one connected last leaves first: the first keeps its copy, its handler and its functions
        EXPECT_TRUE(Client.DisconnectLocally(second.GetName(), "Required", serverName, "Provided"));
        // Looks for the copy by its pointer, because both copies carry the name "Required" and the
        // list of names could not tell which of them was removed.
        EXPECT_TRUE(provided->ListsEndUserInterface(first.Required->GetConnectedInterface()));
        EXPECT_EQ(Names({"Required"}), provided->GetNamesOfEndUserInterfaces());
        EXPECT_TRUE(first.Reset.IsValid());
        EXPECT_FALSE(second.Reset.IsValid());
        raise(2);
        // The first user has the 1 raised while both were connected and the 2 raised after the
        // second left; the second user stops at 1.
        EXPECT_EQ(std::vector<int>({1, 2}), first.Moves);
        EXPECT_EQ(std::vector<int>({1}), second.Moves);

        EXPECT_TRUE(Client.DisconnectLocally(first.GetName(), "Required", serverName, "Provided"));
        EXPECT_TRUE(provided->GetNamesOfEndUserInterfaces().empty());
        raise(3);
        // After both have left, the 3 reaches nobody, so the first user's list stays at 1 and 2.
        EXPECT_EQ(std::vector<int>({1, 2}), first.Moves);
    }
    running.Stop();
}

// A user with the system handlers (as every proxy of a user program has) leaves with them: they
// are taken from the copy they were added to, whether the copy's system events are its own or
// the original's, in the caller's thread or the server's, and nothing is logged against them.
TEST_F(mtsManagerComponentClientHandlerTest, SystemHandlersLeaveWithTheCopyTheyObserve)
{
    clientTestServer & idle = Admit<clientTestServer>("SystemIdleServer");
    clientTestServer & withSystemEvents = Admit<clientTestServer>("SystemEventsServer");
    // Gives this server a provided interface with system events of its own, next to the plain one,
    // so that the case list covers both kinds.
    ASSERT_TRUE(withSystemEvents.AddInterfaceProvidedWithSystemEvents("WithEvents"));
    clientTestServerTask & running = Admit<clientTestServerTask>("SystemRunningServer");
    GiveFunctionSet(running);
    ASSERT_TRUE(running.StartRunning());
    // Covers an idle server, an idle one whose interface has system events and a running one, so
    // both places for the events and both threads are exercised.
    const struct {
        mtsComponent * Server;
        const char * Interface;
    } cases[] = {{&idle, "Provided"}, {&withSystemEvents, "WithEvents"}, {&running, "Provided"}};
    for (const auto & testCase : cases) {
        const std::string & serverName = testCase.Server->GetName();
        SCOPED_TRACE(serverName);
        mtsComponent & user = Admit<mtsComponent>("SystemUserOf" + serverName);
        mtsInterfaceRequired * required = user.AddInterfaceRequiredWithSystemEventHandlers("Required");
        ASSERT_TRUE(required);
        mtsInterfaceProvided * provided = testCase.Server->GetInterfaceProvided(testCase.Interface);
        ASSERT_TRUE(Client.ConnectLocally(user.GetName(), "Required", serverName, testCase.Interface, Process));
        // Establishes that the copy is listed before the disconnection; otherwise the empty list
        // expected below could also mean that it had never been there.
        ASSERT_TRUE(provided->ListsEndUserInterface(required->GetConnectedInterface()));

        // Begun after the connection, so that lines logged while connecting are left out of the
        // checks.
        clientTestLog log;
        EXPECT_TRUE(Client.DisconnectLocally(user.GetName(), "Required", serverName, testCase.Interface));
        EXPECT_TRUE(provided->GetNamesOfEndUserInterfaces().empty());
        // These three texts would come from removing a handler where it had not been added. Their
        // absence matters because the disconnection could still report success.
        EXPECT_FALSE(log.Has("RemoveObserver")) << log.Text();
        EXPECT_FALSE(log.Has("GetItem")) << log.Text();
        EXPECT_FALSE(log.Has("CheckEventList: failed")) << log.Text();
        EXPECT_TRUE(log.Has("DisconnectLocally: successfully disconnected required/provided: " + user.GetName()
                            + ":Required - " + serverName + ":" + testCase.Interface)) << log.Text();
    }
    running.Stop();
}

// Disconnects a started and a never started user from a server they were not connected to. The
// call must fail and leave the state as it was, then a real disconnection must not start an idle
// user.
TEST_F(mtsManagerComponentClientHandlerTest, DisconnectingAPairNeverConnectedLeavesTheClientRunning)
{
    Admit<clientTestServer>("LoneServer");
    clientTestUser & user = Admit<clientTestUser>("LoneUser");
    clientTestUser & idleUser = Admit<clientTestUser>("IdleLoneUser");
    user.Start();
    for (clientTestUser * client : {&user, &idleUser}) {
        SCOPED_TRACE(client->GetName());
        // Recorded for each user, since the two begin in different states and each must come back
        // to its own.
        const mtsComponentState::Enum before = client->GetState().GetState();
        clientTestLog log;
        EXPECT_FALSE(Client.DisconnectLocally(client->GetName(), "Required", "LoneServer", "Provided"));
        EXPECT_TRUE(log.Has("DisconnectLocally: failed to disconnect interfaces: " + client->GetName()
                            + ":Required - LoneServer:Provided, could not find end-user interface."));
        EXPECT_EQ(before, client->GetState().GetState());
    }
    // a stopped client stays stopped after a disconnection
    ASSERT_TRUE(Client.ConnectLocally("IdleLoneUser", "Required", "LoneServer", "Provided", Process));
    EXPECT_TRUE(Client.DisconnectLocally("IdleLoneUser", "Required", "LoneServer", "Provided"));
    // CONSTRUCTED, not just inactive: neither the connection nor the disconnection created or
    // started the user.
    EXPECT_EQ(mtsComponentState::CONSTRUCTED, idleUser.GetState().GetState());
}

// Removes a function set and looks for what should have gone with it, then repeats the removal,
// which must fail because the set is no longer found.
TEST_F(mtsManagerComponentClientHandlerTest, CleanupOfAFunctionSetSucceedsOnce)
{
    ASSERT_TRUE(Client.AddNewClientComponent("CleanedUp"));
    clientTestLog log;
    EXPECT_TRUE(Client.DisconnectCleanup("CleanedUp"));
    EXPECT_EQ(nullptr, Client.GetInterfaceComponentFunctionSet("CleanedUp", 0));
    // the interface whose functions were the set goes with it
    EXPECT_EQ(nullptr, Client.GetInterfaceRequired("InterfaceComponentRequiredForCleanedUp"));
    EXPECT_FALSE(Client.DisconnectCleanup("CleanedUp"));
    EXPECT_TRUE(log.Has("DisconnectCleanup: failed to get function set for component \"CleanedUp\""));
}

// Holds the server's thread inside a cycle, tries to connect to it with a short timeout and checks
// that the attempt fails and leaves nothing behind once the thread runs on.
TEST_F(mtsManagerComponentClientHandlerTest, CallsThroughAFunctionSetWaitAMinuteAtMostThenFail)
{
    clientTestServerTask & server = Admit<clientTestServerTask>("StalledServer");
    clientTestUser & user = Admit<clientTestUser>("UserOfStalledServer");
    GiveFunctionSet(server);
    const mtsManagerComponentClient::InterfaceComponentFunctionMapType::SetPointer set = Client.GetInterfaceComponentFunctionSet("StalledServer", 0);
    ASSERT_NE(nullptr, set);
    // The calls that wait for the server's thread while connecting, disconnecting or creating;
    // without a limit a stalled server would hold the client too.
    mtsFunctionBase * const blocking[] = {&set->GetEndUserInterface, &set->AddObserverList, &set->RemoveEndUserInterface,
                                          &set->RemoveObserverList, &set->ComponentCreate};
    for (mtsFunctionBase * function : blocking) {
        EXPECT_EQ(60.0, function->GetBlockingTimeout());
        // Shortened from 60 to 0.2 seconds after the check, so the test does not wait a minute. It
        // must stay well under the 5 seconds for which the server can be held.
        function->SetBlockingTimeout(0.2);
    }
    // the server's thread held in one cycle until released (at most 5 s)
    std::atomic<bool> stall{false}, stalled{false};
    // Set before the thread starts. The closure refers to locals of this test, so the server has
    // to be stopped before the test returns.
    server.OnRun = [&stall, &stalled] {
        if (stall.load()) {
            stalled = true;
            taskTestWaitFor([&stall] { return !stall.load(); });
            stalled = false;
        }
    };
    ASSERT_TRUE(server.StartRunning());
    stall = true;
    // Posted after stall is set, so that the server runs a cycle which sees the request to hold.
    server.PostCommandQueuedMethod();
    // The connection must not be tried until the thread is known to be held, as a server still
    // between cycles could complete the call in time.
    ASSERT_TRUE(taskTestWaitFor([&stalled] { return stalled.load(); }));
    clientTestLog log;
    EXPECT_FALSE(Client.ConnectLocally(user.GetName(), "Required", "StalledServer", "Provided", Process));
    EXPECT_TRUE(log.Has("ConnectLocally: GetEndUserInterface did not complete for StalledServer")) << log.Text();
    stall = false;
    // Waits for the thread to leave the held cycle before looking at the server, so that the
    // checks are not made while it is still stuck.
    ASSERT_TRUE(taskTestWaitFor([&stalled] { return !stalled.load(); }));
    // the withdrawn call made no copy
    EXPECT_TRUE(server.Provided->GetNamesOfEndUserInterfaces().empty());
    EXPECT_FALSE(user.Reset.IsValid());
    server.Stop();
}
