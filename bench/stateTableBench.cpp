// Cost of a state table's cycle with four double columns, and of a read by index from another
// thread while the owner advances. Each is anchored to what a user would otherwise write: a ring
// of plain rows made beforehand (the cycle's start and end times and the four values), each row
// published with its cycle count and read back as a sequence lock reads, checking the count again
// after the copy. No goal is set for these ratios.
#include <mtsStateTable.h>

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
            Accessor = dynamic_cast<mtsStateTable::Accessor<mtsDouble> *>(Table.GetAccessor(Values[2]));
        }
        // one cycle of the owner
        void Cycle(double value) {
            Table.Start();
            for (mtsDouble & element : Values) {
                element = value;
            }
            Table.Advance();
        }
        // the third column's value of the latest cycle; false when its row was reused meanwhile
        bool ReadLatest(double & value) {
            const bool read = Accessor->Get(Table.GetLatestIndex(), Read);
            value = Read.Value;
            return read;
        }
        mtsStateTable Table;
        mtsDouble Values[4];
        mtsStateTable::Accessor<mtsDouble> * Accessor;
        mtsDouble Read;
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
        // the third column's value of the latest cycle; false when its row was reused meanwhile
        bool ReadLatest(double & value) const {
            const uint64_t cycle = Latest();
            const Row & row = Rows[cycle % Length];
            if (row.Cycle.load(std::memory_order_acquire) != cycle) {
                return false;
            }
            value = row.Values[2].load(std::memory_order_relaxed);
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
}

// One cycle of the owner per iteration.
template <class _owner>
void StartAndAdvance(benchmark::State & state)
{
    _owner owner;
    double value = 0.0;
    for (auto _ : state) {
        owner.Cycle(value);
        value += 1.0;
    }
    double read = 0.0;
    benchmark::DoNotOptimize(owner.ReadLatest(read));
}
BENCHMARK_TEMPLATE(StartAndAdvance, FourColumns)->Name("StateTableStartAndAdvance");
BENCHMARK_TEMPLATE(StartAndAdvance, benchRing)->Name("StateTableStartAndAdvance@RingOfStructs");

// The latest cycle's row copied and checked, while the owner's thread advances without pause;
// "refused" counts reads that found the row reused.
template <class _owner>
void ReadWhileAdvancing(benchmark::State & state)
{
    _owner owner;
    std::atomic<bool> stop{false};
    std::thread writer([&]() {
        double value = 0.0;
        while (!stop.load(std::memory_order_relaxed)) {
            owner.Cycle(value);
            value += 1.0;
        }
    });
    double read = 0.0;
    int64_t refused = 0;
    for (auto _ : state) {
        if (!owner.ReadLatest(read)) {
            ++refused;
        }
        benchmark::DoNotOptimize(read);
    }
    stop = true;
    writer.join();
    state.counters["refused"] = static_cast<double>(refused);
}
BENCHMARK_TEMPLATE(ReadWhileAdvancing, FourColumns)->Name("StateTableReadByIndexWhileAdvancing")->UseRealTime();
BENCHMARK_TEMPLATE(ReadWhileAdvancing, benchRing)->Name("StateTableReadByIndexWhileAdvancing@RingOfStructs")
    ->UseRealTime();

// The same read with the owner idle, for comparison.
template <class _owner>
void Read(benchmark::State & state)
{
    _owner owner;
    owner.Cycle(1.0);
    double read = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(owner.ReadLatest(read));
    }
}
BENCHMARK_TEMPLATE(Read, FourColumns)->Name("StateTableReadByIndex");
BENCHMARK_TEMPLATE(Read, benchRing)->Name("StateTableReadByIndex@RingOfStructs");
