// The endpoint life cycle, the properties-file search, the loggers, thread names, GUIDs, the
// keep-alive loops, and the bounded start and stop.
#include "mtsProxyBaseTestEndpoints.h"

#include <cmnLogCapture.h>

using namespace mtsProxyBaseTest;

namespace {
    typedef TestServerEndpoint<> Server;
    typedef TestClientEndpoint<> Client;
}

TEST(mtsProxyBaseCommon, OnlyTheActiveStateCountsAsActive)
{
    BuildTreeAsRoot root;
    Server server;
    EXPECT_EQ(server.GetProxyState(), Server::PROXY_CONSTRUCTED);
    // Walks the enum by number, so it relies on the states being consecutive from
    // PROXY_CONSTRUCTED to PROXY_FINISHED. A state inserted between them is covered without a
    // change here.
    for (int state = Server::PROXY_CONSTRUCTED; state <= Server::PROXY_FINISHED; ++state) {
        server.ChangeProxyState(static_cast<Server::ProxyStateType>(state));
        EXPECT_EQ(server.IsActiveProxy(), state == Server::PROXY_ACTIVE) << "state " << state;
    }
}

TEST(mtsProxyBaseCommon, StoppingAnEndpointThatNeverStartedLogsNothingAndFinishes)
{
    BuildTreeAsRoot root;
    Server server;
    Client client("TestServerCommunicator:default -h 127.0.0.1 -p 1");
    // Both outlets are watched, the framework log here and standard output below, and both
    // captures have to begin before the first stop.
    cmnLogCapture log;
    testing::internal::CaptureStdout();
    server.StopProxy();
    client.StopProxy();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(server.GetProxyState(), Server::PROXY_FINISHED);
    EXPECT_EQ(client.GetProxyState(), Client::PROXY_FINISHED);
    // No communicator was ever made, so the stop has to reach PROXY_FINISHED with a null one.
    EXPECT_FALSE(server.GetCommunicator());
}

TEST(mtsProxyBaseCommon, PropertiesFileIsSearchedInTheShareFolderThenAlongPath)
{
    const struct {
        const char * Name;
        bool InShare;
        bool InPath;
        bool RootSet;
        const char * Expected; // "share", "path" or ""
    } cases[] = {
        {"share folder first", true, true, true, "share"},
        {"path when the share folder lacks it", false, true, true, "path"},
        {"path only without ORVEX_ROOT", true, true, false, "path"},
        {"nowhere", false, false, true, ""},
    };
    for (const auto & test : cases) {
        SCOPED_TRACE(test.Name);
        TemporaryFolder share, pathFolder;
        // Both files are written in each case and then deleted where the case wants them missing,
        // so the full paths to compare with come from Write itself. The substr(1) drops the
        // leading separator of the subfolder, which makes the path relative to the temporary
        // folder.
        const std::string shareFile = share.Write(ShareSubfolder().substr(1) + "/config.test", "Ice.Default.Host=127.0.0.1\n");
        if (!test.InShare) {
            std::filesystem::remove(shareFile);
        }
        const std::string pathFile = pathFolder.Write("config.test", "Ice.Default.Host=127.0.0.1\n");
        if (!test.InPath) {
            std::filesystem::remove(pathFile);
        }
        ScopedEnvironment environment;
        if (test.RootSet) {
            environment.Set("ORVEX_ROOT", share.Path);
        } else {
            environment.Unset("ORVEX_ROOT");
        }
        // The nonexistent entry in front shows that the search moves on past a folder without the
        // file. The previous PATH goes last, so a config.test somewhere on it could not win over
        // pathFolder.
        environment.Set("PATH", "/nonexistent:" + pathFolder.Path + ":" + std::getenv("PATH"));
        const std::string expected = std::string(test.Expected) == "share" ? shareFile
            : std::string(test.Expected) == "path" ? pathFile : "";
        // The search runs while the endpoint is constructed, with no start needed, so the
        // environment must be complete before this line.
        EXPECT_EQ(Server(" ", true, "config.test").GetPropertyFileName(), expected);
    }
}

