#include "mtsManagerGlobalTestFixture.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
    typedef std::vector<std::string> Names;

    // Opens once; waits are bounded.
    class managerGlobalTestGate
    {
    public:
        void Open(void) {
            std::lock_guard<std::mutex> lock(Mutex);
            IsOpen = true;
            Condition.notify_all();
        }
        // The predicate covers an Open that came before the wait, as well as spurious wake-ups.
        // False means the gate was still closed after five seconds.
        bool WaitOpen(void) {
            std::unique_lock<std::mutex> lock(Mutex);
            return Condition.wait_for(lock, std::chrono::seconds(5), [this] { return IsOpen; });
        }
    private:
        std::mutex Mutex;
        std::condition_variable Condition;
        // Guarded by Mutex and never set back, so once the gate is open each later wait returns at
        // once.
        bool IsOpen = false;
    };
}

TEST(mtsManagerGlobal, NewRegistryIsEmptyAndStopsItsThread)
{
    // Each round destroys the registry right after building it, with no explicit stop, so the
    // destructor alone has to end a thread that may hardly have started.
    for (int round = 0; round < 20; ++round) {
        mtsManagerGlobal registry;
        EXPECT_FALSE(registry.FindProcess("LCM"));
    }
    mtsManagerGlobal registry;
    // Stopping is repeatable: the second call finds the thread already stopped and must still
    // answer true.
    EXPECT_TRUE(registry.StopDisconnectThread());
    EXPECT_TRUE(registry.StopDisconnectThread());
    const cmnClassServicesBase * services = cmnClassRegister::FindClassServices("mtsManagerGlobal");
    ASSERT_NE(nullptr, services);
    EXPECT_EQ(0x33, services->GetLogLoD());
    // The class is known to the register, as the services found above show, yet it can't be
    // created by name; neither can the two interfaces.
    EXPECT_EQ(nullptr, cmnClassRegister::Create("mtsManagerGlobal"));
    EXPECT_EQ(nullptr, cmnClassRegister::Create("mtsManagerGlobalInterface"));
    EXPECT_EQ(nullptr, cmnClassRegister::Create("mtsManagerLocalInterface"));
}

TEST_F(managerGlobalTest, ProcessesAndTheirObjects)
{
    // The server's own registration is a process, through which every other process is reached.
    EXPECT_TRUE(Registry.FindProcess("ManagerProxyServer"));
    EXPECT_TRUE(Registry.AddProcess("P"));
    EXPECT_FALSE(Registry.AddProcess("P"));
    EXPECT_TRUE(Logged("AddProcess: already registered process: \"P\""));
    EXPECT_EQ(&Processes, Registry.GetProcessObject("P"));
    EXPECT_EQ(nullptr, Registry.GetProcessObject("Q"));
    EXPECT_TRUE(Logged("GetProcessObject: no process found: \"Q\""));
    EXPECT_FALSE(Registry.FindComponent("P", "C"));

    // The fixture has already registered its own local object, so a second one is refused even
    // though its type is right.
    managerGlobalTestProcesses second(&Registry);
    EXPECT_FALSE(Registry.AddProcessObject(&second, true));
    EXPECT_TRUE(Logged("AddProcessObject: local manager object has already been registered"));

    mtsManagerGlobal fresh;
    // This object is refused under either flag value, each with its own message, and neither
    // refusal may leave a process entry behind.
    managerGlobalTestProcesses notServer(&fresh, false);
    EXPECT_FALSE(fresh.AddProcessObject(&notServer, true));
    EXPECT_TRUE(Logged("AddProcessObject: invalid object type (mtsManagerProxyServer expected)"));
    EXPECT_FALSE(fresh.AddProcessObject(&notServer, false));
    EXPECT_TRUE(Logged("AddProcessObject: invalid type of \"local\" local manager object"));
    EXPECT_FALSE(fresh.FindProcess("ManagerProxyServer"));
}

