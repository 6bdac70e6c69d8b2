/*
 * Covers a required interface mostly from the user's side: its sizes, registered functions, event
 * handlers and description. Functions and handlers are kept by name in one map per kind, so a name
 * is unique within its kind only. An event fired by the provider either runs the handler at once
 * or puts a call into the user's mailbox, which runs when the user calls ProcessMailBoxes. The
 * interface's mailbox and the handler's queueing policy decide between the two when the handler is
 * added. Sizes have to be set before ConnectTo, which locks them.
 */
#include "mtsInterfaceRequiredTestHelpers.h"

#include <mtsCommandQueuedVoid.h>
#include <mtsCommandQueuedWriteBase.h>
#include <mtsFunctionQualifiedRead.h>
#include <mtsFunctionRead.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionVoidReturn.h>
#include <mtsFunctionWrite.h>
#include <mtsFunctionWriteReturn.h>
#include <mtsMailBox.h>

#include <cmnDeSerializer.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {
    typedef mtsExecutionResult R;
}

TEST(mtsInterfaceRequired, ANewInterfaceIsEmptyAndUnconnected)
{
    mtsInterfaceRequired required("Robot", nullptr, nullptr, MTS_OPTIONAL);
    EXPECT_EQ("mtsInterfaceRequired", required.Services()->GetName());
    EXPECT_EQ("[no component]:Robot", required.GetFullName());
    EXPECT_EQ(MTS_OPTIONAL, required.IsRequired());
    // Both sizes have their default of 64 even though this interface has no mailbox to apply them
    // to.
    EXPECT_EQ(64u, required.GetMailBoxSize());
    EXPECT_EQ(64u, required.GetArgumentQueuesSize());
    EXPECT_EQ(nullptr, required.GetConnectedInterface());
    EXPECT_EQ(nullptr, required.GetMailBox());
    EXPECT_TRUE(required.GetNamesOfFunctions().empty());
    // Without a mailbox there is nothing to empty, and the call answers zero instead of failing.
    EXPECT_EQ(0u, required.ProcessMailBoxes());
    EXPECT_TRUE(required.CouldConnectTo(nullptr));
    EXPECT_EQ("Required Interface name: [no component]:Robot\n", required.ToString());
}

TEST(mtsInterfaceRequired, SizesChangeOnlyOnAQueuingInterfaceThatIsNotConnected)
{
    requiredTestLog log;
    mtsInterfaceRequired direct("Direct", nullptr, nullptr);
    // The combined setter stops at its first refusal: only the mailbox warning is logged, and the
    // argument queues keep their 64.
    EXPECT_FALSE(direct.SetMailBoxAndArgumentQueuesSize(128));
    EXPECT_EQ("W- Class mtsInterfaceRequired: SetMailBoxSize: interface \"[no component]:Direct\" is not queuing commands, "
              "calling SetMailBoxSize has no effect\n", log.Text());
    EXPECT_EQ(64u, direct.GetArgumentQueuesSize());
    log.Clear();
    EXPECT_FALSE(direct.SetArgumentQueuesSize(10));
    EXPECT_TRUE(log.Has("SetArgumentQueuesSize: interface \"[no component]:Direct\" is not queuing commands, calling "
                        "SetArgumentQueuesSize has no effect\n"));

    mtsMailBox mailBox("RobotEvents", 64);
    mtsInterfaceRequired queuing("Robot", nullptr, &mailBox);
    struct Case {
        unsigned int Size;
        bool Warns;
    };
    // the argument queues never hold more than the mailbox: a larger size warns, and is kept
    for (const Case & step : {Case{65, true}, Case{64, false}, Case{10, false}}) {
        log.Clear();
        EXPECT_TRUE(queuing.SetArgumentQueuesSize(step.Size));
        EXPECT_EQ(step.Size, queuing.GetArgumentQueuesSize());
        // The text searched for names the sizes 65 and 64, so it can match the first step only. A
        // size of exactly 64 still fits and must not warn.
        EXPECT_EQ(step.Warns, log.Has("argument queues size (65) exceeds mail box size (64), the extra space won't be used"))
            << log.Text();
    }
    log.Clear();
    // Sets both to 32: the mailbox shrinks from 64 and the argument queues grow from the 10 of the
    // last step. Equal sizes do not warn, hence the empty log.
    EXPECT_TRUE(queuing.SetMailBoxAndArgumentQueuesSize(32));
    EXPECT_EQ(32u, queuing.GetMailBoxSize());
    EXPECT_EQ(32u, mailBox.GetSize());
    EXPECT_EQ(32u, queuing.GetArgumentQueuesSize());
    EXPECT_EQ("", log.Text());

    requiredTestProvider provider;
    ASSERT_TRUE(queuing.ConnectTo(&provider.Interface));
    log.Clear();
    // Once connected, both setters refuse with an error, and the mailbox keeps its 32 entries.
    EXPECT_FALSE(queuing.SetMailBoxSize(16));
    EXPECT_FALSE(queuing.SetArgumentQueuesSize(16));
    EXPECT_EQ("E- Class mtsInterfaceRequired: SetMailBoxSize: interface \"[no component]:Robot\", can't modify mail box "
              "size while the interface is connected.\n"
              "E- Class mtsInterfaceRequired: SetArgumentQueuesSize: interface \"[no component]:Robot\", can't modify "
              "argument queues size while the interface is connected.\n", log.Text());
    EXPECT_EQ(32u, mailBox.GetSize());
}