TEST(mtsProxyBaseCommon, WithoutPropertiesFileInitializationFailsIntoTheFrameworkLog)
{
    TemporaryFolder empty;
    ScopedEnvironment environment;
    // Both places that are searched lead to the same empty folder, which keeps a properties file
    // installed on the machine from being found.
    environment.Set("ORVEX_ROOT", empty.Path);
    environment.Set("PATH", empty.Path);
    Client client("TestServerCommunicator:default -h 127.0.0.1 -p 1", "TPC", "config.nowhere");
    EXPECT_EQ(client.GetPropertyFileName(), "");
    cmnLogCapture log;
    // The failed load does not come out as an exception. It shows in the log, in InitSuccessFlag
    // and in the null communicator and logger.
    client.IceInitialize();
    const std::string text = log.Text();
    EXPECT_NE(text.find("mtsProxyBaseClient: ICE init - Client proxy initialization error.\n"), std::string::npos) << text;
    // two run-error lines, the second carrying Ice's text of the failed load (several lines)
    const std::string errorStart = cmnLogLevelToString(CMN_LOG_LEVEL_RUN_ERROR) + " File: ";
    // Entries are counted by their opening text and not by line breaks: one at offset 0, a second
    // after a newline, and no third. Ice's own text can then span several lines without upsetting
    // the count.
    EXPECT_EQ(text.find(errorStart), 0u) << text;
    const size_t second = text.find("\n" + errorStart);
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_EQ(text.find("\n" + errorStart, second + 1), std::string::npos) << text;
    EXPECT_NE(text.find("mtsProxyBaseClient: ", second), std::string::npos) << text;
    // A failed initialization leaves the state where it was during the attempt, so the state alone
    // does not tell failure from work in progress; InitSuccessFlag does.
    EXPECT_EQ(client.GetProxyState(), Client::PROXY_INITIALIZING);
    EXPECT_FALSE(client.InitSuccessFlag);
    EXPECT_FALSE(client.GetCommunicator());
    EXPECT_FALSE(client.GetLogger());
}

TEST(mtsProxyBaseCommon, LoggersWriteTheirPrefixesToTheirOwnOutputs)
{
    TemporaryFolder folder;
    ScopedEnvironment environment;
    const std::string debugFile = folder.Path + "/debug";
    // Names the file that receives the window logger's output, which lets the test read back what
    // it wrote.
    environment.Set("ORVEX_DEBUG_OUTPUT", debugFile);
    const Ice::LoggerPtr windowLogger = new Server::WindowLogger;
    const Ice::LoggerPtr orvexLogger = new Server::OrvexLogger;
    const struct {
        std::function<void(const Ice::LoggerPtr &)> Call;
        std::string Window;
        cmnLogLevel Level;
        std::string Orvex;
    } cases[] = {
        {[](const Ice::LoggerPtr & l) { l->print("p"); }, "p", CMN_LOG_LEVEL_RUN_VERBOSE, "ICE: p\n"},
        {[](const Ice::LoggerPtr & l) { l->trace("cat", "t"); }, "cat: t", CMN_LOG_LEVEL_RUN_DEBUG, "ICE: cat :: t\n"},
        {[](const Ice::LoggerPtr & l) { l->warning("w"); }, "##### WARNING: w", CMN_LOG_LEVEL_RUN_WARNING, "ICE: w\n"},
        {[](const Ice::LoggerPtr & l) { l->error("e"); }, "##### ERROR: e", CMN_LOG_LEVEL_RUN_ERROR, "ICE: e\n"},
    };
    for (const auto & test : cases) {
        SCOPED_TRACE(test.Window);
        // Starts each case without the file, so that it holds the line of this case alone.
        std::filesystem::remove(debugFile);
        {
            // The inner scope ends this capture before the one with a level begins.
            cmnLogCapture log;
            test.Call(windowLogger);
            EXPECT_EQ(log.Text(), "");
        }
        // The whole content is compared, so the window form has neither a trailing newline nor a
        // level in front.
        EXPECT_EQ(ReadFile(debugFile), test.Window);
        // only the line's own level lets it through
        cmnLogCapture log(test.Level);
        test.Call(orvexLogger);
        const std::string text = log.Text();
        EXPECT_EQ(text.find(cmnLogLevelToString(test.Level) + " "), 0u) << text;
        // Just the tail is compared, because what comes before it differs by level: an error line
        // also carries the file and line checked below.
        EXPECT_EQ(text.substr(text.size() - test.Orvex.size()), test.Orvex);
        const bool hasFileAndLine = text.find(" File: mtsProxyBaseCommon.h Line: ") != std::string::npos;
        EXPECT_EQ(hasFileAndLine, test.Level == CMN_LOG_LEVEL_RUN_ERROR) << text;
        // The window logger's text is still in the file from above. A longer file would mean that
        // the other logger had written there too.
        EXPECT_FALSE(ReadFile(debugFile).size() > test.Window.size());
    }
    for (const Ice::LoggerPtr & logger : {windowLogger, orvexLogger}) {
        EXPECT_EQ(logger->getPrefix(), "");
        const Ice::LoggerPtr clone = logger->cloneWithPrefix("prefix");
        // typeid on the dereferenced handles compares the dynamic types, so a clone that fell back
        // to another logger class would fail here.
        EXPECT_EQ(typeid(*clone), typeid(*logger));
        // The requested prefix is dropped: a clone asked for with "prefix" still answers with an
        // empty one.
        EXPECT_EQ(clone->getPrefix(), "");
    }
}

