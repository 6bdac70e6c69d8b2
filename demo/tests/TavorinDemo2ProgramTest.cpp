// The program's command line and settings, seen from outside.
#include <demoModelsFolder.h>

#include "../mtc/tests/mtcTestHelpers.h"
#include "mtsTestChildProcess.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char * const DemoUsage = "usage: TavorinDemo2 [global component manager address]\n";
const char * const ControlUsage = "usage: ProcessCONTROL <global manager address> [--record FILE]\n";

// the folder a program runs in, where its log file goes
std::string RunFolder(const std::string & program)
{
    return mtcTestPath("." + program.substr(program.rfind('/') + 1));
}

// Runs the program with the arguments in an empty folder, its own for each program, with no
// global manager's settings to find (no ORVEX_ROOT, a PATH of system folders only) unless a root is
// given; its output and standard error and its exit status, bounded to 60 s.
std::string RunProgram(const std::string & program, const std::vector<std::string> & arguments, int & status,
                       const std::string & root = "")
{
    const std::string folder = RunFolder(program);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string command = "cd '" + folder + "' && env " + (root.empty() ? "-u ORVEX_ROOT" : "ORVEX_ROOT='" + root + "'")
        + " PATH=/usr/bin:/bin timeout 60 '" + program + "'";
    for (const std::string & argument : arguments) {
        command += " '" + argument + "'";
    }
    command += " 2>&1 < /dev/null";
    std::string output;
    FILE * pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return output;
    }
    char buffer[4096];
    for (std::size_t read; (read = fread(buffer, 1, sizeof(buffer), pipe)) > 0;) {
        output.append(buffer, read);
    }
    const int result = pclose(pipe);
    status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

}

// A port of 127.0.0.1 that was free a moment ago, chosen at random below the system's ephemeral
// range (32768 and up): between the probe's close and the global manager's bind, no outgoing
// connection of the processes running beside can take it.
unsigned short FreePort(void)
{
    std::random_device seed;
    std::uniform_int_distribution<unsigned int> choice(20000, 32000);
    for (int attempt = 0; attempt < 200; ++attempt) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<unsigned short>(choice(seed)));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        const bool bound = (bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0);
        close(probe);
        if (bound) {
            return ntohs(address.sin_port);
        }
    }
    return 0;
}

