/*
 * Checks the time server and the time functions against clocks whose next reading is known
 * beforehand. Typically a test builds a server on scripted clocks, lets SetTimeOrigin fix an
 * origin and match the counter to the wall clock, then moves Step forward and compares the answers
 * with the steps taken. The server keeps reading the same clocks object, so later changes to it
 * show in the answers. Log text is checked too, and a cmnLogCapture has to exist before the call
 * that writes it.
 */
#include <osaGetTime.h>
#include <osaTimeServer.h>

#include <cmnClassRegister.h>
#include <cmnClassServicesBase.h>
#include <cmnLogCapture.h>
#include <cmnUnits.h>

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {
    // Clocks that advance one step of 100 ns at every read of either clock. The counter counts
    // those steps from CounterBase (frequency 10^7, so one tick is one step); the wall clock
    // shows SystemBase plus the steps rounded down to whole ticks of TickLength steps, plus an
    // error chosen per tick.
    class ScriptedClocks: public osaClockSource
    {
    public:
        bool HasCounter = true;
        uint64_t Frequency = 10000000ULL;
        int64_t CounterBase = 987654321LL;
        uint64_t SystemBase = OSA_OFFSET_TO_1970 + 1267772889ULL * 10000000ULL;
        uint64_t TickLength = 100;
        std::function<int64_t(uint64_t)> ErrorOfTick = [](uint64_t) { return 0; };
        // Shared by both clocks, so the order of reads decides what each returns. Tests add to it
        // to let time pass without reading.
        uint64_t Step = 0;

        bool GetCounterFrequency(uint64_t & ticksPerSecond) override {
            ticksPerSecond = Frequency;
            return HasCounter;
        }
        bool GetCounter(int64_t & ticks) override {
            // The reading is the step before the increment: at Step 5 it answers CounterBase + 5
            // and leaves 6. The step is spent even when HasCounter is false.
            ticks = CounterBase + static_cast<int64_t>(Step++);
            return HasCounter;
        }
        uint64_t GetSystemTime(void) override {
            const uint64_t tick = Step++ / TickLength;
            // A negative error is converted to unsigned and wraps, which subtracts it: -1000 gives
            // a reading 100 us early.
            return SystemBase + tick * TickLength + ErrorOfTick(tick);
        }
    };

    // class-level lines of the time server are shown, and the process's clocks restored
    class osaTimeServerTest: public ::testing::Test
    {
    protected:
        void SetUp(void) override {
            cmnLogger::SetMaskClass("osaTimeServer", CMN_LOG_ALLOW_ALL);
        }
        void TearDown(void) override {
            cmnLogger::SetMaskClass("osaTimeServer", CMN_LOG_ALLOW_DEFAULT);
            // A test may have made its local clocks the current ones, and they are gone once its
            // body ends. TearDown also runs when an ASSERT left the body early.
            osaClockSource::SetCurrent(nullptr);
        }

        // seconds since the origin's tick that a calibrated server should answer now
        static double StepsAsSeconds(const ScriptedClocks & clocks) {
            // Counts from step 0, which fits only when the origin was read in tick 0, where the
            // wall clock still shows SystemBase. Call it before the server reads, since the next
            // counter read uses the present Step. Step 1000 gives 0.0001 s.
            return static_cast<double>(clocks.Step) / 1.0e7;
        }
    };
}

TEST(osaAbsoluteTime, FromSecondsKeepsNanosecondsInOneSecond)
{
    struct Case { double Seconds; int32_t Sec; int32_t Nsec; };
    // sec is the floor and nsec the non-negative rest: -0.25 is -1 s plus 750000000 ns, and -2.5
    // is -3 s plus 500000000 ns. The fractions are exact in binary, which lets ToSeconds be
    // compared without a tolerance.
    const Case cases[] = {
        {-0.25, -1, 750000000},
        {0.0, 0, 0},
        {1.5, 1, 500000000},
        {-1.0, -1, 0},
        {-2.5, -3, 500000000},
        {1267772889.75, 1267772889, 750000000},
    };
    for (const Case & c : cases) {
        osaAbsoluteTime time;
        ASSERT_TRUE(time.FromSeconds(c.Seconds)) << c.Seconds;
        EXPECT_EQ(c.Sec, time.sec) << c.Seconds;
        EXPECT_EQ(c.Nsec, time.nsec) << c.Seconds;
        EXPECT_EQ(c.Seconds, time.ToSeconds()) << c.Seconds;
    }
    // NaN and seconds outside the 32-bit range, whose top is 2147483647, are refused, and a
    // refused call leaves the earlier value as it was.
    osaAbsoluteTime kept(5, 6);
    EXPECT_FALSE(kept.FromSeconds(std::nan("")));
    EXPECT_FALSE(kept.FromSeconds(3.0e9));
    EXPECT_FALSE(kept.FromSeconds(-3.0e9));
    EXPECT_EQ(5, kept.sec);
    EXPECT_EQ(6, kept.nsec);
}