// A component name ending in "-END" is a signal rather than a component. "Arm-END" loses its last
// four characters and is announced as "Arm"; "-END" alone is announced with an empty name.
// AddComponent answers true although nothing is stored under either name.
TEST_F(managerGlobalTest, EndMarkerAnnouncesWithoutRegistering)
{
    AddComponents("P", {});
    const struct {
        std::string name;
        std::string announced;
    } markers[] = {{"Arm-END", "Arm"}, {"-END", ""}};
    for (const auto & marker : markers) {
        Server.ClearCalls();
        EXPECT_TRUE(Registry.AddComponent("P", marker.name));
        EXPECT_EQ(Names{"AddComponentEvent(P, " + marker.announced + ", ?)"}, Server.GetCalls());
        EXPECT_FALSE(Registry.FindComponent("P", marker.name));
        EXPECT_FALSE(Registry.FindComponent("P", marker.announced));
    }
    Server.ClearCalls();
    // Without the hyphen "END" is an ordinary name: it is stored and no event is raised.
    EXPECT_TRUE(Registry.AddComponent("P", "END"));
    EXPECT_TRUE(Registry.FindComponent("P", "END"));
    EXPECT_TRUE(Server.GetCalls().empty());

    // With no component server to tell, the marker is still accepted and still not stored. The
    // process is checked all the same, so an unknown one fails.
    Registry.SetMCS(nullptr);
    EXPECT_TRUE(Registry.AddComponent("P", "Leg-END"));
    EXPECT_FALSE(Registry.FindComponent("P", "Leg"));
    EXPECT_FALSE(Registry.AddComponent("Q", "Leg-END"));
    EXPECT_TRUE(Logged("AddComponent: no process found: \"Q\""));
}

TEST_F(managerGlobalTest, NewComponentEventRaisedWithoutTheLock)
{
    AddComponents("P", {});
    // Starts as false so that the test also fails if the hook is never run.
    bool otherThreadServed = false;
    Server.OnAddComponent = [&] {
        // The call has to come from another thread: the raising thread might get through a lock it
        // already holds, and the test would prove nothing.
        otherThreadServed = CompletesMeanwhile([this] { return Registry.AddProcess("Q"); });
    };
    EXPECT_TRUE(Registry.AddComponent("P", "Arm-END"));
    EXPECT_TRUE(otherThreadServed);
    EXPECT_TRUE(Registry.FindProcess("Q"));
}

TEST_F(managerGlobalTest, DuplicateComponentLogsTheMapsLineThenItsOwn)
{
    AddComponents("P", {"C"});
    EXPECT_FALSE(Registry.AddComponent("P", "C"));
    const size_t mapLine = Where("cmnNamedMap::AddItem: map \"P\" already contains an item named \"C\"");
    const size_t ownLine = Where("AddComponent: failed to add component: \"P:C\"");
    // Both positions are checked before they are compared, because a missing second line would
    // give npos, and any found position is less than that.
    ASSERT_NE(std::string::npos, mapLine);
    ASSERT_NE(std::string::npos, ownLine);
    EXPECT_LT(mapLine, ownLine);
}

TEST_F(managerGlobalTest, RemoveComponent)
{
    AddComponents("P", {"C", "D"});
    EXPECT_TRUE(Registry.RemoveComponent("P", "C"));
    EXPECT_TRUE(Logged("RemoveComponent: removed component: \"P:C\""));
    EXPECT_FALSE(Registry.FindComponent("P", "C"));
    EXPECT_TRUE(Registry.FindComponent("P", "D"));
    EXPECT_FALSE(Registry.RemoveComponent("P", "C"));
    EXPECT_TRUE(Logged("RemoveComponent: no component found: \"P:C\""));
    EXPECT_TRUE(Registry.RemoveComponent("P", "D"));
    // The emptied component map stays with its process.
    EXPECT_TRUE(Registry.FindProcess("P"));
}

TEST_F(managerGlobalTest, RemoveProcessWithAndWithoutNetworkDisconnect)
{
    AddComponents("P", {"C", "D"});
    AddComponents("Q", {"P.CProxy", "Other"});
    // Records that when P goes, the component P.CProxy in process Q has to go too.
    Registry.AddToDisconnectedProcessCleanupMap("P", "Q", "P.CProxy");

    // Without the flag the proxies stay and so does the cleanup list.
    EXPECT_TRUE(Registry.RemoveProcess("P", false));
    EXPECT_TRUE(Logged("RemoveProcess: removed process: \"P\""));
    EXPECT_FALSE(Registry.FindProcess("P"));
    EXPECT_TRUE(Registry.FindComponent("Q", "P.CProxy"));
    EXPECT_TRUE(Processes.GetCalls().empty());
    EXPECT_FALSE(Registry.RemoveProcess("P", false));
    EXPECT_TRUE(Logged("RemoveProcess: no process found: \"P\""));

    // With it, the kept list takes the proxy out of the registry and out of its process.
    AddComponents("P", {"C"});
    EXPECT_TRUE(Registry.RemoveProcess("P", true));
    EXPECT_FALSE(Registry.FindComponent("Q", "P.CProxy"));
    EXPECT_TRUE(Registry.FindComponent("Q", "Other"));
    EXPECT_EQ(Names{"RemoveComponentProxy(P.CProxy, Q)"}, Processes.GetCalls());

    // The list went with it.
    AddComponents("P", {"C"});
    // Forgets the proxy removal recorded above, so that an empty list can only mean the second
    // removal made no call.
    Processes.ClearCalls();
    EXPECT_TRUE(Registry.RemoveProcess("P", true));
    EXPECT_TRUE(Processes.GetCalls().empty());
}

