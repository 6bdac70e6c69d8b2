/*
 * Tests how the global manager's registry records interfaces and connects them. A Connect reserves
 * an id, has proxies made when the two sides are in different processes, enters the id in the
 * lists of both interfaces and reports the connection to the server; Disconnect only queues an id.
 * The fixture supplies the Registry, the log, and the recorders Server and Processes, which show
 * what was reported and what was asked of other processes. Ids count up from 0 within a test, so
 * the expected numbers depend on the order of the Connect calls.
 */
#include "mtsManagerGlobalTestFixture.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
    typedef std::vector<std::string> Names;
    typedef mtsManagerGlobal::ConnectionIDListType IDs;
    const unsigned int Invalid = mtsManagerGlobal::InvalidConnectionID;

    // The search resumes one character after each hit, so overlapping matches count: "aa" occurs
    // twice in "aaa". An empty part would match at each position and give the length plus one.
    size_t Occurrences(const std::string & text, const std::string & part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++count;
        }
        return count;
    }
}

class managerGlobalConnectTest: public managerGlobalTest
{
protected:
    // Turns the null of an interface without a list into an empty list, so a test can compare
    // without checking. Where the difference between no list and an empty one matters, a test has
    // to ask the Registry itself. The result is a copy and doesn't follow later changes.
    IDs RequiredList(const std::string & process, const std::string & component, const std::string & name) {
        const IDs * list = Registry.GetConnectionsOfInterfaceRequiredOrInput(process, component, name);
        return list ? *list : IDs();
    }
    IDs ProvidedList(const std::string & process, const std::string & component, const std::string & name) {
        const IDs * list = Registry.GetConnectionsOfInterfaceProvidedOrOutput(process, component, name);
        return list ? *list : IDs();
    }
};

