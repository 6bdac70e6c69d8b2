/*
 * Drives a mailbox of queued commands from both ends: calls are queued through void, write and
 * returning commands, then taken out with ExecuteNext, and the caller's side is checked
 * afterwards. The tests drain the mailbox themselves, so a queued call stays pending until they
 * do. Where queuedTestSetup is used, its commands share one mailbox, and two recorders count the
 * finished events that release a waiting caller. Refused, throwing and dropped calls are held to
 * one rule: the waiting caller is released and told an outcome other than success, and the call
 * leaves the mailbox.
 */
#include "cmnLogCapture.h"
#include "mtsQueuedCommandTestHelpers.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
    typedef mtsExecutionResult R;

    // counts its runs: the callable a mailbox runs after every write
    class writeCounter: public mtsCallableVoidBase
    {
    public:
        mtsExecutionResult Execute(void) override {
            ++Runs;
            return R::RESULT_SUCCEEDED;
        }
        void ToStream(std::ostream & outputStream) const override {
            outputStream << "counter";
        }
        int Runs = 0;
    };

    // a write command whose method throws
    class throwingWrite: public commandTestWriteRecorder
    {
    public:
        explicit throwingWrite(bool standard): commandTestWriteRecorder("Throws"), Standard(standard) {
            ArgumentPrototype = new mtsDouble;
        }
        mtsExecutionResult Execute(const mtsGenericObject & argument, mtsBlockingType blocking) override {
            // The base class records the argument before the throw, so LastNumber still tells
            // which call ran.
            commandTestWriteRecorder::Execute(argument, blocking);
            if (Standard) {
                throw std::runtime_error("joint limit");
            }
            // An int does not derive from std::exception, so a handler for standard exceptions
            // misses it and there is no what() text to log.
            throw 42;
        }
        bool Standard;
    };
}

TEST(mtsMailBox, A64SlotMailboxTakes63CallsAndRunsItsCallableOnEveryWrite)
{
    writeCounter counter;
    mtsMailBox mailBox("arm[user]", 64, &counter);
    // The first argument is null: the command is written to the mailbox here but not executed.
    mtsCommandQueuedVoid command(nullptr, "Reset", &mailBox, 128);
    EXPECT_EQ("arm[user]", mailBox.GetName());
    EXPECT_TRUE(mailBox.IsEmpty());
    for (int i = 0; i < 63; ++i) {
        ASSERT_TRUE(mailBox.Write(&command));
    }
    // One slot stays unused: with a size of 64 the 63rd pending call still fits and the 64th is
    // refused. The callable runs for the refused write as well, which makes 64 runs for 63
    // accepted calls.
    EXPECT_FALSE(mailBox.Write(&command));
    EXPECT_EQ(64, counter.Runs);
    EXPECT_FALSE(mailBox.IsEmpty());
}

TEST(mtsMailBox, FinishedEventsFollowTheKindAndTheBlockingFlag)
{
    queuedTestSetup setup;
    EXPECT_FALSE(setup.MailBox.ExecuteNext());
    // the caller's objects of a call with a result, alive until the call ran
    const mtsDouble factor(2.0);
    mtsDouble result;

    // Blocking and Return are the finished events expected at the two recorders. No row sets both
    // to 1, which the choice of one recorder further down relies on.
    struct Case {
        const char * Name;
        std::function<R(void)> Call;
        int Blocking;
        int Return;
    };
    const Case cases[] = {
        {"blocking void", [&] { return setup.Reset->Execute(MTS_BLOCKING_CALL); }, 1, 0},
        {"void", [&] { return setup.Reset->Execute(MTS_NOT_BLOCKING_CALL); }, 0, 0},
        {"blocking write", [&] { return setup.Typed->Execute(mtsDouble(1.0), MTS_BLOCKING_CALL); }, 1, 0},
        {"generic write", [&] { return setup.Generic->Execute(mtsDouble(1.0), MTS_NOT_BLOCKING_CALL); }, 0, 0},
        {"void-return", [&] { return setup.GetValue->Execute(result); }, 0, 1},
        {"write-return", [&] { return setup.Scale->Execute(factor, result); }, 0, 1},
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.Name);
        setup.BlockingExecuted.Calls = 0;
        setup.ReturnExecuted.Calls = 0;
        // The provider is shared by the cases, so its count is compared with the value before the
        // call: queuing leaves it alone and ExecuteNext adds one.
        const int calls = setup.Provider.Calls;
        ASSERT_EQ(R::RESULT_QUEUED, c.Call().GetResult());
        EXPECT_EQ(calls, setup.Provider.Calls);
        EXPECT_TRUE(setup.MailBox.ExecuteNext());
        EXPECT_EQ(calls + 1, setup.Provider.Calls);
        EXPECT_EQ(c.Blocking, setup.BlockingExecuted.Calls.load());
        EXPECT_EQ(c.Return, setup.ReturnExecuted.Calls.load());
        // The finished event itself is sent as non-blocking, also for a blocking call. Rows
        // without an event are skipped, since LastBlocking would tell nothing about them.
        if (c.Blocking + c.Return) {
            EXPECT_EQ(MTS_NOT_BLOCKING_CALL, (c.Blocking ? setup.BlockingExecuted : setup.ReturnExecuted).LastBlocking);
        }
        EXPECT_FALSE(setup.MailBox.ExecuteNext());
    }
}

