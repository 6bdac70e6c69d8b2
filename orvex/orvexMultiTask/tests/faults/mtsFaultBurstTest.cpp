// Processes that start and connect at the same moment, as a launch script starts a robot system:
// the global manager's host (orvexGCM), a provider "ProvProc" with a 2 ms periodic task and the
// interface "Prov", a pair connected before the burst (a user that calls the provider, receives
// its events and asks the global manager for the provider's process all along), then N users,
// each a process of its own run from mtsFaultPeer on 127.0.0.1, started at once and each
// connecting its "Req" to "Prov". N is 4, 16 and 32 (at most 8 in the slower sanitizer builds).
//
// Each burst: every user connects within the bound docs/running.md states ("Bounds", ConnectBound), the
// pair connected before keeps working on time and the global manager answers it within 1 s, no
// live process is dropped, and once the users have left, the host's and the provider's threads,
// open files and memory are back to their level. Also half of the users leaving while the other
// half connect. And ten bursts of the largest size one after the other, as the programs run by
// default: what the tenth leaves is within what the second left.
//
// And joining all or nothing: the host short of file descriptors while 40 processes join at once.
#include "mtsFaultPeerTestFixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <chrono>
#include <memory>
#include <regex>
#include <sstream>

#include <dirent.h>

namespace {

// The bound docs/running.md states ("Bounds") on N processes that start and connect at once: a fixed
// start-up and a share per process, so that the wait grows with the work, never faster.
const double BurstStartup = 10.0;
const double BurstPerProcess = 1.0;
double ConnectBound(size_t processes)
{
    return (BurstStartup + BurstPerProcess * static_cast<double>(processes)) * osaTestWaitScale;
}

// milliseconds the pair connected before a burst may take for one call, between two events and
// for one answer of the global manager (the issue's bound), in the main build
const long CallBoundMs = 1000;
const long FindBoundMs = 1000;

// seconds a look at a program's output waits for a line (the wait is counted in whole milliseconds)
const double PollBound = 0.005;
// rounds of users before the level is taken, and the kB of resident memory a burst may leave above it
const int SettlingRounds = 2;
const long MemoryAllowanceKB = 4096;

// What the pair connected before the burst reported meanwhile.
struct WatchReport {
    unsigned long Windows = 0, Calls = 0, Failed = 0, Events = 0, FindsFailed = 0;
    long SlowestCall = 0, LargestGap = 0, SlowestFind = 0;
};

std::ostream & operator<<(std::ostream & stream, const WatchReport & report)
{
    return stream << report.Windows << " reports: " << report.Calls << " calls, " << report.Failed << " failed, slowest "
                  << report.SlowestCall << " ms; events up to " << report.Events << ", largest gap " << report.LargestGap
                  << " ms; slowest look-up " << report.SlowestFind << " ms, " << report.FindsFailed << " failed";
}

// The global manager's host, the provider and the pair connected before, then bursts of Count users.
class mtsFaultBurstRun: public mtsFaultPeer
{
protected:
    void SetUp(void) override {
        ASSERT_NO_FATAL_FAILURE(mtsFaultPeer::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartProvider(Provider, {"--raise", "1"}));
        ASSERT_TRUE(StartUser(Watch, "Watch1", {"--mode", "watch", "--find", "1"}));
        ASSERT_TRUE(Watch.WaitForLine("connected ", StepBound)) << Said(Watch);
        ASSERT_EQ("connected 1", Watch.Lines.back()) << Said(Watch);
        ASSERT_TRUE(Watch.WaitForLine("events 1", StepBound)) << Said(Watch);
        ASSERT_TRUE(Watch.WaitForLine("find slowest=", StepBound)) << Said(Watch);
        Started = true;
    }
    void TearDown(void) override {
        if (!Started) {
            return;
        }
        for (const auto & user : Users) {
            user->Signal(SIGTERM);
        }
        Users.clear();
        Watch.Signal(SIGTERM);
        EXPECT_EQ("exit 0", Watch.WaitForExit(StopBound)) << Said(Watch);
        Provider.Signal(SIGTERM);
        EXPECT_EQ("exit 0", Provider.WaitForExit(StopBound)) << Provider.ErrorText();
        mtsFaultPeer::TearDown();
        // a live process dropped by the global manager is told in its log
        const std::string hostLog = mtsProxyBaseTest::ReadFile(Run.Path + "/gcm/orvexLog.txt") + Host.ErrorText();
        EXPECT_EQ(std::string::npos, hostLog.find("LCM DISCONNECTION")) << ErrorLinesNaming(hostLog, "DISCONNECTION");
    }

