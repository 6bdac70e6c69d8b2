// The manager proxy client of this process's local manager, against a plain stand-in of the global
// manager's server: a servant of the wire interface that records what reaches it, answers what the
// test sets, and keeps the callback proxy given in AddClient so that the test can call the client
// back. Every case is a process of its own (the local manager is one per process).
#include <mtsManagerProxyClient.h>

#include <mtsComponent.h>
#include <mtsFunctionVoid.h>
#include <mtsGenericObjectProxy.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerLocal.h>

#include "mtsProxyBaseTestEndpoints.h"
#include "mtsWireTestServants.h"

#include <cmnLogCapture.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using mtsProxyBaseTest::TestShareFolder;

using mtsProxyBaseTest::ThreadIds;
using mtsProxyBaseTest::ThreadsLeftSince;

// Start of the log line written for a new worker thread. A number follows it, so a case that
// expects a worker appends "0", and a case that expects none searches for the bare prefix, which
// would match a thread of whatever number.
const char * const WorkerCreated = "create thread named: MPC";

// Counts matches that do not overlap: the search goes on behind the end of each match, so "aa" is
// found twice in "aaaa", at 0 and at 2. The piece must not be empty, because a match of length 0
// would not move the search forward and the loop would not end.
size_t CountOf(const std::string & text, const std::string & piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) {
        ++count;
    }
    return count;
}

// The stand-in of the global manager's server. Each request is recorded as its operation and
// arguments joined by '|'.
class StandInServer: public mtsWireTest::ManagerServerAnsweredAtOnce<StandInServer>
{
public:
    // Returns a copy made under the lock, since the communicator's threads may append a request
    // while the test is still reading. A test that needs a consistent view takes one copy and
    // looks at that.
    std::vector<std::string> Requests(void) {
        std::lock_guard<std::mutex> lock(Mutex);
        return Received;
    }
    // Refreshes are counted apart from Requests(). They arrive by the clock, so if they were among
    // the recorded requests, the cases that compare exact request counts would depend on timing.
    size_t Refreshes(void) {
        std::lock_guard<std::mutex> lock(Mutex);
        return RefreshTimes.size();
    }
    // when each refresh arrived, in seconds on the monotonic clock
    std::vector<double> RefreshArrivals(void) {
        std::lock_guard<std::mutex> lock(Mutex);
        return RefreshTimes;
    }
    // Null until an AddClient has arrived, so a test starts the client first. The handle is copied
    // under the lock, and the calls on it are made after the lock is released.
    mtsManagerProxy::ManagerClientPrx Callback(void) {
        std::lock_guard<std::mutex> lock(Mutex);
        return Client;
    }
    // Keys runs parallel to Received: index 0 is the key sent with the first recorded request,
    // which after a start is AddClient. An index past the last request throws std::out_of_range
    // and so fails the test.
    std::string ConnectionKeyOf(size_t index) {
        std::lock_guard<std::mutex> lock(Mutex);
        return Keys.at(index);
    }

    void TestMessageFromClientToServer(const std::string & text, const Ice::Current & c) override {
        Note(c, {"TestMessage", text});
    }
    // The answer comes from AcceptClient, not from Answer, so a test can refuse the registration
    // alone. The request is recorded and the callback kept before the refusal goes out.
    bool AddClient(const std::string & name, const Ice::Identity & identity, const Ice::Current & c) override {
        // Note takes and releases Mutex itself. It has to run before the lock below, because
        // std::mutex is not recursive and a nested lock by the same thread would hang or worse.
        Note(c, {"AddClient", name, Ice::identityToString(identity)});
        std::lock_guard<std::mutex> lock(Mutex);
        // A proxy made from the incoming connection sends its calls back over that same
        // connection, so the client needs no listening port. The cast is the unchecked one because
        // a checked cast would ask the client over the network while it is still waiting for the
        // answer to AddClient.
        Client = mtsManagerProxy::ManagerClientPrx::uncheckedCast(c.con->createProxy(identity));
        return AcceptClient;
    }
    void Refresh(const Ice::Current &) override {
        // The time is taken before the lock, so that waiting for a test thread that holds Mutex
        // does not count as a later arrival.
        const double now = osaTestMonotonicSeconds();
        std::lock_guard<std::mutex> lock(Mutex);
        RefreshTimes.push_back(now);
    }
    void Shutdown(const Ice::Current & c) override { Note(c, {"Shutdown"}); }
    bool AddProcess(const std::string & p, const Ice::Current & c) override { return Note(c, {"AddProcess", p}); }
    bool FindProcess(const std::string & p, const Ice::Current & c) override { return Note(c, {"FindProcess", p}); }
    bool RemoveProcess(const std::string & p, const Ice::Current & c) { return Note(c, {"RemoveProcess", p}); }
    bool AddComponent(const std::string & p, const std::string & n, const Ice::Current & c) override {
        return Note(c, {"AddComponent", p, n});
    }
    bool FindComponent(const std::string & p, const std::string & n, const Ice::Current & c) override {
        return Note(c, {"FindComponent", p, n});
    }
    bool RemoveComponent(const std::string & p, const std::string & n, const Ice::Current & c) override {
        return Note(c, {"RemoveComponent", p, n});
    }
    bool AddInterfaceProvided(const std::string & p, const std::string & n, const std::string & i, const Ice::Current & c) override {
        return Note(c, {"AddInterfaceProvided", p, n, i});
    }
    bool AddInterfaceRequired(const std::string & p, const std::string & n, const std::string & i, const Ice::Current & c) override {
        return Note(c, {"AddInterfaceRequired", p, n, i});
    }
    bool FindInterfaceProvided(const std::string & p, const std::string & n, const std::string & i, const Ice::Current & c) override {
        return Note(c, {"FindInterfaceProvided", p, n, i});
    }
    bool FindInterfaceRequired(const std::string & p, const std::string & n, const std::string & i, const Ice::Current & c) override {
        return Note(c, {"FindInterfaceRequired", p, n, i});
    }
    bool RemoveInterfaceProvided(const std::string & p, const std::string & n, const std::string & i, const Ice::Current & c) override {
        return Note(c, {"RemoveInterfaceProvided", p, n, i});
    }
    bool RemoveInterfaceRequired(const std::string & p, const std::string & n, const std::string & i, const Ice::Current & c) override {
        return Note(c, {"RemoveInterfaceRequired", p, n, i});
    }
    // The result is a connection id, not a yes or no, so Note's answer is dropped and
    // ConnectAnswer is returned. A test that wants every operation refused has to set both Answer
    // and ConnectAnswer.
    Ice::Int Connect(const mtsManagerProxy::ConnectionStringSet & s, const Ice::Current & c) {
        Note(c, {"Connect", s.RequestProcessName, s.ClientProcessName, s.ClientComponentName, s.ClientInterfaceName,
                 s.ServerProcessName, s.ServerComponentName, s.ServerInterfaceName});
        return ConnectAnswer;
    }
    bool ConnectConfirm(Ice::Int id, const Ice::Current & c) override { return Note(c, {"ConnectConfirm", std::to_string(id)}); }
    bool DisconnectWithID(Ice::Int id, const Ice::Current & c) override { return Note(c, {"DisconnectWithID", std::to_string(id)}); }
    bool Disconnect(const mtsManagerProxy::ConnectionStringSet & s, const Ice::Current & c) override {
        return Note(c, {"Disconnect", s.RequestProcessName, s.ClientProcessName, s.ClientComponentName,
                        s.ClientInterfaceName, s.ServerProcessName, s.ServerComponentName, s.ServerInterfaceName});
    }
    bool SetInterfaceProvidedProxyAccessInfo(Ice::Int id, const std::string & e, const Ice::Current & c) override {
        return Note(c, {"SetInterfaceProvidedProxyAccessInfo", std::to_string(id), e});
    }
    bool GetInterfaceProvidedProxyAccessInfo(const std::string & cp, const std::string & sp, const std::string & sc,
                                             const std::string & si, std::string & e, const Ice::Current & c) override {
        // The text is built from an argument of the request, for example "endpoint of SI" for the
        // interface SI. The caller can thus tell that the output parameter really came back from
        // this call. It is filled in even when the answer is false.
        e = "endpoint of " + si;
        return Note(c, {"GetInterfaceProvidedProxyAccessInfo", cp, sp, sc, si});
    }
    bool GetInterfaceProvidedProxyAccessInfoWithID(Ice::Int id, std::string & e, const Ice::Current & c) override {
        e = "endpoint of " + std::to_string(id);
        return Note(c, {"GetInterfaceProvidedProxyAccessInfoWithID", std::to_string(id)});
    }
    bool InitiateConnect(Ice::Int id, const Ice::Current & c) { return Note(c, {"InitiateConnect", std::to_string(id)}); }
    bool ConnectServerSideInterfaceRequest(Ice::Int id, const Ice::Current & c) {
        return Note(c, {"ConnectServerSideInterfaceRequest", std::to_string(id)});
    }

