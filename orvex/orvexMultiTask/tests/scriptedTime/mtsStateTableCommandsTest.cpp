// The state commands of a provided interface: a read and a qualified read of one name, and a write
// of the current value, over a column's accessor; first as the accessor makes them, then as the
// interface adds them and a user calls them through its copy.
#include "../mtsInterfaceTestHelpers.h"
#include "mtsScriptedTime.h"

#include <mtsCallableQualifiedReadBase.h>
#include <mtsCallableReadBase.h>
#include <mtsCommandQualifiedRead.h>
#include <mtsCommandRead.h>
#include <mtsCommandQueuedWriteGeneric.h>
#include <mtsCommandWriteBase.h>
#include <mtsInterfaceProvided.h>
#include <mtsStateTable.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {
    // A column of another type than its base's.
    class stateTestDouble: public mtsDouble
    {
    public:
        using mtsDouble::mtsDouble;
    };

    // Plays the owner of a table with two columns, where the output is computed as ten times the
    // goal. A value read back therefore tells which column and which cycle it came from: goal 2
    // gives position 20. The history is 4 rows, short enough for a few cycles to reuse one.
    class mtsStateTableCommandsTest: public ::testing::Test
    {
    protected:
        void SetUp(void) override {
            mtsSetScriptedTime(0.0);
            // Registers the member itself, not just its value: Advance later records whatever the
            // member holds then, and accessors are looked up by the same object.
            Table.AddElement(Position, "PositionJointOutput");
            Table.AddElement(Goal, "PositionJointGoal");
            // GetAccessor returns the untyped base; the functions that make callables and commands
            // are used through the typed accessor. A failed cast gives null, and the assertions
            // below then end the test before its body runs.
            PositionAccessor = dynamic_cast<mtsStateTable::Accessor<mtsDouble> *>(Table.GetAccessor(Position));
            GoalAccessor = dynamic_cast<mtsStateTable::Accessor<mtsDouble> *>(Table.GetAccessor(Goal));
            ASSERT_NE(PositionAccessor, nullptr);
            ASSERT_NE(GoalAccessor, nullptr);
        }

        // One cycle in which the owner sets its output from its goal.
        void Cycle(void) {
            // The assignment has to come before Advance, which copies the columns into the row.
            // Set afterwards, the position would show up one row later than the goal it was
            // computed from.
            Table.Start();
            Position = Goal.Value * 10.0;
            Table.Advance();
        }

        mtsStateTable Table{4, "StateTable"};
        mtsDouble Position{0.0};
        mtsDouble Goal{0.0};
        mtsStateTable::Accessor<mtsDouble> * PositionAccessor = nullptr;
        mtsStateTable::Accessor<mtsDouble> * GoalAccessor = nullptr;
    };
}

TEST_F(mtsStateTableCommandsTest, ReadStateAnswersTheLatestRowAndIndexedRows)
{
    // The test owns both callables and the commands get plain pointers to them. Declared first,
    // the callables are destroyed after the commands that use them.
    std::unique_ptr<mtsCallableReadBase> latest(PositionAccessor->NewGetLatestCallable());
    std::unique_ptr<mtsCallableQualifiedReadBase> indexed(PositionAccessor->NewGetCallable());
    mtsCommandRead read(latest.get(), "GetPositionJoint", new mtsDouble(Position));
    mtsCommandQualifiedRead qualifiedRead(indexed.get(), "GetPositionJoint", new mtsStateIndex, new mtsDouble(Position));

    Goal = 1.0;
    Cycle();
    // Names the row of ticks 0 at ring position 0. Keeping the index lets the qualified read
    // return 10 after the plain read has moved on to 20.
    const mtsStateIndex first = Table.GetLatestIndex();
    Goal = 2.0;
    Cycle();

    mtsDouble value;
    EXPECT_EQ(read.Execute(value), mtsExecutionResult::RESULT_SUCCEEDED);
    EXPECT_EQ(value.Value, 20.0);
    EXPECT_EQ(qualifiedRead.Execute(first, value), mtsExecutionResult::RESULT_SUCCEEDED);
    EXPECT_EQ(value.Value, 10.0);
    // once the row is reused the qualified read answers that the method returned false
    Cycle();
    // The fourth Advance brings the writer of this 4-row table back to ring position 0, the row
    // that the saved index names.
    Cycle();
    EXPECT_EQ(qualifiedRead.Execute(first, value), mtsExecutionResult::RESULT_RETURNED_FALSE);
    // An argument that is not a state index is refused by its type, which is a different result
    // from an index whose row is gone.
    EXPECT_EQ(qualifiedRead.Execute(mtsDouble(1.0), value), mtsExecutionResult::RESULT_INVALID_INPUT_TYPE);

    std::stringstream text;
    read.ToStream(text);
    EXPECT_NE(text.str().find("mtsStateTable::Accessor"), std::string::npos) << text.str();
}

