/*
 * Fixes three faces of mtsComponentState: its names, its raw bytes and its order. States go
 * through the streams as hex text, so a change of numbering or width shows up as a different
 * string. The failure cases cut a stream one byte short and check both the error text and what is
 * left of the value.
 */
#include "cmnSerializeTestHelpers.h"

#include <mtsComponentState.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {
    // The bytes replace the constructed state that the local starts with.
    mtsComponentState FromBytes(const std::string & hex)
    {
        std::istringstream input(cmnTestBytes(hex));
        mtsComponentState state;
        cmnDeSerializeRaw(input, state);
        return state;
    }
}

TEST(mtsComponentState, NamesAndRawBytes)
{
    EXPECT_EQ(mtsComponentState::CONSTRUCTED, mtsComponentState().GetState());
    // The number takes four bytes, lowest first: ACTIVE is 3 and gives "03 00 00 00".
    const struct {
        mtsComponentState::Enum state;
        const char * name;
        const char * bytes;
    } cases[] = {
        {mtsComponentState::CONSTRUCTED, "constructed", "00 00 00 00"},
        {mtsComponentState::INITIALIZING, "initializing", "01 00 00 00"},
        {mtsComponentState::READY, "ready", "02 00 00 00"},
        {mtsComponentState::ACTIVE, "active", "03 00 00 00"},
        {mtsComponentState::FINISHING, "finishing", "04 00 00 00"},
        {mtsComponentState::FINISHED, "finished", "05 00 00 00"},
    };
    for (const auto & entry : cases) {
        const mtsComponentState state(entry.state);
        EXPECT_EQ(entry.name, state.GetStateName());
        std::ostringstream text;
        text << state;
        EXPECT_EQ(entry.name, text.str());

        std::ostringstream free;
        cmnSerializeRaw(free, state);
        EXPECT_EQ(entry.bytes, cmnTestHex(free.str()));
        // The free function and the member must write the same bytes, so either can be used for a
        // stream the other reads.
        std::ostringstream member;
        state.SerializeRaw(member);
        EXPECT_EQ(free.str(), member.str());
        EXPECT_EQ(state, FromBytes(entry.bytes));
    }

    // A damaged number is kept and named "unknown".
    for (const char * bytes : {"06 00 00 00", "FF FF FF FF"}) {
        // 6 is the first number past FINISHED, which is 5. Reading does not reject it, and writing
        // gives back the same four bytes.
        const mtsComponentState state = FromBytes(bytes);
        EXPECT_EQ("unknown", state.GetStateName());
        std::ostringstream output;
        cmnSerializeRaw(output, state);
        EXPECT_EQ(bytes, cmnTestHex(output.str()));
    }
}

TEST(mtsComponentState, LifeCycleOrder)
{
    const mtsComponentState ready(mtsComponentState::READY);
    EXPECT_TRUE(ready >= mtsComponentState::READY);
    EXPECT_TRUE(mtsComponentState(mtsComponentState::ACTIVE) > ready);
    // The order follows the numbers: FINISHED is 5 and FINISHING is 4, so "less than" is false.
    EXPECT_FALSE(mtsComponentState(mtsComponentState::FINISHED) < mtsComponentState::FINISHING);
    EXPECT_TRUE(mtsComponentState() < ready);
    EXPECT_TRUE(ready <= ready);
    EXPECT_TRUE(ready != mtsComponentState::ACTIVE);
    EXPECT_FALSE(ready == mtsComponentState::ACTIVE);
}

TEST(mtsComponentState, StreamFailures)
{
    std::istringstream shortInput(cmnTestBytes("03 00 00"));
    // Starts at READY, not at the default, so that a value left alone can be told from one that
    // was reset or half read as ACTIVE.
    mtsComponentState state(mtsComponentState::READY);
    EXPECT_EQ("cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = mtsComponentState",
              cmnTestRuntimeError([&] { state.DeSerializeRaw(shortInput); }));
    EXPECT_EQ(mtsComponentState::READY, state.GetState());

    // Room for three bytes, one fewer than a state needs.
    cmnTestLimitedOutput buffer(3);
    std::ostream limited(&buffer);
    EXPECT_EQ("cmnSerializeRaw(_elementType): Error occured with std::ostream::write",
              cmnTestRuntimeError([&] { state.SerializeRaw(limited); }));
}