TEST_F(osaTimeServerTest, IsRegisteredWithoutCreationByName)
{
    cmnClassServicesBase * services = cmnClassRegister::FindClassServices("osaTimeServer");
    ASSERT_NE(nullptr, services);
    EXPECT_EQ("orvexOSAbstraction", services->GetLibraryName());
    EXPECT_EQ(services, osaTimeServer().Services());
    // Registered, yet not creatable by name: Create answers null instead of an object.
    EXPECT_EQ(nullptr, cmnClassRegister::Create("osaTimeServer"));
}

TEST_F(osaTimeServerTest, ConstructorReportsTheCounter)
{
    struct Case { bool HasCounter; uint64_t Frequency; const char * Line; bool CounterUsed; };
    // 10^7 ticks per second make 10^9 / 10^7 = 100 ns per tick. 2^33 ticks per second is refused
    // although the counter exists, and the server then behaves as if there were none.
    const Case cases[] = {
        {true, 10000000ULL, "M- Class osaTimeServer: constructor: performance counter frequency = 10000000, resolution = 100 nsec.\n", true},
        {false, 0ULL, "constructor: performance counter does not exist.\n", false},
        {true, 1ULL << 33, "constructor: frequency too high -- performance counter not used.\n", false},
    };
    for (const Case & c : cases) {
        ScriptedClocks clocks;
        clocks.HasCounter = c.HasCounter;
        clocks.Frequency = c.Frequency;
        cmnLogCapture capture;
        osaTimeServer server(clocks);
        EXPECT_TRUE(cmnTestContains(capture.Text(), c.Line)) << capture.Text();
        // a server without counter answers from the wall clock alone and has nothing to calibrate
        server.SetTimeOrigin();
        EXPECT_EQ(c.CounterUsed, cmnTestContains(capture.Text(), "Synchronize: mean = ")) << capture.Text();
    }
}

TEST_F(osaTimeServerTest, SynchronizeMatchesTheCounterToTheWallClock)
{
    ScriptedClocks clocks;
    osaTimeServer server(clocks);
    cmnLogCapture capture;
    server.SetTimeOrigin();
    const std::string text = capture.Text();
    // Two counter reads with one wall clock read between them lie two steps apart, so the minimum,
    // the average and the deltas checked here are 2.
    EXPECT_TRUE(cmnTestContains(text, "M- Class osaTimeServer: Synchronize: initial minimum counter difference = 2\n")) << text;
    EXPECT_TRUE(cmnTestContains(text, "Synchronize: average counter difference = 2\n"));
    EXPECT_TRUE(cmnTestContains(text, "Synchronize: data 1: delta = 2, offset = "));
    EXPECT_TRUE(cmnTestContains(text, "Synchronize: data 30: delta = 2, offset = "));
    EXPECT_FALSE(cmnTestContains(text, "Synchronize: data 31:"));
    EXPECT_TRUE(cmnTestContains(text, "Synchronize: synchronization offset = "));
    EXPECT_TRUE(cmnTestContains(text, "D- Class osaTimeServer: Synchronize: checking result:\n"));
    EXPECT_TRUE(cmnTestContains(text, "    ftime = "));

    // the wall clock read at the origin is the start of its tick
    clocks.Step += 123456789;
    // Taken before the next read. The jump alone is 12.3456789 s, and 3.0e-7 allows three steps of
    // error from matching the clocks.
    const double expected = StepsAsSeconds(clocks);
    EXPECT_NEAR(expected, server.GetRelativeTime(), 3.0e-7);
    EXPECT_NEAR(0.0, server.EstimateDrift(), 3.0e-7);
}

