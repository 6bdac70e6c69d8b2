// Faults across processes at the network endpoints, with real processes on 127.0.0.1: a registered
// process stopped (SIGSTOP) while others use the global manager, what one peer may make the
// global manager hold, names that break the naming scheme, malformed properties files, and a
// global manager that cannot be reached.
#include "mtsFaultEndpointTestFixture.h"

#include <mtsManagerGlobal.h>

#include <chrono>

using mtsFaultEndpointTest::FaultEndpointProcesses;

namespace {

typedef std::chrono::steady_clock Clock;

// seconds of one registry call of a live peer at most, while another process does not answer
// (the fault made it wait for that process's whole invocation time-out)
constexpr double CallBound = 2.0 * osaTestWaitScale;
// seconds until a stopped process is dropped: the server's check period, the ping's bound, slack
constexpr double LossBound = 30.0;

double SecondsSince(const Clock::time_point & start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

// While a registered process is stopped, the others are served without waiting for it, and it is
// dropped once its keep-alive ping has gone unanswered for the ping's bound. The global manager
// closes its link then: a stopped peer never would, and the socket would be held for good.
TEST_F(FaultEndpointProcesses, AStoppedProcessDelaysNobodyAndIsDropped)
{
    Helper stopped;
    ASSERT_TRUE(stopped.Start("provider", {}));
    ASSERT_TRUE(stopped.Process.WaitForLine("ready", StartBound)) << stopped.Diagnostics();
    mtsManagerProxyTest::Peer & observer = Join("Observer");
    ASSERT_TRUE(observer.Server->FindProcess("ProvProc"));

    const size_t hostLinksBeforeStop = Host.Process.ConnectedAddresses(Port).size();
    ASSERT_TRUE(stopped.Process.Signal(SIGSTOP));
    const Clock::time_point stoppedAt = Clock::now();
    double slowest = 0.0;
    unsigned int component = 0;
    bool dropped = false;
    while (!dropped && (SecondsSince(stoppedAt) < LossBound * osaTestWaitScale)) {
        const Clock::time_point start = Clock::now();
        // a registration and a lookup: both are admitted through the registry of connected processes
        ASSERT_TRUE(observer.Server->AddComponent("Observer", "C" + std::to_string(component++)));
        dropped = !observer.Server->FindProcess("ProvProc");
        slowest = std::max(slowest, SecondsSince(start));
        osaSleep(0.05);
    }
    const double droppedAfter = SecondsSince(stoppedAt);
    size_t hostLinks = hostLinksBeforeStop;
    const bool linkClosed = osaTestWaitFor([this, &hostLinks, hostLinksBeforeStop] {
        hostLinks = Host.Process.ConnectedAddresses(Port).size();
        return hostLinks < hostLinksBeforeStop;
    }, 2.0);
    stopped.Process.Signal(SIGKILL);

    EXPECT_TRUE(dropped) << "the stopped process is still registered after " << droppedAfter << " s";
    EXPECT_TRUE(linkClosed) << "orvexGCM holds " << hostLinks << " links, " << hostLinksBeforeStop
                            << " before the stop: the dropped process's link is still open";
    EXPECT_LT(slowest, CallBound) << "a call of a live process waited for the stopped one";
    // a second live process registers meanwhile, and the first one goes on
    mtsManagerProxyTest::Peer & late = Join("Late");
    EXPECT_TRUE(late.Server->FindProcess("Observer"));
    EXPECT_TRUE(observer.Server->AddComponent("Observer", "After"));
}

// One link holds one process, whose names and entries are bounded: beyond the bounds every
// registration is refused, and the global manager's memory stays bounded whatever a peer sends.
TEST_F(FaultEndpointProcesses, OnePeerCannotMakeTheGlobalManagerGrowWithoutBound)
{
    mtsManagerProxyTest::Peer & peer = Join("Bounds");
    const size_t longest = mtsManagerGlobal::MaxNameLength;
    EXPECT_TRUE(peer.Server->AddComponent("Bounds", std::string(longest, 'c')));
    EXPECT_FALSE(peer.Server->AddComponent("Bounds", std::string(longest + 1, 'c')));
    EXPECT_TRUE(peer.Server->AddInterfaceProvided("Bounds", std::string(longest, 'c'), std::string(longest, 'i')));
    EXPECT_FALSE(peer.Server->AddInterfaceProvided("Bounds", std::string(longest, 'c'), std::string(longest + 18, 'i')));
    // a second process over the same link, under a connection key of its own, is refused, as is
    // a process name that is too long
    const Ice::ImplicitContextPtr context = peer.Communicator->getImplicitContext();
    const std::string key = context->get("ManagerConnectionID");
    context->put("ManagerConnectionID", key + "-second");
    EXPECT_FALSE(peer.Server->AddClient("Second", Ice::stringToIdentity(key + "-second")));
    context->put("ManagerConnectionID", key);
    mtsManagerProxyTest::Peer longName(Port, std::string(longest + 1, 'p'));
    EXPECT_FALSE(longName.Register());

    const long before = Host.Process.ResidentKilobytes();
    const std::string huge(900 * 1024, 'h');
    for (int attempt = 0; attempt < 100; ++attempt) {
        ASSERT_FALSE(peer.Server->AddComponent("Bounds", huge + std::to_string(attempt)));
    }
    const long after = Host.Process.ResidentKilobytes();
    // the sanitizers' allocators keep freed blocks aside for a while: only a plain build measures
    if (!CMN_THREAD_SANITIZER && !CMN_ADDRESS_SANITIZER) {
        EXPECT_LT(after - before, 64 * 1024) << "resident memory went from " << before << " KB to " << after << " KB";
    }

    // entries of one process: the component and the interface above, then up to the bound
    unsigned int added = 2;
    while ((added < mtsManagerGlobal::MaxEntriesPerProcess)
           && peer.Server->AddComponent("Bounds", "E" + std::to_string(added))) {
        ++added;
    }
    EXPECT_EQ(mtsManagerGlobal::MaxEntriesPerProcess, added);
    EXPECT_FALSE(peer.Server->AddComponent("Bounds", "OneTooMany"));
    EXPECT_FALSE(peer.Server->AddInterfaceRequired("Bounds", "E2", "OneTooMany"));
    // freeing an entry makes room again
    EXPECT_TRUE(peer.Server->RemoveComponent("Bounds", "E2"));
    EXPECT_TRUE(peer.Server->AddComponent("Bounds", "Again"));
    // a message beyond the global manager's message bound fails, and others are served on
    EXPECT_ANY_THROW(peer.Server->AddComponent("Bounds", std::string(2 * 1024 * 1024, 'h')));
    EXPECT_TRUE(Join("Next").Server->FindProcess("Next"));
    const std::string log = mtsProxyBaseTest::ReadFile(Host.Folder.Path + "/orvexLog.txt");
    EXPECT_NE(std::string::npos, log.find("AddComponent: refused name \"cccc")) << "no clear refusal in the log";
    EXPECT_NE(std::string::npos, log.find("components and interfaces already"));
}

// Malformed properties files, and values that cannot be used: each is a clear error that names
// the file (and for a value, the key and the value), in the process's log, and the process does
// not join. Those of config.LCM are said on standard error too, by the endpoint that reads it;
// config.client and config.server, read when interfaces connect, are checked when it joins.
TEST_F(FaultEndpointProcesses, AMalformedPropertiesFileOfAProcessIsAClearError)
{
    struct Case {
        const char * Name;
        const char * File;
        std::string Content;
        const char * Says;
    } cases[] = {
        {"random bytes", "config.LCM", std::string("\x8f\x01\x00 GCM.Port=1\xff\n\x7f", 11), "line 1: control character"},
        {"a line without '='", "config.LCM", "Ice.ImplicitContext=Shared\nIce.Default.InvocationTimeout 60000\n",
         "line 2: not of the form <key>=<value>"},
        {"an unbounded invocation time-out", "config.LCM", "Ice.Default.InvocationTimeout=-1\n",
         "is not a whole number above 0"},
        {"no bound on messages", "config.LCM", "Ice.MessageSizeMax=0\n", "Ice.MessageSizeMax=0"},
        {"a message bound that is a word", "config.LCM", "Ice.MessageSizeMax=large\n",
         "line 1: Ice.MessageSizeMax=large is not a whole number above 0"},
        {"a pool of one thread", "config.LCM", "Ice.ThreadPool.Client.Size=1\n",
         "line 1: Ice.ThreadPool.Client.Size=1 is not a whole number of at least 2"},
        {"a pool size that is a word", "config.LCM", "Ice.ThreadPool.Server.Size=two\n",
         "line 1: Ice.ThreadPool.Server.Size=two is not a whole number of at least 2"},
        {"a largest pool below its size", "config.LCM", "Ice.ThreadPool.Server.Size=4\nIce.ThreadPool.Server.SizeMax=3\n",
         "Ice.ThreadPool.Server.SizeMax=3 is below Ice.ThreadPool.Server.Size=4"},
        {"a host with a blank", "config.LCM", "Ice.Default.Host=127.0.0.1 -p 1\n",
         "line 1: Ice.Default.Host=127.0.0.1 -p 1 is not a host name or address"},
        {"the global manager's port a word", "config.GCM", "GCM.Port=abc\n",
         "line 1: GCM.Port=abc is not a port from 1 to 65535"},
        {"the global manager's port empty", "config.GCM", "# no port\nGCM.Port=\n",
         "line 2: GCM.Port= is empty, not a port from 1 to 65535"},
        {"the global manager's port too large", "config.GCM", "GCM.Port=70000\n",
         "line 1: GCM.Port=70000 is not a port from 1 to 65535"},
        {"the global manager's host empty", "config.GCM", "GCM.Host= # none\n",
         "line 1: GCM.Host= is empty, not a host name or address"},
        {"the clients' pool size empty", "config.client", "Ice.ThreadPool.Client.Size=\n",
         "line 1: Ice.ThreadPool.Client.Size= is empty, not a whole number of at least 2"},
        {"the clients' message bound too large", "config.client", "Ice.MessageSizeMax=1234567890\n",
         "line 1: Ice.MessageSizeMax=1234567890 is not a whole number above 0"},
        {"the servers' host an option", "config.server", "Ice.Default.Host=-h\n",
         "line 1: Ice.Default.Host=-h is not a host name or address"},
        {"the servers' pool of no thread", "config.server", "Ice.ThreadPool.Server.SizeMax=0\n",
         "line 1: Ice.ThreadPool.Server.SizeMax=0 is not a whole number above 0"},
        {"the servers' file malformed", "config.server", "Ice.Default.Host\n", "line 1: not of the form <key>=<value>"},
    };
    for (const Case & test : cases) {
        SCOPED_TRACE(test.Name);
        const std::string file = mtsProxyBaseTest::ShareSubfolder().substr(1) + "/" + test.File;
        const std::string named = "properties file \"" + Share.Folder.Path + "/" + file + "\"";
        // the others as the build tree has them (config.GCM with the host's port)
        const std::string kept = mtsProxyBaseTest::ReadFile(Share.Folder.Path + "/" + file);
        Share.Folder.Write(file, test.Content);
        Helper process;
        ASSERT_TRUE(process.Start("provider", {}));
        EXPECT_EQ("exit 1", process.Process.WaitForExit(StartBound)) << process.Diagnostics();
        std::string said;
        for (const std::string & line : LinesOf(process.Log())) {
            if ((line.find(named) != std::string::npos) && (line.find(test.Says) != std::string::npos)) {
                said = line;
            }
        }
        EXPECT_NE("", said) << named << " " << test.Says << "\n" << mtsProxyBaseTest::ReadFile(process.Log());
        // an error line, of the start or of the run
        EXPECT_TRUE((said.compare(0, 3, "E- ") == 0) || (said.compare(0, 3, "-E ") == 0)) << said;
        if (std::string(test.File) == "config.LCM") {
            const std::string error = process.Process.ErrorText();
            EXPECT_NE(std::string::npos, error.find(named)) << error;
            EXPECT_NE(std::string::npos, error.find(test.Says)) << error;
        }
        Share.Folder.Write(file, kept);
    }
}

// The global manager's host checks config.GCM before it starts anything: a malformed file, or a
// value it cannot use, stops it with 1 after one line, on standard error and in its log, that
// names the file and the line (and for a value, the key and the value).
TEST(FaultEndpointHost, AMalformedConfigGCMStopsTheHostWithAClearError)
{
    struct Case {
        const char * Name;
        std::string Content;
        bool Directory;
        const char * Says;
    } cases[] = {
        {"random bytes", std::string("\x13\x37\xc3\x28 \xa0\xa1\n\0\n", 10), false, "line 1: control character"},
        {"a bad line", "# the port\nGCM.Port 10705\n", false, "line 2: not of the form <key>=<value>"},
        {"no key", "=10705\n", false, "line 1: no key before '='"},
        {"unreadable", "", true, "cannot be read"},
        {"a port that is a word", "GCM.Port=abc\n", false, "line 1: GCM.Port=abc is not a port from 1 to 65535"},
        {"port 0", "Ice.Default.EncodingVersion=1.0\nGCM.Port=0\n", false,
         "line 2: GCM.Port=0 is not a port from 1 to 65535"},
        {"a port too large", "GCM.Port=70000\n", false, "line 1: GCM.Port=70000 is not a port from 1 to 65535"},
        {"an empty port", "GCM.Port=\n", false, "line 1: GCM.Port= is empty, not a port from 1 to 65535"},
        {"a port and a comment", "GCM.Port=1x # the port\n", false, "line 1: GCM.Port=1x is not a port from 1 to 65535"},
        {"a host with a blank", "GCM.Host=local host\n", false,
         "line 1: GCM.Host=local host is not a host name or address"},
        {"an empty host", "GCM.Host=\n", false, "line 1: GCM.Host= is empty, not a host name or address"},
        {"no bound on messages", "Ice.MessageSizeMax=-1\n", false,
         "line 1: Ice.MessageSizeMax=-1 is not a whole number above 0"},
        {"a pool of one thread", "Ice.ThreadPool.Server.Size=1\n", false,
         "line 1: Ice.ThreadPool.Server.Size=1 is not a whole number of at least 2"},
        {"an empty pool size", "Ice.ThreadPool.Client.SizeMax=\n", false,
         "line 1: Ice.ThreadPool.Client.SizeMax= is empty, not a whole number above 0"},
    };
    for (const Case & test : cases) {
        SCOPED_TRACE(test.Name);
        mtsProxyBaseTest::TestShareFolder share;
        const std::string file = share.Folder.Path + mtsProxyBaseTest::ShareSubfolder() + "/config.GCM";
        std::filesystem::remove(file);
        if (test.Directory) {
            std::filesystem::create_directories(file);
        } else {
            share.Folder.Write(mtsProxyBaseTest::ShareSubfolder().substr(1) + "/config.GCM", test.Content);
        }
        Helper host;
        ASSERT_TRUE(host.Process.Start(ORVEX_GCM_PROGRAM, {"--port", std::to_string(mtsProxyBaseTest::ClosedPort())},
                                       host.Folder.Path));
        EXPECT_EQ("exit 1", host.Process.WaitForExit(StartBound));
        EXPECT_FALSE(host.Process.WaitForLine("listening", 1.0));
        const std::string error = host.Process.ErrorText();
        EXPECT_NE(std::string::npos, error.find("properties file \"" + file + "\"")) << error;
        EXPECT_NE(std::string::npos, error.find(test.Says)) << error;
        // the same line in the log
        const std::string line = error.substr(0, error.find('\n'));
        const std::string log = mtsProxyBaseTest::ReadFile(host.Folder.Path + "/orvexLog.txt");
        EXPECT_NE(std::string::npos, log.find(line + "\n")) << line << "\n" << log;
    }
}

// A process that cannot reach the global manager: its start throws the address as ever, and one
// line of its log names the address, the properties file the port came from and why.
TEST(FaultEndpointUnreachable, AProcessThatCannotReachTheGlobalManagerSaysWhereAndWhy)
{
    struct Case {
        const char * Name;
        bool Listening;
        const char * Reason;
    } cases[] = {
        // the system takes the connection, nothing answers on it
        {"a silent listener", true, "connection timed out"},
        // the port is held, not listening: the connection is refused
        {"nothing listening", false, "Connection refused"},
    };
    for (const Case & test : cases) {
        SCOPED_TRACE(test.Name);
        const mtsProxyBaseTest::LocalPort port(test.Listening);
        mtsProxyBaseTest::TestShareFolder share;
        const std::string gcmFile = share.Write("config.GCM", "GCM.Port=" + std::to_string(port.Port) + "\n");
        // each attempt on the silent listener gives up after a second, not ten
        share.Write("config.LCM", "Ice.Override.ConnectTimeout=1000\n");
        Helper process;
        ASSERT_TRUE(process.Start("provider", {}));
        EXPECT_EQ("exit 1", process.Process.WaitForExit(StartBound)) << process.Diagnostics();
        EXPECT_TRUE(Has(process.ReportLines(), "error: Failed to connect to Global Component Manager: 127.0.0.1"))
            << process.Diagnostics();
        const std::string log = mtsProxyBaseTest::ReadFile(process.Log());
        const std::string line = "ConnectToGlobalComponentManager: cannot connect to the Global Component Manager at 127.0.0.1:"
            + std::to_string(port.Port) + " (port: GCM.Port of \"" + gcmFile + "\"): " + test.Reason + "\n";
        EXPECT_NE(std::string::npos, log.find(line)) << line << log;
        // and only that one
        const std::string said = "cannot connect to the Global Component Manager";
        EXPECT_EQ(log.find(said), log.rfind(said)) << log;
    }
}
