// A connection between two processes through the global manager's host, each program a process
// of its own on 127.0.0.1 at a port chosen here: the provider and user helper programs of this
// folder report what they do line by line, and every wait on them is bounded.
#include "mtsProxyBaseTestEndpoints.h"
#include "mtsTestChildProcess.h"
#include "mtsTestGlobalManagerRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace {

// seconds a program may take to start, to answer one step, to end once asked
const double StartBound = 30.0;
const double StepBound = 30.0;
const double StopBound = 10.0;

using mtsProxyBaseTest::Listening;

// The host and a provider running; the user is started by each test with its steps.
class mtsCrossProcessBasic: public mtsTestGlobalManagerRun
{
protected:
    void SetUp(void) override {
        ASSERT_TRUE(StartHost(StartBound));
        ASSERT_TRUE(Provider.Start(ORVEX_CROSS_PROCESS_PROVIDER, {"--log-classes", "mtsManagerLocal"},
                                   Folder("provider")));
        ASSERT_TRUE(Provider.WaitForLine("ready", StartBound)) << Provider.ErrorText();
    }
    void TearDown(void) override {
        const std::pair<const char *, mtsTestChildProcess *> programs[] = {
            {"user", &User}, {"provider", &Provider}, {"host", &Host}};
        for (const auto & program : programs) {
            program.second->Signal(SIGTERM);
            EXPECT_EQ(program.second->WaitForExit(StopBound), "exit 0") << program.first << ": "
                                                                        << program.second->ErrorText();
        }
    }
    void StartUser(const std::string & steps, const std::string & users = "1", const std::string & stay = "0") {
        ASSERT_TRUE(User.Start(ORVEX_CROSS_PROCESS_USER, {"--users", users, "--steps", steps, "--stay", stay,
                                                          "--log-classes", "mtsManagerLocal"}, Folder("user")));
    }
    // the user's report of the step, matched whole
    std::smatch Expect(mtsTestChildProcess & program, const std::string & pattern) {
        std::string line;
        std::smatch match;
        EXPECT_TRUE(program.WaitForLine(pattern.substr(0, pattern.find_first_of("(\\[.*+?")), StepBound, &line))
            << pattern << "\n" << program.ErrorText();
        Lines.push_back(line);
        EXPECT_TRUE(std::regex_match(Lines.back(), match, std::regex(pattern))) << Lines.back();
        return match;
    }
    // a file whose existence lets the user go on
    void Release(const std::string & name) {
        std::ofstream(Run.Path + "/" + name) << "go\n";
    }

    mtsTestChildProcess Provider;
    mtsTestChildProcess User;
    // the matched lines; a deque, so that the matches of earlier lines stay valid
    std::deque<std::string> Lines;
};

size_t Count(const std::string & text, const std::string & part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

unsigned short PortOf(const std::smatch & connected)
{
    return static_cast<unsigned short>(std::stoi(connected[3]));
}

const char * const Connected = "connect ([0-9]) ok=1 id=([0-9]+) port=([0-9]+)";

} // namespace

// Connect, a queued write, a read of the written value, disconnect: the connection's network
// server goes with it, and the user's functions are unbound again.
TEST_F(mtsCrossProcessBasic, ConnectWriteReadDisconnect)
{
    StartUser("connect,set:2.5,waitfile:" + Run.Path + "/read,get,disconnect,gone,set:1");
    const std::smatch connected = Expect(User, Connected);
    const unsigned short port = PortOf(connected);
    ASSERT_NE(port, 0);
    EXPECT_TRUE(Listening(port));
    // The client side stored the access information before it asked for the server side: the
    // provider's server side found it at once, without a pause, and joined the server.
    const std::string providerLog = mtsProxyBaseTest::ReadFile(Run.Path + "/provider/orvexLog.txt");
    const std::string info = "ConnectServerSideInterface: server proxy info (connection id: " + connected[2].str() + "): ";
    const size_t at = providerLog.find(info);
    ASSERT_NE(at, std::string::npos) << providerLog;
    EXPECT_EQ(Count(providerLog, info), 1u) << providerLog;
    EXPECT_EQ(Count(providerLog, "ConnectServerSideInterface: waiting for server proxy access information"), 0u);
    EXPECT_NE(providerLog.find("ConnectServerSideInterface: connected to network interface proxy server", at),
              std::string::npos) << providerLog;
    Expect(User, "set 1 result=2");
    Expect(Provider, "Provider SetValue 2.5");
    Release("read");
    Expect(User, "get 1 result=1 value=2.5");
    Expect(User, "disconnect 1 ok=1");
    Expect(User, "gone 1 1");
    EXPECT_FALSE(Listening(port));
    Expect(User, "set 1 result=3");
    EXPECT_TRUE(User.WaitForLine("done", StepBound)) << User.ErrorText();
    // the provider's event reached the user's handler while connected
    EXPECT_NE(std::find(User.Lines.begin(), User.Lines.end(), "User Changed 2.5"), User.Lines.end())
        << testing::PrintToString(User.Lines);
}

// Two users of one provided interface: each connection has its own provided-interface proxy and
// network server; disconnecting one removes its proxy and closes its server's port once the user's
// unbind has run, and the other connection goes on working.
TEST_F(mtsCrossProcessBasic, DisconnectingOneOfTwoConnectionsKeepsTheOther)
{
    StartUser("connect@1,connect@2,disconnect@1,gone@1,set@2:4,waitfile:" + Run.Path + "/read,get@2", "2");
    const std::smatch first = Expect(User, Connected);
    const unsigned short firstPort = PortOf(first);
    const std::smatch second = Expect(User, Connected);
    const unsigned short secondPort = PortOf(second);
    ASSERT_NE(firstPort, secondPort);
    Expect(User, "disconnect 1 ok=1");
    Expect(User, "gone 1 1");
    EXPECT_FALSE(Listening(firstPort));
    EXPECT_TRUE(Listening(secondPort));
    Expect(User, "set 2 result=2");
    Expect(Provider, "Provider SetValue 4");
    Release("read");
    Expect(User, "get 2 result=1 value=4");
    EXPECT_TRUE(User.WaitForLine("done", StepBound)) << User.ErrorText();
}

