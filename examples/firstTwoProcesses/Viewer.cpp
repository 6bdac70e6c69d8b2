// Process "Viewer": joins the global component manager, connects its task's required interface
// "Data" to the interface "Data" of the task "Sensor" in the process "Sensor", reads the counter,
// writes an offset, prints the counter twice a second and every event, and ends after a while or
// on Ctrl-C (SIGINT) or SIGTERM, whichever comes first.
//
//   Viewer [--seconds <s>] [<global manager address>]   (default 5 s and 127.0.0.1; the port is
//                                                        GCM.Port of config.GCM)
//
// Ends with "Viewer: <n> events, <m> reads". Exits with 0, or 1 when it cannot join, connect or
// start, or a call failed; 2 for bad arguments (an empty value, a second address, an unknown
// option), after the usage line.
#include "viewerTask.h"

#include <mtsManagerLocal.h>
#include <osaStopSignals.h>

#include <cmnLogger.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <signal.h>
#include <string>

namespace {

const char * const Usage = "usage: Viewer [--seconds <s>] [<global manager address>]\n";
const double Offset = 1000.0;

// one read of the counter, printed; false when the call failed
bool ReadCounter(viewerTask & viewer)
{
    mtsDouble counter;
    const mtsExecutionResult result = viewer.GetCounter(counter);
    if (!result.IsOK()) {
        std::printf("Viewer: GetCounter failed: %s\n", mtsExecutionResult::ToString(result).c_str());
        return false;
    }
    std::printf("Viewer: read counter %.0f\n", counter.Value);
    std::fflush(stdout);
    return true;
}

// Waits up to the given seconds for a stop signal; true when one came. osaStopSignals::Wait has no
// bound, so a process with work of its own between stops waits on the set with sigtimedwait.
bool StopSignalWithin(const osaStopSignals & stopSignals, double seconds)
{
    timespec bound;
    bound.tv_sec = static_cast<time_t>(seconds);
    bound.tv_nsec = static_cast<long>((seconds - static_cast<double>(bound.tv_sec)) * 1e9);
    // -1 with EAGAIN: the bound passed; with EINTR: another signal's handler ran, as good as no stop
    return sigtimedwait(&stopSignals.Set(), nullptr, &bound) > 0;
}

} // namespace

int main(int argc, char * argv[])
{
    // First, before any thread starts: every thread made later leaves SIGINT and SIGTERM to this one.
    const osaStopSignals stopSignals;

    double seconds = 5.0;
    std::string managerAddress = "127.0.0.1";
    bool addressGiven = false;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--seconds") {
            char * end = nullptr;
            seconds = (index + 1 < argc) ? std::strtod(argv[++index], &end) : 0.0;
            if (!end || (*end != '\0') || !(seconds > 0.0)) {
                std::fprintf(stderr, "%s", Usage);
                return 2;
            }
        } else if (!addressGiven && !argument.empty() && (argument[0] != '-')) {
            managerAddress = argument;
            addressGiven = true;
        } else {
            std::fprintf(stderr, "%s", Usage);
            return 2;
        }
    }

    // Errors and warnings on the console too, not only in orvexLog.txt of the working folder.
    cmnLogger::AddChannel(std::cerr, CMN_LOG_ALLOW_ERRORS_AND_WARNINGS);

    mtsManagerLocal * manager = nullptr;
    try {
        // empty own address: detected, as in Sensor.cpp
        manager = mtsManagerLocal::GetInstance(managerAddress, "Viewer", "");
    } catch (const std::exception & exception) {
        std::fprintf(stderr, "Viewer: %s\n", exception.what());
        return 1;
    }

    viewerTask viewer;
    // Seven arguments: the user's process, component and required interface, the provider's
    // process, component and provided interface, and how many times to ask the global manager
    // (a second apart) while the provider is not there yet.
    if (!manager->AddComponent(&viewer)
        || !manager->Connect("Viewer", "Viewer", "Data", "Sensor", "Sensor", "Data", 10)) {
        std::fprintf(stderr, "Viewer: not connected to Sensor:Sensor:Data\n");
        manager->KillAll();
        manager->Cleanup();
        return 1;
    }

    manager->CreateAll();
    manager->WaitForStateAll(mtsComponentState::READY, 10.0);
    manager->StartAll();
    bool ok = manager->WaitForStateAll(mtsComponentState::ACTIVE, 10.0);
    unsigned int reads = 0;
    if (ok) {
        ok = ReadCounter(viewer);
        ++reads;
        // queued in the sensor: it runs in the sensor's next cycle
        const mtsExecutionResult written = viewer.SetOffset(mtsDouble(Offset));
        std::printf("Viewer: wrote offset %.0f: %s\n", Offset, mtsExecutionResult::ToString(written).c_str());
        ok = ok && written.IsOK();
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        bool stopped = false;
        while (ok && !stopped && (std::chrono::steady_clock::now() < end)) {
            stopped = StopSignalWithin(stopSignals, 0.5);
            if (!stopped) {
                ok = ReadCounter(viewer);
                ++reads;
            }
        }
    } else {
        std::fprintf(stderr, "Viewer: the task did not start\n");
    }

    manager->KillAll();
    manager->WaitForStateAll(mtsComponentState::FINISHED, 10.0);
    manager->Cleanup();
    std::printf("Viewer: %u events, %u reads\n", viewer.GetEvents(), reads);
    return ok ? 0 : 1;
}
