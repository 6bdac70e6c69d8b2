// Peers of a connection across processes that die: the global manager's host (orvexGCM), a
// provider and users, each a process of its own run from mtsFaultPeer on 127.0.0.1 at a port
// chosen here. A provider killed while a user's blocking call runs, users killed while the
// provider's events flow to them, a provider lost and started again, twenty times over, users
// that leave (cleanly or killed) forty times over, a user started again under its name, a
// second process refused the name of a running one, connections cut while a return call runs on
// the provider, and a call dropped unrun that must not take another call's value.
#include "mtsFaultPeerTestFixture.h"

#include <mtsExecutionResult.h>

#include <osaSleep.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

namespace {

// The disconnections of the user's "Req" from the provider's proxy that the log tells of: by the
// manager component client, when the lost link had the global manager disconnect it, or by the
// local manager, when the proxy went with the provider's process.
size_t Disconnections(const std::string & log)
{
    static const std::regex line("(DisconnectLocally: successfully disconnected required/provided: "
                                 "|Disconnect: disconnected )User:Req - ProvProc[0-9]*\\.ProviderProxy:ProvForConn[0-9]+\n");
    return static_cast<size_t>(std::distance(std::sregex_iterator(log.begin(), log.end(), line), std::sregex_iterator()));
}

// A user's call waits on its provider, which is killed: the call ends with a network error soon
// after, whether or not the user's required interface has the system event handlers (without
// them no event of the peer would ever end the wait), and the connection is undone in the user's
// process as a disconnection undoes it: the provider's proxy goes, the functions answer "not bound".
struct BlockingCase {
    const char * Kind;
    const char * Command;
    bool SystemHandlers;
};

void PrintTo(const BlockingCase & call, std::ostream * stream)
{
    *stream << call.Kind << (call.SystemHandlers ? " with the system event handlers" : "");
}

// every call that waits for its provider, through either kind of required interface (a read,
// answered in the call itself, needs no system event handlers)
const BlockingCase BlockingCases[] = {
    {"void", "Void", false},       {"void", "Void", true},
    {"write", "Write", false},     {"write", "Write", true},
    {"void-return", "VoidReturn", false}, {"void-return", "VoidReturn", true},
    {"write-return", "WriteReturn", false}, {"write-return", "WriteReturn", true},
    {"read", "Read", false},
};

std::string BlockingCaseName(const ::testing::TestParamInfo<BlockingCase> & info)
{
    const std::string name = std::regex_replace(info.param.Kind, std::regex("-"), "");
    return name + (info.param.SystemHandlers ? "WithSystemEventHandlers" : "Plain");
}

class mtsFaultPeerBlocking: public mtsFaultPeer, public ::testing::WithParamInterface<BlockingCase>
{
protected:
    // The provider, whose commands take that long, and a user connected to it that has made the
    // case's call, which the provider has started.
    void StartCall(mtsTestChildProcess & provider, mtsTestChildProcess & user, const std::string & delay) {
        const BlockingCase & call = GetParam();
        ASSERT_NO_FATAL_FAILURE(StartProvider(provider, {"--delay", delay}));
        ASSERT_TRUE(StartUser(user, "UserProc", {"--mode", std::string("call:") + call.Kind, "--system-handlers",
                                                 call.SystemHandlers ? "1" : "0"}));
        ASSERT_TRUE(user.WaitForLine("connected 1", StartBound)) << user.ErrorText();
        ASSERT_TRUE(provider.WaitForLine(std::string(call.Command) + " started", StepBound)) << provider.ErrorText();
    }
};

TEST_P(mtsFaultPeerBlocking, TheCallEndsWhenItsProviderIsKilled)
{
    const BlockingCase & call = GetParam();
    mtsTestChildProcess provider;
    mtsTestChildProcess user;
    ASSERT_NO_FATAL_FAILURE(StartCall(provider, user, "600"));
    ASSERT_TRUE(provider.Signal(SIGKILL));
    const auto killed = std::chrono::steady_clock::now();
    std::string line;
    ASSERT_TRUE(user.WaitForLine("call ", StepBound, &line)) << user.ErrorText();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
    EXPECT_EQ(std::string("call ") + call.Kind + " result=" + Code(mtsExecutionResult::RESULT_NETWORK_ERROR), line);
    EXPECT_LT(seconds, LossBound * osaTestWaitScale);
    ASSERT_TRUE(user.WaitForLine("lost ", StepBound, &line)) << user.ErrorText();
    EXPECT_EQ("lost unbound=1 call=" + Code(mtsExecutionResult::RESULT_NOT_BOUND), line);
    EXPECT_EQ("exit 0", user.WaitForExit(StopBound)) << user.ErrorText();
    const std::string log = LogOf("UserProc");
    EXPECT_EQ(1u, Disconnections(log)) << log;
    EXPECT_EQ(std::string::npos, log.find("proxy not deleted")) << log;
}

INSTANTIATE_TEST_SUITE_P(
    , mtsFaultPeerBlocking,
    ::testing::ValuesIn(BlockingCases),
    BlockingCaseName);

// The same calls on a provider that answers: each ends with its result as soon as the provider has
// run it, through either kind of required interface. Across processes the provider's completion
// comes back as the system events; a plain interface is given their handlers when it is connected.
class mtsFaultPeerAnswered: public mtsFaultPeerBlocking {};

TEST_P(mtsFaultPeerAnswered, TheCallEndsWhenItsProviderAnswers)
{
    const BlockingCase & call = GetParam();
    mtsTestChildProcess provider;
    mtsTestChildProcess user;
    ASSERT_NO_FATAL_FAILURE(StartCall(provider, user, "0.05"));
    const auto started = std::chrono::steady_clock::now();
    std::string line;
    ASSERT_TRUE(user.WaitForLine("call ", StepBound, &line)) << user.ErrorText();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(std::string("call ") + call.Kind + " result=" + Code(mtsExecutionResult::RESULT_SUCCEEDED), line);
    EXPECT_LT(seconds, LossBound * osaTestWaitScale);
    // the user then waits for the connection to go
    ASSERT_TRUE(provider.Signal(SIGKILL));
    ASSERT_TRUE(user.WaitForLine("lost ", StepBound, &line)) << user.ErrorText();
    EXPECT_EQ("exit 0", user.WaitForExit(StopBound)) << user.ErrorText();
}

INSTANTIATE_TEST_SUITE_P(
    , mtsFaultPeerAnswered,
    ::testing::ValuesIn(BlockingCases),
    BlockingCaseName);

// Eight users take the provider's write event at full rate and are killed: the
// provider's proxies of them leave its events and go, the provider lives on and serves a new user,
// and the global manager's host lives on (checked at the end of every test).
TEST_F(mtsFaultPeer, UsersKilledWhileEventsFlowLeaveTheProviderServing)
{
    const size_t users = 8;
    mtsTestChildProcess provider;
    StartProvider(provider, {"--period", "0.001", "--raise", "1"});
    {
        const int round = 1;
        std::vector<std::unique_ptr<mtsTestChildProcess> > killed;
        // one joins and connects after the other: the global manager takes one connection at a time
        for (size_t index = 1; index <= users; ++index) {
            killed.emplace_back(new mtsTestChildProcess);
            ASSERT_TRUE(StartUser(*killed.back(), "UserProc" + std::to_string(index), {"--mode", "events"}));
            ASSERT_TRUE(killed.back()->WaitForLine("connected 1", StepBound)) << Said(*killed.back());
        }
        for (auto & user : killed) {
            ASSERT_TRUE(user->WaitForLine("events 1", StepBound)) << Said(*user);
        }
        for (auto & user : killed) {
            ASSERT_TRUE(user->Signal(SIGKILL));
        }
        for (auto & user : killed) {
            EXPECT_EQ("signal 9", user->WaitForExit(StopBound));
        }
        // the provider sees its users' proxy components go
        const std::regex userProxy(" UserProc[0-9]+\\.UserProxy");
        std::string components;
        const bool gone = osaTestWaitFor([&] {
            std::string line;
            while (provider.ReadLine(line, 0.01)) {
                if (line.compare(0, 10, "components") == 0) {
                    components = line;
                }
            }
            return !std::regex_search(components, userProxy);
        }, StepBound);
        EXPECT_TRUE(gone) << "round " << round << ": " << components;
        ASSERT_EQ("running", provider.WaitForExit(0.0)) << "round " << round << ": " << provider.ErrorText();
    }
    mtsTestChildProcess user;
    ASSERT_TRUE(StartUser(user, "UserProcNew", {"--mode", "events"}));
    EXPECT_TRUE(user.WaitForLine("events 1", StepBound)) << user.ErrorText();
    EXPECT_TRUE(user.WaitForLine("read result=" + Code(mtsExecutionResult::RESULT_SUCCEEDED), StepBound))
        << user.ErrorText();
    user.Signal(SIGTERM);
    EXPECT_EQ("exit 0", user.WaitForExit(StopBound)) << user.ErrorText();
    provider.Signal(SIGTERM);
    EXPECT_EQ("exit 0", provider.WaitForExit(StopBound)) << provider.ErrorText();
    EXPECT_EQ(std::string::npos, LogOf("ProvProc").find("proxy not deleted"));
}

// Two users take the provider's write event, raised every 1 ms cycle, and one of them is stopped
// (SIGSTOP) for longer than the loss bound: the provider's cycles go on without a long gap, the
// other user's blocking calls and events stay on time, and the stopped user is dropped (its proxy
// component leaves the provider) with the events it did not take counted in a warning. Killed
// then, it leaves the provider serving a new user.
TEST_F(mtsFaultPeer, AStoppedUserHoldsNeitherItsProviderNorTheOtherUsers)
{
    // seconds the user stays stopped (the link's loss bound is 6 s); the longest gap allowed
    // between two cycles, two events or in a blocking call
    const double stoppedFor = 12.0;
    const double onTime = 1.0 * osaTestWaitScale;
    mtsTestChildProcess provider;
    StartProvider(provider, {"--period", "0.001", "--raise", "1", "--log-classes",
                             std::string(LogClasses) + ",mtsComponentInterfaceProxyClient"});
    mtsTestChildProcess watching;
    mtsTestChildProcess stopped;
    ASSERT_TRUE(StartUser(watching, "UserProcWatch", {"--mode", "watch"}));
    ASSERT_TRUE(watching.WaitForLine("connected 1", StepBound)) << Said(watching);
    ASSERT_TRUE(StartUser(stopped, "UserProcStopped", {"--mode", "events"}));
    ASSERT_TRUE(stopped.WaitForLine("connected 1", StepBound)) << Said(stopped);
    ASSERT_TRUE(stopped.WaitForLine("events 1", StepBound)) << Said(stopped);
    ASSERT_TRUE(watching.WaitForLine("events 1", StepBound)) << Said(watching);
    // the watching user's first report, and the provider's proxy of the user to be stopped, are
    // from before the stop
    ASSERT_TRUE(watching.WaitForLine("watch calls=", StepBound)) << Said(watching);
    ASSERT_TRUE(provider.WaitForLine(" UserProcStopped.UserProxy", StepBound)) << Said(provider);
    ASSERT_TRUE(stopped.Signal(SIGSTOP));
    const auto stop = std::chrono::steady_clock::now();
    const auto since = [&stop] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - stop).count();
    };
    // what the provider and the watching user report meanwhile
    const std::regex cyclesForm("cycles ([0-9]+) gap ([0-9]+)");
    const std::regex watchForm("watch calls=([0-9]+) failed=([0-9]+) slowest=([0-9]+) events=([0-9]+) gap=([0-9]+)");
    const std::regex stoppedProxy(" UserProcStopped\\.UserProxy");
    unsigned long cyclesAtStop = 0, cycles = 0, cycleGap = 0;
    unsigned long calls = 0, failed = 0, slowest = 0, eventsAtStop = 0, events = 0, eventGap = 0;
    std::string components;
    double droppedAfter = -1.0;
    while ((since() < stoppedFor) || ((droppedAfter < 0.0) && (since() < StepBound * osaTestWaitScale))) {
        std::string line;
        std::smatch match;
        while (provider.ReadLine(line, 0.02)) {
            if (std::regex_match(line, match, cyclesForm)) {
                cycles = std::stoul(match[1]);
                cyclesAtStop = cyclesAtStop ? cyclesAtStop : cycles;
                cycleGap = std::max(cycleGap, std::stoul(match[2]));
            } else if (line.compare(0, 10, "components") == 0) {
                components = line;
                if ((droppedAfter < 0.0) && !std::regex_search(components, stoppedProxy)) {
                    droppedAfter = since();
                }
            }
        }
        while (watching.ReadLine(line, 0.02)) {
            if (std::regex_match(line, match, watchForm)) {
                calls += std::stoul(match[1]);
                failed += std::stoul(match[2]);
                slowest = std::max(slowest, std::stoul(match[3]));
                events = std::stoul(match[4]);
                eventsAtStop = eventsAtStop ? eventsAtStop : events;
                eventGap = std::max(eventGap, std::stoul(match[5]));
            }
        }
    }
    const std::string said = "provider: " + std::to_string(cycles - cyclesAtStop) + " cycles while the user was stopped, "
        + "the longest gap " + std::to_string(cycleGap) + " ms; watching user: " + std::to_string(calls)
        + " calls, the slowest " + std::to_string(slowest) + " ms, " + std::to_string(events - eventsAtStop)
        + " events, the longest gap " + std::to_string(eventGap) + " ms; the stopped user dropped after "
        + std::to_string(droppedAfter) + " s (" + components + ")";
    std::printf("%s\n", said.c_str());
    // the provider's cycles: no gap near the loss bound, and about one every millisecond
    EXPECT_LT(cycleGap, onTime * 1000.0) << said;
    EXPECT_GT(cycles - cyclesAtStop, static_cast<unsigned long>(stoppedFor * 1000.0 / 4.0 / osaTestWaitScale)) << said;
    // the watching user: its calls answered on time and its events on time throughout
    EXPECT_EQ(0u, failed) << said;
    EXPECT_GT(calls, static_cast<unsigned long>(stoppedFor * 5.0 / osaTestWaitScale)) << said;
    EXPECT_LT(slowest, onTime * 1000.0) << said;
    EXPECT_LT(eventGap, onTime * 1000.0) << said;
    EXPECT_GT(events - eventsAtStop, static_cast<unsigned long>(stoppedFor * 1000.0 / 4.0 / osaTestWaitScale)) << said;
    // the stopped user dropped, and what it did not take counted in the provider's log
    EXPECT_GE(droppedAfter, 0.0) << said;
    const std::regex notSent("UserProcStopped[^\\n]*: [1-9][0-9]* event\\(s\\) not sent to the peer");
    const std::string providerLog = LogOf("ProvProc");
    EXPECT_TRUE(std::regex_search(providerLog, notSent)) << providerLog.substr(0, 20000);

    ASSERT_TRUE(stopped.Signal(SIGKILL));
    EXPECT_EQ("signal 9", stopped.WaitForExit(StopBound));
    mtsTestChildProcess user;
    ASSERT_TRUE(StartUser(user, "UserProcNew", {"--mode", "events"}));
    EXPECT_TRUE(user.WaitForLine("events 1", StepBound)) << Said(user);
    EXPECT_TRUE(user.WaitForLine("read result=" + Code(mtsExecutionResult::RESULT_SUCCEEDED), StepBound))
        << Said(user);
    for (mtsTestChildProcess * program : {&user, &watching, &provider}) {
        program->Signal(SIGTERM);
        EXPECT_EQ("exit 0", program->WaitForExit(StopBound)) << Said(*program);
    }
    EXPECT_EQ(std::string::npos, LogOf("ProvProc").find("proxy not deleted"));
}

