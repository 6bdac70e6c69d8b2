/*
 * Checks a manager component client in three steps: the interfaces it builds, the way requests and
 * events travel through them, and its behaviour on a thread of its own. The fixture adds both sets
 * of interfaces to a client that is not started, so its tests drain the queues by hand. Tables of
 * names, kinds and prototype classes are compared with the interfaces, and counts or whole name
 * lists catch additions. Small server, listener and caller components are then connected to follow
 * an event or request from where it is raised to the log and the receivers. With a real thread,
 * the log is read after the client has been stopped.
 */
#include "mtsManagerComponentClientTestHelpers.h"

#include <mtsCommandQueuedWriteBase.h>
#include <mtsCommandQueuedVoid.h>
#include <mtsCommandQueuedWriteReturn.h>
#include <mtsComponent.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerComponentClient.h>
#include <mtsManagerLocal.h>

#include <cmnClassRegister.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
    typedef mtsManagerComponentBase::CommandNames Commands;
    typedef mtsManagerComponentBase::EventNames Events;
    typedef std::vector<std::string> Names;

    // A client named after the process, with both sets of interfaces.
    class mtsManagerComponentClientTest: public ::testing::Test
    {
    protected:
        mtsManagerComponentClientTest(void):
            Client(mtsManagerComponentBase::GetNameOfManagerComponentClientFor(
                mtsManagerLocal::GetInstance()->GetProcessName()))
        {}
        // ASSERT_TRUE returns from the function it stands in, which a constructor does not permit.
        // A failure here also keeps the test body from running on a half-built client.
        void SetUp(void) override {
            ASSERT_TRUE(Client.AddInterfaceComponent());
            ASSERT_TRUE(Client.AddInterfaceLCM());
        }
        mtsInterfaceProvided * Provided(const std::string & name) {
            return Client.GetInterfaceProvided(name);
        }
        mtsInterfaceRequired * Required(const std::string & name) {
            return Client.GetInterfaceRequired(name);
        }
        // the actual command behind a queued write of a provided interface
        mtsCommandWriteBase * ActualWrite(const std::string & interfaceName, const std::string & commandName) {
            mtsInterfaceProvided * copy = Provided(interfaceName)->GetEndUserInterface("test");
            mtsCommandQueuedWriteBase * queued = dynamic_cast<mtsCommandQueuedWriteBase *>(copy->GetCommandWrite(commandName));
            return queued ? queued->GetActualCommand() : nullptr;
        }

        clientTestAccess Client;
    };

    // The values are used as array indices. The first five, WRITE to EVENT_WRITE, index the
    // counters of ExpectProvidedEntries, which takes rows of these kinds; VOID and FUNCTION_READ
    // must stay behind them. ExpectFunctions has a slot for all seven, so a new kind needs a
    // larger array there.
    enum entryKind { WRITE, WRITE_RETURN, READ, QUALIFIED_READ, EVENT_WRITE, VOID, FUNCTION_READ };

    // One element of an interface: name, kind, registered classes of argument and result ("" for
    // none), and whether calls are queued.
    struct interfaceEntry {
        const char * Name;
        entryKind Kind;
        const char * Argument;
        const char * Result;
        bool Queued;
    };

    // A null prototype gives "(none)" and not the "" of the tables, so a prototype that is missing
    // where one is expected shows up as a readable mismatch instead of a crash.
    std::string ClassOf(const mtsGenericObject * prototype) {
        return prototype ? prototype->Services()->GetName() : std::string("(none)");
    }

    // Checks every entry against the interface through a copy (what a user sees), then that the
    // interface holds nothing more of those kinds.
    void ExpectProvidedEntries(mtsInterfaceProvided * provided, const std::vector<interfaceEntry> & entries) {
        ASSERT_NE(nullptr, provided);
        mtsInterfaceProvided * copy = provided->GetEndUserInterface("tableUser");
        ASSERT_NE(nullptr, copy);
        // One counter for each of the kinds 0 to 4, compared at the end with the sizes of the
        // interface's own name lists.
        size_t counts[5] = {0, 0, 0, 0, 0};
        for (const interfaceEntry & entry : entries) {
            SCOPED_TRACE(entry.Name);
            ++counts[entry.Kind];
            switch (entry.Kind) {
            case WRITE: {
                mtsCommandWriteBase * command = copy->GetCommandWrite(entry.Name);
                ASSERT_NE(nullptr, command);
                // ClassOf answers a std::string, so this compares the text and not two pointers.
                EXPECT_EQ(entry.Argument, ClassOf(command->GetArgumentPrototype()));
                // Whether a command is queued is read from its dynamic type. Both directions are
                // checked: a direct command where the table says queued fails, and so does a
                // queued one where it says direct.
                EXPECT_EQ(entry.Queued, dynamic_cast<mtsCommandQueuedWriteBase *>(command) != nullptr);
                break;
            }
            case WRITE_RETURN: {
                mtsCommandWriteReturn * command = copy->GetCommandWriteReturn(entry.Name);
                ASSERT_NE(nullptr, command);
                EXPECT_EQ(entry.Argument, ClassOf(command->GetArgumentPrototype()));
                EXPECT_EQ(entry.Result, ClassOf(command->GetResultPrototype()));
                EXPECT_EQ(entry.Queued, dynamic_cast<mtsCommandQueuedWriteReturn *>(command) != nullptr);
                break;
            }
            case READ: {
                mtsCommandRead * command = copy->GetCommandRead(entry.Name);
                ASSERT_NE(nullptr, command);
                // A read command fills the object it is given, so its argument prototype is what
                // the table calls the result.
                EXPECT_EQ(entry.Result, ClassOf(command->GetArgumentPrototype()));
                // This checks the row and not the command: a read listed as queued is a mistake in
                // the table.
                EXPECT_FALSE(entry.Queued);
                break;
            }
            case QUALIFIED_READ: {
                mtsCommandQualifiedRead * command = copy->GetCommandQualifiedRead(entry.Name);
                ASSERT_NE(nullptr, command);
                // The first argument is the input and the second is filled by the command, which
                // is why they match the Argument and Result columns in that order.
                EXPECT_EQ(entry.Argument, ClassOf(command->GetArgument1Prototype()));
                EXPECT_EQ(entry.Result, ClassOf(command->GetArgument2Prototype()));
                EXPECT_FALSE(entry.Queued);
                break;
            }
            case EVENT_WRITE: {
                // Events are looked up in the interface itself, while the commands come from the
                // copy. The Queued column is not looked at for them.
                mtsMulticastCommandWriteBase * event = provided->GetEventWrite(entry.Name);
                ASSERT_NE(nullptr, event);
                EXPECT_EQ(entry.Argument, ClassOf(event->GetArgumentPrototype()));
                break;
            }
            default:
                FAIL() << "no such kind in a provided interface";
            }
        }
        // The loop has shown that the listed names exist, so equal numbers mean that nothing else
        // is there. A name listed twice under one kind would raise the counter and fail here.
        EXPECT_EQ(counts[WRITE], provided->GetNamesOfCommandsWrite().size());
        EXPECT_EQ(counts[WRITE_RETURN], provided->GetNamesOfCommandsWriteReturn().size());
        EXPECT_EQ(counts[READ], provided->GetNamesOfCommandsRead().size());
        EXPECT_EQ(counts[QUALIFIED_READ], provided->GetNamesOfCommandsQualifiedRead().size());
        EXPECT_EQ(counts[EVENT_WRITE], provided->GetNamesOfEventsWrite().size());
        EXPECT_TRUE(provided->GetNamesOfCommandsVoid().empty());
        EXPECT_TRUE(provided->GetNamesOfCommandsVoidReturn().empty());
        provided->RemoveEndUserInterface(copy, "tableUser");
    }

    // The requests about components that both provided interfaces begin with, then the others.
    std::vector<interfaceEntry> WithComponentRequests(std::initializer_list<interfaceEntry> others) {
        std::vector<interfaceEntry> entries = {
            {"ComponentCreate", WRITE_RETURN, "mtsDescriptionComponent", "mtsBool", true},
            {"ComponentConfigure", WRITE, "mtsDescriptionComponent", "", true},
            {"Connect", WRITE, "mtsDescriptionConnection", "", true},
            {"Disconnect", WRITE, "mtsDescriptionConnection", "", true},
            {"ComponentStart", WRITE, "mtsComponentStatusControl", "", true},
            {"ComponentStop", WRITE, "mtsComponentStatusControl", "", true},
            {"ComponentResume", WRITE, "mtsComponentStatusControl", "", true},
            {"ComponentGetState", QUALIFIED_READ, "mtsDescriptionComponent", "mtsComponentStateProxy", false},
        };
        entries.insert(entries.end(), others);
        return entries;
    }

    // Functions by kind: the names each kind holds, in ascending order.
    void ExpectFunctions(mtsInterfaceRequired * required, const std::vector<interfaceEntry> & entries) {
        ASSERT_NE(nullptr, required);
        Names byKind[7];
        for (const interfaceEntry & entry : entries) {
            byKind[entry.Kind].push_back(entry.Name);
        }
        // The tables are written in order of meaning, so the names are sorted before they are
        // compared with the ascending lists of the interface.
        for (Names & names : byKind) {
            std::sort(names.begin(), names.end());
        }
        EXPECT_EQ(byKind[VOID], required->GetNamesOfFunctionsVoid());
        EXPECT_EQ(byKind[WRITE], required->GetNamesOfFunctionsWrite());
        EXPECT_EQ(byKind[WRITE_RETURN], required->GetNamesOfFunctionsWriteReturn());
        EXPECT_EQ(byKind[FUNCTION_READ], required->GetNamesOfFunctionsRead());
        EXPECT_EQ(byKind[QUALIFIED_READ], required->GetNamesOfFunctionsQualifiedRead());
        EXPECT_TRUE(required->GetNamesOfFunctionsVoidReturn().empty());
    }
}

