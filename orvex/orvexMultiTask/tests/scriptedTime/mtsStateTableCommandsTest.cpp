// The state commands of a provided interface, built over a column's accessor as the interface
// builds them: a read and a qualified read of one name, and a write of the current value.
#include "mtsScriptedTime.h"

#include <mtsCallableQualifiedReadBase.h>
#include <mtsCallableReadBase.h>
#include <mtsCommandQualifiedRead.h>
#include <mtsCommandRead.h>
#include <mtsCommandWriteBase.h>
#include <mtsStateTable.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {
    class mtsStateTableCommandsTest: public ::testing::Test
    {
    protected:
        void SetUp(void) override {
            mtsSetScriptedTime(0.0);
            Table.AddElement(Position, "PositionJointOutput");
            Table.AddElement(Goal, "PositionJointGoal");
            PositionAccessor = dynamic_cast<mtsStateTable::Accessor<mtsDouble> *>(Table.GetAccessor(Position));
            GoalAccessor = dynamic_cast<mtsStateTable::Accessor<mtsDouble> *>(Table.GetAccessor(Goal));
            ASSERT_NE(PositionAccessor, nullptr);
            ASSERT_NE(GoalAccessor, nullptr);
        }

        // One cycle in which the owner sets its output from its goal.
        void Cycle(void) {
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
    std::unique_ptr<mtsCallableReadBase> latest(PositionAccessor->NewGetLatestCallable());
    std::unique_ptr<mtsCallableQualifiedReadBase> indexed(PositionAccessor->NewGetCallable());
    mtsCommandRead read(latest.get(), "GetPositionJoint", new mtsDouble(Position));
    mtsCommandQualifiedRead qualifiedRead(indexed.get(), "GetPositionJoint", new mtsStateIndex, new mtsDouble(Position));

    Goal = 1.0;
    Cycle();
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
    Cycle();
    EXPECT_EQ(qualifiedRead.Execute(first, value), mtsExecutionResult::RESULT_RETURNED_FALSE);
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

    Cycle();
    mtsDouble goal(4.0);
    EXPECT_EQ(write->Execute(goal, MTS_NOT_BLOCKING_CALL), mtsExecutionResult::RESULT_SUCCEEDED);
    EXPECT_EQ(Goal.Value, 4.0);
    mtsDouble recorded;
    ASSERT_TRUE(GoalAccessor->GetLatest(recorded));
    EXPECT_EQ(recorded.Value, 0.0) << "not recorded before the next Advance";
    Cycle();
    ASSERT_TRUE(GoalAccessor->GetLatest(recorded));
    EXPECT_EQ(recorded.Value, 4.0);
    ASSERT_TRUE(PositionAccessor->GetLatest(recorded));
    EXPECT_EQ(recorded.Value, 40.0);

    EXPECT_EQ(write->Execute(mtsStateIndex(), MTS_NOT_BLOCKING_CALL), mtsExecutionResult::RESULT_INVALID_INPUT_TYPE);
    EXPECT_EQ(Goal.Value, 4.0);
}