    // These three are set by the test's thread while the communicator's threads read them, hence
    // atomics. They take effect from the next request on, without Mutex.
    std::atomic<bool> AcceptClient{true};
    std::atomic<bool> Answer{true};
    std::atomic<Ice::Int> ConnectAnswer{7};

private:
    // Records one request with its connection key and returns the answer the test has set. The
    // request operations except Connect and AddClient pass that answer on as their own result.
    bool Note(const Ice::Current & current, std::initializer_list<std::string> parts) {
        std::string request;
        for (const std::string & part : parts) {
            // The separator is left out only while the text is still empty, so an empty argument
            // stays visible: "Disconnect", "" and "CP" give "Disconnect||CP". This relies on the
            // first part, the operation's name, not being empty.
            request += (request.empty() ? "" : "|") + part;
        }
        // The client sends its key in the request context, beside the arguments. A request without
        // one is recorded with an empty key rather than skipped, which keeps Keys and Received at
        // the same length and the same index.
        const Ice::Context::const_iterator key = current.ctx.find("ManagerConnectionID");
        std::lock_guard<std::mutex> lock(Mutex);
        Received.push_back(request);
        Keys.push_back(key == current.ctx.end() ? std::string() : key->second);
        return Answer;
    }

    // Guards the four members below it, which are written by the communicator's threads and read
    // by the test's thread.
    std::mutex Mutex;
    std::vector<std::string> Received;
    std::vector<std::string> Keys;
    std::vector<double> RefreshTimes;
    mtsManagerProxy::ManagerClientPrx Client;
};
typedef IceUtil::Handle<StandInServer> StandInServerPtr;

// The host: a communicator of its own serving the stand-in under the global manager's identity on
// 127.0.0.1, at a port the system chose. Kill destroys it, as a host process that dies.
class StandInHost
{
public:
    StandInHost(void):
        Communicator(mtsWireTestPeers::Initialize()),
        Servant(new StandInServer)
    {
        // Port 0 lets the system pick a free port, so test processes that run at the same time do
        // not compete for a fixed one. The number actually chosen is known only from the adapter's
        // endpoints, read further down.
        Ice::ObjectAdapterPtr adapter = Communicator->createObjectAdapterWithEndpoints("StandIn", "tcp -h 127.0.0.1 -p 0");
        // The servant is added before the adapter is activated, so no request can find the adapter
        // without it. The identity has to be the one that MakeEndpointInfo writes in front of the
        // endpoint, or the client would address an object that is not there.
        adapter->add(Servant, Ice::stringToIdentity("ManagerServerCommunicator"));
        adapter->activate();
        const Ice::EndpointSeq endpoints = adapter->getEndpoints();
        // The adapter was given a single TCP endpoint, so the first one is the right one and the
        // cast to the TCP description holds.
        Port = Ice::TCPEndpointInfoPtr::dynamicCast(endpoints.at(0)->getInfo())->port;
    }
    ~StandInHost() { Kill(); }
    // May be called more than once: the handle is cleared after the first call, so the destructor
    // does nothing after a test that has already killed the host.
    void Kill(void) {
        if (Communicator) {
            Communicator->destroy();
            Communicator = 0;
        }
    }
    // Built from the stored port rather than from the adapter, so it does not depend on the
    // communicator still running.
    std::string EndpointInfo(void) const {
        return mtsManagerProxyClient::MakeEndpointInfo("127.0.0.1", std::to_string(Port));
    }

    Ice::CommunicatorPtr Communicator;
    // The host's own reference to the servant. It outlives the communicator's, so what the servant
    // recorded can still be read after Kill.
    StandInServerPtr Servant;
    int Port = 0;
};

// The order of the members matters, because they are destroyed in reverse: the client goes first,
// while its host is still there, then the host, and the share folder last.
class ManagerProxyClientTest: public ::testing::Test
{
protected:
    void SetUp(void) override {
        Manager = mtsManagerLocal::GetInstance();
        // The loss of the global manager is reported as a change from connected to disconnected.
        // Without this the flag would already be down and a lost host would only be logged, as the
        // case that clears the flag shows.
        Manager->SetGCMConnected(true);
        // Taken after the local manager and the host exist, so that their threads are in the set
        // and do not count as left behind by the client.
        ThreadsBefore = ThreadIds();
        Client.reset(new mtsManagerProxyClient(Host.EndpointInfo()));
    }
    // Common start for the cases that need a running client. The active state is checked right
    // away, without waiting: once StartProxy has returned true, the client must already be usable.
    void Start(void) {
        ASSERT_TRUE(Client->StartProxy(Manager));
        ASSERT_TRUE(Client->IsActiveProxy());
    }