// Seventeen rows join the eight common ones. Together they make 8 writes, 1 write with a result, 3
// reads, 9 qualified reads and 4 write events, and ExpectProvidedEntries requires exactly these
// numbers.
TEST_F(mtsManagerComponentClientTest, InterfaceComponentProvidedHoldsTheComponentFacingCommandsAndEvents)
{
    ExpectProvidedEntries(Provided("InterfaceComponentProvided"), WithComponentRequests({
        {"GetNamesOfProcesses", READ, "", "mtsStdStringVecProxy", false},
        {"GetNamesOfComponents", QUALIFIED_READ, "mtsStdString", "mtsStdStringVecProxy", false},
        {"GetNamesOfInterfaces", QUALIFIED_READ, "mtsDescriptionComponent", "mtsDescriptionInterface", false},
        {"GetListOfConnections", READ, "", "mtsDescriptionConnectionVecProxy", false},
        {"GetListOfComponentClasses", QUALIFIED_READ, "mtsStdString", "mtsDescriptionComponentClassVecProxy", false},
        {"GetInterfaceProvidedDescription", QUALIFIED_READ, "mtsDescriptionInterface", "InterfaceProvidedDescriptionProxy", false},
        {"GetInterfaceRequiredDescription", QUALIFIED_READ, "mtsDescriptionInterface", "InterfaceRequiredDescriptionProxy", false},
        {"LoadLibrary", QUALIFIED_READ, "mtsDescriptionLoadLibrary", "mtsBool", false},
        {"EnableLogForwarding", WRITE, "mtsStdStringVecProxy", "", true},
        {"DisableLogForwarding", WRITE, "mtsStdStringVecProxy", "", true},
        {"GetLogForwardingStates", QUALIFIED_READ, "mtsStdStringVecProxy", "mtsStdCharVecProxy", false},
        {"GetAbsoluteTimeDiffs", QUALIFIED_READ, "mtsStdStringVecProxy", "mtsStdDoubleVecProxy", false},
        {"AddComponentEvent", EVENT_WRITE, "mtsDescriptionComponent", "", false},
        {"ChangeState", EVENT_WRITE, "mtsComponentStateChange", "", false},
        {"AddConnectionEvent", EVENT_WRITE, "mtsDescriptionConnection", "", false},
        {"RemoveConnectionEvent", EVENT_WRITE, "mtsDescriptionConnection", "", false},
        {"GetAbsoluteTimeInSeconds", READ, "", "mtsDouble", false},
    }));
}

