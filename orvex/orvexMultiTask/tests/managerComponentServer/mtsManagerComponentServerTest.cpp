// The manager component server beside a registry, with this process's local manager (standalone
// "LCM") and a stand-in client component for a process "P".
#include "cmnLogCapture.h"

#include <mtsCommandQueuedWriteBase.h>
#include <mtsCommandQueuedWriteReturn.h>
#include <mtsComponent.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerComponentServer.h>
#include <mtsManagerGlobal.h>
#include <mtsManagerLocal.h>

#include <cmnClassRegister.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {
    typedef std::vector<std::string> Names;

    // Turns a value into the text its own stream operator gives, so an expected log line can be
    // put together from the same value that was handed to the server, without spelling out the
    // format in each test.
    template <class _type>
    std::string TextOf(const _type & value) {
        std::ostringstream stream;
        stream << value;
        return stream.str();
    }

    // The log with every level of the server's class passing.
    class serverTestLog: public cmnLogCapture
    {
    public:
        // The mask is opened first and the capture cleared last, so the log starts empty. What a
        // test did before it made this object, such as adding a process, can't satisfy a later
        // check.
        serverTestLog(void) {
            cmnClassRegister::SetLogMask("mtsManagerComponentServer", CMN_LOG_ALLOW_ALL);
            Clear();
        }
        // Sets the default mask, not the one found at construction. Keep one such object alive at
        // a time, since the first to go would also narrow the log of the other.
        ~serverTestLog() {
            cmnClassRegister::SetLogMask("mtsManagerComponentServer", CMN_LOG_ALLOW_DEFAULT);
        }
    };

    // Stands for the client of a process: "InterfaceLCMProvided" with the 15 commands, run at once
    // in the caller's thread, each recording "<command> <detail>".
    class serverTestClient: public mtsComponent
    {
    public:
        // The component name is built from the process name, "P" giving "P_MCC", which is the name
        // the server's connection messages show. As the commands are not queued, a request has
        // already left its mark in Calls when the server's handler returns, and tests can check it
        // on the next line without running a mailbox.
        explicit serverTestClient(const std::string & processName):
            mtsComponent(mtsManagerComponentBase::GetNameOfManagerComponentClientFor(processName))
        {
            typedef serverTestClient ThisType;
            Provided = AddInterfaceProvided("InterfaceLCMProvided", MTS_COMMANDS_SHOULD_NOT_BE_QUEUED);
            Provided->AddCommandWriteReturn(&ThisType::ComponentCreate, this, "ComponentCreate",
                                            mtsDescriptionComponent(), false);
            Provided->AddCommandWrite(&ThisType::ComponentConfigure, this, "ComponentConfigure", mtsDescriptionComponent());
            Provided->AddCommandWrite(&ThisType::Connect, this, "Connect", mtsDescriptionConnection());
            Provided->AddCommandWrite(&ThisType::Disconnect, this, "Disconnect", mtsDescriptionConnection());
            Provided->AddCommandWrite(&ThisType::ComponentStart, this, "ComponentStart", mtsComponentStatusControl());
            Provided->AddCommandWrite(&ThisType::ComponentStop, this, "ComponentStop", mtsComponentStatusControl());
            Provided->AddCommandWrite(&ThisType::ComponentResume, this, "ComponentResume", mtsComponentStatusControl());
            Provided->AddCommandQualifiedRead(&ThisType::ComponentGetState, this, "ComponentGetState",
                                              mtsDescriptionComponent(), mtsComponentState());
            Provided->AddCommandQualifiedRead(&ThisType::GetInterfaceProvidedDescription, this,
                                              "GetInterfaceProvidedDescription", mtsDescriptionInterface(),
                                              mtsInterfaceCommon::InterfaceProvidedDescription());
            Provided->AddCommandQualifiedRead(&ThisType::GetInterfaceRequiredDescription, this,
                                              "GetInterfaceRequiredDescription", mtsDescriptionInterface(),
                                              mtsInterfaceCommon::InterfaceRequiredDescription());
            Provided->AddCommandQualifiedRead(&ThisType::LoadLibrary, this, "LoadLibrary", std::string(), false);
            Provided->AddCommandRead(&ThisType::GetListOfComponentClasses, this, "GetListOfComponentClasses",
                                     std::vector<mtsDescriptionComponentClass>());
            Provided->AddCommandWrite(&ThisType::SetLogForwarding, this, "SetLogForwarding", false);
            Provided->AddCommandRead(&ThisType::GetLogForwardingState, this, "GetLogForwardingState", false);
            Provided->AddCommandRead(&ThisType::GetAbsoluteTimeInSeconds, this, "GetAbsoluteTimeInSeconds", 0.0);
            Provided->AddEventWrite(ChangeState, "ChangeState", mtsComponentStateChange());
        }

        // Answers true every time, so a test that starts its own flag at false knows the answer
        // came back from here, and one that starts at true and ends at false knows it did not.
        void ComponentCreate(const mtsDescriptionComponent & component, bool & result) {
            Calls.push_back("ComponentCreate " + component.ComponentName);
            result = true;
        }
        void ComponentConfigure(const mtsDescriptionComponent & component) {
            Calls.push_back("ComponentConfigure " + component.ComponentName);
        }
        void Connect(const mtsDescriptionConnection & connection) {
            Calls.push_back("Connect " + connection.Client.ComponentName);
        }
        void Disconnect(const mtsDescriptionConnection & connection) {
            Calls.push_back("Disconnect " + connection.Client.ComponentName);
        }
        void ComponentStart(const mtsComponentStatusControl & control) {
            Calls.push_back("ComponentStart " + control.ComponentName);
        }
        void ComponentStop(const mtsComponentStatusControl & control) {
            Calls.push_back("ComponentStop " + control.ComponentName);
        }
        void ComponentResume(const mtsComponentStatusControl & control) {
            Calls.push_back("ComponentResume " + control.ComponentName);
        }
        // Counts instead of adding to Calls, because the race test runs this on a second thread
        // while the main thread reads the count, and Calls has no lock. Only "Arm" gets a state.
        // For another name the caller's value stays as it was passed in.
        void ComponentGetState(const mtsDescriptionComponent & component, mtsComponentState & state) {
            ++StateQueries;
            if (component.ComponentName == "Arm") {
                state = mtsComponentState::READY;
            }
        }
        // The fixed interface name marks a description as the client's own answer, as opposed to
        // one filled in by the server or left at its default.
        void GetInterfaceProvidedDescription(const mtsDescriptionInterface & intfc,
                                             mtsInterfaceCommon::InterfaceProvidedDescription & description) {
            Calls.push_back("GetInterfaceProvidedDescription " + intfc.ComponentName);
            description.InterfaceName = "FromClient";
        }
        void GetInterfaceRequiredDescription(const mtsDescriptionInterface & intfc,
                                             mtsInterfaceCommon::InterfaceRequiredDescription & description) {
            Calls.push_back("GetInterfaceRequiredDescription " + intfc.ComponentName);
            description.InterfaceName = "FromClient";
        }
        void LoadLibrary(const std::string & name, bool & result) {
            Calls.push_back("LoadLibrary " + name);
            result = true;
        }
        // Appends without clearing, so the size a caller sees also includes what its vector held
        // before. It leaves no entry in Calls.
        void GetListOfComponentClasses(std::vector<mtsDescriptionComponentClass> & classes) {
            classes.push_back(mtsDescriptionComponentClass());
            classes.back().ClassName = "armClass";
        }
        // Keeps the switch as well as recording it, so that GetLogForwardingState can report it
        // and a test can follow a setting to the client and back.
        void SetLogForwarding(const bool & state) {
            Calls.push_back(std::string("SetLogForwarding ") + (state ? "on" : "off"));
            Forwarding = state;
        }
        void GetLogForwardingState(bool & state) {
            state = Forwarding;
        }
        // this process's clock, running ClockBehind seconds late
        void GetAbsoluteTimeInSeconds(double & time) {
            // With ClockBehind at 2.0 and a local time of 100.0 this yields 98.0, which the server
            // should report as an offset of +2.0: its own clock minus the client's.
            time = mtsManagerLocal::GetInstance()->GetTimeServer().GetAbsoluteTimeInSeconds() - ClockBehind;
        }

        mtsInterfaceProvided * Provided;
        // Bound to the event of the same name by the constructor. Calling it raises the event to
        // whatever is connected to Provided, which is how a test plays a component changing state
        // in the process.
        mtsFunctionWrite ChangeState;
        Names Calls;
        std::atomic<int> StateQueries{0};
        bool Forwarding = false;
        double ClockBehind = 0.0;
    };

    // The server's handlers within the tests' reach.
    class serverTestAccess: public mtsManagerComponentServer
    {
    public:
        using mtsManagerComponentServer::mtsManagerComponentServer;
        using mtsManagerComponentServer::InterfaceGCMCommands_ComponentCreate;
        using mtsManagerComponentServer::InterfaceGCMCommands_ComponentConfigure;
        using mtsManagerComponentServer::InterfaceGCMCommands_ComponentConnect;
        using mtsManagerComponentServer::InterfaceGCMCommands_ComponentStart;
        using mtsManagerComponentServer::InterfaceGCMCommands_ComponentStop;
        using mtsManagerComponentServer::InterfaceGCMCommands_ComponentResume;
        using mtsManagerComponentServer::InterfaceGCMCommands_ComponentGetState;
        using mtsManagerComponentServer::InterfaceGCMCommands_GetNamesOfInterfaces;
        using mtsManagerComponentServer::InterfaceGCMCommands_GetInterfaceProvidedDescription;
        using mtsManagerComponentServer::InterfaceGCMCommands_LoadLibrary;
        using mtsManagerComponentServer::InterfaceGCMCommands_GetListOfComponentClasses;
        using mtsManagerComponentServer::InterfaceGCMCommands_PrintLog;
    };

    // A registry knowing process "P" with component "Arm", its server, and the stand-in client of
    // "P", which AddNewClientProcess connects to by hand.
    class mtsManagerComponentServerTest: public ::testing::Test
    {
    protected:
        // The connector takes the place of the route through the local manager. It counts the
        // attempt before looking at ConnectionWorks, so failed attempts count too, and with
        // ConnectionWorks false the && stops before ConnectTo and nothing gets bound.
        mtsManagerComponentServerTest(void):
            Server(&Registry),
            Client("P")
        {
            Server.SetClientConnector([this](const std::string &, const std::string & interfaceName) {
                ++Connections;
                return ConnectionWorks && Server.GetInterfaceRequired(interfaceName)->ConnectTo(Client.Provided);
            });
        }
        // Registers the process before its component, but does not connect the client. Each test
        // calls AddNewClientProcess itself when it needs to, which leaves room to test the state
        // in between, where "Arm" is registered and the server has no function set for "P".
        void SetUp(void) override {
            ASSERT_TRUE(Server.AddInterfaceGCM());
            ASSERT_TRUE(Registry.AddProcess("P"));
            ASSERT_TRUE(Registry.AddComponent("P", "Arm"));
        }

        // The order of these members matters. The server is built with a pointer to the registry,
        // so the registry must be built before it and destroyed after it, and C++ builds members
        // in the order of declaration and destroys them in reverse.
        mtsManagerGlobal Registry;
        serverTestAccess Server;
        serverTestClient Client;
        int Connections = 0;
        bool ConnectionWorks = true;
    };

    // The values serve as indices into the four counters of the interface test, so a new kind
    // needs a larger array there as well as a case in the switch.
    enum entryKind { WRITE, WRITE_RETURN, READ, QUALIFIED_READ };
    struct commandEntry {
        const char * Name;
        entryKind Kind;
        // Looked at for the two write kinds only. The read kinds are checked just for being there.
        bool Queued;
    };
}