TEST_F(managerGlobalConnectTest, InterfacesAndTheirLists)
{
    // Nothing is registered yet: an interface can't be added before its component, and the failed
    // attempts must not create one.
    EXPECT_FALSE(Registry.AddInterfaceProvidedOrOutput("P", "C", "I"));
    EXPECT_TRUE(Logged("AddInterfaceProvidedOrOutput: no component found: \"P:C\""));
    EXPECT_FALSE(Registry.AddInterfaceRequiredOrInput("P", "C", "I"));
    EXPECT_TRUE(Logged("AddInterfaceRequiredOrInput: can't find a registered component: \"P\" - \"C\""));
    AddComponentWith("P", "C", {"I"}, {"R"});
    // A name can be used once per component and direction. The refusal leaves two messages, one
    // from the map and one from the registry that called it.
    EXPECT_FALSE(Registry.AddInterfaceProvidedOrOutput("P", "C", "I"));
    EXPECT_TRUE(Logged("cmnNamedMap::AddItem: map \"undefined\" already contains an item named \"I\""));
    EXPECT_TRUE(Logged("AddInterfaceProvidedOrOutput: failed to add provided/output interface: \"P:C:I\""));
    EXPECT_TRUE(Registry.FindInterfaceProvidedOrOutput("P", "C", "I"));
    // Provided and required interfaces are looked up separately, so "I" exists as the one and not
    // as the other.
    EXPECT_FALSE(Registry.FindInterfaceRequiredOrInput("P", "C", "I"));

    // The gaps are deliberate: 4 lies between existing ids yet is absent, and 3 sits in the
    // middle, so its removal must keep both neighbours.
    for (unsigned int id : {1u, 3u, 5u}) {
        EXPECT_TRUE(Registry.AddConnectionToInterfaceProvidedOrOutput("P", "C", "I", id));
    }
    EXPECT_TRUE(Logged("AddConnectedInterface: added connection [ 5 ] to interface provided \"P:C:I\" : 1 3 5 \n"));
    EXPECT_TRUE(Registry.AddConnectionToInterfaceRequiredOrInput("P", "C", "R", 7));
    // The repeated id is refused and not entered again, which is why the list below still holds a
    // single 7.
    EXPECT_FALSE(Registry.AddConnectionToInterfaceRequiredOrInput("P", "C", "R", 7));
    EXPECT_TRUE(Logged("AddConnectedInterface: duplicate connection [ 7 ] for \"P:C:R\""));
    EXPECT_EQ(IDs{7}, RequiredList("P", "C", "R"));

    // An id missing from an existing list is a failure, and the list stays 1, 3, 5. Removing 3
    // then leaves 1 and 5 in their order.
    EXPECT_FALSE(Registry.RemoveConnectionOfInterfaceProvidedOrOutput("P", "C", "I", 4));
    EXPECT_TRUE(Registry.RemoveConnectionOfInterfaceProvidedOrOutput("P", "C", "I", 3));
    EXPECT_EQ((IDs{1, 5}), ProvidedList("P", "C", "I"));
    // This interface never had a connection. Removing an id from it succeeds, unlike the same
    // request on a list that has entries but lacks the id; only an unknown interface fails.
    ASSERT_TRUE(Registry.AddInterfaceRequiredOrInput("P", "C", "NoList"));
    EXPECT_TRUE(Registry.RemoveConnectionOfInterfaceRequiredOrInput("P", "C", "NoList", 4));
    EXPECT_FALSE(Registry.RemoveConnectionOfInterfaceRequiredOrInput("P", "C", "Unknown", 4));
    EXPECT_TRUE(Logged("RemoveConnectionOfInterfaceRequiredOrInput: no interface found: [ 4 ] \"P:C:Unknown\""));

    EXPECT_TRUE(Registry.RemoveInterfaceRequiredOrInput("P", "C", "NoList"));
    EXPECT_TRUE(Logged("RemoveInterfaceRequiredOrInput: removed required interface: \"P:C:NoList\""));
    EXPECT_FALSE(Registry.RemoveInterfaceRequiredOrInput("P", "C", "NoList"));
    EXPECT_TRUE(Logged("RemoveInterfaceRequiredOrInput: no required interface found: \"P:C:NoList\""));
    // The process is looked up before the component: "P" exists, so the message names the missing
    // component, while for "Q" it stops at the process.
    EXPECT_FALSE(Registry.RemoveInterfaceProvidedOrOutput("P", "D", "I"));
    EXPECT_TRUE(Logged("RemoveInterfaceProvidedOrOutput: no component found: \"P:D\""));
    EXPECT_FALSE(Registry.RemoveInterfaceProvidedOrOutput("Q", "D", "I"));
    EXPECT_TRUE(Logged("RemoveInterfaceProvidedOrOutput: no process found: \"Q\""));
}

TEST_F(managerGlobalConnectTest, NumberOfInterfacesAndConnectionID)
{
    AddComponentWith("P", "P_MCC", {"InterfaceLCMProvided", "Other"},
                     {"InterfaceLCMRequired", "InterfaceComponentRequiredForArm"});
    // The flag decides whether the manager's own interfaces count. With true all four do; with
    // false the two LCM interfaces and the one for "Arm" drop out and "Other" remains. On "Arm"
    // below, the two internal interfaces drop out and "Out" remains.
    EXPECT_EQ(4, Registry.GetNumberOfInterfaces("P", "P_MCC", true));
    EXPECT_EQ(1, Registry.GetNumberOfInterfaces("P", "P_MCC", false));
    AddComponentWith("P", "Arm", {"InterfaceInternalProvided", "Out"}, {"InterfaceInternalRequired"});
    EXPECT_EQ(1, Registry.GetNumberOfInterfaces("P", "Arm", false));
    AddComponents("P", {"Bare"});
    // A component without interfaces gives -1, not 0, the same value as an unknown component. Only
    // the log tells the two apart.
    EXPECT_EQ(-1, Registry.GetNumberOfInterfaces("P", "Bare", true));
    EXPECT_TRUE(Logged("GetNumberOfInterfaces: no interface map found for \"P:Bare\""));
    EXPECT_EQ(-1, Registry.GetNumberOfInterfaces("P", "None", true));
    EXPECT_TRUE(Logged("GetNumberOfInterfaces: no component found: \"P:None\""));

    // Client interface Req takes part in connections 2 and 6.
    AddComponentWith("P", "C", {}, {"Req", "Other"});
    // No Connect came before in this test, so the id equals the loop counter. "Req" takes ids 2
    // and 6 and "Other" the remaining five, which keeps the expected answer away from 0, the first
    // id of all.
    for (int server = 0; server < 7; ++server) {
        AddComponentWith("P", "S" + std::to_string(server), {"Prov"}, {});
        const bool mine = server == 2 || server == 6;
        EXPECT_EQ(static_cast<unsigned int>(server),
                  Registry.Connect("P", "P", "C", mine ? "Req" : "Other", "P", "S" + std::to_string(server), "Prov"));
    }
    // With several connections the first one is returned, here 2 and not 6.
    EXPECT_EQ(2u, Registry.GetConnectionID("P", "C", "Req"));
    EXPECT_EQ(Invalid, Registry.GetConnectionID("P", "C", "Nope"));
}