TEST(mtsProxyBaseCommon, TheLoggerKeyRoutesTheClientsSuccessTrace)
{
    TestShareFolder share;
    share.Write("config.server", "");
    // The one file of the three with a Logger key. The two clients below differ in the properties
    // file they load, so the key alone decides where the same success trace ends up.
    share.Write("config.client", "Logger=Windows\n");
    share.Write("config.LCM", "");
    TemporaryFolder folder;
    const std::string debugFile = folder.Path + "/debug";
    share.Environment.Set("ORVEX_DEBUG_OUTPUT", debugFile);
    TestOwner owner("owner");
    Server server;
    ASSERT_TRUE(server.StartProxy(&owner));
    const std::string success = "ICE init - Client proxy initialization success.";
    {
        Client client(server.GetEndpointInfo());
        cmnLogCapture log;
        client.IceInitialize();
        ASSERT_TRUE(client.InitSuccessFlag);
        EXPECT_EQ(ReadFile(debugFile), "mtsProxyBaseClient: " + success);
        EXPECT_EQ(log.Text(), "");
        client.StopProxy();
    }
    {
        // Removed so that the file's absence at the end proves that the second client wrote
        // nothing to it.
        std::filesystem::remove(debugFile);
        Client client(server.GetEndpointInfo(), "TPC", "config.LCM");
        // The framework logger passes traces on at the debug level, so the capture has to let that
        // level through.
        cmnLogCapture log(CMN_LOG_LEVEL_RUN_DEBUG);
        client.IceInitialize();
        ASSERT_TRUE(client.InitSuccessFlag);
        EXPECT_NE(log.Text().find(cmnLogLevelToString(CMN_LOG_LEVEL_RUN_DEBUG) + " ICE: mtsProxyBaseClient :: " + success + "\n"),
                  std::string::npos) << log.Text();
        EXPECT_FALSE(std::filesystem::exists(debugFile));
        client.StopProxy();
    }
}

TEST(mtsProxyBaseCommon, ConfigurationFilesSetWhatTheEndpointsRelyOn)
{
    const std::string folder = BuildTree() + ShareSubfolder() + "/";
    for (const std::string name : {"config.LCM", "config.GCM", "config.client", "config.server"}) {
        SCOPED_TRACE(name);
        Ice::PropertiesPtr properties = Ice::createProperties();
        properties->load(folder + name);
        EXPECT_EQ(properties->getProperty("Ice.ImplicitContext"), "Shared");
        EXPECT_EQ(properties->getProperty("Ice.Default.EncodingVersion"), "1.0");
        EXPECT_EQ(properties->getProperty("Ice.Default.Host"), "127.0.0.1");
        EXPECT_EQ(properties->getProperty("Ice.MessageSizeMax"), "1024");
        EXPECT_EQ(properties->getProperty("Ice.Default.InvocationTimeout"), "60000");
        // a graceful close never waits long on a stalled peer
        EXPECT_EQ(properties->getProperty("Ice.Override.CloseTimeout"), "1000");
        for (const std::string pool : {"Ice.ThreadPool.Server.", "Ice.ThreadPool.Client."}) {
            // With a single thread in a pool, a dispatch that waits for a nested call served by
            // the same pool would deadlock.
            EXPECT_GE(properties->getPropertyAsInt(pool + "Size"), 2);
            EXPECT_GE(properties->getPropertyAsInt(pool + "SizeMax"), 2);
        }
        for (const std::string side : {"Ice.ACM.", "Ice.ACM.Client.", "Ice.ACM.Server."}) {
            // For Ice, 0 turns off the automatic closing of idle connections, so a quiet link is
            // not dropped by connection management.
            EXPECT_EQ(properties->getProperty(side + "Close"), "0");
        }
        // getProperty answers an empty string for a missing key, so this also holds when the files
        // do not mention Logger.
        EXPECT_EQ(properties->getProperty("Logger"), "");
        const bool isManagerServer = (name == "config.GCM");
        unsigned short port = 0;
        // Only config.GCM carries a port that parses. In the other files the lookup must give
        // ParsePort something it refuses, and the host must come back empty.
        EXPECT_EQ(mtsProxyBaseSupport::ParsePort(properties->getProperty("GCM.Port"), port), isManagerServer);
        EXPECT_EQ(properties->getProperty("GCM.Host"), isManagerServer ? "127.0.0.1" : "");
    }
}

