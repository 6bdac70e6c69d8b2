/*
 * Follows connections from Connect to their removal, then covers the remaining connection calls,
 * the listings, the dump and the network server. Connect hands out ids counting up from 0,
 * Disconnect only queues an id, and a disconnect pass does the work: it tells the processes at
 * both ends, removes proxies that are no longer used and raises RemoveConnectionEvent. Most
 * teardown tests run the pass by hand through Pass; two use a registry whose own thread does it
 * and therefore poll for the result. The expected call lists fix the order of the steps as well as
 * their content.
 */
#include "mtsManagerGlobalTestFixture.h"

#include <mtsManagerProxyServerBase.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
    typedef std::vector<std::string> Names;
    const unsigned int InvalidID = mtsManagerGlobal::InvalidConnectionID;

    // Matches a whole recorded call, arguments included, and says nothing about its position or
    // how often it occurs.
    bool Contains(const Names & calls, const std::string & call)
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    // Polls a condition every 10 ms for at most five seconds.
    template <class _condition>
    bool Eventually(_condition condition)
    {
        // The condition runs on the calling thread and may run many times, so it should only look
        // at state and not change it.
        for (int tries = 0; tries < 500; ++tries) {
            if (condition()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // One last look, since the condition may have come true during the final sleep.
        return condition();
    }

    // A server stand-in made by the registry's factory.
    struct managerGlobalTestProxyServer;
    // The registry creates and deletes this object itself, so a test can't hold one directly. What
    // a test sets or reads is therefore static: it can be prepared before the server exists, and
    // the events can be read after it is deleted.
    struct managerGlobalTestProxyServer: public mtsManagerProxyServerBase
    {
        bool StartProxy(mtsManagerGlobalNetworkInterface * owner) override {
            Events->push_back("StartProxy");
            // A refused start returns before anything is registered. Otherwise the server enters
            // its process object as the local one, and it counts as active only if the registry
            // accepted that.
            if (!StartAnswer || !owner->AddProcessObject(&Processes, true)) {
                return false;
            }
            Active = true;
            return true;
        }
        void StopProxy(void) override {
            Events->push_back("StopProxy");
            Active = false;
        }
        bool IsActiveProxy(void) const override {
            return Active;
        }
        std::string GetProxyName(void) const override {
            return "ManagerProxyServer";
        }
        void Trace(const std::string & category, const std::string & message) override {
            Events->push_back(category + ": " + message);
        }
        mtsManagerLocalInterface * GetManagerLocalInterface(void) override {
            return &Processes;
        }
        ~managerGlobalTestProxyServer() override {
            Events->push_back("deleted");
        }
        // Has to point to a list before the factory runs and until the server is deleted, because
        // the destructor writes to it as well.
        static inline Names * Events = nullptr;
        static inline bool StartAnswer = true;
        // Does not own the server; use it only between a successful StartServer and the StopServer
        // that deletes it.
        static inline managerGlobalTestProxyServer * Last = nullptr;
        managerGlobalTestProcesses Processes;
        bool Active = false;
    };

    // Has the plain function signature SetFactory takes, hence the statics above. The caller takes
    // over the new object; the "deleted" events in the server test show the registry releasing it.
    mtsManagerProxyServerBase * MakeTestProxyServer(const std::string & adapterName, const std::string & communicatorID)
    {
        managerGlobalTestProxyServer::Events->push_back("made " + adapterName + " " + communicatorID);
        managerGlobalTestProxyServer::Last = new managerGlobalTestProxyServer;
        return managerGlobalTestProxyServer::Last;
    }
}

class managerGlobalTeardownTest: public managerGlobalTest
{
protected:
    Names RemovedConnections(void) const {
        Names removed;
        for (const std::string & call : Server.GetCalls()) {
            // Searching backwards from position 0 can only match at the very start, which makes
            // this a prefix test.
            if (call.rfind("RemoveConnectionEvent", 0) == 0) {
                removed.push_back(call);
            }
        }
        return removed;
    }
    // The pass runs on the calling thread, so its effects can be checked as soon as this returns,
    // without polling.
    void Pass(void) {
        Registry.RunDisconnectPass();
    }
};

TEST_F(managerGlobalTeardownTest, QueuedConnectionsGoInIncreasingIdOrder)
{
    AddComponentWith("P", "C", {}, {"Req"});
    for (int server = 0; server < 10; ++server) {
        AddComponentWith("P", "S" + std::to_string(server), {"Prov"}, {});
        // Ids are given in order from 0, so server S4 has connection 4. The expected calls below
        // rely on this.
        ASSERT_EQ(static_cast<unsigned int>(server),
                  Registry.Connect("P", "P", "C", "Req", "P", "S" + std::to_string(server), "Prov"));
    }
    // Queued as 9, 4, 6 but torn down as 4, 6, 9: the order of the requests does not matter.
    for (unsigned int id : {9u, 4u, 6u}) {
        ASSERT_TRUE(Registry.Disconnect(id));
    }
    Server.ClearCalls();
    Pass();
    EXPECT_EQ((Names{"RemoveConnectionEvent(P:C:Req-P:S4:Prov#4)", "RemoveConnectionEvent(P:C:Req-P:S6:Prov#6)",
                     "RemoveConnectionEvent(P:C:Req-P:S9:Prov#9)"}),
              RemovedConnections());
    // Both ends in one process (not the standalone one): it is asked once, with the connection's names.
    const Names calls = Server.GetCalls();
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "ComponentDisconnect(P, P:C:Req-P:S4:Prov#4)"));
    // Three connections with two calls each, one ComponentDisconnect and one
    // RemoveConnectionEvent.
    EXPECT_EQ(6u, calls.size());
    // A torn-down id answers true again and is queued no more.
    Capture.Clear();
    EXPECT_TRUE(Registry.Disconnect(4u));
    EXPECT_EQ("", Log());
}