TEST(mtsMailBox, AFailedCallIsLoggedStillReleasesItsCallerAndLeaves)
{
    queuedTestSetup setup;
    commandTestWriteRecorder refusing("Refusing");
    refusing.SetArgumentPrototype(new mtsDouble);
    refusing.Answer = R::RESULT_INVALID_INPUT_TYPE;
    mtsCommandQueuedWriteGeneric queued(&setup.MailBox, &refusing, 8);
    ASSERT_EQ(R::RESULT_QUEUED, queued.Execute(mtsDouble(3.0), MTS_BLOCKING_CALL).GetResult());

    cmnLogCapture capture;
    // True means that a call was taken out, not that it succeeded.
    EXPECT_TRUE(setup.MailBox.ExecuteNext());
    EXPECT_EQ("mtsMailbox \"arm[user]\": ExecuteNext for command \"Refusing\" failed, execution result is "
              "\"invalid input type\"", queuedTestLogText(capture.Text()));
    EXPECT_EQ(3.0, refusing.LastNumber);
    EXPECT_EQ(1, setup.BlockingExecuted.Calls.load());
    EXPECT_TRUE(queued.BlockingCallFinished());
    // the waiting caller is told the refusal, not a success
    EXPECT_EQ(R::RESULT_INVALID_INPUT_TYPE, queued.GetBlockingCallOutcome().GetResult());
    EXPECT_TRUE(setup.MailBox.IsEmpty());
}

TEST(mtsMailBox, AnExceptionRemovesTheCallReleasesItsCallerAndPassesOn)
{
    for (bool standard : {true, false}) {
        SCOPED_TRACE(standard);
        queuedTestSetup setup;
        throwingWrite throwing(standard);
        mtsCommandQueuedWriteGeneric queued(&setup.MailBox, &throwing, 8);
        // The first call blocks and the second does not, so the single finished event below
        // belongs to the first. The arguments 1.0 and 2.0 differ to show that the argument queue
        // moves on with the mailbox despite the throw.
        ASSERT_EQ(R::RESULT_QUEUED, queued.Execute(mtsDouble(1.0), MTS_BLOCKING_CALL).GetResult());
        ASSERT_EQ(R::RESULT_QUEUED, queued.Execute(mtsDouble(2.0), MTS_NOT_BLOCKING_CALL).GetResult());

        cmnLogCapture capture;
        if (standard) {
            EXPECT_THROW(setup.MailBox.ExecuteNext(), std::runtime_error);
            EXPECT_NE(std::string::npos, capture.Text().find("mtsMailbox \"arm[user]\": ExecuteNext for command "
                                                             "\"Throws\" caught exception \"joint limit\""));
        } else {
            EXPECT_THROW(setup.MailBox.ExecuteNext(), int);
            EXPECT_NE(std::string::npos, capture.Text().find("mtsMailbox \"arm[user]\": ExecuteNext for command "
                                                             "\"Throws\" caught exception, blocking = 1"));
        }
        EXPECT_EQ(1, setup.BlockingExecuted.Calls.load());
        EXPECT_TRUE(queued.BlockingCallFinished());
        // a call that did not end answers no success
        EXPECT_EQ(R::RESULT_UNDEFINED, queued.GetBlockingCallOutcome().GetResult());
        EXPECT_EQ(1.0, throwing.LastNumber);
        // the second call runs with its own argument, then nothing is left
        EXPECT_ANY_THROW(setup.MailBox.ExecuteNext());
        EXPECT_EQ(2.0, throwing.LastNumber);
        // An argument left behind here would be paired with a later call.
        EXPECT_EQ(nullptr, queued.ArgumentPeek());
        EXPECT_TRUE(setup.MailBox.IsEmpty());
    }
}

