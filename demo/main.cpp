// The demo process "TavorinDemo2": the simulated arm's window, the simulator and the operator's
// console, connected to the controller "CONTROL" of the process "ProcessCONTROL".
// Command line: TavorinDemo2 [global component manager address], "localhost" by default, and the
// X options GLUT takes (-display, -geometry, ...). Anything else (an empty address, a second word,
// another option) ends it with 2 after the usage line. An arm whose robot file or meshes cannot be
// used ends it with 1 after one line that names them, each already refused with its reason.
#include "TestComponent.h"
#include "demoModelsFolder.h"

#include <mtsGLUTManipulator.h>
#include <osaGLUTWorldWindow.h>

#include <cmnLogger.h>
#include <osaAllocatorCache.h>
#include <cmnUnits.h>
#include <mtsManagerLocal.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#ifndef DEMO_MODELS_FOLDER
#error "DEMO_MODELS_FOLDER names the project's models folder"
#endif

namespace {

const char * const Usage = "usage: TavorinDemo2 [global component manager address]\n";

const char * const ProcessName = "TavorinDemo2";
const char * const ControllerProcess = "ProcessCONTROL";
const char * const Controller = "CONTROL";

// One connection of ten attempts, logged when it fails.
bool Connect(mtsManagerLocal & manager, const std::string & clientProcess, const std::string & clientComponent,
             const std::string & clientInterface, const std::string & serverProcess,
             const std::string & serverComponent, const std::string & serverInterface)
{
    if (manager.Connect(clientProcess, clientComponent, clientInterface, serverProcess, serverComponent,
                        serverInterface, 10)) {
        return true;
    }
    CMN_LOG_INIT_ERROR << "Failed to connect: " << clientProcess << ":" << clientComponent << ":" << clientInterface
                       << " - " << serverProcess << ":" << serverComponent << ":" << serverInterface << std::endl;
    return false;
}

// The address, when the command line has one; false for a command line that is not at most one
// address (not empty, no option) among the X options GLUT reads itself.
bool ParseArguments(int argc, char ** argv, std::string & address)
{
    static const char * const WithValue[] = {"-display", "-geometry"};
    static const char * const Alone[] = {"-iconic", "-indirect", "-direct", "-gldebug", "-sync"};
    bool addressGiven = false;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (std::find(std::begin(WithValue), std::end(WithValue), argument) != std::end(WithValue)) {
            if ((index + 1 >= argc) || (argv[index + 1][0] == '\0')) {
                return false;
            }
            ++index;
        } else if (std::find(std::begin(Alone), std::end(Alone), argument) != std::end(Alone)) {
            continue;
        } else if (!addressGiven && !argument.empty() && (argument[0] != '-')) {
            address = argument;
            addressGiven = true;
        } else {
            return false;
        }
    }
    return true;
}

// The files of the arm that could not be used, each named, on one line.
std::string FileList(const std::vector<std::string> & files)
{
    std::string list;
    for (const std::string & file : files) {
        list += (list.empty() ? "" : ", ") + file;
    }
    return list;
}

}

// the threads that stay keep no blocks of the connections that have gone (osaAllocatorCache.h)
OSA_ALLOCATOR_CACHE_OFF_AT_LOAD();

int main(int argc, char ** argv)
{
    std::string address = "localhost";
    if (!ParseArguments(argc, argv, address)) {
        std::cerr << Usage;
        return 2;
    }

    cmnLogger::SetMask(CMN_LOG_ALLOW_ALL);
    cmnLogger::SetMaskFunction(CMN_LOG_ALLOW_ALL);
    cmnLogger::AddChannel(std::cout, CMN_LOG_ALLOW_ERRORS_AND_WARNINGS);
    cmnLogger::SetMaskDefaultLog(CMN_LOG_ALLOW_ALL);

    std::cout << "Global component manager IP: " << address << std::endl;

    mtsManagerLocal * manager = nullptr;
    try {
        manager = mtsManagerLocal::GetInstance(address, ProcessName, "");
    } catch (...) {
        CMN_LOG_INIT_ERROR << "Failed to initialize local component manager" << std::endl;
        return 1;
    }

    osaGLUTWorldWindow window(argc, argv);

    const std::string models = demoModelsFolder(std::getenv("ORVEX_MODELS"), DEMO_MODELS_FOLDER);
    const std::vector<std::string> linkMeshes = {models + "l1.obj", models + "l2.obj", models + "l3.obj",
                                                 models + "l4.obj", models + "l5_hip.obj"};
    const vctFrameBase<vctMatrixRotation3<double> > base(vctMatrixRotation3<double>(),
                                                         vctFixedSizeVector<double, 3>(0.0, 0.0, 0.304));
    mtsGLUTManipulator simulator("RobotSimulator", 40.0 * cmnMillisecond, linkMeshes, base, models + "tavorindh.rob",
                                 vctDynamicVector<double>(5, 0.0), models + "l0.obj", false);
    // An arm other than its files describe would refuse the controller's goals: the demo ends, so
    // that the files are mended rather than the log filled.
    const std::vector<std::string> & refused = simulator.GetManipulator().RefusedFiles();
    if (!refused.empty()) {
        CMN_LOG_INIT_ERROR << "The arm cannot be built from its files, so the demo ends; could not be used: "
                           << FileList(refused) << std::endl;
        manager->KillAll();
        manager->Cleanup();
        return 1;
    }
    manager->AddComponent(&simulator);

    // Lives until the process ends: its thread may still wait for the operator's answer then.
    TestComponent * console = new TestComponent("Tavorin");
    console->SetQuitRequest(osaGLUTWorldWindow::RequestMainLoopReturn);
    manager->AddComponent(console);

    if (!Connect(*manager, ControllerProcess, Controller, "RobotSim", ProcessName, simulator.GetName(), "Input")
        || !Connect(*manager, ProcessName, console->GetName(), "Robot", ControllerProcess, Controller, "prmRobot")) {
        // Stopped and cleaned up, so that the log's last lines reach the global manager.
        manager->KillAll();
        manager->Cleanup();
        return 1;
    }

    manager->CreateAll();
    manager->WaitForStateAll(mtsComponentState::READY, 3.0 * cmnMinute);
    manager->StartAll();
    manager->WaitForStateAll(mtsComponentState::ACTIVE, 3.0 * cmnMinute);

    // Until Escape in the window or option 0 of the console.
    osaGLUTWorldWindow::MainLoop();

    manager->KillAll();
    manager->Cleanup();
    return 0;
}
