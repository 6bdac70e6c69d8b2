/*
 * Connects required interfaces to a test provider and checks what a user gets before, during and
 * after the connection. ConnectTo obtains a copy of the provided interface made for that user,
 * binds the registered functions to the copy's commands and adds the event handlers and receivers
 * as observers. Reads then run in the caller's thread, while the other commands go through the
 * copy's mailbox and run when the provider empties it. A call that waits for its result therefore
 * needs the provider's thread, so the tests start it before such calls and stop it after the last
 * one.
 */
#include "mtsInterfaceRequiredTestHelpers.h"

#include <mtsEventReceiverVoid.h>
#include <mtsEventReceiverWrite.h>
#include <mtsFunctionQualifiedRead.h>
#include <mtsFunctionRead.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionVoidReturn.h>
#include <mtsFunctionWrite.h>
#include <mtsFunctionWriteReturn.h>
#include <mtsMailBox.h>

#include <gtest/gtest.h>

namespace {
    typedef mtsExecutionResult R;

    // One function of each kind, named after the provider's commands, in a required interface
    // "Robot" with the system handlers, as components add their interfaces.
    struct connectTestUser {
        // AddFunction keeps hold of the members passed to it, so an object of this type has to
        // stay in place: the functions of a copied object would not be the ones that ConnectTo
        // binds.
        explicit connectTestUser(mtsMailBox * mailBox = nullptr):
            Required("Robot", nullptr, mailBox)
        {
            // The system handlers raise the signal on which blocking calls and calls with a result
            // wait, so they must be in place before the connection is made.
            Required.AddSystemEventHandlers();
            Required.AddFunction("Home", Home);
            Required.AddFunction("Get", Get);
            Required.AddFunction("SetValue", SetValue);
            Required.AddFunction("Scale", Scale);
            Required.AddFunction("Read", Read);
            Required.AddFunction("ScaleIfPositive", ScaleIfPositive);
        }
        // every function's answer to a call, in the order the functions were added
        std::vector<R::Enum> Answers(void) {
            // The braced list is evaluated from left to right, so the calls run in the order
            // written. Once bound, Get and Scale wait for the provider's thread, which must be
            // running by then; unbound, they return at once. The four calls with a result
            // overwrite the same variable because only the codes matter here.
            mtsDouble argument(1.0), result;
            return {Home().GetResult(), Get(result).GetResult(), SetValue(argument).GetResult(),
                    Scale(argument, result).GetResult(), Read(result).GetResult(),
                    ScaleIfPositive(argument, result).GetResult()};
        }
        mtsInterfaceRequired Required;
        mtsFunctionVoid Home;
        mtsFunctionVoidReturn Get;
        mtsFunctionWrite SetValue;
        mtsFunctionWriteReturn Scale;
        mtsFunctionRead Read;
        mtsFunctionQualifiedRead ScaleIfPositive;
    };

    // Six entries, one for each call in Answers: a function added there needs one more here and in
    // the list of codes expected from a bound user.
    const std::vector<R::Enum> NotBound(6, R::RESULT_NOT_BOUND);
}