TEST(mtsInterfaceRequired, FunctionsRegisterByKindAndOnlyTheWaitingKindsGetTheSignal)
{
    mtsInterfaceRequired required("Robot", nullptr, nullptr);
    mtsFunctionVoid a, b, duplicate;
    mtsFunctionVoidReturn aReturn;
    mtsFunctionWrite c;
    mtsFunctionWriteReturn scale;
    mtsFunctionRead d;
    mtsFunctionQualifiedRead qualified;
    // Added in descending order so that the lists of names below can show the sorting.
    EXPECT_TRUE(required.AddFunction("b", b));
    EXPECT_TRUE(required.AddFunction("a", a));
    // one name in two kinds is two entries
    EXPECT_TRUE(required.AddFunction("a", aReturn));
    EXPECT_TRUE(required.AddFunction("c", c));
    EXPECT_TRUE(required.AddFunction("Scale", scale, MTS_OPTIONAL));
    EXPECT_TRUE(required.AddFunction("d", d));
    EXPECT_TRUE(required.AddFunction("ScaleIfPositive", qualified));
    {
        requiredTestLog log;
        // The first function keeps the name. The refused one is left untouched, without the thread
        // signal that an accepted void function gets.
        EXPECT_FALSE(required.AddFunction("a", duplicate));
        EXPECT_EQ("-E Class mtsInterfaceRequired: AddItem: map \"FunctionsVoid\" already contains an item named \"a\".\n",
                  log.Text());
    }
    EXPECT_EQ(&a, required.GetFunctionVoid("a"));
    EXPECT_EQ(nullptr, duplicate.GetThreadSignal());

    // The names come grouped by kind and sorted within each group, not over the whole list, so "a"
    // appears once for the void function and once for the one with a result.
    EXPECT_EQ((std::vector<std::string>{"a", "b", "a", "c", "Scale", "d", "ScaleIfPositive"}), required.GetNamesOfFunctions());
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), required.GetNamesOfFunctionsVoid());

    // Calls of these four kinds can wait for the provider and need the interface's signal to be
    // woken. The two read kinds run in the caller's thread and get none.
    osaThreadSignal * signal = required.GetThreadSignal();
    EXPECT_EQ(signal, a.GetThreadSignal());
    EXPECT_EQ(signal, aReturn.GetThreadSignal());
    EXPECT_EQ(signal, c.GetThreadSignal());
    EXPECT_EQ(signal, scale.GetThreadSignal());
    EXPECT_EQ(nullptr, d.GetThreadSignal());
    EXPECT_EQ(nullptr, qualified.GetThreadSignal());

    // lookups are per kind
    EXPECT_EQ(&aReturn, required.GetFunctionVoidReturn("a"));
    EXPECT_EQ(&c, required.GetFunctionWrite("c"));
    EXPECT_EQ(&scale, required.GetFunctionWriteReturn("Scale"));
    EXPECT_EQ(&d, required.GetFunctionRead("d"));
    EXPECT_EQ(&qualified, required.GetFunctionQualifiedRead("ScaleIfPositive"));
    requiredTestLog log;
    // The name exists in two other kinds, yet a lookup among the write functions fails and logs
    // the map it searched.
    EXPECT_EQ(nullptr, required.GetFunctionWrite("a"));
    EXPECT_EQ("E- Class mtsInterfaceRequired: GetItem: can't find \"a\" in map \"FunctionsWrite\"\n", log.Text());

    // The text puts reads before writes, unlike the list of names above, and has no line for the
    // two kinds that return a result through the mailbox.
    EXPECT_EQ("Required Interface name: [no component]:Robot\n"
              "- FunctionsVoid[0] (\"a\"): mtsFunctionVoid not initialized (required)\n"
              "- FunctionsVoid[1] (\"b\"): mtsFunctionVoid not initialized (required)\n"
              "- FunctionsRead[0] (\"d\"): mtsFunctionRead not initialized (required)\n"
              "- FunctionsWrite[0] (\"c\"): mtsFunctionWrite not initialized (required)\n"
              "- FunctionsQualifiedRead[0] (\"ScaleIfPositive\"): mtsFunctionQualifiedRead not initialized (required)\n",
              required.ToString());
}

