/*
 * Keeps one time per benchmark while the console report is printed, then divides pairs of them
 * once all runs are over. ReportRuns fills Times and Finalize reads it, so the two sides of a
 * ratio may run in any order.
 */
#include "benchRatioReporter.h"

#include <algorithm>
#include <cstdio>
#include <utility>

benchRatioReporter::benchRatioReporter(std::vector<Ratio> ratios):
    Ratios(std::move(ratios))
{
}

double benchRatioReporter::Least(const std::vector<double> & values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

void benchRatioReporter::ReportRuns(const std::vector<Run> & runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run & run : runs) {
        const bool least = (run.run_type == Run::RT_Aggregate) && (run.aggregate_name == "min");
        // Single repetitions of a repeated benchmark match neither test, so they cannot replace
        // its "min".
        const bool single = (run.run_type == Run::RT_Iteration) && (run.repetitions <= 1);
        if ((least || single) && !run.error_occurred) {
            // The key leaves out the arguments, so the last run reported under a name stays. Times
            // are in each benchmark's own unit: both sides of a ratio need the same one.
            Times[run.run_name.function_name] = run.run_name.time_type.empty() ? run.GetAdjustedCPUTime()
                                                                                : run.GetAdjustedRealTime();
        }
    }
}

void benchRatioReporter::Finalize(void)
{
    ConsoleReporter::Finalize();
    for (const Ratio & ratio : Ratios) {
        const auto measured = Times.find(ratio.Measured);
        const auto baseline = Times.find(ratio.Baseline);
        if ((measured == Times.end()) || (baseline == Times.end()) || (baseline->second <= 0.0)) {
            std::printf("ratio %s: not measured (%s or %s did not run)\n", ratio.Label.c_str(),
                        ratio.Measured.c_str(), ratio.Baseline.c_str());
            continue;
        }
        // Times of 30 and 20 give 1.50, which a goal of 1.2 reports with what remains.
        const double value = measured->second / baseline->second;
        if (ratio.Goal <= 0.0) {
            std::printf("ratio %s: %.2f (no goal set)\n", ratio.Label.c_str(), value);
            continue;
        }
        std::printf("ratio %s: %.2f (goal: %.1f or less)\n", ratio.Label.c_str(), value, ratio.Goal);
        if ((value > ratio.Goal) && !ratio.Remains.empty()) {
            std::printf("  goal not met; what remains per call: %s\n", ratio.Remains.c_str());
        }
    }
}