// Each function is bound to the command of its name and kind in the copy made for this user, and
// answers through it: queued calls wait for the provider's thread, reads run at once.
TEST(mtsInterfaceRequiredConnect, FunctionsAreBoundToTheUsersCopyAndAnswerThroughIt)
{
    requiredTestProvider provider;
    connectTestUser user;
    requiredTestLog log;
    ASSERT_TRUE(user.Required.ConnectTo(&provider.Interface));
    // The copy is filed under the name of the user's interface, and its own name is the provider's
    // name with the user's in brackets, as the log lines below show.
    mtsInterfaceProvided * copy = provider.Interface.FindEndUserInterfaceByName("Robot");
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(&provider.Interface, copy);
    EXPECT_EQ(copy, user.Required.GetConnectedInterface());
    EXPECT_TRUE(log.Has("M- Class mtsInterfaceRequired: ConnectTo: connecting required interface \"[no component]:Robot\" "
                        "to newly created provided interface \"[no component]:Robot[Robot]\"\n"));
    EXPECT_TRUE(log.Has("D- Class mtsInterfaceRequired: BindCommands: succeeded for write with result command \"Scale\" "
                        "(connecting \"[no component]:Robot\" to \"[no component]:Robot[Robot]\")\n"));
    EXPECT_TRUE(log.Has("D- Class mtsInterfaceRequired: CheckEventList: succeeded to add observer for void event "
                        "\"BlockingCommandExecuted\" (connecting \"[no component]:Robot\" to \"[no component]:Robot[Robot]\")\n"));
    // The capture covers the whole connection, so this one check rules out a failure for all six
    // functions and for both system events.
    EXPECT_FALSE(log.Has("failed")) << log.Text();

    // Comparing command addresses shows that the functions hold the copy's own commands, which a
    // matching result alone would not prove.
    EXPECT_EQ(copy->GetCommandVoid("Home"), user.Home.GetCommand());
    EXPECT_EQ(copy->GetCommandVoidReturn("Get"), user.Get.GetCommand());
    EXPECT_EQ(copy->GetCommandWrite("SetValue"), user.SetValue.GetCommand());
    EXPECT_EQ(copy->GetCommandWriteReturn("Scale"), user.Scale.GetCommand());
    EXPECT_EQ(copy->GetCommandRead("Read"), user.Read.GetCommand());
    EXPECT_EQ(copy->GetCommandQualifiedRead("ScaleIfPositive"), user.ScaleIfPositive.GetCommand());

    // a plain call is queued into the copy's mailbox and runs when the provider empties it
    EXPECT_EQ(R::RESULT_QUEUED, user.SetValue(mtsDouble(2.0)).GetResult());
    // The provider's thread is not started yet, so the 2.0 sits in the mailbox and the component
    // still holds its initial value.
    EXPECT_EQ(0.0, provider.Component.Value);
    EXPECT_EQ(1u, provider.Interface.ProcessMailBoxes());
    EXPECT_EQ(2.0, provider.Component.Value);
    mtsDouble value;
    EXPECT_EQ(R::RESULT_SUCCEEDED, user.Read(value).GetResult());
    EXPECT_EQ(2.0, value.Value);
    // The stored 2.0 times the argument 3.0 gives the 6.0 expected below.
    EXPECT_EQ(R::RESULT_SUCCEEDED, user.ScaleIfPositive(mtsDouble(3.0), value).GetResult());
    EXPECT_EQ(6.0, value.Value);

    // blocking calls return once the provider's thread ran them, woken by the system handlers
    provider.StartThread();
    EXPECT_EQ(R::RESULT_SUCCEEDED, user.SetValue.ExecuteBlocking(mtsDouble(5.0)).GetResult());
    EXPECT_EQ(R::RESULT_SUCCEEDED, user.Get(value).GetResult());
    EXPECT_EQ(5.0, value.Value);
    // The blocking write left 5.0 in the component, and 5.0 times 2.0 gives 10.0. The stored value
    // itself stays at 5.0 until Home sets it back to zero.
    EXPECT_EQ(R::RESULT_SUCCEEDED, user.Scale(mtsDouble(2.0), value).GetResult());
    EXPECT_EQ(10.0, value.Value);
    EXPECT_EQ(R::RESULT_SUCCEEDED, user.Home.ExecuteBlocking().GetResult());
    EXPECT_EQ(R::RESULT_SUCCEEDED, user.Get(value).GetResult());
    EXPECT_EQ(0.0, value.Value);
    provider.StopThread();
}