TEST_F(mtsStateTableCommandsTest, WriteStateSetsTheValueTheNextAdvanceRecords)
{
    std::unique_ptr<mtsCommandWriteBase> write(GoalAccessor->NewSetCurrentValueCommand("SetPositionJoint", Goal));
    ASSERT_NE(write->GetArgumentPrototype(), nullptr);
    EXPECT_NE(dynamic_cast<const mtsDouble *>(write->GetArgumentPrototype()), nullptr);

    // Records a row with goal 0, so that the check below can tell the recorded value from the
    // current one.
    Cycle();
    mtsDouble goal(4.0);
    // Run straight from the accessor, the command changes the owner's variable in the caller's
    // thread; nothing is queued at this level.
    EXPECT_EQ(write->Execute(goal, MTS_NOT_BLOCKING_CALL), mtsExecutionResult::RESULT_SUCCEEDED);
    EXPECT_EQ(Goal.Value, 4.0);
    mtsDouble recorded;
    ASSERT_TRUE(GoalAccessor->GetLatest(recorded));
    EXPECT_EQ(recorded.Value, 0.0) << "not recorded before the next Advance";
    // This cycle computes the position from the new goal before recording, so one row holds both 4
    // and 40.
    Cycle();
    ASSERT_TRUE(GoalAccessor->GetLatest(recorded));
    EXPECT_EQ(recorded.Value, 4.0);
    ASSERT_TRUE(PositionAccessor->GetLatest(recorded));
    EXPECT_EQ(recorded.Value, 40.0);

    EXPECT_EQ(write->Execute(mtsStateIndex(), MTS_NOT_BLOCKING_CALL), mtsExecutionResult::RESULT_INVALID_INPUT_TYPE);
    // The refused argument must leave the value of the last accepted write in place.
    EXPECT_EQ(Goal.Value, 4.0);
}

