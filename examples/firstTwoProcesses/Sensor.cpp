// Process "Sensor": joins the global component manager, runs the task "Sensor" and serves its
// interface "Data" until Ctrl-C (SIGINT) or SIGTERM.
//
//   Sensor [<global manager address>]      (default 127.0.0.1; the port is GCM.Port of config.GCM)
//
// Prints "Sensor: ready" once its task runs, and "Sensor: <n> cycles" at its end. Exits with 0,
// or 1 when it cannot join or start; 2 for bad arguments (an empty address, a second word, an
// option), after the usage line.
#include "sensorTask.h"

#include <mtsManagerLocal.h>
#include <osaStopSignals.h>

#include <cmnLogger.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

namespace {

const char * const Usage = "usage: Sensor [<global manager address>]\n";

} // namespace

int main(int argc, char * argv[])
{
    if ((argc > 2) || ((argc == 2) && ((argv[1][0] == '\0') || (argv[1][0] == '-')))) {
        std::fprintf(stderr, "%s", Usage);
        return 2;
    }

    // First, before any thread starts: every thread made later leaves SIGINT and SIGTERM to Wait.
    const osaStopSignals stopSignals;

    // Errors and warnings on the console too, not only in orvexLog.txt of the working folder.
    cmnLogger::AddChannel(std::cerr, CMN_LOG_ALLOW_ERRORS_AND_WARNINGS);

    const std::string managerAddress = (argc > 1) ? argv[1] : "127.0.0.1";
    mtsManagerLocal * manager = nullptr;
    try {
        // The process's own address left empty: it takes the address it detects as its own,
        // which manager->GetProcessIP() answers (the log's "This process IP" line, which names
        // it too, is an init-verbose line: not written at the default masks).
        manager = mtsManagerLocal::GetInstance(managerAddress, "Sensor", "");
    } catch (const std::exception & exception) {
        std::fprintf(stderr, "Sensor: %s\n", exception.what());
        return 1;
    }

    sensorTask sensor;
    if (!manager->AddComponent(&sensor)) {
        std::fprintf(stderr, "Sensor: the task was not added\n");
        manager->Cleanup();
        return 1;
    }

    // Life cycle: create all, wait until ready, start all, wait until active ... kill all, wait
    // until finished, clean up. Each wait is bounded (seconds).
    manager->CreateAll();
    manager->WaitForStateAll(mtsComponentState::READY, 10.0);
    manager->StartAll();
    if (!manager->WaitForStateAll(mtsComponentState::ACTIVE, 10.0)) {
        std::fprintf(stderr, "Sensor: the task did not start\n");
        manager->KillAll();
        manager->Cleanup();
        return 1;
    }
    std::printf("Sensor: ready\n");
    std::fflush(stdout);

    stopSignals.Wait();

    manager->KillAll();
    manager->WaitForStateAll(mtsComponentState::FINISHED, 10.0);
    manager->Cleanup();
    std::printf("Sensor: %lu cycles\n", sensor.GetCycles());
    return 0;
}
