/*
 * Builds columns of value objects from an example and checks how rows are filled, replaced,
 * copied, resized and exported as ranges into a history. Values go in through Set or Create and
 * are looked at through Row, Element, Get and GetHistory. Refused calls are judged by their return
 * value and, in most cases, also by the logged line and by the old content still being in place.
 */
#include <mtsHistory.h>
#include <mtsIntervalStatistics.h>
#include <mtsStateArray.h>

#include <cmnLogCapture.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
    // A column of L rows whose row r holds the value r.
    mtsStateArray<mtsDouble> NumberedColumn(size_t length)
    {
        // The filler -1 is no row number, so a row that Set did not reach cannot pass for a
        // numbered one.
        mtsStateArray<mtsDouble> column(mtsDouble(-1.0), length);
        for (size_t row = 0; row < length; ++row) {
            column.Set(row, mtsDouble(static_cast<double>(row)));
        }
        return column;
    }
}

TEST(mtsStateArray, RowsStartAsCopiesOfTheExample)
{
    mtsDouble example(2.5);
    // A timestamp other than the default 0 shows that rows take the example's header as well as
    // its value.
    example.SetTimestamp(1.0);
    const mtsStateArray<mtsDouble> column(example, 4);
    ASSERT_EQ(column.GetNumberOfRows(), 4u);
    for (size_t row = 0; row < 4; ++row) {
        EXPECT_EQ(column.Row(row).Value, 2.5);
        EXPECT_EQ(column.Element(row).Timestamp(), 1.0);
    }
}

TEST(mtsStateArray, ProxyColumnTakesAReferenceProxy)
{
    mtsStateArray<mtsDouble> column(mtsDouble(0.0), 3);
    column.Element(1).SetAutomaticTimestamp(false);
    double variable = 7.25;
    mtsGenericObjectProxyRef<double> reference(variable);
    reference.SetTimestamp(3.5);
    ASSERT_TRUE(column.Set(1, reference));
    EXPECT_EQ(column.Row(1).Value, 7.25);
    EXPECT_EQ(column.Row(1).Timestamp(), 3.5);
    EXPECT_TRUE(column.Row(1).Valid());
    EXPECT_FALSE(column.Row(1).AutomaticTimestamp());

    mtsDouble out;
    ASSERT_TRUE(column.Get(1, out));
    EXPECT_EQ(out.Value, 7.25);
    // The target row comes first and the source second: row 2 still holds the example's 0 here and
    // takes 7.25 from row 1.
    column.Copy(2, 1);
    EXPECT_EQ(column.Row(2).Value, 7.25);
}

TEST(mtsStateArray, ObjectsOfAnotherClassAreRefused)
{
    mtsStateArray<mtsDouble> column(mtsDouble(1.0), 3);
    mtsIntervalStatistics statistics;
    cmnLogCapture log;
    EXPECT_FALSE(column.Set(0, statistics));
    EXPECT_TRUE(cmnTestContains(log.Text(), "mtsStateArray::Set -- type mismatch, expected mtsGenericObjectProxy<double>"));
    EXPECT_EQ(column.Row(0).Value, 1.0);

    log.Clear();
    EXPECT_FALSE(column.Get(0, statistics));
    EXPECT_TRUE(cmnTestContains(log.Text(), "mtsStateArray::Get -- type mismatch, expected mtsGenericObjectProxy<double>"));

    // the statistics column takes only statistics
    mtsStateArray<mtsIntervalStatistics> statisticsColumn(statistics, 3);
    log.Clear();
    EXPECT_FALSE(statisticsColumn.Set(0, mtsDouble(1.0)));
    EXPECT_TRUE(cmnTestContains(log.Text(), "expected mtsIntervalStatistics"));
}