// Required functions decide the connection; optional ones stay unbound when the provider lacks
// them; lookups are per kind.
TEST(mtsInterfaceRequiredConnect, MissingRequiredFunctionsFailTheConnectionAndOptionalOnesStayUnbound)
{
    const std::string connecting = "(connecting \"[no component]:Robot\" to \"[no component]:Robot[Robot]\")\n";
    // Write selects the kind of the extra function, Connects is the expected result of ConnectTo,
    // and Lines is the log text that must appear in one piece.
    struct Case {
        const char * Name;
        bool Write;
        mtsRequiredType Required;
        bool Connects;
        std::string Lines;
    };
    // The provider has no command "Nope" of either kind. It does have "SetValue", but only as a
    // write command, so a lookup among the void commands misses it.
    const Case cases[] = {
        {"Nope", true, MTS_REQUIRED, false,
         "W- Class mtsInterfaceRequired: BindCommands: failed for write command \"Nope\" " + connecting
         + "E- Class mtsInterfaceRequired: BindCommands: required commands missing " + connecting},
        {"Nope", false, MTS_OPTIONAL, true, "W- Class mtsInterfaceRequired: BindCommands: failed for void command \"Nope\" " + connecting},
        // a void function named after a write command
        {"SetValue", false, MTS_REQUIRED, false,
         "W- Class mtsInterfaceRequired: BindCommands: failed for void command \"SetValue\" " + connecting
         + "E- Class mtsInterfaceRequired: BindCommands: required commands missing " + connecting},
    };
    for (const Case & step : cases) {
        SCOPED_TRACE(step.Name);
        requiredTestProvider provider;
        // This user already has a write function "SetValue". The void function of that name can
        // still be added in the last case, because names are unique only within one kind.
        connectTestUser user;
        mtsFunctionWrite write;
        mtsFunctionVoid function;
        if (step.Write) {
            user.Required.AddFunction(step.Name, write, step.Required);
        } else {
            user.Required.AddFunction(step.Name, function, step.Required);
        }
        // Lines can hold a warning directly followed by an error, so only these two levels are
        // captured: a debug line for some other function bound in between would split the text.
        requiredTestLog log(CMN_LOG_ALLOW_ERRORS_AND_WARNINGS);
        // A false result reports the missing function but does not undo the connection, so a
        // caller that gives up still has to disconnect.
        EXPECT_EQ(step.Connects, user.Required.ConnectTo(&provider.Interface));
        EXPECT_TRUE(log.Has(step.Lines)) << log.Text();
        // connected all the same, every other function bound
        EXPECT_NE(nullptr, user.Required.GetConnectedInterface());
        EXPECT_TRUE(user.Home.IsValid() && user.Read.IsValid() && user.ScaleIfPositive.IsValid());
        EXPECT_EQ(R::RESULT_NOT_BOUND, step.Write ? write(mtsDouble(1.0)).GetResult() : function().GetResult());
    }
}

// Handlers are optional; receivers count as registered.
TEST(mtsInterfaceRequiredConnect, CheckEventListReportsTheEventsTheProviderLacks)
{
    const std::string connecting = "(connecting \"[no component]:Robot\" to \"[no component]:Robot[Robot]\")\n";
    // Receiver chooses between a receiver and a handler. Write and Required are used for receivers
    // only: the handler row adds a void handler and passes no requirement, which is why it
    // connects although it says MTS_REQUIRED.
    struct Case {
        const char * Event;
        bool Receiver;
        bool Write;
        mtsRequiredType Required;
        bool Connects;
        std::string Line;
    };
    const Case cases[] = {
        {"Missing", false, false, MTS_REQUIRED, true,
         "W- Class mtsInterfaceRequired: CheckEventList: failed to add observer for void event \"Missing\" " + connecting},
        {"Missing", true, false, MTS_REQUIRED, false,
         "W- Class mtsInterfaceRequired: CheckEventList: failed to add observer for void event \"Missing\" " + connecting},
        {"Missing", true, true, MTS_OPTIONAL, true,
         "W- Class mtsInterfaceRequired: CheckEventList: failed to add observer for write event \"Missing\" " + connecting},
        // an event of the other kind is missing too
        {"Stopped", true, true, MTS_REQUIRED, false,
         "W- Class mtsInterfaceRequired: CheckEventList: failed to add observer for write event \"Stopped\" " + connecting},
    };
    for (const Case & step : cases) {
        SCOPED_TRACE(std::string(step.Event) + (step.Receiver ? " receiver" : " handler"));
        requiredTestProvider provider;
        requiredTestUser handlers;
        // No functions and no system handlers are added, so the event of the case is the only
        // thing that can make ConnectTo fail.
        mtsInterfaceRequired required("Robot", nullptr, nullptr);
        mtsEventReceiverVoid voidReceiver;
        mtsEventReceiverWrite writeReceiver;
        if (!step.Receiver) {
            required.AddEventHandlerVoid(&requiredTestUser::OnStopped, &handlers, step.Event);
        } else if (step.Write) {
            required.AddEventReceiver(step.Event, writeReceiver, step.Required);
        } else {
            required.AddEventReceiver(step.Event, voidReceiver, step.Required);
        }
        requiredTestLog log;
        EXPECT_EQ(step.Connects, required.ConnectTo(&provider.Interface));
        EXPECT_TRUE(log.Has(step.Line)) << log.Text();
    }
}

