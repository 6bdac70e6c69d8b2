/*
 * Drives a statistics accumulator through scripted clock times and checks what it publishes, in
 * exact numbers. Each test puts the clock at 0, constructs an accumulator and feeds it timed
 * samples; the first sample later than one period after the last publication is counted in and
 * closes the interval. The average, deviation and extremes then keep their values until the next
 * publication, while the sample count runs live. The clock is shared by the whole process, so a
 * time set in one test persists until another is set.
 */
#include "mtsScriptedTime.h"

#include <mtsIntervalStatistics.h>

#include <cmnClassRegister.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

namespace {
    struct Sample { double Time; double Value; };

    void Feed(mtsIntervalStatistics & statistics, std::initializer_list<Sample> samples)
    {
        // The clock moves before the update, so that each sample is judged at its own time; sample
        // times should not decrease within a test.
        for (const Sample & sample : samples) {
            mtsSetScriptedTime(sample.Time);
            statistics.Update(sample.Value);
        }
    }
}

TEST(mtsIntervalStatistics, PublishesEachIntervalAfterItsPeriod)
{
    mtsSetScriptedTime(0.0);
    mtsIntervalStatistics statistics;
    // an update exactly one period after the last publication does not publish
    Feed(statistics, {{0.25, 1.0}, {0.5, 3.0}, {1.0, 2.0}});
    EXPECT_EQ(statistics.GetAvg(), 0.0);
    EXPECT_EQ(statistics.GetNumberOfSamples(), 3u);

    // first interval: 1, 3, 2, 6; its extremes are its own samples'
    Feed(statistics, {{1.5, 6.0}});
    EXPECT_EQ(statistics.GetAvg(), 3.0);
    // Population variance: the squared distances from 3 are 4, 0, 1 and 9, and 14 / 4 = 3.5.
    EXPECT_DOUBLE_EQ(statistics.GetStdDev(), std::sqrt(3.5));
    EXPECT_EQ(statistics.GetMin(), 1.0);
    EXPECT_EQ(statistics.GetMax(), 6.0);
    EXPECT_EQ(statistics.GetNumberOfSamples(), 0u);

    // second interval: 4, 5; its extremes start from the 6 that ended the first
    Feed(statistics, {{2.0, 4.0}, {2.5, 5.0}});
    EXPECT_EQ(statistics.GetAvg(), 3.0) << "published again only after 2.5 s";
    Feed(statistics, {{2.75, 5.0}});
    // The 6 carries over into the extremes only: (4 + 5 + 5) / 3, not 20 / 4.
    EXPECT_EQ(statistics.GetAvg(), 14.0 / 3.0);
    EXPECT_EQ(statistics.GetMin(), 4.0);
    EXPECT_EQ(statistics.GetMax(), 6.0);

    // the header is the owner's
    EXPECT_FALSE(statistics.Valid());
    EXPECT_EQ(statistics.Timestamp(), 0.0);
}

TEST(mtsIntervalStatistics, FirstIntervalExtremesAreNotClampedByZero)
{
    mtsSetScriptedTime(0.0);
    mtsIntervalStatistics positive;
    Feed(positive, {{0.5, 0.75}, {1.25, 0.5}});
    EXPECT_EQ(positive.GetMin(), 0.5);
    EXPECT_EQ(positive.GetMax(), 0.75);

    // The first accumulator left the clock at 1.25, so it goes back before the second one starts
    // its interval.
    mtsSetScriptedTime(0.0);
    mtsIntervalStatistics negative;
    Feed(negative, {{0.5, -2.0}, {1.25, -3.0}});
    EXPECT_EQ(negative.GetMin(), -3.0);
    EXPECT_EQ(negative.GetMax(), -2.0);
}

TEST(mtsIntervalStatistics, StdDevOfEqualSamplesIsZeroNotNaN)
{
    // three samples of 0.1: the rounded variance is slightly negative
    mtsSetScriptedTime(0.0);
    mtsIntervalStatistics statistics;
    Feed(statistics, {{0.1, 0.1}, {0.2, 0.1}, {1.5, 0.1}});
    EXPECT_FALSE(std::isnan(statistics.GetStdDev()));
    EXPECT_EQ(statistics.GetStdDev(), 0.0);
    // Shows that the interval was really published, as the average reads 0.0 until then. The
    // rounded sum need not divide back to exactly 0.1, hence the tolerant comparison.
    EXPECT_DOUBLE_EQ(statistics.GetAvg(), 0.1);
}

