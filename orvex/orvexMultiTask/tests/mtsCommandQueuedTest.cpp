/*
 * Drives the queued command classes through a test setup that holds source commands without a
 * mailbox and clones bound to one. A call is made with Execute, which stores its argument and
 * blocking flag in the command's own queues and then puts the command in the mailbox; the
 * provider's method runs later, when the test calls ExecuteNext or ProcessMailBox. Most checks
 * therefore come in two halves: the answer to the caller at once, then the provider's state after
 * the mailbox is drained. The refusal tests also check that a rejected call leaves no argument,
 * flag or blocking state behind, since a leftover would shift the arguments of later calls. Log
 * text is compared exactly, so changed wording in the command classes shows up here.
 */
#include "cmnLogCapture.h"
#include "mtsQueuedCommandTestHelpers.h"

#include <mtsCallableArgumentResultMethod.h>
#include <mtsCommandFilteredQueuedWrite.h>
#include <mtsComponentState.h>
#include <mtsCommandQualifiedRead.h>

#include <gtest/gtest.h>

#include <functional>

namespace {
    typedef mtsExecutionResult R;

    // a component whose state changes arrive by a queued write
    class stateListener
    {
    public:
        // Appends instead of overwriting, so a test can check both how many states arrived and in
        // which order.
        void StateChanged(const mtsComponentState & state) {
            States.push_back(state);
        }
        std::vector<mtsComponentState> States;
    };
}

// Calls the source commands directly. They have no mailbox to put a call in, so each must answer
// RESULT_NO_MAILBOX and log one line naming its class and command, whether or not the call is
// blocking.
TEST(mtsCommandQueued, TheSourcesWithoutMailboxAnswerNoMailbox)
{
    queuedTestSetup setup;
    mtsDouble result;
    struct Case {
        // The call is wrapped in a function so that it runs inside the loop below, after the log
        // capture has been set up, and not while the table is built.
        std::function<R(void)> Call;
        std::string Line;
    };
    const Case cases[] = {
        {[&] { return setup.ResetSource.Execute(MTS_BLOCKING_CALL); },
         "Class mtsCommandQueuedVoid: Execute: no mailbox for \"Reset\""},
        {[&] { return setup.TypedSource.Execute(mtsDouble(1.0), MTS_NOT_BLOCKING_CALL); },
         "Class mtsCommandQueuedWrite: Execute: no mailbox for \"SetValue\""},
        {[&] { return setup.GenericSource.Execute(mtsDouble(1.0), MTS_BLOCKING_CALL); },
         "Class mtsCommandQueuedWriteGeneric: Execute: no mailbox for \"SetValue\""},
        {[&] { return setup.GetValueSource.Execute(result); },
         "Class mtsCommandQueuedVoidReturn: Execute: no mailbox for \"GetValue\""},
        {[&] { return setup.ScaleSource.Execute(mtsDouble(1.0), result); },
         "Class mtsCommandQueuedWriteReturn: Execute: no mailbox for \"Scale\""},
    };
    for (const Case & c : cases) {
        // A fresh capture for each case keeps the line of one command out of the comparison for
        // the next.
        cmnLogCapture capture;
        EXPECT_EQ(R::RESULT_NO_MAILBOX, c.Call().GetResult()) << c.Line;
        EXPECT_EQ(c.Line, queuedTestLogText(capture.Text()));
    }
}

