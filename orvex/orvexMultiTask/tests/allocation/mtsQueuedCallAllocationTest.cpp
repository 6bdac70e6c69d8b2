// Once the queues are sized, queued calls of every kind, made through functions and run by the
// mailbox, allocate nothing.
//
// This program replaces the global allocation functions to count every allocation of the process,
// so it runs apart from the other tests.
#include "cmnCountingAllocator.h"
#include "mtsQueuedCommandTestHelpers.h"

#include <mtsFunctionVoid.h>
#include <mtsFunctionVoidReturn.h>
#include <mtsFunctionWrite.h>
#include <mtsFunctionWriteReturn.h>

#include <gtest/gtest.h>

TEST(mtsQueuedCallAllocation, QueuedCallsAndTheirRunsAllocateNothing)
{
    typedef mtsExecutionResult R;
    queuedTestSetup setup(64, 64);
    mtsFunctionVoid reset;
    mtsFunctionWrite typed, generic;
    mtsFunctionVoidReturn getValue;
    mtsFunctionWriteReturn scale;
    reset.Bind(setup.Reset.get());
    typed.Bind(setup.Typed.get());
    generic.Bind(setup.Generic.get());
    getValue.Bind(setup.GetValue.get());
    scale.Bind(setup.Scale.get());
    mtsDouble argument(2.0);
    mtsDouble result;
    // the finished events run through a std::function: made before counting starts
    setup.BlockingExecuted.Action = []() {};
    setup.ReturnExecuted.Action = []() {};

    long refused = 0;
    const auto round = [&](int i) {
        argument = static_cast<double>(i);
        for (int call = 0; call < 10; ++call) {
            refused += (reset() != R::RESULT_QUEUED);
            refused += (typed(argument) != R::RESULT_QUEUED);
            refused += (generic(argument) != R::RESULT_QUEUED);
        }
        refused += (setup.Reset->Execute(MTS_BLOCKING_CALL) != R::RESULT_QUEUED);
        refused += (setup.Generic->Execute(argument, MTS_BLOCKING_CALL) != R::RESULT_QUEUED);
        refused += (setup.GetValue->Execute(result) != R::RESULT_QUEUED);
        while (setup.MailBox.ExecuteNext()) {
        }
        refused += (setup.Scale->Execute(argument, result) != R::RESULT_QUEUED);
        while (setup.MailBox.ExecuteNext()) {
        }
    };
    // once, so that anything made on first use is made
    round(0);
    cmnCountingAllocator::Counting = true;
    for (int i = 1; i <= 10000; ++i) {
        round(i);
    }
    cmnCountingAllocator::Counting = false;
    EXPECT_EQ(0, cmnCountingAllocator::Requests.load());
    EXPECT_EQ(0, refused);
    // the last round's calls ran: its value, read back, then scaled by itself
    EXPECT_EQ(10000.0, setup.Provider.Value);
    EXPECT_EQ(10000.0 * 10000.0, result.Value);
}
