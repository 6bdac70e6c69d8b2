// What the global manager's registry refuses at registration (names that break the naming
// scheme), and its confirmation time-out against a confirmation that arrives at the same moment.
#include <mtsManagerGlobal.h>

#include "mtsManagerGlobalTestDoubles.h"
#include "../../orvexOSAbstraction/tests/osaTestWait.h"

#include <mtsConnection.h>
#include <mtsDescriptionConnection.h>

#include <cmnLogger.h>
#include <osaSleep.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <ostream>
#include <streambuf>

namespace {

typedef mtsManagerGlobal Registry;

struct NameCase {
    Registry::NameKind Kind;
    std::string Name;
    bool Accepted;
};

std::string KindText(Registry::NameKind kind)
{
    return (kind == Registry::PROCESS_NAME) ? "process" : (kind == Registry::COMPONENT_NAME) ? "component" : "interface";
}

// A log channel that runs an action, once, on the thread that writes a text holding the trigger,
// while that thread writes it.
class LogTrigger: public std::streambuf
{
public:
    LogTrigger(const std::string & trigger, std::function<void(void)> action):
        Trigger(trigger), Action(action), Stream(this) {
        cmnLogger::AddChannel(Stream, CMN_LOG_ALLOW_ALL);
    }
    ~LogTrigger() override { cmnLogger::RemoveChannel(Stream); }
protected:
    int_type overflow(int_type character) override {
        if (!traits_type::eq_int_type(character, traits_type::eof())) {
            const char text = traits_type::to_char_type(character);
            xsputn(&text, 1);
        }
        return traits_type::not_eof(character);
    }
    std::streamsize xsputn(const char * text, std::streamsize count) override {
        std::function<void(void)> action;
        {
            std::lock_guard<std::mutex> lock(Mutex);
            Seen.append(text, static_cast<size_t>(count));
            if (Action && (Seen.find(Trigger) != std::string::npos)) {
                action.swap(Action);
            }
        }
        if (action) {
            action();
        }
        return count;
    }
private:
    std::mutex Mutex;
    std::string Seen;
    std::string Trigger;
    std::function<void(void)> Action;
    std::ostream Stream;
};

} // namespace

