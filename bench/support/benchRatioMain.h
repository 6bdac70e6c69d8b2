// The entry point of a program whose operations are compared with anchors it measures itself, one
// ratio each with its goal (benchRatioReporter): every benchmark is registered with many short
// repetitions, so that the least of them is one the shared machine left alone.
#pragma once

#include "benchRatioReporter.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

typedef std::pair<const char *, void (*)(benchmark::State &)> benchRatioBenchmark;

inline int benchRatioMain(int argc, char ** argv, const std::vector<benchRatioBenchmark> & benchmarks,
                          std::vector<benchRatioReporter::Ratio> ratios)
{
    for (const benchRatioBenchmark & entry : benchmarks) {
        benchmark::RegisterBenchmark(entry.first, entry.second)->MinTime(0.02)->Repetitions(30)
            ->ComputeStatistics("min", benchRatioReporter::Least)->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchRatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