TEST_F(osaTimeServerTest, SynchronizeDropsOutliersWhenEnoughSamplesRemain)
{
    ScriptedClocks clocks;
    // three of the thirty sampled ticks read 500 us late
    clocks.ErrorOfTick = [](uint64_t tick) { return (tick % 10 == 5) ? 5000 : 0; };
    osaTimeServer server(clocks);
    cmnLogCapture capture;
    server.SetTimeOrigin();
    // The late ticks lift the mean by 3 * 5000 / 30 = 500 steps. They lie 4500 steps from it and
    // the others 500, so dropping the late ones leaves 27.
    EXPECT_TRUE(cmnTestContains(capture.Text(), "Synchronize: recomputing offset after removing outliers, number of samples = 27\n"))
        << capture.Text();
    // with them the offset would be 50 us off
    clocks.Step += 1000;
    EXPECT_NEAR(StepsAsSeconds(clocks), server.GetRelativeTime(), 3.0e-7);
}

TEST_F(osaTimeServerTest, SynchronizeKeepsTheMeanOfAllWhenTenOrFewerAreCloseToIt)
{
    ScriptedClocks clocks;
    // a third early, a third late, a third right: only ten samples lie within one spread
    clocks.ErrorOfTick = [](uint64_t tick) { return (tick % 3 == 0) ? 0 : ((tick % 3 == 1) ? 1000 : -1000); };
    osaTimeServer server(clocks);
    cmnLogCapture capture;
    server.SetTimeOrigin();
    // Errors of 0, 1000 and -1000 steps, ten each, have mean 0 and a standard deviation of about
    // 816, so the early and late samples fall outside it. The ten that remain are too few for a
    // second pass.
    EXPECT_TRUE(cmnTestContains(capture.Text(), "Synchronize: mean = ")) << capture.Text();
    EXPECT_FALSE(cmnTestContains(capture.Text(), "recomputing offset")) << capture.Text();
    // early and late cancel in the mean
    clocks.Step += 1000;
    EXPECT_NEAR(StepsAsSeconds(clocks), server.GetRelativeTime(), 3.0e-7);
}

TEST_F(osaTimeServerTest, SynchronizeGivesUpOnAWallClockThatDoesNotTick)
{
    ScriptedClocks clocks;
    // One tick lasts 10^15 steps, which is 10^8 s or about three years. The wall clock stands
    // still for the whole test, so waiting for its next tick has to be cut off.
    clocks.TickLength = 1000000000000000ULL;
    osaTimeServer server(clocks);
    cmnLogCapture capture;
    server.SetTimeOrigin();
    EXPECT_TRUE(cmnTestContains(capture.Text(), "Synchronize: the system clock does not advance, offset from a single reading = "))
        << capture.Text();
    const double relative = server.GetRelativeTime();
    EXPECT_GE(relative, 0.0);
    EXPECT_LT(relative, 1.0e-6);
}

TEST_F(osaTimeServerTest, WithoutCounterTimesComeFromTheWallClock)
{
    ScriptedClocks clocks;
    clocks.HasCounter = false;
    osaTimeServer server(clocks);
    server.SetTimeOrigin();
    clocks.Step = 123456;
    // Step 123456 lies in tick 1234, which shows 123400 steps, and the origin was read in tick 0.
    // The 56 steps inside the tick are lost, as there is no counter to resolve them.
    EXPECT_DOUBLE_EQ(123400 / 1.0e7, server.GetRelativeTime());

    // Opened after the origin is set, so the empty text concerns EstimateDrift alone: with no
    // counter to compare, it answers 0 silently.
    cmnLogCapture capture;
    EXPECT_EQ(0.0, server.EstimateDrift());
    EXPECT_EQ("", capture.Text());
}

