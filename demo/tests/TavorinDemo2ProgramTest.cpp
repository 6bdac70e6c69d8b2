// The program's command line and settings, seen from outside.
#include <demoModelsFolder.h>

#include "../mtc/tests/mtcTestHelpers.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Runs the program with the arguments in an empty folder, with no global manager's settings to
// find (no ORVEX_ROOT, a PATH of system folders only); its output and exit status, bounded to 60 s.
std::string RunProgram(const std::string & arguments, int & status)
{
    const std::string folder = mtcTestPath(".run");
    std::filesystem::create_directories(folder);
    const std::string command = "cd '" + folder + "' && env -u ORVEX_ROOT PATH=/usr/bin:/bin timeout 60 '"
                                DEMO_PROGRAM "' " + arguments + " 2>&1 < /dev/null";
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

// Without a global manager at the address, the program says which address it tried, that the
// local manager could not be made, and ends with 1 before opening any window. A second argument is
// not the address.
TEST(TavorinDemo2Program, NoGlobalManagerEndsWithOne)
{
    struct Case {
        std::string Arguments;
        std::string Address;
    };
    const std::vector<Case> cases = {{"127.0.0.1", "127.0.0.1"}, {"", "localhost"}, {"127.0.0.1 10.1.2.3", "127.0.0.1"}};
    for (const Case & test : cases) {
        SCOPED_TRACE(test.Arguments);
        int status = 0;
        const std::string output = RunProgram(test.Arguments, status);
        EXPECT_EQ(1, status) << output;
        EXPECT_EQ(0u, output.find("Global component manager IP: " + test.Address + "\n")) << output;
        EXPECT_NE(std::string::npos, output.find("Failed to initialize local component manager")) << output;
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
