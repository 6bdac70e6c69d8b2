#include "mtsManagerComponentServicesTestHelpers.h"

#include <mtsComponent.h>
#include <mtsManagerComponentServices.h>
#include <mtsManagerLocal.h>

#include <cmnSerializer.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {
    // The reason text that appears inside "(error ...)" when an unbound function is executed.
    // Wrappers that test the binding first log "invalid function" instead.
    const std::string notBound = "function not bound to a command";

    // A component with dynamic component management, whose services are unbound until Connect.
    struct servicesTestUser {
        servicesTestUser():
            Component("User")
        {
            Required = Component.EnableDynamicComponentManagement();
            Services = Component.GetManagerComponentServices();
        }
        bool Connect(servicesTestClient & client) {
            return Required->ConnectTo(&client.Interface);
        }
        mtsComponent Component;
        mtsInterfaceRequired * Required = nullptr;
        mtsManagerComponentServices * Services = nullptr;
    };
}

TEST(mtsManagerComponentServices, WithoutInterfaceNothingIsAdded)
{
    mtsManagerComponentServices services(nullptr);
    EXPECT_FALSE(services.InitializeInterfaceInternalRequired());
}

// Before the connection every function is unbound: each wrapper gives its failure value and line.
TEST(mtsManagerComponentServices, BeforeTheConnection)
{
    ASSERT_EQ("LCM", mtsManagerLocal::GetInstance()->GetProcessName());
    servicesTestUser user;
    ASSERT_NE(nullptr, user.Services);
    const mtsManagerComponentServices & services = *user.Services;
    servicesTestLog log;

    // ComponentStart tests the binding before executing, so its line differs from those of create
    // and connect, which execute and then report the failed result.
    EXPECT_FALSE(services.ComponentStart("Robot", 0.0));
    EXPECT_TRUE(log.Has("Class mtsManagerComponentServices: ComponentStart: invalid function - has not been bound to command\n"));
    EXPECT_FALSE(services.ComponentCreate("LCM", "mtsTaskFromSignal", "Robot"));
    EXPECT_TRUE(log.Has("ComponentCreate: failed to execute command \"Create\" (error " + notBound + ")\n"));
    EXPECT_FALSE(services.Connect("A", "Required", "B", "Provided"));
    EXPECT_TRUE(log.Has("Connect: failed to execute command \"Connect\" (error " + notBound + ")\n"));
    // These queries have no success flag, so failure shows only in the value: an empty list, the
    // state "constructed", or "ERROR" as the interface name.
    EXPECT_TRUE(services.GetNamesOfProcesses().empty());
    EXPECT_EQ("constructed", services.ComponentGetState("Robot"));
    EXPECT_EQ("ERROR", services.GetInterfaceProvidedDescription("LCM", "Robot", "Provided").InterfaceName);
    EXPECT_EQ("ERROR", services.GetInterfaceRequiredDescription("LCM", "Robot", "Required").InterfaceName);
    // The result keeps one entry per name asked for even on failure: three names give three zeros.
    EXPECT_EQ(std::vector<double>(3, 0.0), services.GetAbsoluteTimeDiffs({"LCM", "P1", "P2"}));
    EXPECT_FALSE(services.LoadLibrary("libnothing.so"));
    // Filled beforehand to show that a failed query leaves the caller's list as it was instead of
    // clearing it.
    std::vector<std::string> required{"old"}, provided{"old"};
    EXPECT_FALSE(services.GetNamesOfInterfaces("LCM", "Robot", required, provided));
    EXPECT_EQ(std::vector<std::string>{"old"}, required);

    // the connection id goes to the local manager, which needs no binding
    cmnClassRegister::SetLogMask("mtsManagerLocal", CMN_LOG_ALLOW_ALL);
    // Drops the earlier lines, so that the "12" found below comes from the disconnect.
    log.Clear();
    services.Disconnect(12);
    EXPECT_TRUE(log.Has("Class mtsManagerLocal: Disconnect")) << log.Text();
    EXPECT_TRUE(log.Has("12")) << log.Text();
}