// Some names have another shape here than in InterfaceComponentProvided, so rows cannot be copied
// between the two tables: LoadLibrary takes an mtsStdString instead of an
// mtsDescriptionLoadLibrary, and GetListOfComponentClasses is a plain read instead of a qualified
// one. ChangeState is the one event, against four on the other interface.
TEST_F(mtsManagerComponentClientTest, InterfaceLCMProvidedHoldsTheServerFacingCommandsAndEvent)
{
    ExpectProvidedEntries(Provided("InterfaceLCMProvided"), WithComponentRequests({
        {"GetInterfaceProvidedDescription", QUALIFIED_READ, "mtsDescriptionInterface", "InterfaceProvidedDescriptionProxy", false},
        {"GetInterfaceRequiredDescription", QUALIFIED_READ, "mtsDescriptionInterface", "InterfaceRequiredDescriptionProxy", false},
        {"LoadLibrary", QUALIFIED_READ, "mtsStdString", "mtsBool", false},
        {"GetListOfComponentClasses", READ, "", "mtsDescriptionComponentClassVecProxy", false},
        {"SetLogForwarding", WRITE, "mtsBool", "", true},
        {"GetLogForwardingState", READ, "", "mtsBool", false},
        {"GetAbsoluteTimeInSeconds", READ, "", "mtsDouble", false},
        {"ChangeState", EVENT_WRITE, "mtsComponentStateChange", "", false},
    }));
}

TEST_F(mtsManagerComponentClientTest, InterfaceLCMRequiredHoldsTheServerFunctionsAndHandlersNotQueued)
{
    mtsInterfaceRequired * required = Required("InterfaceLCMRequired");
    ExpectFunctions(required, {
        {"ComponentCreate", WRITE_RETURN, "", "", false},
        {"ComponentConfigure", WRITE, "", "", false},
        {"Connect", WRITE, "", "", false},
        {"Disconnect", WRITE, "", "", false},
        {"ComponentStart", WRITE, "", "", false},
        {"ComponentStop", WRITE, "", "", false},
        {"ComponentResume", WRITE, "", "", false},
        {"ComponentGetState", QUALIFIED_READ, "", "", false},
        {"LoadLibrary", QUALIFIED_READ, "", "", false},
        {"PrintLog", WRITE, "", "", false},
        {"EnableLogForwarding", WRITE, "", "", false},
        {"DisableLogForwarding", WRITE, "", "", false},
        {"GetLogForwardingStates", QUALIFIED_READ, "", "", false},
        {"GetAbsoluteTimeDiffs", QUALIFIED_READ, "", "", false},
        {"GetNamesOfProcesses", FUNCTION_READ, "", "", false},
        {"GetNamesOfComponents", QUALIFIED_READ, "", "", false},
        {"GetNamesOfInterfaces", QUALIFIED_READ, "", "", false},
        {"GetListOfConnections", FUNCTION_READ, "", "", false},
        {"GetListOfComponentClasses", QUALIFIED_READ, "", "", false},
        {"GetInterfaceProvidedDescription", QUALIFIED_READ, "", "", false},
        {"GetInterfaceRequiredDescription", QUALIFIED_READ, "", "", false},
    });
    // The payload class is checked as well as the name, since a handler with another argument type
    // could not take the event's object.
    const struct {
        const char * Event;
        const char * Payload;
    } writeHandlers[] = {
        {"AddComponentEvent", "mtsDescriptionComponent"},
        {"ChangeState", "mtsComponentStateChange"},
        {"AddConnectionEvent", "mtsDescriptionConnection"},
        {"RemoveConnectionEvent", "mtsDescriptionConnection"},
    };
    for (const auto & handler : writeHandlers) {
        mtsCommandWriteBase * command = required->GetEventHandlerWrite(handler.Event);
        ASSERT_NE(nullptr, command) << handler.Event;
        EXPECT_EQ(handler.Payload, ClassOf(command->GetArgumentPrototype())) << handler.Event;
        // A null cast means that the handler is not queued: it runs in the thread that raises the
        // event. The relay test further down depends on this, as it reads the outcome without
        // processing a queue.
        EXPECT_EQ(nullptr, dynamic_cast<mtsCommandQueuedWriteBase *>(command)) << handler.Event;
    }
    mtsCommandVoid * ready = required->GetEventHandlerVoid("MCSReady");
    ASSERT_NE(nullptr, ready);
    EXPECT_EQ(nullptr, dynamic_cast<mtsCommandQueuedVoid *>(ready));
    // the system handlers besides
    EXPECT_EQ(3u, required->GetNamesOfEventHandlersVoid().size());
    // The write handlers are exactly the four of the table, while MCSReady shares the void list
    // with two others.
    EXPECT_EQ(4u, required->GetNamesOfEventHandlersWrite().size());
}

