// The global component manager's host program, run as a child process on 127.0.0.1 at ports
// chosen here; peers are plain wire clients of this process. Every wait on the child is bounded.
#include "mtsManagerProxyTestPeer.h"
#include "mtsProxyBaseTestEndpoints.h"
#include "mtsTestChildProcess.h"

#include <mtsManagerLocal.h>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using mtsProxyBaseTest::ClosedPort;

// seconds the host may take to listen, and to end once asked to
const double StartBound = 10.0;
const double StopBound = 5.0;

// A run of the host in a folder of its own (where its log file goes), with config.GCM taken from
// a share folder of the test's own.
class HostProgramTest: public ::testing::Test
{
protected:
    void Configure(const std::string & extraLines) {
        Share.Write("config.GCM", extraLines);
    }
    bool Start(const std::vector<std::string> & arguments) {
        return Host.Start(ORVEX_GCM_PROGRAM, arguments, RunFolder.Path);
    }
    mtsProxyBaseTest::TestShareFolder Share;
    mtsProxyBaseTest::TemporaryFolder RunFolder;
    mtsTestChildProcess Host;
};

TEST_F(HostProgramTest, ServesPeersUntilAStopSignal)
{
    struct Case {
        const char * Name;
        std::string Settings;                // lines added to config.GCM
        std::vector<std::string> Arguments;  // "#" stands for the chosen port
        int StopSignal;
    };
    const std::vector<Case> cases = {
        {"port from the settings", "GCM.Port=#\n", {}, SIGTERM},
        {"--port over the settings", "GCM.Port=" + std::to_string(ClosedPort()) + "\n", {"--port", "#"}, SIGINT},
        // an address of no interface here: listening on it would fail
        {"--host over the settings", "GCM.Host=192.0.2.1\n", {"--host=127.0.0.1", "--port=#"}, SIGTERM},
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string port = std::to_string(ClosedPort());
        const auto withPort = [&port](std::string text) {
            const size_t mark = text.find('#');
            return (mark == std::string::npos) ? text : text.replace(mark, 1, port);
        };
        Configure(withPort(c.Settings));
        std::vector<std::string> arguments;
        for (const std::string & argument : c.Arguments) {
            arguments.push_back(withPort(argument));
        }
        mtsTestChildProcess host;
        ASSERT_TRUE(host.Start(ORVEX_GCM_PROGRAM, arguments, RunFolder.Path));
        std::string ready;
        ASSERT_TRUE(host.WaitForLine("orvexGCM:", StartBound, &ready)) << host.ErrorText();
        EXPECT_EQ(ready, "orvexGCM: listening on 127.0.0.1:" + port);

        {
            mtsManagerProxyTest::Peer peer(static_cast<unsigned short>(std::stoi(port)), "P");
            EXPECT_TRUE(peer.Register());
            EXPECT_TRUE(peer.Server->AddProcess("P"));
            EXPECT_TRUE(peer.Server->FindProcess("P"));
            // the host's own local manager
            EXPECT_TRUE(peer.Server->FindProcess("GCM"));
        }

        ASSERT_TRUE(host.Signal(c.StopSignal));
        EXPECT_EQ(host.WaitForExit(StopBound), "exit 0")
            << host.ErrorText() << mtsProxyBaseTest::ReadFile(RunFolder.Path + "/orvexLog.txt");
        EXPECT_EQ(host.ErrorText(), "");
    }
}

TEST_F(HostProgramTest, RefusesBadArgumentsBeforeListening)
{
    Configure("GCM.Port=" + std::to_string(ClosedPort()) + "\n");
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--port", "0"}, "orvexGCM: --port \"0\" is not a port from 1 to 65535"},
        {{"--port=65536"}, "orvexGCM: --port \"65536\" is not a port from 1 to 65535"},
        {{"--port", "12a"}, "orvexGCM: --port \"12a\" is not a port from 1 to 65535"},
        {{"--host"}, "orvexGCM: --host needs a value"},
        {{"--port=10705", "--port"}, "orvexGCM: --port needs a value"},
        {{"--listen", "x"}, "orvexGCM: unknown argument \"--listen\""},
        // an empty value would leave config.GCM's in its place
        {{"--port", ""}, "orvexGCM: --port needs a value"},
        {{"--port="}, "orvexGCM: --port needs a value"},
        {{"--host", ""}, "orvexGCM: --host needs a value"},
        {{"--host="}, "orvexGCM: --host needs a value"},
        {{"--host", "127.0.0.1 -p 1"}, "orvexGCM: --host \"127.0.0.1 -p 1\" is not a host name or address"},
        {{"--host=-h"}, "orvexGCM: --host \"-h\" is not a host name or address"},
        {{"extra"}, "orvexGCM: unknown argument \"extra\""},
        {{"--port", "10705", "extra"}, "orvexGCM: unknown argument \"extra\""},
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.second);
        mtsTestChildProcess host;
        ASSERT_TRUE(host.Start(ORVEX_GCM_PROGRAM, c.first, RunFolder.Path));
        EXPECT_EQ(host.WaitForExit(StopBound), "exit 2");
        std::string line;
        EXPECT_FALSE(host.ReadLine(line, 0.1)) << line;
        const std::string errors = host.ErrorText();
        EXPECT_EQ(errors.substr(0, errors.find('\n')), c.second);
        EXPECT_NE(errors.find("usage: orvexGCM"), std::string::npos);
    }
}

