/*
 * Exercises the events of mtsInterfaceProvided: how they are declared, bound to function objects,
 * looked up, observed and raised, and what is logged when a request is refused. Several tests
 * share a fixture with an original interface and an end-user copy of it, so an event reached
 * through the copy can be compared by pointer with the one the original declared. Recorders
 * attached as observers count the calls that arrive when an event is raised through its multicast
 * command or through a bound function. Log text is often compared as a whole, so the wording and
 * order of messages are part of what is checked.
 */
#include "mtsInterfaceTestHelpers.h"

#include <mtsFunctionVoid.h>
#include <mtsFunctionWrite.h>
#include <mtsMulticastCommandWriteGeneric.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {
    // Lead-ins for the log lines that the checks rebuild by concatenation. Whole texts are
    // compared with EXPECT_EQ, so the mark in front of the class name counts as much as the words
    // after it.
    const std::string Interface = "E- Class mtsInterfaceProvided: ";
    const std::string Verbose = "M- Class mtsInterfaceProvided: ";

    // An original with a void and a write event and a copy of it made for one user.
    class interfaceEventsTest: public testing::Test
    {
    protected:
        interfaceEventsTest():
            Original("I", nullptr, MTS_COMMANDS_SHOULD_BE_QUEUED)
        {
            // The pointers are kept from the declaration, so a test can raise an event or read its
            // handler list without a lookup, and can tell whether a lookup through the copy
            // reached the same object.
            Moved = Original.AddEventVoid("Moved");
            Progress = Original.AddEventWrite("Progress", mtsUInt(0u));
            // The copy has system events of its own although AddSystemEvents is not called on the
            // original here; the observer tests use BlockingCommandExecuted of the copy for that
            // reason.
            Copy = Original.GetEndUserInterface("user");
        }

        mtsInterfaceProvided Original;
        mtsMulticastCommandVoid * Moved;
        mtsMulticastCommandWriteBase * Progress;
        mtsInterfaceProvided * Copy;
    };
}

// Declares three events, then tries five declarations that clash with them, both within a kind and
// across the two kinds, and finally checks that the interface still holds just the first three.
TEST(mtsInterfaceProvided, EventNamesServeOneEventOfOneKind)
{
    mtsInterfaceProvided interfaceProvided("I", nullptr, MTS_COMMANDS_SHOULD_NOT_BE_QUEUED);
    mtsMulticastCommandVoid * moved = interfaceProvided.AddEventVoid("Moved");
    ASSERT_NE(nullptr, moved);
    EXPECT_EQ("Moved", moved->GetName());
    mtsMulticastCommandWriteBase * progress = interfaceProvided.AddEventWrite("Progress", mtsUInt(0u));
    ASSERT_NE(nullptr, progress);
    EXPECT_EQ("mtsUInt", progress->GetArgumentPrototype()->Services()->GetName());
    mtsMulticastCommandWriteBase * generic = interfaceProvided.AddEventWriteGeneric("Data", mtsDouble(1.5));
    // A cast of a null pointer gives null as well, so this one check covers both a refused
    // declaration and an event made with another multicast class.
    ASSERT_NE(nullptr, dynamic_cast<mtsMulticastCommandWriteGeneric *>(generic));
    // a command and an event may share a name
    commandTestComponent provider;
    EXPECT_NE(nullptr, interfaceProvided.AddCommandVoid(interfaceTestCommands::Reset(provider), "Moved"));

    // Declare turns the returned pointer into a bool, so one table can hold calls with different
    // return types. False is the expected answer in each row, and Log is the complete text the
    // call must write.
    struct Case {
        std::function<bool(void)> Declare;
        std::string Log;
    };
    const std::string exists = "AddItem: map \"EventVoidGenerators\" already contains an item named \"Moved\".\n";
    // A clash within one kind is reported by the map, hence the AddItem line for "Moved" as a
    // second void event. A clash across kinds gives an AddEvent line and no AddItem line, as for
    // "Progress" declared as void. Both ways end with a line from the method that was called.
    const Case cases[] = {
        {[&] { return interfaceProvided.AddEventVoid("Moved") != nullptr; },
         Interface + exists + Interface + "AddEventVoid: unable to add event \"Moved\"\n"},
        {[&] { return interfaceProvided.AddEventVoid("Progress") != nullptr; },
         Verbose + "AddEvent (void): event Progress already exists as write event, ignored.\n" +
         Interface + "AddEventVoid: unable to add event \"Progress\"\n"},
        {[&] { return interfaceProvided.AddEventWrite("Moved", 1.0) != nullptr; },
         Verbose + "AddEvent (write): event Moved already exists as void event, ignored.\n" +
         Interface + "AddEventWrite: unable to add event \"Moved\"\n"},
        {[&] { return interfaceProvided.AddEventWriteGeneric("Moved", mtsDouble()) != nullptr; },
         Verbose + "AddEvent (write): event Moved already exists as void event, ignored.\n" +
         Interface + "AddEventWriteGeneric: unable to add event \"Moved\"\n"},
        {[&] { return interfaceProvided.AddEventWrite("Data", mtsUInt(0u)) != nullptr; },
         Interface + "AddItem: map \"EventWriteGenerators\" already contains an item named \"Data\".\n" +
         Interface + "AddEventWrite: unable to add event \"Data\"\n"},
    };
    for (const Case & c : cases) {
        // The log has to exist before Declare runs, and a new one in each round keeps the text of
        // an earlier case out of the comparison.
        interfaceTestLog log;
        EXPECT_FALSE(c.Declare());
        EXPECT_EQ(c.Log, log.Text());
    }
    // the first declarations stay
    EXPECT_EQ(moved, interfaceProvided.GetEventVoid("Moved"));
    EXPECT_EQ(progress, interfaceProvided.GetEventWrite("Progress"));
    EXPECT_EQ((std::vector<std::string>{"Moved"}), interfaceProvided.GetNamesOfEventsVoid());
    // Progress was declared before Data but is listed after it: the names are expected in
    // alphabetical order, not in the order of declaration.
    EXPECT_EQ((std::vector<std::string>{"Data", "Progress"}), interfaceProvided.GetNamesOfEventsWrite());
}

