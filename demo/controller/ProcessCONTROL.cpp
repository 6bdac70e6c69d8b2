// The controller process of the demo: joins the global component manager at the given address as
// "ProcessCONTROL" and runs the robot controller "CONTROL" until SIGINT or SIGTERM.
//
//   ProcessCONTROL <global manager address> [--record FILE]
//
// Prints "ProcessCONTROL: ready" once the controller is registered and running; on a stop signal it
// kills all components, cleans the local manager up and exits with 0. Bad arguments (no address, an
// empty value, a flag without its value, a stray word) exit with 2 after the usage line; a failure
// to join, an unreadable robot file or a failure to register with 1.
#include <osaAllocatorCache.h>
#include <osaStopSignals.h>
#include <CommandRecord.h>
#include <RobotController.h>
#include <demoModelsFolder.h>

#include <mtsManagerLocal.h>

#include <cmnLogger.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <pthread.h>
#include <string>

namespace {

const char * const Usage = "usage: ProcessCONTROL <global manager address> [--record FILE]\n";

bool ParseArguments(int argc, char * argv[], std::string & address, std::string & recordFile)
{
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--record") {
            // once, with a file name: an empty one would run without a record
            if ((index + 1 >= argc) || !recordFile.empty() || (argv[index + 1][0] == '\0')) {
                return false;
            }
            recordFile = argv[++index];
        } else if (address.empty() && !argument.empty() && (argument[0] != '-')) {
            address = argument;
        } else {
            return false;
        }
    }
    return !address.empty();
}

} // namespace

// the threads that stay keep no blocks of the connections that have gone (osaAllocatorCache.h)
OSA_ALLOCATOR_CACHE_OFF_AT_LOAD();

int main(int argc, char * argv[])
{
    const osaStopSignals stopSignals;

    std::string address, recordFile;
    if (!ParseArguments(argc, argv, address, recordFile)) {
        std::cerr << Usage;
        return 2;
    }
    cmnLogger::SetMask(CMN_LOG_ALLOW_ALL);
    cmnLogger::SetMaskFunction(CMN_LOG_ALLOW_ALL);
    cmnLogger::SetMaskDefaultLog(CMN_LOG_ALLOW_ALL);
    cmnLogger::AddChannel(std::cerr, CMN_LOG_ALLOW_ERRORS);

    std::unique_ptr<CommandRecord> record;
    if (!recordFile.empty()) {
        record.reset(new CommandRecord(recordFile));
        if (!record->IsOpen()) {
            std::cerr << "ProcessCONTROL: cannot write the record file \"" << recordFile << "\"" << std::endl;
            return 2;
        }
    }

    mtsManagerLocal * manager = nullptr;
    try {
        manager = mtsManagerLocal::GetInstance(address, "ProcessCONTROL", "");
    } catch (const std::exception & exception) {
        std::cerr << "ProcessCONTROL: failed to join the global component manager at " << address << ": "
                  << exception.what() << std::endl;
        return 1;
    }

    vctFrame4x4<double> base;
    base.Translation().Assign(0.0, 0.0, 0.304);  // the arm stands on its pedestal, as the demo draws it
    const std::string robotFile = demoModelsFolder(std::getenv("ORVEX_MODELS"), DEMO_MODELS_FOLDER) + "tavorindh.rob";
    RobotController control("CONTROL", 0.01, robotFile, base, record.get());
    if (control.JointCount() == 0) {
        std::cerr << "ProcessCONTROL: the robot file has no joints (see orvexLog.txt)" << std::endl;
        manager->Cleanup();
        return 1;
    }
    // the links read before a failure are not the arm the demo draws
    if (!control.ModelReadWhole()) {
        CMN_LOG_INIT_ERROR << "ProcessCONTROL: the robot file " << robotFile << " cannot be used (see above)" << std::endl;
        manager->Cleanup();
        return 1;
    }
    if (!manager->AddComponent(&control)) {
        std::cerr << "ProcessCONTROL: failed to register the controller (see orvexLog.txt)" << std::endl;
        manager->Cleanup();
        return 1;
    }
    manager->CreateAll();
    manager->WaitForStateAll(mtsComponentState::READY, 10.0);
    manager->StartAll();
    manager->WaitForStateAll(mtsComponentState::ACTIVE, 10.0);
    std::cout << "ProcessCONTROL: ready" << std::endl;

    stopSignals.Wait();
    manager->KillAll();
    manager->WaitForStateAll(mtsComponentState::FINISHED, 5.0);
    manager->Cleanup();
    return 0;
}
