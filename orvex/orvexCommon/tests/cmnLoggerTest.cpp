#include "cmnLogCapture.h"

#include <cmnCallbackStreambuf.h>
#include <cmnClassRegisterMacros.h>
#include <cmnLogger.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iomanip>
#include <stdexcept>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

class loggerTestClass: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
public:
    void WriteWarning(void) const {
        CMN_LOG_CLASS_RUN_WARNING << "Method: warned" << std::endl;
    }
    void WriteError(void) const {
        CMN_LOG_CLASS_INIT_ERROR << "Method: failed" << std::endl;
    }
    void WriteComputed(cmnLogLevel level) const {
        CMN_LOG_CLASS(level) << "computed" << std::endl;
    }
};

// Its lines are written by the base class's member functions, under its own mask.
class loggerTestDerived: public loggerTestClass
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
};

// A registered name longer than a line head is usually.
class loggerTestClassWhoseRegisteredNameIsLongerThanTheHeadsOfMostLinesSoThatItsHeadIsHandedOverInPiecesRatherThanInOneBlock:
    public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
public:
    void Write(void) const {
        CMN_LOG_CLASS_RUN_WARNING << "long" << std::endl;
    }
};

// A piece that writes a whole line of its own, at each depth down to 0, before its own text.
struct loggerTestNested {
    int Depth;
};

std::ostream & operator<<(std::ostream & stream, const loggerTestNested & nested)
{
    if (nested.Depth > 0) {
        CMN_LOG(CMN_LOG_LEVEL_RUN_ERROR) << loggerTestNested{nested.Depth - 1} << "depth " << nested.Depth - 1
                                         << std::endl;
    }
    return stream;
}

// A piece that leaves the stream failed, or throws.
struct loggerTestFailing {
    bool Throws;
};

std::ostream & operator<<(std::ostream & stream, const loggerTestFailing & failing)
{
    if (failing.Throws) {
        throw std::runtime_error("piece failed");
    }
    stream.setstate(std::ios_base::failbit);
    return stream;
}

}

CMN_IMPLEMENT_SERVICES(loggerTestClass)
CMN_IMPLEMENT_SERVICES_DERIVED(loggerTestDerived, loggerTestClass)
CMN_IMPLEMENT_SERVICES(loggerTestClassWhoseRegisteredNameIsLongerThanTheHeadsOfMostLinesSoThatItsHeadIsHandedOverInPiecesRatherThanInOneBlock)

TEST(cmnLogLoD, MaskAndLevelTexts)
{
    const struct { cmnLogMask mask; const char * text; } masks[] = {
        {0xFF, "-D -M -W -E D- M- W- E- "},
        {0x33, "-W -E W- E- "},
        {0x11, "-E E- "},
        {0x1F, "-E D- M- W- E- "},
        {0x00, "  "},
    };
    for (const auto & entry : masks) {
        EXPECT_EQ(entry.text, cmnLogMaskToString(entry.mask)) << std::hex << entry.mask;
    }
    const struct { cmnLogLevel level; short index; const char * prefix; } levels[] = {
        {0x00, 0, "  "}, {0x01, 1, "E-"}, {0x02, 2, "W-"}, {0x04, 3, "M-"}, {0x08, 4, "D-"},
        {0x10, 5, "-E"}, {0x20, 6, "-W"}, {0x40, 7, "-M"}, {0x80, 8, "-D"},
        {0x30, 6, "-W"}, {0x100, 0, "  "}, {0x133, 6, "-W"},
    };
    for (const auto & entry : levels) {
        EXPECT_EQ(entry.index, cmnLogLevelToIndex(entry.level)) << std::hex << entry.level;
        EXPECT_EQ(entry.prefix, cmnLogLevelToString(entry.level)) << std::hex << entry.level;
    }
    EXPECT_EQ(0x20, cmnLogIndexToLevel(6));
    EXPECT_EQ("-D", cmnLogLevelPrefix(12));
    // Indexes outside 1..8 are read like the prefix table reads them.
    const struct { short index; cmnLogLevel level; } indexes[] = {
        {1, 0x01}, {8, 0x80}, {0, 0x00}, {-3, 0x00}, {9, 0x80}, {40, 0x80},
    };
    for (const auto & entry : indexes) {
        EXPECT_EQ(entry.level, cmnLogIndexToLevel(entry.index)) << entry.index;
    }
}