// Which handler each policy makes, on an interface with and without mailbox, and when it runs.
TEST(mtsInterfaceRequired, EventHandlersAreQueuedIntoTheMailBoxOrRunAtOnce)
{
    struct Case {
        bool MailBox;
        mtsEventQueueingPolicy Policy;
        bool Queued;
    };
    // Asking for a queued handler without a mailbox is left out here because it yields no handler
    // at all; a test of its own covers it.
    const Case cases[] = {
        {false, MTS_EVENT_FOLLOWS_INTERFACE_POLICY, false},
        {false, MTS_EVENT_HANDLER_NOT_QUEUED, false},
        {true, MTS_EVENT_FOLLOWS_INTERFACE_POLICY, true},
        {true, MTS_EVENT_HANDLER_QUEUED, true},
        {true, MTS_EVENT_HANDLER_NOT_QUEUED, false},
    };
    for (const Case & step : cases) {
        SCOPED_TRACE(std::string(step.MailBox ? "mailbox, policy " : "no mailbox, policy ") + std::to_string(step.Policy));
        requiredTestProvider provider;
        requiredTestUser user;
        mtsMailBox mailBox("RobotEvents", 64);
        mtsInterfaceRequired required("Robot", nullptr, step.MailBox ? &mailBox : nullptr);
        mtsCommandVoid * stopped = required.AddEventHandlerVoid(&requiredTestUser::OnStopped, &user, "Stopped", step.Policy);
        mtsCommandWriteBase * moved = required.AddEventHandlerWrite(&requiredTestUser::OnMoved, &user, "Moved", step.Policy);
        ASSERT_NE(nullptr, stopped);
        ASSERT_NE(nullptr, moved);
        // The class of the command returned tells whether calls will be queued, before any event
        // is fired.
        EXPECT_EQ(step.Queued, dynamic_cast<mtsCommandQueuedVoid *>(stopped) != nullptr);
        EXPECT_EQ(step.Queued, dynamic_cast<mtsCommandQueuedWriteBase *>(moved) != nullptr);
        EXPECT_EQ("Moved", moved->GetName());
        // Here the prototype is known before the connection, because the class of the payload
        // follows from the argument type of OnMoved.
        EXPECT_EQ("mtsDouble", moved->GetArgumentPrototype()->Services()->GetName());
        ASSERT_TRUE(required.ConnectTo(&provider.Interface));

        provider.FireStopped();
        provider.FireMoved(1.5);
        provider.FireMoved(2.5);
        // Nothing has emptied the mailbox yet, so a queued handler has not run, whereas a direct
        // one ran inside the Fire calls.
        EXPECT_EQ(step.Queued ? 0 : 1, user.Stopped);
        EXPECT_EQ(step.Queued ? 0 : 2, user.Moved);
        // One "Stopped" and two "Moved" calls make three in the mailbox. Direct handlers put
        // nothing there, so zero is processed and the totals below are the same either way.
        EXPECT_EQ(step.Queued ? 3u : 0u, required.ProcessMailBoxes());
        EXPECT_EQ(1, user.Stopped);
        EXPECT_EQ(2, user.Moved);
        // The last payload wins, which shows that 1.5 was handled before 2.5.
        EXPECT_EQ(2.5, user.Position);
    }
}