TEST_F(osaTimeServerTest, OriginAndConversions)
{
    ScriptedClocks clocks;
    // an origin 100 ns before a whole second
    clocks.SystemBase += 9999999;
    osaTimeServer server(clocks);
    osaAbsoluteTime origin;
    EXPECT_FALSE(server.GetTimeOrigin(origin));
    EXPECT_EQ(0, origin.sec);
    EXPECT_EQ(0, origin.nsec);

    server.SetTimeOrigin();
    ASSERT_TRUE(server.GetTimeOrigin(origin));
    EXPECT_EQ(1267772889, origin.sec);
    EXPECT_EQ(999999900, origin.nsec);

    struct Case { double Relative; int32_t SecondsAfterOrigin; int32_t Nsec; };
    // The nanoseconds are added to 999999900 and a full 10^9 moves into the seconds. For
    // 2.9999999995 that is 999999999.5 + 999999900 = 1999999899.5, so one carry gives 2 + 1
    // seconds and 999999899 ns, with the half dropped. For -1.25 it is 999999900 - 250000000 =
    // 749999900 with -1 second and no carry.
    const Case cases[] = {
        {0.0, 0, 999999900},
        {2.9999999995, 3, 999999899},   // one carry, then below 10^9
        {-0.5, 0, 499999900},
        {-1.25, -1, 749999900},
        {1.0000001, 2, 0},             // 100 ns more reach the next second
    };
    for (const Case & c : cases) {
        osaAbsoluteTime absolute;
        server.RelativeToAbsolute(c.Relative, absolute);
        EXPECT_EQ(origin.sec + c.SecondsAfterOrigin, absolute.sec) << c.Relative;
        EXPECT_EQ(c.Nsec, absolute.nsec) << c.Relative;
    }

    {
        cmnLogCapture capture;
        EXPECT_EQ(0.0, server.AbsoluteToRelative(origin));
        EXPECT_TRUE(cmnTestContains(capture.Text(), "Class osaTimeServer: AbsoluteToRelative: answers = 0, 0\n")) << capture.Text();
    }
    // Seconds and nanoseconds have to be subtracted apart: near 1.27e9 a double steps by about
    // 2.4e-7, so a difference of two times held in seconds would lose this one nanosecond.
    EXPECT_NEAR(-1.0e-9, server.AbsoluteToRelative(osaAbsoluteTime(origin.sec, origin.nsec - 1)), 1.0e-15);
    EXPECT_NEAR(2.5, server.AbsoluteToRelative(osaAbsoluteTime(origin.sec + 3, origin.nsec - 500000000)), 1.0e-12);

    // the absolute time of now goes back to the relative time of now
    clocks.Step += 5000000;
    const double relative = server.GetRelativeTime();
    const osaAbsoluteTime now = server.GetAbsoluteTime();
    EXPECT_NEAR(relative, server.AbsoluteToRelative(now), 1.0e-6);
    EXPECT_NEAR(now.ToSeconds(), server.GetAbsoluteTimeInSeconds(), 1.0e-6);
}

TEST_F(osaTimeServerTest, ConversionsWithoutOriginUse1970AndSaySo)
{
    ScriptedClocks clocks;
    osaTimeServer server(clocks);
    cmnLogCapture capture;
    osaAbsoluteTime absolute;
    // The missing origin counts as 0, 0, so the sum is the relative time itself. The call still
    // delivers a result, besides logging the error.
    server.RelativeToAbsolute(1.5, absolute);
    EXPECT_EQ(1, absolute.sec);
    EXPECT_EQ(500000000, absolute.nsec);
    // nothing but the carry is normalized
    server.RelativeToAbsolute(-0.25, absolute);
    EXPECT_EQ(0, absolute.sec);
    EXPECT_EQ(-250000000, absolute.nsec);
    EXPECT_TRUE(cmnTestContains(capture.Text(), "RelativeToAbsolute: time origin not valid!\n")) << capture.Text();
    EXPECT_TRUE(cmnTestContains(capture.Text(), "-E Class osaTimeServer: File: osaTimeServer.cpp Line: "));

    EXPECT_DOUBLE_EQ(2.5, server.AbsoluteToRelative(osaAbsoluteTime(2, 500000000)));
    EXPECT_TRUE(cmnTestContains(capture.Text(), "AbsoluteToRelative: time origin not valid!\n"));

    // a relative time beyond the 32-bit seconds is refused, not wrapped
    capture.Clear();
    server.RelativeToAbsolute(1.0e12, absolute);
    EXPECT_EQ(0, absolute.sec);
    EXPECT_TRUE(cmnTestContains(capture.Text(), "RelativeToAbsolute: time out of range: "));
}

