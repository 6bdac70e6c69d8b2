/*
 * Checks the forms in which a state index, and a range made of two of them, leave the program: raw
 * bytes, readable text and delimited columns, plus creation by registered name. Objects are
 * written to a string stream, compared with the expected bytes or text, and for the raw form read
 * back into a second object. The raw form of an index omits its timestamp header, while the column
 * form shows it.
 */
#include <mtsStateIndex.h>
#include <mtsStateTable.h>

#include <cmnClassRegister.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

TEST(mtsStateIndex, RawFormIsSixteenBytesAndLeavesTheReceiversHeader)
{
    const mtsStateIndex sent(12.5, 7, 0x0102030405060708ULL, 300);
    std::stringstream stream;
    sent.SerializeRaw(stream);
    const std::string bytes = stream.str();
    ASSERT_EQ(bytes.size(), 16u);
    // The fields lie packed at offsets 0, 4 and 12, so 4 + 8 + 4 = 16 bytes. The ticks start off
    // an 8-byte boundary, which is why they are copied out with memcpy and not read through a
    // pointer.
    int32_t index = 0;
    uint64_t ticks = 0;
    int32_t length = 0;
    std::memcpy(&index, bytes.data(), 4);
    std::memcpy(&ticks, bytes.data() + 4, 8);
    std::memcpy(&length, bytes.data() + 12, 4);
    EXPECT_EQ(index, 7);
    EXPECT_EQ(ticks, 0x0102030405060708ULL);
    EXPECT_EQ(length, 300);

    mtsStateIndex received;
    // The receiver's header differs from the sent one (12.5, not automatic, valid), so a header
    // that travelled along would show in the checks below.
    received.SetTimestamp(3.0);
    received.SetAutomaticTimestamp(true);
    received.DeSerializeRaw(stream);
    EXPECT_EQ(received.Index(), 7);
    EXPECT_EQ(received.Ticks(), 0x0102030405060708ULL);
    EXPECT_EQ(received.Length(), 300);
    EXPECT_EQ(received.Timestamp(), 3.0);
    EXPECT_TRUE(received.AutomaticTimestamp());
    EXPECT_FALSE(received.Valid());

    // Ten bytes hold the index and only 6 of the 8 tick bytes, so reading must throw.
    std::stringstream shortStream(bytes.substr(0, 10));
    EXPECT_THROW(received.DeSerializeRaw(shortStream), std::runtime_error);
}

TEST(mtsStateIndex, TextAndColumnForms)
{
    const mtsStateIndex index(1.5, 2, 41, 5);
    EXPECT_EQ(index.ToString(), "Index = 2, Ticks = 41, Length = 5");
    EXPECT_FALSE(index.AutomaticTimestamp());
    EXPECT_TRUE(index.Valid());

    std::stringstream header;
    index.ToStreamRaw(header, ',', true, "i");
    EXPECT_EQ(header.str(), "i-timestamp,i-automatic-timestamp,i-valid,i-timeindex,i-timeticks,i-bufferlength");
    std::stringstream data;
    index.ToStreamRaw(data, ',');
    EXPECT_EQ(data.str(), "1.5,0,1,2,41,5");
}

TEST(mtsStateTableIndexRange, RawFormCarriesFirstAndLast)
{
    mtsStateTable::IndexRange sent;
    sent.SetTimestamp(4.25);
    sent.SetValid(true);
    sent.First = mtsStateIndex(4.0, 3, 103, 300);
    sent.Last = mtsStateIndex(4.25, 102, 202, 300);
    std::stringstream stream;
    sent.SerializeRaw(stream);
    // One 10-byte header for the range, then two bare index bodies; the timestamps 4.0 and 4.25 of
    // First and Last are not sent.
    EXPECT_EQ(stream.str().size(), 10u + 16u + 16u);

    // as it arrives from another process: created by its registered name
    std::unique_ptr<cmnGenericObject> created(cmnClassRegister::Create("mtsStateTableIndexRange"));
    mtsStateTable::IndexRange * received = dynamic_cast<mtsStateTable::IndexRange *>(created.get());
    ASSERT_NE(received, nullptr);
    received->DeSerializeRaw(stream);
    EXPECT_EQ(received->Timestamp(), 4.25);
    EXPECT_TRUE(received->Valid());
    EXPECT_EQ(received->First.Index(), 3);
    EXPECT_EQ(received->First.Ticks(), 103u);
    EXPECT_EQ(received->Last.Index(), 102);
    EXPECT_EQ(received->Last.Ticks(), 202u);
    EXPECT_EQ(received->Last.Length(), 300);
}

TEST(mtsStateTableIndexRange, ColumnFormNestsBothIndexes)
{
    mtsStateTable::IndexRange range;
    range.First = mtsStateIndex(0.0, 1, 2, 3);
    range.Last = mtsStateIndex(0.0, 4, 5, 3);
    std::stringstream header;
    range.ToStreamRaw(header, ' ', true, "r");
    // The double dash arises from nesting: the range passes "rfirst-" as prefix, and the index
    // adds its own "-" before each name.
    EXPECT_EQ(header.str(),
              "r-timestamp r-automatic-timestamp r-valid "
              "rfirst--timestamp rfirst--automatic-timestamp rfirst--valid rfirst--timeindex rfirst--timeticks rfirst--bufferlength "
              "rlast--timestamp rlast--automatic-timestamp rlast--valid rlast--timeindex rlast--timeticks rlast--bufferlength");
    std::stringstream data;
    range.ToStreamRaw(data, ' ');
    // Three header columns of the range (0 1 0: automatic, not valid), then six per index, whose
    // constructor makes them valid and not automatic (0 0 1).
    EXPECT_EQ(data.str(), "0 1 0 0 0 1 1 2 3 0 0 1 4 5 3");
}

TEST(mtsStateIndex, RegisteredForCreationByName)
{
    const mtsStateIndex original(2.0, 1, 9, 4);
    // Unlike the raw form, a copy made by name keeps the timestamp.
    std::unique_ptr<cmnGenericObject> copy(cmnClassRegister::Create("mtsStateIndex", original));
    const mtsStateIndex * index = dynamic_cast<const mtsStateIndex *>(copy.get());
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->Ticks(), 9u);
    EXPECT_EQ(index->Timestamp(), 2.0);
    EXPECT_EQ(cmnClassRegister::FindClassServices("mtsStateIndex")->GetLibraryName(), "orvexMultiTask");
}
