// What the cross-process benchmarks share: the program's start (its own path, its children's
// roles), the children's start, ready line and stop, their end with their parent, the provider
// process's run, a connection's removal, a free port, the run's share folder of properties files,
// and the raw Ice baseline (a server that decodes the bytes of a remote queued write and answers
// one byte, "queued", its call, and the text those bytes carry).
#pragma once

#include <mtsComponent.h>
#include <mtsManagerGlobal.h>
#include <mtsManagerLocal.h>
#include <mtsProxyBaseSupport.h>
#include <mtsProxySerializer.h>
#include <mtsTestChildProcess.h>

#include <osaStopSignals.h>

#include <prmPositionJointSet.h>

#include <benchmark/benchmark.h>

#include <Ice/Ice.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

// the operation the baseline's calls name
inline const char * const benchRawOperation = "ExecuteCommandWriteSerialized";

// The roles of a program's children (this program again, or another one through --exec), and the
// lines by which they say they are ready.
inline const char * const benchRawServerOption = "--raw-ice-server";
inline const char * const benchRawServerReady = "raw ice server: listening on port ";
inline const char * const benchProviderOption = "--provider";
inline const char * const benchExecOption = "--exec";
inline const char * const benchProviderReady = "provider: ready";
inline const char * const benchGCMReady = "orvexGCM: listening on";

// A child is sent SIGTERM when its parent goes; false when its parent has gone already (the
// parent leaves its process id in the environment variable).
inline bool benchEndWithParent(const char * parentVariable)
{
    const char * parent = std::getenv(parentVariable);
    return (prctl(PR_SET_PDEATHSIG, SIGTERM) == 0) && parent && (std::to_string(getppid()) == parent);
}

// true when the command line is exactly the program and the role's option
inline bool benchIsRole(int argc, char ** argv, const char * option)
{
    return (argc == 2) && (std::strcmp(argv[1], option) == 0);
}

// Another program started as a child (the command from argv[0] on): the parent-death signal
// outlives the exec. Returns only when it cannot run.
inline int benchExecAsChild(const char * parentVariable, char ** argv)
{
    if (!benchEndWithParent(parentVariable)) {
        return 1;
    }
    execv(argv[0], argv);
    std::fprintf(stderr, "cannot run %s\n", argv[0]);
    return 127;
}

// The command line's Google Benchmark flags taken; false, for the program to end with 1, when
// other arguments are left (they are reported).
inline bool benchInitialize(int & argc, char ** argv)
{
    benchmark::Initialize(&argc, argv);
    return !benchmark::ReportUnrecognizedArguments(argc, argv);
}

// This program's full path, for its children started in folders of their own, and its process
// id left in parentVariable for them (see benchEndWithParent); false, with the reason on standard
// error after the program's name, when the path is not found.
inline bool benchPrepareChildren(const char * programName, const char * parentVariable, std::string & program)
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) {
        std::cerr << programName << ": cannot find its own program" << std::endl;
        return false;
    }
    path[length] = '\0';
    program = path;
    if (parentVariable) {
        setenv(parentVariable, std::to_string(getpid()).c_str(), 1);
    }
    return true;
}

