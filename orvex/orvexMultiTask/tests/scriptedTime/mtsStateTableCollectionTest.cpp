/*
 * Runs a state table under a scripted clock and checks which data collection events it sends, in
 * which cycle and over which rows. The fixture binds recording commands to a table; its cycle
 * helper sets the clock, calls Start, counts the cycle and calls Advance, during which the
 * commands append to one shared log. Start and stop requests merely schedule a change that a later
 * Advance carries out, so a test makes its request, runs cycles and then reads the log. Clearing
 * the recorded events between phases leaves the cycle count and the clock running on.
 */
#include "mtsScriptedTime.h"

#include <mtsCommandVoid.h>
#include <mtsCommandWriteBase.h>
#include <mtsStateTable.h>

#include <cmnLogCapture.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
    // What the table announced, in order, with the cycle (number of Advance calls) of each event.
    struct Event
    {
        std::string Name;
        int Cycle;
        // Both ends of a batch are inclusive. Events without a range leave 0 here, which is also
        // the tick count of a table's first row, so the name has to be checked before the ticks
        // mean anything.
        uint64_t FirstTicks;
        uint64_t LastTicks;
        // Payload of an event sent with an mtsUInt, such as Progress or CollectionStopped; 0 for
        // the others.
        unsigned int Count;
    };

    class EventLog
    {
    public:
        std::vector<Event> Events;
        // Advanced by the fixture and read by the commands, which is how an event learns its cycle
        // without asking the table.
        int Cycle = 0;
    };

    class VoidEvent: public mtsCommandVoid
    {
    public:
        // The base gets a null callable because Execute is overridden and uses just the name and
        // the log.
        VoidEvent(const std::string & name, EventLog & log): mtsCommandVoid(nullptr, name), Log(log) {}
        mtsExecutionResult Execute(mtsBlockingType blocking) override {
            EXPECT_EQ(blocking, MTS_NOT_BLOCKING_CALL);
            Log.Events.push_back(Event{Name, Log.Cycle, 0, 0, 0});
            return mtsExecutionResult::RESULT_SUCCEEDED;
        }
        EventLog & Log;
    };

    // One class serves the events with a payload: the dynamic type of the argument decides which
    // fields of the record are filled. An argument of neither type is still logged, with zeros.
    class WriteEvent: public mtsCommandWriteBase
    {
    public:
        WriteEvent(const std::string & name, EventLog & log): mtsCommandWriteBase(name), Log(log) {}
        mtsExecutionResult Execute(const mtsGenericObject & argument, mtsBlockingType blocking) override {
            EXPECT_EQ(blocking, MTS_NOT_BLOCKING_CALL);
            Event event{Name, Log.Cycle, 0, 0, 0};
            if (const mtsStateTable::IndexRange * range = dynamic_cast<const mtsStateTable::IndexRange *>(&argument)) {
                event.FirstTicks = range->First.Ticks();
                event.LastTicks = range->Last.Ticks();
                EXPECT_TRUE(range->Valid());
                EXPECT_FALSE(range->AutomaticTimestamp());
            } else if (const mtsUInt * count = dynamic_cast<const mtsUInt *>(&argument)) {
                event.Count = count->Value;
            }
            Log.Events.push_back(event);
            return mtsExecutionResult::RESULT_SUCCEEDED;
        }
        void ToStream(std::ostream & outputStream) const override {
            outputStream << Name;
        }
        EventLog & Log;
    };

    // A table whose events are recorded; each cycle lasts 0.1 s of scripted time from Now.
    class mtsStateTableCollectionTest: public ::testing::Test
    {
    protected:
        void SetUp(void) override {
            cmnLogger::SetMaskClass("mtsStateTable", CMN_LOG_ALLOW_ALL);
            mtsSetScriptedTime(Now);
        }
        void TearDown(void) override {
            cmnLogger::SetMaskClass("mtsStateTable", CMN_LOG_ALLOW_DEFAULT);
        }

        // Three of the four arguments have the same type, so swapping them would compile and
        // merely mislabel the events. The table keeps using these fixture members during Advance;
        // the tables are locals of the tests and so are gone before the members are destroyed.
        void Bind(mtsStateTable & table) {
            table.SetDataCollectionEvents(&BatchReady, &CollectionStarted, &CollectionStopped, &Progress);
        }
        void Cycles(mtsStateTable & table, int count) {
            for (int cycle = 0; cycle < count; ++cycle) {
                mtsSetScriptedTime(Now);
                table.Start();
                // Counted before Advance, so events sent from it carry a cycle number starting at
                // 1, while the row they concern has ticks starting at 0: cycle 6 completes the row
                // of ticks 5.
                ++Log.Cycle;
                table.Advance();
                // The clock is left at the start of the next cycle, so a request with delay 0 made
                // between two calls is due in the very next cycle.
                Now += 0.1;
                mtsSetScriptedTime(Now);
            }
        }
        std::vector<std::string> Names(void) const {
            std::vector<std::string> names;
            for (const Event & event : Log.Events) {
                names.push_back(event.Name);
            }
            return names;
        }

        double Now = 10.0;
        // Declared before the commands, which hold a reference to it.
        EventLog Log;
        WriteEvent BatchReady{"BatchReady", Log};
        VoidEvent CollectionStarted{"CollectionStarted", Log};
        WriteEvent CollectionStopped{"CollectionStopped", Log};
        WriteEvent Progress{"Progress", Log};
    };
}

