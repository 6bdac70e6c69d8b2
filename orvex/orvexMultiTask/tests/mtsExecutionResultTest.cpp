/*
 * Pins down the result codes that commands answer with: their numbers, their texts, and which of
 * them count as accepted. One table drives the main test, where each row is put through the
 * accessors, the comparisons and both ways of printing. The other two tests cover the states
 * outside that table's path: a result that was never assigned, and numbers that match no code.
 */
#include <mtsExecutionResult.h>

#include <gtest/gtest.h>

#include <sstream>

TEST(mtsExecutionResult, EveryCodeHasItsFixedNumberTextAndAcceptance)
{
    typedef mtsExecutionResult R;
    struct Case { R::Enum Code; int Number; const char * Text; bool OK; };
    // Numbers are spelled out instead of taken from the enum, so inserting a code in the middle
    // shifts the later ones and fails here. Only succeeded and queued count as OK.
    const Case cases[] = {
        {R::RESULT_UNDEFINED, 0, "undefined", false},
        {R::RESULT_SUCCEEDED, 1, "command succeeded", true},
        {R::RESULT_QUEUED, 2, "command queued", true},
        {R::RESULT_NOT_BOUND, 3, "function not bound to a command", false},
        {R::RESULT_NO_MAILBOX, 4, "queued command has no mailbox", false},
        {R::RESULT_DISABLED, 5, "command disabled", false},
        {R::RESULT_MAILBOX_FULL, 6, "interface command mailbox full", false},
        {R::RESULT_ARGUMENT_QUEUE_FULL, 7, "command argument queue full", false},
        {R::RESULT_INVALID_INPUT_TYPE, 8, "invalid input type", false},
        {R::RESULT_RETURNED_FALSE, 9, "underlying method or function returned \"false\"", false},
        {R::RESULT_NETWORK_ERROR, 10, "network error", false},
        {R::RESULT_INVALID_NETWORK_ID, 11, "invalid network command Id", false},
        {R::RESULT_ARGUMENT_CREATION_FAILED, 12, "unable to dynamically create an argument", false},
        {R::RESULT_SERIALIZATION_FAILED, 13, "serialization failed", false},
        {R::RESULT_DESERIALIZATION_FAILED, 14, "deserialization failed", false},
    };
    // A code added to the enum without a row here stops the test. The 15 rows carry the numbers 0
    // to 14.
    ASSERT_EQ(static_cast<size_t>(R::NUMBER_OF_RESULTS), sizeof(cases) / sizeof(cases[0]));
    for (const Case & c : cases) {
        SCOPED_TRACE(c.Text);
        const R result = c.Code;  // implicit, as an operation answering a result returns a code
        EXPECT_EQ(c.Number, static_cast<int>(result.GetResult()));
        EXPECT_EQ(c.OK, result.IsOK());
        EXPECT_EQ(c.OK, static_cast<bool>(result));
        EXPECT_TRUE(result == c.Code);
        EXPECT_FALSE(result != c.Code);
        EXPECT_EQ(c.Text, R::ToString(c.Code));
        EXPECT_EQ(c.Text, R::ToString(result));
        std::ostringstream viaOperator, viaMethod;
        // The trailing bar is streamed through what the operator returns, so this also shows that
        // the operator can be chained and adds nothing after the text.
        viaOperator << result << '|';
        result.ToStream(viaMethod);
        EXPECT_EQ(std::string(c.Text) + "|", viaOperator.str());
        EXPECT_EQ(c.Text, viaMethod.str());
    }
    // one constant text per code, shared by every caller
    EXPECT_EQ(&R::ToString(R::RESULT_QUEUED), &R::ToString(R(R::RESULT_QUEUED)));
}

TEST(mtsExecutionResult, DefaultIsUndefinedAndAssignmentStoresACode)
{
    mtsExecutionResult result;
    EXPECT_EQ(mtsExecutionResult::RESULT_UNDEFINED, result.GetResult());
    EXPECT_FALSE(result.IsOK());
    result = mtsExecutionResult::RESULT_QUEUED;
    EXPECT_TRUE(result == mtsExecutionResult::RESULT_QUEUED);
    EXPECT_TRUE(result != mtsExecutionResult::RESULT_SUCCEEDED);
    const mtsExecutionResult copy(result);
    EXPECT_EQ(mtsExecutionResult::RESULT_QUEUED, copy.GetResult());
}

TEST(mtsExecutionResult, NumberFromAPeerOutsideTheTableHasAClearText)
{
    // a peer sends the code as one byte; any byte, or a corrupted number, must not read past the table
    for (const int32_t number : {15, 16, 255, -1, INT32_MIN, INT32_MAX}) {
        mtsExecutionResult result;
        result = static_cast<mtsExecutionResult::Enum>(number);
        // The odd number is kept as received, not folded into undefined, so it can still be
        // reported.
        EXPECT_EQ(number, static_cast<int32_t>(result.GetResult()));
        EXPECT_FALSE(result.IsOK()) << number;
        std::ostringstream stream;
        stream << result;
        EXPECT_EQ("unknown execution result", stream.str()) << number;
    }
}