// Runs the benchmarks with the reporter (null for the default one), stops the children with
// stop, and ends the process without the manager's clean-up: it would delete the manager
// components while events from the network may still reach their handlers.
template <class _stop>
[[noreturn]] void benchRunThenExit(benchmark::BenchmarkReporter * reporter, _stop stop)
{
    benchmark::RunSpecifiedBenchmarks(reporter);
    benchmark::Shutdown();
    stop();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

// A new folder of the run's own, "/tmp/<programName>.XXXXXX", for its children's folders and its
// share folder; false, with the reason in error.
inline bool benchMakeRunFolder(const char * programName, std::string & folder, std::string & error)
{
    std::string pattern = std::string("/tmp/") + programName + ".XXXXXX";
    if (!mkdtemp(&pattern[0])) {
        error = "no folder for the child processes";
        return false;
    }
    folder = pattern;
    return true;
}

// The child started in a folder of its own under runFolder (its standard error and its log file
// go there), command[0] being its program, and its line with readyText, within the bound, in
// ready; false, with the reason in error.
inline bool benchStartChild(mtsTestChildProcess & child, const std::string & runFolder, const std::string & name,
                            std::vector<std::string> command, const char * readyText, double startBound,
                            std::string & ready, std::string & error)
{
    const std::string folder = runFolder + "/" + name;
    std::error_code ignored;
    std::filesystem::create_directory(folder, ignored);
    const std::string program = command.front();
    command.erase(command.begin());
    if (!child.Start(program, command, folder) || !child.WaitForLine(readyText, startBound, &ready)) {
        error = name + " did not start: " + child.ErrorText();
        return false;
    }
    return true;
}

// what follows text in the line (the value a ready line gives)
inline std::string benchTextAfter(const std::string & line, const char * text)
{
    return line.substr(line.find(text) + std::strlen(text));
}

// The child asked to stop (SIGTERM), killed when it has not within the bound.
inline void benchStopChild(mtsTestChildProcess & child, double stopBound)
{
    child.Signal(SIGTERM);
    if (child.WaitForExit(stopBound) == "running") {
        child.Signal(SIGKILL);
        child.WaitForExit(stopBound);
    }
}

// The children stopped in turn, then the run's folder removed (and cleared).
inline void benchStopChildren(std::initializer_list<mtsTestChildProcess *> children, double stopBound,
                              std::string & runFolder)
{
    for (mtsTestChildProcess * child : children) {
        benchStopChild(*child, stopBound);
    }
    if (!runFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(runFolder, ignored);
        runFolder.clear();
    }
}

// Takes down the connection of "UserProc":"User":"Req" to "ProvProc":"Provider":"Prov" and, once
// the removal is accepted (true), waits within the bound for the provider's proxy to leave this
// process: proxyGone (when given) tells whether it has.
inline bool benchDisconnectProvider(mtsManagerLocal * manager, double stopBound, bool * proxyGone = nullptr)
{
    if (!manager->Disconnect("UserProc", "User", "Req", "ProvProc", "Provider", "Prov")) {
        return false;
    }
    const std::string proxy = mtsManagerGlobal::GetComponentProxyName("ProvProc", "Provider");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(stopBound);
    while (manager->GetComponent(proxy) && (std::chrono::steady_clock::now() < deadline)) {
        usleep(10000);
    }
    if (proxyGone) {
        *proxyGone = !manager->GetComponent(proxy);
    }
    return true;
}

// Joins the global manager (at address, as this process's own address too) as "ProvProc" with
// the one component and starts it: the process's manager, or null (with the reason on standard
// error) when the component is refused or does not become active within the bound.
inline mtsManagerLocal * benchStartProvider(mtsComponent * provider, double startBound,
                                            const std::string & address = "127.0.0.1")
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance(address, "ProvProc", address);
    if (!manager->AddComponent(provider)) {
        std::fprintf(stderr, "provider: the task was refused\n");
        return nullptr;
    }
    manager->CreateAll();
    manager->WaitForStateAll(mtsComponentState::READY, startBound);
    manager->StartAll();
    if (!manager->WaitForStateAll(mtsComponentState::ACTIVE, startBound)) {
        std::fprintf(stderr, "provider: the task did not start\n");
        return nullptr;
    }
    return manager;
}

// A provider process: the component made by makeProvider, started as benchStartProvider starts
// it, says readyText, runs until SIGTERM or SIGINT, or until its parent goes, and stops its task.
template <class _makeProvider>
int benchRunProvider(const char * parentVariable, _makeProvider makeProvider, const char * readyText, double startBound,
                     double stopBound, const std::string & address = "127.0.0.1")
{
    const osaStopSignals stopping;
    if (!benchEndWithParent(parentVariable)) {
        return 1;
    }
    try {
        mtsManagerLocal * manager = benchStartProvider(makeProvider(), startBound, address);
        if (!manager) {
            return 1;
        }
        std::printf("%s\n", readyText);
        std::fflush(stdout);
        stopping.Wait();
        manager->KillAll();
        manager->WaitForStateAll(mtsComponentState::FINISHED, stopBound);
        manager->Cleanup();
    } catch (const std::exception & exception) {
        std::fprintf(stderr, "provider: %s\n", exception.what());
        return 1;
    }
    return 0;
}