// Mailbox of 64 slots, argument queues of 64: which queue fills first, and what the refused call
// leaves behind.
TEST(mtsCommandQueued, CapacitiesOfTheMailboxAndTheCommandQueues)
{
    struct Case {
        const char * Name;
        // Takes the setup as a parameter because each case runs on a new one. The number is the
        // argument to queue; the void command ignores it.
        std::function<R(queuedTestSetup &, double)> Call;
        // Calls taken before the first refusal. A queue of 64 takes 63 here, and the next call is
        // the one that must be refused.
        int Accepted;
        std::string Line;
    };
    const Case cases[] = {
        {"typed write", [](queuedTestSetup & s, double v) { return s.Typed->Execute(mtsDouble(v), MTS_NOT_BLOCKING_CALL); },
         63, "Class mtsCommandQueuedWrite: Execute: ArgumentsQueue full for \"SetValue\""},
        {"void", [](queuedTestSetup & s, double) { return s.Reset->Execute(MTS_NOT_BLOCKING_CALL); },
         63, "Class mtsCommandQueuedVoid: Execute: BlockingFlagQueue full for \"Reset\""},
        // 64 arguments fit but 63 flags: the 64th argument is taken back
        {"generic write", [](queuedTestSetup & s, double v) { return s.Generic->Execute(mtsDouble(v), MTS_NOT_BLOCKING_CALL); },
         63, "Class mtsCommandQueuedWriteGeneric: Execute: BlockingFlagQueue full for \"SetValue\""},
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.Name);
        // The first number sizes the mailbox and the second the queues inside each command. With
        // 128 against 64 the mailbox still has room when a command's own queue fills, so the
        // answer must be RESULT_ARGUMENT_QUEUE_FULL and not RESULT_MAILBOX_FULL.
        queuedTestSetup setup(128, 64);
        for (int i = 0; i < c.Accepted; ++i) {
            // Arguments run from 0 to 62, each equal to its position, which lets the drain below
            // check order as well as count.
            ASSERT_EQ(R::RESULT_QUEUED, c.Call(setup, i).GetResult());
        }
        cmnLogCapture capture;
        // 1000.0 lies outside the range of accepted arguments, so if the refused call left its
        // argument behind it could not be mistaken for one of them.
        EXPECT_EQ(R::RESULT_ARGUMENT_QUEUE_FULL, c.Call(setup, 1000.0).GetResult());
        EXPECT_EQ(c.Line, queuedTestLogText(capture.Text()));
        capture.Clear();
        // every pending call runs with its own argument, in order
        std::vector<double> values;
        // ExecuteNext answers false once nothing is pending, which ends the loop. The provider
        // keeps just its latest value, so it has to be read after every single call.
        while (setup.MailBox.ExecuteNext()) {
            values.push_back(setup.Provider.Value);
        }
        EXPECT_EQ(static_cast<size_t>(c.Accepted), values.size());
        EXPECT_EQ(c.Accepted, setup.Provider.Calls);
        // Reset carries no argument, so the order check applies to the two write cases alone; for
        // the void case the counts above have to do.
        if (setup.Provider.LastMethod == "SetValue") {
            for (int i = 0; i < c.Accepted; ++i) {
                ASSERT_EQ(i, values[i]);
            }
        }
        // Nothing may be logged while draining: the number of mailbox entries and the number of
        // stored arguments and flags have to agree after the refusal.
        EXPECT_EQ("", capture.Text());
    }
}

// A call refused by a full mailbox takes back its own argument and flag, never an older pending
// call's.
TEST(mtsCommandQueued, AMailboxFullCallTakesBackOnlyWhatItAdded)
{
    // The typed and the generic write hold their arguments in different queues, so the same steps
    // are run against both through their common base class.
    for (bool generic : {false, true}) {
        SCOPED_TRACE(generic);
        // A mailbox of 4 takes three calls, while the command queues of 8 still have room. The
        // fourth call thus gets as far as storing its argument and is then turned away by the
        // mailbox, which is the path that must undo the storing.
        queuedTestSetup setup(4, 8);
        mtsCommandQueuedWriteBase & write = generic ? *setup.Generic : *setup.Typed;
        const std::string className = generic ? "mtsCommandQueuedWriteGeneric" : "mtsCommandQueuedWrite";
        ASSERT_EQ(R::RESULT_QUEUED, write.Execute(mtsDouble(1.0), MTS_NOT_BLOCKING_CALL).GetResult());
        ASSERT_EQ(R::RESULT_QUEUED, write.Execute(mtsDouble(2.0), MTS_NOT_BLOCKING_CALL).GetResult());
        ASSERT_EQ(R::RESULT_QUEUED, setup.Reset->Execute(MTS_NOT_BLOCKING_CALL).GetResult());
        cmnLogCapture capture;
        // Made as a blocking call on purpose: besides the argument 3.0 and the flag, the command
        // must also drop its note that a blocking call is under way.
        EXPECT_EQ(R::RESULT_MAILBOX_FULL, write.Execute(mtsDouble(3.0), MTS_BLOCKING_CALL).GetResult());
        EXPECT_EQ("Class " + className + ": Execute: mailbox full for \"SetValue\"", queuedTestLogText(capture.Text()));
        capture.Clear();
        EXPECT_EQ(R::RESULT_MAILBOX_FULL, setup.Reset->Execute(MTS_BLOCKING_CALL).GetResult());
        EXPECT_EQ("Class mtsCommandQueuedVoid: Execute: Mailbox full for \"Reset\"", queuedTestLogText(capture.Text()));
        // the refused blocking calls left nothing pending: a new blocking call is taken
        EXPECT_TRUE(write.BlockingCallFinished());

        // The three accepted calls must come out as 1.0, 2.0 and Reset. Had the refusal removed
        // the oldest argument and not the newest, the first run would deliver 2.0.
        EXPECT_TRUE(setup.MailBox.ExecuteNext());
        EXPECT_EQ(1.0, setup.Provider.Value);
        EXPECT_TRUE(setup.MailBox.ExecuteNext());
        EXPECT_EQ(2.0, setup.Provider.Value);
        EXPECT_TRUE(setup.MailBox.ExecuteNext());
        EXPECT_EQ("Reset", setup.Provider.LastMethod);
        // Shows that 3.0 is really gone. If it were still in the argument queue, this call would
        // run with 3.0 in place of 4.0, and every later call would be one argument behind.
        ASSERT_EQ(R::RESULT_QUEUED, write.Execute(mtsDouble(4.0), MTS_NOT_BLOCKING_CALL).GetResult());
        EXPECT_EQ(1, setup.ProcessMailBox());
        EXPECT_EQ(4.0, setup.Provider.Value);
        // no finished event: no blocking call ever ran
        EXPECT_EQ(0, setup.BlockingExecuted.Calls.load());
    }
}