TEST_F(osaTimeServerTest, OriginTakenFromAnotherServerAndCopies)
{
    ScriptedClocks clocks;
    osaTimeServer source(clocks);
    source.SetTimeOrigin();
    // Time passes here so that an origin the target took for itself would differ in nanoseconds
    // from the source's.
    clocks.Step += 777777;

    osaTimeServer target(clocks);
    {
        cmnLogCapture capture;
        target.SetTimeOriginFrom(&source);
        EXPECT_TRUE(cmnTestContains(capture.Text(), "-M osaTimeServer: setting time origin from existing time server\n"))
            << capture.Text();
        EXPECT_FALSE(cmnTestContains(capture.Text(), "mismatch"));
    }
    osaAbsoluteTime sourceOrigin, targetOrigin;
    ASSERT_TRUE(target.GetTimeOrigin(targetOrigin));
    source.GetTimeOrigin(sourceOrigin);
    EXPECT_EQ(sourceOrigin.sec, targetOrigin.sec);
    EXPECT_EQ(sourceOrigin.nsec, targetOrigin.nsec);
    // each read is one step later
    const double fromSource = source.GetRelativeTime();
    const double fromTarget = target.GetRelativeTime();
    // The tolerance is far below one step, so the target must have taken over the source's match
    // of counter and wall clock as well as its origin.
    EXPECT_NEAR(fromSource + 1.0e-7, fromTarget, 1.0e-12);

    const osaTimeServer copy(source);
    const double beforeCopy = source.GetRelativeTime();
    const double fromCopy = copy.GetRelativeTime();
    EXPECT_NEAR(beforeCopy + 1.0e-7, fromCopy, 1.0e-12);

    // Separate clocks at twice the frequency, 50 ns per tick against 100. The mismatch brings a
    // warning, yet the origin is still taken over.
    ScriptedClocks faster;
    faster.Frequency = 20000000ULL;
    osaTimeServer other(faster);
    cmnLogCapture capture;
    other.SetTimeOriginFrom(&source);
    EXPECT_TRUE(cmnTestContains(capture.Text(), "-W osaTimeServer: mismatch in counter frequency or resolution\n")) << capture.Text();
    ASSERT_TRUE(other.GetTimeOrigin(targetOrigin));
    EXPECT_EQ(sourceOrigin.sec, targetOrigin.sec);
}

TEST_F(osaTimeServerTest, PlatformClocksGiveAMonotonicRelativeTime)
{
    osaTimeServer server;
    server.SetTimeOrigin();
    osaAbsoluteTime origin;
    EXPECT_TRUE(server.GetTimeOrigin(origin));
    double previous = server.GetRelativeTime();
    EXPECT_GE(previous, 0.0);
    for (int count = 0; count < 1000; ++count) {
        const double now = server.GetRelativeTime();
        EXPECT_GE(now, previous);
        previous = now;
    }
    // The real wall clock can be adjusted while the test runs, so no bound on the drift is
    // asserted.
    EXPECT_TRUE(std::isfinite(server.EstimateDrift()));

    const double first = osaGetTime();
    EXPECT_GT(first, 0.0);
    EXPECT_GE(osaGetTime(), first);
}

// The process's time base: the threads that ask first at the same moment share one server, whose
// origin is set once and kept, whatever other servers do with theirs.
TEST_F(osaTimeServerTest, TheProcessServerIsOneWithOneOrigin)
{
    // Sized before the threads start: each writes its own element, so no lock is needed, and the
    // joins make the writes visible to the comparison below.
    std::vector<const osaTimeServer *> seen(8, nullptr);
    {
        std::vector<std::thread> threads;
        for (size_t index = 0; index < seen.size(); ++index) {
            // index is captured by value because the loop changes it while the threads run.
            threads.emplace_back([&seen, index] { seen[index] = &osaTimeServer::Process(); });
        }
        for (std::thread & thread : threads) {
            thread.join();
        }
    }
    const osaTimeServer & server = osaTimeServer::Process();
    for (const osaTimeServer * each : seen) {
        EXPECT_EQ(&server, each);
    }
    osaAbsoluteTime origin;
    // SetTimeOrigin is not called here: Process delivers a server that already has its origin.
    ASSERT_TRUE(server.GetTimeOrigin(origin));
    const double first = server.GetRelativeTime();
    EXPECT_GE(first, 0.0);

    osaTimeServer other;
    other.SetTimeOrigin();
    osaAbsoluteTime again;
    ASSERT_TRUE(osaTimeServer::Process().GetTimeOrigin(again));
    EXPECT_EQ(origin.sec, again.sec);
    EXPECT_EQ(origin.nsec, again.nsec);
    EXPECT_GE(server.GetRelativeTime(), first);
}