// A component fires its events through functions bound at declaration.
TEST(mtsInterfaceProvided, FunctionFormsBindOnlyWhatWasDeclared)
{
    mtsInterfaceProvided interfaceProvided("I", nullptr, MTS_COMMANDS_SHOULD_NOT_BE_QUEUED);
    mtsFunctionVoid moved;
    mtsFunctionWrite progress, data;
    ASSERT_TRUE(interfaceProvided.AddEventVoid(moved, "Moved"));
    ASSERT_TRUE(interfaceProvided.AddEventWrite(progress, "Progress", mtsUInt(0u)));
    ASSERT_TRUE(interfaceProvided.AddEventWriteGeneric(data, "Data", mtsDouble()));
    // Equal pointers show that the function and the lookup lead to one command object, so calling
    // the function raises the very event that observers are attached to.
    EXPECT_EQ(interfaceProvided.GetEventVoid("Moved"), moved.GetCommand());
    EXPECT_EQ(interfaceProvided.GetEventWrite("Progress"), progress.GetCommand());
    EXPECT_EQ(interfaceProvided.GetEventWrite("Data"), data.GetCommand());
    commandTestVoidRecorder handler("handler");
    commandTestWriteRecorder writeHandler("writeHandler");
    ASSERT_TRUE(interfaceProvided.AddObserver("Moved", &handler));
    ASSERT_TRUE(interfaceProvided.AddObserver("Data", &writeHandler));
    EXPECT_TRUE(moved().IsOK());
    // The event has an mtsDouble prototype, yet the function takes the plain number 2.5, and the
    // handler receives the same value.
    EXPECT_TRUE(data(2.5).IsOK());
    EXPECT_EQ(1, handler.Calls);
    EXPECT_EQ(2.5, writeHandler.LastNumber);

    // refused: the functions keep what they had
    mtsFunctionVoid unbound;
    EXPECT_FALSE(interfaceProvided.AddEventVoid(unbound, "Progress"));
    EXPECT_EQ(nullptr, unbound.GetCommand());
    // Both functions are already bound when they are passed in again. If a refused declaration
    // still rebound its function, progress would now point to the Data event, and a component
    // would raise the wrong event without notice.
    EXPECT_FALSE(interfaceProvided.AddEventWrite(data, "Moved", 1.0));
    EXPECT_FALSE(interfaceProvided.AddEventWriteGeneric(progress, "Data", mtsDouble()));
    EXPECT_EQ(interfaceProvided.GetEventWrite("Data"), data.GetCommand());
    EXPECT_EQ(interfaceProvided.GetEventWrite("Progress"), progress.GetCommand());
}