// After a disconnect both processes and the global manager's registry are as before the
// connection: the same pair connects again at once, calls work through the new connection, and
// it disconnects again. The manager components' links to the proxies go with the proxies; none is
// torn down later as if it were a connection across processes.
TEST_F(mtsCrossProcessBasic, ReconnectAfterDisconnect)
{
    StartUser("connect,set:1.5,disconnect,gone,connect,set:3.5,waitfile:" + Run.Path + "/read,get,disconnect,gone,set:1");
    const std::smatch first = Expect(User, Connected);
    Expect(User, "set 1 result=2");
    Expect(Provider, "Provider SetValue 1.5");
    Expect(User, "disconnect 1 ok=1");
    Expect(User, "gone 1 1");
    const std::smatch second = Expect(User, Connected);
    EXPECT_NE(first[2].str(), second[2].str());
    const unsigned short port = PortOf(second);
    EXPECT_TRUE(Listening(port));
    Expect(User, "set 1 result=2");
    Expect(Provider, "Provider SetValue 3.5");
    Release("read");
    Expect(User, "get 1 result=1 value=3.5");
    Expect(User, "disconnect 1 ok=1");
    Expect(User, "gone 1 1");
    EXPECT_FALSE(Listening(port));
    Expect(User, "set 1 result=3");
    EXPECT_TRUE(User.WaitForLine("done", StepBound)) << User.ErrorText();
    // once the provider removed the user's proxy of each connection, no teardown of the link of its
    // manager component to that proxy was asked of it as of a proxy
    const std::string linkRemoved = "RemoveComponent: removed component: UserProc.UserProxy";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(StepBound);
    std::string providerLog;
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        providerLog = mtsProxyBaseTest::ReadFile(Run.Path + "/provider/orvexLog.txt");
    } while ((Count(providerLog, linkRemoved) < 2) && (std::chrono::steady_clock::now() < deadline));
    EXPECT_EQ(Count(providerLog, linkRemoved), 2u) << providerLog;
    EXPECT_EQ(Count(providerLog, "RemoveInterfaceRequiredProxy: non-proxy component"), 0u) << providerLog;
    EXPECT_EQ(Count(providerLog, "RemoveInterfaceProvidedProxy: can't find client component"), 0u) << providerLog;
}

namespace {

// The lines of a program's log file or standard error that match, but the end-of-task lines of
// its tasks.
std::string LinesOf(const std::string & text, const std::regex & pattern)
{
    static const std::regex endOfTask(".*: End of task [^ ]+$");
    std::istringstream lines(text);
    std::string line;
    std::string found;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, pattern) && !std::regex_match(line, endOfTask)) {
            found += line + "\n";
        }
    }
    return found;
}

// every error and warning line
const std::regex Alarm("^(E-|W-|-E|-W) .*");

} // namespace

// Two processes connected across the network end as a program ends (KillAll, Cleanup, then their
// components go out of scope), the user first or the provider first, both with status 0. Neither
// logs an error or a warning but its tasks' end-of-task lines: the first leaves through the global
// manager, which tears its links down in the second before they go, so no loss is seen there.
class mtsCrossProcessEnd: public mtsCrossProcessBasic, public ::testing::WithParamInterface<bool> {};

TEST_P(mtsCrossProcessEnd, BothProcessesEndQuietly)
{
    const bool userFirst = GetParam();
    StartUser("connect,set:2", "1", "1");
    Expect(User, Connected);
    Expect(User, "set 1 result=2");
    ASSERT_TRUE(User.WaitForLine("done", StepBound)) << User.ErrorText();
    Expect(Provider, "Provider SetValue 2");
    const std::pair<const char *, mtsTestChildProcess *> order[] = {
        {userFirst ? "user" : "provider", userFirst ? &User : &Provider},
        {userFirst ? "provider" : "user", userFirst ? &Provider : &User}};
    for (const auto & program : order) {
        SCOPED_TRACE(program.first);
        const bool first = (program.first == order[0].first);
        const std::string logFile = Run.Path + "/" + program.first + "/orvexLog.txt";
        if (!first) {
            // the first one's departure has reached the second, which then ends on its own
            const std::string proxyRemoved = std::string("RemoveComponent: removed component: ")
                + (userFirst ? "UserProc.UserProxy" : "ProvProc.ProviderProxy");
            EXPECT_TRUE(osaTestWaitFor([&logFile, &proxyRemoved] {
                return mtsProxyBaseTest::ReadFile(logFile).find(proxyRemoved) != std::string::npos;
            }, StepBound));
        }
        program.second->Signal(SIGTERM);
        EXPECT_EQ(program.second->WaitForExit(StopBound), "exit 0") << program.second->ErrorText();
        const std::string log = mtsProxyBaseTest::ReadFile(logFile);
        EXPECT_FALSE(log.empty());
        EXPECT_EQ("", LinesOf(log, Alarm)) << log;
        EXPECT_EQ("", LinesOf(program.second->ErrorText(), Alarm));
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, mtsCrossProcessEnd, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> & info) {
                             return info.param ? "UserFirst" : "ProviderFirst";
                         });
