// The global component manager's host program. It keeps the registry of every process, component,
// interface and connection of a distributed system and serves it on the network, at "GCM.Host"
// and "GCM.Port" of the properties file config.GCM (host 127.0.0.1 when the file names none);
// --host and --port override them. The links of its manager component server listen on the same
// host, at ports the system chooses. Once it listens it prints one line,
// "orvexGCM: listening on <host>:<port>", and it runs until SIGINT or SIGTERM, then stops the
// server, cleans up and exits with 0. Bad arguments (an empty value included) exit with 2 after
// the usage; a failed start, or a config.GCM that is missing, unreadable or malformed or holds a
// value that cannot be used, with 1 after a line that says why, on standard error and in the log
// (for a value: the file, the line, the key and the value; for a server that cannot listen: the
// host, the port and the reason).
#include <osaAllocatorCache.h>
#include <osaStopSignals.h>
#include <cmnLogger.h>
#include <mtsManagerGlobal.h>
#include <mtsManagerLocal.h>
#include <mtsManagerProxyServer.h>

#include <csignal>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <utility>

namespace {

const char * const Usage =
    "usage: orvexGCM [--host <address>] [--port <port>]\n"
    "  --host  address to listen on (default: GCM.Host of config.GCM, else 127.0.0.1)\n"
    "  --port  port to listen on, 1 to 65535 (default: GCM.Port of config.GCM)\n";

struct Options {
    std::string Host;
    std::string Port;
    bool Help = false;
};

// "--name value" or "--name=value"; false, with the reason, for anything else
bool ParseArguments(int argc, char * argv[], Options & options, std::string & error)
{
    for (int index = 1; index < argc; ++index) {
        std::string argument = argv[index];
        if ((argument == "--help") || (argument == "-h")) {
            options.Help = true;
            continue;
        }
        std::string value;
        bool hasValue = false;
        const size_t equal = argument.find('=');
        if (equal != std::string::npos) {
            value = argument.substr(equal + 1);
            argument.erase(equal);
            hasValue = true;
        }
        std::string * target = (argument == "--host") ? &options.Host : (argument == "--port") ? &options.Port : nullptr;
        if (!target) {
            error = "unknown argument \"" + std::string(argv[index]) + "\"";
            return false;
        }
        if (!hasValue) {
            if (index + 1 >= argc) {
                error = argument + " needs a value";
                return false;
            }
            value = argv[++index];
        }
        // an empty value would leave config.GCM's in its place
        if (value.empty()) {
            error = argument + " needs a value";
            return false;
        }
        *target = value;
    }
    unsigned short port;
    if (!options.Port.empty() && !mtsProxyBaseSupport::ParsePort(options.Port, port)) {
        error = "--port \"" + options.Port + "\" is not a port from 1 to 65535";
        return false;
    }
    if (!options.Host.empty()) {
        const std::string problem = mtsProxyBaseSupport::CheckValue("config.GCM", mtsProxyBaseSupport::HostKey, options.Host);
        if (!problem.empty()) {
            error = "--host \"" + options.Host + "\" " + problem;
            return false;
        }
    }
    return true;
}

// what the command line sets over config.GCM, for the server the registry makes
Options CommandLine;

// seconds the manager components may take to reach each state of their start
const double StartBoundInSeconds = 10.0;

// why the server failed to start, as it told (the registry deletes a server that did not start)
std::string ServerStartFailure;

// The registry's server as this program makes it, keeping the reason of a failed start.
class HostServer: public mtsManagerProxyServer
{
public:
    using mtsManagerProxyServer::mtsManagerProxyServer;
    bool StartProxy(mtsManagerGlobalNetworkInterface * owner) override {
        const bool started = mtsManagerProxyServer::StartProxy(owner);
        ServerStartFailure = started ? std::string() : GetStartFailure();
        return started;
    }
};

mtsManagerProxyServerBase * MakeServer(const std::string & adapterName, const std::string & communicatorID)
{
    mtsManagerProxyServer * server = new HostServer(adapterName, communicatorID);
    if (!CommandLine.Host.empty()) {
        server->OverrideProperty(mtsProxyBaseSupport::HostKey, CommandLine.Host);
    }
    if (!CommandLine.Port.empty()) {
        server->OverrideProperty(mtsProxyBaseSupport::PortKey, CommandLine.Port);
    }
    return server;
}

// config.GCM as found on the search path, checked before anything starts: false, with the reason
// naming the file (and the line), when it is missing, unreadable, malformed or leaves a time-out
// unbounded. host: where the registry will listen (--host, else GCM.Host, else 127.0.0.1);
// fromFile: the keys of config.GCM that give where it listens, "GCM.Host=... and GCM.Port=... of
// properties file "..."", empty when the command line gives both.
bool CheckConfiguration(std::string & host, std::string & fromFile, std::string & error)
{
    const std::string fileName = "config.GCM";
    const std::string path = mtsManagerProxyServer::FindIcePropertyFile(fileName);
    if (!mtsProxyBaseSupport::CheckPropertyFile(fileName, path, error)) {
        return false;
    }
    try {
        const Ice::PropertiesPtr properties = Ice::createProperties();
        properties->load(path);
        host = CommandLine.Host.empty()
            ? properties->getPropertyWithDefault(mtsProxyBaseSupport::HostKey, mtsProxyBaseSupport::DefaultHost)
            : CommandLine.Host;
        std::string keys;
        const std::pair<const char *, bool> keysGiven[] = {{mtsProxyBaseSupport::HostKey, !CommandLine.Host.empty()},
                                                           {mtsProxyBaseSupport::PortKey, !CommandLine.Port.empty()}};
        for (const auto & given : keysGiven) {
            const char * const key = given.first;
            if (!given.second && !properties->getProperty(key).empty()) {
                keys += (keys.empty() ? "" : " and ") + std::string(key) + "=" + properties->getProperty(key);
            }
        }
        fromFile = keys.empty() ? std::string() : keys + " of properties file \"" + path + "\"";
        return mtsProxyBaseSupport::CheckBounds(properties, path, error);
    } catch (const std::exception & exception) {
        error = "properties file \"" + path + "\": " + mtsProxyBaseSupport::ExceptionText(exception);
        return false;
    }
}

// "<host>:<port>" the running server listens on, as its communicator was set up
std::string ListeningAddress(const mtsManagerGlobal & globalManager)
{
    mtsManagerProxyServer * server = dynamic_cast<mtsManagerProxyServer *>(
        globalManager.GetProcessObject(mtsManagerGlobal::ProcessNameOfManagerProxyServer));
    const Ice::CommunicatorPtr communicator = server ? server->GetCommunicator() : Ice::CommunicatorPtr();
    if (!communicator) {
        return "";
    }
    const Ice::PropertiesPtr properties = communicator->getProperties();
    return properties->getPropertyWithDefault(mtsProxyBaseSupport::HostKey, mtsProxyBaseSupport::DefaultHost) + ":"
        + properties->getProperty(mtsProxyBaseSupport::PortKey);
}

} // namespace

