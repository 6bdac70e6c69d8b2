// Cost of log statements: one that the masks filter out (the price every statement pays, on every
// thread, in every loop) and one that reaches a channel.
#include <cmnClassRegisterMacros.h>
#include <cmnLogger.h>

#include <benchmark/benchmark.h>

#include <sstream>

class loggerBenchClass: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
public:
    void Debug(int value) const {
        CMN_LOG_CLASS_RUN_DEBUG << "Debug: value " << value << std::endl;
    }
    void Warning(int value) const {
        CMN_LOG_CLASS_RUN_WARNING << "Warning: value " << value << std::endl;
    }
};

CMN_IMPLEMENT_SERVICES(loggerBenchClass)

static void FreeStatementFilteredOut(benchmark::State & state)
{
    int value = 0;
    for (auto _ : state) {
        CMN_LOG_RUN_DEBUG << "value " << ++value << std::endl;
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(FreeStatementFilteredOut);

static void ClassStatementFilteredOut(benchmark::State & state)
{
    loggerBenchClass object;
    int value = 0;
    for (auto _ : state) {
        object.Debug(++value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(ClassStatementFilteredOut);

// A written line goes to a string stream instead of the default log file.
static void ClassStatementWritten(benchmark::State & state)
{
    cmnLogger::HaltDefaultLog();
    std::stringstream channel;
    cmnLogger::AddChannel(channel, CMN_LOG_ALLOW_ALL);
    loggerBenchClass object;
    int value = 0;
    for (auto _ : state) {
        object.Warning(++value);
        if ((value & 0xFFF) == 0) {
            channel.str("");
        }
    }
    cmnLogger::RemoveChannel(channel);
    cmnLogger::ResumeDefaultLog(CMN_LOG_ALLOW_DEFAULT);
}
BENCHMARK(ClassStatementWritten);

// Anchors: what a program without a logger writes. A filtered-out statement is a test of a
// level against a mask read from memory; a written line is the same text put on a bare
// std::ostream, flushed as std::endl does.
namespace {
// Read through a volatile so that the test is made at run time, as a logger's mask is.
volatile int AnchorMask = 0;
}

static void FilteredOutIfMask(benchmark::State & state)
{
    std::stringstream channel;
    int value = 0;
    for (auto _ : state) {
        ++value;
        if (AnchorMask & 0x20) {
            channel << "value " << value << std::endl;
        }
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(FilteredOutIfMask)->Name("FreeStatementFilteredOut@ifMask");
BENCHMARK(FilteredOutIfMask)->Name("ClassStatementFilteredOut@ifMask");

static void WrittenOstream(benchmark::State & state)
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
BENCHMARK(WrittenOstream)->Name("ClassStatementWritten@ostream");
