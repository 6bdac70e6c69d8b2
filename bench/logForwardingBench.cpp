// Cost of the log forwarding router on a written log line while forwarding is off (the usual
// state): every line pays the router's lock and map lookup for the writing thread's channel.
#include <mtsManagerLocal.h>

#include <cmnLogger.h>

#include <benchmark/benchmark.h>

#include <sstream>

namespace {
// A line written to a string stream channel, emptied now and then.
void WriteLines(benchmark::State & state)
{
    cmnLogger::HaltDefaultLog();
    const cmnLogMask mask = cmnLogger::GetMask();
    const cmnLogMask maskFunction = cmnLogger::GetMaskFunction();
    cmnLogger::SetMask(CMN_LOG_ALLOW_ALL);
    cmnLogger::SetMaskFunction(CMN_LOG_ALLOW_ALL);
    std::stringstream channel;
    cmnLogger::AddChannel(channel, CMN_LOG_ALLOW_ALL);
    int value = 0;
    for (auto _ : state) {
        CMN_LOG_RUN_WARNING << "Warning: value " << ++value << std::endl;
        if ((value & 0xFFF) == 0) {
            channel.str("");
        }
    }
    if (channel.str().empty() && (value & 0xFFF) != 0) {
        state.SkipWithError("the lines did not reach the channel");
    }
    cmnLogger::RemoveChannel(channel);
    cmnLogger::SetMask(mask);
    cmnLogger::SetMaskFunction(maskFunction);
    cmnLogger::ResumeDefaultLog(CMN_LOG_ALLOW_DEFAULT);
}
}

static void WrittenLineWithRouter(benchmark::State & state)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    mtsManagerLocal::SetLogForwarding(false);
    manager->SetupSystemLogger();
    WriteLines(state);
    manager->CleanupSystemLogger();
}
BENCHMARK(WrittenLineWithRouter);

static void WrittenLineWithoutRouter(benchmark::State & state)
{
    WriteLines(state);
}
BENCHMARK(WrittenLineWithoutRouter)->Name("WrittenLineWithRouter@WithoutRouter");