// A mailbox closed because its owner stopped for good (events still raised to a task that has
// ended) refuses every call as a disabled command does, without an error line: it is not full.
TEST(mtsCommandQueued, AClosedMailboxRefusesQuietly)
{
    for (bool generic : {false, true}) {
        SCOPED_TRACE(generic);
        queuedTestSetup setup(4, 8);
        mtsCommandQueuedWriteBase & write = generic ? *setup.Generic : *setup.Typed;
        ASSERT_EQ(R::RESULT_QUEUED, write.Execute(mtsDouble(1.0), MTS_NOT_BLOCKING_CALL).GetResult());
        // The answer 1 matches the one call still pending. That call is dropped, not run: at the
        // end the provider has counted no calls.
        EXPECT_EQ(1u, setup.MailBox.Close());
        // Set up after Close, so the check for an empty log covers the refused calls alone.
        cmnLogCapture capture;
        for (mtsBlockingType blocking : {MTS_NOT_BLOCKING_CALL, MTS_BLOCKING_CALL}) {
            EXPECT_EQ(R::RESULT_DISABLED, write.Execute(mtsDouble(2.0), blocking).GetResult());
            EXPECT_EQ(R::RESULT_DISABLED, setup.Reset->Execute(blocking).GetResult());
        }
        EXPECT_EQ("", capture.Text());
        // the refused blocking calls left nothing pending
        EXPECT_TRUE(write.BlockingCallFinished());
        // Nothing is left to process, neither the write queued before Close nor the calls refused
        // after it.
        EXPECT_EQ(0, setup.ProcessMailBox());
        EXPECT_EQ(0, setup.Provider.Calls);
    }
}

// A disabled command must refuse before it touches any queue. An empty mailbox alone would not
// prove this, so the argument queue and the blocking state of the typed write are looked at too.
TEST(mtsCommandQueued, ADisabledCommandStoresNothing)
{
    queuedTestSetup setup;
    mtsDouble result;
    setup.Typed->Disable();
    setup.Reset->Disable();
    setup.GetValue->Disable();
    setup.Scale->Disable();
    EXPECT_EQ(R::RESULT_DISABLED, setup.Typed->Execute(mtsDouble(1.0), MTS_BLOCKING_CALL).GetResult());
    EXPECT_EQ(R::RESULT_DISABLED, setup.Reset->Execute(MTS_BLOCKING_CALL).GetResult());
    EXPECT_EQ(R::RESULT_DISABLED, setup.GetValue->Execute(result).GetResult());
    EXPECT_EQ(R::RESULT_DISABLED, setup.Scale->Execute(result, result).GetResult());
    EXPECT_TRUE(setup.MailBox.IsEmpty());
    // A null answer means no argument is waiting; a stored 1.0 would be handed to the next call
    // made after the command is enabled again.
    EXPECT_EQ(nullptr, setup.Typed->ArgumentPeek());
    EXPECT_TRUE(setup.Typed->BlockingCallFinished());
}