// The nine functions are 2 void, 1 read, 5 writes with a result and 1 write. Stop, resume and
// get-state take no argument here, unlike their namesakes in InterfaceLCMRequired, because the
// interface is connected to a single component.
TEST_F(mtsManagerComponentClientTest, EachComponentGetsAnInterfaceOfNineFunctionsAndAQueuedStateHandler)
{
    ASSERT_TRUE(Client.AddNewClientComponent("Arm"));
    mtsInterfaceRequired * required = Required("InterfaceComponentRequiredForArm");
    ExpectFunctions(required, {
        {"ComponentStop", VOID, "", "", false},
        {"ComponentResume", VOID, "", "", false},
        {"ComponentGetState", FUNCTION_READ, "", "", false},
        {"GetEndUserInterface", WRITE_RETURN, "", "", false},
        {"AddObserverList", WRITE_RETURN, "", "", false},
        {"RemoveEndUserInterface", WRITE_RETURN, "", "", false},
        {"RemoveObserverList", WRITE_RETURN, "", "", false},
        {"ComponentCreate", WRITE_RETURN, "", "", false},
        {"ComponentStart", WRITE, "", "", false},
    });
    mtsCommandWriteBase * handler = required->GetEventHandlerWrite("ChangeState");
    ASSERT_NE(nullptr, handler);
    // Queued, in contrast to the handlers of InterfaceLCMRequired: a state change raised in the
    // component's thread waits until the client processes its event queue.
    EXPECT_NE(nullptr, dynamic_cast<mtsCommandQueuedWriteBase *>(handler));
    EXPECT_EQ("mtsComponentStateChange", ClassOf(handler->GetArgumentPrototype()));
    EXPECT_NE(nullptr, Client.GetInterfaceComponentFunctionSet("Arm", 0));
}

// The two methods differ when they are repeated. AddInterfaceComponent answers true and leaves the
// interface object, its users and its commands as they were, while AddInterfaceLCM answers false
// and logs the refused name.
TEST_F(mtsManagerComponentClientTest, AddingTheInterfacesASecondTime)
{
    mtsInterfaceProvided * provided = Provided("InterfaceComponentProvided");
    const Names selfOnly = {"Self"};
    // "Self" is the client's own copy, already taken by the fixture's first call. The repeated
    // call must not take another one or leave ComponentConnect unbound.
    EXPECT_EQ(selfOnly, provided->GetNamesOfEndUserInterfaces());
    EXPECT_TRUE(Client.GeneralInterface.ComponentConnect.IsValid());
    // Kept for comparison: a second round of additions would show as a larger number of write
    // commands.
    const size_t writes = provided->GetNamesOfCommandsWrite().size();
    clientTestLog log;
    EXPECT_TRUE(Client.AddInterfaceComponent());
    EXPECT_EQ(provided, Provided("InterfaceComponentProvided"));
    EXPECT_EQ(selfOnly, provided->GetNamesOfEndUserInterfaces());
    EXPECT_EQ(writes, provided->GetNamesOfCommandsWrite().size());
    EXPECT_FALSE(cmnTestContains(log.Text(), "AddInterfaceComponent"));
    // no test for the required interface: the component refuses its name
    EXPECT_FALSE(Client.AddInterfaceLCM());
    EXPECT_TRUE(cmnTestContains(log.Text(), "AddInterfaceLCM: failed to add \"LCM\" required interface: InterfaceLCMRequired"));
}

TEST_F(mtsManagerComponentClientTest, AddNewClientComponentKnownNameAndTakenInterfaceName)
{
    ASSERT_TRUE(Client.AddNewClientComponent("Arm"));
    const size_t interfaces = Client.GetNumberOfInterfacesRequired();
    clientTestLog log;
    // A known name is no error: the call answers true, logs the fact and adds no interface.
    EXPECT_TRUE(Client.AddNewClientComponent("Arm"));
    EXPECT_TRUE(cmnTestContains(log.Text(), "AddNewClientComponent: component is already known: \"Arm\""));
    EXPECT_EQ(interfaces, Client.GetNumberOfInterfacesRequired());

    // a required interface of the name the component's would get
    ASSERT_NE(nullptr, Client.AddInterfaceRequired("InterfaceComponentRequiredForLeg"));
    // Clears the text of the first half, so that the search below can match nothing but the "Leg"
    // failure.
    log.Clear();
    EXPECT_FALSE(Client.AddNewClientComponent("Leg"));
    EXPECT_TRUE(cmnTestContains(log.Text(), "AddNewClientComponent: failed to create \"Component\" required interface: "
                                     "InterfaceComponentRequiredForLeg"));
    // A component whose interface could not be made must not be remembered, or it would count as
    // known at the next attempt.
    EXPECT_EQ(nullptr, Client.GetInterfaceComponentFunctionSet("Leg", 0));
    // The one additional interface is the one this test added itself; the failed call left none
    // behind.
    EXPECT_EQ(interfaces + 1, Client.GetNumberOfInterfacesRequired());
}

// The fixture's client is not started, so no thread would serve a queued request. Connect runs the
// handler directly instead and can answer its real outcome. On a running client, as in the next
// test, true means no more than that the request was queued.
TEST_F(mtsManagerComponentClientTest, ConnectBeforeTheClientRunsCallsTheHandlerInTheCallersThreadAndAnswersItsOutcome)
{
    clientTestLog log;
    // no such components: the connection fails, and so does the call
    EXPECT_FALSE(Client.Connect("A", "Required", "B", "Provided"));
    // the handler ran before Connect returned, and nothing was queued
    EXPECT_TRUE(cmnTestContains(log.Text(), "InterfaceLCMCommands_ComponentConnect: failed to execute \"Connect Setup\""));
    EXPECT_EQ(0u, Client.ProcessQueuedCommands());
}

TEST_F(mtsManagerComponentClientTest, ConnectOnARunningClientIsTrueOnceQueuedAndFalseWhenTheQueueRefuses)
{
    // running, but with no thread serving the "Self" copy: the requests pile up
    Client.SetStateForTest(mtsComponentState::ACTIVE);
    clientTestLog log;
    size_t queued = 0;
    // The limit keeps the loop finite. If the queue never refused, the loop would end with queued
    // at 100000 and the EXPECT_GT below would fail; a refusal of the very first request leaves 0
    // and fails the EXPECT_LT.
    while (Client.Connect("A", "Required", "B", "Provided") && (queued < 100000)) {
        ++queued;
    }
    // Puts the state of a client that was never started back before the fixture destroys it, since
    // no thread stands behind the forced ACTIVE state.
    Client.SetStateForTest(mtsComponentState::CONSTRUCTED);
    EXPECT_LT(0u, queued);
    EXPECT_GT(100000u, queued);
    EXPECT_TRUE(cmnTestContains(log.Text(), "Connect: failed to queue ComponentConnect ("));
    // nothing ran in the caller's thread
    EXPECT_FALSE(cmnTestContains(log.Text(), "ConnectOutcome"));
    EXPECT_FALSE(cmnTestContains(log.Text(), "InterfaceLCMCommands_ComponentConnect"));
}

