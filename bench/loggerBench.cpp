// Cost of log statements: one that the masks filter out (the price every statement pays, on every
// thread, in every loop) and one that reaches a channel. The class-level statements sit in loops of
// the class's own member functions, as in a component's code. After the table, the program prints
// each ratio to its anchor with its goal.
#include <cmnClassRegisterMacros.h>
#include <cmnLogger.h>

#include <benchRatioMain.h>

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

// What a written class-level line pays beyond its anchor, printed under a ratio above its goal and
// as the label of the benchmark.
const char * const WrittenRemains =
    "the line gathers in the thread's line buffer and reaches the channels in one block, under the "
    "multiplexer's lock once; beyond the anchor it pays the statement's stream set-up (a thread stream "
    "rebound and reset) and the hand-over through the multiplexer's channel list";

}

class loggerBenchClass: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
public:
    void DebugEach(benchmark::State & state) const {
        int value = 0;
        for (auto _ : state) {
            ++value;
            CMN_LOG_CLASS_RUN_DEBUG << "Debug: value " << value << std::endl;
            benchmark::DoNotOptimize(value);
        }
    }
    void WarningEach(benchmark::State & state, std::stringstream & channel) const {
        int value = 0;
        for (auto _ : state) {
            CMN_LOG_CLASS_RUN_WARNING << "Warning: value " << ++value << std::endl;
            if ((value & 0xFFF) == 0) {
                channel.str("");
            }
        }
    }
};

CMN_IMPLEMENT_SERVICES(loggerBenchClass)

namespace {

void FreeStatementFilteredOut(benchmark::State & state)
{
    int value = 0;
    for (auto _ : state) {
        ++value;
        CMN_LOG_RUN_DEBUG << "value " << value << std::endl;
        benchmark::DoNotOptimize(value);
    }
}

void ClassStatementFilteredOut(benchmark::State & state)
{
    const loggerBenchClass object;
    object.DebugEach(state);
}

// A written line goes to a string stream instead of the default log file.
void ClassStatementWritten(benchmark::State & state)
{
    state.SetLabel(WrittenRemains);
    cmnLogger::HaltDefaultLog();
    std::stringstream channel;
    cmnLogger::AddChannel(channel, CMN_LOG_ALLOW_ALL);
    const loggerBenchClass object;
    object.WarningEach(state, channel);
    cmnLogger::RemoveChannel(channel);
    cmnLogger::ResumeDefaultLog(CMN_LOG_ALLOW_DEFAULT);
}

// Anchors: what a program without a logger writes. A filtered-out statement is a test of a
// level against a mask read from memory; a written line is the same text put on a bare
// std::ostream, flushed as std::endl does.

// Read through a volatile so that the test is made at run time, as a logger's mask is.
volatile int AnchorMask = 0;

void FilteredOutIfMask(benchmark::State & state)
{
    std::stringstream channel;
    int value = 0;
    for (auto _ : state) {
        ++value;
        if (AnchorMask & 0x80) {
            channel << "value " << value << std::endl;
        }
        benchmark::DoNotOptimize(value);
    }
}

void WrittenOstream(benchmark::State & state)
{
    std::stringstream channel;
    int value = 0;
    for (auto _ : state) {
        channel << "Warning: value " << ++value << std::endl;
        if ((value & 0xFFF) == 0) {
            channel.str("");
        }
    }
}

} // namespace

int main(int argc, char ** argv)
{
    return benchRatioMain(argc, argv, {
        {"FreeStatementFilteredOut", FreeStatementFilteredOut},
        {"ClassStatementFilteredOut", ClassStatementFilteredOut},
        {"ClassStatementWritten", ClassStatementWritten},
        {"FilteredOut@ifMask", FilteredOutIfMask},
        {"ClassStatementWritten@ostream", WrittenOstream},
    }, {
        {"class-level statement filtered out / bare mask test", "ClassStatementFilteredOut", "FilteredOut@ifMask",
         1.5, ""},
        {"class-level statement written / bare std::ostream line", "ClassStatementWritten",
         "ClassStatementWritten@ostream", 3.0, WrittenRemains},
        {"for reference: free statement filtered out / bare mask test", "FreeStatementFilteredOut",
         "FilteredOut@ifMask", 0.0, ""},
    });
}