    // What the provider and the watching pair said since the last look: the provider's components,
    // the pair's reports.
    void Drain(void) {
        static const std::regex watchForm("watch calls=([0-9]+) failed=([0-9]+) slowest=([0-9]+) events=([0-9]+) gap=([0-9]+)");
        static const std::regex findForm("find slowest=([0-9]+) failed=([0-9]+)");
        std::string line;
        while (Provider.ReadLine(line, PollBound)) {
            if (line.compare(0, 10, "components") == 0) {
                ProviderComponents = line;
            }
        }
        std::smatch match;
        while (Watch.ReadLine(line, PollBound)) {
            if (std::regex_match(line, match, watchForm)) {
                ++Watched.Windows;
                Watched.Calls += std::stoul(match[1]);
                Watched.Failed += std::stoul(match[2]);
                Watched.SlowestCall = std::max(Watched.SlowestCall, std::stol(match[3]));
                Watched.Events = std::stoul(match[4]);
                Watched.LargestGap = std::max(Watched.LargestGap, std::stol(match[5]));
            } else if (std::regex_match(line, match, findForm)) {
                Watched.SlowestFind = std::max(Watched.SlowestFind, std::stol(match[1]));
                Watched.FindsFailed += std::stoul(match[2]);
            }
        }
    }
    // waits the seconds, looking at the provider and the pair meanwhile
    void Wait(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        do {
            Drain();
            osaSleep(0.01);
        } while (std::chrono::steady_clock::now() < until);
    }

    // Starts users of the names at the same moment; they are added to Users.
    void StartAtOnce(const std::vector<std::string> & names) {
        for (const std::string & name : names) {
            Users.emplace_back(new mtsTestChildProcess);
            Names.push_back(name);
            ASSERT_TRUE(StartUser(*Users.back(), name, {"--mode", "once"}));
        }
    }
    // Waits until the users from the index on have connected and read, within the bound from now;
    // answers the seconds the last one took.
    double WaitConnected(size_t from, double bound) {
        const auto started = std::chrono::steady_clock::now();
        const auto deadline = started + std::chrono::duration<double>(bound);
        std::vector<bool> connected(Users.size(), false);
        size_t pending = Users.size() - from;
        double last = 0.0;
        while ((pending > 0) && (std::chrono::steady_clock::now() < deadline)) {
            for (size_t index = from; index < Users.size(); ++index) {
                std::string line;
                while (!connected[index] && Users[index]->ReadLine(line, PollBound)) {
                    Users[index]->Lines.push_back(line);
                    if (line.compare(0, 12, "read result=") == 0) {
                        EXPECT_EQ("read result=" + Code(mtsExecutionResult::RESULT_SUCCEEDED), line) << Names[index];
                        connected[index] = true;
                        --pending;
                        last = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                    }
                }
            }
            Drain();
            osaSleep(0.01);
        }
        for (size_t index = from; index < Users.size(); ++index) {
            EXPECT_TRUE(connected[index]) << Names[index] << " did not connect within " << bound << " s:\n"
                                          << Said(*Users[index]);
            if (connected[index]) {
                const bool said = std::find(Users[index]->Lines.begin(), Users[index]->Lines.end(), "connected 1")
                    != Users[index]->Lines.end();
                EXPECT_TRUE(said) << Said(*Users[index]) << ErrorLinesNaming(LogOf(Names[index]), "")
                                  << ErrorLinesNaming(mtsProxyBaseTest::ReadFile(Run.Path + "/gcm/orvexLog.txt"),
                                                      Names[index])
                                  << ErrorLinesNaming(LogOf("ProvProc"), Names[index]);
            }
        }
        return last;
    }
    // Asks the users from..to to leave, all at once.
    void AskToLeave(size_t from, size_t to) {
        for (size_t index = from; index < to; ++index) {
            EXPECT_TRUE(Users[index]->Signal(SIGTERM));
        }
    }
    // Waits for the users from..to to have left cleanly.
    void WaitLeft(size_t from, size_t to) {
        for (size_t index = from; index < to; ++index) {
            Drain();
            EXPECT_TRUE(Users[index]->WaitForLine("cleanup ", StopBound)) << Said(*Users[index]);
            EXPECT_EQ("exit 0", Users[index]->WaitForExit(StopBound)) << Said(*Users[index]);
        }
    }
    // the user names of a round
    std::vector<std::string> NamesOf(const std::string & round, size_t count) {
        std::vector<std::string> names;
        for (size_t index = 1; index <= count; ++index) {
            names.push_back(round + "u" + std::to_string(index));
        }
        return names;
    }
    // true once the provider holds no proxy of the users
    bool ProviderForgetsUsers(void) {
        return ProviderForgets(Provider, "(W|A|B|R|S)[0-9]*u[0-9]+", GlobalLossBound * osaTestWaitScale);
    }