// The typed write accepts a proxy that holds the value or one that refers to it, and refuses other
// classes with RESULT_INVALID_INPUT_TYPE. In both accepted cases the value is stored at the time
// of the call, since the caller's variable may change before the mailbox is drained.
TEST(mtsCommandQueued, ATypedWriteTakesItsValueByCopyOrByReferenceOnly)
{
    stateListener listener;
    mtsCommandWrite<stateListener, mtsComponentState> actual(&stateListener::StateChanged, &listener, "StateChanged",
                                                             mtsComponentState());
    mtsMailBox mailBox("listenerEvents", 8);
    // The queued command is given pointers to the mailbox and the actual command. Both are
    // declared before it, so they are destroyed after it.
    mtsCommandQueuedWrite<mtsComponentState> queued(&mailBox, &actual, 8);
    mtsComponentState state(mtsComponentState::ACTIVE);
    const mtsGenericObjectProxyRef<mtsComponentState> reference(state);

    EXPECT_EQ(R::RESULT_QUEUED, queued.Execute(mtsComponentStateProxy(mtsComponentState::READY), MTS_NOT_BLOCKING_CALL).GetResult());
    EXPECT_EQ(R::RESULT_QUEUED, queued.Execute(reference, MTS_NOT_BLOCKING_CALL).GetResult());
    cmnLogCapture capture;
    // A wrong class is refused without a log line, and the refused call adds no state: the
    // listener ends up with exactly two.
    EXPECT_EQ(R::RESULT_INVALID_INPUT_TYPE, queued.Execute(mtsDouble(3.0), MTS_NOT_BLOCKING_CALL).GetResult());
    EXPECT_EQ("", capture.Text());
    // the reference's value was copied when the call was made
    state = mtsComponentState::FINISHED;
    // The work is done in the condition; the loop runs until the mailbox is empty.
    while (mailBox.ExecuteNext()) {
    }
    ASSERT_EQ(2u, listener.States.size());
    EXPECT_EQ(mtsComponentState::READY, listener.States[0].GetState());
    // ACTIVE was the value when the call was made. Had the queue kept the reference, the listener
    // would see FINISHED here.
    EXPECT_EQ(mtsComponentState::ACTIVE, listener.States[1].GetState());

    // declared with the value proxy itself: a reference proxy of its value is taken too
    commandTestComponent component;
    mtsCommandWrite<commandTestComponent, mtsDouble> setFromProxy(&commandTestComponent::SetFromProxy, &component,
                                                                  "SetFromProxy", mtsDouble());
    mtsCommandQueuedWrite<mtsDouble> queuedProxy(&mailBox, &setFromProxy, 8);
    double value = 4.5;
    EXPECT_EQ(R::RESULT_QUEUED, queuedProxy.Execute(mtsGenericObjectProxyRef<double>(value), MTS_NOT_BLOCKING_CALL).GetResult());
    // The refused float puts nothing in the mailbox, so the single ExecuteNext that follows runs
    // the call with 4.5.
    EXPECT_EQ(R::RESULT_INVALID_INPUT_TYPE, queuedProxy.Execute(mtsFloat(1.0f), MTS_NOT_BLOCKING_CALL).GetResult());
    EXPECT_TRUE(mailBox.ExecuteNext());
    EXPECT_EQ(4.5, component.Value);
}