TEST(mtsInterfaceProvided, SystemEventsOfOriginalsAndCopies)
{
    mtsInterfaceProvided original("I", nullptr, MTS_COMMANDS_SHOULD_BE_QUEUED);
    {
        // an original has no mailbox to run them
        interfaceTestLog log;
        // The answer is true even though two messages report that no mailbox command could be set:
        // the two events are added all the same, which the refused second call and the copy's name
        // list confirm.
        EXPECT_TRUE(original.AddSystemEvents());
        EXPECT_EQ(Verbose + "AddSystemEvents: can not set mailbox post dequeued command for blocking commands for "
                  "interface \"[no component]:I\"\n" +
                  Verbose + "AddSystemEvents: can not set mailbox post dequeued command for blocking return commands "
                  "for interface \"[no component]:I\"\n", log.Text());
        log.Clear();
        // The second call meets the names that the first one added, so it answers false. The text
        // is only searched for one line here, not compared as a whole.
        EXPECT_FALSE(original.AddSystemEvents());
        EXPECT_TRUE(log.Has("AddSystemEvents: unable to add void event \"BlockingCommandExecuted\" to interface "
                            "\"[no component]:I\"\n"));
    }
    mtsInterfaceProvided * copy = original.GetEndUserInterface("user");
    // a copy lists its original's events
    EXPECT_EQ((std::vector<std::string>{"BlockingCommandExecuted", "BlockingCommandReturnExecuted"}),
              copy->GetNamesOfEventsVoid());

    // a copy's own system events come before the original's
    interfaceTestLog log;
    mtsMulticastCommandVoid * own = copy->GetEventVoid("BlockingCommandExecuted");
    // The next comparison would also pass for a null pointer, so a missing event has to stop the
    // test here.
    ASSERT_NE(nullptr, own);
    EXPECT_NE(original.GetEventVoid("BlockingCommandExecuted"), own);
    // The "[user]" behind the interface name shows that the event was found in the copy and that
    // the search did not go on to the original.
    EXPECT_TRUE(log.Has("D- Class mtsInterfaceProvided: GetEventVoid: found event \"BlockingCommandExecuted\" in "
                        "provided interface \"[no component]:I[user]\"\n"));

    // a proxy's copies get none: the remote side answers blocking calls
    mtsInterfaceProvided proxy("P", nullptr, MTS_COMMANDS_SHOULD_BE_QUEUED, nullptr, true);
    // The last constructor argument marks the original as a proxy, and the copy takes the mark
    // over. AddSystemEvents was not called on the proxy either, so the lookup finds nothing in the
    // copy or in its original.
    mtsInterfaceProvided * proxyCopy = proxy.GetEndUserInterface("user");
    EXPECT_TRUE(proxyCopy->GetIsProxy());
    EXPECT_EQ(nullptr, proxyCopy->GetEventVoid("BlockingCommandExecuted"));
}

TEST_F(interfaceEventsTest, CopiesAnswerEventsFromTheirOriginal)
{
    interfaceTestLog log;
    EXPECT_EQ(Moved, Copy->GetEventVoid("Moved"));
    // The text shows the path of the lookup: a miss in the copy's own map, then a search in the
    // original, named without a user. The miss in the copy has the D- mark because the search goes
    // on; the same miss in the original, checked further down, ends the search and has the E-
    // mark.
    EXPECT_EQ("D- Class mtsInterfaceProvided: GetItem: can't find \"Moved\" in map \"EventVoidGenerators\"\n"
              "D- Class mtsInterfaceProvided: GetEventVoid: looking for event \"Moved\" in provided interface "
              "\"[no component]:I\"\n", log.Text());
    EXPECT_EQ(Progress, Copy->GetEventWrite("Progress"));
    log.Clear();
    EXPECT_EQ(nullptr, Original.GetEventVoid("Nothing"));
    EXPECT_EQ(Interface + "GetItem: can't find \"Nothing\" in map \"EventVoidGenerators\"\n", log.Text());
}