// Compares the interface with a table in both directions. Looking up each name finds a missing
// command, and comparing the totals per kind, here 9 writes, 1 write with return, 2 reads and 9
// qualified reads, finds one that was added without an entry in the table.
TEST_F(mtsManagerComponentServerTest, InterfaceGCMProvidedHoldsTheRequestsAndTheSystemEvents)
{
    const commandEntry commands[] = {
        {"ComponentCreate", WRITE_RETURN, true},
        {"ComponentConfigure", WRITE, true},
        {"Connect", WRITE, true},
        {"Disconnect", WRITE, true},
        {"ComponentStart", WRITE, true},
        {"ComponentStop", WRITE, true},
        {"ComponentResume", WRITE, true},
        {"ComponentGetState", QUALIFIED_READ, false},
        {"GetNamesOfProcesses", READ, false},
        {"GetNamesOfComponents", QUALIFIED_READ, false},
        {"GetNamesOfInterfaces", QUALIFIED_READ, false},
        {"GetListOfConnections", READ, false},
        {"GetListOfComponentClasses", QUALIFIED_READ, false},
        {"GetInterfaceProvidedDescription", QUALIFIED_READ, false},
        {"GetInterfaceRequiredDescription", QUALIFIED_READ, false},
        {"LoadLibrary", QUALIFIED_READ, false},
        {"PrintLog", WRITE, false},
        {"EnableLogForwarding", WRITE, true},
        {"DisableLogForwarding", WRITE, true},
        {"GetLogForwardingStates", QUALIFIED_READ, false},
        {"GetAbsoluteTimeDiffs", QUALIFIED_READ, false},
    };
    mtsInterfaceProvided * provided = Server.GetInterfaceProvided("InterfaceGCMProvided");
    ASSERT_NE(nullptr, provided);
    // The commands are taken from an end user's copy, since that is what a caller executes. The
    // copy is given back under the same user name once the table has been checked.
    mtsInterfaceProvided * copy = provided->GetEndUserInterface("tableUser");
    ASSERT_NE(nullptr, copy);
    size_t counts[4] = {0, 0, 0, 0};
    for (const commandEntry & entry : commands) {
        SCOPED_TRACE(entry.Name);
        ++counts[entry.Kind];
        switch (entry.Kind) {
        case WRITE:
            ASSERT_NE(nullptr, copy->GetCommandWrite(entry.Name));
            // A command counts as queued if it is of the queued class. "PrintLog" is the one write
            // in the table that is not, so it runs in the thread of its caller instead of waiting
            // for the server's.
            EXPECT_EQ(entry.Queued, dynamic_cast<mtsCommandQueuedWriteBase *>(copy->GetCommandWrite(entry.Name)) != nullptr);
            break;
        case WRITE_RETURN:
            ASSERT_NE(nullptr, copy->GetCommandWriteReturn(entry.Name));
            EXPECT_EQ(entry.Queued,
                      dynamic_cast<mtsCommandQueuedWriteReturn *>(copy->GetCommandWriteReturn(entry.Name)) != nullptr);
            break;
        case READ:
            EXPECT_NE(nullptr, copy->GetCommandRead(entry.Name));
            break;
        case QUALIFIED_READ:
            EXPECT_NE(nullptr, copy->GetCommandQualifiedRead(entry.Name));
            break;
        }
    }
    EXPECT_EQ(counts[WRITE], provided->GetNamesOfCommandsWrite().size());
    EXPECT_EQ(counts[WRITE_RETURN], provided->GetNamesOfCommandsWriteReturn().size());
    EXPECT_EQ(counts[READ], provided->GetNamesOfCommandsRead().size());
    EXPECT_EQ(counts[QUALIFIED_READ], provided->GetNamesOfCommandsQualifiedRead().size());
    provided->RemoveEndUserInterface(copy, "tableUser");

    const struct {
        const char * Name;
        const char * Payload;
    } events[] = {
        {"AddComponentEvent", "mtsDescriptionComponent"},
        {"AddConnectionEvent", "mtsDescriptionConnection"},
        {"RemoveConnectionEvent", "mtsDescriptionConnection"},
        {"ChangeState", "mtsComponentStateChange"},
    };
    for (const auto & event : events) {
        SCOPED_TRACE(event.Name);
        ASSERT_NE(nullptr, provided->GetEventWrite(event.Name));
        // The payload is compared by the class name its prototype is registered under, so an event
        // that keeps its name but changes its argument type fails here.
        EXPECT_EQ(event.Payload, provided->GetEventWrite(event.Name)->GetArgumentPrototype()->Services()->GetName());
    }
    EXPECT_NE(nullptr, provided->GetEventVoid("MCSReady"));

    mtsInterfaceProvided * logger = Server.GetInterfaceProvided("InterfaceSystemLoggerProvided");
    ASSERT_NE(nullptr, logger);
    ASSERT_NE(nullptr, logger->GetEventWrite("PrintLog"));
    // The logger interface only sends: it has the event, but log lines enter through the
    // "PrintLog" command of the other interface.
    EXPECT_TRUE(logger->GetNamesOfCommandsWrite().empty());
}

