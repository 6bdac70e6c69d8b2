// The console report of a program whose calls are compared with baselines it measures itself
// (two threads, two processes: the wall time per call, not the calling thread's processor
// time), followed by one line per ratio.
//
// Each benchmark is repeated and the least time of its repetitions is compared (its "min"
// aggregate, which the program adds with ComputeStatistics("min", benchRatioReporter::Least)):
// on a shared machine, other programs now and then take a processor from one of the threads or
// processes a call involves, which stalls the call, so the least disturbed repetition of each
// side is the one that says what the call costs. A benchmark without repetitions contributes its
// single time.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class benchRatioReporter: public benchmark::ConsoleReporter
{
public:
    struct Ratio {
        std::string Label;
        std::string Measured;   // benchmark names, as registered
        std::string Baseline;
        // 0: printed for reference only, with "no goal set"
        double Goal;
        // printed under a ratio above its goal: what a call pays beyond its baseline
        std::string Remains;
    };

    explicit benchRatioReporter(std::vector<Ratio> ratios);

    void ReportRuns(const std::vector<Run> & runs) override;
    void Finalize(void) override;

    // the "min" statistic
    static double Least(const std::vector<double> & values);

private:
    std::vector<Ratio> Ratios;
    // by benchmark name: the least time, real or processor as the benchmark measures
    std::map<std::string, double> Times;
};