TEST(mtsStateArray, CreateResizesFromAnExampleOfItsType)
{
    mtsStateArray<mtsDouble> column(mtsDouble(1.0), 3);
    const mtsDouble example(9.0);
    // Growing from 3 to 5 rows leaves the old row 2 at 1.0 and fills the new rows 3 and 4 from the
    // example; on success the column returns itself.
    EXPECT_EQ(column.Create(&example, 5), &column);
    ASSERT_EQ(column.GetNumberOfRows(), 5u);
    EXPECT_EQ(column.Row(2).Value, 1.0);
    EXPECT_EQ(column.Row(3).Value, 9.0);
    EXPECT_EQ(column.Row(4).Value, 9.0);

    cmnLogCapture log;
    const mtsIntervalStatistics other;
    // A wrong or null example yields null, and the row count stays 5 instead of becoming 8.
    EXPECT_EQ(column.Create(&other, 8), nullptr);
    EXPECT_TRUE(cmnTestContains(log.Text(), "mtsStateArray: Create used with an object example of the wrong type, received: "
                                            "mtsIntervalStatistics while expecting mtsDouble"));
    EXPECT_EQ(column.Create(nullptr, 8), nullptr);
    EXPECT_EQ(column.GetNumberOfRows(), 5u);
}

TEST(mtsStateArray, GetHistoryCopiesRangesOldestFirst)
{
    const size_t length = 6;
    const mtsStateArray<mtsDouble> column = NumberedColumn(length);
    struct Case { size_t Start; size_t End; std::vector<double> Rows; };
    // Both ends belong to the range, and a start above the end wraps past the last row: 4 to 1 of
    // 6 rows gives 4, 5, 0, 1.
    const Case cases[] = {
        {2, 2, {2}},
        {1, 3, {1, 2, 3}},
        {4, 1, {4, 5, 0, 1}},
        // ranges naming every row, plain and wrapping
        {0, 5, {0, 1, 2, 3, 4, 5}},
        {3, 2, {3, 4, 5, 0, 1, 2}},
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(std::to_string(c.Start) + " .. " + std::to_string(c.End));
        mtsDoubleHistory history;
        // One sample more than the column has rows, so the marker at index 6 lies beyond even a
        // full range and shows a write past it.
        history.SetHistorySize(length + 1);
        history.Element(length).Value = -7.0;
        ASSERT_TRUE(column.GetHistory(c.Start, c.End, history));
        for (size_t item = 0; item < c.Rows.size(); ++item) {
            EXPECT_EQ(history.Element(item).Value, c.Rows[item]);
        }
        EXPECT_EQ(history.Element(length).Value, -7.0) << "samples beyond the range stay";
    }
}

TEST(mtsStateArray, GetHistoryRefusesAHistoryTooSmall)
{
    const mtsStateArray<mtsDouble> column = NumberedColumn(6);
    struct Case { size_t Start; size_t End; size_t Size; const char * Line; };
    // From 4 to 1 the copy needs (6 - 4) + (1 + 1) = 4 samples, one more than the 3 offered.
    const Case cases[] = {
        {4, 1, 3, "provided array too small, size = 3, requested copy = 4"},
        // every row: counted as 6, never as 0
        {3, 2, 5, "provided array too small, size = 5, requested copy = 6"},
        {0, 5, 0, "provided array too small, size = 0, requested copy = 6"},
    };
    for (const Case & c : cases) {
        mtsDoubleHistory history;
        history.SetHistorySize(c.Size);
        for (size_t item = 0; item < c.Size; ++item) {
            history.Element(item).Value = -1.0;
        }
        cmnLogCapture log;
        EXPECT_FALSE(column.GetHistory(c.Start, c.End, history));
        EXPECT_TRUE(cmnTestContains(log.Text(), std::string("Class mtsStateArray: GetHistory(): ") + c.Line)) << log.Text();
        // A refusal must not leave a partial copy behind. With size 0 both loops are empty, and
        // just the result and the log line count.
        for (size_t item = 0; item < c.Size; ++item) {
            EXPECT_EQ(history.Element(item).Value, -1.0);
        }
    }
}
