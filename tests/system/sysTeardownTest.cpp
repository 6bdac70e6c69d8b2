// A process may end while its threads still run: the program entry returns, or a thread calls
// exit. The logger, the class register, the class services and the process clock outlive those
// threads, and the log file holds whole lines only.
#include <cmnSanitizers.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
    std::string ReadFile(const std::string & path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Runs the teardown program in its own folder (it writes its default log file there) and
    // describes how it ended: "exit N", "signal N" or "hung" after 30 s, when it is killed.
    std::string RunTeardownProgram(const std::string & mode, const std::string & folder)
    {
        const pid_t child = fork();
        if (child == 0) {
            if (chdir(folder.c_str()) == 0) {
                execl(SYS_TEARDOWN_PROGRAM, SYS_TEARDOWN_PROGRAM, mode.c_str(), static_cast<char *>(nullptr));
            }
            _exit(127);
        }
        if (child < 0) {
            return std::string("fork failed: ") + std::strerror(errno);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                return "hung";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (WIFSIGNALED(status)) {
            return "signal " + std::to_string(WTERMSIG(status));
        }
        return "exit " + std::to_string(WEXITSTATUS(status));
    }

    // Every line whole: the first line, then only the worker's two kinds of lines, each ended.
    void ExpectWholeLines(const std::string & log)
    {
        ASSERT_FALSE(log.empty());
        EXPECT_EQ('\n', log.back()) << "last line cut";
        const std::regex workerLine("E- File: sysTeardownProgram\\.cpp Line: [0-9]+ -  worker A round [0-9]+ at "
                                    "[-+.0-9e]+ s"
                                    "|-W Class mtsDouble: worker A created by name");
        std::istringstream lines(log);
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ("M- orvex 1.0, revision: undefined", line);
        size_t count = 0;
        while (std::getline(lines, line)) {
            ++count;
            EXPECT_TRUE(std::regex_match(line, workerLine)) << "line " << count << ": " << line;
        }
        EXPECT_LT(0u, count);
    }

    // A run is a whole process. Under a sanitizer each costs several times as much (the thread
    // checker's shadow memory and its wait for threads at exit, the address checker's leak check
    // and a line check at -O0), so fewer runs fit the test's time there; the checkers also look at
    // each of them for races and freed memory during the end.
#if CMN_THREAD_SANITIZER || CMN_ADDRESS_SANITIZER
    const int TeardownRuns = 20;
#else
    const int TeardownRuns = 100;
#endif

    void RunRepeatedly(const std::string & mode)
    {
        const std::string folder = "teardown-" + mode;
        mkdir(folder.c_str(), 0755);
        for (int run = 0; run < TeardownRuns; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            ASSERT_EQ("exit 0", RunTeardownProgram(mode, folder));
            ExpectWholeLines(ReadFile(folder + "/orvexLog.txt"));
            if (::testing::Test::HasFailure()) {
                return;
            }
        }
    }
}

TEST(sysTeardown, ProgramEntryReturnsWhileAThreadWorks)
{
    RunRepeatedly("return");
}

TEST(sysTeardown, ThreadCallsExitWhileAnotherWorks)
{
    RunRepeatedly("exit");
}
