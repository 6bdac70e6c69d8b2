// Small endpoints built on the endpoint templates, with servants of the component-interface wire
// module, and the folders and ports their tests need. Every endpoint talks over 127.0.0.1, at
// ports chosen at run time; every wait is bounded.
#pragma once

#include <mtsProxyBaseClient.h>
#include <mtsProxyBaseServer.h>
#include <mtsComponentInterfaceProxy.h>

// bounded waits, shared with the thread tests
#include "../../orvexOSAbstraction/tests/osaTestWait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace mtsProxyBaseTest {

inline std::string ReadFile(const std::string & fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// the build tree: the test program lives in its bin folder
inline std::string BuildTree(void)
{
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path().string();
}

inline std::string ShareSubfolder(void)
{
    return "/share/orvex-1.0/orvexMultiTask/Ice";
}

// A socket bound to 127.0.0.1 at a free port chosen at random below the system's ephemeral range
// (32768 and up on Linux). While it is open (and listening, when asked) nobody else can take the
// port; once closed, connections to it are refused. A port handed to a program to listen on is
// free for a moment between this socket's close and the program's bind: the system never gives a
// port of this range to an outgoing connection or an anonymous bind, so only another test's
// explicit choice could take it meanwhile, where a port of the ephemeral range could go to any
// connection of the processes running beside.
class LocalPort
{
public:
    explicit LocalPort(bool listening = false): Socket(socket(AF_INET, SOCK_STREAM, 0)), Port(0) {
        std::random_device seed;
        std::uniform_int_distribution<unsigned int> choice(20000, 32000);
        for (int attempt = 0; (attempt < 200) && (Port == 0); ++attempt) {
            Bind(static_cast<unsigned short>(choice(seed)));
        }
        if (Port == 0) {
            Bind(0);
        }
        if (listening) {
            listen(Socket, 1);
        }
    }
    ~LocalPort() { Close(); }
    void Bind(unsigned short port) {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if ((bind(Socket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0)
            && (getsockname(Socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)) {
            Port = ntohs(address.sin_port);
        }
    }
    void Close(void) {
        if (Socket >= 0) {
            close(Socket);
            Socket = -1;
        }
    }
    int Socket;
    unsigned short Port;
};

// The ids of this process's threads. ThreadSanitizer adds a thread of its own when the process
// first creates one: a thread is made and joined before the first look, so that a set taken
// before the code under test starts its first thread already holds it.
inline std::set<std::string> ThreadIds(void)
{
    static const bool runtimeThreadsStarted = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)runtimeThreadsStarted;
    std::set<std::string> ids;
    if (DIR * folder = opendir("/proc/self/task")) {
        while (dirent * entry = readdir(folder)) {
            if (entry->d_name[0] != '.') {
                ids.insert(entry->d_name);
            }
        }
        closedir(folder);
    }
    return ids;
}

// Waits, within the bound, until every thread running is among the given ones; answers the
// threads left over, each as its id, name and state from /proc, or "" when none is. This is what
// the code under test started and did not end, whatever other threads of the process (a peer's,
// the framework's) did meanwhile. Even a joined thread stays listed for a moment after its join
// returned (the kernel releases it a little later), hence the wait.
inline std::string ThreadsLeftSince(const std::set<std::string> & before, double boundInSeconds = 2.0)
{
    const auto left = [&before](void) {
        std::string text;
        for (const std::string & id : ThreadIds()) {
            if (before.count(id) == 0) {
                std::ifstream status("/proc/self/task/" + id + "/stat");
                std::string line;
                std::getline(status, line);
                // the state follows the name, which ends at the last ')'
                const size_t nameEnd = line.rfind(')');
                text += (nameEnd == std::string::npos) ? id + " (ended meanwhile)" : line.substr(0, nameEnd + 3);
                text += "\n";
            }
        }
        return text;
    };
    osaTestWaitFor([&left] { return left().empty(); }, boundInSeconds);
    return left();
}

// seconds a test allows an endpoint to notice that its peer is gone: a keep-alive period and one
// failed call, which a busy machine may stretch
constexpr double LostPeerBound = 10.0;

// a port where nobody listens
inline unsigned short ClosedPort(void)
{
    LocalPort port;
    return port.Port;
}

// whether something accepts connections at 127.0.0.1 on the port
inline bool Listening(unsigned short port)
{
    const int socketHandle = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(socketHandle, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    close(socketHandle);
    return connected;
}

// the port ("-p <port>") of an endpoint's access text, 0 without one
inline unsigned short PortOfEndpoint(const std::string & endpointInfo)
{
    const size_t mark = endpointInfo.find("-p ");
    return (mark == std::string::npos) ? 0 : static_cast<unsigned short>(std::atoi(endpointInfo.c_str() + mark + 3));
}

// Environment variables set for the scope and restored after it.
class ScopedEnvironment
{
public:
    ~ScopedEnvironment() {
        for (auto entry = Saved.rbegin(); entry != Saved.rend(); ++entry) {
            if (entry->second.first) {
                setenv(entry->first.c_str(), entry->second.second.c_str(), 1);
            } else {
                unsetenv(entry->first.c_str());
            }
        }
    }
    void Set(const std::string & name, const std::string & value) {
        Save(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    void Unset(const std::string & name) {
        Save(name);
        unsetenv(name.c_str());
    }
private:
    void Save(const std::string & name) {
        const char * value = std::getenv(name.c_str());
        Saved.push_back({name, {value != nullptr, value ? value : ""}});
    }
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> Saved;
};

// A folder of the test's own, removed with the object (kept, for a look at its processes' logs,
// when ORVEX_KEEP_TEST_FOLDERS is set).
class TemporaryFolder
{
public:
    TemporaryFolder(void) {
        char pattern[] = "/tmp/mtsProxyBaseTestXXXXXX";
        Path = mkdtemp(pattern);
    }
    ~TemporaryFolder() {
        if (std::getenv("ORVEX_KEEP_TEST_FOLDERS")) {
            return;
        }
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    // writes the file, making its folders; answers its full path
    std::string Write(const std::string & relativeName, const std::string & content) const {
        const std::filesystem::path file = std::filesystem::path(Path) / relativeName;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file.string();
    }
    std::string Path;
};

// A share folder of the test's own, holding the build tree's properties files with extra lines,
// used as ORVEX_ROOT for the scope.
class TestShareFolder
{
public:
    TestShareFolder(void) {
        for (const char * name : {"config.LCM", "config.GCM", "config.client", "config.server"}) {
            Write(name, "");
        }
        Environment.Set("ORVEX_ROOT", Folder.Path);
    }
    // the build tree's file of that name followed by the extra lines
    std::string Write(const std::string & fileName, const std::string & extraLines) const {
        return Folder.Write(ShareSubfolder().substr(1) + "/" + fileName,
                            ReadFile(BuildTree() + ShareSubfolder() + "/" + fileName) + extraLines);
    }
    TemporaryFolder Folder;
    ScopedEnvironment Environment;
};

// The build tree as ORVEX_ROOT, as the tests and the demo run.
class BuildTreeAsRoot
{
public:
    BuildTreeAsRoot(void) { Environment.Set("ORVEX_ROOT", BuildTree()); }
    ScopedEnvironment Environment;
};

class TestOwner
{
public:
    explicit TestOwner(const std::string & name): Name(name) {}
    std::string GetName(void) const { return Name; }
    std::string Name;
};

typedef mtsComponentInterfaceProxy::ComponentInterfaceClientPrx ClientProxyType;
typedef mtsProxyBaseServer<TestOwner, ClientProxyType, unsigned int> ServerBaseType;
typedef mtsProxyBaseClient<TestOwner> ClientBaseType;

// A client callback object that answers every call with defaults: a target for pings. It keeps
// the test messages it receives.
class ClientServant: public mtsComponentInterfaceProxy::ComponentInterfaceClient
{
public:
    void TestMessageFromServerToClient(const std::string & message, const Ice::Current &) override {
        std::lock_guard<std::mutex> lock(MessagesLock);
        Messages.push_back(message);
    }
    std::vector<std::string> ReceivedMessages(void) {
        std::lock_guard<std::mutex> lock(MessagesLock);
        return Messages;
    }
    bool FetchFunctionProxyPointers(const std::string &, mtsComponentInterfaceProxy::FunctionProxyPointerSet &,
                                    const Ice::Current &) override { return false; }
    void ExecuteCommandVoid(Ice::Long, bool, Ice::Byte &, const Ice::Current &) override {}
    void ExecuteCommandWriteSerialized(Ice::Long, const std::string &, bool, Ice::Byte &,
                                       const Ice::Current &) override {}
    void ExecuteCommandReadSerialized(Ice::Long, std::string &, Ice::Byte &, const Ice::Current &) override {}
    void ExecuteCommandQualifiedReadSerialized(Ice::Long, const std::string &, std::string &, Ice::Byte &,
                                               const Ice::Current &) override {}
    void ExecuteCommandVoidReturnSerialized(Ice::Long, Ice::Long, std::string &, Ice::Byte &,
                                            const Ice::Current &) override {}
    void ExecuteCommandWriteReturnSerialized(Ice::Long, const std::string &, Ice::Long, std::string &, Ice::Byte &,
                                             const Ice::Current &) override {}

private:
    std::mutex MessagesLock;
    std::vector<std::string> Messages;
};
typedef IceUtil::Handle<ClientServant> ClientServantPtr;

// Tags that give test endpoint classes worker-thread counters of their own.
struct DefaultTag {};

// A server endpoint: its servant counts Refresh calls; its keep-alive thread counts its checks
// and runs MonitorConnections; OnClientDisconnect records the ids and removes the client unless
// told to keep it, and can run a hook.
template <class _tag = DefaultTag>
class TestServerEndpoint: public ServerBaseType
{
public:
    class Servant: public mtsComponentInterfaceProxy::ComponentInterfaceServer
    {
    public:
        explicit Servant(TestServerEndpoint * endpoint): Endpoint(endpoint) {}
        void TestMessageFromClientToServer(const std::string &, const Ice::Current &) override {}
        bool AddClient(const std::string &, Ice::Int, const Ice::Identity &, const Ice::Current &) override { return false; }
        void Refresh(const Ice::Current &) override { ++Endpoint->Refreshes; }
        void Shutdown(const Ice::Current &) override {}
        bool FetchEventGeneratorProxyPointers(const std::string &, const std::string &,
                                              mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet &,
                                              const Ice::Current &) override { return false; }
        void ExecuteEventVoid(Ice::Long, const Ice::Current &) override {}
        void ExecuteEventWriteSerialized(Ice::Long, const std::string &, const Ice::Current &) override {}
        void ExecuteEventReturnSerialized(Ice::Long, Ice::Long, const std::string &, const Ice::Current &) override {}
        // keep-alive thread
        void Run(void) {
            Endpoint->RunKeepAlive(ServerKeepAlivePeriod, [] { return true; },
                                   [this] { ++Endpoint->Checks; Endpoint->MonitorConnections(); });
        }
        TestServerEndpoint * Endpoint;
    };
    typedef IceUtil::Handle<Servant> ServantPtr;

    explicit TestServerEndpoint(const std::string & prefix = "TPS", bool useDynamicPort = true,
                                const std::string & propertyFileName = "config.server"):
        ServerBaseType(propertyFileName, "TestServerAdapter", "TestServerCommunicator", useDynamicPort),
        Prefix(prefix), Refreshes(0), Checks(0), KeepClients(false)
    {
        ProxyName = "TestServer";
    }

    ~TestServerEndpoint() override { StopProxy(); }

    bool StartProxy(TestOwner * owner) override {
        SetProxyOwner(owner);
        IceInitialize();
        if (!InitSuccessFlag) {
            return false;
        }
        return StartWorker<TestServerEndpoint>(Prefix.c_str(), {"TestServerEndpoint", "server"})
            && WaitForStartup(WorkerStarted, "TestServerEndpoint");
    }

    void StopProxy(void) override {
        if (Sender) {
            Sender->Stop();
        }
        ServerBaseType::StopProxy();
    }

    Ice::ObjectPtr CreateServant(void) override {
        ServantPtr servant = new Servant(this);
        Sender = new SenderThread<ServantPtr>(servant);
        return servant;
    }

    // false when the client stays registered
    bool OnClientDisconnect(const unsigned int & clientID) override {
        {
            std::lock_guard<std::mutex> lock(DisconnectedLock);
            Disconnected.push_back(clientID);
        }
        const bool removed = !KeepClients && RemoveProxyClientByClientID(clientID);
        if (OnDisconnect) {
            OnDisconnect();
        }
        return removed;
    }

    void StartServant(void) override {
        StartSenderThread(Sender);
    }

    void StopServant(void) override {}

    std::vector<unsigned int> DisconnectedClients(void) {
        std::lock_guard<std::mutex> lock(DisconnectedLock);
        return Disconnected;
    }

    size_t ClientCount(void) {
        std::lock_guard<std::mutex> lock(ClientMapLock);
        const size_t count = ClientIDMap.size();
        EXPECT_EQ(count, ConnectionKeyMap.size());
        return count;
    }

    // a callback proxy, made by this endpoint's communicator, to a live servant or a closed port
    ClientProxyType LiveClient(const std::string & name, const ClientServantPtr & servant = new ClientServant) {
        return ClientProxyType::uncheckedCast(IceAdapter->add(servant, Ice::stringToIdentity(name)));
    }
    ClientProxyType DeadClient(const std::string & name) {
        return ClientProxyType::uncheckedCast(
            GetCommunicator()->stringToProxy(name + ":tcp -h 127.0.0.1 -p " + std::to_string(ClosedPort())));
    }

    using ServerBaseType::IceGUID;
    using ServerBaseType::InitSuccessFlag;
    using ServerBaseType::WorkerThread;
    using ServerBaseType::WaitForEndpointThreads;

    std::string Prefix;
    IceUtil::Handle<SenderThread<ServantPtr>> Sender;
    std::atomic<int> Refreshes;
    std::atomic<int> Checks;
    std::atomic<bool> KeepClients;
    std::function<void(void)> OnDisconnect;
    std::mutex DisconnectedLock;
    std::vector<unsigned int> Disconnected;
};

// A client endpoint of the test server: its keep-alive thread calls Refresh and counts the
// calls; it can stop the endpoint itself after a number of them, and can leave the start-up
// signal unraised.
template <class _tag = DefaultTag>
class TestClientEndpoint: public ClientBaseType
{
public:
    class Servant: public IceUtil::Shared
    {
    public:
        explicit Servant(TestClientEndpoint * endpoint): Endpoint(endpoint) {}
        void Run(void) {
            Endpoint->RunKeepAlive(ClientKeepAlivePeriod, [] { return true; }, [this] { Endpoint->Refresh(); });
        }
        TestClientEndpoint * Endpoint;
    };
    typedef IceUtil::Handle<Servant> ServantPtr;

    explicit TestClientEndpoint(const std::string & endpointInfo, const std::string & prefix = "TPC",
                                const std::string & propertyFileName = "config.client"):
        ClientBaseType(propertyFileName, endpointInfo),
        Prefix(prefix), StartupTimeoutUsed(StartupTimeout), RaiseStartup(true), StopAfterRefreshes(0),
        Refreshes(0), ServerLost(0)
    {
        ProxyName = "TestClient";
    }

    ~TestClientEndpoint() override { StopProxy(); }

    bool StartProxy(TestOwner * owner) override {
        SetProxyOwner(owner, ":client");
        IceInitialize();
        if (!InitSuccessFlag) {
            return false;
        }
        return StartWorkerThread<TestClientEndpoint>(Prefix.c_str(), &Runner)
            && WaitForStartup(StartupSignal, "TestClientEndpoint", StartupTimeoutUsed);
    }

    void StopProxy(void) override {
        ClientBaseType::StopProxy();
    }

    static void Runner(ThreadArguments * arguments) {
        TestClientEndpoint * self = static_cast<TestClientEndpoint *>(arguments->Proxy);
        if (!self->RaiseStartup) {
            self->WaitForShutdown();
            return;
        }
        self->ChangeProxyState(PROXY_ACTIVE);
        self->StartSenderThread(self->Sender);
        self->StartupSignal.Raise();
        self->WaitForShutdown();
    }

    void CreateProxy(void) override {
        CommunicatorSeen = GetCommunicator();
        ServerProxy = mtsComponentInterfaceProxy::ComponentInterfaceServerPrx::checkedCast(ProxyObject);
        if (!ServerProxy) {
            throw std::runtime_error("not a test server");
        }
        Sender = new SenderThread<ServantPtr>(new Servant(this));
    }

    void Refresh(void) {
        try {
            ServerProxy->Refresh();
            ++Refreshes;
        } catch (const Ice::Exception & exception) {
            OnServerDisconnect(exception);
            return;
        }
        if (Refreshes == StopAfterRefreshes) {
            StopProxy();
        }
    }

    void OnServerDisconnect(const Ice::Exception &) override {
        ++ServerLost;
    }

    void StopServant(void) override {
        if (Sender) {
            Sender->Stop();
        }
    }

    using ClientBaseType::InitSuccessFlag;
    using ClientBaseType::WorkerThread;
    using ClientBaseType::WaitForEndpointThreads;

    std::string Prefix;
    double StartupTimeoutUsed;
    bool RaiseStartup;
    int StopAfterRefreshes;
    osaThreadSignal StartupSignal;
    Ice::CommunicatorPtr CommunicatorSeen;
    mtsComponentInterfaceProxy::ComponentInterfaceServerPrx ServerProxy;
    IceUtil::Handle<SenderThread<ServantPtr>> Sender;
    std::atomic<int> Refreshes;
    std::atomic<int> ServerLost;
};

// true when the communicator has been destroyed
inline bool IsDestroyed(const Ice::CommunicatorPtr & communicator)
{
    try {
        communicator->stringToProxy("probe:tcp -h 127.0.0.1 -p 1");
    } catch (const Ice::CommunicatorDestroyedException &) {
        return true;
    }
    return false;
}

} // namespace mtsProxyBaseTest
