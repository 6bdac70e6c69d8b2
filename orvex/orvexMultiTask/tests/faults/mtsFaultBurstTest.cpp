// Processes that start and connect at the same moment, as a launch script starts a robot system:
// the global manager's host (orvexGCM), a provider "ProvProc" with a 2 ms periodic task and the
// interface "Prov", a pair connected before the burst (a user that calls the provider, receives
// its events and asks the global manager for the provider's process all along), then N users,
// each a process of its own run from mtsFaultPeer on 127.0.0.1, started at once and each
// connecting its "Req" to "Prov". N is 4, 16 and 32 (at most 8 in the slower sanitizer builds).
//
// Each burst: every user connects within the bound of README's process table (ConnectBound), the
// pair connected before keeps working on time and the global manager answers it within 1 s, no
// live process is dropped, and once the users have left, the host's and the provider's threads,
// open files and memory are back to their level. Also half of the users leaving while the other
// half connect, and ten bursts one after the other that leave nothing behind. The programs run
// without an allocator setting in the environment.
#include "mtsFaultPeerTestFixture.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <regex>

namespace {

// The bound of README's process table on N processes that start and connect at once: a fixed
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

class mtsFaultBurst: public mtsFaultPeer, public ::testing::WithParamInterface<size_t>
{
protected:
    void SetUp(void) override {
        // the sanitizer builds run one burst of 8 (the burst of 16 made smaller): each runs with
        // nothing beside it, and a burst of 4 checks nothing that 8 do not
        Count = (osaTestWaitScale == 1.0) ? GetParam() : std::min<size_t>(GetParam(), 8);
        if ((osaTestWaitScale != 1.0) && (GetParam() != 16)) {
            GTEST_SKIP() << "a burst of " << GetParam() << " in the main build only";
        }
        // The programs run as a user runs them: what a burst leaves in the allocator is theirs to
        // bound, not the environment's.
        unsetenv("MALLOC_ARENA_MAX");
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
        return ProviderForgets(Provider, "(W|A|B|R|T)[0-9]*u[0-9]+", GlobalLossBound * osaTestWaitScale);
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
    // Rounds of the same size first (the programs' pools, caches and the allocator's heaps reach the
    // high-water mark of such a burst), then the level.
    void Settle(void) {
        for (int round = 1; round <= SettlingRounds; ++round) {
            ASSERT_NO_FATAL_FAILURE(StartAtOnce(NamesOf("W" + std::to_string(round), Count)));
            WaitConnected(0, ConnectBound(Count));
            AskToLeave(0, Users.size());
            WaitLeft(0, Users.size());
            Users.clear();
            Names.clear();
            ASSERT_TRUE(ProviderForgetsUsers()) << ProviderComponents;
            Wait(1.0);
        }
        HostSettled = FootprintOf(Host);
        ProviderSettled = FootprintOf(Provider);
        Watched = WatchReport();
    }
    // Once every user has left: the host and the provider are back to their level.
    void ExpectBackToLevel(void) {
        EXPECT_TRUE(ProviderForgetsUsers()) << ProviderComponents;
        const auto flat = [](const Footprint & now, const Footprint & settled) {
            return (now.Threads <= settled.Threads + 2) && (now.Fds <= settled.Fds + 2);
        };
        EXPECT_TRUE(osaTestWaitFor([&] { Drain(); return flat(FootprintOf(Host), HostSettled); }, StopBound))
            << "global manager's host: " << HostSettled << " before, " << FootprintOf(Host) << " after";
        EXPECT_TRUE(osaTestWaitFor([&] { Drain(); return flat(FootprintOf(Provider), ProviderSettled); }, StopBound))
            << "provider: " << ProviderSettled << " before, " << FootprintOf(Provider) << " after";
        // the sanitizers keep freed memory aside for a while: the memory is compared in the main build,
        // within what one burst's peak may leave in the allocator's heap (a kept 128 kB per process
        // of the largest burst would show)
        if (osaTestWaitScale == 1.0) {
            EXPECT_LT(FootprintOf(Host).Rss, HostSettled.Rss + MemoryAllowanceKB) << HostSettled << " / " << FootprintOf(Host);
            EXPECT_LT(FootprintOf(Provider).Rss, ProviderSettled.Rss + MemoryAllowanceKB)
                << ProviderSettled << " / " << FootprintOf(Provider);
        }
    }

    // The footprint once the threads and files of the connections that went have ended: the same
    // for 3 s (longer than a request thread stays idle before it ends), within the stop bound.
    Footprint SettledFootprintOf(const mtsTestChildProcess & program) {
        Footprint last = FootprintOf(program);
        auto since = std::chrono::steady_clock::now();
        const auto deadline = since + std::chrono::duration<double>(StopBound * osaTestWaitScale);
        while (std::chrono::steady_clock::now() < deadline) {
            Wait(0.1);
            const Footprint now = FootprintOf(program);
            if ((now.Threads != last.Threads) || (now.Fds != last.Fds)) {
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since >= std::chrono::seconds(3)) {
                return now;
            }
            last = now;
        }
        return last;
    }
    // Within a bound, the program's threads, open files and memory come within the allowance of the
    // level: the threads and files of a burst's connections end within the endpoints' stop bounds.
    void ExpectLevelHeld(const Footprint & level, const char * what, const mtsTestChildProcess & program) {
        const auto within = [&level](const Footprint & now) {
            return (now.Threads <= level.Threads + 2) && (now.Fds <= level.Fds + 4)
                && ((osaTestWaitScale != 1.0) || (now.Rss <= level.Rss + MemoryAllowanceKB));
        };
        EXPECT_TRUE(osaTestWaitFor([&] { Drain(); return within(FootprintOf(program)); }, StopBound))
            << what << ": " << level << " after the second burst, " << FootprintOf(program) << " now";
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

std::string BurstName(const ::testing::TestParamInfo<size_t> & info)
{
    return "Of" + std::to_string(info.param);
}

// Bursts of the same size one after the other, as a launch script started again and again: after
// the tenth, the host and the provider are within their level after the second. Each burst's
// sample is taken once the users have left and the provider holds none of them. Of the largest
// size only (the sanitizer builds' one size there).
class mtsFaultBurstSeries: public mtsFaultBurst {};

TEST_P(mtsFaultBurstSeries, TenBurstsLeaveNothingBehind)
{
    const int bursts = 10;
    const int levelAfter = 2;
    std::vector<Footprint> host, provider;
    Footprint hostLevel{}, providerLevel{};
    for (int burst = 1; burst <= bursts; ++burst) {
        ASSERT_NO_FATAL_FAILURE(StartAtOnce(NamesOf("T" + std::to_string(burst), Count)));
        WaitConnected(0, ConnectBound(Count));
        AskToLeave(0, Users.size());
        WaitLeft(0, Users.size());
        Users.clear();
        Names.clear();
        ASSERT_TRUE(ProviderForgetsUsers()) << ProviderComponents;
        Wait(1.0);
        host.push_back(FootprintOf(Host));
        provider.push_back(FootprintOf(Provider));
        std::cout << "after burst " << burst << " of " << Count << ": global manager's host " << host.back()
                  << "; provider " << provider.back() << std::endl;
        if (burst == levelAfter) {
            hostLevel = SettledFootprintOf(Host);
            providerLevel = SettledFootprintOf(Provider);
            std::cout << "level: global manager's host " << hostLevel << "; provider " << providerLevel << std::endl;
        }
    }
    ExpectLevelHeld(hostLevel, "global manager's host", Host);
    ExpectLevelHeld(providerLevel, "provider", Provider);
    ExpectThePairKeptWorking();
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
INSTANTIATE_TEST_SUITE_P(, mtsFaultBurstSeries, ::testing::Values<size_t>((osaTestWaitScale == 1.0) ? 32 : 16), BurstName);

} // namespace
