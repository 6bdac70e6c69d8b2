// Forwarding of the process's log lines through a stand-in for the manager component client.
#include <mtsLODMultiplexerStreambuf.h>
#include <mtsLogMessage.h>
#include <mtsManagerLocal.h>

#include <cmnLogger.h>

#include "../../../orvexOSAbstraction/tests/osaTestWait.h"
#include "../mtsProxyBaseTestEndpoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// bounded polls of this program: 5 s
bool waitFor(const std::function<bool(void)> & condition)
{
    return osaTestWaitFor(condition, 5.0);
}

// Writes the text through the logger as it is (no level prefix).
void logText(const std::string & text)
{
    cmnLODOutputMultiplexer(cmnLogger::GetMultiplexer(), CMN_LOG_LEVEL_INIT_ERROR).AsStream() << text;
}

// The client as the log thread sees it: can be not ready, can fail its sends, can hold a send
// until released. Records what it was sent and how many messages still waited at each send.
class testLink: public mtsManagerLocal::LogForwardingLink
{
public:
    bool CanForwardLog(void) const override {
        return Ready.load();
    }
    bool ForwardLog(const mtsLogMessage & log) override {
        ++Attempts;
        {
            std::unique_lock<std::mutex> lock(Mutex);
            Held.wait_for(lock, std::chrono::seconds(10), [this] { return !Holding; });
        }
        if (!Succeed.load()) {
            return false;
        }
        std::lock_guard<std::mutex> lock(Mutex);
        Texts.emplace_back(log.Message, log.Length);
        QueuedAtSend.push_back(mtsManagerLocal::GetNumberOfQueuedLogMessages());
        ProcessNames.push_back(log.ProcessName);
        return true;
    }
    void Hold(bool hold) {
        {
            std::lock_guard<std::mutex> lock(Mutex);
            Holding = hold;
        }
        Held.notify_all();
    }
    std::vector<std::string> Sent(void) {
        std::lock_guard<std::mutex> lock(Mutex);
        return Texts;
    }
    size_t NumberSent(void) {
        std::lock_guard<std::mutex> lock(Mutex);
        return Texts.size();
    }

    std::atomic<bool> Ready{true};
    std::atomic<bool> Succeed{true};
    std::atomic<int> Attempts{0};
    std::mutex Mutex;
    std::condition_variable Held;
    bool Holding = false;
    std::vector<std::string> Texts;
    std::vector<size_t> QueuedAtSend;
    std::vector<std::string> ProcessNames;
};

class mtsLogForwardingTest: public ::testing::Test
{
protected:
    mtsLogForwardingTest():
        Manager(mtsManagerLocal::GetInstance())
    {
        Manager->SetLogForwardingLink(&Link);
        Manager->SetupSystemLogger();
        mtsManagerLocal::SetLogForwarding(true);
    }
    ~mtsLogForwardingTest() override {
        mtsManagerLocal::SetLogForwarding(false);
        Link.Hold(false);
        Link.Succeed = true;
        Link.Ready = true;
        waitFor([] { return mtsManagerLocal::GetNumberOfQueuedLogMessages() == 0; });
        Manager->CleanupSystemLogger();
        Manager->SetLogForwardingLink(nullptr);
    }
    // waits until the link has received that many lines and answers them
    std::vector<std::string> SentOnce(size_t count) {
        EXPECT_TRUE(waitFor([this, count] { return Link.NumberSent() >= count; }));
        return Link.Sent();
    }

    mtsManagerLocal * Manager;
    testLink Link;
};

typedef std::vector<std::string> texts;

TEST_F(mtsLogForwardingTest, LongLineArrivesInPiecesOf255AndBareLineEndIsNotQueued)
{
    const std::string longLine = std::string(299, 'x') + "\n";
    logText("\n");
    logText(longLine);
    logText("last\n");
    const texts sent = SentOnce(3);
    ASSERT_EQ(3u, sent.size());
    EXPECT_EQ(longLine.substr(0, 255), sent[0]);
    EXPECT_EQ(longLine.substr(255), sent[1]);
    EXPECT_EQ(45u, sent[1].size());
    EXPECT_EQ("last\n", sent[2]);
    EXPECT_EQ("LCM", Link.ProcessNames[0]);
}