TEST_F(managerGlobalTeardownTest, StandaloneTeardownOnTheDisconnectThread)
{
    mtsManagerGlobal registry;
    managerGlobalTestServer server;
    registry.SetManagerComponentServer(&server);
    AddPair(registry, "LCM");
    ASSERT_EQ(0u, registry.Connect("LCM", "LCM", "C", "Req", "LCM", "S", "Prov"));
    ASSERT_TRUE(registry.Disconnect(0u));
    // Three calls in all: one from connecting and two from the teardown.
    ASSERT_TRUE(Eventually([&] { return server.GetCalls().size() == 3; }));
    // The last call can be seen before the pass has finished its own bookkeeping and logging, so
    // the thread is stopped before the log and the registry are read.
    registry.StopDisconnectThread();
    EXPECT_EQ((Names{"AddConnectionEvent(LCM:C:Req-LCM:S:Prov#0)", "ComponentDisconnect(LCM, LCM:C:Req-LCM:S:Prov#0)",
                     "RemoveConnectionEvent(LCM:C:Req-LCM:S:Prov#0)"}),
              server.GetCalls());
    EXPECT_TRUE(registry.GetConnectionsOfInterfaceRequiredOrInput("LCM", "C", "Req")->empty());
    EXPECT_TRUE(registry.GetConnectionsOfInterfaceProvidedOrOutput("LCM", "S", "Prov")->empty());
    EXPECT_TRUE(Logged("Disconnect: successfully disconnected [ 0 ] : \"S:Prov - C:Req\""));
    EXPECT_EQ(InvalidID, registry.GetConnectionID("LCM", "C", "Req"));
    // The required interface is free again, but the old id is not: the new connection gets 1.
    EXPECT_EQ(1u, registry.Connect("LCM", "LCM", "C", "Req", "LCM", "S", "Prov"));
}