// A port another listener holds fails the start, after one line, on standard error and in the
// log, that says where and why, and a second that names what of config.GCM gave the address
// (the file, the keys and their values); the clean-up after it is clean under the sanitizers.
TEST_F(HostProgramTest, ATakenPortFailsTheStartAndSaysWhereAndWhy)
{
    mtsProxyBaseTest::LocalPort taken(true);
    const std::string port = std::to_string(taken.Port);
    const std::string file = Share.Folder.Path + mtsProxyBaseTest::ShareSubfolder() + "/config.GCM";
    const struct {
        const char * Name;
        std::string Settings;
        std::vector<std::string> Arguments;
        std::string FromFile;  // the second line's keys, empty for no second line
    } cases[] = {
        {"--port", "", {"--port", port}, "GCM.Host=127.0.0.1"},
        {"both on the command line", "", {"--port", port, "--host", "127.0.0.1"}, ""},
        {"GCM.Port", "GCM.Port=" + port + "\n", {}, "GCM.Host=127.0.0.1 and GCM.Port=" + port},
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.Name);
        Configure(c.Settings);
        mtsTestChildProcess host;
        ASSERT_TRUE(host.Start(ORVEX_GCM_PROGRAM, c.Arguments, RunFolder.Path));
        EXPECT_EQ(host.WaitForExit(StartBound), "exit 1");
        std::string line;
        EXPECT_FALSE(host.ReadLine(line, 0.1)) << line;
        const std::string expected = "orvexGCM: the global component manager failed to start its server: cannot listen on "
                                     "127.0.0.1:" + port + ": Address already in use";
        const std::string errors = host.ErrorText();
        EXPECT_EQ(errors.substr(0, errors.find('\n')), expected) << errors;
        const std::string log = mtsProxyBaseTest::ReadFile(RunFolder.Path + "/orvexLog.txt");
        EXPECT_NE(log.find(expected + "\n"), std::string::npos) << log;
        const std::string where = "orvexGCM: the server's address is " + c.FromFile + " of properties file \"" + file + "\"\n";
        if (c.FromFile.empty()) {
            EXPECT_EQ(errors.find("orvexGCM: the server's address is "), std::string::npos) << errors;
        } else {
            EXPECT_NE(errors.find(where), std::string::npos) << where << errors;
            EXPECT_NE(log.find(where), std::string::npos) << where << log;
        }
    }
}

// Where the host's servers listen: the registry and the links its manager component server makes
// to each process that joins, all on --host, else on GCM.Host. This process joins as "P" (one per
// case: ctest runs each in a process of its own).
struct ListenCase {
    const char * Name;
    std::string Settings;                // lines added to config.GCM
    std::vector<std::string> Arguments;  // besides the port
    std::string Host;                    // where everything must listen
};

void PrintTo(const ListenCase & c, std::ostream * out)
{
    *out << c.Name;
}

class HostProgramListenTest: public HostProgramTest, public ::testing::WithParamInterface<ListenCase> {};

TEST_P(HostProgramListenTest, EveryServerListensOnTheHostsAddress)
{
    const ListenCase & c = GetParam();
    const std::string port = std::to_string(ClosedPort());
    Configure("GCM.Port=" + port + "\n" + c.Settings);
    std::vector<std::string> arguments = c.Arguments;
    arguments.push_back("--port=" + port);
    ASSERT_TRUE(Start(arguments));
    std::string ready;
    ASSERT_TRUE(Host.WaitForLine("orvexGCM:", StartBound, &ready)) << Host.ErrorText();
    EXPECT_EQ(ready, "orvexGCM: listening on " + c.Host + ":" + port);

    mtsManagerLocal * manager = mtsManagerLocal::GetInstance(c.Host, "P", "");
    ASSERT_EQ(manager->GetConfiguration(), 1);
    // the registry, and the server of the host's link to this process's manager component client
    std::vector<std::string> listening;
    EXPECT_TRUE(osaTestWaitFor([&] {
        listening = Host.ListeningAddresses();
        return listening.size() >= 2;
    }, StartBound)) << listening.size();
    for (const std::string & address : listening) {
        EXPECT_EQ(address, c.Host);
    }
    manager->Cleanup();

    ASSERT_TRUE(Host.Signal(SIGTERM));
    EXPECT_EQ(Host.WaitForExit(StopBound), "exit 0") << Host.ErrorText();
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostProgramListenTest, ::testing::Values(
    // an address of no interface here in the settings: listening on it would fail
    ListenCase{"HostArgument", "GCM.Host=192.0.2.1\n", {"--host=127.0.0.2"}, "127.0.0.2"},
    ListenCase{"HostSetting", "GCM.Host=127.0.0.3\n", {}, "127.0.0.3"}),
    [](const ::testing::TestParamInfo<ListenCase> & info) { return std::string(info.param.Name); });

} // namespace