TEST(cmnLogLoD, FileNameWithoutPath)
{
    const struct { const char * path; const char * name; } cases[] = {
        {"a/b/c.cpp", "c.cpp"}, {"c.cpp", "c.cpp"}, {"dir/", ""},
        {"a\\b/c.cpp", "c.cpp"}, {"a/b\\c.cpp", "c.cpp"}, {"", ""},
    };
    for (const auto & entry : cases) {
        EXPECT_STREQ(entry.name, cmnFileNameWithoutPath(entry.path)) << entry.path;
    }
}

TEST(cmnLogger, StatementFormsAndPrefixes)
{
    cmnLogCapture capture;
    CMN_LOG_INIT_VERBOSE << "free verbose " << 42 << std::endl;
    const int errorLine = __LINE__ + 1;
    CMN_LOG_RUN_ERROR << "free error" << std::endl;
    CMN_LOG(CMN_LOG_LEVEL_RUN_ERROR) << "computed error" << std::endl;
    loggerTestClass object;
    object.WriteWarning();
    object.WriteComputed(CMN_LOG_LEVEL_INIT_ERROR);
    const std::string expected =
        "M- free verbose 42\n"
        "-E File: cmnLoggerTest.cpp Line: " + std::to_string(errorLine) + " -  free error\n"
        "-E computed error\n"
        "-W Class loggerTestClass: Method: warned\n"
        "E- Class loggerTestClass: computed\n";
    EXPECT_EQ(expected, capture.Text());
}

TEST(cmnLogger, FiltersByOverallFunctionAndClassMasks)
{
    // Initial masks: overall 0xFF, function 0x11; channel at 0x33 like the default log file.
    cmnLogCapture capture(CMN_LOG_ALLOW_DEFAULT, CMN_LOG_ALLOW_ALL, CMN_LOG_ALLOW_ERRORS);
    loggerTestClass object;
    CMN_LOG_INIT_WARNING << "filtered by the function mask" << std::endl;
    CMN_LOG_INIT_ERROR << "kept" << std::endl;
    object.WriteWarning();
    std::string text = capture.Text();
    EXPECT_EQ(std::string::npos, text.find("filtered"));
    EXPECT_NE(std::string::npos, text.find(" -  kept\n"));
    EXPECT_NE(std::string::npos, text.find("-W Class loggerTestClass: Method: warned\n"));

    // The class mask filters class-level lines only.
    capture.Clear();
    ASSERT_TRUE(cmnLogger::SetMaskClass("loggerTestClass", CMN_LOG_ALLOW_ERRORS));
    object.WriteWarning();
    object.WriteError();
    text = capture.Text();
    EXPECT_EQ(std::string::npos, text.find("warned"));
    EXPECT_NE(std::string::npos, text.find("E- Class loggerTestClass: File: cmnLoggerTest.cpp Line: "));
    cmnLogger::SetMaskClass("loggerTestClass", CMN_LOG_ALLOW_DEFAULT);

    // An overall mask of 0 silences everything.
    capture.Clear();
    capture.SetMasks(CMN_LOG_ALLOW_NONE, CMN_LOG_ALLOW_ALL);
    CMN_LOG_INIT_ERROR << "nothing" << std::endl;
    object.WriteError();
    EXPECT_EQ("", capture.Text());
}