    // What the pair reported since the burst began meets the bounds: it kept working, on time.
    void ExpectThePairKeptWorking(void) {
        Drain();
        const long scale = static_cast<long>(osaTestWaitScale);
        EXPECT_GT(Watched.Windows, 0u) << Watched;
        EXPECT_EQ(0u, Watched.Failed) << Watched;
        EXPECT_EQ(0u, Watched.FindsFailed) << Watched;
        EXPECT_LT(Watched.SlowestCall, CallBoundMs * scale) << Watched;
        EXPECT_LT(Watched.LargestGap, CallBoundMs * scale) << Watched;
        EXPECT_LT(Watched.SlowestFind, FindBoundMs * scale) << Watched;
        std::cout << "pair connected before: " << Watched << std::endl;
    }
    // Count users start at once, connect and then leave in order; the provider forgets them.
    void Burst(const std::string & round) {
        ASSERT_NO_FATAL_FAILURE(StartAtOnce(NamesOf(round, Count)));
        WaitConnected(0, ConnectBound(Count));
        AskToLeave(0, Users.size());
        WaitLeft(0, Users.size());
        Users.clear();
        Names.clear();
        ASSERT_TRUE(ProviderForgetsUsers()) << ProviderComponents;
    }
    // Rounds of the same size first (the programs' pools, caches and the allocator's heaps reach the
    // high-water mark of such a burst), then the level.
    void Settle(void) {
        for (int round = 1; round <= SettlingRounds; ++round) {
            ASSERT_NO_FATAL_FAILURE(Burst("W" + std::to_string(round)));
            Wait(1.0);
        }
        HostSettled = FootprintOf(Host);
        ProviderSettled = FootprintOf(Provider);
        Watched = WatchReport();
    }
    // Once every user has left: the host and the provider are back to their level, waited for
    // within the stop bound (the pools' idle threads end after 5 s, and the allocator's free pages
    // go back to the system 6.5 s after the last link ended). The sanitizers keep freed memory
    // aside for a while: the memory is compared in the main build, within what one burst's peak may
    // leave in the allocator's heap (a kept 128 kB per process of the largest burst would show).
    void ExpectBackToLevel(void) {
        EXPECT_TRUE(ProviderForgetsUsers()) << ProviderComponents;
        const auto flat = [](const Footprint & now, const Footprint & settled) {
            return (now.Threads <= settled.Threads + 2) && (now.Fds <= settled.Fds + 2)
                && ((osaTestWaitScale != 1.0) || (now.Rss < settled.Rss + MemoryAllowanceKB));
        };
        EXPECT_TRUE(osaTestWaitFor([&] { Drain(); return flat(FootprintOf(Host), HostSettled); }, StopBound))
            << "global manager's host: " << HostSettled << " before, " << FootprintOf(Host) << " after";
        EXPECT_TRUE(osaTestWaitFor([&] { Drain(); return flat(FootprintOf(Provider), ProviderSettled); }, StopBound))
            << "provider: " << ProviderSettled << " before, " << FootprintOf(Provider) << " after";
    }

