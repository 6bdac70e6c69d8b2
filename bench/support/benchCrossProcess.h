// What the cross-process benchmarks share: the children's end with their parent, the provider
// process's start, a free port, the run's share folder of properties files, and the raw Ice baseline (a server that decodes the
// bytes of a remote queued write and answers one byte, "queued", and the text those bytes carry).
#pragma once

#include <mtsComponent.h>
#include <mtsManagerLocal.h>
#include <mtsProxyBaseSupport.h>
#include <mtsProxySerializer.h>

#include <prmPositionJointSet.h>

#include <Ice/Ice.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

// the operation the baseline's calls name
inline const char * const benchRawOperation = "ExecuteCommandWriteSerialized";

// A child is sent SIGTERM when its parent goes; false when its parent has gone already (the
// parent leaves its process id in the environment variable).
inline bool benchEndWithParent(const char * parentVariable)
{
    const char * parent = std::getenv(parentVariable);
    return (prctl(PR_SET_PDEATHSIG, SIGTERM) == 0) && parent && (std::to_string(getppid()) == parent);
}

// a port of 127.0.0.1 that nobody listens on now, chosen by the system; 0 for none
// Joins the global manager as "ProvProc" with the one component and starts it: the process's
// manager, or null (with the reason on standard error) when the component is refused or does not
// become active within the bound.
inline mtsManagerLocal * benchStartProvider(mtsComponent * provider, double startBound)
{
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance("127.0.0.1", "ProvProc", "127.0.0.1");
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
    mtsProxySerializer serializer;
    std::string text;
    if (!serializer.Serialize(position, text) || !serializer.Serialize(position, text)) {
        text.clear();
    }
    return text;
}