// Adding a process again succeeds without doing anything. The second call returns true, but the
// connector's count stays at 1 and there is still a single required interface for "P".
TEST_F(mtsManagerComponentServerTest, AKnownProcessIsNotAddedTwice)
{
    ASSERT_TRUE(Server.AddNewClientProcess("P"));
    EXPECT_EQ(1, Connections);
    serverTestLog log;
    EXPECT_TRUE(Server.AddNewClientProcess("P"));
    EXPECT_TRUE(cmnTestContains(log.Text(), "AddNewClientProcess: process is already known"));
    EXPECT_EQ(1, Connections);
    EXPECT_EQ(Names({"P"}), [&] {
        Names names;
        // Picks the interfaces whose name starts with the prefix, as rfind from position 0 can
        // only match there, and cuts off its 23 characters: "InterfaceGCMRequiredForP" leaves "P".
        // Comparing the whole list also catches a duplicate.
        for (const std::string & name : Server.GetNamesOfInterfacesRequired()) {
            if (name.rfind("InterfaceGCMRequiredFor", 0) == 0) {
                names.push_back(name.substr(23));
            }
        }
        return names;
    }());
}

// A failure must be undone completely. Had the required interface or the function set been left
// behind, the process would look half known. The count of 2 at the end shows that the retry made a
// real second attempt instead of being taken for a known process.
TEST_F(mtsManagerComponentServerTest, AFailedConnectionLeavesTheProcessUnknownAndIsRetried)
{
    ConnectionWorks = false;
    serverTestLog log;
    EXPECT_FALSE(Server.AddNewClientProcess("P"));
    EXPECT_TRUE(cmnTestContains(log.Text(), "AddNewClientProcess: failed to connect: LCM:MCS:InterfaceGCMRequiredForP - "
                                            "P:P_MCC:InterfaceLCMProvided"));
    EXPECT_EQ(nullptr, Server.GetInterfaceGCMFunctionSet("P", 0));
    EXPECT_EQ(nullptr, Server.GetInterfaceRequired("InterfaceGCMRequiredForP"));
    ConnectionWorks = true;
    EXPECT_TRUE(Server.AddNewClientProcess("P"));
    EXPECT_EQ(2, Connections);
    EXPECT_NE(nullptr, Server.GetInterfaceGCMFunctionSet("P", 0));
}