    size_t Count = 0;
    bool Started = false;
    mtsTestChildProcess Provider;
    mtsTestChildProcess Watch;
    std::vector<std::unique_ptr<mtsTestChildProcess>> Users;
    std::vector<std::string> Names;
    WatchReport Watched;
    Footprint HostSettled{}, ProviderSettled{};
};

class mtsFaultBurst: public mtsFaultBurstRun, public ::testing::WithParamInterface<size_t>
{
protected:
    void SetUp(void) override {
        // the sanitizer builds run one burst of 8 (the burst of 16 made smaller): each runs with
        // nothing beside it, and a burst of 4 checks nothing that 8 do not
        Count = (osaTestWaitScale == 1.0) ? GetParam() : std::min<size_t>(GetParam(), 8);
        if ((osaTestWaitScale != 1.0) && (GetParam() != 16)) {
            GTEST_SKIP() << "a burst of " << GetParam() << " in the main build only";
        }
        mtsFaultBurstRun::SetUp();
    }
};

std::string BurstName(const ::testing::TestParamInfo<size_t> & info)
{
    return "Of" + std::to_string(info.param);
}

// N users started at once all connect within the bound; the pair connected before keeps working;
// nothing is dropped, and nothing stays once they have left.
TEST_P(mtsFaultBurst, AllConnectAndNothingIsDroppedOrLeftBehind)
{
    ASSERT_NO_FATAL_FAILURE(Settle());
    ASSERT_NO_FATAL_FAILURE(StartAtOnce(NamesOf("R", Count)));
    const double took = WaitConnected(0, ConnectBound(Count));
    std::cout << Count << " processes started at once connected within " << took << " s (bound "
              << ConnectBound(Count) << " s)" << std::endl;
    ExpectThePairKeptWorking();
    AskToLeave(0, Users.size());
    WaitLeft(0, Users.size());
    ExpectBackToLevel();
    ExpectThePairKeptWorking();
}

// Half of the users leave while the other half connect, all at the same moment.
TEST_P(mtsFaultBurst, HalfLeaveWhileTheOtherHalfConnect)
{
    const size_t half = std::max<size_t>(Count / 2, 1);
    ASSERT_NO_FATAL_FAILURE(Settle());
    ASSERT_NO_FATAL_FAILURE(StartAtOnce(NamesOf("A", half)));
    WaitConnected(0, ConnectBound(half));
    Watched = WatchReport();
    AskToLeave(0, half);
    ASSERT_NO_FATAL_FAILURE(StartAtOnce(NamesOf("B", half)));
    const double took = WaitConnected(half, ConnectBound(Count));
    std::cout << half << " processes connected within " << took << " s while " << half << " left" << std::endl;
    WaitLeft(0, half);
    ExpectThePairKeptWorking();
    AskToLeave(half, Users.size());
    WaitLeft(half, Users.size());
    ExpectBackToLevel();
}

INSTANTIATE_TEST_SUITE_P(, mtsFaultBurst, ::testing::Values<size_t>(4, 16, 32), BurstName);

// the threads of a running child, counted by name ("name xN, ...")
std::string ThreadsOf(const mtsTestChildProcess & program)
{
    std::map<std::string, size_t> names;
    const std::string folder = "/proc/" + std::to_string(program.Id()) + "/task";
    if (DIR * directory = opendir(folder.c_str())) {
        while (const dirent * entry = readdir(directory)) {
            if (entry->d_name[0] != '.') {
                std::ifstream comm(folder + "/" + entry->d_name + "/comm");
                std::string name;
                std::getline(comm, name);
                ++names[name];
            }
        }
        closedir(directory);
    }
    std::string text;
    for (const auto & name : names) {
        text += (text.empty() ? "" : ", ") + name.first + " x" + std::to_string(name.second);
    }
    return text;
}

// Ten bursts one after the other against the same host and provider, as the programs run by default
// (no allocator setting in the environment): once the last has left, both are within their level
// after the second (the programs' pools, caches and the allocator's heaps have reached the high-
// water mark of such a burst by then), by what one more burst may leave: a few threads
// (ThreadAllowance), 4 open files and, in the main build, 4 MB of resident memory
// (SeriesMemoryAllowanceKB). 32 users a burst. The level is the most either process held over
// LevelWindow seconds at rest after the second burst: the pools of the links that stay move by a
// few threads with the calls those links happen to be serving (the host was seen at 49 to 51
// threads at rest). The slower sanitizer builds, which hold no memory bound and check what the
// bursts' processes do to each other's memory and threads, run four bursts of 8: two past the
// level.
class mtsFaultBurstSeries: public mtsFaultBurstRun
{
protected:
    static constexpr int Bursts = (osaTestWaitScale == 1.0) ? 10 : 4;
    static constexpr int LevelBurst = 2;
    // Threads one more burst may leave: a request thread or a departing link's thread still on its
    // way out. The pools of the links that stay keep what a burst grew them by (a thread a pool
    // grew ends after 5 s idle, but the calls that keep coming on such a link wake each of its
    // threads in turn), so the shipped files let a pool grow to 4 threads only, which the
    // first bursts reach: with pools of up to 16 the provider ended 0 to 7 threads over its level
    // after ten bursts, depending on how far a burst happened to grow its links' pools.
    static constexpr size_t ThreadAllowance = 2;
    // kB of resident memory the eight bursts after the level may leave in the main build.
    // Measured after the tenth, nine runs side by side: the host 1.2 to 2.7 MB over its level, the
    // provider 0.5 to 0.9 MB (with the allocator's per-thread cache, which the programs turn off,
    // the host kept 2.3 to 5 MB, see osaAllocatorCache.h). It still catches what the send queues'
    // buffers kept (5 to 19 MB).
    static constexpr long SeriesMemoryAllowanceKB = 4096;
    // seconds after a burst until what it made is gone (a request runner's threads end after 2 s
    // idle, a pool that has gone quiet sheds what it grew after 5 s, ThreadIdleTime in the shipped
    // properties files) and the programs have given the allocator's free pages back (6.5 s after
    // the last link ended), and a margin
    static constexpr double PoolsIdle = 7.5;
    static constexpr double LevelWindow = 2.0;