std::string ReadFile(const std::string & path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Without a global manager at the address, the program says which address it tried, that the
// local manager could not be made, and ends with 1 before opening any window. GLUT's own options
// are left to it.
TEST(TavorinDemo2Program, NoGlobalManagerEndsWithOne)
{
    struct Case {
        std::vector<std::string> Arguments;
        std::string Address;
    };
    const std::vector<Case> cases = {{{"127.0.0.1"}, "127.0.0.1"}, {{}, "localhost"},
                                     {{"-display", ":0", "127.0.0.1", "-sync"}, "127.0.0.1"}, {{"-iconic"}, "localhost"}};
    for (const Case & test : cases) {
        SCOPED_TRACE(test.Arguments.empty() ? "" : test.Arguments[0]);
        int status = 0;
        const std::string output = RunProgram(DEMO_PROGRAM, test.Arguments, status);
        EXPECT_EQ(1, status) << output;
        EXPECT_EQ(0u, output.find("Global component manager IP: " + test.Address + "\n")) << output;
        EXPECT_NE(std::string::npos, output.find("Failed to initialize local component manager")) << output;
    }
}

// A command line that is not what the program takes (an empty value, a flag without its value, a
// stray word, an option it does not know) is refused before anything starts: the usage line, and
// 2.
TEST(TavorinDemo2Program, BadCommandLinesShowTheUsageAndEndWithTwo)
{
    struct Case {
        const char * Program;
        std::vector<std::string> Arguments;
        const char * Usage;
    };
    const std::vector<Case> cases = {
        {DEMO_PROGRAM, {"127.0.0.1", "extra"}, DemoUsage},
        {DEMO_PROGRAM, {"127.0.0.1", "10.1.2.3"}, DemoUsage},
        {DEMO_PROGRAM, {""}, DemoUsage},
        {DEMO_PROGRAM, {"127.0.0.1", ""}, DemoUsage},
        {DEMO_PROGRAM, {"--address=127.0.0.1"}, DemoUsage},
        {DEMO_PROGRAM, {"127.0.0.1", "-display"}, DemoUsage},
        {DEMO_PROGRAM, {"-display", "", "127.0.0.1"}, DemoUsage},
        {DEMO_CONTROL_PROGRAM, {}, ControlUsage},
        {DEMO_CONTROL_PROGRAM, {""}, ControlUsage},
        {DEMO_CONTROL_PROGRAM, {"127.0.0.1", "--record", ""}, ControlUsage},
        {DEMO_CONTROL_PROGRAM, {"127.0.0.1", "--record"}, ControlUsage},
        {DEMO_CONTROL_PROGRAM, {"--record", "record.txt"}, ControlUsage},
        {DEMO_CONTROL_PROGRAM, {"127.0.0.1", "--record", "a.txt", "--record", "b.txt"}, ControlUsage},
        {DEMO_CONTROL_PROGRAM, {"127.0.0.1", "extra"}, ControlUsage},
        {DEMO_CONTROL_PROGRAM, {"127.0.0.1", "--verbose"}, ControlUsage},
    };
    for (const Case & test : cases) {
        std::string line = test.Program;
        for (const std::string & argument : test.Arguments) {
            line += " '" + argument + "'";
        }
        SCOPED_TRACE(line);
        int status = 0;
        const std::string output = RunProgram(test.Program, test.Arguments, status);
        EXPECT_EQ(2, status) << output;
        EXPECT_EQ(test.Usage, output);
    }
}

// A value of a properties file that cannot be used stops the program before it joins: exit 1,
// after a line on its console and in its log that names the file, the line, the key and the value.
TEST(TavorinDemo2Program, ABadPropertiesValueEndsWithOneAndSaysWhere)
{
    struct Case {
        const char * File;
        std::string Line;
        std::string Says;
    };
    const std::vector<Case> cases = {
        {"config.GCM", "GCM.Port=abc", "GCM.Port=abc is not a port from 1 to 65535"},
        {"config.GCM", "GCM.Port=0", "GCM.Port=0 is not a port from 1 to 65535"},
        {"config.GCM", "GCM.Port=70000", "GCM.Port=70000 is not a port from 1 to 65535"},
        {"config.GCM", "GCM.Port=", "GCM.Port= is empty, not a port from 1 to 65535"},
        {"config.GCM", "GCM.Host=no host", "GCM.Host=no host is not a host name or address"},
        {"config.LCM", "Ice.ThreadPool.Client.Size=1", "Ice.ThreadPool.Client.Size=1 is not a whole number of at least 2"},
        {"config.LCM", "Ice.MessageSizeMax=", "Ice.MessageSizeMax= is empty, not a whole number above 0"},
        {"config.client", "Ice.MessageSizeMax=big", "Ice.MessageSizeMax=big is not a whole number above 0"},
        {"config.server", "Ice.Default.Host=a b", "Ice.Default.Host=a b is not a host name or address"},
        {"config.server", "Ice.ThreadPool.Server.SizeMax=0", "Ice.ThreadPool.Server.SizeMax=0 is not a whole number above 0"},
    };
    const std::string root = mtcTestPath(".root");
    const std::string share = root + "/share/orvex-1.0/orvexMultiTask/Ice";
    std::filesystem::create_directories(share);
    for (const Case & test : cases) {
        for (const char * program : {DEMO_PROGRAM, DEMO_CONTROL_PROGRAM}) {
            SCOPED_TRACE(std::string(program) + ", " + test.File + ": " + test.Line);
            std::size_t lineNumber = 0;
            for (const char * name : {"config.LCM", "config.GCM", "config.client", "config.server"}) {
                std::string text = ReadFile(std::string(DEMO_ICE_SHARE) + "/" + name);
                if (std::string(name) == test.File) {
                    lineNumber = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
                    text += test.Line + "\n";
                }
                mtcWriteFile(share + "/" + name, text);
            }
            int status = 0;
            const std::string output = RunProgram(program, {"127.0.0.1"}, status, root);
            EXPECT_EQ(1, status) << output;
            const std::string said = "properties file \"" + share + "/" + test.File + "\", line "
                + std::to_string(lineNumber) + ": " + test.Says;
            EXPECT_NE(std::string::npos, output.find(said)) << said << "\n" << output;
            const std::string log = ReadFile(RunFolder(program) + "/orvexLog.txt");
            EXPECT_NE(std::string::npos, log.find(said)) << said << "\n" << log;
        }
    }
}

TEST(TavorinDemo2Program, ModelsFolderEndsWithASlash)
{
    struct Case {
        const char * Environment;
        const char * BuiltIn;
        const char * Folder;
    };
    const std::vector<Case> cases = {
        {nullptr, "/src/models/", "/src/models/"}, {nullptr, "/src/models", "/src/models/"},
        {"", "/src/models/", "/src/models/"},      {"/elsewhere", "/src/models/", "/elsewhere/"},
        {"/elsewhere/", "/src/models/", "/elsewhere/"}, {"relative", "/src/models/", "relative/"},
    };
    for (const Case & test : cases) {
        EXPECT_EQ(test.Folder, demoModelsFolder(test.Environment, test.BuiltIn))
            << (test.Environment ? test.Environment : "(unset)") << " " << test.BuiltIn;
    }
}

// The build tree's Ice settings under a root of the test's own, with the global manager's port.
std::string MakeRoot(const std::string & suffix, unsigned short port)
{
    const std::string root = mtcTestPath(suffix);
    const std::string share = root + "/share/orvex-1.0/orvexMultiTask/Ice";
    std::filesystem::create_directories(share);
    for (const char * name : {"config.LCM", "config.GCM", "config.client", "config.server"}) {
        std::string text = ReadFile(std::string(DEMO_ICE_SHARE) + "/" + name);
        if (std::string(name) == "config.GCM") {
            text += "\nGCM.Port=" + std::to_string(port) + "\n";
        }
        mtcWriteFile(share + "/" + name, text);
    }
    return root;
}

// error lines of the log format, of the start or of the run
std::size_t ErrorLines(const std::string & text)
{
    std::istringstream lines(text);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line);) {
        count += ((line.compare(0, 3, "E- ") == 0) || (line.compare(0, 3, "-E ") == 0)) ? 1 : 0;
    }
    return count;
}