namespace {
    std::atomic<int> RetryPauses(0);
    // Stands in for the local manager's pause and returns at once, so the attempts cost no real
    // time. Only pauses of exactly one second are counted, so a changed length shows up as a count
    // that is too low.
    void CountRetryPause(double seconds) {
        RetryPauses += (seconds == 1.0) ? 1 : 0;
    }
}

TEST(mtsManagerComponentServerSetup, OneServerPerRegistryAndTheDefaultConnectionGoesThroughTheLocalManager)
{
    mtsManagerGlobal registry;
    {
        // The server enters itself in the registry as it is built and leaves it when destroyed.
        // The inner block ends its life before the last check, which expects the registry to hold
        // no server again.
        mtsManagerComponentServer first(&registry);
        EXPECT_EQ(&first, registry.GetManagerComponentServer());
        // The second constructor throws, and the check after it makes sure that the failed attempt
        // has not displaced the first server.
        EXPECT_THROW(mtsManagerComponentServer second(&registry), std::runtime_error);
        EXPECT_EQ(&first, registry.GetManagerComponentServer());
        // The local manager's own global manager knows no process "Q": its ten attempts at a
        // connection id fail, and nothing of "Q" is kept.
        mtsManagerLocal::GetInstance();
        // The pause is replaced only around this one call and then reset with nullptr, so later
        // tests get the usual pause. The checks in between must not return early, or the counting
        // function would stay in place.
        mtsManagerLocal::SetPauseFunction(&CountRetryPause);
        cmnLogCapture log;
        // No connector has been set on this server, unlike in the fixture, so the call takes the
        // default way through the local manager.
        EXPECT_FALSE(first.AddNewClientProcess("Q"));
        mtsManagerLocal::SetPauseFunction(nullptr);
        EXPECT_EQ(10, RetryPauses.load());
        EXPECT_TRUE(cmnTestContains(log.Text(), "Connect: failed to get new connection id: LCM:MCS:InterfaceGCMRequiredForQ - "
                                                "Q:Q_MCC:InterfaceLCMProvided"));
        EXPECT_TRUE(cmnTestContains(log.Text(), "AddNewClientProcess: failed to connect: LCM:MCS:InterfaceGCMRequiredForQ - "
                                                "Q:Q_MCC:InterfaceLCMProvided"));
        EXPECT_EQ(nullptr, first.GetInterfaceGCMFunctionSet("Q", 0));
        EXPECT_EQ(nullptr, first.GetInterfaceRequired("InterfaceGCMRequiredForQ"));
    }
    EXPECT_EQ(nullptr, registry.GetManagerComponentServer());
}

TEST(mtsManagerComponentServerSetup, DestroyingTheServerReleasesEachSetOnce)
{
    mtsManagerGlobal registry;
    std::weak_ptr<mtsManagerComponentServer::InterfaceGCMFunctionType> sets[2];
    {
        // The clients are declared before the server, so the server is destroyed first, while the
        // interfaces its sets are connected to still exist.
        serverTestClient clientP("P"), clientQ("Q");
        mtsManagerComponentServer server(&registry);
        server.SetClientConnector([&](const std::string & process, const std::string & interfaceName) {
            return server.GetInterfaceRequired(interfaceName)->ConnectTo(process == "P" ? clientP.Provided
                                                                                     : clientQ.Provided);
        });
        ASSERT_TRUE(server.AddNewClientProcess("P"));
        ASSERT_TRUE(server.AddNewClientProcess("Q"));
        // Only a weak pointer is kept. The shared pointer that was returned is gone at the end of
        // the statement, so a use count of 1 means the server alone holds the set, and expired
        // after the block means it let go of it.
        sets[0] = server.GetInterfaceGCMFunctionSet("P", 0);
        sets[1] = server.GetInterfaceGCMFunctionSet("Q", 0);
        EXPECT_EQ(1, sets[0].use_count());
        EXPECT_EQ(1, sets[1].use_count());
    }
    EXPECT_TRUE(sets[0].expired());
    EXPECT_TRUE(sets[1].expired());
}

namespace {
    // Receives what the server raises, in the raising thread.
    class serverTestListener: public mtsComponent
    {
    public:
        // Both required interfaces are optional, so a test may connect just the one it needs.
        // Neither handler is queued: what arrives is stored before the server's raising call
        // returns, and no mailbox of the listener has to be emptied first.
        serverTestListener(void):
            mtsComponent("ServerTestListener")
        {
            FromGCM = AddInterfaceRequired("FromGCM", MTS_OPTIONAL);
            FromGCM->AddEventHandlerWrite(&serverTestListener::OnChangeState, this, "ChangeState",
                                          MTS_EVENT_HANDLER_NOT_QUEUED);
            FromLogger = AddInterfaceRequired("FromLogger", MTS_OPTIONAL);
            FromLogger->AddEventHandlerWrite(&serverTestListener::OnPrintLog, this, "PrintLog",
                                             MTS_EVENT_HANDLER_NOT_QUEUED);
        }
        void OnChangeState(const mtsComponentStateChange & change) {
            Received.push_back("ChangeState " + change.ComponentName);
        }
        void OnPrintLog(const mtsLogMessage & log) {
            Lines.push_back(log);
        }
        mtsInterfaceRequired * FromGCM;
        mtsInterfaceRequired * FromLogger;
        Names Received;
        std::vector<mtsLogMessage> Lines;
    };