TEST_F(managerGlobalTeardownTest, AcrossProcessesProxiesGoOnceEmpty)
{
    AddComponentWith("Pc", "C", {}, {"Req", "Req2"});
    AddComponentWith("Ps", "S", {"Prov", "Prov2"}, {});
    // Connecting across processes puts a proxy of each component into the other process: Ps.SProxy
    // into Pc and Pc.CProxy into Ps. The provided interface on the proxy carries the id,
    // ProvForConn0, while the required one keeps its name, Req.
    ASSERT_EQ(0u, Registry.Connect("Pc", "Pc", "C", "Req", "Ps", "S", "Prov"));
    // Other interfaces of the same two components, so this connection shares the component proxies
    // of the first and adds only interface proxies to them.
    ASSERT_EQ(1u, Registry.Connect("Pc", "Pc", "C", "Req2", "Ps", "S", "Prov2"));

    // The proxies of the first connection stay while the second uses them.
    Processes.ClearCalls();
    Server.ClearCalls();
    ASSERT_TRUE(Registry.Disconnect(0u));
    Pass();
    EXPECT_EQ((Names{"RemoveInterfaceProvidedProxy(Ps.SProxy, ProvForConn0, Pc)",
                     "RemoveInterfaceRequiredProxy(Pc.CProxy, Req, Ps)"}),
              Processes.GetCalls());
    // Each process is given the connection as it sees it, with its own component against the proxy
    // of the remote one: Pc gets C and Ps.SProxy, Ps gets Pc.CProxy and S. The closing event uses
    // the original names of both ends.
    EXPECT_EQ((Names{"ComponentDisconnect(Pc, Pc:C:Req-Pc:Ps.SProxy:ProvForConn0#0)",
                     "ComponentDisconnect(Ps, Ps:Pc.CProxy:Req-Ps:S:Prov#0)",
                     "RemoveConnectionEvent(Pc:C:Req-Ps:S:Prov#0)"}),
              Server.GetCalls());
    EXPECT_FALSE(Registry.FindInterfaceProvidedOrOutput("Pc", "Ps.SProxy", "ProvForConn0"));
    EXPECT_FALSE(Registry.FindInterfaceRequiredOrInput("Ps", "Pc.CProxy", "Req"));
    EXPECT_TRUE(Registry.FindComponent("Ps", "Pc.CProxy"));
    EXPECT_TRUE(Registry.FindComponent("Pc", "Ps.SProxy"));

    Processes.ClearCalls();
    ASSERT_TRUE(Registry.Disconnect(1u));
    Pass();
    // Now each component proxy loses its last interface, so it is removed directly after that
    // interface, first in the client process and then in the server process.
    EXPECT_EQ((Names{"RemoveInterfaceProvidedProxy(Ps.SProxy, Prov2ForConn1, Pc)", "RemoveComponentProxy(Ps.SProxy, Pc)",
                     "RemoveInterfaceRequiredProxy(Pc.CProxy, Req2, Ps)", "RemoveComponentProxy(Pc.CProxy, Ps)"}),
              Processes.GetCalls());
    EXPECT_TRUE(Logged("Disconnect: remove empty server component proxy: [ 1 ] \"Pc:Ps.SProxy\""));
    EXPECT_FALSE(Registry.FindComponent("Ps", "Pc.CProxy"));
    EXPECT_FALSE(Registry.FindComponent("Pc", "Ps.SProxy"));
    // Only proxies are removed. The real interface stays registered, with an empty connection list
    // rather than none.
    EXPECT_TRUE(Registry.GetConnectionsOfInterfaceRequiredOrInput("Pc", "C", "Req2")->empty());
}