// ForwardLog answers true when three conditions are met, and the test adds them one after the
// other: PrintLog is bound, the ready flag is set, and the command ran at once. A line that was
// merely queued counts as not forwarded.
TEST_F(mtsManagerComponentClientTest, LogForwardingNeedsTheBindingTheReadyFlagAndADeliveredLine)
{
    // The 6 is the number of characters of "a line" without the terminating null. PrintLog
    // rebuilds the text from the pointer and this length.
    mtsLogMessage line("a line", 6);
    EXPECT_FALSE(Client.CanForwardLog());
    EXPECT_FALSE(Client.ForwardLog(line));   // not bound
    // a server's "PrintLog": run at once, or only queued
    struct printLogTestServer {
        void PrintLog(const mtsLogMessage & message) {
            Lines.push_back(std::string(message.Message, message.Length));
        }
        std::vector<std::string> Lines;
    } server;
    mtsCommandWrite<printLogTestServer, mtsLogMessage> direct(&printLogTestServer::PrintLog, &server, "PrintLog",
                                                               mtsLogMessage());
    Client.InterfaceLCMFunction.PrintLog.Bind(&direct);
    // Bound, but the flag is still false: the binding alone is not enough.
    EXPECT_FALSE(Client.CanForwardLog());
    Client.MCCReadyForLogForwarding = true;
    EXPECT_TRUE(Client.CanForwardLog());
    EXPECT_TRUE(Client.ForwardLog(line));
    EXPECT_EQ(std::vector<std::string>({"a line"}), server.Lines);

    mtsMailBox mailBox("PrintLogMailBox", 4);
    // Puts the same command behind a queue. The mailbox is not drained, so the line does not reach
    // the server during the call.
    mtsCommandQueuedWrite<mtsLogMessage> queued(&mailBox, &direct, 4);
    Client.InterfaceLCMFunction.PrintLog.Bind(&queued);
    EXPECT_FALSE(Client.ForwardLog(line));
    // The function refers to local commands, and the client belongs to the fixture and outlives
    // them, so the binding is removed before they are destroyed.
    Client.InterfaceLCMFunction.PrintLog.Detach();
}

TEST_F(mtsManagerComponentClientTest, EveryProcessIsLocalInTheStandaloneConfiguration)
{
    // The answers below hold for this configuration, so with another one the test stops here. Even
    // the empty name and that of an unknown process count as local.
    ASSERT_EQ(0, mtsManagerLocal::GetInstance()->GetConfiguration());
    for (const char * name : {"", "LCM", "OtherProcess"}) {
        EXPECT_TRUE(Client.IsLocalProcess(name)) << name;
    }
}

TEST_F(mtsManagerComponentClientTest, WriteCommandsCastTheirArgumentAndHonourTheEnableFlag)
{
    // Works on the command behind the queued wrapper, so Execute answers the outcome of the cast
    // and the call, not that of queuing.
    mtsCommandWriteBase * configure = ActualWrite("InterfaceComponentProvided", "ComponentConfigure");
    ASSERT_NE(nullptr, configure);
    clientTestLog log;
    // The argument is cast to the method's type first. A description of another class is refused
    // with an error result and a log line naming both types.
    EXPECT_EQ(mtsExecutionResult::RESULT_INVALID_INPUT_TYPE,
              configure->Execute(mtsDescriptionConnection(), MTS_NOT_BLOCKING_CALL).GetResult());
    EXPECT_TRUE(cmnTestContains(log.Text(), "CastArg for mts, could not cast from const mtsDescriptionConnection to "
                                     "mtsDescriptionComponent"));
    EXPECT_FALSE(cmnTestContains(log.Text(), "not built yet"));
    std::ostringstream described;
    configure->ToStream(described);
    EXPECT_EQ("mtsCommandWrite: ComponentConfigure(const mtsDescriptionComponent&) using class/object \"mtsComponent: "
                  + Client.GetName() + "\" currently enabled",
              described.str());

    mtsCommandWriteBase * setLogForwarding = ActualWrite("InterfaceLCMProvided", "SetLogForwarding");
    ASSERT_NE(nullptr, setLogForwarding);
    // A disabled command refuses before it does anything, hence the empty log. The flag is not set
    // back, because every TEST_F gets a client of its own.
    setLogForwarding->Disable();
    log.Clear();
    EXPECT_EQ(mtsExecutionResult::RESULT_DISABLED,
              setLogForwarding->Execute(mtsBool(true), MTS_NOT_BLOCKING_CALL).GetResult());
    EXPECT_EQ("", log.Text());

    // The method is named through clientTestAccess, yet the command's class is
    // mtsManagerComponentClient: a pointer to an inherited member has the type of the class that
    // declares it. With a null object the command is described here but not executed.
    const mtsCommandWrite<mtsManagerComponentClient, mtsDescriptionComponent> withoutObject(
        &clientTestAccess::InterfaceComponentCommands_ComponentConfigure, nullptr, "ComponentConfigure",
        mtsDescriptionComponent());
    std::ostringstream unbound;
    withoutObject.ToStream(unbound);
    EXPECT_EQ("mtsCommandWrite: Not initialized properly", unbound.str());
}