// A robot file or a mesh that cannot be used is refused when it is loaded, with a line that names
// it and why; the demo then ends with 1 after one line naming the files, before it connects to the
// controller: a few error lines in all, none repeated, within 10 s. The controller's process,
// given the same robot file, ends with 1 after a line naming it too.
TEST(TavorinDemo2Program, ABadModelFileIsSaidOnceAndEndsTheDemoWithOne)
{
#ifndef DEMO_VIRTUAL_DISPLAY
    GTEST_SKIP() << "xvfb-run is not installed";
#else
    const unsigned short port = FreePort();
    ASSERT_NE(0, port);
    mtcScopedEnvironment orvexRoot("ORVEX_ROOT", MakeRoot(".root", port));
    const std::string hostFolder = mtcTestPath(".host");
    std::filesystem::create_directories(hostFolder);
    mtsTestChildProcess host;
    ASSERT_TRUE(host.Start(DEMO_GCM_PROGRAM, {}, hostFolder));
    ASSERT_TRUE(host.WaitForLine("orvexGCM: listening on", 10.0)) << host.ErrorText();

    const std::string robot = ReadFile(std::string(DEMO_MODELS_DIR) + "/tavorindh.rob");
    std::string randomBytes;
    std::uint32_t state = 2026;
    for (int index = 0; index < 8192; ++index) {
        state = state * 1664525u + 1013904223u;
        randomBytes.push_back(static_cast<char>(state >> 24));
    }
    struct Case {
        const char * Name;
        const char * File;      // of the models folder
        std::string Content;    // written in its place
        bool Folder;            // a folder in its place instead
        std::string Says;       // after the file's path, on the line that refuses it
    };
    const std::vector<Case> cases = {
        {"a robot file cut after two link lines", "tavorindh.rob",
         robot.substr(0, robot.find('\n', robot.find('\n', robot.find('\n') + 1) + 1) + 1), false,
         " but the file ends after 2 link lines."},
        {"a robot file that is a folder", "tavorindh.rob", "", true, " is a folder, not a robot file."},
        {"a link mesh of random bytes", "l3.obj", randomBytes, false, " is not an OBJ text file: line "},
    };
    for (const Case & test : cases) {
        SCOPED_TRACE(test.Name);
        const std::string models = mtcTestPath(std::string(".models-") + test.File + (test.Folder ? "-folder" : ""));
        std::filesystem::create_directories(models);
        for (const auto & entry : std::filesystem::directory_iterator(DEMO_MODELS_DIR)) {
            std::filesystem::copy(entry.path(), models, std::filesystem::copy_options::overwrite_existing);
        }
        const std::string file = models + "/" + test.File;
        std::filesystem::remove(file);
        if (test.Folder) {
            std::filesystem::create_directories(file);
        } else {
            mtcWriteFile(file, test.Content);
        }
        mtcScopedEnvironment modelsFolder("ORVEX_MODELS", models);

        const std::string demoFolder = RunFolder(DEMO_PROGRAM);
        std::filesystem::create_directories(demoFolder);
        mtsTestChildProcess demo;
        ASSERT_TRUE(demo.Start(DEMO_VIRTUAL_DISPLAY, {DEMO_PROGRAM, "127.0.0.1"}, demoFolder));
        std::string output;
        std::string line;
        while (demo.ReadLine(line, 10.0)) {
            output += line + "\n";
        }
        EXPECT_EQ("exit 1", demo.WaitForExit(10.0)) << output << demo.ErrorText();
        const std::string log = ReadFile(demoFolder + "/orvexLog.txt");
        for (const std::string * text : std::vector<const std::string *>{&output, &log}) {
            EXPECT_NE(std::string::npos, text->find(file + test.Says)) << *text;
            EXPECT_NE(std::string::npos,
                      text->find("The arm cannot be built from its files, so the demo ends; could not be used: " + file + "\n"))
                << *text;
            EXPECT_LE(ErrorLines(*text), 4u) << *text;
            EXPECT_EQ(std::string::npos, text->find("SetPositions")) << *text;
            EXPECT_EQ(std::string::npos, text->find("Connect: Waiting for connection")) << *text;
        }

        if (std::string(test.File) == "tavorindh.rob") {
            const std::string controlFolder = RunFolder(DEMO_CONTROL_PROGRAM);
            std::filesystem::create_directories(controlFolder);
            mtsTestChildProcess control;
            ASSERT_TRUE(control.Start(DEMO_CONTROL_PROGRAM, {"127.0.0.1"}, controlFolder));
            EXPECT_EQ("exit 1", control.WaitForExit(10.0)) << control.ErrorText();
            const std::string errors = control.ErrorText();
            EXPECT_NE(std::string::npos, errors.find(file + test.Says)) << errors;
            EXPECT_LE(ErrorLines(errors), 4u) << errors;
        }
    }
    EXPECT_TRUE(host.Signal(SIGTERM));
    EXPECT_EQ("exit 0", host.WaitForExit(10.0)) << host.ErrorText();
#endif
}