    TestShareFolder Share;
    StandInHost Host;
    mtsManagerLocal * Manager = nullptr;
    std::unique_ptr<mtsManagerProxyClient> Client;
    // the process's threads before the client started: a stopped client leaves none of its own
    std::set<std::string> ThreadsBefore;
    // a client that stopped itself leaves its last thread to end by itself, within the stop bound
    static constexpr double SelfStopBound = mtsManagerProxyClient::StopTimeout + 2.0;
};

// One registry operation called on the client, with what the server must receive and answer.
struct RegistryCase {
    // Shown through SCOPED_TRACE when a check fails, since every case runs through the same few
    // lines of the loops.
    const char * Name;
    // The result is an unsigned int so that one table can hold both sorts of operation: a bool
    // becomes 1 or 0, and Connect gives its connection id.
    std::function<unsigned int(mtsManagerGlobalInterface &)> Call;
    // the request that reaches the server ('|' between operation and arguments)
    std::string Request;
    // the result of the call when the server answers true and connection id 7
    unsigned int Result;
    // the failure value
    unsigned int Failure;
};

// The table is shared by the active and the inactive cases. The arguments differ from one another
// within a call, such as CP, CC and CI, so that two swapped on the way would show in the recorded
// request. The bool flags of the Remove operations are passed to the client but do not appear in
// what the server receives.
std::vector<RegistryCase> RegistryCases(void)
{
    const unsigned int invalid = mtsManagerGlobalInterface::InvalidConnectionID;
    return {
        {"AddProcess", [](mtsManagerGlobalInterface & g) { return g.AddProcess("P"); }, "AddProcess|P", 1, 0},
        {"FindProcess", [](mtsManagerGlobalInterface & g) { return g.FindProcess("P"); }, "FindProcess|P", 1, 0},
        {"RemoveProcess", [](mtsManagerGlobalInterface & g) { return g.RemoveProcess("P", true); }, "RemoveProcess|P", 1, 0},
        {"AddComponent", [](mtsManagerGlobalInterface & g) { return g.AddComponent("P", "C"); }, "AddComponent|P|C", 1, 0},
        {"FindComponent", [](mtsManagerGlobalInterface & g) { return g.FindComponent("P", "C"); }, "FindComponent|P|C", 1, 0},
        {"RemoveComponent", [](mtsManagerGlobalInterface & g) { return g.RemoveComponent("P", "C", false); },
         "RemoveComponent|P|C", 1, 0},
        {"AddInterfaceProvided", [](mtsManagerGlobalInterface & g) { return g.AddInterfaceProvidedOrOutput("P", "C", "I"); },
         "AddInterfaceProvided|P|C|I", 1, 0},
        {"AddInterfaceRequired", [](mtsManagerGlobalInterface & g) { return g.AddInterfaceRequiredOrInput("P", "C", "I"); },
         "AddInterfaceRequired|P|C|I", 1, 0},
        {"FindInterfaceProvided", [](mtsManagerGlobalInterface & g) { return g.FindInterfaceProvidedOrOutput("P", "C", "I"); },
         "FindInterfaceProvided|P|C|I", 1, 0},
        {"FindInterfaceRequired", [](mtsManagerGlobalInterface & g) { return g.FindInterfaceRequiredOrInput("P", "C", "I"); },
         "FindInterfaceRequired|P|C|I", 1, 0},
        {"RemoveInterfaceProvided",
         [](mtsManagerGlobalInterface & g) { return g.RemoveInterfaceProvidedOrOutput("P", "C", "I", true); },
         "RemoveInterfaceProvided|P|C|I", 1, 0},
        {"RemoveInterfaceRequired",
         [](mtsManagerGlobalInterface & g) { return g.RemoveInterfaceRequiredOrInput("P", "C", "I", false); },
         "RemoveInterfaceRequired|P|C|I", 1, 0},
        // the requesting process travels with the request
        {"Connect", [](mtsManagerGlobalInterface & g) { return g.Connect("R", "CP", "CC", "CI", "SP", "SC", "SI"); },
         "Connect|R|CP|CC|CI|SP|SC|SI", 7, invalid},
        {"ConnectConfirm", [](mtsManagerGlobalInterface & g) { return g.ConnectConfirm(3); }, "ConnectConfirm|3", 1, 0},
        // by names: no requesting process
        {"DisconnectByNames", [](mtsManagerGlobalInterface & g) { return g.Disconnect("CP", "CC", "CI", "SP", "SC", "SI"); },
         "Disconnect||CP|CC|CI|SP|SC|SI", 1, 0},
        {"DisconnectById", [](mtsManagerGlobalInterface & g) { return g.Disconnect(4u); }, "DisconnectWithID|4", 1, 0},
        {"InitiateConnect", [](mtsManagerGlobalInterface & g) { return g.InitiateConnect(5); }, "InitiateConnect|5", 1, 0},
        {"ConnectServerSideInterfaceRequest", [](mtsManagerGlobalInterface & g) { return g.ConnectServerSideInterfaceRequest(6); },
         "ConnectServerSideInterfaceRequest|6", 1, 0},
        {"SetAccessInfo", [](mtsManagerGlobalInterface & g) { return g.SetInterfaceProvidedProxyAccessInfo(8, "tcp -p 1"); },
         "SetInterfaceProvidedProxyAccessInfo|8|tcp -p 1", 1, 0},
        {"GetAccessInfoByNames",
         [](mtsManagerGlobalInterface & g) {
             // Three outcomes are folded into one number: 1 for success with the right endpoint, 2
             // for success with a wrong or untouched one, 0 for failure. Since 2 matches neither
             // Result nor Failure, a lost output parameter fails the case although the call
             // returned true.
             std::string endpoint = "unchanged";
             const bool result = g.GetInterfaceProvidedProxyAccessInfo("CP", "SP", "SC", "SI", endpoint);
             return result ? (endpoint == "endpoint of SI" ? 1u : 2u) : 0u;
         },
         "GetInterfaceProvidedProxyAccessInfo|CP|SP|SC|SI", 1, 0},
        {"GetAccessInfoById",
         [](mtsManagerGlobalInterface & g) {
             // Same coding as above, with the id in the expected text: asking for 9 must bring
             // back "endpoint of 9".
             std::string endpoint = "unchanged";
             const bool result = g.GetInterfaceProvidedProxyAccessInfo(9u, endpoint);
             return result ? (endpoint == "endpoint of 9" ? 1u : 2u) : 0u;
         },
         "GetInterfaceProvidedProxyAccessInfoWithID|9", 1, 0},
    };
}