TEST_F(managerGlobalConnectTest, ConnectWithinOneProcess)
{
    AddComponentWith("P", "C", {}, {"Req"});
    AddComponentWith("P", "S", {"Prov"}, {});
    EXPECT_EQ(0u, Registry.Connect("P", "P", "C", "Req", "P", "S", "Prov"));
    EXPECT_TRUE(Logged("Connect: successfully connected, new connection id [ 0 ] for \"P:C:Req\" - \"P:S:Prov\""));
    // The server hears of the connection once, with the id behind the "#".
    EXPECT_EQ(Names{"AddConnectionEvent(P:C:Req-P:S:Prov#0)"}, Server.GetCalls());
    EXPECT_EQ(IDs{0}, RequiredList("P", "C", "Req"));
    EXPECT_EQ(IDs{0}, ProvidedList("P", "S", "Prov"));
    // Both sides are in one process, so no proxy is needed and no other process is asked for
    // anything.
    EXPECT_TRUE(Processes.GetCalls().empty());

    // A pair still waiting for its confirmation counts as connected, in either order of naming.
    EXPECT_EQ(Invalid, Registry.Connect("P", "P", "C", "Req", "P", "S", "Prov"));
    EXPECT_EQ(Invalid, Registry.Connect("P", "P", "S", "Prov", "P", "C", "Req"));
    // Both refusals show the required side first, although the second call named the provided side
    // first: the roles are sorted out before the pair is compared. That is why one text is found
    // twice.
    EXPECT_EQ(2u, Occurrences(Log(), "Connect: failed to connect - already connected interfaces: \"P:C:Req\" - \"P:S:Prov\""));
}

TEST_F(managerGlobalConnectTest, ConnectWithExchangedRoles)
{
    AddComponentWith("P", "C", {}, {"Req"});
    AddComponentWith("P", "S", {"Prov"}, {});
    // The provided side is given where the required one is expected. Connect exchanges the two, so
    // the log, the pair and the lists come out as if they had been named in the usual order.
    EXPECT_EQ(0u, Registry.Connect("P", "P", "S", "Prov", "P", "C", "Req"));
    EXPECT_TRUE(Logged("Connect: successfully connected, new connection id [ 0 ] for \"P:C:Req\" - \"P:S:Prov\""));
    EXPECT_TRUE(Registry.IsAlreadyConnected(mtsDescriptionConnection("P", "C", "Req", "P", "S", "Prov")));
    EXPECT_EQ(IDs{0}, RequiredList("P", "C", "Req"));
}

