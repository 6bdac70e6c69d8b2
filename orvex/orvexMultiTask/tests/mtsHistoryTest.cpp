// Histories: registered by name, sized by SetHistorySize, printed sample by sample, and sent as
// their header alone.
#include "mtsRegisteredTypesTestHelpers.h"

#include <mtsHistory.h>

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>

namespace {
    // A double history of the given values, each sample valid at time 10 + its index.
    mtsDoubleHistory DoubleHistory(std::initializer_list<double> values)
    {
        mtsDoubleHistory history;
        history.SetHistorySize(values.size());
        size_t index = 0;
        for (const double value : values) {
            history[index] = value;
            history[index].SetTimestamp(10.0 + index);
            ++index;
        }
        return history;
    }
}

TEST(mtsHistory, NamesAreCreatedByNameWithoutSamples)
{
    for (const char * name : {"mtsDoubleHistory", "mtsDoubleVecHistory"}) {
        std::unique_ptr<mtsGenericObject> created = mtsTestRegisteredByName(name, 0);
        ASSERT_NE(nullptr, created) << name;
        EXPECT_EQ("", created->ToString()) << name;
        EXPECT_EQ("h-timestamp,h-automatic-timestamp,h-valid,", mtsTestRow(*created, ',', true, "h")) << name;
        EXPECT_EQ("0,1,0,", mtsTestRow(*created, ',', false)) << name;
    }
}

TEST(mtsHistory, SetHistorySizeReplacesOnlyOnChange)
{
    mtsDoubleHistory history;
    history.SetHistorySize(3);
    ASSERT_EQ(3u, history.size());
    EXPECT_EQ(0.0, history[2].Value);
    EXPECT_FALSE(history[2].Valid());
    history[1] = 4.5;
    const mtsDouble * storage = history.Pointer();

    history.SetHistorySize(3);
    EXPECT_EQ(storage, history.Pointer());
    EXPECT_EQ(4.5, history[1].Value);

    history.SetHistorySize(2);
    ASSERT_EQ(2u, history.size());
    EXPECT_EQ(0.0, history[1].Value);
    EXPECT_FALSE(history[1].Valid());

    mtsDoubleVecHistory vectors;
    vectors.SetHistorySize(2);
    EXPECT_EQ(0u, vectors[1].size());
}

// Samples only, the width applied to each sample's first item, precision 6 with the point shown
// for what the sample does not set itself; the stream's settings come back afterwards.
TEST(mtsHistory, TextAndColumnsAreTheSamples)
{
    const mtsDoubleHistory history = DoubleHistory({1.5, 2.25});
    const std::string expected = " Timestamp (auto): 10.00000 (valid) Value: 1.5000"
                                 "  Timestamp (auto): 11.00000 (valid) Value: 2.2500";
    std::ostringstream output;
    output << std::setprecision(3);
    history.ToStream(output);
    EXPECT_EQ(expected, output.str());
    EXPECT_EQ(3, output.precision());
    EXPECT_FALSE(output.flags() & std::ios_base::showpoint);
    EXPECT_EQ(expected, history.ToString());

    EXPECT_EQ("h-timestamp,h-automatic-timestamp,h-valid,h-v0,h-v1", mtsTestRow(history, ',', true, "h"));
    EXPECT_EQ("0,1,0,Timestamp (auto): 10.00000 (valid) Value: 1.5,Timestamp (auto): 11.00000 (valid) Value: 2.25",
              mtsTestRow(history, ',', false));

    // A vector sample has a line end of its own.
    mtsDoubleVecHistory vectors;
    vectors.SetHistorySize(1);
    vectors[0].SetSize(1);
    vectors[0][0] = 0.5;
    EXPECT_EQ(" Timestamp (auto): 0.00000 (invalid)\n    0.500000", vectors.ToString());
}

// Only the header travels: a history received by name has no samples.
TEST(mtsHistory, RawFormIsTheHeaderAlone)
{
    mtsDoubleHistory history = DoubleHistory({1.0, 2.0, 3.0, 4.0, 5.0});
    history.SetTimestamp(2.5);
    history.AutomaticTimestamp() = false;
    history.SetValid(true);
    EXPECT_EQ("00 00 00 00 00 00 04 40 00 01", mtsTestRawHex(history));

    mtsDoubleHistory read = DoubleHistory({9.0});
    mtsTestDeSerialize(read, mtsTestRaw(history));
    EXPECT_EQ(2.5, read.Timestamp());
    EXPECT_FALSE(read.AutomaticTimestamp());
    EXPECT_TRUE(read.Valid());
    ASSERT_EQ(1u, read.size());
    EXPECT_EQ(9.0, read[0].Value);

    std::unique_ptr<cmnGenericObject> received = mtsTestSendAndReceive(history);
    const mtsDoubleHistory * receivedHistory = dynamic_cast<const mtsDoubleHistory *>(received.get());
    ASSERT_NE(nullptr, receivedHistory);
    EXPECT_EQ(0u, receivedHistory->size());
    EXPECT_EQ(2.5, receivedHistory->Timestamp());
}

// Each sample is assigned with its own type's assignment: a value proxy keeps its own
// AutomaticTimestamp, a registered vector takes the whole header.
TEST(mtsHistory, CopiesAssignEverySample)
{
    mtsDoubleHistory doubles = DoubleHistory({1.0, 2.0});
    doubles[1].AutomaticTimestamp() = false;
    doubles.SetTimestamp(7.0);
    const mtsDoubleHistory doublesCopy(doubles);
    mtsDoubleHistory doublesAssigned = DoubleHistory({5.0, 6.0, 7.0});
    doublesAssigned = doubles;
    for (const mtsDoubleHistory * copy : {&doublesCopy, static_cast<const mtsDoubleHistory *>(&doublesAssigned)}) {
        ASSERT_EQ(2u, copy->size());
        EXPECT_EQ(7.0, copy->Timestamp());
        EXPECT_EQ(2.0, (*copy)[1].Value);
        EXPECT_EQ(11.0, (*copy)[1].Timestamp());
        EXPECT_TRUE((*copy)[1].Valid());
        EXPECT_TRUE((*copy)[1].AutomaticTimestamp());
    }

    mtsDoubleVecHistory vectors;
    vectors.SetHistorySize(1);
    vectors[0].SetSize(2);
    vectors[0][1] = 3.0;
    vectors[0].AutomaticTimestamp() = false;
    const mtsDoubleVecHistory vectorsCopy(vectors);
    ASSERT_EQ(1u, vectorsCopy.size());
    ASSERT_EQ(2u, vectorsCopy[0].size());
    EXPECT_EQ(3.0, vectorsCopy[0][1]);
    EXPECT_FALSE(vectorsCopy[0].AutomaticTimestamp());
}