TEST_F(mtsStateTableCommandsTest, StateCommandsOfAQueuingInterfaceThroughAUserCopy)
{
    mtsInterfaceProvided provided("Robot", nullptr, MTS_COMMANDS_SHOULD_BE_QUEUED);
    // One call adds two commands under the same name, a read and a qualified read, but returns
    // only the read. The lists of names below show both.
    mtsCommandRead * read = provided.AddCommandReadState(Table, Position, "GetPositionJoint");
    mtsCommandWriteBase * write = provided.AddCommandWriteState(Table, Goal, "SetPositionJoint");
    ASSERT_NE(read, nullptr);
    ASSERT_NE(write, nullptr);
    // the write is queued: the interface holds a wrapper in front of the accessor's command
    const mtsCommandQueuedWriteGeneric * queued = dynamic_cast<const mtsCommandQueuedWriteGeneric *>(write);
    ASSERT_NE(queued, nullptr);
    EXPECT_NE(queued->GetActualCommand()->ToString().find("mtsStateTable::Accessor"), std::string::npos);
    EXPECT_NE(dynamic_cast<const mtsDouble *>(write->GetArgumentPrototype()), nullptr);
    EXPECT_EQ(provided.GetNamesOfCommandsRead(), std::vector<std::string>{"GetPositionJoint"});
    EXPECT_EQ(provided.GetNamesOfCommandsQualifiedRead(), std::vector<std::string>{"GetPositionJoint"});
    EXPECT_EQ(provided.GetNamesOfCommandsWrite(), std::vector<std::string>{"SetPositionJoint"});

    mtsInterfaceProvided * user = provided.GetEndUserInterface("user");
    mtsCommandWriteBase * setGoal = user->GetCommandWrite("SetPositionJoint");
    mtsCommandRead * getPosition = user->GetCommandRead("GetPositionJoint");
    mtsCommandQualifiedRead * getPositionAt = user->GetCommandQualifiedRead("GetPositionJoint");
    ASSERT_NE(setGoal, nullptr);
    // The user gets the very read command held by the interface. A read needs no queue, as it
    // takes recorded rows and does not touch the owner's variable.
    ASSERT_EQ(getPosition, read);
    ASSERT_NE(getPositionAt, nullptr);
    EXPECT_NE(dynamic_cast<const mtsStateIndex *>(getPositionAt->GetArgument1Prototype()), nullptr);
    EXPECT_NE(dynamic_cast<const mtsDouble *>(getPositionAt->GetArgument2Prototype()), nullptr);

    Cycle();
    // The argument is a temporary that is gone after this statement, yet the value 3 arrives when
    // the mailboxes are processed. Success is reported as queued, since the write itself has not
    // run yet.
    EXPECT_EQ(setGoal->Execute(mtsDouble(3.0), MTS_NOT_BLOCKING_CALL), mtsExecutionResult::RESULT_QUEUED);
    EXPECT_EQ(Goal.Value, 0.0) << "the owner's value changes only in the owner's thread";
    // the owner's cycle: mailboxes first, then its code, then the table advances
    Table.Start();
    // One command was waiting. Running it between Start and Advance lets this same cycle compute
    // the position 30 from the new goal and record it.
    EXPECT_EQ(provided.ProcessMailBoxes(), 1u);
    EXPECT_EQ(Goal.Value, 3.0);
    Position = Goal.Value * 10.0;
    Table.Advance();
    // Row of the second Advance, ticks 1 at ring position 1. It survives the third and fourth
    // Advance and is reused at the fifth, which the two last cycles of this test reach.
    const mtsStateIndex recorded = Table.GetLatestIndex();

    mtsDouble value;
    EXPECT_EQ(getPosition->Execute(value), mtsExecutionResult::RESULT_SUCCEEDED);
    EXPECT_EQ(value.Value, 30.0);
    Goal = 5.0;
    Cycle();
    EXPECT_EQ(getPosition->Execute(value), mtsExecutionResult::RESULT_SUCCEEDED);
    EXPECT_EQ(value.Value, 50.0) << "the latest row";
    EXPECT_EQ(getPositionAt->Execute(recorded, value), mtsExecutionResult::RESULT_SUCCEEDED);
    EXPECT_EQ(value.Value, 30.0);
    Cycle();
    Cycle();
    EXPECT_EQ(getPositionAt->Execute(recorded, value), mtsExecutionResult::RESULT_RETURNED_FALSE);
}

TEST_F(mtsStateTableCommandsTest, StateCommandsOfAnInterfaceThatDoesNotQueueRunAtOnce)
{
    mtsInterfaceProvided provided("Robot", nullptr, MTS_COMMANDS_SHOULD_NOT_BE_QUEUED);
    mtsCommandWriteBase * write = provided.AddCommandWriteState(Table, Goal, "SetPositionJoint");
    ASSERT_NE(write, nullptr);
    // Without queuing, the returned command is no queued wrapper, so Execute changes the goal at
    // once and reports plain success, with no call to ProcessMailBoxes.
    EXPECT_EQ(dynamic_cast<const mtsCommandQueuedWriteGeneric *>(write), nullptr);
    EXPECT_EQ(write->Execute(mtsDouble(2.0), MTS_NOT_BLOCKING_CALL), mtsExecutionResult::RESULT_SUCCEEDED);
    EXPECT_EQ(Goal.Value, 2.0);
}