TEST_F(mtsManagerComponentClientTest, AbsoluteTimeFillsADoubleOrAReferenceToOne)
{
    mtsCommandRead * command = Provided("InterfaceComponentProvided")->GetCommandRead("GetAbsoluteTimeInSeconds");
    ASSERT_NE(nullptr, command);
    // Taken from the same time server before the command runs. The test can then require before <=
    // time.Value <= plain without knowing the actual time.
    const double before = mtsManagerLocal::GetInstance()->GetTimeServer().GetAbsoluteTimeInSeconds();
    mtsDouble time;
    EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, command->Execute(time).GetResult());
    EXPECT_TRUE(time.Valid());
    EXPECT_LE(before, time.Value);
    double plain = 0.0;
    mtsGenericObjectProxyRef<double> reference(plain);
    // The flag is cleared first, so that finding it set afterwards shows that the command did it.
    reference.SetValid(false);
    EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, command->Execute(reference).GetResult());
    EXPECT_LE(time.Value, plain);
    EXPECT_TRUE(reference.Valid());

    clientTestLog log;
    // An int is refused and not converted, although the language would convert it to a double.
    mtsInt other;
    EXPECT_EQ(mtsExecutionResult::RESULT_INVALID_INPUT_TYPE, command->Execute(other).GetResult());
    EXPECT_TRUE(cmnTestContains(log.Text(), "mtsCallableReadReturnVoid: CallMethod could not cast from "
                                     "mtsGenericObjectProxy<int> to mtsGenericObjectProxyRef<double>"));
}

namespace {
    // The per-component "ChangeState" handler of a client, with its queue and mailbox sized.
    struct stateHandlerCase {
        size_t ArgumentSlots;
        size_t MailBoxSlots;
        size_t Accepted;
        mtsExecutionResult::Enum Refusal;
    };
}

TEST_F(mtsManagerComponentClientTest, AStateChangeThatFindsAQueueFullIsRefusedAndLeavesBothQueues)
{
    // The smaller queue decides, and n slots hold n - 1 pending calls: sizes 4 and 64 accept 3.
    // With 64 for both, 63 calls are accepted and the argument queue is the one reported, so its
    // refusal comes before that of the mailbox.
    const stateHandlerCase cases[] = {
        {4, 64, 3, mtsExecutionResult::RESULT_ARGUMENT_QUEUE_FULL},
        {64, 64, 63, mtsExecutionResult::RESULT_ARGUMENT_QUEUE_FULL},
        {64, 4, 3, mtsExecutionResult::RESULT_MAILBOX_FULL},
    };
    int index = 0;
    for (const stateHandlerCase & testCase : cases) {
        // A new component per case, C0 to C2, brings a handler and a mailbox that hold nothing
        // from the case before.
        const std::string component = "C" + std::to_string(index++);
        SCOPED_TRACE(component);
        ASSERT_TRUE(Client.AddNewClientComponent(component));
        mtsInterfaceRequired * required = Required(mtsManagerComponentBase::GetNameOfInterfaceComponentRequiredFor(component));
        ASSERT_TRUE(required->SetMailBoxSize(static_cast<unsigned int>(testCase.MailBoxSlots)));
        mtsCommandQueuedWriteBase * handler =
            dynamic_cast<mtsCommandQueuedWriteBase *>(required->GetEventHandlerWrite("ChangeState"));
        ASSERT_NE(nullptr, handler);
        // The argument queue is sized apart from the mailbox, which lets a case make either of
        // them the one that fills up.
        handler->Allocate(testCase.ArgumentSlots);
        const mtsComponentStateChange change("LCM", component, mtsComponentState::ACTIVE);
        for (size_t call = 0; call < testCase.Accepted; ++call) {
            ASSERT_EQ(mtsExecutionResult::RESULT_QUEUED, handler->Execute(change, MTS_NOT_BLOCKING_CALL).GetResult());
        }
        EXPECT_EQ(testCase.Refusal, handler->Execute(change, MTS_NOT_BLOCKING_CALL).GetResult());
        // exactly the accepted calls run, each with its own argument
        EXPECT_EQ(testCase.Accepted, required->ProcessMailBoxes());
        // This matters above all when the mailbox is the full one: the argument of the refused
        // call must not stay behind, or it would be paired with the next state change.
        EXPECT_EQ(nullptr, handler->ArgumentPeek());
    }
}

namespace {
    // Stands for the server: the five events of its "InterfaceGCMProvided", raised by the test.
    class relayTestServer: public mtsComponent
    {
    public:
        relayTestServer(void):
            mtsComponent("RelayTestServer")
        {
            Provided = AddInterfaceProvided("InterfaceGCMProvided", MTS_COMMANDS_SHOULD_NOT_BE_QUEUED);
            Provided->AddEventWrite(AddComponent, "AddComponentEvent", mtsDescriptionComponent());
            Provided->AddEventWrite(ChangeState, "ChangeState", mtsComponentStateChange());
            Provided->AddEventWrite(AddConnection, "AddConnectionEvent", mtsDescriptionConnection());
            Provided->AddEventWrite(RemoveConnection, "RemoveConnectionEvent", mtsDescriptionConnection());
            Provided->AddEventVoid(MCSReady, "MCSReady");
        }
        mtsInterfaceProvided * Provided;
        // Calling one of these raises the event that the constructor tied it to.
        mtsFunctionWrite AddComponent, ChangeState, AddConnection, RemoveConnection;
        mtsFunctionVoid MCSReady;
    };

    // Receives the events of one of the client's provided interfaces, in the thread that raises
    // them, and keeps one line per event.
    class relayTestListener: public mtsComponent
    {
    public:
        relayTestListener(void):
            mtsComponent("RelayTestListener")
        {
            // The listener has handlers but no functions, so it can be connected to either
            // provided interface of the client. InterfaceLCMProvided raises ChangeState alone, and
            // ConnectTo still succeeds there.
            Required = AddInterfaceRequired("FromClient", MTS_OPTIONAL);
            Required->AddEventHandlerWrite(&relayTestListener::OnAddComponent, this, "AddComponentEvent",
                                           MTS_EVENT_HANDLER_NOT_QUEUED);
            Required->AddEventHandlerWrite(&relayTestListener::OnChangeState, this, "ChangeState",
                                           MTS_EVENT_HANDLER_NOT_QUEUED);
            Required->AddEventHandlerWrite(&relayTestListener::OnAddConnection, this, "AddConnectionEvent",
                                           MTS_EVENT_HANDLER_NOT_QUEUED);
            Required->AddEventHandlerWrite(&relayTestListener::OnRemoveConnection, this, "RemoveConnectionEvent",
                                           MTS_EVENT_HANDLER_NOT_QUEUED);
        }
        void OnAddComponent(const mtsDescriptionComponent & component) {
            Received.push_back("AddComponentEvent " + component.ComponentName);
        }
        void OnChangeState(const mtsComponentStateChange & change) {
            Received.push_back("ChangeState " + change.ComponentName);
        }
        void OnAddConnection(const mtsDescriptionConnection & connection) {
            // Keeps the component on the client side of the connection: "Arm" for the connection
            // from Arm to Base used below.
            Received.push_back("AddConnectionEvent " + connection.Client.ComponentName);
        }
        void OnRemoveConnection(const mtsDescriptionConnection & connection) {
            Received.push_back("RemoveConnectionEvent " + connection.Client.ComponentName);
        }
        mtsInterfaceRequired * Required;
        Names Received;
    };
}

