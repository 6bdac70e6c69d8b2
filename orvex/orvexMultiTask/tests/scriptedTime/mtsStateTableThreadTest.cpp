// One writer thread advancing a short ring as fast as it can, one reader thread reading the latest
// row and holding on to older indexes: a read that answers true has a whole row of one cycle.
#include "mtsScriptedTime.h"

#include <mtsFixedSizeVector.h>
#include <mtsStateTable.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(mtsStateTableThreads, AReaderNeverGetsATornRow)
{
    mtsSetScriptedTime(0.0);
    mtsStateTable table(3, "table");
    mtsDouble6 row;
    row.SetAll(0.0);
    table.AddElement(row, "Row");
    mtsStateTable::Accessor<mtsDouble6> * accessor =
        dynamic_cast<mtsStateTable::Accessor<mtsDouble6> *>(table.GetAccessor(row));
    ASSERT_NE(accessor, nullptr);

    const uint64_t cycles = 200000;
    std::atomic<bool> writerDone{false};
    std::thread writer([&]() {
        for (uint64_t cycle = 0; cycle < cycles; ++cycle) {
            table.Start();
            // the row of cycle n holds n in every element
            for (size_t element = 0; element < row.size(); ++element) {
                row[element] = static_cast<double>(cycle);
            }
            table.Advance();
        }
        writerDone = true;
    });

    uint64_t good = 0;
    uint64_t refused = 0;
    uint64_t torn = 0;
    mtsStateIndex held = table.GetLatestIndex();
    mtsDouble6 copy;
    while (!writerDone) {
        const mtsStateIndex latest = table.GetLatestIndex();
        for (const mtsStateIndex & index : {latest, held}) {
            if (accessor->Get(index, copy)) {
                ++good;
                for (size_t element = 0; element < copy.size(); ++element) {
                    if (copy[element] != static_cast<double>(index.Ticks())) {
                        ++torn;
                    }
                }
            } else {
                ++refused;
                held = latest;
            }
        }
    }
    writer.join();
    EXPECT_EQ(torn, 0u);
    EXPECT_GT(good, 0u);
    // the last row written reads whole once the writer has stopped
    ASSERT_TRUE(accessor->GetLatest(copy));
    EXPECT_EQ(copy[5], static_cast<double>(cycles - 1));
    RecordProperty("refused", static_cast<int>(refused));
}