// Write requests report a failed execution instead of success: none of them is "requested".
TEST(mtsManagerComponentServices, WriteRequestsThatCannotBeQueuedFail)
{
    servicesTestUser user;
    const mtsManagerComponentServices & services = *user.Services;
    servicesTestLog log;
    // the description form has no bound check: the execution result tells
    EXPECT_FALSE(services.ComponentDisconnect(mtsDescriptionConnection("LCM", "A", "R", "LCM", "B", "P")));
    EXPECT_TRUE(log.Has("ComponentDisconnect: failed to execute command \"Disconnect\" (error " + notBound + ")\n"))
        << log.Text();
    EXPECT_FALSE(services.ComponentDisconnect("A", "R", "B", "P"));
    EXPECT_TRUE(log.Has("ComponentDisconnect: invalid function - has not been bound to command\n"));
    // "requested" belongs to the success line, so neither failed form may have logged it.
    EXPECT_FALSE(log.Has("requested"));

    // a provider that never empties its mailboxes: the start requests are queued until one is refused
    servicesTestClient client;
    ASSERT_TRUE(user.Connect(client));
    log.Clear();
    int accepted = 0;
    // The refused call ends the loop without being counted: if the fourth call were refused,
    // accepted would be 3, with three "requested" lines and one failure line. The cap stops the
    // loop if nothing is ever refused; accepted is then 100000 and the check below fails.
    while (services.ComponentStart("LCM", "Robot") && accepted < 100000) {
        ++accepted;
    }
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, 100000);
    EXPECT_EQ(static_cast<size_t>(accepted), log.Count("ComponentStart: requested component start: "));
    EXPECT_EQ(1u, log.Count("ComponentStart: failed to execute command \"Start\" (error "));
}

// Connected to a stand-in of the client: what each request carries and what it answers.
TEST(mtsManagerComponentServices, RequestsCarryTheirPayloads)
{
    servicesTestUser user;
    const mtsManagerComponentServices & services = *user.Services;
    servicesTestClient client;
    ASSERT_TRUE(user.Connect(client));
    client.Run();
    servicesTestLog log;

    // by class name in this process
    EXPECT_TRUE(services.ComponentCreate("mtsTaskFromSignal", "Robot"));
    // with a constructor argument: the name travels inside it
    const mtsStdString argument("Viewer");
    EXPECT_TRUE(services.ComponentCreate("Other", "mtsComponentViewer", argument));
    client.CreateAnswer = false;
    EXPECT_FALSE(services.ComponentCreate("mtsTaskFromSignal", "Refused"));
    EXPECT_TRUE(log.Has("ComponentCreate: failed to create component: "));
    const auto created = client.Copy(client.Created);
    ASSERT_EQ(3u, created.size());
    EXPECT_EQ("LCM", created[0].ProcessName);
    EXPECT_EQ("mtsTaskFromSignal", created[0].ClassName);
    EXPECT_EQ("Robot", created[0].ComponentName);
    EXPECT_TRUE(created[0].ConstructorArgSerialized.empty());
    EXPECT_EQ("Other", created[1].ProcessName);
    // The plain name field holds a fixed marker here; "Viewer" is found only in the serialized
    // argument.
    EXPECT_EQ("(serialized)", created[1].ComponentName);
    std::stringstream serialized;
    cmnSerializer serializer(serialized);
    serializer.Serialize(argument, true);
    EXPECT_EQ(serialized.str(), created[1].ConstructorArgSerialized);

    // a valid id is replaced by the invalid one; the global manager gives the id
    mtsDescriptionConnection connection("P1", "A", "Required", "P2", "B", "Provided", 7);
    EXPECT_TRUE(services.Connect(connection));
    EXPECT_TRUE(services.ComponentConfigure("Robot", "setting"));
    EXPECT_TRUE(services.ComponentStop("P1", "Robot", 1.5));
    // The same description is sent again after Connect and still carries id 7, so Connect put the
    // invalid id into what it sent, not into the caller's object.
    EXPECT_TRUE(services.ComponentDisconnect(connection));
    EXPECT_TRUE(log.Has("ComponentDisconnect: requested component disconnection: "));
    ASSERT_TRUE(servicesTestWaitFor([&client] {
        return client.Copy(client.Disconnected).size() == 1 && client.Copy(client.Controls).size() == 1;
    }));
    const auto connected = client.Copy(client.Connected);
    ASSERT_EQ(1u, connected.size());
    EXPECT_EQ(2147483647u, connected[0].ConnectionID);
    EXPECT_EQ("P2", connected[0].Server.ProcessName);
    EXPECT_EQ(7u, client.Copy(client.Disconnected)[0].ConnectionID);
    const auto configured = client.Copy(client.Configured);
    ASSERT_EQ(1u, configured.size());
    EXPECT_EQ("setting", configured[0].ConstructorArgSerialized);
    const mtsComponentStatusControl control = client.Copy(client.Controls)[0];
    EXPECT_EQ("P1", control.ProcessName);
    EXPECT_EQ(1.5, control.Delay);
    EXPECT_EQ(mtsComponentStatusControl::COMPONENT_STOP, control.Command);

    // Fills the table from which the queries below are answered.
    client.AddComponent("P1", "Robot", mtsComponentState::ACTIVE, {"Req"}, {"Prov1", "Prov2"}, false);
    EXPECT_EQ(std::vector<std::string>{"P1"}, services.GetNamesOfProcesses());
    EXPECT_EQ("active", services.ComponentGetState("P1", "Robot"));
    std::vector<std::string> required, provided;
    EXPECT_TRUE(services.GetNamesOfInterfaces("P1", "Robot", required, provided));
    EXPECT_EQ(std::vector<std::string>{"Req"}, required);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<std::string>{"Prov1", "Prov2"}), provided);
    EXPECT_EQ(std::vector<double>(2, 0.5), services.GetAbsoluteTimeDiffs({"P1", "P2"}));
    EXPECT_EQ("Prov1", services.GetInterfaceProvidedDescription("P1", "Robot", "Prov1").InterfaceName);
    EXPECT_EQ("Req", services.GetInterfaceRequiredDescription("P1", "Robot", "Req").InterfaceName);
    EXPECT_TRUE(services.LoadLibrary("P1", "libsome.so"));
    std::vector<char> states;
    services.GetLogForwardingStates(states);
    // One element with the value 1, not two elements.
    EXPECT_EQ(std::vector<char>(1, 1), states);
}