TEST(mtsInterfaceRequiredConnect, AHandlerAndAReceiverOfOneEventAreListedOnce)
{
    requiredTestProvider provider;
    requiredTestUser user;
    mtsInterfaceRequired required("Robot", nullptr, nullptr);
    mtsEventReceiverVoid stopped;
    // The receiver is added first and the handler second. Both orders of work meet in the
    // receiver: it becomes the observer of the event and passes each call on to the handler.
    required.AddEventReceiver("Stopped", stopped, MTS_OPTIONAL);
    mtsCommandVoid * handler = required.AddEventHandlerVoid(&requiredTestUser::OnStopped, &user, "Stopped");
    mtsCommandWriteBase * moved = required.AddEventHandlerWrite(&requiredTestUser::OnMoved, &user, "Moved");
    EXPECT_EQ(handler, stopped.GetHandlerCommand());

    mtsEventHandlerList list(&provider.Interface);
    // GetEventList has to replace what the list held before, so this entry must be gone
    // afterwards.
    list.VoidEvents.emplace_back("stale", nullptr, MTS_REQUIRED);
    // Cutting the link by hand lets the last check on the list prove that GetEventList restores
    // it.
    stopped.SetHandlerCommand(nullptr);
    required.GetEventList(list);
    EXPECT_EQ(&provider.Interface, list.Provided);
    ASSERT_EQ(1u, list.VoidEvents.size());
    EXPECT_EQ("Stopped", list.VoidEvents[0].EventName);
    // The single entry carries the receiver's command and the receiver's MTS_OPTIONAL. A second
    // entry for the handler would make it run twice for one event.
    EXPECT_EQ(stopped.GetCommand(), list.VoidEvents[0].Handler);
    EXPECT_EQ(MTS_OPTIONAL, list.VoidEvents[0].Required);
    EXPECT_FALSE(list.VoidEvents[0].Result);
    ASSERT_EQ(1u, list.WriteEvents.size());
    EXPECT_EQ(moved, list.WriteEvents[0].Handler);
    // listing hands the handler to the receiver again
    EXPECT_EQ(handler, stopped.GetHandlerCommand());

    ASSERT_TRUE(required.ConnectTo(&provider.Interface));
    // The wait below blocks this thread, so another one fires the event, and only once the
    // receiver is waiting; an event fired earlier could be missed by the wait.
    std::thread firing([&] {
        if (requiredTestEventually([&] { return stopped.IsWaiting(); })) {
            provider.FireStopped();
        }
    });
    EXPECT_TRUE(stopped.WaitWithTimeout(5.0));
    firing.join();
    // The count is read after the join, when FireStopped has returned. One call means that the
    // handler was reached through the receiver alone.
    EXPECT_EQ(1, user.Stopped);
}

TEST(mtsInterfaceRequiredConnect, DetachingLeavesEveryFunctionUnboundUntilTheNextConnection)
{
    requiredTestProvider provider;
    connectTestUser user;
    EXPECT_EQ(NotBound, user.Answers());
    ASSERT_TRUE(user.Required.ConnectTo(&provider.Interface));
    // the provider's thread answers the calls that wait for a result
    provider.StartThread();
    // Home and SetValue are only queued, Get and Scale wait for the provider's thread, and the two
    // reads run at once.
    const std::vector<R::Enum> bound = {R::RESULT_QUEUED, R::RESULT_SUCCEEDED, R::RESULT_QUEUED,
                                        R::RESULT_SUCCEEDED, R::RESULT_SUCCEEDED, R::RESULT_SUCCEEDED};
    EXPECT_EQ(bound, user.Answers());

    EXPECT_TRUE(user.Required.DetachCommands());
    EXPECT_EQ(nullptr, user.Required.GetConnectedInterface());
    // The provider's thread is still running, so these codes come from the functions having lost
    // their commands and not from a provider that does not answer.
    EXPECT_EQ(NotBound, user.Answers());
    EXPECT_TRUE(user.Required.Disconnect());

    ASSERT_TRUE(user.Required.ConnectTo(&provider.Interface));
    EXPECT_NE(nullptr, user.Required.GetConnectedInterface());
    EXPECT_EQ(bound, user.Answers());
    provider.StopThread();
}

