// Pacing of a periodic task at 1 kHz against a bare timer loop, three seconds each:
// - the task: each release is due one period after the previous one (the periods count from the
//   previous release, not from a fixed schedule); its lateness is the time from the due release
//   to the start of the user's Run, which takes in the wake-up and what the task does before Run;
// - the anchor: a plain thread sleeping with clock_nanosleep(TIMER_ABSTIME) to each next
//   millisecond, with the timer slack the task's thread gets, its lateness the time from each
//   deadline to the return of the sleep;
// - for reference, the same loop with the thread's default timer slack (50 us unless changed),
//   by which every wake-up comes late.
// Each reports the p50, p99, maximum and mean lateness in microseconds and the cycles per second;
// for the task also how long after its release Run starts. Each runs five times, and the medians
// of the five are compared: a busy machine delays some wake-ups by far more. The program ends
// with the task's figures against their goals: p50 lateness under 5 us, p99 within 1.5 times the
// anchor's, at least 990 cycles per second.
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

#include <sys/prctl.h>

namespace {

const double PeriodInSeconds = 0.001;
const int64_t PeriodInNanoseconds = 1000000;
const double RunInSeconds = 3.0;
const size_t Cycles = static_cast<size_t>(RunInSeconds / PeriodInSeconds);
const int Repetitions = 5;

int64_t MonotonicNanoseconds(void)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// the figure at a fraction of a sorted set (0.5: the median)
double At(const std::vector<double> & sorted, double fraction)
{
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(fraction * static_cast<double>(sorted.size())))];
}

// Due time, start and (for the task) release of every cycle, kept in storage made beforehand:
// noting one allocates nothing.
class benchCycleTimes
{
public:
    benchCycleTimes(void) {
        Due.reserve(Cycles);
        Start.reserve(Cycles);
        Release.reserve(Cycles);
    }
    // false once enough cycles were seen
    bool Note(int64_t due, int64_t start, int64_t release = 0) {
        if (Due.size() < Cycles) {
            Due.push_back(due);
            Start.push_back(start);
            Release.push_back(release);
        }
        return Due.size() < Cycles;
    }
    // the figures, as counters of the benchmark
    void Report(benchmark::State & state) const {
        if (Due.size() < 2) {
            state.SkipWithError("no cycle ran");
            return;
        }
        std::vector<double> lateness;
        std::vector<double> afterRelease;
        for (size_t index = 0; index < Due.size(); ++index) {
            lateness.push_back(1.0e-3 * static_cast<double>(Start[index] - Due[index]));
            if (Release[index] != 0) {
                afterRelease.push_back(1.0e-3 * static_cast<double>(Start[index] - Release[index]));
            }
        }
        std::sort(lateness.begin(), lateness.end());
        double sum = 0.0;
        for (double value : lateness) {
            sum += value;
        }
        state.counters["mean_us"] = sum / static_cast<double>(lateness.size());
        state.counters["p50_us"] = At(lateness, 0.50);
        state.counters["p99_us"] = At(lateness, 0.99);
        state.counters["max_us"] = lateness.back();
        state.counters["cycles_per_s"] = static_cast<double>(Start.size() - 1)
            / (1.0e-9 * static_cast<double>(Start.back() - Start.front()));
        if (!afterRelease.empty()) {
            std::sort(afterRelease.begin(), afterRelease.end());
            state.counters["run_after_release_p50_us"] = At(afterRelease, 0.50);
            state.counters["run_after_release_p99_us"] = At(afterRelease, 0.99);
        }
    }

private:
    std::vector<int64_t> Due;
    std::vector<int64_t> Start;
    std::vector<int64_t> Release;
};

// A task whose cycle notes when it started against when it was due, until enough cycles were
// seen: one period after the previous release, which its thread buddy tells.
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
        const int64_t start = MonotonicNanoseconds();
        const int64_t release = ThreadBuddy.GetLastRelease();
        // the first cycle's release follows the start-up's waits, which the task does not pace
        if ((PreviousRelease != 0) && !Times.Note(PreviousRelease + PeriodInNanoseconds, start, release)) {
            Finished.store(true);
        }
        PreviousRelease = release;
    }
    std::atomic<bool> Finished{false};

private:
    benchCycleTimes & Times;
    int64_t PreviousRelease = 0;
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
        const double limit = 1.0e-9 * static_cast<double>(MonotonicNanoseconds()) + 2.0 * RunInSeconds + 5.0;
        while (!task.Finished.load() && (1.0e-9 * static_cast<double>(MonotonicNanoseconds()) < limit)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        task.Kill();
        task.WaitForState(mtsComponentState::FINISHED, 2.0);
        times.Report(state);
    }
}