// A false answer here doesn't mean that P is still registered. The process entry is gone either
// way; false reports that a proxy could not be removed from another process, and the log names it
// as "Q:P.CProxy".
TEST_F(managerGlobalTest, RemoveProcessReportsAProxyThatStays)
{
    AddComponents("P", {"C"});
    AddComponents("Q", {"P.CProxy"});
    Registry.AddToDisconnectedProcessCleanupMap("P", "Q", "P.CProxy");
    Processes.Fail("RemoveComponentProxy");
    EXPECT_FALSE(Registry.RemoveProcess("P", true));
    EXPECT_TRUE(Logged("RemoveProcess: failed to remove component from: \"Q:P.CProxy\""));
    EXPECT_TRUE(Logged("RemoveProcess: failed to remove process: \"P\""));
    EXPECT_FALSE(Registry.FindProcess("P"));
}

TEST_F(managerGlobalTest, RemoveProcessCallsOtherProcessesWithoutTheLocks)
{
    AddComponents("P", {"C"});
    AddComponents("Q", {"P.CProxy"});
    Registry.AddToDisconnectedProcessCleanupMap("P", "Q", "P.CProxy");
    // The gates are declared before the future, so they are destroyed after it. If an assertion
    // leaves the test early, the future's destructor waits for the removal thread, which still
    // uses both gates; the bounded wait in the hook keeps that from hanging.
    managerGlobalTestGate entered, release;
    Processes.SetHook("RemoveComponentProxy", [&] {
        entered.Open();
        release.WaitOpen();
    });
    auto removal = std::async(std::launch::async, [this] { return Registry.RemoveProcess("P", true); });
    ASSERT_TRUE(entered.WaitOpen());
    // The registry is already changed and serves other threads while the process is called.
    EXPECT_TRUE(CompletesMeanwhile([this] { return Registry.AddProcess("R"); }));
    EXPECT_TRUE(CompletesMeanwhile([this] { return !Registry.FindComponent("Q", "P.CProxy"); }));
    // The cleanup list is probed separately, since the calls above could succeed while the lock of
    // that list was still held.
    EXPECT_TRUE(CompletesMeanwhile([this] {
        Registry.AddToDisconnectedProcessCleanupMap("R", "Q", "R.XProxy");
        return true;
    }));
    EXPECT_FALSE(Registry.FindProcess("P"));
    release.Open();
    ASSERT_EQ(std::future_status::ready, removal.wait_for(std::chrono::seconds(5)));
    EXPECT_TRUE(removal.get());
}

TEST_F(managerGlobalTest, RunDebugLookupLines)
{
    // The process map is the registry's own: a class line; the others are free lines.
    EXPECT_EQ(nullptr, Registry.GetConnectionsOfInterfaceProvidedOrOutput("Nowhere", "C", "I"));
    EXPECT_TRUE(Logged("Class mtsManagerGlobal: GetItem: can't find \"Nowhere\" in map \"ProcessMap\""));
    AddComponents("P", {"D"});
    EXPECT_EQ(nullptr, Registry.GetConnectionsOfInterfaceRequiredOrInput("P", "C", "I"));
    EXPECT_TRUE(Logged("cmnNamedMap::GetItem: can't find \"C\" in map \"P\""));

    // A process without components, and a component without interfaces, log nothing more.
    ASSERT_TRUE(Registry.AddProcess("Empty"));
    Capture.Clear();
    // A non-null start value, never dereferenced, so that the null check below proves the call
    // wrote its output even though it found nothing.
    mtsManagerGlobal::InterfaceMapType * interfaces = reinterpret_cast<mtsManagerGlobal::InterfaceMapType *>(1);
    // "Empty" never had a component, so unlike "P" above it has no component map in which a failed
    // search could be logged.
    EXPECT_EQ(nullptr, Registry.GetConnectionsOfInterfaceProvidedOrOutput("Empty", "C", "I"));
    EXPECT_EQ(nullptr, Registry.GetConnectionsOfInterfaceProvidedOrOutput("P", "D", "I", &interfaces));
    EXPECT_EQ(nullptr, interfaces);
    EXPECT_EQ("", Log());
}