TEST_F(mtsStateTableCommandsTest, RefusedStateCommandsAddNothing)
{
    // Its column is typed by the derived class. Passed as a const mtsDouble reference below, the
    // object is found in the table, but its accessor does not have the type asked for.
    stateTestDouble other(1.0);
    Table.AddElement(other, "Other");
    // An object is matched to a column by identity, so a value that was not added to the table has
    // no accessor, whatever it holds.
    const mtsDouble notAColumn(1.0);
    mtsInterfaceProvided provided("Robot", nullptr, MTS_COMMANDS_SHOULD_BE_QUEUED);
    // Reads and writes are kept in separate maps, so one name can serve both. These two calls
    // succeed and become the state that each refused call must leave unchanged.
    ASSERT_NE(provided.AddCommandReadState(Table, Position, "Taken"), nullptr);
    ASSERT_NE(provided.AddCommandWriteState(Table, Goal, "Taken"), nullptr);

    const std::string head = "E- Class mtsInterfaceProvided: ";
    struct Case {
        const char * What;
        // The add functions return a pointer, converted to bool here: false means null, that is,
        // refused.
        std::function<bool(mtsInterfaceProvided &)> Add;
        std::string Log;
    };
    const Case cases[] = {
        {"read, not a column", [&](mtsInterfaceProvided & p) { return p.AddCommandReadState(Table, notAColumn, "Get"); },
         head + "AddCommandReadState: invalid accessor for command Get\n"},
        {"write, not a column", [&](mtsInterfaceProvided & p) { return p.AddCommandWriteState(Table, notAColumn, "Set"); },
         head + "AddCommandWriteState: invalid accessor for command Set\n"},
        {"read, column of another type",
         [&](mtsInterfaceProvided & p) { return p.AddCommandReadState(Table, static_cast<const mtsDouble &>(other), "Get"); },
         head + "AddCommandReadState: invalid accessor for command Get\n"},
        {"write, column of another type",
         [&](mtsInterfaceProvided & p) { return p.AddCommandWriteState(Table, static_cast<const mtsDouble &>(other), "Set"); },
         head + "AddCommandWriteState: invalid accessor for command Set\n"},
        // the read goes first: refused, it leaves the qualified read out as well
        {"read, name taken", [&](mtsInterfaceProvided & p) { return p.AddCommandReadState(Table, Goal, "Taken"); },
         head + "AddItem: map \"CommandsRead\" already contains an item named \"Taken\".\n" + head +
             "AddCommandRead: unable to add command \"Taken\"\n"},
        {"write, name taken", [&](mtsInterfaceProvided & p) { return p.AddCommandWriteState(Table, Position, "Taken"); },
         head + "AddItem: map \"CommandsWrite\" already contains an item named \"Taken\".\n" + head +
             "AddCommandWrite: unable to add queued command \"Taken\"\n"},
    };
    // The same interface goes through all the cases, and its names are compared after each one, so
    // a half-added command is pinned to the case that left it.
    for (const Case & c : cases) {
        SCOPED_TRACE(c.What);
        interfaceTestLog log;
        EXPECT_FALSE(c.Add(provided));
        // The whole text is compared, so an additional line fails the test as much as a missing
        // one.
        EXPECT_EQ(c.Log, log.Text());
        EXPECT_EQ(provided.GetNamesOfCommandsRead(), std::vector<std::string>{"Taken"});
        EXPECT_EQ(provided.GetNamesOfCommandsQualifiedRead(), std::vector<std::string>{"Taken"});
        EXPECT_EQ(provided.GetNamesOfCommandsWrite(), std::vector<std::string>{"Taken"});
    }
    // the read that was added still reads its own column
    Goal = 0.5;
    Cycle();
    mtsDouble value;
    EXPECT_EQ(provided.GetCommandRead("Taken")->Execute(value), mtsExecutionResult::RESULT_SUCCEEDED);
    EXPECT_EQ(value.Value, 5.0);
}