TEST_F(managerGlobalConnectTest, ConnectRefusals)
{
    AddComponentWith("P", "C", {"Out"}, {"Req"});
    AddComponentWith("P", "S", {"Prov", "Second"}, {});
    AddComponents("P", {"Bare"});
    // A side whose process is not registered is named in a line of its own, before the line of
    // its interface; a registered process gets no such line.
    const struct {
        // The six names after the first argument of Connect: process, component and interface of
        // one side, then of the other.
        Names call;
        std::string line;
        // Empty when both processes are registered; the test then expects no such line at all.
        std::string processLine;
    } cases[] = {
        {{"P", "C", "Nope", "P", "S", "Prov"},
         "Connect: no required/input interface found: \"P:C:Nope\", available required/input interface(s): Req \n", ""},
        {{"P", "Bare", "Req", "P", "S", "Prov"},
         "Connect: no required/input interface found: \"P:Bare:Req\", no required/input interface available for this component", ""},
        {{"Q", "C", "Req", "P", "S", "Prov"},
         "Connect: no required/input interface found: \"Q:C:Req\", no required/input interface available for this component",
         "Connect: client process is not registered: \"Q\"\n"},
        {{"P", "C", "Req", "P", "S", "Nope"},
         "Connect: no provided/output interface found: \"P:S:Nope\", available provided/output interface(s): Prov Second \n", ""},
        {{"P", "C", "Req", "P", "Bare", "Prov"},
         "Connect: no provided/output interface found: \"P:Bare:Prov\", no provided/output interface available for this component", ""},
        {{"P", "C", "Req", "Sensor", "Sensor", "Data"},
         "Connect: no provided/output interface found: \"Sensor:Sensor:Data\", no provided/output interface available for this component",
         "Connect: server process is not registered: \"Sensor\"\n"},
        // one process for both sides, missing: one line
        {{"Q", "C", "Req", "Q", "S", "Prov"},
         "Connect: no required/input interface found: \"Q:C:Req\", no required/input interface available for this component",
         "Connect: client process is not registered: \"Q\"\n"},
    };
    const auto processLines = [this]() {
        const std::string log = Log();
        const std::string text = "is not registered";
        size_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++count;
        }
        return count;
    };
    for (const auto & entry : cases) {
        const Names & n = entry.call;
        // Each row starts with an empty log, otherwise the lines of earlier rows would be counted
        // again and their positions would upset the order check.
        Capture.Clear();
        EXPECT_EQ(Invalid, Registry.Connect("P", n[0], n[1], n[2], n[3], n[4], n[5])) << entry.line;
        EXPECT_TRUE(Logged(entry.line)) << entry.line;
        if (entry.processLine.empty()) {
            EXPECT_EQ(0u, processLines()) << Log();
        } else {
            EXPECT_EQ(1u, processLines()) << Log();
            // The missing process has to be reported before the missing interface that follows
            // from it.
            EXPECT_LT(Where(entry.processLine), Where(entry.line)) << Log();
        }
    }
    // After all the refusals the server must not have heard of a single connection.
    EXPECT_TRUE(Server.GetCalls().empty());
}

TEST_F(managerGlobalConnectTest, UpperLimitOfIdsRefusesAtReservation)
{
    // A registry of its own, of a type that lets the test set the id counter, so the counter of
    // the fixture's Registry stays as it is.
    managerGlobalTestRegistry registry;
    registry.SetManagerComponentServer(&Server);
    AddPair(registry, "P");
    // One step below the limit: taking this id would move the counter to 2147483647, so Connect
    // refuses.
    registry.SetCounter(2147483646u);
    EXPECT_EQ(Invalid, registry.Connect("P", "P", "C", "Req", "P", "S", "Prov"));
    EXPECT_TRUE(Logged("Connect: connection id approached its upper limit: 2147483647"));
    // The refusal comes before anything is recorded: the counter hasn't moved, the pair isn't
    // reserved and the required interface has no list at all, hence the null pointer rather than
    // an empty list.
    EXPECT_EQ(2147483646u, registry.GetCounter());
    EXPECT_FALSE(registry.IsAlreadyConnected(mtsDescriptionConnection("P", "C", "Req", "P", "S", "Prov")));
    EXPECT_EQ(nullptr, registry.GetConnectionsOfInterfaceRequiredOrInput("P", "C", "Req"));
    EXPECT_TRUE(Server.GetCalls().empty());
    // One lower is accepted, which makes 2147483645 the highest id ever handed out.
    registry.SetCounter(2147483645u);
    EXPECT_EQ(2147483645u, registry.Connect("P", "P", "C", "Req", "P", "S", "Prov"));
}