TEST_F(mtsStateTableCollectionTest, BatchesOfAThirdOfTheHistory)
{
    mtsStateTable table(300, "table");
    Bind(table);
    Cycles(table, 5);
    table.DataCollectionStart(mtsDouble(0.0));
    Cycles(table, 1);
    ASSERT_EQ(Names(), std::vector<std::string>({"CollectionStarted"}));
    EXPECT_EQ(Log.Events[0].Cycle, 6);
    Log.Events.clear();

    // Progress events also arrive in these 199 cycles, about one for each second of scripted time,
    // so the batches are picked out by name.
    Cycles(table, 99 + 100);
    std::vector<Event> batches;
    for (const Event & event : Log.Events) {
        if (event.Name == "BatchReady") {
            batches.push_back(event);
        }
    }
    ASSERT_EQ(batches.size(), 2u);
    // the first from the row completed at the start (cycle 6, ticks 5) to the one 99 cycles later
    EXPECT_EQ(batches[0].Cycle, 6 + 99);
    EXPECT_EQ(batches[0].FirstTicks, 5u);
    EXPECT_EQ(batches[0].LastTicks, 104u);
    EXPECT_EQ(batches[1].Cycle, 6 + 199);
    EXPECT_EQ(batches[1].FirstTicks, 105u);
    EXPECT_EQ(batches[1].LastTicks, 204u);
}

TEST_F(mtsStateTableCollectionTest, ShortHistoriesSendEveryRowAsABatch)
{
    // A third of 3, 4 or 5 rows is 1 in integer division, so a batch is full after each row. Each
    // pass uses a new table, whose ticks restart at 0, although the clock and the cycle count go
    // on from the previous pass.
    for (const int32_t length : {3, 4, 5}) {
        Log.Events.clear();
        mtsStateTable table(length, "table");
        Bind(table);
        table.DataCollectionStart(mtsDouble(0.0));
        Cycles(table, 4);
        SCOPED_TRACE(length);
        ASSERT_EQ(Names(), std::vector<std::string>({"CollectionStarted", "BatchReady", "BatchReady", "BatchReady",
                                                     "BatchReady"}));
        // Event 0 is CollectionStarted, so event 1 is the batch of ticks 0 and event 4 that of
        // ticks 3.
        for (size_t event = 1; event < 5; ++event) {
            EXPECT_EQ(Log.Events[event].FirstTicks, Log.Events[event].LastTicks);
            EXPECT_EQ(Log.Events[event].LastTicks, static_cast<uint64_t>(event - 1));
        }
    }
}

TEST_F(mtsStateTableCollectionTest, ProgressAndStop)
{
    mtsStateTable table(300, "table");
    Bind(table);
    table.DataCollectionStart(mtsDouble(0.0));
    // started at 10.0; the first progress at the cycle of 11.0, counting its 11 rows
    Cycles(table, 12);
    std::vector<Event> progress;
    for (const Event & event : Log.Events) {
        if (event.Name == "Progress") {
            progress.push_back(event);
        }
    }
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].Count, 11u);
    EXPECT_EQ(progress[0].Cycle, 11);

    // a stop with no delay takes effect at the next cycle's Advance, sending the partial batch and
    // the rows since the last progress, and no progress
    Log.Events.clear();
    table.DataCollectionStop(mtsDouble(0.0));
    Cycles(table, 1);
    ASSERT_EQ(Names(), std::vector<std::string>({"BatchReady", "CollectionStopped"}));
    EXPECT_EQ(Log.Events[0].FirstTicks, 0u);
    EXPECT_EQ(Log.Events[0].LastTicks, 12u);
    // Progress already reported 11 rows at cycle 11, which leaves the row of cycle 12. The row of
    // the stopping cycle itself, ticks 12, is in the batch but not in this count.
    EXPECT_EQ(Log.Events[1].Count, 1u);
    EXPECT_FALSE(table.IsCollecting());
    Log.Events.clear();
    Cycles(table, 3);
    EXPECT_TRUE(Log.Events.empty());
}

