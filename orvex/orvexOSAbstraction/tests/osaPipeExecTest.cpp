#include "../../orvexCommon/tests/cmnLogCapture.h"

#include <osaPipeExec.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bounded wait for a file that a child writes when it is done.
bool WaitForFile(const std::string & fileName)
{
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::ifstream file(fileName.c_str());
        std::string line;
        if (std::getline(file, line) && !line.empty()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::vector<std::string> Shell(const std::string & script)
{
    return {"-c", script};
}

}

TEST(osaPipeExec, CatEchoesWhatIsWritten)
{
    osaPipeExec pipe("cat");
    EXPECT_EQ("cat", pipe.GetName());
    EXPECT_FALSE(pipe.IsOpen());
    ASSERT_TRUE(pipe.Open("cat", "rw")); // found along PATH
    EXPECT_TRUE(pipe.IsOpen());

    const std::string line = "hello there\n";
    EXPECT_EQ(12, pipe.Write(line, static_cast<int>(line.size())));
    EXPECT_EQ(line, pipe.ReadString(256, '\n'));

    // The text forms send the terminating zero too; the zero-terminator read leaves it out.
    EXPECT_EQ(4, pipe.Write("abc"));
    EXPECT_EQ("abc", pipe.ReadString(256));
    EXPECT_EQ(4, pipe.Write(std::string("xyz")));
    char raw[8] = {0};
    int count = 0;
    while (count < 4) {
        const int result = pipe.Read(raw + count, 4 - count);
        ASSERT_GT(result, 0);
        count += result;
    }
    EXPECT_EQ(std::string("xyz", 4), std::string(raw, 4));

    EXPECT_EQ(3, pipe.Write(std::string("one"), 3));
    EXPECT_EQ("one", pipe.Read(16).substr(0, 3));

    EXPECT_EQ(-1, pipe.Write(std::string("abc"), 5));
    EXPECT_EQ(-1, pipe.Write(std::string("abc"), -1));
    EXPECT_TRUE(pipe.Close(true));
    EXPECT_FALSE(pipe.IsOpen());
    EXPECT_FALSE(pipe.Close(true));
    EXPECT_EQ(-1, pipe.Write("late"));
    EXPECT_EQ(-1, pipe.Read(raw, 4));
}

TEST(osaPipeExec, ArgumentsReachTheChildUnchanged)
{
    osaPipeExec pipe("arguments");
    ASSERT_TRUE(pipe.Open("/bin/sh", {"-c", "printf '%s|' \"$@\"; echo", "sh", "a b", "", "q\"uote", "'"}, "r"));
    EXPECT_EQ("a b||q\"uote|'|\n", pipe.ReadString(256, '\n'));
    EXPECT_TRUE(pipe.Close(true));
}

TEST(osaPipeExec, ReadStringKeepsBytesPastTheMaximum)
{
    osaPipeExec pipe("long lines");
    ASSERT_TRUE(pipe.Open("/bin/cat", "rw"));
    const std::string longLine = std::string(300, 'a') + "\n";
    ASSERT_EQ(301, pipe.Write(longLine, static_cast<int>(longLine.size())));
    // Without the terminator within 256 bytes the bytes read come back as they are ...
    const std::string head = pipe.ReadString(256, '\n');
    EXPECT_EQ(std::string(256, 'a'), head);
    // ... and the next read goes on where this one stopped.
    const std::string tail = pipe.ReadString(256, '\n');
    EXPECT_EQ(std::string(44, 'a') + "\n", tail);
    EXPECT_EQ(longLine, head + tail);

    ASSERT_EQ(2, pipe.Write(std::string("ok\n"), 3) - 1);
    EXPECT_EQ("ok\n", pipe.ReadString(256, '\n'));

    // The zero-terminator form: a full-length result means no terminator yet.
    ASSERT_EQ(11, pipe.Write("0123456789"));
    EXPECT_EQ("01234", pipe.ReadString(5));
    EXPECT_EQ("56789", pipe.ReadString(5));
    EXPECT_EQ("", pipe.ReadString(5));
    EXPECT_TRUE(pipe.Close(true));
}

TEST(osaPipeExec, EndOfOutputEndsReads)
{
    osaPipeExec pipe("short");
    ASSERT_TRUE(pipe.Open("/bin/sh", Shell("printf 'first\\nlast'"), "r"));
    EXPECT_EQ("first\n", pipe.ReadString(256, '\n'));
    EXPECT_EQ("last", pipe.ReadString(256, '\n')); // returned although no newline follows
    EXPECT_EQ("", pipe.ReadString(256, '\n'));
    char buffer[4];
    EXPECT_EQ(0, pipe.Read(buffer, sizeof(buffer)));
    EXPECT_EQ(0, pipe.ReadUntil(buffer, sizeof(buffer), '\n'));
    EXPECT_TRUE(pipe.Close(true));
}

TEST(osaPipeExec, ModeSelectsDirections)
{
    {
        // Read only: the child finds its input already at its end.
        osaPipeExec pipe("read only");
        ASSERT_TRUE(pipe.Open("/bin/sh", Shell("cat; echo end"), "r"));
        EXPECT_EQ(-1, pipe.Write("ignored"));
        EXPECT_EQ("end\n", pipe.ReadString(256, '\n'));
        EXPECT_TRUE(pipe.Close(true));
    }
    {
        osaPipeExec pipe("neither");
        ASSERT_TRUE(pipe.Open("/bin/cat", "x"));
        char buffer[4];
        EXPECT_EQ(-1, pipe.Write("abc"));
        EXPECT_EQ(-1, pipe.Read(buffer, sizeof(buffer)));
        EXPECT_EQ("", pipe.ReadString(256, '\n'));
        EXPECT_TRUE(pipe.Close(true));
    }
    {
        // Letters may repeat and other characters are ignored.
        osaPipeExec pipe("both");
        ASSERT_TRUE(pipe.Open("/bin/cat", "wbrw"));
        EXPECT_EQ(3, pipe.Write(std::string("hi\n"), 3));
        EXPECT_EQ("hi\n", pipe.ReadString(256, '\n'));
        EXPECT_TRUE(pipe.Close(true));
    }
}

TEST(osaPipeExec, CloseKillsTheChild)
{
    osaPipeExec pipe("sleeper");
    ASSERT_TRUE(pipe.Open("/bin/sh", Shell("echo $$; exec sleep 600"), "rw"));
    const std::string line = pipe.ReadString(256, '\n');
    const pid_t child = static_cast<pid_t>(std::atoi(line.c_str()));
    ASSERT_GT(child, 0) << line;
    EXPECT_EQ(0, kill(child, 0));
    EXPECT_TRUE(pipe.Close(true));
    // Killed and collected: the process id no longer exists.
    EXPECT_EQ(-1, kill(child, 0));
    EXPECT_EQ(ESRCH, errno);
}

TEST(osaPipeExec, CloseWithoutEndingLetsTheChildSeeEndOfInput)
{
    const std::string marker = "osaPipeExecTest-ended.txt";
    std::remove(marker.c_str());
    {
        osaPipeExec pipe("finisher");
        ASSERT_TRUE(pipe.Open("/bin/sh", Shell("cat > /dev/null; echo ended > " + marker), "w"));
        EXPECT_EQ(5, pipe.Write(std::string("data\n"), 5));
        EXPECT_TRUE(pipe.Close(false));
        EXPECT_FALSE(pipe.IsOpen());
        EXPECT_TRUE(WaitForFile(marker));
        // The object can be opened again.
        ASSERT_TRUE(pipe.Open("/bin/cat", "rw"));
        EXPECT_EQ(3, pipe.Write(std::string("re\n"), 3));
        EXPECT_EQ("re\n", pipe.ReadString(256, '\n'));
    }
    std::remove(marker.c_str());
}

TEST(osaPipeExec, ChildLeftRunningIsCollectedWhenItEnds)
{
    osaPipeExec pipe("left");
    // the child ends a moment after it has seen the end of its input
    ASSERT_TRUE(pipe.Open("/bin/sh", Shell("echo $$; cat > /dev/null; sleep 0.05"), "rw"));
    const pid_t first = static_cast<pid_t>(std::atoi(pipe.ReadString(256, '\n').c_str()));
    ASSERT_GT(first, 0);
    EXPECT_TRUE(pipe.Close(false));
    // the object takes its next child before the first has ended
    ASSERT_TRUE(pipe.Open("/bin/cat", "rw"));
    // once ended, the first child does not linger as a zombie (which still answers kill 0)
    bool collected = false;
    for (int attempt = 0; !collected && (attempt < 1000); ++attempt) {
        collected = (kill(first, 0) == -1) && (errno == ESRCH);
        if (!collected) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_TRUE(collected);
    EXPECT_EQ(3, pipe.Write(std::string("ok\n"), 3));
    EXPECT_EQ("ok\n", pipe.ReadString(256, '\n'));
    EXPECT_TRUE(pipe.Close(true));
}

TEST(osaPipeExec, SecondOpenLeavesTheFirstChildAlone)
{
    osaPipeExec pipe("twice");
    ASSERT_TRUE(pipe.Open("/bin/cat", "rw"));
    cmnLogCapture capture;
    EXPECT_FALSE(pipe.Open("/bin/sh", Shell("echo other"), "rw"));
    EXPECT_EQ("", capture.Text());
    EXPECT_EQ(6, pipe.Write(std::string("first\n"), 6));
    EXPECT_EQ("first\n", pipe.ReadString(256, '\n'));
    EXPECT_TRUE(pipe.Close(true));
}

TEST(osaPipeExec, FailedOpenLeavesNothingOpen)
{
    const struct { const char * program; std::string message; } cases[] = {
        {"", "Class osaPipeExec: Open: exec failed for pipe \"bad\" because the program name is empty\n"},
        {"/nonexistent/program", "Class osaPipeExec: Open: exec failed for pipe \"bad\"\n"},
        {"orvex-no-such-program-on-path", "Class osaPipeExec: Open: exec failed for pipe \"bad\"\n"},
    };
    osaPipeExec pipe("bad");
    for (const auto & entry : cases) {
        cmnLogCapture capture;
        EXPECT_FALSE(pipe.Open(entry.program, "rw")) << entry.program;
        EXPECT_FALSE(pipe.IsOpen());
        EXPECT_FALSE(pipe.Close(true));
        EXPECT_EQ(-1, pipe.Write("x"));
        const std::string text = capture.Text();
        EXPECT_EQ(0u, text.find("E- File: osaPipeExec.cpp Line: ")) << text;
        EXPECT_TRUE(cmnTestContains(text, " -  " + entry.message)) << text;
        EXPECT_TRUE(cmnTestContains(text, " -  Class osaPipeExec: CloseAllPipes: called for pipe \"bad\"\n")) << text;
    }
    // The object is still usable.
    ASSERT_TRUE(pipe.Open("cat", "rw"));
    EXPECT_EQ(3, pipe.Write(std::string("ok\n"), 3));
    EXPECT_EQ("ok\n", pipe.ReadString(256, '\n'));
}

TEST(osaPipeExec, WriteToEndedChildFailsWithoutSignal)
{
    osaPipeExec pipe("gone");
    ASSERT_TRUE(pipe.Open("/bin/sh", Shell("exit 0"), "rw"));
    char buffer[4];
    EXPECT_EQ(0, pipe.Read(buffer, sizeof(buffer))); // its output ended: the child is gone
    // Once its input has no reader left, a write fails instead of raising SIGPIPE (the child
    // may close its input a moment after its output, hence the bounded retry).
    int result = 0;
    for (int attempt = 0; (result != -1) && (attempt < 500); ++attempt) {
        result = pipe.Write("z", 1);
        if (result != -1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_EQ(-1, result);
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(0, sigismember(&pending, SIGPIPE));
    EXPECT_TRUE(pipe.Close(true));
}

// A reader blocked on a child that never writes is released by killing the child, with the pipe
// ends still open under it; Close then collects the child.
TEST(osaPipeExec, KillChildEndsABlockedRead)
{
    osaPipeExec pipe("silent");
    EXPECT_FALSE(pipe.KillChild());
    ASSERT_TRUE(pipe.Open("/bin/sh", Shell("exec sleep 600"), "rw"));
    std::atomic<bool> ended{false};
    std::string line = "unread";
    std::thread reader([&]() {
        line = pipe.ReadString(256, '\n');
        ended = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(ended.load());
    EXPECT_TRUE(pipe.KillChild());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ended.load() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(ended.load());
    reader.join();
    EXPECT_EQ("", line);
    EXPECT_TRUE(pipe.IsOpen());
    EXPECT_TRUE(pipe.Close(true));
    EXPECT_FALSE(pipe.KillChild());
}

TEST(osaPipeExec, ReaderAndWriterThreads)
{
    osaPipeExec pipe("threads");
    ASSERT_TRUE(pipe.Open("/bin/cat", "rw"));
    const int lines = 2000;
    std::thread writer([&pipe]() {
        for (int index = 0; index < lines; ++index) {
            const std::string line = "line " + std::to_string(index) + "\n";
            pipe.Write(line, static_cast<int>(line.size()));
        }
    });
    int matched = 0;
    for (int index = 0; index < lines; ++index) {
        if (pipe.ReadString(256, '\n') == "line " + std::to_string(index) + "\n") {
            ++matched;
        }
    }
    writer.join();
    EXPECT_EQ(lines, matched);
    EXPECT_TRUE(pipe.Close(true));
}

TEST(osaPipeExec, OwnStandardStreamsAreNeverRedirected)
{
    // This process's standard output goes to a file for the test; a second thread keeps
    // writing to it, as the log console channel may, while children are started. Every line
    // must land in the file, none in a child's input.
    const std::string outputName = "osaPipeExecTest-stdout.txt";
    std::fflush(stdout);
    const int savedOutput = dup(STDOUT_FILENO);
    ASSERT_NE(-1, savedOutput);
    const int file = open(outputName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_NE(-1, file);
    ASSERT_NE(-1, dup2(file, STDOUT_FILENO));
    // Standard input may be closed (as under CI): then it must stay closed.
    struct stat before = {}, beforeInput = {};
    fstat(STDOUT_FILENO, &before);
    const int inputState = fstat(STDIN_FILENO, &beforeInput);

    std::atomic<bool> stop(false);
    std::atomic<int> written(0);
    std::thread console([&]() {
        while (!stop.load()) {
            if (write(STDOUT_FILENO, "MARK\n", 5) == 5) {
                ++written;
            }
            std::this_thread::yield();
        }
    });
    int echoed = 0;
    bool sameStreams = true;
    for (int round = 0; round < 50; ++round) {
        osaPipeExec pipe("probe");
        if (!pipe.Open("/bin/cat", "rw")) {
            break;
        }
        struct stat during = {}, duringInput = {};
        fstat(STDOUT_FILENO, &during);
        sameStreams = sameStreams && (inputState == fstat(STDIN_FILENO, &duringInput))
            && (during.st_ino == before.st_ino) && (during.st_dev == before.st_dev)
            && (duringInput.st_ino == beforeInput.st_ino) && (duringInput.st_dev == beforeInput.st_dev);
        pipe.Write(std::string("x\n"), 2);
        if (pipe.ReadString(256, '\n') == "x\n") {
            ++echoed;
        }
        pipe.Close(true);
    }
    stop = true;
    console.join();
    dup2(savedOutput, STDOUT_FILENO);
    close(savedOutput);
    close(file);

    EXPECT_TRUE(sameStreams);
    EXPECT_EQ(50, echoed);
    std::ifstream output(outputName.c_str());
    std::stringstream content;
    content << output.rdbuf();
    std::string expected;
    for (int index = 0; index < written.load(); ++index) {
        expected += "MARK\n";
    }
    EXPECT_GT(written.load(), 0);
    EXPECT_TRUE(content.str() == expected) << "lines written " << written.load()
                                           << ", bytes in the file " << content.str().size();
    std::remove(outputName.c_str());
}