TEST_F(managerGlobalConnectTest, ConnectAcrossProcesses)
{
    AddComponentWith("Pc", "C", {}, {"Req", "Req2"});
    AddComponentWith("Pc", "D", {}, {"Req"});
    AddComponentWith("Ps", "S", {"Prov", "Prov2"}, {});
    EXPECT_EQ(0u, Registry.Connect("Pc", "Pc", "C", "Req", "Ps", "S", "Prov"));
    // Component proxies come first, since the interface proxies are placed in them; the
    // descriptions come next, since the interface proxies are made from them. The required proxy
    // keeps its name, while the provided one gets the id appended: "Prov" with id 0 becomes
    // "ProvForConn0".
    EXPECT_EQ(managerGlobalTestRounds({"CreateComponentProxy(Pc.CProxy, Ps)", "CreateComponentProxy(Ps.SProxy, Pc)",
                                       "GetInterfaceRequiredDescription(C, Req, Pc)",
                                       "GetInterfaceProvidedDescription(S, Prov, Ps)",
                                       "CreateInterfaceRequiredProxy(Pc.CProxy, Req, Ps)",
                                       "CreateInterfaceProvidedProxy(Ps.SProxy, ProvForConn0, Pc)"}),
              managerGlobalTestRounds(Processes.GetCalls()));
    // Each proxy is registered in the process opposite to its original: the client's in "Ps", the
    // server's in "Pc".
    EXPECT_TRUE(Registry.FindInterfaceRequiredOrInput("Ps", "Pc.CProxy", "Req"));
    EXPECT_TRUE(Registry.FindInterfaceProvidedOrOutput("Pc", "Ps.SProxy", "ProvForConn0"));
    EXPECT_TRUE(Logged("Connect: successfully created client component proxy \"Pc.CProxy\" in server process \"Ps\""));
    EXPECT_TRUE(Logged("Connect: successfully created server component proxy \"Ps.SProxy\" in client process \"Pc\""));

    // A second pair of the same components reuses the component proxies; a second client of one
    // server interface gets a provided-interface proxy of its own.
    Processes.ClearCalls();
    EXPECT_EQ(1u, Registry.Connect("Pc", "Pc", "C", "Req2", "Ps", "S", "Prov2"));
    EXPECT_EQ(2u, Registry.Connect("Pc", "Pc", "D", "Req", "Ps", "S", "Prov"));
    EXPECT_EQ(managerGlobalTestRounds({"GetInterfaceRequiredDescription(C, Req2, Pc)",
                                       "GetInterfaceProvidedDescription(S, Prov2, Ps)",
                                       "CreateInterfaceRequiredProxy(Pc.CProxy, Req2, Ps)",
                                       "CreateInterfaceProvidedProxy(Ps.SProxy, Prov2ForConn1, Pc)",
                                       "CreateComponentProxy(Pc.DProxy, Ps)", "GetInterfaceRequiredDescription(D, Req, Pc)",
                                       "GetInterfaceProvidedDescription(S, Prov, Ps)",
                                       "CreateInterfaceRequiredProxy(Pc.DProxy, Req, Ps)",
                                       "CreateInterfaceProvidedProxy(Ps.SProxy, ProvForConn2, Pc)"}),
              managerGlobalTestRounds(Processes.GetCalls()));
    // Id 1 is missing because it belongs to "Prov2"; the two clients of "Prov" hold 0 and 2.
    EXPECT_EQ((IDs{0, 2}), ProvidedList("Ps", "S", "Prov"));

    // The cleanup entries: losing the client process takes its proxies out of the server process.
    Processes.ClearCalls();
    EXPECT_TRUE(Registry.RemoveProcess("Pc", true));
    // Only the client proxies in "Ps" are taken down. The server proxy lived in "Pc" itself, so no
    // request goes to the process that is gone.
    EXPECT_EQ((Names{"RemoveComponentProxy(Pc.CProxy, Ps)", "RemoveComponentProxy(Pc.DProxy, Ps)"}),
              Processes.GetCalls());
    EXPECT_FALSE(Registry.FindComponent("Ps", "Pc.CProxy"));
    EXPECT_TRUE(Registry.FindComponent("Ps", "S"));
}