// The provider is killed and another one started, twenty times: each time the user's interface is
// disconnected and the provider's proxy freed, the user connects to the new provider, and the
// user's threads, open files and memory stay as they were after the first rounds. Each provider
// joins under a name of its own: the global manager forgets a killed process by its own bound,
// which is not what is tested here.
TEST_F(mtsFaultPeer, ALostProviderIsDisconnectedFreedAndConnectedAgain)
{
    const int cycles = 20;
    const std::string go = Folder("go");
    mtsTestChildProcess user;
    ASSERT_TRUE(StartUser(user, "UserProc", {"--mode", "cycles:" + std::to_string(cycles), "--go-folder", go}));
    const std::regex lostForm("lost ([0-9]+) unbound=([01]) call=([0-9-]+) threads=([0-9]+) fds=([0-9]+) rss=([0-9]+)");
    struct Resources {
        unsigned long Threads, Fds, Rss;
    };
    std::vector<Resources> after;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        const std::string index = std::to_string(cycle);
        mtsTestChildProcess provider;
        StartProvider(provider, {}, "ProvProc" + index);
        std::ofstream(go + "/go" + index) << "ProvProc" + index << std::endl;
        ASSERT_TRUE(user.WaitForLine("connected " + index + " 1", StepBound)) << Said(user) << LogOf("UserProc");
        ASSERT_TRUE(user.WaitForLine("read " + index + " result=" + Code(mtsExecutionResult::RESULT_SUCCEEDED),
                                     StepBound)) << user.ErrorText();
        ASSERT_TRUE(provider.Signal(SIGKILL));
        EXPECT_EQ("signal 9", provider.WaitForExit(StopBound));
        std::string line;
        ASSERT_TRUE(user.WaitForLine("lost " + index + " ", StepBound, &line)) << user.ErrorText();
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, lostForm)) << line;
        EXPECT_EQ("1", match[2].str()) << line;
        EXPECT_EQ(Code(mtsExecutionResult::RESULT_NOT_BOUND), match[3].str()) << line;
        after.push_back({std::stoul(match[4]), std::stoul(match[5]), std::stoul(match[6])});
    }
    ASSERT_TRUE(user.WaitForLine("done", StepBound)) << user.ErrorText();
    EXPECT_EQ("exit 0", user.WaitForExit(StopBound)) << user.ErrorText();
    // The first rounds fill what a process keeps once (thread pools, caches); settled is the most
    // of rounds 3 to 7. A thread or connection on its way out may still be listed when a round
    // reports, so two of each are allowed beyond it: one left behind per round would be fifteen.
    Resources settled = after[2];
    for (size_t round = 3; round < 7; ++round) {
        settled.Threads = std::max(settled.Threads, after[round].Threads);
        settled.Fds = std::max(settled.Fds, after[round].Fds);
    }
    settled.Rss = after[4].Rss;
    const Resources & last = after.back();
    EXPECT_LE(last.Threads, settled.Threads + 2);
    EXPECT_LE(last.Fds, settled.Fds + 2);
    // the sanitizers keep freed memory aside for a while: the memory is compared in the main build
    if (osaTestWaitScale == 1.0) {
        EXPECT_LT(last.Rss, settled.Rss + 2048) << "kB after round 5: " << settled.Rss << ", after round 20: " << last.Rss;
    }
    const std::string log = LogOf("UserProc");
    EXPECT_EQ(std::string::npos, log.find("proxy not deleted")) << log;
    EXPECT_LE(static_cast<size_t>(cycles), Disconnections(log));
}