TEST_F(managerGlobalTeardownTest, VanishedClientProcessLeavesTheServerSideOnly)
{
    AddComponentWith("Pc", "C", {}, {"Req"});
    AddComponentWith("Ps", "S", {"Prov"}, {});
    ASSERT_EQ(0u, Registry.Connect("Pc", "Pc", "C", "Req", "Ps", "S", "Prov"));
    // Nobody calls Disconnect here. Removing the process leaves its connection in place, and the
    // next pass must notice by itself that one end has gone.
    ASSERT_TRUE(Registry.RemoveProcess("Pc", false));
    Processes.ClearCalls();
    Server.ClearCalls();
    Capture.Clear();
    Pass();
    EXPECT_EQ((Names{"RemoveInterfaceRequiredProxy(Pc.CProxy, Req, Ps)", "RemoveComponentProxy(Pc.CProxy, Ps)"}),
              Processes.GetCalls());
    EXPECT_EQ((Names{"ComponentDisconnect(Ps, Ps:Pc.CProxy:Req-Ps:S:Prov#0)",
                     "RemoveConnectionEvent(Pc:C:Req-Ps:S:Prov#0)"}),
              Server.GetCalls());
    // The client side is skipped silently: its proxies went with the process, so failing to find
    // them is no error.
    EXPECT_FALSE(Logged("from client"));
    EXPECT_TRUE(Registry.GetConnectionsOfInterfaceProvidedOrOutput("Ps", "S", "Prov")->empty());
}

TEST_F(managerGlobalTeardownTest, LinkOfTheServerToAProcessClient)
{
    AddComponentWith("Hub", "MCS", {}, {"InterfaceGCMRequiredForP"});
    AddComponentWith("P", "P_MCC", {"InterfaceLCMProvided"}, {});
    ASSERT_EQ(0u, Registry.Connect("Hub", "Hub", "MCS", "InterfaceGCMRequiredForP", "P", "P_MCC", "InterfaceLCMProvided"));
    ASSERT_TRUE(Registry.Disconnect(0u));
    // Makes the cleanup call fail, to show that a failure there is logged but does not stop the
    // rest of the teardown.
    Server.CleanupAnswer = false;
    Processes.ClearCalls();
    Pass();
    EXPECT_TRUE(Contains(Server.GetCalls(), "DisconnectCleanup(P)"));
    EXPECT_TRUE(Logged("Disconnect: failed to clean up InterfaceGCM's required interface for connection [ 0 ] - \"P\""));
    // MCS is a registered component and not a proxy, yet its required interface is removed along
    // with the connection. Compare C:Req in the tests above, which stays.
    EXPECT_TRUE(Contains(Processes.GetCalls(), "RemoveInterfaceRequiredProxy(MCS, InterfaceGCMRequiredForP, Hub)"));
    EXPECT_FALSE(Registry.FindInterfaceRequiredOrInput("Hub", "MCS", "InterfaceGCMRequiredForP"));
}

TEST_F(managerGlobalTeardownTest, PassCallsProcessesWithoutHoldingLocks)
{
    AddComponentWith("Pc", "C", {}, {"Req", "Other"});
    AddComponentWith("Ps", "S", {"Prov"}, {});
    ASSERT_EQ(0u, Registry.Connect("Pc", "Pc", "C", "Req", "Ps", "S", "Prov"));
    ASSERT_TRUE(Registry.Disconnect(0u));
    std::mutex mutex;
    std::condition_variable condition;
    bool entered = false, released = false;
    // Holds the pass in the middle of an outward call. The wait releases the mutex, so the test
    // can set the flag, and it is bounded so that a failed assertion can't block the pass for
    // good.
    Processes.SetHook("RemoveInterfaceProvidedProxy", [&] {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        condition.notify_all();
        condition.wait_for(lock, std::chrono::seconds(5), [&] { return released; });
    });
    auto pass = std::async(std::launch::async, [this] { Pass(); });
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(condition.wait_for(lock, std::chrono::seconds(5), [&] { return entered; }));
    }
    EXPECT_TRUE(CompletesMeanwhile([this] { return Registry.AddProcess("R"); }));
    // A new connection to the very interface being disconnected must get through and receive the
    // next id, 1.
    EXPECT_TRUE(CompletesMeanwhile([this] {
        return Registry.Connect("Pc", "Pc", "C", "Other", "Ps", "S", "Prov") == 1u;
    }));
    EXPECT_TRUE(CompletesMeanwhile([this] { return Registry.ConnectConfirm(1u); }));
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        condition.notify_all();
    }
    ASSERT_EQ(std::future_status::ready, pass.wait_for(std::chrono::seconds(5)));
    // The pass completes connection 0 even though the registry gained a process and a connection
    // while it was held.
    EXPECT_TRUE(Logged("Disconnect: successfully disconnected [ 0 ]"));
}