TEST_F(managerGlobalConnectTest, FailedProcessStepsAndMissingManagerObject)
{
    AddComponentWith("Pc", "C", {}, {"Req"});
    AddComponentWith("Ps", "S", {"Prov", "InterfaceInternalProvided"}, {});
    // From here on this request fails. Connect must then give up with the invalid id and name the
    // interface whose description it could not get.
    Processes.Fail("GetInterfaceProvidedDescription");
    EXPECT_EQ(Invalid, Registry.Connect("Pc", "Pc", "C", "Req", "Ps", "S", "Prov"));
    EXPECT_TRUE(Logged("Connect: failed to get provided interface description: Ps:S:Prov\n"));
    EXPECT_EQ(Invalid, Registry.Connect("Pc", "Pc", "C", "Req", "Ps", "S", "InterfaceInternalProvided"));
    EXPECT_TRUE(Logged("Connect: internal interface cannot be connected across processes: \"Pc:C:Req\" - "
                       "\"Ps:S:InterfaceInternalProvided\""));

    // No object reaches the other processes: the step fails, nothing is called.
    mtsManagerGlobal alone;
    // Registered by hand, because this registry isn't the fixture's and has neither a server nor
    // an object for the other processes.
    ASSERT_TRUE(alone.AddProcess("Pc") && alone.AddProcess("Ps"));
    ASSERT_TRUE(alone.AddComponent("Pc", "C") && alone.AddComponent("Ps", "S"));
    ASSERT_TRUE(alone.AddInterfaceRequiredOrInput("Pc", "C", "Req"));
    ASSERT_TRUE(alone.AddInterfaceProvidedOrOutput("Ps", "S", "Prov"));
    // The first step that needs another process is the client's proxy in "Ps", so that is where
    // Connect stops and what the message names.
    EXPECT_EQ(Invalid, alone.Connect("Pc", "Pc", "C", "Req", "Ps", "S", "Prov"));
    EXPECT_TRUE(Logged("Connect: failed to create client component proxy \"Pc.CProxy\" in server process \"Ps\""));
}

TEST_F(managerGlobalConnectTest, FailedRegistrationUndoesItsTraces)
{
    AddComponentWith("Pc", "C", {}, {"Req"});
    AddComponentWith("Ps", "S", {"Prov"}, {});
    // The server component goes while its proxies are made: the provided list refuses the id.
    Processes.SetHook("CreateInterfaceProvidedProxy", [this] { Registry.RemoveComponent("Ps", "S"); });
    EXPECT_EQ(Invalid, Registry.Connect("Pc", "Pc", "C", "Req", "Ps", "S", "Prov"));
    EXPECT_TRUE(Logged("Connect: failed to add connection information to provided interface: \"Ps:S:Prov\""));
    // Neither side may keep the id: the required list is empty again and the interface proxy is
    // gone from the registry as well as from its process.
    EXPECT_TRUE(RequiredList("Pc", "C", "Req").empty());
    EXPECT_FALSE(Registry.FindInterfaceProvidedOrOutput("Pc", "Ps.SProxy", "ProvForConn0"));
    const Names calls = Processes.GetCalls();
    // The undo request is the last call made, so nothing was created after the failure.
    EXPECT_EQ("RemoveInterfaceProvidedProxy(Ps.SProxy, ProvForConn0, Pc)", calls.back());
    EXPECT_TRUE(Server.GetCalls().empty());

    // The pair is free again; the id of the failed Connect is never handed out.
    Processes.SetHook("CreateInterfaceProvidedProxy", nullptr);
    AddComponentWith("Ps", "S", {"Prov"}, {});
    // Id 0 was used up by the failed attempt, so this connection is 1 and its proxy is
    // "ProvForConn1".
    EXPECT_EQ(1u, Registry.Connect("Pc", "Pc", "C", "Req", "Ps", "S", "Prov"));
    EXPECT_TRUE(Registry.FindInterfaceProvidedOrOutput("Pc", "Ps.SProxy", "ProvForConn1"));
}