TEST_F(ManagerProxyClientTest, StartRegistersTheCallbackAndRunsTheWorker)
{
    // Before the start the client has a fixed name of its own. The start replaces it with the
    // process name, which is also the name sent in AddClient.
    EXPECT_EQ(Client->GetProxyName(), "ManagerProxyClient");
    // Has to exist before the start, because the line about the new worker thread is written
    // during it.
    cmnLogCapture capture;
    Start();
    EXPECT_EQ(Client->GetProxyName(), Manager->GetProcessName());
    EXPECT_NE(capture.Text().find(std::string(WorkerCreated) + "0"), std::string::npos) << capture.Text();
    const std::vector<std::string> requests = Host.Servant->Requests();
    // AddClient alone: starting sends no other recorded request. Refreshes that may have come by
    // now are not in this list.
    ASSERT_EQ(requests.size(), 1u);
    // The identity is chosen by the client, so the test cannot know it beforehand. It is cut out
    // behind the last '|' of "AddClient|name|identity" and then serves as the expected value for
    // the connection keys.
    const std::string identity = requests[0].substr(requests[0].rfind('|') + 1);
    EXPECT_EQ(requests[0], "AddClient|" + Manager->GetProcessName() + "|" + identity);
    // every request carries the callback's identity as its connection key
    EXPECT_EQ(Host.Servant->ConnectionKeyOf(0), identity);
    // The second recorded request, index 1 below. It shows that the key goes with ordinary
    // operations too and not just with the registration.
    EXPECT_TRUE(Client->AddProcess("P"));
    EXPECT_EQ(Host.Servant->ConnectionKeyOf(1), identity);
    // the callback is served over the client's own connection
    ASSERT_TRUE(Host.Servant->Callback());
    EXPECT_EQ(Host.Servant->Callback()->GetProcessName(), Manager->GetProcessName());
}

TEST_F(ManagerProxyClientTest, EveryRegistryOperationIsOneWireCall)
{
    Start();
    for (const RegistryCase & test : RegistryCases()) {
        SCOPED_TRACE(test.Name);
        // The count is taken anew for each operation, so an operation that sends two requests, or
        // none, is caught in its own case and not in a later one.
        const size_t before = Host.Servant->Requests().size();
        EXPECT_EQ(test.Call(*Client), test.Result);
        const std::vector<std::string> requests = Host.Servant->Requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back(), test.Request);
    }
    // the server's refusals come back as they are
    Host.Servant->Answer = false;
    // Connect does not follow Answer, so its refusal is set separately. The client has to hand the
    // -1 on to its caller as InvalidConnectionID.
    Host.Servant->ConnectAnswer = -1;
    for (const RegistryCase & test : RegistryCases()) {
        SCOPED_TRACE(test.Name);
        EXPECT_EQ(test.Call(*Client), test.Failure);
    }
}

TEST_F(ManagerProxyClientTest, NotActiveAnswersFailureWithoutCallOrLine)
{
    // Run once before the start and once after the stop, since both states must behave alike:
    // every operation gives its failure value, nothing reaches the server, and neither the log nor
    // standard output gets a line.
    const auto checkQuiet = [this](const char * when) {
        SCOPED_TRACE(when);
        // Compared again at the end of the check. After the stop the count is no longer 0, because
        // the start has sent AddClient, so the difference is what matters.
        const size_t before = Host.Servant->Requests().size();
        cmnLogCapture capture;
        ::testing::internal::CaptureStdout();
        for (const RegistryCase & test : RegistryCases()) {
            SCOPED_TRACE(test.Name);
            EXPECT_EQ(test.Call(*Client), test.Failure);
        }
        // A list that is not empty, with a recognizable id in its second entry. If an inactive
        // client cleared or refilled it, the size or the 42 would be gone.
        std::vector<mtsDescriptionConnection> list(2);
        list[1].ConnectionID = 42;
        Client->GetListOfConnections(list);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[1].ConnectionID, 42u);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(capture.Text(), "");
        EXPECT_EQ(Host.Servant->Requests().size(), before);
    };
    checkQuiet("before the start");
    Start();
    std::vector<mtsDescriptionConnection> list;
    Client->GetListOfConnections(list);
    EXPECT_TRUE(list.empty());
    Client->StopProxy();
    EXPECT_FALSE(Client->IsActiveProxy());
    // When the owner stops the client, its threads have to be gone, so the longer SelfStopBound is
    // not granted here as it is in the cases where the client stops itself.
    EXPECT_EQ(ThreadsLeftSince(ThreadsBefore), "");
    checkQuiet("after the stop");
}

// Does not use the fixture, which would bring up a host. Here the connection itself has to fail.
TEST(ManagerProxyClientStart, NoHostFailsAndLeavesNoThread)
{
    TestShareFolder share;
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    mtsManagerProxyClient client(mtsManagerProxyClient::MakeEndpointInfo("127.0.0.1",
                                                                          std::to_string(mtsProxyBaseTest::ClosedPort())));
    const std::set<std::string> threadsBefore = ThreadIds();
    cmnLogCapture capture;
    EXPECT_FALSE(client.StartProxy(manager));
    EXPECT_NE(capture.Text().find("mtsManagerProxyClient: ICE proxy client initialization failed"), std::string::npos)
        << capture.Text();
    EXPECT_FALSE(client.IsActiveProxy());
    // The worker is started only after the connection and the registration have succeeded, so a
    // failed start must not have written the line about a new thread.
    EXPECT_EQ(capture.Text().find(WorkerCreated), std::string::npos);
    EXPECT_EQ(ThreadsLeftSince(threadsBefore), "");
}

TEST_F(ManagerProxyClientTest, RefusedRegistrationStartsNoWorker)
{
    // Has to be set before the start, as the only AddClient of this case arrives during it. The
    // server is reachable and answers, so the start fails by the refusal and not by the network.
    Host.Servant->AcceptClient = false;
    cmnLogCapture capture;
    EXPECT_FALSE(Client->StartProxy(Manager));
    EXPECT_NE(capture.Text().find("mtsManagerProxyClient: AddClient() failed: duplicate proxy name or identity"),
              std::string::npos) << capture.Text();
    EXPECT_FALSE(Client->IsActiveProxy());
    EXPECT_EQ(capture.Text().find(WorkerCreated), std::string::npos) << capture.Text();
    // nothing was sent after the refusal, and nothing is sent now
    EXPECT_FALSE(Client->AddProcess("P"));
    // The one request is the refused AddClient. The AddProcess above was answered by the client
    // itself, without going to the server.
    EXPECT_EQ(Host.Servant->Requests().size(), 1u);
}