TEST_F(managerGlobalTeardownTest, UnconfirmedConnectionTimesOutAndConnectsAgain)
{
    // The check works while the disconnect thread runs: a registry of its own, its thread running;
    // the log is read once the thread is stopped.
    managerGlobalTestClock clock(1000.0);
    mtsManagerGlobal registry;
    managerGlobalTestServer server;
    registry.SetManagerComponentServer(&server);
    AddPair(registry, "P");
    // The teardown happens on the registry's thread, so its event is awaited by id rather than
    // expected at once.
    const auto removed = [&server](const std::string & id) {
        return Eventually([&] { return Contains(server.GetCalls(), "RemoveConnectionEvent(P:C:Req-P:S:Prov#" + id + ")"); });
    };
    ASSERT_EQ(0u, registry.Connect("P", "P", "C", "Req", "P", "S", "Prov"));
    // The connection was made at 1000.0 and has 15 seconds to be confirmed. After 14.9 seconds it
    // stays; at 1015.0, exactly 15 seconds, it times out, so the limit itself counts as too late.
    clock.Set(1014.9);
    registry.ConnectCheckTimeout();
    EXPECT_TRUE(registry.IsAlreadyConnected(mtsDescriptionConnection("P", "C", "Req", "P", "S", "Prov")));
    clock.Set(1015.0);
    registry.ConnectCheckTimeout();
    // Queued for its teardown (or torn down already), the connection can no longer be confirmed.
    EXPECT_FALSE(registry.ConnectConfirm(0u));
    // Connecting again has to wait for this: the required interface is only free once the old
    // connection has been torn down.
    ASSERT_TRUE(removed("0"));
    EXPECT_EQ(1u, registry.Connect("P", "P", "C", "Req", "P", "S", "Prov"));
    EXPECT_TRUE(registry.ConnectConfirm(1u));
    // Confirming twice is allowed and answers true both times.
    EXPECT_TRUE(registry.ConnectConfirm(1u));
    // Connection 1 is now 985 seconds old, far past the limit, but confirmed connections don't
    // time out. The log check for id 1 at the end depends on this.
    clock.Set(2000.0);
    registry.ConnectCheckTimeout();

    // With no network server to check it, the disconnect thread hands a timed-out one over itself.
    ASSERT_TRUE(registry.Disconnect(1u));
    ASSERT_TRUE(removed("1"));
    ASSERT_EQ(2u, registry.Connect("P", "P", "C", "Req", "P", "S", "Prov"));
    // Connection 2 was made at 2000.0 and is never confirmed. This time the test does not call
    // ConnectCheckTimeout after moving the clock.
    clock.Set(2015.0);
    EXPECT_TRUE(removed("2"));

    registry.StopDisconnectThread();
    EXPECT_TRUE(Logged("ConnectCheckTimeout: Disconnect due to connect confirm timout: "));
    EXPECT_TRUE(Logged("ConnectCheckTimeout: successfully disconnected pending connection (connection id: 0\n"));
    EXPECT_TRUE(Logged("ConnectCheckTimeout: successfully disconnected pending connection (connection id: 2\n"));
    EXPECT_FALSE(Logged("pending connection (connection id: 1"));
    EXPECT_TRUE(Logged("ConnectConfirm: invalid connection id: 0"));
    EXPECT_TRUE(Logged("ConnectConfirm: confirmed connection id [ 1 ]"));
}