// A handler of any payload: no prototype until it observes the event, whose prototype it then
// takes; queued, its mailbox carries payloads of that class.
TEST(mtsInterfaceRequired, GenericWriteHandlerTakesTheEventsPayload)
{
    struct genericUser {
        void OnMoved(const mtsGenericObject & payload) {
            Classes.push_back(payload.Services()->GetName());
            // The cast to a reference throws if the payload is of another class, so a wrong
            // payload cannot pass unnoticed.
            Values.push_back(dynamic_cast<const mtsDouble &>(payload).Value);
        }
        std::vector<std::string> Classes;
        std::vector<double> Values;
    };
    for (const bool queued : {false, true}) {
        SCOPED_TRACE(queued ? "queued" : "not queued");
        requiredTestProvider provider;
        genericUser user;
        mtsMailBox mailBox("RobotEvents", 64);
        // The mailbox is there in both rounds, so the policy alone decides whether the handler is
        // queued.
        mtsInterfaceRequired required("Robot", nullptr, &mailBox);
        mtsCommandWriteBase * moved = required.AddEventHandlerWriteGeneric(
            &genericUser::OnMoved, &user, "Moved", queued ? MTS_EVENT_HANDLER_QUEUED : MTS_EVENT_HANDLER_NOT_QUEUED);
        ASSERT_NE(nullptr, moved);
        EXPECT_EQ(queued, dynamic_cast<mtsCommandQueuedWriteBase *>(moved) != nullptr);
        // The handler takes any mtsGenericObject, so its signature does not tell which class to
        // expect; the prototype appears only when ConnectTo makes it an observer.
        EXPECT_EQ(nullptr, moved->GetArgumentPrototype());
        ASSERT_TRUE(required.ConnectTo(&provider.Interface));
        ASSERT_NE(nullptr, moved->GetArgumentPrototype());
        EXPECT_EQ("mtsDouble", moved->GetArgumentPrototype()->Services()->GetName());
        provider.FireMoved(1.5);
        provider.FireMoved(2.5);
        // Both payloads must wait in the queue as separate values: had the second overwritten the
        // first, the values below would read 2.5 twice.
        EXPECT_EQ(queued ? 2u : 0u, required.ProcessMailBoxes());
        EXPECT_EQ((std::vector<std::string>{"mtsDouble", "mtsDouble"}), user.Classes);
        EXPECT_EQ((std::vector<double>{1.5, 2.5}), user.Values);
    }
    genericUser user;
    mtsInterfaceRequired required("Robot", nullptr, nullptr);
    requiredTestLog log;
    // A generic handler is refused like the typed ones: the answer is null, and the log holds a
    // message about the policy and one about the missing mailbox.
    EXPECT_EQ(nullptr, required.AddEventHandlerWriteGeneric(&genericUser::OnMoved, &user, "Moved", MTS_EVENT_HANDLER_QUEUED));
    EXPECT_TRUE(log.Has("AddEventHandlerWriteGeneric: event handler for \"Moved\" has been added as queued"));
    EXPECT_TRUE(log.Has("E- Class mtsInterfaceRequired: No mailbox for queued event handler write generic \"Moved\"\n"));
}