// Refreshes keep coming, a period apart: never much sooner, and on average not much later. The
// arrival of each call is late by its delivery, which a busy machine varies by a fair part of a
// period, so a gap may look shorter than the client made it; one refresh too many comes at half
// the period or less.
TEST_F(ManagerProxyClientTest, KeepAliveRefreshesOncePerSecond)
{
    Start();
    // Five refreshes give four gaps, enough for an average. The wait also guarantees that the
    // division at the end is not by zero.
    ASSERT_TRUE(osaTestWaitFor([this] { return Host.Servant->Refreshes() >= 5; }));
    const std::vector<double> arrivals = Host.Servant->RefreshArrivals();
    const double period = mtsManagerProxyClient::ClientKeepAlivePeriod;
    // The list may hold more than five entries by the time it is copied, so the loop follows its
    // size.
    for (size_t index = 1; index < arrivals.size(); ++index) {
        EXPECT_GE(arrivals[index] - arrivals[index - 1], 0.75 * period) << "refresh " << index;
    }
    // The sum of the gaps is just the last arrival minus the first, so a late delivery in between
    // cancels out. Arrivals at 0, 1, 2, 3 and 4 periods give 4 / 4, that is 1 period, against a
    // limit of 1.5.
    EXPECT_LE((arrivals.back() - arrivals.front()) / (arrivals.size() - 1), 1.5 * period);
}