// The two connections form one path: the server raises an event, the client's handler logs it and
// raises the event of the same name on InterfaceComponentProvided, and the listener records it. No
// step is queued, so the results can be read as soon as Raise returns.
TEST_F(mtsManagerComponentClientTest, TheServersEventsAreRelayedToTheComponents)
{
    relayTestServer server;
    relayTestListener listener;
    // "InterfaceLCMRequired" finds none of its functions, but observes the events
    Required("InterfaceLCMRequired")->ConnectTo(server.Provided);
    ASSERT_TRUE(listener.Required->ConnectTo(Provided("InterfaceComponentProvided")));

    mtsDescriptionComponent component;
    component.ProcessName = "P";
    component.ComponentName = "Arm";
    component.ClassName = "armClass";
    const mtsDescriptionConnection connection("P", "Arm", "Required", "P", "Base", "Provided", 7);
    const mtsComponentStateChange change("P", "Arm", mtsComponentState::READY);
    std::ostringstream componentText, connectionText;
    componentText << component;
    connectionText << connection;
    // A row pairs an event with the client's log line and the line the listener keeps. The
    // ChangeState text says "from MCS", which tells it apart from the line for a change that a
    // component reports.
    const struct {
        std::function<void(void)> Raise;
        std::string Line;
        std::string Received;
    } cases[] = {
        {[&] { server.AddComponent(component); }, "MCC AddComponent event, component = " + componentText.str(),
         "AddComponentEvent Arm"},
        {[&] { server.ChangeState(change); }, "MCC ChangeState event from MCS, component = Arm\n", "ChangeState Arm"},
        {[&] { server.AddConnection(connection); }, "MCC AddConnection event, connection = " + connectionText.str(),
         "AddConnectionEvent Arm"},
        {[&] { server.RemoveConnection(connection); },
         "MCC RemoveConnection event, connection = " + connectionText.str(), "RemoveConnectionEvent Arm"},
    };
    for (const auto & testCase : cases) {
        SCOPED_TRACE(testCase.Line);
        // Emptied for each event and compared as a whole list, so an event that is relayed twice
        // fails as well as one that is lost.
        listener.Received.clear();
        clientTestLog log;
        testCase.Raise();
        EXPECT_TRUE(cmnTestContains(log.Text(), testCase.Line));
        EXPECT_EQ(Names({testCase.Received}), listener.Received);
    }
    clientTestLog log;
    listener.Received.clear();
    // MCSReady has a handler too, but nothing is passed on: the call succeeds, no "MCC" line
    // appears and the listener hears nothing.
    EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED, server.MCSReady().GetResult());
    EXPECT_FALSE(cmnTestContains(log.Text(), "MCC"));
    EXPECT_TRUE(listener.Received.empty());
}

// Follows a change in the upward direction: Arm raises it, the queued handler of
// InterfaceComponentRequiredForArm holds it, and processing the event queue raises it again on
// InterfaceLCMProvided. A second listener watches the interface that faces the components.
TEST_F(mtsManagerComponentClientTest, AComponentsStateChangeGoesUpToTheServerInTheClientsThread)
{
    mtsComponent arm("Arm");
    // Gives Arm the provided interface that GetInterfaceProvidedToManager answers, so it has to
    // come before the connection.
    ASSERT_TRUE(arm.AddInterfaceInternal(false));
    ASSERT_TRUE(Client.AddNewClientComponent("Arm"));
    ASSERT_TRUE(Required("InterfaceComponentRequiredForArm")->ConnectTo(arm.GetInterfaceProvidedToManager()));
    relayTestListener toServer;
    ASSERT_TRUE(toServer.Required->ConnectTo(Provided("InterfaceLCMProvided")));
    relayTestListener components;
    ASSERT_TRUE(components.Required->ConnectTo(Provided("InterfaceComponentProvided")));

    const mtsComponentStateChange change("LCM", "Arm", mtsComponentState::ACTIVE);
    arm.GetInterfaceProvidedToManager()->GetEventWrite("ChangeState")->Execute(change, MTS_NOT_BLOCKING_CALL);
    // queued: nothing moves until the client's thread runs
    EXPECT_TRUE(toServer.Received.empty());
    clientTestLog log;
    EXPECT_EQ(1u, Client.ProcessQueuedEventHandlers());
    EXPECT_TRUE(cmnTestContains(log.Text(), "MCC ChangeState event, component = Arm\n"));
    EXPECT_EQ(Names({"ChangeState Arm"}), toServer.Received);
    // never straight down to the components of the process
    EXPECT_TRUE(components.Received.empty());
}