// Execute runs the filter at once and queues its output for the actual command; only the write
// waits for the mailbox. A filter that does not succeed ends the call with its own answer.
TEST(mtsCommandQueued, AFilteredWriteFiltersInTheCallersThreadAndQueuesTheOutput)
{
    queuedTestSetup setup;
    mtsCallableQualifiedReadMethod<commandTestComponent, double, double> filterCallable(
        &commandTestComponent::ScaleIfPositive, &setup.Provider);
    mtsCommandQualifiedRead filter(&filterCallable, "ScaleIfPositive", new mtsDouble, new mtsDouble);
    mtsCommandFilteredQueuedWrite source(&filter, &setup.SetValue);
    std::unique_ptr<mtsCommandQueuedWriteBase> queued(source.Clone(&setup.MailBox, 8));
    // Callers see the filter's input prototype, because the filter's input is what they pass; the
    // output type stays between the filter and the actual command.
    EXPECT_EQ(filter.GetArgument1Prototype(), queued->GetArgumentPrototype());

    setup.Provider.Value = 2.0;
    // The filter answers false for -1.0, and that answer goes back to the caller with nothing
    // queued.
    EXPECT_EQ(R::RESULT_RETURNED_FALSE, queued->Execute(mtsDouble(-1.0), MTS_NOT_BLOCKING_CALL).GetResult());
    EXPECT_TRUE(setup.MailBox.IsEmpty());
    EXPECT_EQ(R::RESULT_QUEUED, queued->Execute(mtsDouble(3.0), MTS_NOT_BLOCKING_CALL).GetResult());
    EXPECT_EQ(R::RESULT_QUEUED, queued->Execute(mtsDouble(0.5), MTS_NOT_BLOCKING_CALL).GetResult());
    // The last method is still the filter although two writes are queued, so SetValue has not run
    // yet.
    EXPECT_EQ("ScaleIfPositive", setup.Provider.LastMethod);
    EXPECT_TRUE(setup.MailBox.ExecuteNext());
    // The filter multiplies by the provider's value: 3.0 * 2.0 = 6.0. This write also changes that
    // value to 6.0, so filtering the second call only now would give 0.5 * 6.0 = 3.0 and not 1.0.
    EXPECT_EQ(6.0, setup.Provider.Value);
    // the second output was computed from the value of its own time, 2.0
    EXPECT_TRUE(setup.MailBox.ExecuteNext());
    EXPECT_EQ(1.0, setup.Provider.Value);
}

// Clone binds a command to a mailbox while pointing at the same callable, actual command and
// prototypes as its source. The enabled state is not taken over: the sources are disabled first to
// show that their clones still start enabled.
TEST(mtsCommandQueued, ClonesShareTheSourcesPartsAndStartEnabled)
{
    queuedTestSetup setup;
    setup.ResetSource.Disable();
    setup.GenericSource.Disable();
    setup.GetValueSource.Disable();
    std::unique_ptr<mtsCommandQueuedVoid> reset(setup.ResetSource.Clone(&setup.MailBox, 4));
    std::unique_ptr<mtsCommandQueuedWriteBase> generic(setup.GenericSource.Clone(&setup.MailBox, 4));
    std::unique_ptr<mtsCommandQueuedVoidReturn> getValue(setup.GetValueSource.Clone(&setup.MailBox));
    EXPECT_TRUE(reset->IsEnabled());
    EXPECT_TRUE(generic->IsEnabled());
    EXPECT_TRUE(getValue->IsEnabled());
    EXPECT_EQ(setup.ResetSource.GetCallable(), reset->GetCallable());
    EXPECT_EQ(&setup.SetValue, generic->GetActualCommand());
    EXPECT_EQ(setup.SetValue.GetArgumentPrototype(), generic->GetArgumentPrototype());
    EXPECT_EQ("SetValue", generic->GetName());
    // the clone uses the source's prototype and leaves it to the source when it goes
    EXPECT_EQ(setup.GetValueSource.GetResultPrototype(), getValue->GetResultPrototype());
    // Destroying the clone must not delete the shared prototype, so the source's prototype is used
    // once more afterwards.
    getValue.reset();
    EXPECT_EQ("mtsDouble", setup.GetValueSource.GetResultPrototype()->Services()->GetName());
}