    // Fills in only the two names and leaves the command field at its default, since the tests
    // choose the action by the handler they call.
    mtsComponentStatusControl StatusOf(const std::string & process, const std::string & component) {
        mtsComponentStatusControl control;
        control.ProcessName = process;
        control.ComponentName = component;
        return control;
    }
}

// The name "MCS" is handled before any look at the process: "Anywhere" is not registered, and the
// state still comes back as active. "P" is connected on purpose, so a request passed on by mistake
// would show in the client's calls or its query count.
TEST_F(mtsManagerComponentServerTest, RequestsAboutTheServerItselfAreAnsweredWithoutAnyProcess)
{
    ASSERT_TRUE(Server.AddNewClientProcess("P"));
    serverTestLog log;
    Server.InterfaceGCMCommands_ComponentStart(StatusOf("P", "MCS"));
    EXPECT_TRUE(cmnTestContains(log.Text(), "ComponentStart for MCS ignored."));
    mtsComponentState state;
    Server.InterfaceGCMCommands_ComponentGetState(mtsDescriptionComponent("Anywhere", "MCS"), state);
    EXPECT_EQ(mtsComponentState::ACTIVE, state.GetState());
    EXPECT_TRUE(Client.Calls.empty());
    EXPECT_EQ(0, Client.StateQueries.load());
}

// Calls the handlers directly, past the queue, so each one has run on this thread by the next
// line. The final list checks both the routing and the order. The state query and the class list
// are missing from it because the client does not record them.
TEST_F(mtsManagerComponentServerTest, RequestsReachTheClientOfTheNamedProcess)
{
    ASSERT_TRUE(Server.AddNewClientProcess("P"));
    Server.InterfaceGCMCommands_ComponentStart(StatusOf("P", "Arm"));
    Server.InterfaceGCMCommands_ComponentStop(StatusOf("P", "Arm"));
    Server.InterfaceGCMCommands_ComponentResume(StatusOf("P", "Arm"));
    Server.InterfaceGCMCommands_ComponentConfigure(mtsDescriptionComponent("P", "Arm"));
    bool created = false;
    // Creation uses "Hand", as "Arm" is already registered and would be refused before the client
    // was asked.
    Server.InterfaceGCMCommands_ComponentCreate(mtsDescriptionComponent("P", "Hand"), created);
    EXPECT_TRUE(created);
    bool loaded = false;
    Server.InterfaceGCMCommands_LoadLibrary(mtsDescriptionLoadLibrary("P", "libarm.so"), loaded);
    EXPECT_TRUE(loaded);
    mtsComponentState state;
    Server.InterfaceGCMCommands_ComponentGetState(mtsDescriptionComponent("P", "Arm"), state);
    EXPECT_EQ(mtsComponentState::READY, state.GetState());
    std::vector<mtsDescriptionComponentClass> classes;
    Server.InterfaceGCMCommands_GetListOfComponentClasses("P", classes);
    ASSERT_EQ(1u, classes.size());
    EXPECT_EQ("armClass", classes[0].ClassName);
    EXPECT_EQ(Names({"ComponentStart Arm", "ComponentStop Arm", "ComponentResume Arm", "ComponentConfigure Arm",
                     "ComponentCreate Hand", "LoadLibrary libarm.so"}),
              Client.Calls);
}

// Goes through the refusals in the order the server can meet them: first with no function set for
// "P", then with the client connected but the request itself at fault. The client's empty call
// list shows that the latter were stopped in the server.
TEST_F(mtsManagerComponentServerTest, RoutingRefusals)
{
    serverTestLog log;
    // registered component, no set: initializing, with a warning
    mtsComponentState state;
    Server.InterfaceGCMCommands_ComponentGetState(mtsDescriptionComponent("P", "Arm"), state);
    EXPECT_EQ(mtsComponentState::INITIALIZING, state.GetState());
    EXPECT_TRUE(cmnTestContains(log.Text(), "InterfaceGCMCommands_ComponentGetState: failed to get function set: "));
    // unregistered component: an error, the result untouched
    mtsComponentState untouched(mtsComponentState::READY);
    Server.InterfaceGCMCommands_ComponentGetState(mtsDescriptionComponent("P", "Ghost"), untouched);
    EXPECT_EQ(mtsComponentState::READY, untouched.GetState());
    EXPECT_TRUE(cmnTestContains(log.Text(),
                                "InterfaceGCMCommands_ComponentGetState: failed to get component state - no component found: "));

    ASSERT_TRUE(Server.AddNewClientProcess("P"));
    // Drops the messages of the first half. The checks only search for a text somewhere in the
    // log, so older lines could otherwise satisfy them.
    log.Clear();
    // Starts at true, so the false below must have been written by the handler.
    bool created = true;
    const mtsDescriptionComponent known("P", "Arm");
    Server.InterfaceGCMCommands_ComponentCreate(known, created);
    EXPECT_FALSE(created);
    EXPECT_TRUE(cmnTestContains(log.Text(), "InterfaceGCMCommands_ComponentCreate: failed to create component: " + TextOf(known)
                                            + "\nInterfaceGCMCommands_ComponentCreate: component already exists"));
    EXPECT_TRUE(Client.Calls.empty());

    // The client side of this connection is in "Q", which the server does not know, while the
    // server side is in the connected "P". Having one known side is not enough for the request to
    // be sent.
    const mtsDescriptionConnection elsewhere("Q", "Arm", "Required", "P", "Base", "Provided");
    Server.InterfaceGCMCommands_ComponentConnect(elsewhere);
    EXPECT_TRUE(cmnTestContains(log.Text(), "InterfaceGCMCommands_ComponentConnect: failed to execute \"Component Connect\": "
                                            + TextOf(elsewhere)));
    // The process is connected here, so it is the missing registration of "Ghost" that stops the
    // request.
    Server.InterfaceGCMCommands_ComponentStart(StatusOf("P", "Ghost"));
    EXPECT_TRUE(cmnTestContains(log.Text(),
                                "InterfaceGCMCommands_ComponentStart: failed to start component - no component found: "));
    EXPECT_TRUE(Client.Calls.empty());
}