// Every name the system itself uses stays valid; names that could stand for two things once
// joined into proxy names or interface ids, or that carry control characters, are refused.
TEST(FaultEndpointNames, RegistrationRefusesNamesThatBreakTheNamingScheme)
{
    const size_t longest = Registry::MaxNameLength;
    const NameCase cases[] = {
        {Registry::PROCESS_NAME, "ProcessCONTROL", true},
        {Registry::PROCESS_NAME, "TavorinDemo2", true},
        {Registry::PROCESS_NAME, "GCM", true},
        {Registry::PROCESS_NAME, "Proc-1_b c", true},
        {Registry::PROCESS_NAME, std::string(longest, 'p'), true},
        {Registry::COMPONENT_NAME, "CONTROL", true},
        {Registry::COMPONENT_NAME, "MCS", true},
        {Registry::COMPONENT_NAME, "ProcessCONTROL_MCC", true},
        {Registry::COMPONENT_NAME, "ProcessCONTROL.CONTROLProxy", true},
        {Registry::COMPONENT_NAME, std::string(longest, 'p') + "." + std::string(longest, 'c') + "Proxy", true},
        {Registry::INTERFACE_NAME, "Prov", true},
        {Registry::INTERFACE_NAME, "InterfaceInternal", true},
        {Registry::INTERFACE_NAME, std::string(longest, 'i') + "ForConn4294967295", true},

        {Registry::PROCESS_NAME, "", false},
        {Registry::PROCESS_NAME, "A.B", false},
        {Registry::PROCESS_NAME, "A:B", false},
        {Registry::PROCESS_NAME, "Proc\n", false},
        {Registry::PROCESS_NAME, std::string("P\0Q", 3), false},
        {Registry::PROCESS_NAME, "P\x7f", false},
        {Registry::PROCESS_NAME, std::string(longest + 1, 'p'), false},
        {Registry::COMPONENT_NAME, "B.C", false},
        {Registry::COMPONENT_NAME, "C:D", false},
        {Registry::COMPONENT_NAME, "A.B.CProxy", false},
        {Registry::COMPONENT_NAME, ".CProxy", false},
        {Registry::COMPONENT_NAME, "C\tD", false},
        {Registry::COMPONENT_NAME, std::string(longest + 1, 'c'), false},
        {Registry::INTERFACE_NAME, "", false},
        {Registry::INTERFACE_NAME, "Prov\r", false},
        {Registry::INTERFACE_NAME, std::string("I\0", 2), false},
        {Registry::INTERFACE_NAME, std::string(longest + 18, 'i'), false},
    };
    for (const NameCase & test : cases) {
        SCOPED_TRACE(KindText(test.Kind) + " " + Registry::Shown(test.Name));
        std::string reason;
        EXPECT_EQ(test.Accepted, Registry::CheckName(test.Kind, test.Name, reason)) << reason;
        EXPECT_EQ(test.Accepted, reason.empty());

        // the same answer from the registry's own registration, which names the reason
        Registry registry;
        const std::string process = (test.Kind == Registry::PROCESS_NAME) ? test.Name : "P";
        const std::string component = (test.Kind == Registry::COMPONENT_NAME) ? test.Name : "C";
        bool added = registry.AddProcess(process);
        if (test.Kind != Registry::PROCESS_NAME) {
            added = registry.AddComponent(process, component);
        }
        if (test.Kind == Registry::INTERFACE_NAME) {
            added = registry.AddInterfaceProvidedOrOutput(process, component, test.Name);
        }
        EXPECT_EQ(test.Accepted, added);
    }
    // the shown form of a refused name is short and printable
    EXPECT_EQ("A\\x0aB\\x00", Registry::Shown(std::string("A\nB\0", 4)));
    EXPECT_EQ(std::string(64, 'x') + "... (100000 characters)", Registry::Shown(std::string(100000, 'x')));
}

// A connection confirmed while its time-out is being handled is either confirmed, and stays, or
// refused, and goes: never confirmed and then torn down. The confirmation is made exactly when the
// time-out check reports the connection, on the check's own thread.
TEST(FaultEndpointConfirm, AConfirmedConnectionIsNeverTornDownByItsTimeOut)
{
    managerGlobalTestClock clock(1000.0);
    Registry registry;
    ASSERT_TRUE(registry.AddProcess("P"));
    ASSERT_TRUE(registry.AddComponent("P", "C") && registry.AddComponent("P", "S"));
    ASSERT_TRUE(registry.AddInterfaceRequiredOrInput("P", "C", "Req"));
    ASSERT_TRUE(registry.AddInterfaceProvidedOrOutput("P", "S", "Prov"));
    const unsigned int id = registry.Connect("P", "P", "C", "Req", "P", "S", "Prov");
    ASSERT_EQ(0u, id);

    std::atomic<int> confirmedMeanwhile(-1);
    {
        LogTrigger trigger("connect confirm timout", [&] { confirmedMeanwhile = registry.ConnectConfirm(id); });
        clock.Set(1000.0 + mtsConnection::TimeoutLength);
        registry.ConnectCheckTimeout();
    }
    ASSERT_NE(-1, confirmedMeanwhile.load()) << "the time-out was not reported";
    const auto listed = [&registry, id] {
        std::vector<mtsDescriptionConnection> connections;
        registry.GetListOfConnections(connections);
        return std::any_of(connections.begin(), connections.end(),
                           [id](const mtsDescriptionConnection & connection) { return connection.ConnectionID == id; });
    };
    if (confirmedMeanwhile) {
        // answered as made: it must stay
        EXPECT_TRUE(registry.ConnectConfirm(id));
        osaSleep(0.5);
        EXPECT_TRUE(listed());
    } else {
        EXPECT_FALSE(registry.ConnectConfirm(id));
        EXPECT_TRUE(osaTestWaitFor([&] { return !registry.IsAlreadyConnected(
                mtsDescriptionConnection("P", "C", "Req", "P", "S", "Prov")); }, 10.0));
    }
}