TEST(mtsProxyBaseCommon, WorkerThreadsAreNamedByClassWithCountersOfTheirOwn)
{
    // Each tag makes the endpoint template a class of its own. As the tags are local to this test,
    // endpoints started by other tests cannot move these counters.
    struct TagA {};
    struct TagB {};
    BuildTreeAsRoot root;
    TestOwner owner("owner");
    TestServerEndpoint<TagA> first("MPC"), second("MPC");
    TestServerEndpoint<TagB> other("MPS");
    ASSERT_TRUE(first.StartProxy(&owner));
    // other starts between the two MPC endpoints on purpose: one counter for all classes would
    // name it MPS1 and the last one MPC2.
    ASSERT_TRUE(other.StartProxy(&owner));
    ASSERT_TRUE(second.StartProxy(&owner));
    EXPECT_STREQ(first.WorkerThread.GetName(), "MPC0");
    EXPECT_STREQ(second.WorkerThread.GetName(), "MPC1");
    EXPECT_STREQ(other.WorkerThread.GetName(), "MPS0");
}

TEST(mtsProxyBaseCommon, GuidStaysUntilEmptied)
{
    BuildTreeAsRoot root;
    Server server;
    const std::string guid = server.GetGUID();
    EXPECT_FALSE(guid.empty());
    EXPECT_EQ(server.GetGUID(), guid);
    // GetGUID makes a new value just when the stored one is empty, so clearing the field is how an
    // endpoint gets a fresh identity.
    server.IceGUID.clear();
    const std::string next = server.GetGUID();
    EXPECT_FALSE(next.empty());
    EXPECT_NE(next, guid);
}

TEST(mtsProxyBaseCommon, OwnerNamesTheEndpoint)
{
    BuildTreeAsRoot root;
    TestOwner owner("Owner");
    Client client("x:default -p 1");
    // Without an owner the endpoint answers with a name of its own; the owner's name and the
    // suffix then replace it as a whole.
    EXPECT_EQ(client.GetProxyName(), "TestClient");
    client.SetProxyOwner(&owner, ":suffix");
    EXPECT_EQ(client.GetProxyName(), "Owner:suffix");
}

TEST(mtsProxyBaseCommon, KeepAliveLoopsRunOncePerPeriod)
{
    BuildTreeAsRoot root;
    TestOwner owner("owner");
    Server server;
    ASSERT_TRUE(server.StartProxy(&owner));
    const auto start = std::chrono::steady_clock::now();
    Client client(server.GetEndpointInfo());
    ASSERT_TRUE(client.StartProxy(&owner));
    // Measured from before the client was made, so its start-up time counts too. At one refresh
    // per second, 3.5 s lies half a period from the nearest tick: refreshes at 0, 1, 2 and 3 s
    // make 4, and a first one after a full period makes 3, which are the bounds below.
    std::this_thread::sleep_until(start + std::chrono::milliseconds(3500));
    // Read before the wait below, which can last up to a second and would let another check in.
    const int checks = server.Checks;
    // A refresh may be on its way at this moment, counted by the server and not yet by the client:
    // the two counts are taken when they agree.
    int refreshes = 0;
    EXPECT_TRUE(osaTestWaitFor([&] {
        // Assigned inside the condition, so the value judged later is the one on which both sides
        // agreed and not a newer reading.
        refreshes = server.Refreshes;
        return client.Refreshes == refreshes;
    }, 1.0));
    EXPECT_GE(checks, 2);
    EXPECT_LE(checks, 3);
    EXPECT_GE(refreshes, 3);
    EXPECT_LE(refreshes, 4);
    EXPECT_EQ(client.ServerLost, 0);
}