// The provider started again under its name while its user tries to connect once a second, twenty
// times (eight under the sanitizers): the user's attempt lands at any point of the provider's
// start, where the global manager has the provider's process make a proxy of the user while its
// manager component client starts. Each provider starts (its manager component client too) or
// fails and ends; either way SIGTERM ends it within the stop bound.
TEST_F(mtsFaultPeer, AProviderStartedAgainWhileItsUserConnectsStartsOrEnds)
{
    const int cycles = (osaTestWaitScale == 1.0) ? 20 : 8;
    const std::string go = Folder("go");
    mtsTestChildProcess user;
    ASSERT_TRUE(StartUser(user, "UserProc", {"--mode", "cycles:" + std::to_string(cycles), "--go-folder", go}));
    int started = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        const std::string index = std::to_string(cycle);
        // the user tries from now on; the provider starts meanwhile
        std::ofstream(go + "/go" + index) << "ProvProc" << std::endl;
        mtsTestChildProcess provider;
        const std::string folder = Folder("ProvProc");
        std::filesystem::remove(folder + "/orvexLog.txt");
        ASSERT_TRUE(provider.Start(MTS_FAULT_PEER, {"provider", "--process", "ProvProc", "--log-classes", LogClasses}, folder));
        const bool ready = provider.WaitForLine("ready", StartBound);
        const std::string ended = provider.WaitForExit(0.0);
        // started, or failed and ended
        EXPECT_TRUE(ready || ((ended != "running") && (ended != "exit 0")))
            << "round " << cycle << ": neither ready nor ended (" << ended << ")\n" << Said(provider)
            << ErrorLinesNaming(LogOf("ProvProc"), "");
        if (ready) {
            ++started;
            EXPECT_EQ("", ErrorLinesNaming(LogOf("ProvProc"), "cannot be started")) << "round " << cycle;
            EXPECT_TRUE(user.WaitForLine("read " + index + " result=" + Code(mtsExecutionResult::RESULT_SUCCEEDED),
                                         StepBound)) << "round " << cycle << "\n" << Said(user);
        }
        provider.Signal(SIGTERM);
        const std::string stopped = provider.WaitForExit(StopBound);
        EXPECT_TRUE(ready ? (stopped == "exit 0") : (stopped != "running"))
            << "round " << cycle << ": " << stopped << "\n" << Said(provider) << ErrorLinesNaming(LogOf("ProvProc"), "");
        ASSERT_TRUE(user.WaitForLine("lost " + index + " ", StepBound)) << "round " << cycle << "\n" << Said(user);
    }
    std::cout << started << " of " << cycles << " providers started" << std::endl;
    ASSERT_TRUE(user.WaitForLine("done", StepBound)) << user.ErrorText();
    EXPECT_EQ("exit 0", user.WaitForExit(StopBound)) << user.ErrorText();
}