// A class-level line passes when the overall mask and the mask of the object's own class let its
// level through, whatever the other classes' masks, and whichever class's member function writes it.
TEST(cmnLogger, ClassLevelLinesFollowTheMaskOfTheObjectsClass)
{
    cmnLogCapture capture(CMN_LOG_ALLOW_ALL, CMN_LOG_ALLOW_ALL);
    const loggerTestClass base;
    const loggerTestDerived derived;
    const struct {
        cmnLogMask overall, baseMask, derivedMask;
        cmnLogLevel level;
        bool baseWrites, derivedWrites;
    } cases[] = {
        // run debug: no class of the program lets it through by default
        {0xFF, 0x33, 0x33, CMN_LOG_LEVEL_RUN_DEBUG, false, false},
        {0xFF, 0xFF, 0x33, CMN_LOG_LEVEL_RUN_DEBUG, true, false},
        {0xFF, 0x33, 0xFF, CMN_LOG_LEVEL_RUN_DEBUG, false, true},
        {0x7F, 0xFF, 0xFF, CMN_LOG_LEVEL_RUN_DEBUG, false, false},
        {0x7F, 0xFF, 0xFF, CMN_LOG_LEVEL_RUN_VERBOSE, true, true},
        // back to the default masks: filtered again
        {0xFF, 0x33, 0x33, CMN_LOG_LEVEL_RUN_DEBUG, false, false},
        {0xFF, 0x00, 0x33, CMN_LOG_LEVEL_RUN_WARNING, false, true},
        {0x00, 0x33, 0x33, CMN_LOG_LEVEL_RUN_WARNING, false, false},
        {0xFF, 0x33, 0x33, CMN_LOG_LEVEL_RUN_WARNING, true, true},
    };
    for (const auto & entry : cases) {
        capture.SetMasks(entry.overall, CMN_LOG_ALLOW_ALL);
        ASSERT_TRUE(cmnLogger::SetMaskClass("loggerTestClass", entry.baseMask));
        ASSERT_TRUE(cmnLogger::SetMaskClass("loggerTestDerived", entry.derivedMask));
        capture.Clear();
        base.WriteComputed(entry.level);
        derived.WriteComputed(entry.level);
        const std::string prefix = cmnLogLevelToString(entry.level);
        const std::string expected = (entry.baseWrites ? prefix + " Class loggerTestClass: computed\n" : "")
            + (entry.derivedWrites ? prefix + " Class loggerTestDerived: computed\n" : "");
        EXPECT_EQ(expected, capture.Text()) << std::hex << entry.overall << " " << entry.baseMask << " "
                                            << entry.derivedMask << " " << entry.level;
    }
}

// Every statement starts from a stream in the state of a new one, whatever the statement before
// it did to its stream, including statements written while another one is under way.
TEST(cmnLogger, EachStatementStartsFromAFreshStream)
{
    cmnLogCapture capture;
    CMN_LOG(CMN_LOG_LEVEL_RUN_ERROR) << std::hex << std::showbase << std::setw(8) << std::setfill('*')
                                     << std::setprecision(2) << std::boolalpha << 255 << " " << 3.14159 << " "
                                     << true << std::endl;
    CMN_LOG(CMN_LOG_LEVEL_RUN_ERROR) << 255 << " " << 3.14159 << " " << true << std::endl;
    CMN_LOG(CMN_LOG_LEVEL_RUN_ERROR) << "kept " << loggerTestFailing{false} << "dropped" << std::endl;
    EXPECT_THROW(CMN_LOG(CMN_LOG_LEVEL_RUN_ERROR) << "cut " << loggerTestFailing{true} << "never" << std::endl,
                 std::runtime_error);
    CMN_LOG(CMN_LOG_LEVEL_RUN_ERROR) << "after" << std::endl;
    EXPECT_EQ("-E ****0xff 3.1 true\n"
              "-E 255 3.14159 1\n"
              "-E kept "
              "-E cut "
              "-E after\n",
              capture.Text());

    // Lines written while a piece of another is inserted, deeper than a thread's own streams go:
    // the four outer statements gather their lines and hand them over whole as they end, after the
    // inner ones, which go unbuffered beyond the thread's streams and cut each other.
    capture.Clear();
    CMN_LOG(CMN_LOG_LEVEL_RUN_ERROR) << loggerTestNested{8} << "depth 8" << std::endl;
    EXPECT_EQ("-E -E -E -E -E depth 0\ndepth 1\ndepth 2\ndepth 3\ndepth 4\n"
              "-E depth 5\n-E depth 6\n-E depth 7\n-E depth 8\n",
              capture.Text());

    capture.Clear();
    loggerTestClassWhoseRegisteredNameIsLongerThanTheHeadsOfMostLinesSoThatItsHeadIsHandedOverInPiecesRatherThanInOneBlock().Write();
    EXPECT_EQ("-W Class loggerTestClassWhoseRegisteredNameIsLongerThanTheHeadsOfMostLinesSoThatItsHeadIsHandedOver"
              "InPiecesRatherThanInOneBlock: long\n", capture.Text());
}