TEST_F(managerGlobalTeardownTest, ConnectionStepsAndEndpoints)
{
    AddComponentWith("Pc", "C", {}, {"Req"});
    AddComponentWith("Pc", "D", {}, {"Req"});
    AddComponentWith("Ps", "S", {"Prov"}, {});
    ASSERT_EQ(0u, Registry.Connect("Pc", "Pc", "C", "Req", "Ps", "S", "Prov"));
    ASSERT_EQ(1u, Registry.Connect("Pc", "Pc", "D", "Req", "Ps", "S", "Prov"));
    Processes.ClearCalls();
    // The two requests go to opposite ends: InitiateConnect to the client process Pc,
    // ConnectServerSideInterfaceRequest to the server process Ps.
    EXPECT_TRUE(Registry.InitiateConnect(0u));
    EXPECT_TRUE(Registry.ConnectServerSideInterfaceRequest(1u));
    EXPECT_EQ((Names{"ConnectClientSideInterface(Pc:C:Req-Ps:S:Prov#0, Pc)",
                     "ConnectServerSideInterface(Pc:D:Req-Ps:S:Prov#1, Ps)"}),
              Processes.GetCalls());
    EXPECT_FALSE(Registry.InitiateConnect(7u));
    EXPECT_TRUE(Logged("InitiateConnect: invalid connection id: 7"));
    EXPECT_FALSE(Registry.ConnectServerSideInterfaceRequest(7u));
    EXPECT_TRUE(Logged("ConnectServerSideInterfaceRequest: invalid connection id: 7"));
    // A refusal by the process is passed on as the result, not only an unknown id.
    Processes.Fail("ConnectClientSideInterface");
    EXPECT_FALSE(Registry.InitiateConnect(0u));

    // The marker text shows that a successful call overwrites the string. Before any access
    // information is set, the answer is true with an empty string.
    std::string endpoint = "untouched";
    EXPECT_TRUE(Registry.GetInterfaceProvidedProxyAccessInfo(0u, endpoint));
    EXPECT_EQ("", endpoint);
    EXPECT_TRUE(Registry.GetInterfaceProvidedProxyAccessInfo("Pc", "Ps", "S", "Prov", endpoint));
    EXPECT_EQ("", endpoint);
    // Set for connection 1 first on purpose. The lookup by names leaves out the client component
    // and so fits both connections; it answers with the text of connection 0 all the same.
    ASSERT_TRUE(Registry.SetInterfaceProvidedProxyAccessInfo(1u, "tcp -p 2"));
    ASSERT_TRUE(Registry.SetInterfaceProvidedProxyAccessInfo(0u, "tcp -p 1"));
    EXPECT_TRUE(Logged("SetInterfaceProvidedProxyAccessInfo: (connection [ 0 ]) set proxy access information : tcp -p 1"));
    EXPECT_TRUE(Registry.GetInterfaceProvidedProxyAccessInfo(1u, endpoint));
    EXPECT_EQ("tcp -p 2", endpoint);
    EXPECT_TRUE(Registry.GetInterfaceProvidedProxyAccessInfo("Pc", "Ps", "S", "Prov", endpoint));
    EXPECT_EQ("tcp -p 1", endpoint);
    EXPECT_FALSE(Registry.GetInterfaceProvidedProxyAccessInfo("Px", "Ps", "S", "Prov", endpoint));
    EXPECT_FALSE(Registry.SetInterfaceProvidedProxyAccessInfo(9u, "x"));
    EXPECT_TRUE(Logged("SetInterfaceProvidedProxyAccessInfo: no connection id found: 9"));
    EXPECT_FALSE(Registry.GetInterfaceProvidedProxyAccessInfo(9u, endpoint));
    EXPECT_TRUE(Logged("GetInterfaceProvidedProxyAccessInfo: no connection id found: 9"));

    // The list starts with one blank entry to show that results are appended. No connection is
    // confirmed yet, so the size stays 1; after confirming id 1 it is 2, and the unconfirmed id 0
    // is still left out.
    std::vector<mtsDescriptionConnection> list(1);
    Registry.GetListOfConnections(list);
    EXPECT_EQ(1u, list.size());
    ASSERT_TRUE(Registry.ConnectConfirm(1u));
    Registry.GetListOfConnections(list);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("Pc:D:Req-Ps:S:Prov#1", ConnectionText(list[1]));

    // The client process is gone: nothing reaches it.
    ASSERT_TRUE(Registry.RemoveProcess("Pc", false));
    EXPECT_FALSE(Registry.InitiateConnect(1u));
    EXPECT_TRUE(Logged("InitiateConnect: no LCM found that manages client process \"Pc\""));
}