TEST_F(interfaceEventsTest, ObserversAddedAndRemovedOneByOne)
{
    // Two void recorders are needed to tell the routes apart: one goes to an event of the
    // original, the other to an event of the copy.
    commandTestVoidRecorder handler("handler"), systemHandler("system");
    commandTestWriteRecorder writeHandler("writeHandler");

    // through the copy: user events go to the original's event, system events to the copy's own
    EXPECT_TRUE(Copy->AddObserver("Moved", &handler));
    EXPECT_TRUE(Copy->AddObserver("BlockingCommandExecuted", &systemHandler));
    EXPECT_TRUE(Copy->AddObserver("Progress", &writeHandler));
    EXPECT_EQ(std::vector<mtsCommandVoid *>{&handler}, Moved->GetCommands());
    EXPECT_EQ(std::vector<mtsCommandVoid *>{&systemHandler}, Copy->GetEventVoid("BlockingCommandExecuted")->GetCommands());
    EXPECT_EQ(std::vector<mtsCommandWriteBase *>{&writeHandler}, Progress->GetCommands());
    // Raising the original's event reaches a handler that was added through the copy, because the
    // copy keeps no second handler list for user events.
    Moved->Execute(MTS_NOT_BLOCKING_CALL);
    EXPECT_EQ(1, handler.Calls);

    interfaceTestLog log;
    // an unknown event, a null handler and a handler of another payload class are refused
    EXPECT_FALSE(Original.AddObserver("Nothing", &handler));
    EXPECT_TRUE(log.Has(Interface + "AddObserver (void): cannot find event named \"Nothing\"\n"));
    log.Clear();
    EXPECT_FALSE(Copy->AddObserver("Nothing", &writeHandler));
    EXPECT_EQ("-D Class mtsInterfaceProvided: GetItem: can't find \"Nothing\" in map \"EventWriteGenerators\"\n" +
              Interface + "AddObserver (write): cannot find event named \"Nothing\"\n", log.Text());
    // AddObserver has overloads for void and for write handlers, so a bare nullptr would be
    // ambiguous; the cast selects the void one.
    EXPECT_FALSE(Original.AddObserver("Moved", static_cast<mtsCommandVoid *>(nullptr)));
    commandTestWriteRecorder doubleHandler("double");
    // Progress was declared with an mtsUInt prototype, so a handler that expects mtsDouble does
    // not fit. The handler list must still hold one entry afterwards, the writeHandler added
    // above.
    doubleHandler.SetArgumentPrototype(new mtsDouble);
    EXPECT_FALSE(Original.AddObserver("Progress", &doubleHandler));
    EXPECT_EQ(1u, Progress->GetCommands().size());

    // removal through the copy finds what was added through it
    struct Case {
        std::function<bool(void)> Remove;
        bool Removed;
        std::string Log;
    };
    // The rows depend on their order. A removal that succeeds empties the handler list, and a
    // later row repeats it to get the refusal. For "Moved" the repeat goes to the original and
    // fails too, since the copy's removal worked on that same list.
    const Case cases[] = {
        {[&] { return Copy->RemoveObserver("BlockingCommandExecuted", &systemHandler); }, true, ""},
        {[&] { return Copy->RemoveObserver("BlockingCommandExecuted", &systemHandler); }, false,
         Interface + "RemoveObserver (void): did not find handler for event BlockingCommandExecuted\n"},
        {[&] { return Copy->RemoveObserver("Moved", &handler); }, true, ""},
        {[&] { return Original.RemoveObserver("Moved", &handler); }, false,
         Interface + "RemoveObserver (void): did not find handler for event Moved\n"},
        {[&] { return Copy->RemoveObserver("Progress", &writeHandler); }, true, ""},
        {[&] { return Original.RemoveObserver("Progress", &writeHandler); }, false,
         Interface + "RemoveObserver (write): did not find handler for event Progress\n"},
        {[&] { return Original.RemoveObserver("Nothing", &writeHandler); }, false,
         "-D Class mtsInterfaceProvided: GetItem: can't find \"Nothing\" in map \"EventWriteGenerators\"\n" +
         Interface + "RemoveObserver (write): cannot find event named \"Nothing\"\n"},
        {[&] { return Original.RemoveObserver("Nothing", &handler); }, false,
         Interface + "GetItem: can't find \"Nothing\" in map \"EventVoidGenerators\"\n" +
         Interface + "RemoveObserver (void): cannot find event named \"Nothing\"\n"},
    };
    for (const Case & c : cases) {
        log.Clear();
        EXPECT_EQ(c.Removed, c.Remove());
        EXPECT_EQ(c.Log, log.Text());
    }
    EXPECT_TRUE(Moved->GetCommands().empty());
    EXPECT_TRUE(Progress->GetCommands().empty());
}