// a client stopped and deleted at once, with its threads and its server's: no thread meets a
// freed endpoint (the sanitizer builds check it), and every thread has ended
TEST(mtsProxyBaseCommon, StopWaitsForTheEndpointsThreadsSoDeletingRightAfterIsSafe)
{
    BuildTreeAsRoot root;
    TestOwner owner("owner");
    Server * server = new Server;
    ASSERT_TRUE(server->StartProxy(&owner));
    Client * client = new Client(server->GetEndpointInfo());
    ASSERT_TRUE(client->StartProxy(&owner));
    // One refresh proves that the keep-alive thread is running, so the stop really has a thread to
    // wait for.
    ASSERT_TRUE(osaTestWaitFor([&] { return client->Refreshes > 0; }));
    client->StopProxy();
    EXPECT_EQ(client->GetProxyState(), Client::PROXY_FINISHED);
    // A timeout of zero allows no further waiting: the threads must already have ended when
    // StopProxy returned.
    EXPECT_TRUE(client->WaitForEndpointThreads(0.0));
    EXPECT_TRUE(IsDestroyed(client->CommunicatorSeen));
    delete client;
    server->StopProxy();
    EXPECT_TRUE(server->WaitForEndpointThreads(0.0));
    delete server;
}

TEST(mtsProxyBaseCommon, StopRunFromTheKeepAliveThreadLetsThatThreadEndByItself)
{
    BuildTreeAsRoot root;
    TestOwner owner("owner");
    Server server;
    ASSERT_TRUE(server.StartProxy(&owner));
    Client * client = new Client(server.GetEndpointInfo());
    // Makes the client stop itself out of its first refresh, on the keep-alive thread.
    client->StopAfterRefreshes = 1;
    ASSERT_TRUE(client->StartProxy(&owner));
    ASSERT_TRUE(osaTestWaitFor([&] { return client->GetProxyState() == Client::PROXY_FINISHED; }));
    // A thread cannot join itself, so here the state can read PROXY_FINISHED before the keep-alive
    // thread is gone. Hence up to 10 s are allowed, where a stop from outside gets none.
    EXPECT_TRUE(client->WaitForEndpointThreads(10.0));
    EXPECT_EQ(client->Refreshes, 1);
    delete client;

    // the same stop, deleted while the keep-alive thread may still be on its way out
    client = new Client(server.GetEndpointInfo());
    client->StopAfterRefreshes = 1;
    ASSERT_TRUE(client->StartProxy(&owner));
    // Waits for PROXY_FINISHING or later, relying on the order of the enum, so the delete can fall
    // while the stop is still under way. The deletion itself then has to cope with the thread that
    // is running it.
    ASSERT_TRUE(osaTestWaitFor([&] { return client->GetProxyState() >= Client::PROXY_FINISHING; }));
    delete client;
}

TEST(mtsProxyBaseCommon, AStartThatTimesOutFailsAndStopsWhatItStarted)
{
    BuildTreeAsRoot root;
    TestOwner owner("owner");
    Server server;
    ASSERT_TRUE(server.StartProxy(&owner));
    Client client(server.GetEndpointInfo());
    // The startup signal is withheld, so StartProxy can end only by using up its 0.2 s. The server
    // is up, which rules out an absent peer as the cause.
    client.RaiseStartup = false;
    client.StartupTimeoutUsed = 0.2;
    cmnLogCapture log(CMN_LOG_LEVEL_RUN_ERROR);
    EXPECT_FALSE(client.StartProxy(&owner));
    EXPECT_NE(log.Text().find("ICE: TestClientEndpoint: worker thread did not start the endpoint within 0.2 s"),
              std::string::npos) << log.Text();
    // The failed start has cleaned up by the time it returns: state finished, communicator
    // destroyed, and threads ended with no extra wait. The caller has nothing left to stop.
    EXPECT_EQ(client.GetProxyState(), Client::PROXY_FINISHED);
    EXPECT_TRUE(IsDestroyed(client.CommunicatorSeen));
    EXPECT_TRUE(client.WaitForEndpointThreads(0.0));
}