TEST(cmnLogger, SetMaskLine)
{
    std::stringstream channel;
    cmnLogMask overall = cmnLogger::GetMask();
    cmnLogMask function = cmnLogger::GetMaskFunction();
    cmnLogger::SetMaskFunction(CMN_LOG_ALLOW_ALL);
    cmnLogger::AddChannel(channel, CMN_LOG_LEVEL_INIT_VERBOSE);
    cmnLogger::SetMask(CMN_LOG_ALLOW_ALL);
    cmnLogger::SetMaskFunction(CMN_LOG_ALLOW_ERRORS);
    cmnLogger::SetMaskFunction(CMN_LOG_ALLOW_ALL); // filtered: the function mask is 0x11 then
    cmnLogger::RemoveChannel(channel);
    EXPECT_EQ("M- Class cmnLogger: SetMask: overall mask set to \"-D -M -W -E D- M- W- E- \"\n"
              "M- Class cmnLogger: SetMaskFunction: function mask set to \"-E E- \"\n",
              channel.str());
    EXPECT_EQ(CMN_LOG_ALLOW_ALL, cmnLogger::GetMaskFunction());
    cmnLogger::SetMaskFunction(function);
    cmnLogger::SetMask(overall);
}

TEST(cmnLogger, DefaultLogFileBeginsWithVersionLine)
{
    cmnLogger::Instance();
    std::ifstream file("orvexLog.txt");
    std::string firstLine;
    ASSERT_TRUE(std::getline(file, firstLine));
    EXPECT_EQ("M- orvex 1.0, revision: undefined", firstLine);
    // The same stream whatever name later calls pass.
    EXPECT_EQ(&cmnLogger::DefaultLogFile("other.txt"), &cmnLogger::DefaultLogFile());
}

TEST(cmnLogger, DefaultLogMaskMovesTheFileChannelToTheEnd)
{
    std::stringstream channel;
    cmnLogger::AddChannel(channel, CMN_LOG_ALLOW_ALL);
    cmnLogger::SetMaskDefaultLog(CMN_LOG_ALLOW_ERRORS);
    const auto & channels = cmnLogger::GetMultiplexer()->GetChannels();
    ASSERT_FALSE(channels.empty());
    EXPECT_EQ(cmnLogger::DefaultLogFile().rdbuf(), channels.back().first);
    EXPECT_EQ(CMN_LOG_ALLOW_ERRORS, channels.back().second);
    cmnLogger::HaltDefaultLog();
    cmnLogger::SetMaskDefaultLog(CMN_LOG_ALLOW_DEFAULT);
    EXPECT_EQ(CMN_LOG_ALLOW_DEFAULT, channels.back().second);
    cmnLogger::RemoveChannel(channel);
}

TEST(cmnLODMultiplexerStreambuf, RoutesByChannelMaskAndToChildren)
{
    typedef cmnLODMultiplexerStreambuf<char> Multiplexer;
    Multiplexer parent, child;
    std::stringstream errors, all, childChannel;
    EXPECT_TRUE(parent.AddChannel(errors, CMN_LOG_ALLOW_ERRORS));
    EXPECT_TRUE(parent.AddChannel(all, CMN_LOG_ALLOW_ALL));
    EXPECT_FALSE(parent.AddChannel(errors, CMN_LOG_ALLOW_ALL)); // keeps its first mask
    EXPECT_TRUE(child.AddChannel(childChannel, CMN_LOG_LEVEL_RUN_WARNING));
    EXPECT_TRUE(parent.AddMultiplexer(&child));
    EXPECT_FALSE(parent.AddMultiplexer(&child));
    EXPECT_FALSE(parent.AddMultiplexer(&parent));

    cmnLODOutputMultiplexer(&parent, CMN_LOG_LEVEL_RUN_ERROR).AsStream() << "error" << std::endl;
    cmnLODOutputMultiplexer(&parent, CMN_LOG_LEVEL_RUN_WARNING).AsStream() << "warning" << std::endl;
    cmnLODOutputMultiplexer(&parent, CMN_LOG_LEVEL_RUN_VERBOSE).AsStream() << "verbose" << std::endl;
    EXPECT_EQ("error\n", errors.str());
    EXPECT_EQ("error\nwarning\nverbose\n", all.str());
    EXPECT_EQ("warning\n", childChannel.str());

    // Used as a plain stream buffer, every channel receives the text whatever its mask.
    std::ostream plain(&parent);
    plain << "plain" << std::flush;
    EXPECT_EQ("error\nplain", errors.str());
    EXPECT_EQ("warning\nplain", childChannel.str());

    parent.RemoveChannel(errors);
    parent.RemoveMultiplexer(&child);
    cmnLODOutputMultiplexer(&parent, CMN_LOG_LEVEL_RUN_WARNING).AsStream() << "x";
    EXPECT_EQ("error\nplain", errors.str());
    EXPECT_EQ("warning\nplain", childChannel.str());

    // A statement that reaches no channel fails and drops its remaining pieces.
    parent.RemoveAllChannels();
    cmnLODOutputMultiplexer output(&parent, CMN_LOG_LEVEL_RUN_ERROR);
    output.AsStream() << "lost";
    EXPECT_TRUE(output.fail());
    // A null multiplexer drops everything.
    cmnLODOutputMultiplexer nowhere(nullptr, CMN_LOG_LEVEL_RUN_ERROR);
    nowhere.AsStream() << "dropped";
}