// A provider that ends in order (SIGTERM) while a process holds two connections to it, made before
// that process's components started: the provider's proxy there, made for the first connection,
// runs and serves the second, and the global manager tears both down with the proxy's link to the
// manager component client. Six times (three under the sanitizers; the demo's case of the
// controller's end runs twenty): the provider ends with 0 and the user's process logs no error line.
TEST_F(mtsFaultPeer, AProvidersOrderlyEndLogsNoErrorAtItsUsers)
{
    const int cycles = (osaTestWaitScale == 1.0) ? 6 : 3;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        mtsTestChildProcess provider;
        ASSERT_NO_FATAL_FAILURE(StartProvider(provider, {}));
        mtsTestChildProcess user;
        std::filesystem::remove(Folder("UserProc") + "/orvexLog.txt");
        ASSERT_TRUE(StartUser(user, "UserProc", {"--mode", "pair"}));
        ASSERT_TRUE(user.WaitForLine("connected 1", StepBound)) << "round " << cycle << "\n" << Said(user);
        provider.Signal(SIGTERM);
        EXPECT_EQ("exit 0", provider.WaitForExit(StopBound)) << "round " << cycle << "\n" << Said(provider);
        EXPECT_TRUE(user.WaitForLine("lost unbound=1", StepBound)) << "round " << cycle << "\n" << Said(user);
        user.Signal(SIGTERM);
        EXPECT_EQ("exit 0", user.WaitForExit(StopBound)) << "round " << cycle << "\n" << Said(user);
        EXPECT_EQ("", ErrorLinesNaming(LogOf("UserProc"), "")) << "round " << cycle;
    }
}

// ---------------------------------------------------------------------------------------------
// A connection cut while one of its return calls runs on the provider's thread: by the user's
// six-name Disconnect, by the user killed, by the user's orderly Cleanup, or by the provider's
// orderly end. The call runs a few hundred milliseconds, and each row cuts it at 30 moments spread
// over that run, split into slices that run side by side. Each cut leaves the side that stays (the
// provider, or in the last row the user) running, answers the waiting caller within the loss bound,
// with a failure code or with its own call's value but never another's, and a new connection then
// works. Under the sanitizers a use of what the cut freed is a report, which fails the run.

enum class Cut { DISCONNECT, USER_KILLED, USER_CLEANUP, PROVIDER_ENDS };

struct CutCase {
    const char * Name;
    Cut How;
    const char * Kind;
    const char * Command;
    int Slice;
};

void PrintTo(const CutCase & cut, std::ostream * stream)
{
    *stream << cut.Name << " during " << cut.Kind << ", slice " << cut.Slice;
}

// seconds the provider's call runs; the moments, spread over its first nine tenths, of all slices
const double CutCallSeconds = 0.5;
const int CutMoments = 30;
const int CutSlices = 3;

#define CUT_ROW(name, how) \
    {name, how, "void-return", "VoidReturn", 0}, {name, how, "void-return", "VoidReturn", 1}, \
    {name, how, "void-return", "VoidReturn", 2}, {name, how, "write-return", "WriteReturn", 0}, \
    {name, how, "write-return", "WriteReturn", 1}, {name, how, "write-return", "WriteReturn", 2}

const CutCase CutCases[] = {
    CUT_ROW("Disconnect", Cut::DISCONNECT),
    CUT_ROW("UserKilled", Cut::USER_KILLED),
    CUT_ROW("UserCleanup", Cut::USER_CLEANUP),
    CUT_ROW("ProviderEnds", Cut::PROVIDER_ENDS),
};

#undef CUT_ROW

std::string CutCaseName(const ::testing::TestParamInfo<CutCase> & info)
{
    return std::string(info.param.Name) + (std::string(info.param.Kind) == "void-return" ? "VoidReturn" : "WriteReturn")
        + std::to_string(info.param.Slice);
}