TEST(mtsInterfaceRequiredConnect, OnlyAProvidedInterfaceThatGivesACopyIsConnected)
{
    connectTestUser user;
    requiredTestLog log;
    // Null is refused on two levels: ConnectTo rejects it before any binding, and BindCommands,
    // called directly, checks again and logs its own error.
    EXPECT_FALSE(user.Required.ConnectTo(nullptr));
    EXPECT_TRUE(log.Has(", can only connect required with provided or input with output\n"));
    EXPECT_FALSE(user.Required.BindCommands(nullptr));
    EXPECT_TRUE(log.Has("E- Class mtsInterfaceRequired: BindCommands: required interface \"[no component]:Robot\" is not "
                        "connected to a valid provided interface\n"));
    EXPECT_EQ(nullptr, user.Required.GetConnectedInterface());
    EXPECT_EQ(NotBound, user.Answers());
}

// Users connect and disconnect while the provider's thread fires events and empties mailboxes:
// once disconnected, a user's handlers are never called again.
TEST(mtsInterfaceRequiredConnect, ConnectingAndDisconnectingWhileEventsFire)
{
    requiredTestProvider provider;
    requiredTestUser user;
    mtsMailBox mailBox("RobotEvents", 64);
    mtsInterfaceRequired required("Robot", nullptr, &mailBox);
    // Not queued, so this handler runs in the provider's thread while the test thread connects and
    // disconnects. The handler for "Moved" follows the interface's policy and runs only when the
    // mailbox is emptied below.
    required.AddEventHandlerVoid(&requiredTestUser::OnStopped, &user, "Stopped", MTS_EVENT_HANDLER_NOT_QUEUED);
    required.AddEventHandlerWrite(&requiredTestUser::OnMoved, &user, "Moved");
    mtsEventReceiverVoid stopped;
    required.AddEventReceiver("Stopped", stopped);
    provider.StartThread([&] {
        provider.FireStopped();
        provider.FireMoved(1.0);
    });
    for (int round = 0; round < 20; ++round) {
        // The counter is never reset, so each round compares with its own start to see that the
        // new connection delivers. Moved only has to have arrived once.
        const int before = user.Stopped;
        ASSERT_TRUE(required.ConnectTo(&provider.Interface));
        ASSERT_TRUE(requiredTestEventually([&] {
            required.ProcessMailBoxes();
            return (user.Stopped > before) && (user.Moved > 0);
        }));
        mtsInterfaceProvided * copy = provider.Interface.FindEndUserInterfaceByName("Robot");
        // The steps of a disconnection, one by one: list the observers, take them off the copy,
        // check each result, unbind the functions, and only then remove the copy, which the
        // earlier steps still use.
        mtsEventHandlerList list(copy);
        required.GetEventList(list);
        // The same list is request and answer: the results are written into its entries, where
        // CheckEventList reads them.
        copy->RemoveObserverList(list, list);
        EXPECT_TRUE(required.CheckEventList(list));
        required.DetachCommands();
        EXPECT_EQ(nullptr, provider.Interface.RemoveEndUserInterface(copy, "Robot"));
    }
    const int stoppedCalls = user.Stopped;
    // The provider's thread goes on firing during this pause, so a handler still attached would
    // raise the count taken just before.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    provider.StopThread();
    // Calls of the "Moved" handler queued before the last disconnection may still be in the
    // mailbox and run here; they leave the count of "Stopped" alone.
    required.ProcessMailBoxes();
    EXPECT_EQ(stoppedCalls, user.Stopped);
}
