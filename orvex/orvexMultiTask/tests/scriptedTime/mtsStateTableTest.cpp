/*
 * Checks the state table's own bookkeeping under a scripted clock: its columns, the ring of rows,
 * which indexes are still readable, the times of a cycle and the text output. Tests add elements,
 * then let Advance copy their current values into the row being written, make that row the latest
 * and move the writer on. Values are read back through typed accessors with a state index, which
 * pairs a ring position with a tick count so that a reused row can be recognised. Tests concerned
 * with time run Start and Advance at set moments; the others call Advance alone and leave the
 * clock at 0.
 */
#include "mtsScriptedTime.h"

#include <mtsStateTable.h>

#include <cmnLogCapture.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {
    // Class-level lines of the table are all shown while a test runs.
    class mtsStateTableTest: public ::testing::Test
    {
    protected:
        // Some tests look for lines in the log, which the mask must let through. The clock starts
        // at 0.0, which also serves as the start of the first period.
        void SetUp(void) override {
            cmnLogger::SetMaskClass("mtsStateTable", CMN_LOG_ALLOW_ALL);
            mtsSetScriptedTime(0.0);
        }
        void TearDown(void) override {
            // The mask is set by class name and not by table, so it is put back for the tests that
            // follow.
            cmnLogger::SetMaskClass("mtsStateTable", CMN_LOG_ALLOW_DEFAULT);
        }

        // One cycle of the owner: Start at tic, Advance at toc.
        static void Cycle(mtsStateTable & table, double tic, double toc) {
            mtsSetScriptedTime(tic);
            table.Start();
            mtsSetScriptedTime(toc);
            table.Advance();
        }
    };
}

TEST_F(mtsStateTableTest, ShortHistoriesAreLengthenedToThreeRows)
{
    struct Case { int32_t Requested; uint32_t Length; uint32_t BatchSize; bool Logged; };
    // The batch size is a third of the final length, rounded down: 5 gives 1, 6 gives 2 and 300
    // gives 100. Requests of 1 and 2 are raised to 3 and logged; a request of 3 is already long
    // enough and logs nothing.
    const Case cases[] = {
        {1, 3, 1, true}, {2, 3, 1, true}, {3, 3, 1, false}, {5, 5, 1, false}, {6, 6, 2, false}, {300, 300, 100, false},
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.Requested);
        // Has to exist before the table, because the line is written by the constructor.
        cmnLogCapture log;
        mtsStateTable table(c.Requested, "table");
        EXPECT_EQ(table.GetHistoryLength(), c.Length);
        EXPECT_EQ(table.GetBatchSize(), c.BatchSize);
        EXPECT_EQ(cmnTestContains(log.Text(), "M- Class mtsStateTable: constructor: history lenght sets to 3 (minimum required)"),
                  c.Logged);
        EXPECT_EQ(table.GetLatestIndex().Length(), static_cast<int32_t>(c.Length));
    }
}

TEST_F(mtsStateTableTest, OwnColumnsComeFirstAndElementsAreFoundByNameOrObject)
{
    mtsStateTable table(5, "StateTable");
    mtsDouble position(1.0);
    mtsIntervalStatistics statistics;
    // The table's own four columns take ids 0 to 3, so the first added element gets 4.
    EXPECT_EQ(table.AddElement(position, "Position"), 4);
    EXPECT_EQ(table.NewElement("Statistics", &statistics), 5);

    const char * names[] = {"Toc", "Tic", "Period", "PeriodStatistics", "Position", "Statistics"};
    for (int32_t id = 0; id < 6; ++id) {
        EXPECT_EQ(table.GetColumnId(names[id]), id);
        ASSERT_NE(table.GetAccessor(names[id]), nullptr);
        EXPECT_EQ(table.GetAccessor(names[id])->GetId(), id);
    }
    // An unknown name gives -1 as an id and null as an accessor, so callers have to test for
    // different values.
    EXPECT_EQ(table.GetColumnId("Velocity"), -1);
    EXPECT_EQ(table.GetAccessor("Velocity"), nullptr);
    EXPECT_EQ(table.GetAccessor(position), table.GetAccessor("Position"));
    // Equal in value but another object: the lookup goes by identity and finds nothing.
    const mtsDouble copy(position);
    EXPECT_EQ(table.GetAccessor(copy), nullptr);

    EXPECT_EQ(table.ToString(), "State Table: StateTable\nTicks : [0]Toc : [1]Tic : [2]Period : "
                                "[3]PeriodStatistics : [4]Position : [5]Statistics\n");
}

