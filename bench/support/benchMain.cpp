// The entry point of every benchmark program: Google Benchmark's flags, the console report in
// colour on a terminal, and the ratios to the anchors at the end. A file report
// (--benchmark_out=<file> --benchmark_out_format=json) is written as usual.
#include "benchAnchorReporter.h"

#include <cstdlib>
#include <unistd.h>

int main(int argc, char ** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const bool colour = isatty(STDOUT_FILENO) && std::getenv("NO_COLOR") == nullptr;
    benchAnchorReporter reporter(colour ? benchAnchorReporter::OO_ColorTabular : benchAnchorReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