TEST_F(mtsStateTableCollectionTest, StopRequestedBeforeTheStart)
{
    mtsStateTable table(30, "table");
    Bind(table);
    // The stop is due at 10.5 and the start at 11.0. Nothing is being collected at 10.5, so the
    // stop stays pending; the cycle at 11.0 then starts and stops in one Advance, with a batch of
    // that single row, ticks 10.
    table.DataCollectionStop(mtsDouble(0.5));
    table.DataCollectionStart(mtsDouble(1.0));
    Cycles(table, 10);
    EXPECT_TRUE(Log.Events.empty());
    Cycles(table, 1);
    ASSERT_EQ(Names(), std::vector<std::string>({"CollectionStarted", "BatchReady", "CollectionStopped"}));
    EXPECT_EQ(Log.Events[1].FirstTicks, 10u);
    EXPECT_EQ(Log.Events[1].LastTicks, 10u);
    EXPECT_EQ(Log.Events[2].Count, 0u);
    EXPECT_FALSE(table.IsCollecting());
}

TEST_F(mtsStateTableCollectionTest, UnboundEventsAreSkipped)
{
    // No events are bound here, and the collecting state must still change as requested.
    mtsStateTable table(6, "table");
    table.DataCollectionStart(mtsDouble(0.0));
    Cycles(table, 3);
    EXPECT_TRUE(table.IsCollecting());
    table.DataCollectionStop(mtsDouble(0.0));
    Cycles(table, 1);
    EXPECT_FALSE(table.IsCollecting());
}

TEST_F(mtsStateTableCollectionTest, RequestsAgainstTheSchedule)
{
    // each step: request (start or stop) with a delay from 10.0, then the line it logs
    struct Step { bool Start; double Delay; const char * Line; };
    struct Case { bool Collecting; std::vector<Step> Steps; };
    // Steps of a case share one table, so each builds on the schedule left by the one before. A
    // pending start can move only earlier and a pending stop only later; an equal time is ignored
    // too. While collecting, a start needs a scheduled stop and must come after it: with the stop
    // at 12, a start at 12 is refused and one at 12.5 accepted.
    const Case cases[] = {
        {false, {{true, 2.0, "scheduled to start at 12 for state table \"T\""},
                 {true, 1.0, "scheduled to start at 11 (moved forward) for state table \"T\""},
                 {true, 1.0, "-W Class mtsStateTable: DataCollectionStart: received a new request to start data collection after previous request, ignored"},
                 {true, 3.0, "received a new request to start data collection after previous request, ignored"}}},
        {false, {{false, 2.0, "scheduled to stop at 12 for state table \"T\""},
                 {false, 3.0, "scheduled to stop at 13 (moved back) for state table \"T\""},
                 {false, 3.0, "-W Class mtsStateTable: DataCollectionStop: received a new request to stop data collection before previous request, ignored"},
                 {false, 1.0, "received a new request to stop data collection before previous request, ignored"}}},
        {true, {{true, 5.0, "received request to start collection while still set to collect, ignored"},
                {false, 2.0, "scheduled to stop at 12"},
                {true, 2.0, "received request to start collection before next scheduled stop, ignored"},
                {true, 2.5, "DataCollectionStart: data collection scheduled to start at 12.5 (after a scheduled stop) for state table \"T\""}}},
    };
    for (const Case & c : cases) {
        Now = 9.0;
        mtsStateTable stateTable(6, "T");
        if (c.Collecting) {
            mtsSetScriptedTime(Now);
            stateTable.DataCollectionStart(mtsDouble(0.0));
            Cycles(stateTable, 1);
            ASSERT_TRUE(stateTable.IsCollecting());
        }
        // The cycle above left the clock at 9.1; the expected times are counted from 10.0.
        mtsSetScriptedTime(10.0);
        for (const Step & step : c.Steps) {
            // A fresh capture for each step keeps an earlier step's line from satisfying the
            // check.
            cmnLogCapture log;
            if (step.Start) {
                stateTable.DataCollectionStart(mtsDouble(step.Delay));
            } else {
                stateTable.DataCollectionStop(mtsDouble(step.Delay));
            }
            EXPECT_TRUE(cmnTestContains(log.Text(), step.Line)) << log.Text();
        }
    }
}

TEST_F(mtsStateTableCollectionTest, AStartAcceptedWhileStoppingFollowsTheStop)
{
    mtsStateTable table(6, "table");
    Bind(table);
    table.DataCollectionStart(mtsDouble(0.0));
    Cycles(table, 2);
    // Requested at 10.2, so the stop is due at 10.2 and the start at 10.25. The cycle at 10.2
    // sends the unfinished batch and stops; the one at 10.3 starts again. That last cycle sends no
    // batch, since a history of 6 makes batches of 2 rows.
    table.DataCollectionStop(mtsDouble(0.0));
    table.DataCollectionStart(mtsDouble(0.05));
    Log.Events.clear();
    Cycles(table, 1);
    ASSERT_EQ(Names(), std::vector<std::string>({"BatchReady", "CollectionStopped"}));
    EXPECT_FALSE(table.IsCollecting());
    Log.Events.clear();
    Cycles(table, 1);
    ASSERT_EQ(Names(), std::vector<std::string>({"CollectionStarted"}));
    EXPECT_TRUE(table.IsCollecting());
}