TEST_F(mtsStateTableTest, WriteRefusesWhatNamesNoColumnOrIsOfAnotherType)
{
    mtsStateTable table(3, "table");
    mtsDouble position(1.0);
    const int32_t id = table.AddElement(position, "Position");
    struct Case { int32_t Id; const char * Line; };
    // The id -1, which a failed name lookup returns, has a message of its own; other ids without a
    // column, negative or too large, share the second one. The last case has a valid id and fails
    // on the type of the value.
    const Case cases[] = {
        {-1, "Write: object must be created using NewElement "},
        {99, "Write: no state data array corresponding to given id: 99"},
        {-7, "Write: no state data array corresponding to given id: -7"},
        {id, "Write: error setting data array value in id: 4"},
    };
    const mtsIntervalStatistics wrongType;
    for (const Case & c : cases) {
        cmnLogCapture log;
        // The casts give both branches of the conditional one common type.
        EXPECT_FALSE(table.Write(c.Id, (c.Id == id) ? static_cast<const mtsGenericObject &>(wrongType)
                                                     : static_cast<const mtsGenericObject &>(mtsDouble(5.0))));
        EXPECT_TRUE(cmnTestContains(log.Text(), c.Line)) << log.Text();
    }
    mtsDouble read;
    // Completes a row, so that GetLatest has something valid to return.
    table.Advance();
    ASSERT_TRUE(static_cast<mtsStateTable::Accessor<mtsDouble> *>(table.GetAccessor(position))->GetLatest(read));
    EXPECT_EQ(read.Value, 1.0);

    // Write stores into the row being written, but the element still holds 1.0 and Advance copies
    // it over the 2.0. To change what is recorded, change the element.
    EXPECT_TRUE(table.Write(id, mtsDouble(2.0)));
    table.Advance();
    EXPECT_TRUE(static_cast<mtsStateTable::Accessor<mtsDouble> *>(table.GetAccessor(position))->GetLatest(read));
    EXPECT_EQ(read.Value, 1.0) << "Advance records the element over what Write stored";
}

TEST_F(mtsStateTableTest, RingPositionsFollowTheCycles)
{
    mtsStateTable table(3, "table");
    // Before the first Advance, reader and writer share position 0.
    EXPECT_EQ(table.GetLatestIndex().Index(), 0);
    EXPECT_EQ(table.GetWriterIndex().Index(), 0);
    struct Expected { int32_t Reader; uint64_t ReaderTicks; int32_t Writer; uint64_t WriterTicks; };
    // Each Advance hands the writer's row to the reader and moves the writer one position on,
    // modulo 3. Ticks keep growing across the wrap: the third Advance puts the writer at position
    // 0 with ticks 3, so the position alone does not identify a row.
    const Expected expected[] = {{0, 0, 1, 1}, {1, 1, 2, 2}, {2, 2, 0, 3}, {0, 3, 1, 4}};
    for (const Expected & e : expected) {
        table.Advance();
        EXPECT_EQ(table.GetLatestIndex().Index(), e.Reader);
        EXPECT_EQ(table.GetLatestIndex().Ticks(), e.ReaderTicks);
        EXPECT_EQ(table.GetWriterIndex().Index(), e.Writer);
        EXPECT_EQ(table.GetWriterIndex().Ticks(), e.WriterTicks);
    }
}

TEST_F(mtsStateTableTest, AnIndexStaysValidUntilItsRowIsReused)
{
    for (const int32_t length : {3, 5, 8}) {
        mtsStateTable table(length, "table");
        mtsDouble value(0.0);
        table.AddElement(value, "Value");
        mtsStateTable::Accessor<mtsDouble> * accessor =
            dynamic_cast<mtsStateTable::Accessor<mtsDouble> *>(table.GetAccessor(value));
        ASSERT_NE(accessor, nullptr);
        const int n = 4;
        for (int cycle = 1; cycle <= n; ++cycle) {
            value = static_cast<double>(cycle);
            table.Advance();
        }
        // Taken after the fourth Advance, so it names the row that holds 4.0, with ticks 3.
        const mtsStateIndex index = table.GetLatestIndex();
        EXPECT_EQ(index.Ticks(), static_cast<uint64_t>(n - 1));
        mtsDouble read;
        for (int cycle = n + 1; cycle <= n + length + 1; ++cycle) {
            value = static_cast<double>(cycle);
            table.Advance();
            SCOPED_TRACE("length " + std::to_string(length) + ", after Advance " + std::to_string(cycle));
            // The index fails as soon as the writer enters its row, not when that row is
            // completed. For length 3 the row of ticks 3 lies at position 0; the writer is at
            // position 2 after Advance 5 and at 0 after Advance 6, so 5 is the last valid one.
            const bool valid = (cycle <= n + length - 2);
            EXPECT_EQ(table.ValidateIndex(index), valid);
            EXPECT_EQ(accessor->Get(index, read), valid);
            if (valid) {
                // As long as the index is valid, the old value is returned although the element
                // has changed since.
                EXPECT_EQ(read.Value, static_cast<double>(n));
            }
        }
    }
}