TEST_F(managerGlobalConnectTest, OverlappingConnectsOfOnePairGetOneId)
{
    AddComponentWith("Pc", "C", {}, {"Req"});
    AddComponentWith("Ps", "S", {"Prov"}, {});
    // The first Connect waits inside its proxy step until the second has answered (bounded).
    std::mutex mutex;
    std::condition_variable condition;
    int answered = 0;
    // Holds the first Connect between its reservation and its entry in the lists, where only the
    // reservation can stop the second. The condition is tested before waiting, so an answer that
    // came earlier isn't missed. The two seconds keep the test from hanging if no answer comes.
    Processes.SetHook("GetInterfaceProvidedDescription", [&] {
        std::unique_lock<std::mutex> lock(mutex);
        condition.wait_for(lock, std::chrono::seconds(2), [&] { return answered > 0; });
    });
    // The mutex is taken only after Connect has returned. The hook locks the same mutex from
    // inside Connect, so holding it across the call would block the thread on itself.
    const auto connect = [&] {
        const unsigned int id = Registry.Connect("Pc", "Pc", "C", "Req", "Ps", "S", "Prov");
        std::lock_guard<std::mutex> lock(mutex);
        ++answered;
        condition.notify_all();
        return id;
    };
    // The launch policy forces real threads. Deferred tasks would run one after the other inside
    // get() and would never overlap.
    auto first = std::async(std::launch::async, connect);
    auto second = std::async(std::launch::async, connect);
    const unsigned int ids[] = {first.get(), second.get()};
    // Exactly one of the two is refused, whichever thread was first: ids 0 and Invalid give 0 + 1.
    // The smaller value is then the real id.
    EXPECT_EQ(1, (ids[0] == Invalid) + (ids[1] == Invalid));
    EXPECT_EQ(0u, std::min(ids[0], ids[1]));
    EXPECT_EQ(IDs{0}, RequiredList("Pc", "C", "Req"));
}