TEST_F(mtsManagerComponentServerTest, AnUnboundSetFailsWithTheCallTexts)
{
    // registered, but the connection back bound nothing
    Server.SetClientConnector([](const std::string &, const std::string &) { return true; });
    ASSERT_TRUE(Server.AddNewClientProcess("P"));
    serverTestLog log;
    const mtsDescriptionConnection connection("P", "Arm", "Required", "P", "Base", "Provided");
    Server.InterfaceGCMCommands_ComponentConnect(connection);
    // Here the command is written "ComponentConnect", without a space, and followed by the error
    // of the call. The refusal for an unknown process writes "Component Connect", so the two cases
    // can be told apart in the log.
    EXPECT_TRUE(cmnTestContains(log.Text(), "InterfaceGCMCommands_ComponentConnect: failed to execute \"ComponentConnect\": "
                                            + TextOf(connection) + "\n error \"function not bound to a command\""));
    bool created = true;
    // "Hand" is not registered, so the request passes the check for existing components and gets
    // as far as the unbound function.
    Server.InterfaceGCMCommands_ComponentCreate(mtsDescriptionComponent("P", "Hand"), created);
    EXPECT_FALSE(created);
    EXPECT_TRUE(cmnTestContains(log.Text(), "InterfaceGCMCommands_ComponentCreate: failed to execute \"ComponentCreate\": "));
    Server.InterfaceGCMCommands_ComponentStop(StatusOf("P", "Arm"));
    EXPECT_TRUE(cmnTestContains(log.Text(), "InterfaceGCMCommands_ComponentStop: failed to execute \"Component Stop\"\n"));
    // an unbound flag reads as 0, an unknown process too
    std::vector<char> states;
    // The answer has one entry for each name asked, in the same order, also where a name could not
    // be answered. Callers can therefore match both lists by index.
    Server.GetLogForwardingStates(Names({"P", "Nobody"}), states);
    EXPECT_EQ(std::vector<char>({0, 0}), states);
    EXPECT_TRUE(cmnTestContains(log.Text(), "GetLogForwardingStates: could not find functions for process Nobody"));
    // an unreadable clock counts as no offset
    std::vector<double> differences;
    Server.GetAbsoluteTimeDiffs(Names({"P"}), differences);
    EXPECT_EQ(std::vector<double>({0.0}), differences);
    EXPECT_TRUE(cmnTestContains(log.Text(), "GetAbsoluteTimeDiffs: could not execute command for process P, result = "
                                            "function not bound to a command"));
    // an unbound write answers 3 and calls nothing
    EXPECT_EQ(mtsExecutionResult::RESULT_NOT_BOUND,
              Server.GetInterfaceGCMFunctionSet("P", 0)->SetLogForwarding(true).GetResult());
    EXPECT_TRUE(Client.Calls.empty());
}

// No client is connected, so the answers can only come from the registry. Each kind of interface
// has one name of its own, so lists that were swapped would be noticed.
TEST_F(mtsManagerComponentServerTest, RegistryQueriesNameRequiredInterfacesFirst)
{
    ASSERT_TRUE(Registry.AddInterfaceRequiredOrInput("P", "Arm", "Required"));
    ASSERT_TRUE(Registry.AddInterfaceProvidedOrOutput("P", "Arm", "Provided"));
    mtsDescriptionInterface interfaces;
    Server.InterfaceGCMCommands_GetNamesOfInterfaces(mtsDescriptionComponent("P", "Arm"), interfaces);
    EXPECT_EQ(Names({"Required"}), interfaces.InterfaceRequiredNames);
    EXPECT_EQ(Names({"Provided"}), interfaces.InterfaceProvidedNames);
    // The handler fills in the name lists and does not copy the process name of the request into
    // the result.
    EXPECT_TRUE(interfaces.ProcessName.empty());
    Names processes;
    Server.GetNamesOfProcesses(processes);
    EXPECT_EQ(Names({"P"}), processes);
}

TEST_F(mtsManagerComponentServerTest, LogForwardingIsSwitchedAndReadPerProcess)
{
    ASSERT_TRUE(Server.AddNewClientProcess("P"));
    serverTestLog log;
    // The unknown process comes first on purpose: it is logged and skipped, and the loop must
    // still go on to "P".
    Server.SetLogForwarding(Names({"Nobody", "P"}), true);
    EXPECT_TRUE(cmnTestContains(log.Text(), "SetLogForwarding: could not find functions for process Nobody"));
    EXPECT_EQ(Names({"SetLogForwarding on"}), Client.Calls);
    std::vector<char> states;
    Server.GetLogForwardingStates(Names({"P"}), states);
    EXPECT_EQ(std::vector<char>({1}), states);
}

// The stamp is put in front of the text and shares the 1024 characters of the message buffer with
// it, so long lines lose their end. The listener runs in the raising thread, so each line can be
// read right after its PrintLog call.
TEST_F(mtsManagerComponentServerTest, ForwardedLinesAreStampedAndCutToTheBuffer)
{
    serverTestListener listener;
    ASSERT_TRUE(listener.FromLogger->ConnectTo(Server.GetInterfaceProvided("InterfaceSystemLoggerProvided")));
    mtsLogMessage message("hello", 5);
    message.ProcessName = "P";
    Server.InterfaceGCMCommands_PrintLog(message);
    ASSERT_EQ(1u, listener.Lines.size());
    const std::string line(listener.Lines[0].Message, listener.Lines[0].Length);
    EXPECT_EQ("P", listener.Lines[0].ProcessName);
    // For "P" the stamp is 24 characters: the bar at 0, the date from 1 to 10, the time from 12 to
    // 19, then the process name at 21 between a blank and the closing bar. With "hello" that makes
    // 29. The digits change from run to run, so only fixed positions are compared.
    ASSERT_EQ(std::string("|YYYY-MM-DD HH:MM:SS P| hello").size(), line.size()) << line;
    EXPECT_EQ('|', line[0]);
    EXPECT_EQ('-', line[5]);
    EXPECT_EQ(':', line[14]);
    EXPECT_EQ(" P| hello", line.substr(20));

    // The text alone fills the buffer. After the 24 characters of the stamp there is room for the
    // first 1000, and the last place holds an x, not a terminating zero, so readers have to go by
    // Length.
    const std::string full(1024, 'x');
    mtsLogMessage longMessage(full.data(), full.size());
    longMessage.ProcessName = "P";
    Server.InterfaceGCMCommands_PrintLog(longMessage);
    ASSERT_EQ(2u, listener.Lines.size());
    EXPECT_EQ(1024u, listener.Lines[1].Length);
    EXPECT_EQ('x', listener.Lines[1].Message[1023]);

    // a length beyond the buffer reads no further than the buffer
    mtsLogMessage hostile("abc", 3);
    // Set after construction, so that Length no longer agrees with the three characters given. The
    // process name stays empty, which makes the stamp 23 characters long and puts "abc" at index
    // 23.
    hostile.Length = 0xFFFFFFFFu;
    Server.InterfaceGCMCommands_PrintLog(hostile);
    ASSERT_EQ(3u, listener.Lines.size());
    EXPECT_EQ(1024u, listener.Lines[2].Length);
    EXPECT_EQ(0, std::memcmp(listener.Lines[2].Message + std::string("|YYYY-MM-DD HH:MM:SS | ").size(), "abc", 3));
}