TEST_F(managerGlobalTeardownTest, ListingsAndForwardedQueries)
{
    AddComponentWith("B", "Y", {}, {});
    AddComponentWith("B", "X", {}, {});
    ASSERT_TRUE(Registry.AddProcess("A"));
    Names names{"kept"};
    Registry.GetNamesOfProcesses(names);
    // Process names are appended in sorted order, A before B although B was added first. The
    // server's own ManagerProxyServer entry is registered too but not listed.
    EXPECT_EQ((Names{"kept", "A", "B"}), names);
    Registry.GetNamesOfComponents("B", names);
    // Component names replace the content of the list, unlike process names. An unknown process or
    // one without components leaves the list as it was.
    EXPECT_EQ((Names{"X", "Y"}), names);
    Registry.GetNamesOfComponents("Nowhere", names);
    Registry.GetNamesOfComponents("A", names);
    EXPECT_EQ((Names{"X", "Y"}), names);

    Names commands;
    std::string text;
    // These queries are forwarded without a check of the process name: even "Nowhere" reaches the
    // process object, which gets the name as its last argument.
    Registry.GetNamesOfCommands("Nowhere", "C", "I", commands);
    Registry.GetNamesOfEventHandlers("B", "C", "R", commands);
    Registry.GetDescriptionOfFunction("B", "C", "R", "F", text);
    EXPECT_EQ((Names{"GetNamesOfCommands:Nowhere", "GetNamesOfEventHandlers:B"}), commands);
    EXPECT_EQ("GetDescriptionOfFunction:B", text);
    EXPECT_EQ((Names{"GetNamesOfCommands(C, I, Nowhere)", "GetNamesOfEventHandlers(C, R, B)",
                     "GetDescriptionOfFunction(C, R, F, B)"}),
              Processes.GetCalls());
}

TEST_F(managerGlobalTeardownTest, RegistryDump)
{
    mtsManagerGlobal registry;
    // The dump is compared as exact text, so the registry's own thread is stopped first.
    registry.StopDisconnectThread();
    registry.ToStreamRegistry();
    EXPECT_TRUE(Logged("Class mtsManagerGlobal: \n"));
    EXPECT_TRUE(Logged("Class mtsManagerGlobal: ======= Connection Map ===============\n\n"));
    EXPECT_TRUE(Logged("Class mtsManagerGlobal: ======= Disconnection Map ============\n"
                       "DISCONNECT WAITING QUEUE: \nDISCONNECTED QUEUE: \n"));
    Capture.Clear();
    ASSERT_TRUE(registry.AddProcess("A") && registry.AddComponent("A", "C"));
    ASSERT_TRUE(registry.AddInterfaceProvidedOrOutput("A", "C", "Out"));
    ASSERT_TRUE(registry.AddInterfaceRequiredOrInput("A", "C", "In"));
    // The ids are entered directly, without Connect, so the dump shows them under the interfaces
    // with no real connection behind them.
    ASSERT_TRUE(registry.AddConnectionToInterfaceProvidedOrOutput("A", "C", "Out", 0));
    ASSERT_TRUE(registry.AddConnectionToInterfaceProvidedOrOutput("A", "C", "Out", 2));
    ASSERT_TRUE(registry.AddConnectionToInterfaceRequiredOrInput("A", "C", "In", 1));
    registry.ToStreamRegistry();
    // One more tab for each level: process, component, interface. Each id is written with a space
    // before it, after a label that already ends in one, which gives "Out:  0 2" with two spaces
    // after the colon.
    EXPECT_TRUE(Logged("Class mtsManagerGlobal: |P| A\n\t|C| C\n\t\t|IP| Out:  0 2\n\t\t|IR| In:  1\n\n"));
}