TEST_F(mtsManagerComponentClientTest, OneRunServesTheQueuedCommandsBeforeTheQueuedEventHandlers)
{
    mtsComponent arm("Arm");
    ASSERT_TRUE(arm.AddInterfaceInternal(false));
    ASSERT_TRUE(Client.AddNewClientComponent("Arm"));
    ASSERT_TRUE(Required("InterfaceComponentRequiredForArm")->ConnectTo(arm.GetInterfaceProvidedToManager()));
    // the event is queued first, the command after it
    arm.GetInterfaceProvidedToManager()->GetEventWrite("ChangeState")->Execute(
        mtsComponentStateChange("LCM", "Arm", mtsComponentState::READY), MTS_NOT_BLOCKING_CALL);
    // Calls the function itself, which queues the request. Client.Connect would run the handler at
    // once, because this client is not running.
    EXPECT_EQ(mtsExecutionResult::RESULT_QUEUED,
              Client.GeneralInterface.ComponentConnect(mtsDescriptionConnection()).GetResult());
    clientTestLog log;
    // A single run must empty both queues: the command is served first although the event was
    // queued before it.
    Client.Run();
    const std::string text = log.Text();
    const size_t command = text.find("InterfaceLCMCommands_ComponentConnect: failed to execute \"Connect Setup\"");
    const size_t event = text.find("MCC ChangeState event, component = Arm");
    // Both texts must be found before the positions are compared: npos is the largest size_t, so a
    // missing event would pass the EXPECT_LT.
    ASSERT_NE(std::string::npos, command);
    ASSERT_NE(std::string::npos, event);
    EXPECT_LT(command, event);
    EXPECT_EQ(0u, Client.ProcessQueuedCommands() + Client.ProcessQueuedEventHandlers());
}

namespace {
    // A user of the client's "InterfaceComponentProvided" whose "ComponentCreate" waits (at most
    // five seconds) until the client's thread has run it.
    class clientTestCaller: public mtsComponent
    {
    public:
        clientTestCaller(void):
            mtsComponent("ClientTestCaller")
        {
            Required = AddInterfaceRequiredWithSystemEventHandlers("ToClient", MTS_OPTIONAL);
            Required->AddFunction("ComponentCreate", ComponentCreate, MTS_REQUIRED);
            ComponentCreate.SetBlockingTimeout(5.0);
        }
        mtsInterfaceRequired * Required;
        mtsFunctionWriteReturn ComponentCreate;
    };

    // A client running on its own thread until Stop or the end of the test; once its thread has
    // been joined, what it logged may be read.
    class runningClient
    {
    public:
        explicit runningClient(clientTestAccess & client):
            Client(client)
        {
            // The thread is created first and started after the wait for READY. The result of the
            // wait is not looked at, so the test asserts the ACTIVE state itself.
            Client.Create();
            Client.WaitForState(mtsComponentState::READY, 5.0);
            Client.Start();
        }
        // Also covers a test that leaves early through an ASSERT_. After an explicit Stop it runs
        // a second time.
        ~runningClient() {
            Stop();
        }
        void Stop(void) {
            Client.Kill();
            Client.WaitToTerminate(5.0);
        }
        // Held by reference, so the client has to be declared before this object and outlive it.
        clientTestAccess & Client;
    };
}

TEST(mtsManagerComponentClientThread, ConnectOnARunningClientWithoutItsCopyTakesItAndQueuesTheRequest)
{
    // Unlike the fixture, this test adds no interfaces by hand and leaves that to the client.
    // Connect finds GeneralInterface unbound and has to take the "Self" copy first.
    clientTestAccess client(mtsManagerComponentBase::GetNameOfManagerComponentClientFor("LCM"));
    runningClient running(client);
    ASSERT_TRUE(client.WaitForState(mtsComponentState::ACTIVE, 5.0));
    clientTestLog log;
    EXPECT_TRUE(client.Connect("A", "Required", "B", "Provided"));
    EXPECT_TRUE(client.GeneralInterface.ComponentConnect.IsValid());

    // a copy made after "Self" is served after it: once this call has run, so has the request
    clientTestCaller caller;
    ASSERT_TRUE(caller.Required->ConnectTo(client.GetInterfaceProvided("InterfaceComponentProvided")));
    bool created = true;
    // The call waits for its result and so acts as a barrier: when it returns, the client's thread
    // has already served the request that Connect queued.
    EXPECT_EQ(mtsExecutionResult::RESULT_SUCCEEDED,
              caller.ComponentCreate(mtsDescriptionComponent(), created).GetResult());
    EXPECT_FALSE(created);   // a class without a name is not created
    // The client's thread writes to the log, so it is stopped before the text is read.
    running.Stop();
    const std::string text = log.Text();
    EXPECT_TRUE(cmnTestContains(text, "Connect: GeneralInterface not yet valid, initializing."));
    const size_t request = text.find("InterfaceLCMCommands_ComponentConnect: failed to execute \"Connect Setup\"");
    ASSERT_NE(std::string::npos, request);
    EXPECT_LT(request, text.find("_MCC: failed to create component: \"\" of type \"\""));
}

TEST(mtsManagerComponentClient, ASignalDrivenTaskOfFiftyRowsRegisteredWithoutCreationByName)
{
    clientTestAccess client("P_MCC");
    EXPECT_NE(nullptr, dynamic_cast<mtsTaskFromSignal *>(&client));
    EXPECT_EQ(50u, client.GetDefaultStateTable()->GetHistoryLength());
    const struct {
        const char * Name;
        const char * Parent;
    } classes[] = {
        {"mtsManagerComponentBase", "mtsTaskFromSignal"},
        {"mtsManagerComponentClient", "mtsManagerComponentBase"},
    };
    // Checks the registered chain one step at a time: the client's parent is
    // mtsManagerComponentBase, whose own parent is mtsTaskFromSignal.
    for (const auto & registered : classes) {
        SCOPED_TRACE(registered.Name);
        const cmnClassServicesBase * services = cmnClassRegister::FindClassServices(registered.Name);
        ASSERT_NE(nullptr, services);
        ASSERT_NE(nullptr, services->GetParentServices());
        EXPECT_EQ(registered.Parent, services->GetParentServices()->GetName());
        EXPECT_EQ("orvexMultiTask", services->GetLibraryName());
        EXPECT_EQ(CMN_LOG_ALLOW_DEFAULT, services->GetLogLoD());
        // The class can be found by name but not created by name: its services answer null instead
        // of a new object.
        EXPECT_EQ(nullptr, services->Create());
    }
}