// Covers Allocate with the same size, which does nothing and logs nothing, with a new size, and
// for commands whose actual command has no prototype to build arguments from.
TEST(mtsCommandQueued, ResizingTheArgumentQueues)
{
    queuedTestSetup setup;
    cmnLogCapture capture(CMN_LOG_ALLOW_ALL);
    setup.Typed->Allocate(64);
    setup.Generic->Allocate(64);
    EXPECT_EQ("", capture.Text());
    setup.Typed->Allocate(16);
    EXPECT_EQ("Class mtsCommandQueuedWrite: Allocate(): changing ArgumentsQueue size from 64 to 16",
              queuedTestLogText(capture.Text()));
    capture.Clear();
    setup.Generic->Allocate(16);
    EXPECT_EQ("Class mtsCommandQueuedWriteGeneric: Allocate: changing ArgumentsQueue size from 64 to 16\n"
              "Class mtsCommandQueuedWriteGeneric: Allocate: resizing argument queue to 16 with \"mtsDouble\"",
              queuedTestLogText(capture.Text()));
    // After resizing to 16 the queue takes 15 calls and refuses the sixteenth, the same one-less
    // rule as for 64.
    for (int i = 0; i < 15; ++i) {
        ASSERT_EQ(R::RESULT_QUEUED, setup.Generic->Execute(mtsDouble(i), MTS_NOT_BLOCKING_CALL).GetResult());
    }
    capture.Clear();
    EXPECT_EQ(R::RESULT_ARGUMENT_QUEUE_FULL, setup.Generic->Execute(mtsDouble(1.0), MTS_NOT_BLOCKING_CALL).GetResult());

    // an actual command without prototype: nothing to size until one is given
    commandTestWriteRecorder bare("Bare");
    capture.Clear();
    mtsCommandQueuedWriteGeneric generic(&setup.MailBox, &bare, 8);
    EXPECT_NE(std::string::npos, capture.Text().find("Class mtsCommandQueuedWriteGeneric: constructor: can't find "
                                                     "argument prototype from actual command \"Bare\""));
    EXPECT_NE(std::string::npos, capture.Text().find("Class mtsCommandQueuedWriteGeneric: Allocate: can't find "
                                                     "argument prototype from actual command \"Bare\""));
    // Without a prototype no argument slots could be made, so even the first call finds the queue
    // full, though 8 were asked for.
    EXPECT_EQ(R::RESULT_ARGUMENT_QUEUE_FULL, generic.Execute(mtsDouble(1.0), MTS_NOT_BLOCKING_CALL).GetResult());
    // Once a prototype is given the same call is queued, with no separate call to Allocate.
    generic.SetArgumentPrototype(new mtsDouble);
    EXPECT_EQ(R::RESULT_QUEUED, generic.Execute(mtsDouble(1.0), MTS_NOT_BLOCKING_CALL).GetResult());
    capture.Clear();
    mtsCommandQueuedWrite<double> typed(&setup.MailBox, &setup.SetValue, 8);
    commandTestWriteRecorder other("Other");
    // The expected text is a single line, so the typed command built just before, whose actual
    // command has a prototype, must have logged nothing.
    mtsCommandQueuedWrite<double> typedWithout(&setup.MailBox, &other, 8);
    EXPECT_EQ("Class mtsCommandQueuedWrite: constructor: can't find argument prototype from actual command.",
              queuedTestLogText(capture.Text()));
}

// Pins the exact text of ToString, including how each class words a mailbox that is not there. For
// the queued writes the enabled state appears twice: first from the text of the actual command,
// then from the queued command itself.
TEST(mtsCommandQueued, TextForms)
{
    queuedTestSetup setup;
    setup.Scale->Disable();
    // The closing quote is part of the provider's text, which is why the expected strings add none
    // after it.
    const std::string provider = "commandTestNamed: arm\"";
    struct Case { const mtsCommandBase & Command; std::string Expected; };
    const Case cases[] = {
        {*setup.Reset, "mtsCommandQueuedVoid: Mailbox \"arm[user]\" for command(void) using method based callable "
                       "void object using class/object \"" + provider + " currently enabled"},
        {setup.ResetSource, "mtsCommandQueuedVoid: Mailbox \"null pointer!\" for command(void) using method based "
                            "callable void object using class/object \"" + provider + " currently enabled"},
        {*setup.GetValue, "mtsCommandQueuedVoidReturn: MailBox \"arm[user]\" for command(void) with result using "
                          "method based callable void return object using class/object \"" + provider
                          + " currently enabled"},
        {*setup.Scale, "mtsCommandQueuedWriteReturn: MailBox \"arm[user]\" for command(void) with result using "
                       "method based callable write return object using class/object \"" + provider
                       + " currently disabled"},
        {*setup.Generic, "mtsCommandQueuedWrite: MailBox \"arm[user]\" for command mtsCommandWrite: "
                         "SetValue(const mtsDouble&) using class/object \"" + provider
                         + " currently enabled currently enabled"},
        {setup.TypedSource, "mtsCommandQueuedWrite: MailBox \"Undefined\" for command mtsCommandWrite: "
                            "SetValue(const mtsDouble&) using class/object \"" + provider
                            + " currently enabled currently enabled"},
    };
    for (const Case & c : cases) {
        EXPECT_EQ(c.Expected, c.Command.ToString());
    }
    // The placeholder for a missing mailbox depends on the class and on the method asked, so the
    // names are checked apart from the full texts.
    EXPECT_EQ("null pointer!", setup.GetValueSource.GetMailBoxName());
    EXPECT_EQ("NULL", setup.GenericSource.GetMailBoxName());
    EXPECT_EQ("arm[user]", setup.Typed->GetMailBoxName());
}