    void SetUp(void) override {
        Count = (osaTestWaitScale == 1.0) ? 32 : 8;
        mtsFaultBurstRun::SetUp();
    }
    static Footprint Highest(const Footprint & one, const Footprint & other) {
        return {std::max(one.Threads, other.Threads), std::max(one.Fds, other.Fds), std::max(one.Rss, other.Rss)};
    }
    static bool Within(const Footprint & now, const Footprint & level) {
        return (now.Threads <= level.Threads + ThreadAllowance) && (now.Fds <= level.Fds + 4)
            && ((osaTestWaitScale != 1.0) || (now.Rss <= level.Rss + SeriesMemoryAllowanceKB));
    }
    std::string Footprints(void) {
        std::ostringstream text;
        text << "host " << FootprintOf(Host) << " (" << ThreadsOf(Host) << "); provider " << FootprintOf(Provider) << " ("
             << ThreadsOf(Provider) << ")";
        return text.str();
    }
};

TEST_F(mtsFaultBurstSeries, TenBurstsLeaveNothingBehind)
{
    ASSERT_EQ(nullptr, std::getenv("MALLOC_ARENA_MAX"));
    Footprint hostLevel{}, providerLevel{};
    Watched = WatchReport();
    for (int burst = 1; burst <= Bursts; ++burst) {
        ASSERT_NO_FATAL_FAILURE(Burst("S" + std::to_string(burst)));
        if (burst == LevelBurst) {
            Wait(PoolsIdle);
            hostLevel = FootprintOf(Host);
            providerLevel = FootprintOf(Provider);
            const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(LevelWindow);
            while (std::chrono::steady_clock::now() < until) {
                Wait(0.1);
                hostLevel = Highest(hostLevel, FootprintOf(Host));
                providerLevel = Highest(providerLevel, FootprintOf(Provider));
            }
        }
        std::cout << "after burst " << burst << ": host " << FootprintOf(Host) << ", provider " << FootprintOf(Provider)
                  << std::endl;
    }
    // What the last burst leaves on its way out (its links' and the runners' idle threads, the
    // allocator's free pages) goes within PoolsIdle, later on a loaded machine: waited for within
    // twice the stop bound.
    const double settleBound = 2.0 * StopBound;
    const bool within = osaTestWaitFor([&] {
        Drain();
        return Within(FootprintOf(Host), hostLevel) && Within(FootprintOf(Provider), providerLevel);
    }, settleBound);
    EXPECT_TRUE(within) << "after burst " << LevelBurst << ": host " << hostLevel << ", provider " << providerLevel
                        << "; after burst " << Bursts << ": " << Footprints();
    std::cout << "settled after burst " << Bursts << ": " << Footprints() << " (after burst " << LevelBurst
              << ": host " << hostLevel << ", provider " << providerLevel << ")" << std::endl;
    ExpectThePairKeptWorking();
}

// The global manager's host short of file descriptors while processes join at once: it is let
// open only a few more files than it holds once it listens, then N processes (40; 12 in the slower
// sanitizer builds) join at the same moment. Each joins whole (its manager component client
// active) or ends with 1 and the reason; none stays half-joined: the names of those that failed
// are free again, the host gives the real reason for what it refused, and it goes on.
class mtsFaultJoinShortOfDescriptors: public mtsFaultPeer
{
protected:
    // files the host may open beyond those it holds once listening: room for a few processes
    static const rlim_t SpareDescriptors = 64;

    void SetUp(void) override {
        ASSERT_NO_FATAL_FAILURE(mtsFaultPeer::SetUp());
        ASSERT_TRUE(Host.LimitDescriptors(Host.ProcEntries("fd") + SpareDescriptors));
    }