TEST_F(managerGlobalTeardownTest, NetworkServer)
{
    Names events;
    managerGlobalTestProxyServer::Events = &events;
    mtsManagerGlobal registry;
    registry.StopDisconnectThread();

    // Without a factory no server object is made, so starting fails and there is nothing for
    // StopServer to find.
    mtsManagerProxyServerBase::SetFactory(nullptr);
    EXPECT_FALSE(registry.StartServer());
    EXPECT_TRUE(Logged("StartServer: Proxy failed to start: GlobalComponentManager"));
    EXPECT_FALSE(registry.StopServer());
    EXPECT_TRUE(Logged("StopServer: no proxy server found"));

    // A server that failed to start is released; the next start is a new one.
    mtsManagerProxyServerBase::SetFactory(&MakeTestProxyServer);
    // The server is made but refuses to start. The first four expected events show what follows:
    // it is stopped and then deleted, although it never became active.
    managerGlobalTestProxyServer::StartAnswer = false;
    EXPECT_FALSE(registry.StartServer());
    managerGlobalTestProxyServer::StartAnswer = true;
    EXPECT_TRUE(registry.StartServer());
    EXPECT_TRUE(registry.FindProcess("ManagerProxyServer"));
    ASSERT_TRUE(registry.AddProcess("Remote"));
    EXPECT_NE(nullptr, registry.GetProcessObject("Remote"));
    EXPECT_TRUE(registry.StopServer());
    // Remote processes are reached through the server's process object, so none can be reached
    // once the server is gone. Remote itself stays registered.
    EXPECT_EQ(nullptr, registry.GetProcessObject("Remote"));
    EXPECT_FALSE(registry.StopServer());
    // The "started" line follows StartProxy and the "stopped" line comes before StopProxy, so both
    // are traced through a server that is still active.
    EXPECT_EQ((Names{"made ManagerServerAdapter ManagerServerCommunicator", "StartProxy", "StopProxy", "deleted",
                     "made ManagerServerAdapter ManagerServerCommunicator", "StartProxy",
                     "mtsManagerGlobal: Global Component Manager started.",
                     "mtsManagerGlobal: Global Component Manager stopped.", "StopProxy", "deleted"}),
              events);

    // An inactive server is refused and kept.
    ASSERT_TRUE(registry.StartServer());
    managerGlobalTestProxyServer::Last->Active = false;
    EXPECT_FALSE(registry.StopServer());
    EXPECT_TRUE(Logged("StopServer: no active proxy server: \"ManagerProxyServer\""));
    // Remote was not added again: its entry outlived the earlier stop and is reachable through the
    // new server. The refused stop leaves it that way.
    EXPECT_NE(nullptr, registry.GetProcessObject("Remote"));
    // Set back so that the server can be stopped and deleted while Events still points to the
    // local list.
    managerGlobalTestProxyServer::Last->Active = true;
    EXPECT_TRUE(registry.StopServer());
    // The factory and the event list are static and would carry over into later tests; the list
    // itself ends with this function.
    mtsManagerProxyServerBase::SetFactory(nullptr);
    managerGlobalTestProxyServer::Events = nullptr;
}
