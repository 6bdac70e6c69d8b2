// Cost of a state table's cycle with four double columns, and of a read by index from another
// thread while the owner advances.
#include <mtsStateTable.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>

namespace {
    // A table of the owner's four double columns.
    struct FourColumns
    {
        FourColumns(void):
            Table(256, "StateTable")
        {
            for (int column = 0; column < 4; ++column) {
                Table.AddElement(Values[column], "Value" + std::to_string(column));
            }
        }
        // one cycle of the owner
        void Cycle(double value) {
            Table.Start();
            for (mtsDouble & element : Values) {
                element = value;
            }
            Table.Advance();
        }
        mtsStateTable Table;
        mtsDouble Values[4];
    };
}

static void StateTableStartAndAdvance(benchmark::State & state)
{
    FourColumns owner;
    double value = 0.0;
    for (auto _ : state) {
        owner.Cycle(value);
        value += 1.0;
    }
    benchmark::DoNotOptimize(owner.Table.GetLatestIndex());
}
BENCHMARK(StateTableStartAndAdvance);

// The latest index taken and its row copied and checked, while the owner's thread advances the
// table without pause; "refused" counts reads that found the row reused.
static void StateTableReadByIndexWhileAdvancing(benchmark::State & state)
{
    FourColumns owner;
    mtsStateTable::Accessor<mtsDouble> * accessor =
        dynamic_cast<mtsStateTable::Accessor<mtsDouble> *>(owner.Table.GetAccessor(owner.Values[2]));
    std::atomic<bool> stop{false};
    std::thread writer([&]() {
        double value = 0.0;
        while (!stop.load(std::memory_order_relaxed)) {
            owner.Cycle(value);
            value += 1.0;
        }
    });
    mtsDouble read;
    int64_t refused = 0;
    for (auto _ : state) {
        if (!accessor->Get(owner.Table.GetLatestIndex(), read)) {
            ++refused;
        }
        benchmark::DoNotOptimize(read.Value);
    }
    stop = true;
    writer.join();
    state.counters["refused"] = static_cast<double>(refused);
}
BENCHMARK(StateTableReadByIndexWhileAdvancing)->UseRealTime();

// The same read with the owner idle, for comparison.
static void StateTableReadByIndex(benchmark::State & state)
{
    FourColumns owner;
    owner.Cycle(1.0);
    mtsStateTable::Accessor<mtsDouble> * accessor =
        dynamic_cast<mtsStateTable::Accessor<mtsDouble> *>(owner.Table.GetAccessor(owner.Values[2]));
    mtsDouble read;
    for (auto _ : state) {
        benchmark::DoNotOptimize(accessor->Get(owner.Table.GetLatestIndex(), read));
    }
}
BENCHMARK(StateTableReadByIndex);