class mtsFaultPeerCut: public mtsFaultPeer, public ::testing::WithParamInterface<CutCase>
{
protected:
    // this slice's moments, in seconds into the call
    std::vector<double> Moments(void) const {
        std::vector<double> moments;
        for (int index = GetParam().Slice; index < CutMoments; index += CutSlices) {
            moments.push_back(0.9 * CutCallSeconds * index / (CutMoments - 1));
        }
        return moments;
    }
    // the value a call with that argument answers when it ran
    double OwnValue(double argument) const {
        return (std::string(GetParam().Kind) == "void-return") ? 42.0 : 2.0 * argument;
    }
    // Checks a line "call <index> result=<code> value=<v> after=<ms>" (or "call result=..."): a
    // failure code, or success with the value of its own call (argument). Answers whether it failed.
    bool CheckCallLine(const std::string & line, double argument, const std::string & context) {
        static const std::regex form("call (?:[a-z0-9]+ )?result=([0-9-]+) value=([0-9.e+-]+) after=([0-9]+)");
        std::smatch match;
        EXPECT_TRUE(std::regex_match(line, match, form)) << context << ": " << line;
        if (match.empty()) {
            return false;
        }
        const int result = std::stoi(match[1]);
        if (result == mtsExecutionResult::RESULT_SUCCEEDED) {
            EXPECT_EQ(OwnValue(argument), std::stod(match[2])) << context << ": an answer that is not its call's: " << line;
            return false;
        }
        EXPECT_NE(mtsExecutionResult::RESULT_QUEUED, result) << context << ": " << line;
        return true;
    }
    // the provider lived through the cuts and ends in order
    void EndProvider(mtsTestChildProcess & provider, const std::string & context) {
        EXPECT_EQ("running", provider.WaitForExit(0.0)) << context << ": " << Said(provider);
        provider.Signal(SIGTERM);
        EXPECT_EQ("exit 0", provider.WaitForExit(StopBound)) << context << ": " << Said(provider);
    }
    std::string MomentList(void) const {
        std::string list;
        for (double moment : Moments()) {
            list += (list.empty() ? "" : ",") + std::to_string(moment);
        }
        return list;
    }
    double SecondsSince(std::chrono::steady_clock::time_point since) const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    }
    void RunDisconnect(void);
    void RunUserDeparture(bool killed);
    void RunProviderEnds(void);
};

// One user cuts its own connection by the six names at each moment after its call was sent, and
// connects again; the last connection's call is answered.
void mtsFaultPeerCut::RunDisconnect(void)
{
    const CutCase & cut = GetParam();
    mtsTestChildProcess provider;
    ASSERT_NO_FATAL_FAILURE(StartProvider(provider, {"--delay", std::to_string(CutCallSeconds)}));
    mtsTestChildProcess user;
    ASSERT_TRUE(StartUser(user, "UserProc", {"--mode", std::string("rounds:") + cut.Kind, "--act", "disconnect",
                                             "--moments", MomentList()}));
    const std::vector<double> moments = Moments();
    size_t failed = 0;
    for (size_t round = 1; round <= moments.size() + 1; ++round) {
        const bool last = round > moments.size();
        const std::string index = last ? std::string("last") : std::to_string(round);
        const std::string context = "round " + index + (last ? std::string() : " at " + std::to_string(moments[round - 1]) + " s");
        ASSERT_TRUE(user.WaitForLine("connected " + index + " 1", StepBound)) << context << ": " << Said(user);
        std::string line;
        if (!last) {
            ASSERT_TRUE(user.WaitForLine("disconnect " + index + " ", StepBound, &line)) << context << ": " << Said(user);
            EXPECT_EQ("disconnect " + index + " 1", line) << context;
        }
        ASSERT_TRUE(user.WaitForLine("call " + index + " ", StepBound, &line)) << context << ": " << Said(user);
        const bool cutOff = CheckCallLine(line, static_cast<double>(round), context);
        failed += cutOff ? 1 : 0;
        if (last) {
            EXPECT_FALSE(cutOff) << context << ": " << line;
        } else {
            const std::smatch after = [&line] {
                std::smatch match;
                std::regex_search(line, match, std::regex("after=([0-9]+)"));
                return match;
            }();
            EXPECT_LT(std::stod(after[1]) / 1000.0, LossBound * osaTestWaitScale) << context << ": " << line;
        }
        if (!last) {
            ASSERT_TRUE(user.WaitForLine("lost " + index + " ", StepBound, &line)) << context << ": " << Said(user);
        }
        EXPECT_EQ("running", provider.WaitForExit(0.0)) << context << ": " << Said(provider);
    }
    std::printf("%zu of %zu calls cut off\n", failed, moments.size());
    EXPECT_EQ("exit 0", user.WaitForExit(StopBound)) << Said(user);
    EndProvider(provider, "after the rounds");
}