    // how a joining process ended up, within the bound: "joined" (its manager component client
    // active and linked), "failed" (ended with 1, the reason said), or what else it did
    std::string Outcome(mtsTestChildProcess & user, double bound) {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(bound);
        while (std::chrono::steady_clock::now() < deadline) {
            // its manager component client active and linked to "MCS" decides; the library's own
            // lines pass
            if (user.ReadLine(line, 0.05)) {
                user.Lines.push_back(line);
                if ((line.compare(0, 4, "mcc ") == 0) && (line != "mcc active")) {
                    return "said \"" + line + "\"";
                }
                if (line.compare(0, 7, "linked ") == 0) {
                    return (line == "linked 1") ? "joined" : "half-joined: said \"" + line + "\"";
                }
                continue;
            }
            const std::string ended = user.WaitForExit(0.0);
            if (ended != "running") {
                const bool said = user.ErrorText().find("failed to join the global manager: Failed to connect to "
                                                        "Global Component Manager: 127.0.0.1") != std::string::npos;
                return ((ended == "exit 1") && said) ? "failed" : ended + " without the reason";
            }
        }
        return "neither joined nor failed";
    }
};

TEST_F(mtsFaultJoinShortOfDescriptors, EachJoinsWholeOrFailsWithItsReason)
{
#if defined(MTS_CHECKS_DYNAMIC_TYPE)
    // A build with UndefinedBehaviorSanitizer's check of the dynamic type on every member call
    // (the AddressSanitizer build of ./scripts/sanitize.sh run by hand): that check tells a
    // readable vtable by writing it into a pipe it opens then, so in a process out of descriptors
    // the pipe fails and the check calls a live one with an "invalid vptr" ("member call on
    // address ... which does not point to an object of type ...", on whatever object the host
    // touches next, a servant, an exception just thrown or a thread's state in its constructor),
    // and ends the host. Freed memory there is reported by AddressSanitizer itself
    // ("heap-use-after-free"), which none of those runs did. The check's suppressions do not hold
    // those reports back, so only the builds without it (CI's AddressSanitizer build among them)
    // run the case.
    GTEST_SKIP() << "the dynamic type check of this build cannot run in a process out of descriptors";
#endif
    const size_t count = (osaTestWaitScale == 1.0) ? 40 : 12;
    std::vector<std::unique_ptr<mtsTestChildProcess>> users;
    for (size_t index = 1; index <= count; ++index) {
        users.emplace_back(new mtsTestChildProcess);
        ASSERT_TRUE(StartUser(*users.back(), "J" + std::to_string(index), {"--mode", "join"}));
    }
    std::vector<std::string> failed;
    size_t joined = 0;
    for (size_t index = 0; index < count; ++index) {
        const std::string name = "J" + std::to_string(index + 1);
        const std::string outcome = Outcome(*users[index], StepBound);
        EXPECT_TRUE((outcome == "joined") || (outcome == "failed"))
            << name << ": " << outcome << "\n" << Said(*users[index]) << ErrorLinesNaming(LogOf(name), "");
        joined += (outcome == "joined") ? 1 : 0;
        if (outcome == "failed") {
            failed.push_back(name);
        }
    }
    std::cout << joined << " of " << count << " joined, " << failed.size() << " failed" << std::endl;
    // the limit left the host short: else nothing here was tried
    EXPECT_FALSE(failed.empty());
    // Nothing the host refused is blamed on a file that is there.
    const std::string hostLog = mtsProxyBaseTest::ReadFile(Run.Path + "/gcm/orvexLog.txt") + Host.ErrorText();
    std::istringstream lines(hostLog);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("cannot be read") != std::string::npos) {
            EXPECT_NE(std::string::npos, line.find("out of file descriptors (EMFILE")) << line;
        }
    }
    // those that joined leave; the host has its descriptors back
    for (const auto & user : users) {
        user->Signal(SIGTERM);
    }
    for (size_t index = 0; index < count; ++index) {
        const std::string ended = users[index]->WaitForExit(StopBound);
        EXPECT_TRUE((ended == "exit 0") || (ended == "exit 1")) << "J" << (index + 1) << ": " << ended;
    }
    users.clear();
    // Nothing of a failed one stayed registered: a process of its name joins.
    if (!failed.empty()) {
        mtsTestChildProcess again;
        ASSERT_TRUE(StartUser(again, failed.front(), {"--mode", "join"}));
        EXPECT_EQ("joined", Outcome(again, StepBound)) << Said(again);
        again.Signal(SIGTERM);
        EXPECT_EQ("exit 0", again.WaitForExit(StopBound)) << Said(again);
    }
}

} // namespace