TEST_F(mtsManagerComponentServerTest, ClockOffsetsPerProcess)
{
    ASSERT_TRUE(Server.AddNewClientProcess("P"));
    // Starts with three values that don't belong there. An empty list of names must leave an empty
    // result, which shows that the output is replaced, not added to.
    std::vector<double> differences(3, 7.0);
    Server.GetAbsoluteTimeDiffs(Names(), differences);
    EXPECT_TRUE(differences.empty());
    Client.ClockBehind = 2.0;
    serverTestLog log;
    // "LCM" is this process itself, so its offset is exactly 0.0. "Nobody" gets 0.0 as well, but
    // with a message in the log, which is the only way to tell an unknown offset from none.
    Server.GetAbsoluteTimeDiffs(Names({"LCM", "Nobody", "P"}), differences);
    ASSERT_EQ(3u, differences.size());
    EXPECT_EQ(0.0, differences[0]);
    EXPECT_EQ(0.0, differences[1]);
    EXPECT_TRUE(cmnTestContains(log.Text(), "GetAbsoluteTimeDiffs: could not find functions for process Nobody"));
    // The two clocks are read one after the other, so the offset is 2.0 plus the time between the
    // readings, and the tolerance allows for that.
    EXPECT_NEAR(2.0, differences[2], 0.05);
}

// Cleaning up takes away both the function set and the required interface. A second cleanup finds
// nothing and returns false, and the name is free again for the process to come back.
TEST_F(mtsManagerComponentServerTest, CleanupForgetsTheProcessAndItsInterface)
{
    serverTestLog log;
    EXPECT_FALSE(Server.DisconnectCleanup("Nobody"));
    EXPECT_TRUE(cmnTestContains(log.Text(), "DisconnectCleanup: failed to get function set for process \"Nobody\""));
    ASSERT_TRUE(Server.AddNewClientProcess("P"));
    EXPECT_TRUE(Server.DisconnectCleanup("P"));
    EXPECT_EQ(nullptr, Server.GetInterfaceRequired("InterfaceGCMRequiredForP"));
    log.Clear();
    EXPECT_FALSE(Server.DisconnectCleanup("P"));
    EXPECT_TRUE(cmnTestContains(log.Text(), "DisconnectCleanup: failed to get function set for process \"P\""));
    // the process may come back
    EXPECT_TRUE(Server.AddNewClientProcess("P"));
    EXPECT_EQ(2, Connections);
    mtsComponentState state;
    Server.InterfaceGCMCommands_ComponentGetState(mtsDescriptionComponent("P", "Arm"), state);
    // READY is what the client answers. Had the new function set not been bound, the call would
    // have failed, and without a set the state would be initializing.
    EXPECT_EQ(mtsComponentState::READY, state.GetState());
}

// One thread keeps asking for a state while the other removes and rebuilds the function set it
// goes through. A query already under way needs a share of the set's ownership, or the cleanup
// would destroy the set in the middle of its call.
TEST_F(mtsManagerComponentServerTest, ACleanupRacingAStateQueryKeepsTheSetAlive)
{
    ASSERT_TRUE(Server.AddNewClientProcess("P"));
    std::atomic<bool> stop(false);
    // The state is not checked here, because between a cleanup and the next add the query rightly
    // finds no set and gets initializing.
    std::thread querier([&] {
        while (!stop) {
            mtsComponentState state;
            Server.InterfaceGCMCommands_ComponentGetState(mtsDescriptionComponent("P", "Arm"), state);
        }
    });
    // until the querier has met several of the sets, within a bound
    for (int round = 0; (round < 20) || ((round < 5000) && (Client.StateQueries.load() < 20)); ++round) {
        // These checks must not leave the function on failure. The thread would still be running
        // when its object is destroyed, and that ends the whole program.
        EXPECT_TRUE(Server.DisconnectCleanup("P"));
        EXPECT_TRUE(Server.AddNewClientProcess("P"));
    }
    stop = true;
    querier.join();
    // At least one query has to have reached the client, or the two threads did not meet and the
    // test has shown nothing.
    EXPECT_GT(Client.StateQueries.load(), 0);
}

// Follows a change of state in two steps. The client's event waits in the mailbox of the required
// interface for "P", and only ProcessQueuedEventHandlers, which stands for the server's thread
// here, runs the handler that raises it again for the listener.
TEST_F(mtsManagerComponentServerTest, AClientsStateChangeIsReRaisedOnTheServersThread)
{
    ASSERT_TRUE(Server.AddNewClientProcess("P"));
    serverTestListener listener;
    ASSERT_TRUE(listener.FromGCM->ConnectTo(Server.GetInterfaceProvided("InterfaceGCMProvided")));
    Client.ChangeState(mtsComponentStateChange("P", "Arm", mtsComponentState::ACTIVE));
    // queued in the per-process interface's mailbox until the server's thread runs
    EXPECT_TRUE(listener.Received.empty());
    serverTestLog log;
    EXPECT_EQ(1u, Server.ProcessQueuedEventHandlers());
    EXPECT_TRUE(cmnTestContains(log.Text(), "MCS got ChangeState event for Arm"));
    EXPECT_EQ(Names({"ChangeState Arm"}), listener.Received);
}