TEST_F(mtsLogForwardingTest, LinesWrittenWhileForwardingIsOffAreNotQueuedButQueuedOnesAreSent)
{
    Link.Ready = false;
    logText("before\n");
    ASSERT_TRUE(waitFor([] { return mtsManagerLocal::GetNumberOfQueuedLogMessages() == 1; }));
    mtsManagerLocal::SetLogForwarding(false);
    logText("while off\n");
    EXPECT_EQ(1u, mtsManagerLocal::GetNumberOfQueuedLogMessages());
    Link.Ready = true;
    EXPECT_EQ(texts({"before\n"}), SentOnce(1));
    mtsManagerLocal::SetLogForwarding(true);
    logText("after\n");
    EXPECT_EQ(texts({"before\n", "after\n"}), SentOnce(2));
}

TEST_F(mtsLogForwardingTest, LinesWaitForTheClientThenGoOldestFirstInBatchesOf31)
{
    Link.Ready = false;
    texts expected;
    for (int index = 0; index < 40; ++index) {
        expected.push_back("line " + std::to_string(index) + "\n");
        logText(expected.back());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(40u, mtsManagerLocal::GetNumberOfQueuedLogMessages());
    EXPECT_EQ(0, Link.Attempts.load());
    Link.Ready = true;
    EXPECT_EQ(expected, SentOnce(40));
    // the first batch took 31 off the queue, the second the other 9
    EXPECT_EQ(9u, Link.QueuedAtSend[0]);
    EXPECT_EQ(9u, Link.QueuedAtSend[30]);
    EXPECT_EQ(0u, Link.QueuedAtSend[31]);
}

TEST_F(mtsLogForwardingTest, LinesOfTwoThreadsStayApart)
{
    const int lines = 200;
    auto writer = [lines](const std::string & word) {
        for (int index = 0; index < lines; ++index) {
            cmnLODOutputMultiplexer(cmnLogger::GetMultiplexer(), CMN_LOG_LEVEL_INIT_ERROR).AsStream()
                << word << " " << word << " " << index << std::endl;
        }
    };
    std::thread first(writer, "alpha");
    std::thread second(writer, "omega");
    first.join();
    second.join();
    const texts sent = SentOnce(2 * lines);
    ASSERT_EQ(size_t(2 * lines), sent.size());
    int alpha = 0;
    int omega = 0;
    for (const auto & text : sent) {
        if (text == "alpha alpha " + std::to_string(alpha) + "\n") {
            ++alpha;
        } else if (text == "omega omega " + std::to_string(omega) + "\n") {
            ++omega;
        } else {
            ADD_FAILURE() << "mixed line: " << text;
        }
    }
    EXPECT_EQ(lines, alpha);
    EXPECT_EQ(lines, omega);
}

TEST_F(mtsLogForwardingTest, CleanupTwiceDetachesTheRouterAndEndsTheThread)
{
    Manager->CleanupSystemLogger();
    Manager->CleanupSystemLogger();
    // nothing routes lines any more: they are neither queued nor sent
    logText("after clean-up\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(0u, mtsManagerLocal::GetNumberOfQueuedLogMessages());
    EXPECT_EQ(0u, Link.NumberSent());
    // and it can be set up again
    Manager->SetupSystemLogger();
    logText("again\n");
    EXPECT_EQ(texts({"again\n"}), SentOnce(1));
}

TEST_F(mtsLogForwardingTest, SendUnderWayDoesNotHoldUpOtherThreadsLogging)
{
    Link.Hold(true);
    logText("held\n");
    ASSERT_TRUE(waitFor([this] { return Link.Attempts.load() > 0; }));
    // the log thread is inside a send: other threads still log at once
    auto writer = std::async(std::launch::async, [] {
        for (int index = 0; index < 100; ++index) {
            logText("meanwhile\n");
        }
    });
    EXPECT_EQ(std::future_status::ready, writer.wait_for(std::chrono::seconds(2)));
    EXPECT_EQ(100u, mtsManagerLocal::GetNumberOfQueuedLogMessages());
    Link.Hold(false);
    EXPECT_EQ(101u, SentOnce(101).size());
}

TEST_F(mtsLogForwardingTest, FailingSendsBackOffKeepOrderAndBoundTheQueue)
{
    Link.Succeed = false;
    logText("first\n");
    logText("second\n");
    ASSERT_TRUE(waitFor([this] { return Link.Attempts.load() > 0; }));
    // one attempt per back-off, not 31 at once; a busy machine may stretch the sleep
    const auto sleepStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const std::chrono::duration<double> slept = std::chrono::steady_clock::now() - sleepStart;
    EXPECT_LE(Link.Attempts.load(), 2 + static_cast<int>(slept.count() / mtsManagerLocal::LOG_RETRY_PAUSE));
    const size_t extra = 25;
    auto writer = std::async(std::launch::async, [extra] {
        for (size_t index = 0; index < mtsManagerLocal::LOG_QUEUE_LIMIT + extra; ++index) {
            logText("flood " + std::to_string(index) + "\n");
        }
    });
    ASSERT_EQ(std::future_status::ready, writer.wait_for(std::chrono::seconds(30)));
    // (a retry may hold a batch off the queue for a moment)
    EXPECT_TRUE(waitFor([] {
        return mtsManagerLocal::GetNumberOfQueuedLogMessages() == size_t(mtsManagerLocal::LOG_QUEUE_LIMIT);
    }));
    Link.Succeed = true;
    // the two oldest and the first floods were dropped; the warning goes first, then the rest in order
    const texts sent = SentOnce(mtsManagerLocal::LOG_QUEUE_LIMIT + 1);
    ASSERT_EQ(size_t(mtsManagerLocal::LOG_QUEUE_LIMIT + 1), sent.size());
    EXPECT_EQ("Log forwarding: dropped " + std::to_string(extra + 2) + " messages\n", sent[0]);
    EXPECT_EQ("flood " + std::to_string(extra) + "\n", sent[1]);
    EXPECT_EQ("flood " + std::to_string(mtsManagerLocal::LOG_QUEUE_LIMIT + extra - 1) + "\n", sent.back());
}

// how often the thread (its id) has gone to sleep
long sleepsOf(const std::string & thread)
{
    std::ifstream status("/proc/self/task/" + thread + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 24, "voluntary_ctxt_switches:") == 0) {
            return std::stol(line.substr(24));
        }
    }
    return -1;
}

