#include "mtsScriptedTime.h"

#include <mtsManagerLocal.h>

#include <osaClockSource.h>

#include <atomic>
#include <cmath>
#include <cstdint>

namespace {
    // A wall clock only (no counter), so that relative times are its own steps of 100 ns.
    class ScriptedClocks: public osaClockSource
    {
    public:
        bool GetCounterFrequency(uint64_t & ticksPerSecond) override {
            ticksPerSecond = 0;
            return false;
        }
        bool GetCounter(int64_t & ticks) override {
            ticks = 0;
            return false;
        }
        uint64_t GetSystemTime(void) override {
            return OSA_OFFSET_TO_1970 + 1700000000ULL * 10000000ULL + Units.load();
        }

        std::atomic<uint64_t> Units{0};
    };

    ScriptedClocks & Clocks(void)
    {
        static ScriptedClocks clocks;
        return clocks;
    }

    // before any test runs, hence before the manager exists
    [[maybe_unused]] const bool Installed = (osaClockSource::SetCurrent(&Clocks()), true);
}

void mtsSetScriptedTime(double seconds)
{
    // the origin is taken at time 0
    mtsManagerLocal::GetInstance();
    Clocks().Units.store(static_cast<uint64_t>(std::llround(seconds * 1.0e7)));
}