// A user per moment, killed or ended in order that long after its call started on the provider;
// the provider forgets it and goes on, and a last user's call is answered. The users start a few
// rounds ahead, connected and idle, and each makes its call when told: a process's start then costs
// the rounds nothing, and the provider's calls start in the rounds' order.
void mtsFaultPeerCut::RunUserDeparture(bool killed)
{
    const CutCase & cut = GetParam();
    const size_t ahead = 3;
    mtsTestChildProcess provider;
    ASSERT_NO_FATAL_FAILURE(StartProvider(provider, {"--delay", std::to_string(CutCallSeconds)}));
    const std::string go = Folder("go");
    const std::vector<double> moments = Moments();
    std::vector<std::unique_ptr<mtsTestChildProcess> > users;
    const auto process = [](size_t round) { return "Leaving" + std::to_string(round); };
    const auto start = [&](size_t round) {
        users.emplace_back(new mtsTestChildProcess);
        return StartUser(*users.back(), process(round), {"--mode", std::string("hold:") + cut.Kind, "--go-file",
                                                         go + "/go" + std::to_string(round)});
    };
    // the provider's lines: its calls started so far, its latest components
    size_t started = 0;
    const auto watch = [&](double bound, auto condition) {
        return osaTestWaitFor([&] {
            std::string line;
            while (provider.ReadLine(line, 0.01)) {
                if (line == std::string(cut.Command) + " started") {
                    ++started;
                } else if (line.compare(0, 10, "components") == 0) {
                    ProviderComponents = line;
                }
            }
            return condition();
        }, bound);
    };
    for (size_t round = 1; round <= moments.size(); ++round) {
        while (users.size() < std::min(round + ahead, moments.size())) {
            ASSERT_TRUE(start(users.size() + 1));
        }
        mtsTestChildProcess & user = *users[round - 1];
        const std::string context = process(round) + " at " + std::to_string(moments[round - 1]) + " s";
        ASSERT_TRUE(user.WaitForLine("connected ", StepBound)) << context << ": " << Said(user);
        std::ofstream(go + "/go" + std::to_string(round)) << "go" << std::endl;
        ASSERT_TRUE(user.WaitForLine("calling", StepBound)) << context << ": " << Said(user);
        ASSERT_TRUE(watch(StepBound, [&] { return started >= round; })) << context << ": " << Said(provider);
        osaSleep(moments[round - 1]);
        const auto signalled = std::chrono::steady_clock::now();
        ASSERT_TRUE(user.Signal(killed ? SIGKILL : SIGTERM));
        if (killed) {
            EXPECT_EQ("signal 9", user.WaitForExit(StopBound)) << context;
        } else {
            std::string line;
            ASSERT_TRUE(user.WaitForLine("call ", StepBound, &line)) << context << ": " << Said(user);
            CheckCallLine(line, 1.0, context);
            EXPECT_LT(SecondsSince(signalled), LossBound * osaTestWaitScale) << context << ": " << line;
            EXPECT_EQ("exit 0", user.WaitForExit(StopBound)) << context << ": " << Said(user);
        }
        const std::regex proxy(" " + process(round) + "\\.UserProxy( |$)");
        EXPECT_TRUE(watch((killed ? GlobalLossBound : StepBound) * osaTestWaitScale,
                          [&] { return !std::regex_search(ProviderComponents, proxy); }))
            << context << ": " << ProviderComponents;
        ASSERT_EQ("running", provider.WaitForExit(0.0)) << context << ": " << Said(provider);
    }
    mtsTestChildProcess user;
    ASSERT_TRUE(StartUser(user, "Staying", {"--mode", std::string("call:") + cut.Kind}));
    EXPECT_TRUE(user.WaitForLine(std::string("call ") + cut.Kind + " result=" + Code(mtsExecutionResult::RESULT_SUCCEEDED),
                                 StepBound)) << Said(user);
    EndProvider(provider, "after the departures");
    EXPECT_TRUE(user.WaitForLine("lost ", StepBound)) << Said(user);
    EXPECT_EQ("exit 0", user.WaitForExit(StopBound)) << Said(user);
}

// A provider per moment, ended in order that long after the user's call started on it; the user
// connects to the next one, and the last one answers its call. The providers start a round ahead.
void mtsFaultPeerCut::RunProviderEnds(void)
{
    const CutCase & cut = GetParam();
    const std::string go = Folder("go");
    mtsTestChildProcess user;
    ASSERT_TRUE(StartUser(user, "UserProc", {"--mode", std::string("rounds:") + cut.Kind, "--moments", MomentList(),
                                             "--go-folder", go}));
    const std::vector<double> moments = Moments();
    const auto indexOf = [&moments](size_t round) {
        return (round > moments.size()) ? std::string("last") : std::to_string(round);
    };
    std::vector<std::unique_ptr<mtsTestChildProcess> > providers;
    const auto start = [&](size_t round) {
        providers.emplace_back(new mtsTestChildProcess);
        mtsTestChildProcess & provider = *providers.back();
        const std::string process = "ProvProc" + indexOf(round);
        std::vector<std::string> arguments = {"provider", "--process", process, "--log-classes", LogClasses,
                                              "--delay", std::to_string(CutCallSeconds)};
        return provider.Start(MTS_FAULT_PEER, arguments, Folder(process));
    };
    size_t failed = 0;
    for (size_t round = 1; round <= moments.size() + 1; ++round) {
        const bool last = round > moments.size();
        const std::string index = indexOf(round);
        while (providers.size() < std::min(round + 1, moments.size() + 1)) {
            ASSERT_TRUE(start(providers.size() + 1));
        }
        mtsTestChildProcess & provider = *providers[round - 1];
        const std::string context = "provider " + index + (last ? std::string() : " at " + std::to_string(moments[round - 1]) + " s");
        ASSERT_TRUE(provider.WaitForLine("ready", StartBound)) << context << ": " << Said(provider);
        std::ofstream(go + "/go" + index) << "ProvProc" + index << std::endl;
        ASSERT_TRUE(user.WaitForLine("connected " + index + " 1", StepBound)) << context << ": " << Said(user);
        ASSERT_TRUE(provider.WaitForLine(std::string(cut.Command) + " started", StepBound)) << context << ": " << Said(provider);
        std::string line;
        if (last) {
            ASSERT_TRUE(user.WaitForLine("call " + index + " ", StepBound, &line)) << context << ": " << Said(user);
            EXPECT_FALSE(CheckCallLine(line, static_cast<double>(round), context)) << context << ": " << line;
            EndProvider(provider, context);
            break;
        }
        osaSleep(moments[round - 1]);
        const auto signalled = std::chrono::steady_clock::now();
        ASSERT_TRUE(provider.Signal(SIGTERM));
        ASSERT_TRUE(user.WaitForLine("call " + index + " ", StepBound, &line)) << context << ": " << Said(user);
        EXPECT_LT(SecondsSince(signalled), LossBound * osaTestWaitScale) << context << ": " << line;
        failed += CheckCallLine(line, static_cast<double>(round), context) ? 1 : 0;
        EXPECT_EQ("exit 0", provider.WaitForExit(StopBound)) << context << ": " << Said(provider);
        ASSERT_TRUE(user.WaitForLine("lost " + index + " ", StepBound, &line)) << context << ": " << Said(user);
        EXPECT_EQ("running", user.WaitForExit(0.0)) << context << ": " << Said(user);
    }
    std::printf("%zu of %zu calls cut off\n", failed, moments.size());
    EXPECT_TRUE(user.WaitForLine("lost last ", StepBound)) << Said(user);
    EXPECT_EQ("exit 0", user.WaitForExit(StopBound)) << Said(user);
}