// a port of 127.0.0.1 that nobody listens on now, chosen by the system; 0 for none
inline unsigned short benchFreePort(void)
{
    const int socketHandle = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    unsigned short port = 0;
    if ((bind(socketHandle, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0)
        && (getsockname(socketHandle, reinterpret_cast<sockaddr *>(&address), &length) == 0)) {
        port = ntohs(address.sin_port);
    }
    close(socketHandle);
    return port;
}

// The run's share folder under folder: the build tree's properties files (buildRoot), with a
// free port for the global manager in config.GCM, made ORVEX_ROOT. False, with the reason.
inline bool benchMakeShareFolder(const std::string & buildRoot, const std::string & folder, std::string & port,
                                 std::string & error)
{
    setenv("ORVEX_ROOT", buildRoot.c_str(), 1);
    const std::filesystem::path found = mtsProxyBaseSupport::FindPropertyFile("config.GCM");
    if (found.empty()) {
        error = "the build tree's properties files were not found";
        return false;
    }
    const std::filesystem::path share = folder / std::filesystem::relative(found.parent_path(), buildRoot);
    std::error_code failure;
    std::filesystem::create_directories(share, failure);
    std::filesystem::copy(found.parent_path(), share,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          failure);
    port = std::to_string(benchFreePort());
    std::ofstream(share / "config.GCM", std::ios::app) << "\nGCM.Port=" << port << "\n";
    if (failure || (port == "0")) {
        error = "the run's share folder could not be made";
        return false;
    }
    setenv("ORVEX_ROOT", folder.c_str(), 1);
    return true;
}

// The properties of the interface connections' endpoints on one side ("config.client" or
// "config.server"), found as the framework finds them.
inline Ice::CommunicatorPtr benchMakeCommunicator(const char * propertyFile)
{
    Ice::InitializationData initialization;
    initialization.properties = Ice::createProperties();
    const std::string path = mtsProxyBaseSupport::FindPropertyFile(propertyFile);
    if (path.empty()) {
        throw std::runtime_error(std::string("properties file \"") + propertyFile + "\" not found");
    }
    initialization.properties->load(path);
    return Ice::initialize(initialization);
}

// The far end of the baseline: decodes the in-parameters of a queued write (id, text, blocking
// flag) as a generated dispatch would, and answers one byte, "queued".
class benchRawWriteServant: public Ice::Blobject
{
public:
    bool ice_invoke(const std::vector<Ice::Byte> & inParameters, std::vector<Ice::Byte> & outParameters,
                    const Ice::Current & current) override {
        if (current.operation != benchRawOperation) {
            throw Ice::OperationNotExistException(__FILE__, __LINE__, current.id, current.facet, current.operation);
        }
        const Ice::CommunicatorPtr communicator = current.adapter->getCommunicator();
        Ice::InputStream in(communicator, current.encoding, inParameters);
        Ice::Long commandID;
        std::string argument;
        bool blocking;
        in.startEncapsulation();
        in.read(commandID);
        in.read(argument);
        in.read(blocking);
        in.endEncapsulation();
        Ice::OutputStream out(communicator, current.encoding);
        out.startEncapsulation();
        out.write(static_cast<Ice::Byte>(2));
        out.endEncapsulation();
        out.finished(outParameters);
        return true;
    }
};

// A raw Ice server: serves the servant as identity (also its adapter's name) on host at a port
// the system picks, says the port on a line of its own after readyText, and runs until SIGTERM or
// SIGINT, or until its parent goes. Its errors go to standard error after name.
inline int benchRunRawServer(const char * parentVariable, const Ice::ObjectPtr & servant, const std::string & identity,
                             const std::string & host, const char * readyText, const char * name)
{
    const osaStopSignals stopping;
    if (!benchEndWithParent(parentVariable)) {
        return 1;
    }
    try {
        Ice::CommunicatorHolder communicator(benchMakeCommunicator("config.server"));
        Ice::ObjectAdapterPtr adapter =
            communicator->createObjectAdapterWithEndpoints(identity, "tcp -h " + host + " -p 0");
        adapter->add(servant, Ice::stringToIdentity(identity));
        adapter->activate();
        const Ice::IPEndpointInfoPtr endpoint =
            Ice::IPEndpointInfoPtr::dynamicCast(adapter->getEndpoints().front()->getInfo());
        std::printf("%s%d\n", readyText, endpoint ? endpoint->port : 0);
        std::fflush(stdout);
        stopping.Wait();
    } catch (const std::exception & exception) {
        std::fprintf(stderr, "%s: %s\n", name, exception.what());
        return 1;
    }
    return 0;
}

// One call of the baseline: command 1's queued write of argument, not blocking, marshalled per
// call as a generated proxy does; true when the server answered its one byte.
inline bool benchRawWriteCall(const Ice::CommunicatorPtr & communicator, const Ice::ObjectPrx & server,
                              const std::string & argument, std::vector<Ice::Byte> & inParameters,
                              std::vector<Ice::Byte> & outParameters)
{
    Ice::OutputStream out(communicator);
    out.startEncapsulation();
    out.write(static_cast<Ice::Long>(1));
    out.write(argument);
    out.write(false);
    out.endEncapsulation();
    out.finished(inParameters);
    return server->ice_invoke(benchRawOperation, Ice::Normal, inParameters, outParameters) && (outParameters.size() == 7);
}

// The text of an object once the link has described its class: the serializer's second text of
// it (the first one also holds the class record); empty when it cannot be serialized.
inline std::string benchSerializedOnLink(const mtsGenericObject & object)
{
    mtsProxySerializer serializer;
    std::string text;
    if (!serializer.Serialize(object, text) || !serializer.Serialize(object, text)) {
        text.clear();
    }
    return text;
}

// The text a remote queued write of a five-joint position carries once the link has described its
// class: the serializer's second text of the object (the first one also holds the class record).
inline std::string benchSerializedPositionJointSet(void)
{
    prmPositionJointSet position(5);
    prmPositionJointSet::VectorType goal(5);
    for (size_t joint = 0; joint < 5; ++joint) {
        goal[joint] = 0.1 * static_cast<double>(joint + 1);
    }
    position.SetGoal(goal);
    return benchSerializedOnLink(position);
}