// With a global manager and no controller, each connection to the controller is tried ten times;
// the first one's failure is logged, and the program stops and cleans up every component before it
// ends with 1: the log ends with the clean-up, and no crash is reported.
TEST(TavorinDemo2Program, NoControllerStopsAndCleansUpBeforeEndingWithOne)
{
#ifndef DEMO_VIRTUAL_DISPLAY
    GTEST_SKIP() << "xvfb-run is not installed";
#else
    // The Ice settings of the build tree, with the global manager's port chosen here.
    const std::string root = mtcTestPath(".root");
    const std::string share = root + "/share/orvex-1.0/orvexMultiTask/Ice";
    std::filesystem::create_directories(share);
    const unsigned short port = FreePort();
    ASSERT_NE(0, port);
    for (const char * name : {"config.LCM", "config.GCM", "config.client", "config.server"}) {
        std::string text = ReadFile(std::string(DEMO_ICE_SHARE) + "/" + name);
        if (std::string(name) == "config.GCM") {
            text += "\nGCM.Port=" + std::to_string(port) + "\n";
        }
        mtcWriteFile(share + "/" + name, text);
    }
    mtcScopedEnvironment orvexRoot("ORVEX_ROOT", root);
    const std::string hostFolder = mtcTestPath(".host");
    const std::string demoFolder = mtcTestPath(".demo");
    std::filesystem::create_directories(hostFolder);
    std::filesystem::create_directories(demoFolder);

    mtsTestChildProcess host;
    ASSERT_TRUE(host.Start(DEMO_GCM_PROGRAM, {}, hostFolder));
    ASSERT_TRUE(host.WaitForLine("orvexGCM: listening on", 10.0)) << host.ErrorText();

    mtsTestChildProcess demo;
    ASSERT_TRUE(demo.Start(DEMO_VIRTUAL_DISPLAY, {DEMO_PROGRAM, "127.0.0.1"}, demoFolder));
    std::string output;
    std::string line;
    while (demo.ReadLine(line, 90.0)) {
        output += line + "\n";
    }
    EXPECT_EQ("exit 1", demo.WaitForExit(10.0)) << output << demo.ErrorText();
    EXPECT_TRUE(host.Signal(SIGTERM));
    EXPECT_EQ("exit 0", host.WaitForExit(10.0)) << host.ErrorText();

    EXPECT_EQ(0u, output.find("Global component manager IP: 127.0.0.1\n")) << output;
    const std::string failure =
        "Failed to connect: ProcessCONTROL:CONTROL:RobotSim - TavorinDemo2:RobotSimulator:Input";
    const std::size_t failed = output.find(failure);
    ASSERT_NE(std::string::npos, failed) << output;
    std::size_t retry = 0;
    for (int attempt = 1; attempt <= 10; ++attempt) {
        const std::size_t next = output.rfind("Connect: Waiting for connection to be established.... Retrying "
                                              + std::to_string(attempt) + "/10\n", failed);
        ASSERT_NE(std::string::npos, next) << attempt << output;
        EXPECT_LT(retry, next) << attempt;
        retry = next;
    }
    EXPECT_EQ(std::string::npos, output.find("TavorinDemo2:Tavorin:Robot")) << output;
    for (const char * crash : {"terminate", "Segmentation", "Aborted", "core dumped"}) {
        EXPECT_EQ(std::string::npos, (output + demo.ErrorText()).find(crash)) << crash << output << demo.ErrorText();
    }
    // The local manager's clean-up ran after the failure: its link to the global manager is gone.
    const std::string log = ReadFile(demoFolder + "/orvexLog.txt");
    const std::size_t failedInLog = log.rfind(failure);
    ASSERT_NE(std::string::npos, failedInLog) << log;
    EXPECT_NE(std::string::npos, log.find("Proxy client clean-up success", failedInLog)) << log.substr(failedInLog);
#endif
}