TEST(mtsMailBox, ResizingKeepsOrDropsPendingCallsWithTheirArguments)
{
    queuedTestSetup setup;
    ASSERT_EQ(R::RESULT_QUEUED, setup.Typed->Execute(mtsDouble(1.0), MTS_NOT_BLOCKING_CALL).GetResult());
    setup.MailBox.SetSize(64);
    EXPECT_FALSE(setup.MailBox.IsEmpty());

    ASSERT_EQ(R::RESULT_QUEUED, setup.Reset->Execute(MTS_BLOCKING_CALL).GetResult());
    // Two calls are pending, which would fit in a mailbox of 8, yet this resize drops both; the
    // one to 64 kept its pending call.
    setup.MailBox.SetSize(8);
    EXPECT_EQ(8u, setup.MailBox.GetSize());
    EXPECT_TRUE(setup.MailBox.IsEmpty());
    EXPECT_EQ(nullptr, setup.Typed->ArgumentPeek());
    // the blocked caller is released and told its call was dropped
    EXPECT_EQ(1, setup.BlockingExecuted.Calls.load());
    EXPECT_TRUE(setup.Reset->BlockingCallFinished());
    EXPECT_EQ(R::RESULT_DISABLED, setup.Reset->GetBlockingCallOutcome().GetResult());

    // the queues pair up again with the new entries
    ASSERT_EQ(R::RESULT_QUEUED, setup.Typed->Execute(mtsDouble(5.0), MTS_NOT_BLOCKING_CALL).GetResult());
    EXPECT_EQ(1, setup.ProcessMailBox());
    // The value is 5.0 and not the dropped call's 1.0, and the count of 1 shows that neither
    // dropped call reached the provider.
    EXPECT_EQ(5.0, setup.Provider.Value);
    EXPECT_EQ(1, setup.Provider.Calls);
}

TEST(mtsMailBox, DroppingPendingCallsRunsNoneAndReleasesEveryWaitingCaller)
{
    queuedTestSetup setup;
    mtsDouble result(-1.0);
    ASSERT_EQ(R::RESULT_QUEUED, setup.Generic->Execute(mtsDouble(1.0), MTS_BLOCKING_CALL).GetResult());
    ASSERT_EQ(R::RESULT_QUEUED, setup.Reset->Execute(MTS_NOT_BLOCKING_CALL).GetResult());
    ASSERT_EQ(R::RESULT_QUEUED, setup.GetValue->Execute(result).GetResult());
    EXPECT_EQ(3u, setup.MailBox.DropQueuedCalls());
    EXPECT_EQ(0, setup.Provider.Calls);
    EXPECT_EQ(-1.0, result.Value);
    // Three calls are dropped but two events are sent, one for the blocking write and one for the
    // call with a result; the non-blocking Reset has no caller to release.
    EXPECT_EQ(1, setup.BlockingExecuted.Calls.load());
    EXPECT_EQ(1, setup.ReturnExecuted.Calls.load());
    for (const mtsBlockingCallState * call : {static_cast<mtsBlockingCallState *>(setup.Generic.get()),
                                              static_cast<mtsBlockingCallState *>(setup.GetValue.get())}) {
        EXPECT_TRUE(call->BlockingCallFinished());
        EXPECT_EQ(R::RESULT_DISABLED, call->GetBlockingCallOutcome().GetResult());
    }
    EXPECT_EQ(nullptr, setup.Generic->ArgumentPeek());
    EXPECT_FALSE(setup.MailBox.ExecuteNext());
}
