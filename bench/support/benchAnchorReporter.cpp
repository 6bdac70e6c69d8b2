/*
 * Extends the console report with a closing table that divides each operation's CPU time by that
 * of its anchor. Benchmarks are paired by name alone: "Op@Anchor" is the anchor run for "Op".
 * ReportRuns files each batch of results under the operation's name as it arrives, and Finalize
 * prints the table from what was gathered. Goals sit in a store shared by the whole program, and
 * Finalize looks them up by the same operation name.
 */
#include "benchAnchorReporter.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace {
struct benchGoal {
    double Ratio;
    std::string Remains;
};

// Built on first use, so that static initializers of the program may set goals.
std::map<std::string, benchGoal> & Goals()
{
    static std::map<std::string, benchGoal> goals;
    return goals;
}
}

void benchAnchorReporter::SetGoal(const std::string & operation, double goal, const std::string & remains)
{
    // A second goal for the same operation replaces the first. The name must equal what SplitName
    // yields, arguments included, or Finalize will not find it.
    Goals()[operation] = benchGoal{goal, remains};
}

benchAnchorReporter::benchAnchorReporter(OutputOptions options):
    benchmark::ConsoleReporter(options)
{
}

std::pair<std::string, std::string> benchAnchorReporter::SplitName(const std::string & name)
{
    const std::size_t at = name.find('@');
    if (at == std::string::npos) {
        return std::make_pair(name, std::string());
    }
    // Arguments after the anchor's name go back to the operation, so both sides get the same key:
    // "Read@Ring/8" gives "Read/8" and "Ring", matching the plain "Read/8".
    const std::size_t end = name.find('/', at);
    const std::string anchor = name.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    const std::string operation = name.substr(0, at) + (end == std::string::npos ? std::string() : name.substr(end));
    return std::make_pair(operation, anchor);
}

void benchAnchorReporter::ReportRuns(const std::vector<Run> & runs)
{
    benchmark::ConsoleReporter::ReportRuns(runs);
    for (const Run & run : runs) {
        const bool mean = (run.run_type == Run::RT_Aggregate);
        if (mean && run.aggregate_name != "mean") {
            continue;
        }
        // Aggregates carry their own name in the run name; the key is the benchmark's.
        Run named(run);
        // Otherwise a repeated run would be filed with its "/repeats:3" suffix and miss a goal set
        // under the plain name.
        named.run_name.repetitions.clear();
        std::pair<std::string, std::string> split = SplitName(named.run_name.str());
        const std::string key = split.first + (split.second.empty() ? "" : "@" + split.second);
        // Once a mean is stored, single runs no longer overwrite it. The key keeps the anchor's
        // name, so an operation and its anchor are tracked apart.
        if (FromMean[key] && !mean) {
            continue;
        }
        FromMean[key] = mean;
        if (Measured.find(split.first) == Measured.end()) {
            Order.push_back(split.first);
        }
        Times & times = Measured[split.first];
        if (!split.second.empty()) {
            times.AnchorName = split.second;
        }
        if (run.error_occurred) {
            times.Error = run.error_message;
        } else if (split.second.empty()) {
            times.Operation = run.GetAdjustedCPUTime();
        } else {
            times.Anchor = run.GetAdjustedCPUTime();
        }
    }
}

void benchAnchorReporter::Finalize()
{
    benchmark::ConsoleReporter::Finalize();
    std::ostream & output = GetOutputStream();
    output << "\nRatio to anchor (this project's CPU time over the anchor's; below 1 is faster)\n";
    std::size_t width = 0;
    for (const std::string & name : Order) {
        width = std::max(width, name.size());
    }
    for (const std::string & name : Order) {
        const Times & times = Measured[name];
        output << name << std::string(width + 2 - name.size(), ' ');
        // Both times must be positive, which also rules out a division by zero. An error is
        // printed only when no ratio can be formed.
        if (times.Operation > 0.0 && times.Anchor > 0.0) {
            char ratio[32];
            std::snprintf(ratio, sizeof(ratio), "%8.2f", times.Operation / times.Anchor);
            output << ratio << "  vs " << times.AnchorName;
            const auto goal = Goals().find(name);
            if (goal != Goals().end()) {
                std::snprintf(ratio, sizeof(ratio), "%.1f", goal->second.Ratio);
                output << "  (goal: " << ratio << " or less)";
                // The unrounded ratio is compared, so 2.004 prints as 2.00 yet misses a goal of
                // 2.0.
                if ((times.Operation / times.Anchor > goal->second.Ratio) && !goal->second.Remains.empty()) {
                    output << "\n  goal not met; what remains per call: " << goal->second.Remains;
                }
            }
            output << "\n";
        } else if (!times.Error.empty()) {
            output << "     n/a  " << times.Error << "\n";
        } else if (times.AnchorName.empty()) {
            output << "     n/a  no anchor in this build\n";
        } else if (times.Operation > 0.0) {
            output << "     n/a  the anchor (" << times.AnchorName << ") did not run\n";
        } else {
            output << "     n/a  only the anchor (" << times.AnchorName << ") ran\n";
        }
    }
    output.flush();
}