// Bad uses of the multiplexer are refused instead of crashing the first statement written through
// it: a stream without a buffer, a null child, and a child that would make a cycle.
TEST(cmnLODMultiplexerStreambuf, RefusesNullChannelsAndCycles)
{
    std::ostream noBuffer(nullptr);
    EXPECT_FALSE(cmnLogger::AddChannel(noBuffer, CMN_LOG_ALLOW_ALL));
    {
        cmnLogCapture capture;
        CMN_LOG_RUN_ERROR << "still written" << std::endl;
        EXPECT_NE(std::string::npos, capture.Text().find("still written\n"));
    }

    typedef cmnLODMultiplexerStreambuf<char> Multiplexer;
    Multiplexer first, second, third;
    std::stringstream channel;
    EXPECT_FALSE(first.AddMultiplexer(nullptr));
    EXPECT_TRUE(first.AddMultiplexer(&second));
    EXPECT_TRUE(second.AddMultiplexer(&third));
    EXPECT_FALSE(second.AddMultiplexer(&first));
    EXPECT_FALSE(third.AddMultiplexer(&first));
    EXPECT_FALSE(third.AddMultiplexer(&second));
    EXPECT_TRUE(third.AddChannel(channel, CMN_LOG_ALLOW_ALL));
    cmnLODOutputMultiplexer(&first, CMN_LOG_LEVEL_RUN_ERROR).AsStream() << "once" << std::endl;
    EXPECT_EQ("once\n", channel.str());
    // Once the link that closed the cycle is gone, the same child is accepted.
    second.RemoveMultiplexer(&third);
    EXPECT_TRUE(third.AddMultiplexer(&second));
}

TEST(cmnLogger, KillSilencesUntilMasksAndChannelsAreSetAgain)
{
    // Kill removes the default log file too: put everything back afterwards.
    cmnLogMask overall = cmnLogger::GetMask();
    cmnLogMask function = cmnLogger::GetMaskFunction();
    loggerTestClass object;
    cmnLogger::Kill();
    EXPECT_EQ(0, cmnLogger::GetMask());
    EXPECT_EQ(0, loggerTestClass::ClassServices()->GetLogLoD());
    EXPECT_TRUE(cmnLogger::GetMultiplexer()->GetChannels().empty());

    std::stringstream channel;
    cmnLogger::AddChannel(channel, CMN_LOG_ALLOW_ALL);
    cmnLogger::SetMask(CMN_LOG_ALLOW_ALL);
    cmnLogger::SetMaskFunction(CMN_LOG_ALLOW_ALL);
    CMN_LOG_INIT_WARNING << "back" << std::endl;
    object.WriteWarning(); // class masks stay 0 until set again
    EXPECT_EQ("W- back\n", channel.str());

    cmnLogger::RemoveChannel(channel);
    cmnLogger::SetMaskClassAll(CMN_LOG_ALLOW_DEFAULT);
    cmnLogger::SetMaskFunction(function);
    cmnLogger::SetMask(overall);
    cmnLogger::ResumeDefaultLog(CMN_LOG_ALLOW_DEFAULT);
}

// Channels come and go while other threads log: nothing may crash or corrupt the lists, and the
// channel that stays in place receives every line, whole, though each is written in pieces.
TEST(cmnLogger, ChannelsChangeWhileOtherThreadsWrite)
{
    cmnLogCapture capture(CMN_LOG_ALLOW_ALL);
    const int writerCount = 4;
    const int lineCount = 2000;
    std::atomic<int> finished(0);
    std::vector<std::thread> writers;
    for (int index = 0; index < writerCount; ++index) {
        writers.emplace_back([&finished, index]() {
            for (int count = 0; count < lineCount; ++count) {
                CMN_LOG_RUN_ERROR << "writer " << index << " line " << count << std::endl;
            }
            ++finished;
        });
    }
    while (finished < writerCount) {
        std::stringstream channel;
        cmnLogger::AddChannel(channel, CMN_LOG_ALLOW_ALL);
        cmnLogger::RemoveChannel(channel);
    }
    for (std::thread & writer : writers) {
        writer.join();
    }
    std::istringstream text(capture.Text());
    std::vector<int> next(writerCount, 0);
    std::string line;
    while (std::getline(text, line)) {
        int index = -1;
        int count = -1;
        char rest = 0;
        ASSERT_EQ(2, std::sscanf(line.c_str(), "-E File: cmnLoggerTest.cpp Line: %*d -  writer %d line %d%c", &index,
                                  &count, &rest)) << line;
        ASSERT_TRUE((index >= 0) && (index < writerCount)) << line;
        // each writer's lines in its order
        EXPECT_EQ(next[index]++, count) << line;
    }
    EXPECT_EQ(std::vector<int>(writerCount, lineCount), next);
}