// The handler is public: called from outside the class, in the caller's thread, it re-raises the
// change at once.
TEST_F(mtsManagerComponentServerTest, TheStateChangeHandlerIsCalledFromOutside)
{
    serverTestListener listener;
    ASSERT_TRUE(listener.FromGCM->ConnectTo(Server.GetInterfaceProvided("InterfaceGCMProvided")));
    // The call goes through the server's own type, since the handler is not among those the test
    // class opens up. This line would no longer compile if the handler stopped being public.
    mtsManagerComponentServer & server = Server;
    serverTestLog log;
    server.HandleChangeStateEvent(mtsComponentStateChange("P", "Arm", mtsComponentState::READY));
    EXPECT_TRUE(cmnTestContains(log.Text(), "MCS got ChangeState event for Arm"));
    EXPECT_EQ(Names({"ChangeState Arm"}), listener.Received);
}

TEST_F(mtsManagerComponentServerTest, CommandsCastTheirArgumentAndDescribeTheServer)
{
    mtsInterfaceProvided * provided = Server.GetInterfaceProvided("InterfaceGCMProvided")->GetEndUserInterface("caster");
    ASSERT_NE(nullptr, provided);
    // "PrintLog" is not queued, so Execute tries to cast the argument at once and its result
    // already shows the failure.
    mtsCommandWriteBase * printLog = provided->GetCommandWrite("PrintLog");
    ASSERT_NE(nullptr, printLog);
    cmnLogCapture log;
    EXPECT_EQ(mtsExecutionResult::RESULT_INVALID_INPUT_TYPE,
              printLog->Execute(mtsDescriptionComponent(), MTS_NOT_BLOCKING_CALL).GetResult());
    EXPECT_TRUE(cmnTestContains(log.Text(),
                                "CastArg for mts, could not cast from const mtsDescriptionComponent to mtsLogMessage"));
    // A command written to a stream names the component it belongs to, which makes it possible to
    // trace a logged command to the server.
    EXPECT_TRUE(cmnTestContains(TextOf(*printLog), "\"mtsComponent: MCS\""));
    EXPECT_TRUE(cmnTestContains(TextOf(*provided->GetCommandQualifiedRead("GetAbsoluteTimeDiffs")), "\"mtsComponent: MCS\""));
}

TEST_F(mtsManagerComponentServerTest, ACreationWaitsForTheClientOnlySoLong)
{
    EXPECT_EQ(60.0, mtsManagerComponentServer::ComponentCreateTimeout);
    // a client whose commands are queued and never run
    mtsComponent silent("P_MCC");
    mtsInterfaceProvided * provided = silent.AddInterfaceProvided("InterfaceLCMProvided", MTS_COMMANDS_SHOULD_BE_QUEUED);
    // The command belongs to the silent component but would run the fixture's client, which sets
    // the result to true. It stays in the mailbox until ProcessQueuedCommands is called below.
    provided->AddCommandWriteReturn(&serverTestClient::ComponentCreate, &Client, "ComponentCreate",
                                    mtsDescriptionComponent(), false);
    // The silent client offers just one command, so what ConnectTo returns is not used. Whether
    // the function needed here was bound is checked separately, through IsValid.
    Server.SetClientConnector([&](const std::string &, const std::string & interfaceName) {
        Server.GetInterfaceRequired(interfaceName)->ConnectTo(provided);
        return true;
    });
    ASSERT_TRUE(Server.AddNewClientProcess("P"));
    auto set = Server.GetInterfaceGCMFunctionSet("P", 0);
    ASSERT_TRUE(set->ComponentCreate.IsValid());
    EXPECT_EQ(60.0, set->ComponentCreate.GetBlockingTimeout());
    // The pointer shares the server's own set, so the shorter timeout applies to the handler's
    // call below and the test waits 50 milliseconds instead of a minute.
    set->ComponentCreate.SetBlockingTimeout(0.05);
    serverTestLog log;
    bool created = true;
    Server.InterfaceGCMCommands_ComponentCreate(mtsDescriptionComponent("P", "Hand"), created);
    EXPECT_FALSE(created);
    EXPECT_TRUE(cmnTestContains(log.Text(), "InterfaceGCMCommands_ComponentCreate: failed to execute \"ComponentCreate\": "));
    // the late run finds the request withdrawn
    silent.ProcessQueuedCommands();
    // The client's function would have set this to true. It is still false, so the late run did
    // not write into the variable of a caller that had stopped waiting.
    EXPECT_FALSE(created);
}

// There are two ways to disconnect. ComponentDisconnect passes the request straight to the client
// of the process, even for a connection the registry does not hold, while the "Disconnect" command
// asks the registry first and ends there if it refuses.
TEST_F(mtsManagerComponentServerTest, TheRegistrysDisconnectionRequests)
{
    const mtsDescriptionConnection connection("P", "Arm", "Required", "P", "Base", "Provided");
    serverTestLog log;
    Server.ComponentDisconnect("P", connection);
    EXPECT_TRUE(cmnTestContains(log.Text(), "ComponentDisconnect: failed to get function set for process \"P\": "
                                            + TextOf(connection)));
    ASSERT_TRUE(Server.AddNewClientProcess("P"));
    Server.ComponentDisconnect("P", connection);
    EXPECT_EQ(Names({"Disconnect Arm"}), Client.Calls);
    // a connection the registry does not know is refused there
    mtsInterfaceProvided * copy = Server.GetInterfaceProvided("InterfaceGCMProvided")->GetEndUserInterface("caller");
    ASSERT_NE(nullptr, copy);
    log.Clear();
    // Queued only means that the request was accepted. The refusal comes later, when
    // ProcessQueuedCommands runs the handler, and can then be seen only in the log.
    EXPECT_EQ(mtsExecutionResult::RESULT_QUEUED,
              copy->GetCommandWrite("Disconnect")->Execute(connection, MTS_NOT_BLOCKING_CALL).GetResult());
    EXPECT_EQ(1u, Server.ProcessQueuedCommands());
    EXPECT_TRUE(cmnTestContains(log.Text(), "InterfaceGCMCommands_ComponentDisconnect: failed to execute \"Component Disconnect\" for: "
                                            + TextOf(connection)));
}