// The waits: at once, by time, without limit until another thread lists the name, and by state.
TEST(mtsManagerComponentServices, Waits)
{
    servicesTestUser user;
    mtsManagerComponentServices & services = *user.Services;
    servicesTestClient client;
    ASSERT_TRUE(user.Connect(client));
    client.Run();
    client.AddComponent("P1", "Robot", mtsComponentState::ACTIVE, {}, {}, false);
    servicesTestLog log;

    // no wait and no line for a timeout of 0
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(services.WaitFor("Unlisted", 0.0));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5);
    EXPECT_FALSE(log.Has("Waiting for"));

    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(services.WaitFor("Unlisted", 2.0));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The lower bound allows 0.1 s of timer tolerance, and the upper one leaves room for a slow
    // machine.
    EXPECT_GE(waited, 1.9);
    EXPECT_LT(waited, 4.0);
    EXPECT_TRUE(log.Has("Waiting for Unlisted, timeout = 2\n"));

    // the state must match by name
    EXPECT_TRUE(services.WaitFor("P1", "Robot", "active", 0.0));
    // Robot is listed but active, so existing is not enough when a state is named.
    EXPECT_FALSE(services.WaitFor("P1", "Robot", "ready", 0.0));

    // without limit: woken by the event of a component added by another thread
    log.Clear();
    // The 300 ms delay lets the wait below begin first, so that it has to be woken instead of
    // finding the name at once.
    std::thread adder([&client] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        client.AddComponent("P1", "Late");
    });
    EXPECT_TRUE(services.WaitFor("P1", "Late", -1.0));
    adder.join();
    EXPECT_GE(log.Count("Waiting for Late\n"), 1u);
    // An unlimited wait logs no timeout part. This relies on the log having been cleared after the
    // two-second wait.
    EXPECT_FALSE(log.Has("timeout ="));

    // a state reached later, through "ChangeState"
    std::thread changer([&client] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        client.SetState("P1", "Late", mtsComponentState::ACTIVE);
    });
    // The limit far exceeds the 300 ms delay, yet a lost state change would end in a failure, not
    // a hang.
    EXPECT_TRUE(services.WaitFor("P1", "Late", "active", 5.0));
    changer.join();
}
