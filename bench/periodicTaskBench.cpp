// Pacing of a periodic task against a bare timer loop: a task at 1 kHz for three seconds, and a
// plain thread that sleeps with clock_nanosleep(TIMER_ABSTIME) to each next millisecond for as
// long. Both note the monotonic time at the start of every cycle; each reports the p50, p99 and
// maximum of (actual period - 1 ms) in microseconds, and its mean (the drift of the pace), and the
// program prints the task's figures over the bare loop's (goal: p99 within 1.5 of the bare loop).
#include <mtsTaskPeriodic.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

const double PeriodInSeconds = 0.001;
const long PeriodInNanoseconds = 1000000;
const double RunInSeconds = 3.0;
const size_t Cycles = static_cast<size_t>(RunInSeconds / PeriodInSeconds);

double MonotonicSeconds(void)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + 1.0e-9 * static_cast<double>(now.tv_nsec);
}

// Start times of the cycles, kept in storage made beforehand: noting one allocates nothing.
class benchCycleTimes
{
public:
    benchCycleTimes(void) {
        Times.reserve(Cycles + 1);
    }
    // false once enough cycles were seen
    bool Note(void) {
        if (Times.size() > Cycles) {
            return false;
        }
        Times.push_back(MonotonicSeconds());
        return Times.size() <= Cycles;
    }
    // p50, p99 and maximum of (period - 1 ms), in microseconds, as counters of the benchmark
    void Report(benchmark::State & state) const {
        std::vector<double> jitter;
        for (size_t index = 1; index < Times.size(); ++index) {
            jitter.push_back((Times[index] - Times[index - 1] - PeriodInSeconds) * 1.0e6);
        }
        if (jitter.empty()) {
            state.SkipWithError("no cycle ran");
            return;
        }
        std::sort(jitter.begin(), jitter.end());
        const auto at = [&jitter](double fraction) {
            return jitter[std::min(jitter.size() - 1, static_cast<size_t>(fraction * static_cast<double>(jitter.size())))];
        };
        double sum = 0.0;
        for (double value : jitter) {
            sum += value;
        }
        // above 0 when the periods drift longer than 1 ms on average
        state.counters["mean_us"] = sum / static_cast<double>(jitter.size());
        state.counters["p50_us"] = at(0.50);
        state.counters["p99_us"] = at(0.99);
        state.counters["max_us"] = jitter.back();
        state.counters["cycles"] = static_cast<double>(jitter.size() + 1);
    }

private:
    std::vector<double> Times;
};

// A task whose cycle only notes its start time, until enough cycles were seen.
class benchPeriodicTask: public mtsTaskPeriodic
{
public:
    benchPeriodicTask(benchCycleTimes & times):
        mtsTaskPeriodic("benchPeriodicTask", PeriodInSeconds, false, 256, true),
        Times(times)
    {}
    ~benchPeriodicTask() override {
        EndThreadBeforeDestruction();
    }
    void Run(void) override {
        if (!Times.Note()) {
            Finished.store(true);
        }
    }
    std::atomic<bool> Finished{false};

private:
    benchCycleTimes & Times;
};

void PeriodicTask(benchmark::State & state)
{
    for (auto _ : state) {
        benchCycleTimes times;
        benchPeriodicTask task(times);
        task.Create();
        if (!task.WaitForState(mtsComponentState::READY, 5.0)) {
            state.SkipWithError("the task did not start up");
            return;
        }
        task.Start();
        const double limit = MonotonicSeconds() + 2.0 * RunInSeconds + 5.0;
        while (!task.Finished.load() && (MonotonicSeconds() < limit)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        task.Kill();
        task.WaitForState(mtsComponentState::FINISHED, 2.0);
        times.Report(state);
    }
}

// The same pace on a plain thread: the next deadline is the previous one plus the period.
void BareClockNanosleepLoop(benchmark::State & state)
{
    for (auto _ : state) {
        benchCycleTimes times;
        std::thread thread([&times]() {
            timespec deadline;
            clock_gettime(CLOCK_MONOTONIC, &deadline);
            while (times.Note()) {
                deadline.tv_nsec += PeriodInNanoseconds;
                if (deadline.tv_nsec >= 1000000000) {
                    deadline.tv_nsec -= 1000000000;
                    ++deadline.tv_sec;
                }
                while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) != 0) {
                }
            }
        });
        thread.join();
        times.Report(state);
    }
}

// One run of three seconds each: the figures are percentiles of several thousand periods.
BENCHMARK(BareClockNanosleepLoop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PeriodicTask)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The table as usual, then the task's figures over the bare loop's.
class jitterReporter: public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> & runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run & run : runs) {
            for (const auto & counter : run.counters) {
                Figures[run.run_name.function_name][counter.first] = counter.second.value;
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const std::map<std::string, double> & task = Figures["PeriodicTask"];
        const std::map<std::string, double> & bare = Figures["BareClockNanosleepLoop"];
        for (const char * figure : {"p50_us", "p99_us", "max_us"}) {
            const auto taskFigure = task.find(figure);
            const auto bareFigure = bare.find(figure);
            if ((taskFigure == task.end()) || (bareFigure == bare.end())) {
                std::printf("ratio periodic task / bare loop, %s: not measured\n", figure);
            } else if (bareFigure->second <= 0.0) {
                std::printf("ratio periodic task / bare loop, %s: %.1f / %.1f, no ratio to a bare figure of 0 or less\n",
                            figure, taskFigure->second, bareFigure->second);
            } else {
                std::printf("ratio periodic task / bare loop, %s: %.1f / %.1f = %.2f%s\n", figure, taskFigure->second,
                            bareFigure->second, taskFigure->second / bareFigure->second,
                            (std::string(figure) == "p99_us") ? " (goal: 1.5 or less)" : "");
            }
        }
    }

private:
    std::map<std::string, std::map<std::string, double> > Figures;
};

}

int main(int argc, char ** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    jitterReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