TEST_P(mtsFaultPeerCut, TheSideThatStaysGoesOnAndTheCallerIsAnswered)
{
    switch (GetParam().How) {
    case Cut::DISCONNECT:
        RunDisconnect();
        break;
    case Cut::USER_KILLED:
        RunUserDeparture(true);
        break;
    case Cut::USER_CLEANUP:
        RunUserDeparture(false);
        break;
    case Cut::PROVIDER_ENDS:
        RunProviderEnds();
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    , mtsFaultPeerCut,
    ::testing::ValuesIn(CutCases),
    CutCaseName);

// A queued call that the provider's orderly end keeps from running has no value of its own: its
// caller's call fails. The first user's call has filled the provider's placeholder of its function
// with 2; its second call (argument 2) is queued while a second user's call runs, behind which the
// provider's thread ends, so it is dropped unrun. Answered with what the placeholder still held, it
// would succeed with 2, the first call's value.
TEST_F(mtsFaultPeer, ACallThatDidNotRunIsNotAnsweredWithAnotherCallsValue)
{
    const std::string go = Folder("go");
    mtsTestChildProcess provider;
    ASSERT_NO_FATAL_FAILURE(StartProvider(provider, {"--delay", "0.5"}));
    mtsTestChildProcess first;
    ASSERT_TRUE(StartUser(first, "First", {"--mode", "queue:write-return", "--go-folder", go}));
    std::string line;
    ASSERT_TRUE(first.WaitForLine("call 1 ", StepBound, &line)) << Said(first);
    EXPECT_EQ(0u, line.find("call 1 result=" + Code(mtsExecutionResult::RESULT_SUCCEEDED) + " value=2 ")) << line;
    ASSERT_TRUE(provider.WaitForLine("WriteReturn started", StepBound)) << Said(provider);
    // the second user's copy comes after the first's: the provider's thread, in the second user's
    // call, has passed the first's mailbox
    mtsTestChildProcess second;
    ASSERT_TRUE(StartUser(second, "Second", {"--mode", "hold:write-return"}));
    ASSERT_TRUE(second.WaitForLine("calling", StepBound)) << Said(second);
    ASSERT_TRUE(provider.WaitForLine("WriteReturn started", StepBound)) << Said(provider);
    std::ofstream(go + "/go2") << "go" << std::endl;
    ASSERT_TRUE(first.WaitForLine("calling 2", StepBound)) << Said(first);
    osaSleep(0.1);
    ASSERT_TRUE(provider.Signal(SIGTERM));
    ASSERT_TRUE(first.WaitForLine("call 2 ", StepBound, &line)) << Said(first);
    const std::regex answer("call 2 result=([0-9]+) value=([0-9.e+-]+) after=[0-9]+");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, answer)) << line;
    // it did not run: not answered at all would be a failure too, but never with 2
    EXPECT_NE(Code(mtsExecutionResult::RESULT_SUCCEEDED), match[1].str()) << line;
    EXPECT_NE(Code(mtsExecutionResult::RESULT_QUEUED), match[1].str()) << line;
    EXPECT_EQ("exit 0", provider.WaitForExit(StopBound)) << Said(provider);
    EXPECT_TRUE(first.WaitForLine("lost ", StepBound)) << Said(first);
    EXPECT_EQ("exit 0", first.WaitForExit(StopBound)) << Said(first);
    second.Signal(SIGTERM);
    EXPECT_EQ("exit 0", second.WaitForExit(StopBound)) << Said(second);
}

// ---------------------------------------------------------------------------------------------
// Processes that leave: cleanly (Cleanup, then exit) or killed.

struct DepartureCase {
    const char * Name;
    bool Killed;
};

void PrintTo(const DepartureCase & departure, std::ostream * stream)
{
    *stream << departure.Name;
}

const DepartureCase Departures[] = {{"Clean", false}, {"Killed", true}};

std::string DepartureName(const ::testing::TestParamInfo<DepartureCase> & info)
{
    return info.param.Name;
}



class mtsFaultPeerDeparture: public mtsFaultPeer, public ::testing::WithParamInterface<DepartureCase>
{
protected:
    // A user of the provider, started as the process, that has connected, read and reported its
    // manager component client's state (the line, in mcc).
    void StartUser(mtsTestChildProcess & user, const std::string & process, std::string & mcc) {
        ASSERT_TRUE(mtsFaultPeer::StartUser(user, process, {"--mode", "once"}));
        ASSERT_TRUE(user.WaitForLine("connected ", StepBound, &mcc)) << Said(user);
        EXPECT_EQ("connected 1", mcc) << Said(user);
        ASSERT_TRUE(user.WaitForLine("read result=", StepBound, &mcc)) << Said(user);
        EXPECT_EQ("read result=" + Code(mtsExecutionResult::RESULT_SUCCEEDED), mcc) << Said(user);
        ASSERT_TRUE(user.WaitForLine("mcc ", StepBound, &mcc)) << Said(user);
    }
    // Ends the user the case's way; a clean end answers the seconds its Cleanup took.
    double EndUser(mtsTestChildProcess & user) {
        if (GetParam().Killed) {
            EXPECT_TRUE(user.Signal(SIGKILL));
            EXPECT_EQ("signal 9", user.WaitForExit(StopBound));
            return 0.0;
        }
        EXPECT_TRUE(user.Signal(SIGTERM));
        std::string line;
        EXPECT_TRUE(user.WaitForLine("cleanup ", StopBound, &line)) << Said(user);
        EXPECT_EQ("exit 0", user.WaitForExit(StopBound)) << Said(user);
        return line.empty() ? -1.0 : std::stod(line.substr(8));
    }
};