// Class masks and the overall mask change while other threads write class-level lines: once the
// masks are back, every thread's lines pass again.
TEST(cmnLogger, MasksChangeWhileOtherThreadsWrite)
{
    cmnLogCapture capture(CMN_LOG_ALLOW_ALL);
    const int writerCount = 4;
    std::atomic<bool> stop(false);
    std::vector<std::thread> writers;
    const loggerTestDerived object;
    for (int index = 0; index < writerCount; ++index) {
        writers.emplace_back([&stop, &object]() {
            while (!stop) {
                object.WriteComputed(CMN_LOG_LEVEL_RUN_DEBUG);
                object.WriteWarning();
            }
        });
    }
    for (int round = 0; round < 200; ++round) {
        cmnLogger::SetMaskClass("loggerTestDerived", (round % 2) ? CMN_LOG_ALLOW_ALL : CMN_LOG_ALLOW_DEFAULT);
        cmnLogger::SetMaskClassMatching("loggerTest", (round % 3) ? CMN_LOG_ALLOW_ALL : CMN_LOG_ALLOW_NONE);
        cmnLogger::SetMask((round % 5) ? CMN_LOG_ALLOW_ALL : CMN_LOG_ALLOW_ERRORS);
    }
    stop = true;
    for (std::thread & writer : writers) {
        writer.join();
    }
    cmnLogger::SetMask(CMN_LOG_ALLOW_ALL);
    cmnLogger::SetMaskClassMatching("loggerTest", CMN_LOG_ALLOW_DEFAULT);
    capture.Clear();
    object.WriteComputed(CMN_LOG_LEVEL_RUN_DEBUG);
    object.WriteWarning();
    EXPECT_EQ("-W Class loggerTestDerived: Method: warned\n", capture.Text());
    cmnLogger::SetMaskClass("loggerTestDerived", CMN_LOG_ALLOW_ALL);
    capture.Clear();
    object.WriteComputed(CMN_LOG_LEVEL_RUN_DEBUG);
    EXPECT_EQ("-D Class loggerTestDerived: computed\n", capture.Text());
    cmnLogger::SetMaskClass("loggerTestDerived", CMN_LOG_ALLOW_DEFAULT);
}

namespace {
std::vector<std::string> callbackLines;
void CollectLine(const char * line, int length)
{
    EXPECT_EQ(static_cast<size_t>(length), std::string(line).size());
    callbackLines.push_back(std::string(line, length));
}
}

TEST(cmnCallbackStreambuf, CutsLinesAt255Characters)
{
    cmnCallbackStreambuf<char> buffer(CollectLine);
    std::ostream stream(&buffer);
    callbackLines.clear();
    stream.write("ab\ncd", 5);
    ASSERT_EQ(1u, callbackLines.size());
    EXPECT_EQ("ab\n", callbackLines[0]);
    stream.flush();
    ASSERT_EQ(2u, callbackLines.size());
    EXPECT_EQ("cd", callbackLines[1]);

    callbackLines.clear();
    stream << std::string(600, 'x');
    ASSERT_EQ(2u, callbackLines.size());
    EXPECT_EQ(255u, callbackLines[0].size());
    EXPECT_EQ(255u, callbackLines[1].size());
    stream.flush();
    ASSERT_EQ(3u, callbackLines.size());
    EXPECT_EQ(90u, callbackLines[2].size());

    // Single characters go through overflow with the same rules.
    callbackLines.clear();
    stream.put('a');
    stream.put('\n');
    ASSERT_EQ(1u, callbackLines.size());
    EXPECT_EQ("a\n", callbackLines[0]);
}
