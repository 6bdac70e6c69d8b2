// The global manager's host (orvexGCM) as a child process on 127.0.0.1, at a port chosen here,
// with a share folder of the test's own; wire peers (plain Ice clients) and helper processes join
// it. Every wait is bounded.
#pragma once

#include "crossProcess/mtsCrossProcessTestFixture.h"
#include "mtsManagerProxyTestPeer.h"

#include <fstream>
#include <memory>

#include <dirent.h>

namespace mtsFaultEndpointTest {

// resident memory of a process in KB, 0 when it cannot be read
inline long ResidentKilobytes(pid_t process)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
    }
    return 0;
}

// the child of this process that runs the program, -1 for none
inline pid_t ChildRunning(const std::string & program)
{
    const std::string wanted = std::filesystem::canonical(program).string();
    DIR * folder = opendir("/proc");
    pid_t found = -1;
    while (dirent * entry = folder ? readdir(folder) : nullptr) {
        const pid_t process = static_cast<pid_t>(std::atoi(entry->d_name));
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string text;
        std::getline(stat, text);
        const size_t close = text.rfind(')');
        int parent = 0;
        char state = 0;
        if ((process <= 0) || (close == std::string::npos)
            || (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) != 2) || (parent != getpid())) {
            continue;
        }
        std::error_code error;
        if (std::filesystem::read_symlink("/proc/" + std::string(entry->d_name) + "/exe", error).string() == wanted) {
            found = process;
        }
    }
    if (folder) {
        closedir(folder);
    }
    return found;
}

class FaultEndpointProcesses: public ::testing::Test
{
protected:
    void SetUp(void) override {
        Port = mtsProxyBaseTest::ClosedPort();
        Share.Write("config.GCM", "GCM.Port=" + std::to_string(Port) + "\n");
        ASSERT_TRUE(Host.Process.Start(ORVEX_GCM_PROGRAM, {}, Host.Folder.Path));
        ASSERT_TRUE(Host.Process.WaitForLine("orvexGCM: listening", StartBound)) << Host.Process.ErrorText();
        HostProcess = ChildRunning(ORVEX_GCM_PROGRAM);
    }
    void TearDown(void) override {
        Peers.clear();
        Host.Process.Signal(SIGTERM);
        EXPECT_EQ("exit 0", Host.Process.WaitForExit(20.0)) << Host.Process.ErrorText();
    }

    // a wire peer registered as the process, with its process added
    mtsManagerProxyTest::Peer & Join(const std::string & processName) {
        Peers.emplace_back(new mtsManagerProxyTest::Peer(Port, processName));
        Peers.back()->Join();
        return *Peers.back();
    }

    unsigned short Port = 0;
    pid_t HostProcess = -1;
    mtsProxyBaseTest::TestShareFolder Share;
    Helper Host;
    std::vector<std::unique_ptr<mtsManagerProxyTest::Peer>> Peers;
};

} // namespace mtsFaultEndpointTest