TEST_F(interfaceEventsTest, ObserverListsGoToTheInterfaceTheyName)
{
    commandTestVoidRecorder first("first"), second("second");
    commandTestWriteRecorder writeHandler("writeHandler");
    mtsEventHandlerList list(Copy);
    // An arbitrary value that can be recognised when the removal further down copies it into its
    // answer.
    list.SetTimestamp(2.5);
    list.VoidEvents.emplace_back("Moved", &first, MTS_REQUIRED);
    // The unknown event stands between two known ones, so the results true, false, true show that
    // a failed entry does not keep the later ones from being handled.
    list.VoidEvents.emplace_back("Unknown", &second, MTS_OPTIONAL);
    list.VoidEvents.emplace_back("BlockingCommandExecuted", &second, MTS_REQUIRED);
    list.WriteEvents.emplace_back("Progress", &writeHandler, MTS_REQUIRED);

    // called on another interface, in and out being one object
    mtsInterfaceProvided elsewhere("Other", nullptr, MTS_COMMANDS_SHOULD_NOT_BE_QUEUED);
    // The list names Copy as its target, so the handlers go there and not to the interface the
    // call is made on. With one object for input and output, the results are written into the
    // entries that were just read.
    elsewhere.AddObserverList(list, list);
    EXPECT_EQ((std::vector<bool>{true, false, true}),
              (std::vector<bool>{list.VoidEvents[0].Result, list.VoidEvents[1].Result, list.VoidEvents[2].Result}));
    EXPECT_TRUE(list.WriteEvents[0].Result);
    EXPECT_EQ(std::vector<mtsCommandVoid *>{&first}, Moved->GetCommands());

    mtsEventHandlerList answer;
    // With a separate answer, the target, the timestamp, the event names and the required flags
    // have to be carried over, so that the receiver can match each result to its entry.
    elsewhere.RemoveObserverList(list, answer);
    EXPECT_EQ(Copy, answer.Provided);
    EXPECT_EQ(2.5, answer.Timestamp());
    ASSERT_EQ(3u, answer.VoidEvents.size());
    EXPECT_EQ("Unknown", answer.VoidEvents[1].EventName);
    EXPECT_EQ(MTS_OPTIONAL, answer.VoidEvents[1].Required);
    EXPECT_EQ((std::vector<bool>{true, false, true}),
              (std::vector<bool>{answer.VoidEvents[0].Result, answer.VoidEvents[1].Result, answer.VoidEvents[2].Result}));
    EXPECT_TRUE(answer.WriteEvents[0].Result);
    EXPECT_TRUE(Moved->GetCommands().empty());
    EXPECT_TRUE(Copy->GetEventVoid("BlockingCommandExecuted")->GetCommands().empty());

    // an empty list changes nothing; a list that names no interface (as one read from the raw form)
    // attaches nothing and says so
    mtsEventHandlerList empty(Copy), emptyAnswer;
    Original.AddObserverList(empty, emptyAnswer);
    EXPECT_EQ(Copy, emptyAnswer.Provided);
    EXPECT_TRUE(emptyAnswer.VoidEvents.empty() && emptyAnswer.WriteEvents.empty());
    list.Provided = nullptr;
    interfaceTestLog log;
    // The entries still hold the true results of the first AddObserverList call. Finding false
    // afterwards shows that the results are written even when there is no interface to attach to.
    // The entry for "Unknown" is left out of the check because it was false already.
    Original.AddObserverList(list, list);
    EXPECT_FALSE(list.VoidEvents[0].Result || list.VoidEvents[2].Result || list.WriteEvents[0].Result);
    EXPECT_EQ("-E Class mtsInterfaceProvided: AddObserverList: the list names no provided interface\n", log.Text());
    EXPECT_TRUE(Moved->GetCommands().empty());
}

// Users connect and disconnect while the provider raises its events.
TEST_F(interfaceEventsTest, ObserversChangeWhileTheEventIsRaised)
{
    commandTestVoidRecorder resident("resident");
    ASSERT_TRUE(Original.AddObserver("Moved", &resident));
    std::atomic<bool> stop(false);
    // The thread captures by reference, so the flag and the fixture have to outlive it; the join
    // before the end of the test sees to that.
    std::thread provider([&] {
        while (!stop) {
            Moved->Execute(MTS_NOT_BLOCKING_CALL);
        }
    });
    commandTestVoidRecorder visitor("visitor");
    // until the event has been raised often enough, within a bound
    for (int round = 0; (round < 2000 || resident.Calls < 100) && round < 10000000; ++round) {
        // The loop makes at least 2000 rounds and goes on while the resident has had fewer than
        // 100 calls: with 40 calls after round 2000 it continues, and ten million rounds end it in
        // any case. Both calls must succeed in each round, so no change to the handler list may
        // get lost while the event is being raised.
        ASSERT_TRUE(Copy->AddObserver("Moved", &visitor));
        ASSERT_TRUE(Copy->RemoveObserver("Moved", &visitor));
    }
    // The flag has to be set before the join, or the thread would loop forever and the join would
    // not return.
    stop = true;
    provider.join();
    // Read after the join, when nothing raises the event any more. The visitor must be gone, and
    // the resident must still be there exactly once.
    EXPECT_EQ(std::vector<mtsCommandVoid *>{&resident}, Moved->GetCommands());
    EXPECT_GT(resident.Calls, 0);
}
