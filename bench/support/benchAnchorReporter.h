// The console report of a benchmark program, followed by each operation's time next to its
// anchor's: the code a user would otherwise write or the library they would otherwise pick,
// measured in the same run on the same machine.
//
// A benchmark named "<operation>@<anchor>" is the anchor of the benchmark "<operation>", with
// the arguments after the name as usual ("NormOfVector@Eigen/7" anchors "NormOfVector/7"). The
// ratio is the operation's CPU time per iteration over the anchor's (steadier than the real
// time on a busy machine; every benchmark here runs on one thread): below 1, this project's
// code is the faster. With repetitions, the means are compared.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

class benchAnchorReporter: public benchmark::ConsoleReporter
{
public:
    explicit benchAnchorReporter(OutputOptions options);

    void ReportRuns(const std::vector<Run> & runs) override;
    // The console's closing, then one line per operation: its anchor and the ratio, or what is
    // missing for one.
    void Finalize() override;

    // "<operation>@<anchor>/<arguments>" splits into ("<operation>/<arguments>", "<anchor>");
    // a name without '@' is an operation of its own, with an empty anchor.
    static std::pair<std::string, std::string> SplitName(const std::string & name);

    // The ratio an operation (named as in the ratio lines, "<operation>/<arguments>") is to
    // reach, printed beside its ratio, with what keeps the operation above it, printed under
    // a ratio above its goal: a rule of its results that the anchor does not follow. Set
    // before the benchmarks run (a static initializer of the program).
    static void SetGoal(const std::string & operation, double goal, const std::string & remains = std::string());

private:
    struct Times {
        double Operation = 0.0;   // CPU time per iteration, 0 until measured
        double Anchor = 0.0;
        std::string AnchorName;
        std::string Error;        // why a run of the pair stopped, if one did
    };
    // In the order of first report, so that the lines follow the console's.
    std::vector<std::string> Order;
    std::map<std::string, Times> Measured;
    // Keys whose time is a mean of repetitions, which a single repetition no longer replaces.
    std::map<std::string, bool> FromMean;
};