TEST(mtsInterfaceRequired, AQueuedHandlerWithoutMailBoxIsRefused)
{
    requiredTestUser user;
    mtsInterfaceRequired required("Robot", nullptr, nullptr);
    requiredTestLog log;
    EXPECT_EQ(nullptr, required.AddEventHandlerVoid(&requiredTestUser::OnStopped, &user, "Stopped", MTS_EVENT_HANDLER_QUEUED));
    EXPECT_EQ(nullptr, required.AddEventHandlerWrite(&requiredTestUser::OnMoved, &user, "Moved", MTS_EVENT_HANDLER_QUEUED));
    EXPECT_TRUE(log.Has("E- Class mtsInterfaceRequired: AddEventHandlerVoid: event handler for \"Stopped\" has been added "
                        "as queued while the corresponding required interface \"[no component]:Robot\" has been created "
                        "without a mailbox.\n"
                        "E- Class mtsInterfaceRequired: No mailbox for queued event handler void \"Stopped\"\n"));
    EXPECT_TRUE(log.Has("No mailbox for queued event handler write \"Moved\"\n"));
    // A refused handler is not listed either, so a later connection will not try to observe the
    // event for it.
    EXPECT_TRUE(required.GetNamesOfEventHandlersVoid().empty());

    // the handler already there is answered
    mtsCommandVoid * direct = required.AddEventHandlerVoid(&requiredTestUser::OnStopped, &user, "Stopped");
    // The name is looked up before the mailbox is needed, so the policy of this second call has no
    // effect and the direct handler comes back unchanged.
    EXPECT_EQ(direct, required.AddEventHandlerVoid(&requiredTestUser::OnStopped, &user, "Stopped", MTS_EVENT_HANDLER_QUEUED));
}

TEST(mtsInterfaceRequired, HandlersAreUniquePerNameAndTheirRemovalKeepsThemAlive)
{
    requiredTestProvider provider;
    requiredTestUser user, other;
    mtsInterfaceRequired required("Robot", nullptr, nullptr);
    mtsCommandWriteBase * first = required.AddEventHandlerWrite(&requiredTestUser::OnMoved, &user, "Moved");
    {
        requiredTestLog log;
        // The second call answers with the first handler, so a caller cannot tell from the pointer
        // that its own object was not attached; only the log says so.
        EXPECT_EQ(first, required.AddEventHandlerWrite(&requiredTestUser::OnMoved, &other, "Moved"));
        EXPECT_TRUE(log.Has("AddItem: map \"EventHandlersWrite\" already contains an item named \"Moved\"."));
    }
    mtsCommandVoid * stopped = required.AddEventHandlerVoid(&requiredTestUser::OnStopped, &user, "Stopped");
    ASSERT_TRUE(required.ConnectTo(&provider.Interface));

    // disabled handlers answer for themselves
    required.DisableAllEventHandlers();
    provider.FireStopped();
    provider.FireMoved(1.0);
    EXPECT_EQ(0, user.Stopped + user.Moved);
    EXPECT_EQ(R::RESULT_DISABLED, stopped->Execute(MTS_NOT_BLOCKING_CALL).GetResult());
    required.EnableAllEventHandlers();
    // The event fired while disabled is not made up for, so this is the first call counted.
    provider.FireMoved(1.0);
    EXPECT_EQ(1, user.Moved);
    EXPECT_EQ(0, other.Moved);

    // unlisted, the handler still observes the event it was connected to
    EXPECT_TRUE(required.RemoveEventHandlerWrite("Moved"));
    EXPECT_EQ(nullptr, required.GetEventHandlerWrite("Moved"));
    provider.FireMoved(2.0);
    EXPECT_EQ(2, user.Moved);
    requiredTestLog log;
    EXPECT_FALSE(required.RemoveEventHandlerWrite("Moved"));
    EXPECT_TRUE(log.Has("W- Class mtsInterfaceRequired: RemoveItem: can't find \"Moved\" in map \"EventHandlersWrite\"\n"));
    mtsEventHandlerList list(provider.Interface.FindEndUserInterfaceByName("Robot"));
    required.GetEventList(list);
    // GetEventList no longer knows the removed handler, so its entry is added by hand. Without it,
    // RemoveObserverList would leave this command attached to the provider's copy.
    list.WriteEvents.emplace_back("Moved", first, MTS_OPTIONAL);
    list.Provided->RemoveObserverList(list, list);
}