TEST_F(ManagerProxyClientTest, LostHostIsReportedOnceAndStopsTheClient)
{
    Start();
    // Waits until the keep-alive is known to run. The loss is then met by a refresh that fails,
    // and not by something still going on in the start.
    ASSERT_TRUE(osaTestWaitFor([this] { return Host.Servant->Refreshes() > 0; }, 5.0));
    cmnLogCapture capture;
    Host.Kill();
    // Two separate effects of the loss, each waited for by itself: the local manager marks the
    // global manager as inactive, and the client stops. Nobody calls StopProxy here.
    EXPECT_TRUE(osaTestWaitFor([this] { return !Manager->IsGCMActive(); }, mtsProxyBaseTest::LostPeerBound));
    EXPECT_TRUE(osaTestWaitFor([this] { return !Client->IsActiveProxy(); }, mtsProxyBaseTest::LostPeerBound));
    const std::string text = capture.Text();
    EXPECT_NE(text.find("mtsManagerProxyClient: refresh failed ("), std::string::npos) << text;
    // The count must be exactly 1: a second failing call or the stop itself must not repeat the
    // report.
    EXPECT_EQ(CountOf(text, "Process \"" + Manager->GetProcessName() + "\" detected GLOBAL COMPONENT MANAGER DISCONNECTION"), 1u)
        << text;
    // The thread that found the loss is the client's own and cannot join itself. It ends on its
    // own a little later, which is why the longer bound is given.
    EXPECT_EQ(ThreadsLeftSince(ThreadsBefore, SelfStopBound), "");
    // later calls make no network call: no failure line either
    capture.Clear();
    // With the client stopped, calls end at the check of its state. If they still tried the
    // network, each would leave a line about a network exception in the log just cleared.
    EXPECT_FALSE(Client->AddProcess("P"));
    EXPECT_EQ(Client->Connect("R", "CP", "CC", "CI", "SP", "SC", "SI"), mtsManagerGlobalInterface::InvalidConnectionID);
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(ManagerProxyClientTest, CallFailingWhileTheGlobalManagerIsAlreadyInactiveOnlyLogs)
{
    Start();
    // Cleared before the host goes, so the failing call finds the loss already known. It must then
    // log its exception and leave out both the report and the stop.
    Manager->SetGCMConnected(false);
    cmnLogCapture capture;
    Host.Kill();
    EXPECT_FALSE(Client->AddProcess("P"));
    const std::string text = capture.Text();
    // The line names the operation that failed. The text behind the last colon is left open, since
    // it depends on the exception that the network raises.
    EXPECT_NE(text.find("mtsManagerProxyClient: SendAddProcess: network exception: "), std::string::npos) << text;
    EXPECT_EQ(text.find("GLOBAL COMPONENT MANAGER DISCONNECTION"), std::string::npos) << text;
    // A failed call alone does not stop the client. The stop comes from the report of the loss,
    // which is skipped here, so the test has to stop the client itself.
    EXPECT_TRUE(Client->IsActiveProxy());
    Client->StopProxy();
}

// A failed Refresh and failed outgoing calls on other threads report the same loss at the same
// moment: one report, no thread waits for another for ever, and the client stops.
TEST_F(ManagerProxyClientTest, SimultaneousReportsOfTheLossNeitherDeadlockNorRepeat)
{
    Start();
    cmnLogCapture capture;
    // Holds the callers back until all of them exist, so that they run at the same time when the
    // host goes down.
    std::atomic<bool> go{false};
    std::atomic<int> finished{0};
    std::vector<std::thread> callers;
    for (int index = 0; index < 3; ++index) {
        callers.emplace_back([&] {
            while (!go) {
                std::this_thread::yield();
            }
            // The only way out of this loop is the client having stopped, so a caller that counts
            // itself as finished has also seen the client inactive. Results are ignored: the calls
            // succeed before the host dies and fail after it.
            while (Client->IsActiveProxy()) {
                Client->FindProcess("P");
            }
            ++finished;
        });
    }
    // The callers are let go before the host is killed, so that calls are likely to be under way
    // at the moment of the loss.
    go = true;
    Host.Kill();
    // A bounded wait in place of a plain join: if the threads did block one another, join would
    // hang the test instead of failing it.
    const bool allFinished = osaTestWaitFor([&] { return finished == 3; }, 20.0);
    EXPECT_TRUE(allFinished);
    for (std::thread & caller : callers) {
        if (allFinished) {
            caller.join();
        } else {
            // A std::thread that is still joinable when destroyed ends the whole process.
            // Detaching lets the test get as far as reporting its failure.
            caller.detach();
        }
    }
    EXPECT_FALSE(Client->IsActiveProxy());
    // The callers end once the client has stopped; the reporting thread may still be finishing its
    // report (the flag, then the line).
    EXPECT_TRUE(osaTestWaitFor([this] { return !Manager->IsGCMActive(); }, 5.0));
    EXPECT_TRUE(osaTestWaitFor([&capture] {
        return CountOf(capture.Text(), "detected GLOBAL COMPONENT MANAGER DISCONNECTION") > 0;
    }, 5.0));
    // The wait above ends with the first report. This check then makes sure that the callers and
    // the keep-alive thread together produced no second one.
    EXPECT_EQ(CountOf(capture.Text(), "detected GLOBAL COMPONENT MANAGER DISCONNECTION"), 1u) << capture.Text();
}

// The client may be deleted as soon as it has stopped, whether the owner stopped it or the
// keep-alive thread did on its own (the latter still runs the end of its report meanwhile).
TEST_F(ManagerProxyClientTest, DeleteRightAfterStop)
{
    Start();
    // First half: the owner stops the client and deletes it at once. All its threads must be gone
    // by then, as none may touch the deleted object.
    Client->StopProxy();
    Client.reset();
    EXPECT_EQ(ThreadsLeftSince(ThreadsBefore), "");

    // The host has not been killed so far, so a second client can register with the same one.
    // ThreadsBefore still holds the set from before the first client.
    Client.reset(new mtsManagerProxyClient(Host.EndpointInfo()));
    Start();
    ASSERT_TRUE(osaTestWaitFor([this] { return Host.Servant->Refreshes() > 0; }, 5.0));
    Host.Kill();
    ASSERT_TRUE(osaTestWaitFor([this] { return !Client->IsActiveProxy(); }, 5.0));
    // Deletes the client as soon as it reports inactive, without a StopProxy by the owner. The
    // thread that stopped it must not use the client's memory for what it still has to do.
    Client.reset();
    // The client's own thread that met the lost host stopped it and ends by itself, unjoined: it
    // may still be ending here, but it must go.
    EXPECT_EQ(ThreadsLeftSince(ThreadsBefore, SelfStopBound), "");
}

// The worker's body, run once the client has stopped (a worker later than the start's bound):
// the client stays stopped and sends nothing.
TEST_F(ManagerProxyClientTest, ALateWorkerLeavesAStoppedClientStopped)
{
    Start();
    Client->StopProxy();
    ASSERT_FALSE(Client->IsActiveProxy());
    // Taken after the stop, so whatever start and stop have sent is already included and the
    // comparison at the end sees just what the late worker adds.
    const size_t requests = Host.Servant->Requests().size();
    ::testing::internal::CaptureStdout();
    // Called directly on the test's thread, which stands for a worker that gets to run too late.
    // It has to return by itself; going into the keep-alive loop would hang the test.
    Client->RunWorker();
    EXPECT_NE(::testing::internal::GetCapturedStdout().find(
                  "mtsManagerProxyClient: worker thread came after the start was given up"), std::string::npos);
    // The late worker must not move the state back to active. The two checks that follow show the
    // same from outside: calls fail and no request goes out.
    EXPECT_EQ(Client->GetProxyState(), mtsManagerProxyClient::PROXY_FINISHED);
    EXPECT_FALSE(Client->AddProcess("P"));
    EXPECT_EQ(Host.Servant->Requests().size(), requests);
}

// ---------------------------------------------------------------------------------------------
// The global manager's calls, made through the callback proxy the stand-in kept.

TEST_F(ManagerProxyClientTest, IncomingCallsReachTheLocalManager)
{
    Start();
    const mtsManagerProxy::ManagerClientPrx callback = Host.Servant->Callback();
    ASSERT_TRUE(callback);

    ::testing::internal::CaptureStdout();
    // An ordinary proxy call waits for the reply, so the client has printed its line by the time
    // the captured output is read.
    callback->TestMessageFromServerToClient("Hello");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Client received (Server -> Client): Hello\n");

    EXPECT_EQ(callback->GetProcessName(), Manager->GetProcessName());

    // the proxy requests reach the local manager: a name it refuses, and a server side asked of
    // the wrong process, answer false over the wire
    cmnLogCapture capture;
    // The name is refused by the local manager, not by the link: the call gets through, and its
    // answer is false. The next line checks that no half-made component was left under that name.
    EXPECT_FALSE(callback->CreateComponentProxy("P.C-END"));
    EXPECT_EQ(Manager->GetComponent("P.C-END"), nullptr);
    mtsManagerProxy::ConnectionStringSet strings;
    // The server process in these strings is "SP", which is not the name of this process. The
    // local manager therefore has to refuse to act as the server side.
    mtsManagerProxyClient::BuildConnectionStringSet("R", "CP", "CC", "CI", "SP", "SC", "SI", strings);
    EXPECT_FALSE(callback->ConnectServerSideInterface(3, strings));
    EXPECT_NE(capture.Text().find("AddComponent: invalid component name: \"P.C-END\""), std::string::npos)
        << capture.Text();
    EXPECT_NE(capture.Text().find("ConnectServerSideInterface: this is not the server process: SP"), std::string::npos)
        << capture.Text();

    // a failed description answers false with the empty default
    mtsManagerProxy::InterfaceProvidedDescription provided;
    capture.Clear();
    // The failure travels as the return value, not as an exception, and the description still has
    // to come back in a valid, empty form.
    EXPECT_FALSE(callback->GetInterfaceProvidedDescription("NoSuchComponent", "Provided", provided));
    EXPECT_TRUE(provided.InterfaceName.empty());
    EXPECT_TRUE(provided.CommandsVoid.empty());
    EXPECT_NE(capture.Text().find("mtsManagerProxyClient: ReceiveGetInterfaceProvidedDescription() failed"),
              std::string::npos) << capture.Text();
    mtsManagerProxy::InterfaceRequiredDescription required;
    // The log is not cleared before this call. The two failure lines carry different function
    // names, so the check below cannot be met by the line of the provided interface.
    EXPECT_FALSE(callback->GetInterfaceRequiredDescription("NoSuchComponent", "Required", required));
    EXPECT_TRUE(required.InterfaceName.empty());
    EXPECT_NE(capture.Text().find("mtsManagerProxyClient: ReceiveGetInterfaceRequiredDescription() failed"),
              std::string::npos) << capture.Text();
}

TEST(ManagerProxyClientStatic, EndpointTextAndConnectionKey)
{
    EXPECT_EQ(mtsManagerProxyClient::MakeEndpointInfo("127.0.0.1", "10705"),
              "ManagerServerCommunicator:default -h 127.0.0.1 -p 10705");
    EXPECT_EQ(mtsManagerProxyClient::GetConnectionIDKey(), "ManagerConnectionID");
    const cmnClassServicesBase * services = mtsManagerProxyClient::ClassServices();
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(services->GetName(), "mtsManagerProxyClient");
    EXPECT_EQ(services->GetLibraryName(), "orvexMultiTask");
}

// ---------------------------------------------------------------------------------------------
// Element queries on a component of this process, asked by the global manager over the link.

class QueriedComponent: public mtsComponent
{
public:
    // One element of each kind, with argument types chosen to tell the answers apart. The event
    // "Progress" carries mtsInt where it is generated, while its handler SetGoal takes mtsDouble,
    // so a query that looked on the wrong side would give the other type. Scale takes two
    // different types so that swapped arguments would show.
    QueriedComponent(void): mtsComponent("Queried") {
        mtsInterfaceProvided * provided = AddInterfaceProvided("Provided");
        provided->AddCommandVoid(&QueriedComponent::Reset, this, "Reset");
        provided->AddCommandWrite(&QueriedComponent::SetGoal, this, "SetGoal", mtsDouble());
        provided->AddCommandRead(&QueriedComponent::GetPosition, this, "GetPosition", mtsDouble());
        provided->AddCommandQualifiedRead(&QueriedComponent::Scale, this, "Scale", mtsDouble(), mtsInt());
        provided->AddEventVoid("Moved");
        provided->AddEventWrite("Progress", mtsInt());
        mtsInterfaceRequired * required = AddInterfaceRequired("Required");
        // The function is never connected to a command: the queries need it to be listed, not to
        // be callable.
        required->AddFunction("Go", Go);
        required->AddEventHandlerVoid(&QueriedComponent::Reset, this, "Moved");
        required->AddEventHandlerWrite(&QueriedComponent::SetGoal, this, "Progress");
    }
    // The bodies stay empty because no case runs them. The queries use the names they were added
    // under and the argument types of their signatures.
    void Reset(void) {}
    void SetGoal(const mtsDouble &) {}
    void GetPosition(mtsDouble &) const {}
    void Scale(const mtsDouble &, mtsInt &) const {}
    mtsFunctionVoid Go;
};

class ManagerProxyClientQueryTest: public ManagerProxyClientTest
{
protected:
    void SetUp(void) override {
        ManagerProxyClientTest::SetUp();
        ASSERT_TRUE(Manager->AddComponent(&Component));
        Start();
        Callback = Host.Servant->Callback();
        ASSERT_TRUE(Callback);
    }
    // The client is stopped first, so no query can come in over the link while the component is
    // being taken out. The component is a member of this fixture and is destroyed soon after, so
    // the local manager must not keep its pointer.
    void TearDown(void) override {
        Client->StopProxy();
        Manager->RemoveComponent(&Component);
    }
    QueriedComponent Component;
    mtsManagerProxy::ManagerClientPrx Callback;
};

TEST_F(ManagerProxyClientQueryTest, DescriptionTexts)
{
    // Selects which of the four description queries a case goes through, first over the wire and
    // then directly.
    enum Kind { COMMAND, EVENT_GENERATOR, FUNCTION, EVENT_HANDLER };
    struct Case {
        Kind Query;
        std::string Component, Interface, Name, Expected;
    };
    const std::string unchanged = "unchanged";
    // An element is named by a kind letter, ") " and the name proper: "V) Reset" asks for the void
    // command Reset. The letter decides where the search goes, so "W) Reset" finds nothing
    // although Reset exists, and a small "v" is no known kind. For functions the name is not
    // looked at: "anything" gives the same text as "V) Go".
    const std::vector<Case> cases = {
        {COMMAND, "Queried", "Provided", "V) Reset", "Argument type: (none)"},
        {COMMAND, "Queried", "Provided", "W) SetGoal", "Argument type: mtsDouble"},
        {COMMAND, "Queried", "Provided", "R) GetPosition", "Argument type: mtsDouble"},
        {COMMAND, "Queried", "Provided", "Q) Scale", "Argument1 type: mtsDouble\nArgument2 type: mtsInt"},
        {COMMAND, "Queried", "Provided", "V) X", "No void command found for X"},
        {COMMAND, "Queried", "Provided", "W) Reset", "No write command found for Reset"},
        {COMMAND, "Queried", "Provided", "R) X", "No read command found for X"},
        {COMMAND, "Queried", "Provided", "Q) X", "No qualified read command found for X"},
        // a name too short for a name proper finds nothing
        {COMMAND, "Queried", "Provided", "V)", "No void command found for "},
        {COMMAND, "Queried", "Provided", "v) x", "Failed to get command description"},
        {EVENT_GENERATOR, "Queried", "Provided", "V) Moved", "Argument type: (none)"},
        {EVENT_GENERATOR, "Queried", "Provided", "W) Progress", "Argument type: mtsInt"},
        {EVENT_GENERATOR, "Queried", "Provided", "V) X", "No void event generator found"},
        {EVENT_GENERATOR, "Queried", "Provided", "W) X", "No write event generator found"},
        {EVENT_GENERATOR, "Queried", "Provided", "R) Moved", "Failed to get event generator description"},
        {FUNCTION, "Queried", "Required", "V) Go", "Resource argument type: "},
        {FUNCTION, "Queried", "Required", "anything", "Resource argument type: "},
        {EVENT_HANDLER, "Queried", "Required", "V) Moved", "Argument type: (none)"},
        {EVENT_HANDLER, "Queried", "Required", "W) Progress", "Argument type: mtsDouble"},
        {EVENT_HANDLER, "Queried", "Required", "V) X", "No void event handler found"},
        {EVENT_HANDLER, "Queried", "Required", "W) X", "No write event handler found"},
        {EVENT_HANDLER, "Queried", "Required", "Q) Moved", "Failed to get event handler description"},
        // a missing component or interface leaves the text as it was (empty over the wire)
        {COMMAND, "NoSuch", "Provided", "V) Reset", ""},
        {COMMAND, "Queried", "NoSuch", "V) Reset", ""},
        {EVENT_GENERATOR, "Queried", "Required", "V) Moved", ""},
        {FUNCTION, "Queried", "Provided", "V) Go", ""},
        {EVENT_HANDLER, "NoSuch", "Required", "V) Moved", ""},
    };
    for (const Case & test : cases) {
        SCOPED_TRACE(test.Component + ":" + test.Interface + ":" + test.Name);
        // Starts with a text of its own so that the two ways can be told apart: over the wire the
        // output parameter is overwritten, with an empty text if need be.
        std::string text = unchanged;
        switch (test.Query) {
        case COMMAND: Callback->GetDescriptionOfCommand(test.Component, test.Interface, test.Name, text); break;
        case EVENT_GENERATOR: Callback->GetDescriptionOfEventGenerator(test.Component, test.Interface, test.Name, text); break;
        case FUNCTION: Callback->GetDescriptionOfFunction(test.Component, test.Interface, test.Name, text); break;
        case EVENT_HANDLER: Callback->GetDescriptionOfEventHandler(test.Component, test.Interface, test.Name, text); break;
        }
        EXPECT_EQ(text, test.Expected);
        // in the process, a text that cannot be had is left as the caller had it
        std::string local = unchanged;
        // The same query once more, straight to the local manager, where the text is the first
        // parameter and not the last.
        switch (test.Query) {
        case COMMAND: Manager->GetDescriptionOfCommand(local, test.Component, test.Interface, test.Name, ""); break;
        case EVENT_GENERATOR: Manager->GetDescriptionOfEventGenerator(local, test.Component, test.Interface, test.Name, ""); break;
        case FUNCTION: Manager->GetDescriptionOfFunction(local, test.Component, test.Interface, test.Name, ""); break;
        case EVENT_HANDLER: Manager->GetDescriptionOfEventHandler(local, test.Component, test.Interface, test.Name, ""); break;
        }
        // An empty expectation means that nothing could be found out. Over the wire that arrives
        // as "", while here the caller's text must still be "unchanged".
        EXPECT_EQ(local, test.Expected.empty() ? unchanged : test.Expected);
    }
}

TEST_F(ManagerProxyClientQueryTest, OnlyAnUnservedCommandKindIsLogged)
{
    cmnLogCapture capture;
    std::string text;
    Manager->GetDescriptionOfCommand(text, "Queried", "Provided", "v) x", "");
    EXPECT_EQ(text, "Failed to get command description");
    EXPECT_NE(capture.Text().find("GetDescriptionOfCommand: type of command not handled for command \"v) x\""),
              std::string::npos) << capture.Text();
    capture.Clear();
    // An unknown kind of event generator or handler puts its message into the text and nothing
    // more, and a missing component is no error either. Lines of other levels may appear; one
    // marked "Error" fails the case.
    Manager->GetDescriptionOfEventGenerator(text, "Queried", "Provided", "R) Moved", "");
    Manager->GetDescriptionOfEventHandler(text, "Queried", "Required", "Q) Moved", "");
    Manager->GetDescriptionOfCommand(text, "NoSuch", "Provided", "V) Reset", "");
    EXPECT_EQ(capture.Text().find("Error"), std::string::npos) << capture.Text();
}

// The global manager's four name queries, answered by this process over the link: every element of
// the interface, by kind in the order of the prefixes, each kind in its interface's order.
TEST_F(ManagerProxyClientQueryTest, NameQueriesAnswerTheInterfacesElements)
{
    // Pointer to one of the proxy's query methods, so that a single loop can run all four. Default
    // arguments do not apply in a call through such a pointer, so the context parameter is part of
    // the type and has to be passed explicitly.
    typedef void (mtsManagerProxy::ManagerClientPrx::element_type::*QueryType)(
        const std::string &, const std::string &, mtsManagerProxy::StringSeq &, const Ice::Context &);
    struct Case {
        const char * What;
        QueryType Query;
        const char * Interface;
        std::vector<std::string> Expected;
    };
    typedef mtsManagerProxy::ManagerClientPrx::element_type Wire;
    // The names come back with the kind prefix, in the form the description queries take. For
    // commands the order of the kinds is V, W, R, Q; the component has one of each, so this order
    // decides the whole list.
    const std::vector<Case> cases = {
        {"commands", &Wire::GetNamesOfCommands, "Provided", {"V) Reset", "W) SetGoal", "R) GetPosition", "Q) Scale"}},
        {"event generators", &Wire::GetNamesOfEventGenerators, "Provided", {"V) Moved", "W) Progress"}},
        {"functions", &Wire::GetNamesOfFunctions, "Required", {"V) Go"}},
        {"event handlers", &Wire::GetNamesOfEventHandlers, "Required", {"V) Moved", "W) Progress"}},
    };
    for (const Case & c : cases) {
        // Starts with an entry to show that the answer replaces the list. If it were appended,
        // "left over" would still stand in front.
        mtsManagerProxy::StringSeq names{"left over"};
        (Callback.get()->*c.Query)("Queried", c.Interface, names, Ice::noExplicitContext);
        EXPECT_EQ(names, c.Expected) << c.What;
    }
}

TEST_F(ManagerProxyClientQueryTest, NameQueriesOfAnInterfaceThatCannotBeDescribedLeaveTheListAsItWas)
{
    const std::string process = Manager->GetProcessName();
    cmnLogCapture capture;
    // One list goes through all four queries, so the single check after them covers each: an entry
    // added or removed by one of them would show.
    std::vector<std::string> names{"kept"};
    Manager->GetNamesOfCommands(names, "NoSuch", "Provided", "");
    Manager->GetNamesOfEventGenerators(names, "NoSuch", "Provided", "");
    Manager->GetNamesOfFunctions(names, "NoSuch", "Required", "");
    Manager->GetNamesOfEventHandlers(names, "NoSuch", "Required", "");
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
    const std::string text = capture.Text();
    EXPECT_NE(text.find("GetNamesOfCommands: failed to get provided interface information: " + process + ":NoSuch:Provided"),
              std::string::npos) << text;
    EXPECT_NE(text.find("GetNamesOfEventGenerators: failed to get provided interface information: " + process
                        + ":NoSuch:Provided"), std::string::npos) << text;
    // Queries on the required side leave no line under their own names, unlike the two on the
    // provided side, so a missing required interface can be told only from the unchanged list.
    EXPECT_EQ(text.find("GetNamesOfFunctions"), std::string::npos) << text;
    EXPECT_EQ(text.find("GetNamesOfEventHandlers"), std::string::npos) << text;

    // over the wire the caller's list starts empty, and stays so
    for (auto query : {&mtsManagerProxy::ManagerClientPrx::element_type::GetNamesOfCommands,
                       &mtsManagerProxy::ManagerClientPrx::element_type::GetNamesOfEventGenerators,
                       &mtsManagerProxy::ManagerClientPrx::element_type::GetNamesOfFunctions,
                       &mtsManagerProxy::ManagerClientPrx::element_type::GetNamesOfEventHandlers}) {
        // Unlike in the process, the caller's old entry does not survive: the reply carries an
        // empty list, and that takes its place.
        mtsManagerProxy::StringSeq wireNames{"left over"};
        (Callback.get()->*query)("NoSuch", "Provided", wireNames, Ice::noExplicitContext);
        EXPECT_TRUE(wireNames.empty());
    }
}

} // namespace