TEST_F(managerGlobalConnectTest, DisconnectRequestsOnlyQueue)
{
    AddComponentWith("P", "C", {}, {"Req"});
    AddComponentWith("P", "S", {"Prov"}, {});
    AddComponentWith("P", "T", {"Prov"}, {});
    ASSERT_EQ(0u, Registry.Connect("P", "P", "C", "Req", "P", "S", "Prov"));
    ASSERT_EQ(1u, Registry.Connect("P", "P", "C", "Req", "P", "T", "Prov"));

    EXPECT_TRUE(Registry.Disconnect(0u));
    // Asking again for a queued id succeeds but queues nothing new, so the log holds the line
    // once.
    EXPECT_TRUE(Registry.Disconnect(0u));
    EXPECT_EQ(1u, Occurrences(Log(), "Disconnect: queueud connection id [ 0 ] to disconnect waiting queue"));
    EXPECT_FALSE(Registry.Disconnect(99u));
    EXPECT_TRUE(Logged("Disconnect: invalid connection id: 99"));

    // By names, every name counts: the client's other connection is the one queued.
    EXPECT_FALSE(Registry.Disconnect("P", "C", "Req", "P", "U", "Prov"));
    EXPECT_TRUE(Logged("Disconnect: no connection id found for \"P:C:Req\" - \"P:U:Prov\n"));
    EXPECT_TRUE(Registry.Disconnect("P", "C", "Req", "P", "T", "Prov"));
    EXPECT_TRUE(Logged("Disconnect: queueud connection id [ 1 ]"));

    // A description with an id is taken by its id, whatever its names.
    AddComponentWith("P", "E", {}, {"Req"});
    ASSERT_EQ(2u, Registry.Connect("P", "P", "E", "Req", "P", "S", "Prov"));
    // The names match nothing, yet the id 2 at the end is enough. The last call gives the same
    // names without an id, so they are looked up and the request fails.
    EXPECT_TRUE(Registry.Disconnect(mtsDescriptionConnection("P", "X", "Y", "P", "Z", "W", 2)));
    EXPECT_TRUE(Logged("Disconnect: queueud connection id [ 2 ]"));
    EXPECT_FALSE(Registry.Disconnect(mtsDescriptionConnection("P", "X", "Y", "P", "Z", "W")));
}

TEST_F(managerGlobalConnectTest, RemovingAnInterfaceQueuesEachOfItsConnections)
{
    AddComponentWith("P", "C", {}, {"Req"});
    AddComponentWith("P", "D", {}, {"Req"});
    AddComponentWith("P", "S", {"Prov"}, {});
    AddComponentWith("P", "T", {"Prov"}, {});
    ASSERT_EQ(0u, Registry.Connect("P", "P", "C", "Req", "P", "S", "Prov"));
    ASSERT_EQ(1u, Registry.Connect("P", "P", "C", "Req", "P", "T", "Prov"));
    ASSERT_EQ(2u, Registry.Connect("P", "P", "D", "Req", "P", "S", "Prov"));

    // Takes both connections of this interface, 0 and 1. Connection 2 shares the server but not
    // the client's interface, so it must stay out of the queue; this has to be checked before the
    // next removal queues it.
    EXPECT_TRUE(Registry.RemoveInterfaceRequiredOrInput("P", "C", "Req"));
    EXPECT_TRUE(Logged("Disconnect: queueud connection id [ 0 ]"));
    EXPECT_TRUE(Logged("Disconnect: queueud connection id [ 1 ]"));
    EXPECT_FALSE(Logged("Disconnect: queueud connection id [ 2 ]"));
    EXPECT_TRUE(Registry.RemoveInterfaceProvidedOrOutput("P", "S", "Prov"));
    EXPECT_TRUE(Logged("Disconnect: queueud connection id [ 2 ]"));
    // The interface is gone at once, although its connections are only queued.
    EXPECT_FALSE(Registry.FindInterfaceProvidedOrOutput("P", "S", "Prov"));
    EXPECT_TRUE(Logged("RemoveInterfaceProvidedOrOutput: removed provided interface: \"P:S:Prov\""));
}

TEST_F(managerGlobalConnectTest, RemoveComponentRemovesRequiredInterfacesFirst)
{
    // The names are chosen so that sorting by name would put the provided "A" before the required
    // "Z"; the order found below can then only come from the kind of interface.
    AddComponentWith("P", "C", {"A"}, {"Z"});
    EXPECT_TRUE(Registry.RemoveComponent("P", "C"));
    const size_t required = Where("RemoveInterfaceRequiredOrInput: removed required interface: \"P:C:Z\"");
    const size_t provided = Where("RemoveInterfaceProvidedOrOutput: removed provided interface: \"P:C:A\"");
    // Both positions must be real before they are compared. A missing provided line would give
    // npos, the largest value, and the comparison would pass without it.
    ASSERT_NE(std::string::npos, required);
    ASSERT_NE(std::string::npos, provided);
    EXPECT_LT(required, provided);
}