// With nothing to send the log thread sleeps until a line is queued, and that line still goes at
// once. (A thread that looks every millisecond goes to sleep about 500 times in half a second.)
TEST_F(mtsLogForwardingTest, AnIdleLogThreadSleepsUntilALineIsQueued)
{
    Manager->CleanupSystemLogger();
    const std::set<std::string> before = mtsProxyBaseTest::ThreadIds();
    Manager->SetupSystemLogger();
    std::vector<std::string> started;
    const std::set<std::string> after = mtsProxyBaseTest::ThreadIds();
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(started));
    ASSERT_EQ(1u, started.size());
    const long first = sleepsOf(started[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LE(sleepsOf(started[0]) - first, 10);
    logText("wakes it\n");
    EXPECT_EQ(texts({"wakes it\n"}), SentOnce(1));
}

TEST(mtsLODMultiplexerStreambufTest, RoutesEveryLevelToTheCallingThreadsChannel)
{
    static std::vector<std::string> * lines = new std::vector<std::string>;
    mtsLODMultiplexerStreambuf router([](const char * text, int length) { lines->emplace_back(text, length); });
    std::ostream stream(&router);
    stream << "plain" << '!' << std::flush;
    router.xsputn("level\n", 6, CMN_LOG_LEVEL_RUN_DEBUG);
    EXPECT_EQ(std::vector<std::string>({"plain!", "level\n"}), *lines);
    EXPECT_EQ(router.GetThreadChannel(osaGetCurrentThreadId()), router.GetThreadChannel(osaGetCurrentThreadId()));
    EXPECT_EQ(1u, router.GetChannels().size());
    EXPECT_FALSE(std::char_traits<char>::eq_int_type(router.overflow(std::char_traits<char>::eof(), CMN_LOG_LEVEL_RUN_ERROR),
                                                     std::char_traits<char>::eof()));
}

} // namespace