// A handler of a full mailbox loses the call; the loss names the handler.
TEST(mtsInterfaceRequired, AHandlerCallLostToAFullQueueIsLogged)
{
    requiredTestProvider provider;
    requiredTestUser user;
    mtsMailBox mailBox("RobotEvents", 64);
    mtsInterfaceRequired required("Robot", nullptr, &mailBox);
    // With a size of 2 the mailbox takes one waiting call: the first event is queued and the
    // second is lost. The size has to be set before ConnectTo, after which it can't be changed.
    required.SetMailBoxSize(2);
    required.AddEventHandlerVoid(&requiredTestUser::OnStopped, &user, "Stopped");
    ASSERT_TRUE(required.ConnectTo(&provider.Interface));
    // Starts after the connection, so its messages are not captured and the empty text below
    // speaks for the first event alone.
    cmnLogCapture log;
    provider.FireStopped();
    EXPECT_EQ("", log.Text());
    provider.FireStopped();
    EXPECT_NE(std::string::npos, log.Text().find("full for \"Stopped\"")) << log.Text();
    // Only the first call is left to run. The lost one is not repeated later, so the handler
    // counts one of the two events.
    EXPECT_EQ(1u, required.ProcessMailBoxes());
    EXPECT_EQ(1, user.Stopped);
}

TEST(mtsInterfaceRequired, SystemHandlersRaiseTheInterfaceSignal)
{
    mtsMailBox mailBox("RobotEvents", 64);
    // The mailbox is there on purpose. Were these handlers queued, a thread waiting for its
    // blocking call might be the very one that has to empty the mailbox, and it would never wake.
    mtsInterfaceRequired required("Robot", nullptr, &mailBox);
    requiredTestLog log;
    EXPECT_TRUE(required.AddSystemEventHandlers());
    EXPECT_EQ((std::vector<std::string>{"BlockingCommandExecuted", "BlockingCommandReturnExecuted"}),
              required.GetNamesOfEventHandlersVoid());
    // never queued, also on an interface that queues
    EXPECT_TRUE(log.Has("D- Class mtsInterfaceRequired: AddEventHandlerVoid: event handler for \"BlockingCommandExecuted\" "
                        "will not be queued while the corresponding required interface \"[no component]:Robot\" uses "
                        "queued event handlers by default.\n"));
    for (const char * name : {"BlockingCommandExecuted", "BlockingCommandReturnExecuted"}) {
        mtsCommandVoid * handler = required.GetEventHandlerVoid(name);
        ASSERT_NE(nullptr, handler);
        EXPECT_EQ(nullptr, dynamic_cast<mtsCommandQueuedVoid *>(handler));
        EXPECT_EQ(R::RESULT_SUCCEEDED, handler->Execute(MTS_NOT_BLOCKING_CALL).GetResult());
        // The wait also uses up the signal, so the second round has to raise it anew, and the
        // final wait of zero seconds finds nothing left.
        EXPECT_TRUE(required.GetThreadSignal()->Wait(1.0));
    }
    EXPECT_FALSE(required.GetThreadSignal()->Wait(0.0));
}

