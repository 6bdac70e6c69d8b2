// A connection between the provider's and the user's process (see mtsCrossProcessTestFixture.h).
#include "mtsCrossProcessTestFixture.h"

#include <mtsExecutionResult.h>

#include <regex>

namespace {

// The operations the provider process received on its link to the global manager, each with the
// number of its log line (ice_ping and the keep-alive's Refresh left out).
std::vector<std::pair<size_t, std::string>> ReceivedOperations(const Lines & log)
{
    std::vector<std::pair<size_t, std::string>> operations;
    bool inRequest = false;
    for (size_t index = 0; index < log.size(); ++index) {
        const std::string & line = log[index];
        if (line.find("received request") != std::string::npos) {
            inRequest = true;
        } else if (inRequest && (line.compare(0, 12, "operation = ") == 0)) {
            const std::string operation = line.substr(12);
            if ((operation != "ice_ping") && (operation != "Refresh")) {
                operations.emplace_back(index, operation);
            }
            inRequest = false;
        }
    }
    return operations;
}

} // namespace

// Connect, call, receive events, disconnect.
TEST_F(mtsCrossProcess, ConnectCallAndDisconnect)
{
    StartProvider();
    RunUser("session");
    const Lines user = User.ReportLines();
    EXPECT_TRUE(Has(user, "1 connect 1")) << User.Diagnostics();
    EXPECT_TRUE(Has(user, "1 proxy present")) << User.Diagnostics();
    // the user process serves the provided interface under a name of this connection
    const Lines ids = Starting(user, "1 connection id ");
    ASSERT_EQ(1u, ids.size()) << User.Diagnostics();
    const std::string id = ids.front();
    const Lines interfaces = Starting(user, "1 proxy interfaces ");
    ASSERT_EQ(1u, interfaces.size()) << User.Diagnostics();
    EXPECT_TRUE(std::regex_search(interfaces.front(), std::regex("(^| )ProvForConn" + id + "( |$)")))
        << User.Diagnostics();
    // every command proxy knows its function proxy in the provider, and carries the connection id
    for (const char * command : {"Reset", "SetValue", "GetValue", "Compute", "Scale"}) {
        EXPECT_TRUE(Has(user, std::string("1 command ") + command + " id=set client=" + id))
            << command << "\n" << User.Diagnostics();
    }
    // a queued write answers "queued"; the provider then runs it
    EXPECT_TRUE(Has(user, "1 SetValue 2")) << User.Diagnostics();
    EXPECT_TRUE(Has(user, "1 GetValue 2.5")) << User.Diagnostics();
    EXPECT_TRUE(Has(user, "1 Tick 1")) << User.Diagnostics();
    EXPECT_TRUE(Has(user, "1 Changed 1")) << User.Diagnostics();
    // a blocking void answers "succeeded" once the provider ran it (the read right after sees its
    // effect); the return calls bring the provider's values back
    EXPECT_TRUE(Has(user, "1 Reset 1")) << User.Diagnostics();
    EXPECT_TRUE(Has(user, "1 after Reset GetValue 0")) << User.Diagnostics();
    EXPECT_TRUE(Has(user, "1 Compute 1 10")) << User.Diagnostics();
    EXPECT_TRUE(Has(user, "1 Scale 1 6")) << User.Diagnostics();
    // disconnected: the functions answer "not bound", the proxy component is gone
    EXPECT_TRUE(Has(user, "1 disconnect 1")) << User.Diagnostics();
    EXPECT_TRUE(Has(user, "1 proxy removed 1")) << User.Diagnostics();
    for (const char * function : {"SetValue", "GetValue", "Reset", "Compute", "Scale"}) {
        EXPECT_TRUE(Has(user, std::string("1 after disconnect ") + function + " 3")) << function << "\n"
                                                                                     << User.Diagnostics();
    }
    EXPECT_EQ(1u, Starting(user, "RemoveConnectionEvent UserProc:User:Req - ProvProc:Provider:Prov").size())
        << User.Diagnostics();

    const Lines provider = Provider.ReportLines();
    // the event handler proxies of the provider process know their event generators in the user
    // process; they carry no client id
    EXPECT_TRUE(Has(provider, "handler Tick id=set client=0")) << Provider.Diagnostics();
    EXPECT_TRUE(Has(provider, "handler Changed id=set client=0")) << Provider.Diagnostics();
    // the user's proxy component came and went in the provider process
    const std::regex withProxy("(^| )UserProc\\.UserProxy( |$)");
    unsigned int appearances = 0;
    bool present = false;
    for (const std::string & components : Starting(provider, "components ")) {
        const bool now = std::regex_search(components, withProxy);
        appearances += (now && !present) ? 1 : 0;
        present = now;
    }
    EXPECT_EQ(1u, appearances) << Provider.Diagnostics();

    // The provider process was asked for the user's proxy component (before the first line that
    // names it), then for its required-interface proxy, which needs it, and for the description
    // of the interface to serve, which needs neither and goes with the former; its side of the
    // connection comes after all three.
    const Lines log = LinesOf(Provider.Log());
    const auto named = std::find_if(log.begin(), log.end(), [](const std::string & line) {
        return line.find("UserProc.UserProxy") != std::string::npos;
    });
    ASSERT_NE(log.end(), named);
    const size_t namedAt = static_cast<size_t>(named - log.begin());
    const auto operations = ReceivedOperations(log);
    const auto first = [&operations, &log](const std::string & name) {
        const auto found = std::find_if(operations.begin(), operations.end(),
                                        [&name](const auto & operation) { return operation.second == name; });
        return (found == operations.end()) ? log.size() : found->first;
    };
    const size_t componentProxy = first("CreateComponentProxy");
    const size_t requiredProxy = first("CreateInterfaceRequiredProxy");
    const size_t description = first("GetInterfaceProvidedDescription");
    const size_t serverSide = first("ConnectServerSideInterface");
    EXPECT_LT(componentProxy, namedAt);
    EXPECT_LT(componentProxy, requiredProxy);
    EXPECT_LT(requiredProxy, serverSide);
    EXPECT_LT(description, serverSide);
    EXPECT_LT(serverSide, log.size());
}