// A plain thread: the next deadline is the previous one plus the period. Argument 1: the thread
// first takes the least timer slack, as the task's thread does; 0: it keeps the default.
void BareClockNanosleepLoop(benchmark::State & state)
{
    const bool tightSlack = (state.range(0) != 0);
    for (auto _ : state) {
        benchCycleTimes times;
        std::thread thread([&times, tightSlack]() {
            if (tightSlack) {
                prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
            }
            timespec deadline;
            clock_gettime(CLOCK_MONOTONIC, &deadline);
            int64_t due = 0;
            do {
                deadline.tv_nsec += PeriodInNanoseconds;
                if (deadline.tv_nsec >= 1000000000) {
                    deadline.tv_nsec -= 1000000000;
                    ++deadline.tv_sec;
                }
                while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) != 0) {
                }
                due = static_cast<int64_t>(deadline.tv_sec) * 1000000000LL + deadline.tv_nsec;
            } while (times.Note(due, MonotonicNanoseconds()));
        });
        thread.join();
        times.Report(state);
    }
}

BENCHMARK(BareClockNanosleepLoop)->ArgName("tight_slack")->Arg(1)->Arg(0)->Iterations(1)->Repetitions(Repetitions)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PeriodicTask)->Iterations(1)->Repetitions(Repetitions)->Unit(benchmark::kMillisecond)->UseRealTime();

// The table as usual, then the task's figures against their goals.
class jitterReporter: public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> & runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run & run : runs) {
            // the median of the repetitions, or the single run without repetitions
            const bool median = (run.run_type == Run::RT_Aggregate) && (run.aggregate_name == "median");
            const bool single = (run.run_type == Run::RT_Iteration) && (run.repetitions <= 1);
            if (!median && !single) {
                continue;
            }
            benchmark::BenchmarkName name(run.run_name);
            name.repetitions.clear();
            for (const auto & counter : run.counters) {
                Figures[name.str()][counter.first] = counter.second.value;
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const char * const taskName = "PeriodicTask/iterations:1/real_time";
        const char * const anchorName = "BareClockNanosleepLoop/tight_slack:1/iterations:1/real_time";
        const std::map<std::string, double> & task = Figures[taskName];
        const std::map<std::string, double> & anchor = Figures[anchorName];
        const auto figure = [](const std::map<std::string, double> & figures, const char * name, double & value) {
            const auto found = figures.find(name);
            value = (found == figures.end()) ? 0.0 : found->second;
            return found != figures.end();
        };
        // What holds a missed goal: the machine's timer, which wakes even the bare loop late, and
        // the periods, which count from the previous (late) release as the thread buddy's do.
        double bareP50 = 0.0;
        const bool bare = figure(anchor, "p50_us", bareP50);
        double value = 0.0;
        if (figure(task, "p50_us", value)) {
            std::printf("periodic task, p50 lateness: %.1f us (goal: under 5 us)", value);
            if (value >= 5.0) {
                std::printf(", goal not met");
                if (bare) {
                    std::printf(": this machine's timer wakes even the bare loop %.1f us late at p50", bareP50);
                }
            }
            std::printf("\n");
        } else {
            std::printf("periodic task, p50 lateness: not measured (goal: under 5 us)\n");
        }
        if (figure(task, "cycles_per_s", value)) {
            std::printf("periodic task, cycles per second: %.1f (goal: 990 or more)", value);
            if (value < 990.0) {
                std::printf(", goal not met");
                if (bare) {
                    std::printf(": each period counts from the previous release, so the bare loop's p50 lateness of %.1f us "
                                "allows %.1f",
                                bareP50, 1.0e6 / (PeriodInSeconds * 1.0e6 + bareP50));
                }
            }
            std::printf("\n");
        } else {
            std::printf("periodic task, cycles per second: not measured (goal: 990 or more)\n");
        }
        struct Ratio { const char * Figure; double Goal; };
        for (const Ratio & ratio : {Ratio{"p50_us", 0.0}, Ratio{"p99_us", 1.5}, Ratio{"max_us", 0.0}}) {
            double taskFigure = 0.0;
            double anchorFigure = 0.0;
            std::string goal = "no goal set";
            if (ratio.Goal > 0.0) {
                char text[32];
                std::snprintf(text, sizeof(text), "goal: %.1f or less", ratio.Goal);
                goal = text;
            }
            if (!figure(task, ratio.Figure, taskFigure) || !figure(anchor, ratio.Figure, anchorFigure)) {
                std::printf("ratio periodic task / bare loop, %s: not measured (%s)\n", ratio.Figure, goal.c_str());
            } else if (anchorFigure <= 0.0) {
                std::printf("ratio periodic task / bare loop, %s: %.1f / %.1f, no ratio to a bare figure of 0 or less (%s)\n",
                            ratio.Figure, taskFigure, anchorFigure, goal.c_str());
            } else {
                const double value = taskFigure / anchorFigure;
                std::printf("ratio periodic task / bare loop, %s: %.1f / %.1f = %.2f (%s)%s\n", ratio.Figure, taskFigure,
                            anchorFigure, value, goal.c_str(),
                            ((ratio.Goal > 0.0) && (value > ratio.Goal)) ? ", goal not met" : "");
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