// the threads that stay keep no blocks of the connections that have gone (osaAllocatorCache.h)
OSA_ALLOCATOR_CACHE_OFF_AT_LOAD();

int main(int argc, char * argv[])
{
    const osaStopSignals stopSignals;

    std::string error;
    if (!ParseArguments(argc, argv, CommandLine, error)) {
        std::cerr << "orvexGCM: " << error << "\n" << Usage;
        return 2;
    }
    if (CommandLine.Help) {
        std::cout << Usage;
        return 0;
    }

    std::string host, fromFile;
    if (!CheckConfiguration(host, fromFile, error)) {
        std::cerr << "orvexGCM: " << error << std::endl;
        CMN_LOG_INIT_ERROR << "orvexGCM: " << error << std::endl;
        return 1;
    }

    mtsManagerProxyServerBase::SetFactory(&MakeServer);
    mtsManagerGlobal * globalManager = new mtsManagerGlobal;
    mtsManagerLocal * localManager = nullptr;
    try {
        // from here on the local manager owns the global manager
        localManager = mtsManagerLocal::GetInstance(*globalManager);
    } catch (const std::exception & exception) {
        std::cerr << "orvexGCM: failed to create the local component manager: " << exception.what() << std::endl;
        delete globalManager;
        return 1;
    }
    // the manager component server's links listen where the registry does
    localManager->SetProcessIP(host);
    if (!globalManager->StartServer()) {
        const std::string line = "orvexGCM: the global component manager failed to start its server: "
            + (ServerStartFailure.empty() ? std::string("see orvexLog.txt") : ServerStartFailure);
        std::cerr << line << std::endl;
        CMN_LOG_INIT_ERROR << line << std::endl;
        // where the host and the port of a failed listener came from
        if (!ServerStartFailure.empty() && !fromFile.empty()) {
            const std::string where = "orvexGCM: the server's address is " + fromFile;
            std::cerr << where << std::endl;
            CMN_LOG_INIT_ERROR << where << std::endl;
        }
        localManager->Cleanup();
        return 1;
    }
    // The manager components serve the other processes' requests from their own threads: without
    // them running, every queued request to "MCS" would wait for ever.
    localManager->CreateAll();
    localManager->WaitForStateAll(mtsComponentState::READY, StartBoundInSeconds);
    localManager->StartAll();
    if (!localManager->WaitForStateAll(mtsComponentState::ACTIVE, StartBoundInSeconds)) {
        std::cerr << "orvexGCM: the manager components failed to start (see orvexLog.txt)" << std::endl;
        globalManager->StopServer();
        localManager->Cleanup();
        return 1;
    }
    std::cout << "orvexGCM: listening on " << ListeningAddress(*globalManager) << std::endl;

    stopSignals.Wait();
    const bool stopped = globalManager->StopServer();
    if (!stopped) {
        std::cerr << "orvexGCM: failed to stop the server" << std::endl;
    }
    localManager->Cleanup();
    return stopped ? 0 : 1;
}