// The provider dies while a void-return call waits for its result: the call ends, the global
// manager forgets the process and the user process's proxy of its component goes.
TEST_F(mtsCrossProcess, LossOfTheProviderWhileACallWaits)
{
    StartProvider({"--compute-delay", "30"});
    ASSERT_TRUE(User.Start("user", {"loss"}));
    ASSERT_TRUE(Provider.WaitForReport("Compute started", StartBound)) << User.Diagnostics() << Provider.Diagnostics();
    ASSERT_TRUE(Provider.Process.Signal(SIGKILL));
    ASSERT_TRUE(User.WaitForReport("done", ScenarioBound)) << User.Diagnostics();
    const Lines user = User.ReportLines();
    EXPECT_TRUE(Has(user, "connect 1")) << User.Diagnostics();
    // the waiting call ends with "network error" soon after the loss, not at its own time limit
    const Lines compute = Starting(user, "Compute ");
    ASSERT_EQ(1u, compute.size()) << User.Diagnostics();
    std::smatch answer;
    const std::string line = compute.front();
    ASSERT_TRUE(std::regex_match(line, answer, std::regex("([0-9]+) after ([0-9.e+-]+)"))) << User.Diagnostics();
    EXPECT_EQ(std::to_string(mtsExecutionResult::RESULT_NETWORK_ERROR), answer[1].str()) << User.Diagnostics();
    EXPECT_LT(std::stod(answer[2].str()), 3.0) << User.Diagnostics();
    const Lines processes = Starting(user, "processes ");
    ASSERT_EQ(1u, processes.size()) << User.Diagnostics();
    EXPECT_EQ("GCM UserProc (dropped 1)", processes.front()) << User.Diagnostics();
    EXPECT_TRUE(Has(user, "proxy removed 1")) << User.Diagnostics();
    EXPECT_EQ("signal 9", Provider.Process.WaitForExit(5.0));
}

// The provider process removes the user's proxy component once the connection is gone. The
// disconnection reaches that process twice, from its manager component and from the global
// manager; the two once destroyed the same copy of the provided interface, and the process died.
TEST_F(mtsCrossProcess, TheProviderRemovesTheUsersProxyAfterTheDisconnect)
{
    StartProvider();
    RunUser("session");
    const std::regex withProxy("(^| )UserProc\\.UserProxy( |$)");
    EXPECT_TRUE(osaTestWaitFor([this, &withProxy] {
        const Lines seen = Starting(Provider.ReportLines(), "components ");
        return !seen.empty() && !std::regex_search(seen.back(), withProxy);
    }, 5.0)) << Provider.Diagnostics();
}

namespace {

// The cross-process fixture with every process counting its invocations into one folder of the
// test's own (the variable is read by each process before its first link).
class mtsCrossProcessCounted: public mtsCrossProcess
{
protected:
    void SetUp(void) override {
        setenv("ORVEX_INVOCATION_COUNTS", Counts.Path.c_str(), 1);
        mtsCrossProcess::SetUp();
    }
    void TearDown(void) override {
        mtsCrossProcess::TearDown();
        unsetenv("ORVEX_INVOCATION_COUNTS");
    }
    mtsProxyBaseTest::TemporaryFolder Counts;
};

// One connection waited on 54 invocations when every request waited for the one before it, and on
// 28 once independent requests went out together and registrations asked nothing the process
// knew already; two more are allowed for the threads' order (the end marker, sent on a thread of
// its own, counts a wait of its own). The count is summed
// over the threads of the three processes, so that the two branches the global manager runs at
// once (a proxy made in each process) are both in it: the round trips one after another are fewer
// still (connectionBench measures them across delayed links).
constexpr long MaximumWaitsOfOneConnection = 30;

// the number after the prefix on the report's one line that starts with it; -1 for none
long CountIn(const Lines & report, const std::string & prefix)
{
    const Lines found = Starting(report, prefix);
    return (found.size() == 1) ? std::atol(found.front().c_str()) : -1;
}

} // namespace

// A connection between two processes that have none yet costs few round trips one after another:
// the registry's look-ups of a component's interfaces go out together (none at all for a
// component it has just taken), as do the global manager's requests that need no other's answer
// (the two component proxies and the two descriptions, then the two interface proxies).
TEST_F(mtsCrossProcessCounted, OneConnectionWaitsOnFewInvocations)
{
    StartProvider();
    RunUser("count");
    const Lines user = User.ReportLines();
    EXPECT_TRUE(Has(user, "connect 1")) << User.Diagnostics();
    const long waits = CountIn(user, "connection waits ");
    const long invocations = CountIn(user, "connection invocations ");
    // the counting works: the connection's own steps are there, each once
    for (const char * operation : {"Connect", "CreateInterfaceProvidedProxy", "CreateInterfaceRequiredProxy",
                                   "GetInterfaceProvidedDescription", "GetInterfaceRequiredDescription",
                                   "ConnectServerSideInterfaceRequest", "FetchFunctionProxyPointers"}) {
        EXPECT_LE(1, CountIn(user, std::string("connection operation ") + operation + " "))
            << operation << "\n" << User.Diagnostics();
    }
    EXPECT_LT(0, waits) << User.Diagnostics();
    EXPECT_LE(waits, invocations) << User.Diagnostics();
    EXPECT_LE(waits, MaximumWaitsOfOneConnection) << User.Diagnostics();
}