TEST_F(osaTimeServerTest, GetTimeReadsTheCounter)
{
    ScriptedClocks clocks;
    osaClockSource::SetCurrent(&clocks);
    clocks.Step = 5;
    // The raw counter over its frequency, 987654326 / 10^7 = 98.7654326 s, with no origin
    // subtracted.
    EXPECT_DOUBLE_EQ((987654321.0 + 5.0) / 1.0e7, osaGetTime());

    clocks.HasCounter = false;
    cmnLogCapture capture;
    EXPECT_EQ(0.0, osaGetTime());
    EXPECT_TRUE(cmnTestContains(capture.Text(), "No performance counter available\n")) << capture.Text();
    EXPECT_TRUE(cmnTestContains(capture.Text(), "E- File: osaGetTime.cpp Line: "));
}

TEST_F(osaTimeServerTest, DateAndTimeStrings)
{
    // 2010-03-05 07:08:09 local time
    std::tm calendar = std::tm();
    calendar.tm_year = 2010 - 1900;
    calendar.tm_mon = 2;
    calendar.tm_mday = 5;
    calendar.tm_hour = 7;
    calendar.tm_min = 8;
    calendar.tm_sec = 9;
    // -1 lets mktime decide about daylight saving. It reads the fields as local time, so the
    // expected strings do not depend on the time zone of the machine.
    calendar.tm_isdst = -1;
    const double local = static_cast<double>(std::mktime(&calendar));
    ScriptedClocks clocks;
    clocks.SystemBase = OSA_OFFSET_TO_1970 + static_cast<uint64_t>(local) * 10000000ULL;
    clocks.TickLength = 1;
    osaClockSource::SetCurrent(&clocks);

    struct Case { std::function<void(std::string &)> Make; const char * Expected; };
    // With ':' a date followed by a time keeps its dashes and a space parts the two; '-' and '_'
    // go between the fields throughout. A date alone takes the character as given. 12.25 s added
    // to 09 give 21.250, and 62.5 ms are shown as 062, padded to three digits with the half
    // dropped.
    const Case cases[] = {
        {[](std::string & s) { osaGetDateTimeString(s, ':'); }, "2010-03-05 07:08:09"},
        {[](std::string & s) { osaGetDateTimeString(s, '-'); }, "2010-03-05-07-08-09"},
        {[](std::string & s) { osaGetDateTimeString(s); }, "2010-03-05 07:08:09"},
        {[](std::string & s) { osaGetHourMinuteSecondString(s); }, "07:08:09"},
        {[&](std::string & s) { osaGetTimeString(s, local + 12.25, '.'); }, "07.08.21.250"},
        {[&](std::string & s) { osaGetTimeString(s, local + 12.25, ':'); }, "07:08:21:250"},
        {[&](std::string & s) { osaGetDateString(s, local, '-'); }, "2010-03-05"},
        {[&](std::string & s) { osaGetDateString(s, local, ':'); }, "2010:03:05"},
        {[&](std::string & s) { osaGetDateTimeStringMilliseconds(s, local + 0.25, ':'); }, "2010-03-05 07:08:09:250"},
        {[&](std::string & s) { osaGetDateTimeStringMilliseconds(s, local + 0.25, '-'); }, "2010-03-05-07-08-09-250"},
        {[&](std::string & s) { osaGetDateTimeStringMilliseconds(s, local + 0.0625, '_'); }, "2010_03_05_07_08_09_062"},
    };
    for (const Case & c : cases) {
        // Not empty at the start, so appending instead of replacing would be noticed.
        std::string result = "previous";
        c.Make(result);
        EXPECT_EQ(c.Expected, result);
    }

    cmnLogCapture capture;
    std::string result = "previous";
    // A time that is no date empties the string, so the old text does not remain.
    osaGetTimeString(result, std::nan(""), '.');
    EXPECT_EQ("", result);
    EXPECT_TRUE(cmnTestContains(capture.Text(), "osaGetTimeString: time is not a local date: nan\n")) << capture.Text();
}