// Users join the provider, connect, call and leave, one after the other, forty times (fewer in
// the slower sanitizer builds): the global manager's host and the provider keep their threads,
// open files and memory, each user's Cleanup is quick, and a clean departure leaves no error line
// in the host's, the provider's or the user's log.
TEST_P(mtsFaultPeerDeparture, DeparturesLeaveNothingInTheGlobalManagerOrTheProvider)
{
    const int cycles = (osaTestWaitScale == 1.0) ? 40 : 12;
    const int settledAfter = 5;
    mtsTestChildProcess provider;
    StartProvider(provider, {});
    Footprint hostSettled{}, providerSettled{};
    double slowestCleanup = 0.0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        const std::string process = "Churn" + std::to_string(cycle);
        mtsTestChildProcess user;
        std::string mcc;
        ASSERT_NO_FATAL_FAILURE(StartUser(user, process, mcc));
        EXPECT_EQ("mcc active", mcc) << process;
        slowestCleanup = std::max(slowestCleanup, EndUser(user));
        if (cycle == settledAfter) {
            // the first departures fill what the programs keep once (thread pools, caches)
            ASSERT_TRUE(ProviderForgets(provider, "Churn[0-9]+", GlobalLossBound * osaTestWaitScale)) << ProviderComponents;
            osaSleep(1.0);
            hostSettled = FootprintOf(Host);
            providerSettled = FootprintOf(provider);
        }
    }
    EXPECT_TRUE(ProviderForgets(provider, "Churn[0-9]+", GlobalLossBound * osaTestWaitScale)) << ProviderComponents;
    // A thread or connection on its way out may still be listed for a while: the counts are given
    // that while to come back; one left behind per departure would be thirty-five more. On a
    // loaded machine the host's teardown of the last killed users' links (their endpoints'
    // threads, one stop bound each, and the request threads that stay idle a while before they
    // end) took longer than one stop bound. The pools of the links that stay keep the threads a
    // departure's work grew them by, as long as requests keep coming (the keep-alives wake every
    // idle thread in turn): measured with six runs side by side, the host's own pools ended 0 to 2
    // threads over their level and its request threads 0 to 2, 3 in all in a loaded run.
    const double settleBound = 3 * StopBound;
    const auto flat = [](const Footprint & now, const Footprint & settled) {
        return (now.Threads <= settled.Threads + 4) && (now.Fds <= settled.Fds + 2);
    };
    EXPECT_TRUE(osaTestWaitFor([&] { return flat(FootprintOf(Host), hostSettled); }, settleBound))
        << "global manager's host after " << settledAfter << ": " << hostSettled << ", after " << cycles << ": "
        << FootprintOf(Host);
    EXPECT_TRUE(osaTestWaitFor([&] { return flat(FootprintOf(provider), providerSettled); }, settleBound))
        << "provider after " << settledAfter << ": " << providerSettled << ", after " << cycles << ": "
        << FootprintOf(provider);
    // the sanitizers keep freed memory aside for a while: the memory is compared in the main build
    if (osaTestWaitScale == 1.0) {
        EXPECT_LT(FootprintOf(Host).Rss, hostSettled.Rss + 2048) << hostSettled << " / " << FootprintOf(Host);
        EXPECT_LT(FootprintOf(provider).Rss, providerSettled.Rss + 2048) << providerSettled << " / " << FootprintOf(provider);
    }
    EXPECT_LT(slowestCleanup, 5.0 * osaTestWaitScale);
    if (!GetParam().Killed) {
        const std::string hostLog = mtsProxyBaseTest::ReadFile(Run.Path + "/gcm/orvexLog.txt");
        EXPECT_EQ("", ErrorLinesNaming(hostLog, "Churn"));
        EXPECT_EQ("", ErrorLinesNaming(LogOf("ProvProc"), "Churn"));
        // the departing process's own lines of its link to the global manager and of its connections
        const std::string userLog = LogOf("Churn" + std::to_string(cycles));
        for (const char * part : {"Class mtsManagerLocal:", "mtsManagerProxyClient", "mtsComponentInterfaceProxy"}) {
            EXPECT_EQ("", ErrorLinesNaming(userLog, part));
        }
    }
    provider.Signal(SIGTERM);
    EXPECT_EQ("exit 0", provider.WaitForExit(StopBound)) << provider.ErrorText();
}

// A user started again under its name, at once after a clean exit or once the global manager has
// forgotten it after a kill, is whole: its manager component client active, its calls served, its
// Cleanup as quick as the first run's.
TEST_P(mtsFaultPeerDeparture, AUserStartedAgainUnderItsNameIsWhole)
{
    mtsTestChildProcess provider;
    StartProvider(provider, {});
    // a kill waits out the global manager's loss bound each time: once started again is enough
    const int runs = GetParam().Killed ? 2 : 3;
    for (int run = 1; run <= runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        mtsTestChildProcess user;
        std::string mcc;
        ASSERT_NO_FATAL_FAILURE(StartUser(user, "Again1", mcc));
        EXPECT_EQ("mcc active", mcc);
        const auto ended = std::chrono::steady_clock::now();
        const double cleanup = EndUser(user);
        EXPECT_LT(cleanup, 5.0 * osaTestWaitScale);
        if (GetParam().Killed) {
            ASSERT_TRUE(ProviderForgets(provider, "Again1", GlobalLossBound * osaTestWaitScale)) << ProviderComponents;
            const double left = GlobalLossBound - std::chrono::duration<double>(std::chrono::steady_clock::now() - ended).count();
            osaSleep(std::max(left, 0.0));
        }
    }
    const std::string log = LogOf("Again1");
    EXPECT_EQ(std::string::npos, log.find("Failed to add internal manager components")) << log;
    provider.Signal(SIGTERM);
    EXPECT_EQ("exit 0", provider.WaitForExit(StopBound)) << provider.ErrorText();
}

INSTANTIATE_TEST_SUITE_P(
    , mtsFaultPeerDeparture,
    ::testing::ValuesIn(Departures),
    DepartureName);

// A second process started under the name of a running one is refused at once, with the reason
// named in its log and in the error it ends with; the first goes on, served as before.
TEST_F(mtsFaultPeer, ASecondProcessOfARunningNameIsRefusedAndSaysSo)
{
    mtsTestChildProcess provider;
    StartProvider(provider, {"--period", "0.001", "--raise", "1"});
    mtsTestChildProcess first;
    ASSERT_TRUE(StartUser(first, "Twin", {"--mode", "events"}));
    ASSERT_TRUE(first.WaitForLine("read result=" + Code(mtsExecutionResult::RESULT_SUCCEEDED), StepBound)) << Said(first);
    mtsTestChildProcess second;
    ASSERT_TRUE(second.Start(MTS_FAULT_PEER, {"user", "--process", "Twin", "--mode", "events", "--log-classes", LogClasses},
                             Folder("Twin2")));
    EXPECT_EQ("exit 1", second.WaitForExit(StepBound)) << Said(second);
    const std::string refusal = "Failed to register process name to Global Component Manager: "
                                "\"Twin\" is already registered";
    EXPECT_NE(std::string::npos, second.ErrorText().find("failed to join the global manager: " + refusal))
        << second.ErrorText();
    const std::string log = mtsProxyBaseTest::ReadFile(Run.Path + "/Twin2/orvexLog.txt");
    EXPECT_NE(std::string::npos, log.find(refusal)) << log;
    // the first is still served: it leaves cleanly, its link to the global manager never lost
    EXPECT_EQ("running", first.WaitForExit(0.0));
    first.Signal(SIGTERM);
    EXPECT_EQ("exit 0", first.WaitForExit(StopBound)) << first.ErrorText();
    EXPECT_EQ(std::string::npos, LogOf("Twin").find("GLOBAL COMPONENT MANAGER DISCONNECTION")) << LogOf("Twin");
    provider.Signal(SIGTERM);
    EXPECT_EQ("exit 0", provider.WaitForExit(StopBound)) << provider.ErrorText();
}

} // namespace