TEST(mtsIntervalStatistics, RawFormIsEightyFourBytesAndRestartsTheIntervalOnArrival)
{
    mtsSetScriptedTime(0.0);
    mtsIntervalStatistics sent;
    sent.SetTimestamp(9.5);
    Feed(sent, {{0.5, 2.0}, {1.5, 4.0}, {1.75, 5.0}});
    std::stringstream stream;
    sent.SerializeRaw(stream);
    const std::string bytes = stream.str();
    // Ten doubles of 8 bytes and one 4-byte count; the count at offset 64 leaves the last two
    // doubles unaligned, so fields are copied out with memcpy.
    ASSERT_EQ(bytes.size(), 84u);
    struct Field { size_t Offset; double Value; };
    // From offset 48 on comes the open interval, holding only the 5.0 of 1.75 s: sum 5, sum of
    // squares 25, maximum 5, and minimum 4 from the sample that closed the previous interval.
    const Field fields[] = {{0, 9.5}, {8, 1.0}, {16, 3.0}, {24, 4.0}, {32, 2.0}, {40, 1.0},
                            {48, 5.0}, {56, 25.0}, {68, 5.0}, {76, 4.0}};
    for (const Field & field : fields) {
        double value = 0.0;
        std::memcpy(&value, bytes.data() + field.Offset, 8);
        EXPECT_EQ(value, field.Value) << "offset " << field.Offset;
    }
    uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 64, 4);
    EXPECT_EQ(count, 1u);

    mtsSetScriptedTime(5.0);
    std::unique_ptr<cmnGenericObject> created(cmnClassRegister::Create("mtsIntervalStatistics"));
    mtsIntervalStatistics * received = dynamic_cast<mtsIntervalStatistics *>(created.get());
    ASSERT_NE(received, nullptr);
    received->DeSerializeRaw(stream);
    EXPECT_EQ(received->Timestamp(), 9.5);
    EXPECT_EQ(received->GetAvg(), 3.0);
    EXPECT_EQ(received->GetNumberOfSamples(), 1u);
    // read at 5.0: no publication until after 6.0, then with the sender's sample counted
    Feed(*received, {{5.9, 7.0}});
    EXPECT_EQ(received->GetAvg(), 3.0);
    Feed(*received, {{6.25, 6.0}});
    // (5 + 7 + 6) / 3, where the 5 arrived in the stream, as did the minimum of 4.
    EXPECT_EQ(received->GetAvg(), 6.0);
    EXPECT_EQ(received->GetMin(), 4.0);
    EXPECT_EQ(received->GetMax(), 7.0);

    // 70 bytes end inside the double at offset 68.
    std::stringstream shortStream(bytes.substr(0, 70));
    EXPECT_THROW(received->DeSerializeRaw(shortStream), std::runtime_error);
}

TEST(mtsIntervalStatistics, TextAndColumnForms)
{
    mtsSetScriptedTime(0.0);
    mtsIntervalStatistics statistics;
    statistics.SetTimestamp(2.5);
    Feed(statistics, {{0.5, 2.0}, {1.5, 4.0}});
    // The period reads 1 although this interval closed only at 1.5 s.
    EXPECT_EQ(statistics.ToString(), "TimeStamp: 2.5 Avg: 3 StdDev: 1 Max: 4 Min: 2 Period: 1");

    std::stringstream header;
    statistics.ToStreamRaw(header, ',', true, "s");
    EXPECT_EQ(header.str(), "s-timestamp,s-automatic-timestamp,s-valid,"
                            "s-TimeStamp,s-Avg,s-StdDev,s-Max,s-Min,s-Period");
    std::stringstream data;
    statistics.ToStreamRaw(data, ',');
    EXPECT_EQ(data.str(), "2.5,1,0,2.5,3,1,4,2,1");
}