TEST_F(mtsStateTableTest, NoCompletedRowNoValidRead)
{
    mtsStateTable table(4, "table");
    mtsDouble value(3.0);
    table.AddElement(value, "Value");
    mtsStateTable::Accessor<mtsDouble> * accessor =
        dynamic_cast<mtsStateTable::Accessor<mtsDouble> *>(table.GetAccessor(value));
    ASSERT_NE(accessor, nullptr);
    mtsDouble read;
    // before the first Advance the latest row is the one being written
    EXPECT_FALSE(accessor->GetLatest(read));
    EXPECT_EQ(read.Value, 3.0);
    table.Advance();
    EXPECT_TRUE(accessor->GetLatest(read));
    // The writer's row is refused even after a row has been completed, as its contents are not
    // final before the next Advance.
    EXPECT_FALSE(accessor->Get(table.GetWriterIndex(), read));
    // indexes naming no row of this table read nothing
    read = -1.0;
    // Positions 4 and -1 lie just outside the rows 0 to 3 of this table. Here the output stays at
    // its marker -1.0, so no row was read at all.
    for (const mtsStateIndex & foreign : {mtsStateIndex(0.0, 4, 0, 8), mtsStateIndex(0.0, -1, 0, 4)}) {
        EXPECT_FALSE(accessor->Get(foreign, read));
        EXPECT_FALSE(table.ValidateIndex(foreign));
        EXPECT_EQ(read.Value, -1.0);
    }
}

TEST_F(mtsStateTableTest, TimesAndPeriodsOfTheCycles)
{
    mtsStateTable table(4, "table");
    mtsDouble automatic(1.0);
    mtsDouble manual(2.0);
    // With automatic stamping off, the element keeps its own timestamp of 42; the other one is
    // stamped with the time of Start.
    manual.SetAutomaticTimestamp(false);
    manual.SetTimestamp(42.0);
    table.AddElement(automatic, "Automatic");
    table.AddElement(manual, "Manual");

    // periods 0.5 (from 0.0), 1.0, 1.25, 2.0, 3.0
    const double tics[] = {0.5, 1.5, 2.75, 4.75, 7.75};
    // n periods over n, then the last three
    const double averages[] = {0.5, 0.75, 2.75 / 3.0, 4.25 / 3.0, 6.25 / 3.0};
    // Times are sums of binary fractions, so exact comparison is sound. After the fourth cycle the
    // average drops the first period: 1.0 + 1.25 + 2.0 = 4.25, over 3.
    for (size_t cycle = 0; cycle < 5; ++cycle) {
        Cycle(table, tics[cycle], tics[cycle] + 0.125);
        SCOPED_TRACE(cycle);
        EXPECT_EQ(table.GetAveragePeriod(), averages[cycle]);
        const mtsStateIndex latest = table.GetLatestIndex();
        // The timestamp of a row is the time of Start, not that of Advance 0.125 s later.
        EXPECT_EQ(latest.Timestamp(), tics[cycle]);
        mtsDouble read;
        ASSERT_TRUE(static_cast<mtsStateTable::Accessor<mtsDouble> *>(table.GetAccessor("Tic"))->Get(latest, read));
        EXPECT_EQ(read.Value, tics[cycle]);
        ASSERT_TRUE(static_cast<mtsStateTable::Accessor<mtsDouble> *>(table.GetAccessor("Toc"))->Get(latest, read));
        EXPECT_EQ(read.Value, tics[cycle] + 0.125);
        EXPECT_EQ(read.Timestamp(), 0.0) << "Toc is not stamped";
        ASSERT_TRUE(static_cast<mtsStateTable::Accessor<mtsDouble> *>(table.GetAccessor("Period"))->Get(latest, read));
        // There is no earlier Start in the first cycle, so its period is counted from 0.0.
        EXPECT_EQ(read.Value, tics[cycle] - (cycle ? tics[cycle - 1] : 0.0));
        ASSERT_TRUE(static_cast<mtsStateTable::Accessor<mtsDouble> *>(table.GetAccessor("Automatic"))->Get(latest, read));
        EXPECT_EQ(read.Timestamp(), tics[cycle]);
        ASSERT_TRUE(static_cast<mtsStateTable::Accessor<mtsDouble> *>(table.GetAccessor("Manual"))->Get(latest, read));
        EXPECT_EQ(read.Timestamp(), 42.0);
    }
    // the statistics are fed the periods; from the second cycle on each one ends an interval
    EXPECT_EQ(table.GetPeriodStatistics().GetAvg(), 3.0);
}