// Names in ascending order, and one serializer for the write handlers' prototypes.
TEST(mtsInterfaceRequired, TheDescriptionListsEverythingInNameOrder)
{
    requiredTestUser user;
    mtsInterfaceRequired required("Robot", nullptr, nullptr, MTS_REQUIRED);
    mtsFunctionVoid b, a;
    mtsFunctionWrite c;
    mtsFunctionRead d;
    mtsFunctionQualifiedRead e;
    mtsFunctionVoidReturn f;
    mtsFunctionWriteReturn g;
    // Functions and handlers are added out of order so that the description, not the order of the
    // calls, accounts for the sorting.
    required.AddFunction("b", b);
    required.AddFunction("a", a);
    required.AddFunction("c", c);
    required.AddFunction("d", d);
    required.AddFunction("e", e);
    required.AddFunction("f", f);
    required.AddFunction("g", g);
    required.AddEventHandlerVoid(&requiredTestUser::OnStopped, &user, "Stopped");
    required.AddEventHandlerVoid(&requiredTestUser::OnStopped, &user, "Halted");
    required.AddEventHandlerWrite(&requiredTestUser::OnMoved, &user, "Moved");
    required.AddEventHandlerWrite(&requiredTestUser::OnMoved, &user, "Adjusted");

    mtsInterfaceCommon::InterfaceRequiredDescription description;
    description.InterfaceName = "Robot";
    // An entry from an earlier use: GetDescription has to replace the lists and not append to
    // them.
    description.FunctionVoidNames = {"stale"};
    required.GetDescription(description);
    EXPECT_EQ("Robot", description.InterfaceName);
    EXPECT_TRUE(description.IsRequired);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), description.FunctionVoidNames);
    EXPECT_EQ(std::vector<std::string>{"c"}, description.FunctionWriteNames);
    EXPECT_EQ(std::vector<std::string>{"d"}, description.FunctionReadNames);
    EXPECT_EQ(std::vector<std::string>{"e"}, description.FunctionQualifiedReadNames);
    EXPECT_EQ(std::vector<std::string>{"f"}, description.FunctionVoidReturnNames);
    EXPECT_EQ(std::vector<std::string>{"g"}, description.FunctionWriteReturnNames);
    ASSERT_EQ(2u, description.EventHandlersVoid.size());
    EXPECT_EQ("Halted", description.EventHandlersVoid[0].Name);
    EXPECT_EQ("Stopped", description.EventHandlersVoid[1].Name);
    ASSERT_EQ(2u, description.EventHandlersWrite.size());
    EXPECT_EQ("Adjusted", description.EventHandlersWrite[0].Name);
    EXPECT_EQ("Moved", description.EventHandlersWrite[1].Name);

    // the class record only in the first prototype of its class; one deserializer reads both
    const std::string & first = description.EventHandlersWrite[0].ArgumentPrototypeSerialized;
    // Handlers are serialized in name order, so "Adjusted" carries the class record and "Moved"
    // refers back to it. The second text can't be read without the first.
    const std::string & second = description.EventHandlersWrite[1].ArgumentPrototypeSerialized;
    EXPECT_NE(std::string::npos, first.find("mtsDouble"));
    EXPECT_EQ(std::string::npos, second.find("mtsDouble"));
    // Joined in the order they were written, because a single deserializer has to meet the class
    // record before the object that relies on it.
    std::stringstream stream(first + second);
    cmnDeSerializer deSerializer(stream);
    for (int element = 0; element < 2; ++element) {
        cmnGenericObject * prototype = deSerializer.DeSerialize(true);
        ASSERT_NE(nullptr, prototype);
        EXPECT_EQ("mtsDouble", prototype->Services()->GetName());
        // DeSerialize creates a new object for each prototype, and the caller owns it.
        delete prototype;
    }

    mtsInterfaceRequired optional("Other", nullptr, nullptr, MTS_OPTIONAL);
    mtsInterfaceCommon::InterfaceRequiredDescription empty;
    // Set to the opposite of what the optional interface should report, so that the check fails if
    // GetDescription leaves the field alone.
    empty.IsRequired = true;
    optional.GetDescription(empty);
    EXPECT_FALSE(empty.IsRequired);
    EXPECT_TRUE(empty.EventHandlersWrite.empty());
}
