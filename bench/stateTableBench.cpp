// Cost of a state table's cycle with four double columns, and of a read by index from another
// thread while the owner advances. Each is anchored to what a user would otherwise write: a ring
// of plain rows made beforehand (the cycle's start and end times and the four values), each row
// published with its cycle count and read back as a sequence lock reads, checking the count again
// after the copy. No goal is set for these ratios.
#include <mtsStateTable.h>

#include <benchGoals.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>
#include <memory>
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

    double MonotonicSeconds(void)
    {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<double>(now.tv_sec) + 1.0e-9 * static_cast<double>(now.tv_nsec);
    }

    // The anchor: a ring of rows with the table's history length. The owner marks a row as being
    // written (a count no reader asks for), fills it, then publishes its cycle count and the
    // number of completed cycles; a reader copies the row and keeps it only when the row's count
    // was the one asked for before and after the copy. Fields are relaxed atomics, so that a copy
    // racing the owner is defined behaviour; on this machine they are plain loads and stores.
    class benchRing
    {
    public:
        static const uint64_t Writing = ~0ULL;

        benchRing(void):
            Rows(new Row[Length])
        {}
        // one cycle of the owner
        void Cycle(double value) {
            const uint64_t cycle = Completed.load(std::memory_order_relaxed);
            Row & row = Rows[cycle % Length];
            row.Cycle.store(Writing, std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_release);
            row.Tic.store(MonotonicSeconds(), std::memory_order_relaxed);
            for (std::atomic<double> & element : row.Values) {
                element.store(value, std::memory_order_relaxed);
            }
            row.Toc.store(MonotonicSeconds(), std::memory_order_relaxed);
            row.Cycle.store(cycle, std::memory_order_release);
            Completed.store(cycle + 1, std::memory_order_release);
        }
        // the latest completed cycle, 0 before any
        uint64_t Latest(void) const {
            const uint64_t completed = Completed.load(std::memory_order_acquire);
            return (completed > 0) ? completed - 1 : 0;
        }
        // false when the row no longer holds that cycle
        bool Get(uint64_t cycle, size_t column, double & value) const {
            const Row & row = Rows[cycle % Length];
            if (row.Cycle.load(std::memory_order_acquire) != cycle) {
                return false;
            }
            value = row.Values[column].load(std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_acquire);
            return row.Cycle.load(std::memory_order_relaxed) == cycle;
        }

    private:
        static const size_t Length = 256;
        struct Row {
            std::atomic<uint64_t> Cycle{Writing};
            std::atomic<double> Tic{0.0};
            std::atomic<double> Toc{0.0};
            std::atomic<double> Values[4] = {{0.0}, {0.0}, {0.0}, {0.0}};
        };
        std::unique_ptr<Row[]> Rows;
        alignas(64) std::atomic<uint64_t> Completed{0};
    };

    const bool Goals = benchGoals::Set("StateTableStartAndAdvance", 0.0)
        && benchGoals::Set("StateTableReadByIndexWhileAdvancing", 0.0) && benchGoals::Set("StateTableReadByIndex", 0.0);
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

static void RingCycle(benchmark::State & state)
{
    benchRing ring;
    double value = 0.0;
    for (auto _ : state) {
        ring.Cycle(value);
        value += 1.0;
    }
    benchmark::DoNotOptimize(ring.Latest());
}
BENCHMARK(RingCycle)->Name("StateTableStartAndAdvance@RingOfStructs");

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

static void RingReadWhileAdvancing(benchmark::State & state)
{
    benchRing ring;
    std::atomic<bool> stop{false};
    std::thread writer([&]() {
        double value = 0.0;
        while (!stop.load(std::memory_order_relaxed)) {
            ring.Cycle(value);
            value += 1.0;
        }
    });
    double read = 0.0;
    int64_t refused = 0;
    for (auto _ : state) {
        if (!ring.Get(ring.Latest(), 2, read)) {
            ++refused;
        }
        benchmark::DoNotOptimize(read);
    }
    stop = true;
    writer.join();
    state.counters["refused"] = static_cast<double>(refused);
}
BENCHMARK(RingReadWhileAdvancing)->Name("StateTableReadByIndexWhileAdvancing@RingOfStructs")->UseRealTime();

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

static void RingRead(benchmark::State & state)
{
    benchRing ring;
    ring.Cycle(1.0);
    double read = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ring.Get(ring.Latest(), 2, read));
    }
}
BENCHMARK(RingRead)->Name("StateTableReadByIndex@RingOfStructs");