TEST_F(mtsStateTableTest, DelayedIndexLagsByTheDelay)
{
    mtsStateTable table(10, "table");
    // SetDelay returns the delay it replaces, so the second call shows that 3 had been set and
    // leaves 2 in force.
    EXPECT_EQ(table.SetDelay(3), 0u);
    EXPECT_EQ(table.SetDelay(2), 3u);
    for (uint64_t cycle = 1; cycle <= 14; ++cycle) {
        table.Advance();
        const uint64_t latest = cycle - 1;
        // Until enough rows exist, the delayed index stays on the first one. In cycle 5 the latest
        // ticks are 4 and the delayed ones 2.
        const uint64_t delayed = (latest >= 2) ? latest - 2 : 0;
        EXPECT_EQ(table.GetDelayedIndex().Ticks(), delayed);
        // Fourteen cycles take the delayed index past the end of the ring: in cycle 14 its ticks
        // are 11 and its position is 1.
        EXPECT_EQ(table.GetDelayedIndex().Index(), static_cast<int32_t>(delayed % 10));
        EXPECT_TRUE(table.ValidateIndex(table.GetDelayedIndex()));
    }
}

TEST_F(mtsStateTableTest, RowsAsText)
{
    mtsStateTable table(3, "table");
    mtsDouble value(5.0);
    // Stops Advance from stamping the element, so the text of the recorded value equals that of
    // the element itself.
    value.SetAutomaticTimestamp(false);
    const int32_t id = table.AddElement(value, "Value");
    table.Advance();

    std::stringstream dump;
    // Columns are printed in the order asked for, and the id 77, which names no column, is left
    // out of the output without stopping it.
    const int32_t ids[] = {id, 77, 0};
    table.DumpRows(dump, ids, 3);
    const std::string row = value.ToString();
    const std::string toc = mtsDouble(0.0).ToString();
    // Lines begin with the ring position and the ticks. One Advance has put the reader on row 0
    // and the writer on row 1. Rows 1 and 2 show the value although no cycle completed them:
    // adding an element fills the whole history with its current value.
    EXPECT_EQ(dump.str(), "[4]Value : [0]Toc : \n"
                          "0 0  [4] " + row + " :  [0] " + toc + " : <-- Index for Reader\n"
                          "1 1  [4] " + row + " :  [0] " + toc + " : <== Index for Writer\n"
                          "2 0  [4] " + row + " :  [0] " + toc + " : \n");

    // rows of tick count 0 are skipped on request: the first cycle's and those never written
    std::stringstream all;
    table.WriteRows(all, true);
    // Row 0 has ticks 0 as the first cycle and row 2 as an unused row, which leaves just the
    // writer's row 1.
    EXPECT_EQ(all.str().substr(0, 4), "1 1 ");
    // The first line break is also the last character, so exactly one line was written.
    EXPECT_EQ(all.str().find('\n'), all.str().size() - 1);

    // A null element is skipped in the same way as an unknown id.
    const mtsGenericObject * elements[] = {&value, nullptr};
    std::stringstream byElement;
    table.WriteRows(byElement, elements, 2);
    EXPECT_EQ(byElement.str(), "0 0 " + row + " \n1 1 " + row + " \n2 0 " + row + " \n");

    std::stringstream accessorText;
    table.GetAccessor(value)->ToStream(accessorText, table.GetLatestIndex());
    EXPECT_EQ(accessorText.str(), row);
}

TEST_F(mtsStateTableTest, CleanupWarnsOfARunningCollection)
{
    mtsStateTable table(6, "Arm");
    // One capture serves both halves of the test and is cleared in between, so that the first
    // Cleanup cannot answer for the second.
    cmnLogCapture log;
    table.Cleanup();
    EXPECT_TRUE(cmnTestContains(log.Text(), "Cleanup: state table \"Arm\""));
    EXPECT_FALSE(cmnTestContains(log.Text(), "has not been stopped"));

    mtsSetScriptedTime(1.0);
    table.DataCollectionStart(mtsDouble(0.0));
    table.Start();
    // The request alone does not start collecting; this Advance does, and the warning depends on
    // that state.
    table.Advance();
    ASSERT_TRUE(table.IsCollecting());
    log.Clear();
    table.Cleanup();
    // The text stops before the line number, so edits to the table's source do not break the test.
    EXPECT_TRUE(cmnTestContains(log.Text(), "E- Class mtsStateTable: File: mtsStateTable.cpp Line: "));
    EXPECT_TRUE(cmnTestContains(log.Text(), "Cleanup: data collection for state table \"Arm\" has not been stopped.  It is possible "
                                            "that the state collector will look for this state table after it has been deleted."));
}
