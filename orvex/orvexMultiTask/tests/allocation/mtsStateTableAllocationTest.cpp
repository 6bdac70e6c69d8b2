// A state table's cycle and its readers allocate nothing: every allocation of the process is
// counted while the table runs, through the replaced global allocation functions, so this program
// runs apart from the other tests.
#include "cmnCountingAllocator.h"

#include <mtsCommandVoid.h>
#include <mtsCommandWriteBase.h>
#include <mtsStateTable.h>

#include <gtest/gtest.h>

#include <vector>

namespace {
    // Events that only count.
    class CountingVoid: public mtsCommandVoid
    {
    public:
        CountingVoid(void): mtsCommandVoid(nullptr, "void") {}
        mtsExecutionResult Execute(mtsBlockingType) override {
            ++Calls;
            return mtsExecutionResult::RESULT_SUCCEEDED;
        }
        int Calls = 0;
    };
    class CountingWrite: public mtsCommandWriteBase
    {
    public:
        CountingWrite(void): mtsCommandWriteBase("write") {}
        mtsExecutionResult Execute(const mtsGenericObject &, mtsBlockingType) override {
            ++Calls;
            return mtsExecutionResult::RESULT_SUCCEEDED;
        }
        void ToStream(std::ostream &) const override {}
        int Calls = 0;
    };
}

TEST(mtsStateTableAllocation, CyclesAndReadsAllocateNothing)
{
    mtsStateTable table(16, "table");
    mtsDouble columns[4];
    for (int column = 0; column < 4; ++column) {
        table.AddElement(columns[column], "Column" + std::to_string(column));
    }
    mtsStateTable::Accessor<mtsDouble> * accessor =
        dynamic_cast<mtsStateTable::Accessor<mtsDouble> *>(table.GetAccessor(columns[2]));
    ASSERT_NE(accessor, nullptr);
    CountingVoid started;
    CountingWrite batchReady;
    CountingWrite stopped;
    CountingWrite progress;
    table.SetDataCollectionEvents(&batchReady, &started, &stopped, &progress);
    table.DataCollectionStart(mtsDouble(0.0));
    // the first cycle creates what is made on first use (the logger among them)
    table.Start();
    table.Advance();

    // the count sees what the process allocates
    cmnCountingAllocator::Counting = true;
    std::vector<double> * probe = new std::vector<double>(3);
    cmnCountingAllocator::Counting = false;
    ASSERT_GE(cmnCountingAllocator::Requests.load(), 2);
    delete probe;
    cmnCountingAllocator::Requests = 0;

    mtsDouble read;
    cmnCountingAllocator::Counting = true;
    for (int cycle = 0; cycle < 1000; ++cycle) {
        table.Start();
        for (mtsDouble & column : columns) {
            column = static_cast<double>(cycle);
        }
        table.Write(4, mtsDouble(1.0));
        table.Advance();
        const mtsStateIndex latest = table.GetLatestIndex();
        accessor->Get(latest, read);
        accessor->GetLatest(read);
        accessor->SetCurrentValue(read);
        table.ValidateIndex(table.GetDelayedIndex());
    }
    table.DataCollectionStop(mtsDouble(0.0));
    table.Start();
    table.Advance();
    cmnCountingAllocator::Counting = false;

    EXPECT_EQ(cmnCountingAllocator::Requests.load(), 0);
    EXPECT_EQ(read.Value, 999.0);
    EXPECT_EQ(started.Calls, 1);
    EXPECT_GT(batchReady.Calls, 100);
    EXPECT_EQ(stopped.Calls, 1);
}
