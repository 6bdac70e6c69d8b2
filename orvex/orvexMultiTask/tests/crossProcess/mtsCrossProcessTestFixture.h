// Three processes on 127.0.0.1: the global manager's host (orvexGCM), a provider ("ProvProc") and
// a user ("UserProc"), the last two run from mtsCrossProcessPeer. The port is chosen here; each
// helper writes what it sees to its report file, which the tests read. Every wait is bounded.
#pragma once

#include "mtsProxyBaseTestEndpoints.h"
#include "mtsTestChildProcess.h"
#include "mtsTestHostStart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

typedef std::vector<std::string> Lines;

// seconds a helper may take to join and start, and a whole user scenario to run
constexpr double StartBound = 20.0;
constexpr double ScenarioBound = 60.0;

inline Lines LinesOf(const std::string & fileName)
{
    Lines lines;
    std::istringstream text(mtsProxyBaseTest::ReadFile(fileName));
    std::string line;
    while (std::getline(text, line)) {
        lines.push_back(line);
    }
    return lines;
}

inline bool Has(const Lines & lines, const std::string & line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// the lines that start with the prefix, the prefix taken off
inline Lines Starting(const Lines & lines, const std::string & prefix)
{
    Lines found;
    for (const std::string & line : lines) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            found.push_back(line.substr(prefix.size()));
        }
    }
    return found;
}

// One helper: a child process with its own folder, report and log.
struct Helper
{
    std::string Report(void) const { return Folder.Path + "/report.txt"; }
    std::string Log(void) const { return Folder.Path + "/log.txt"; }
    bool Start(const std::string & role, const std::vector<std::string> & extra) {
        std::vector<std::string> arguments = {role, Report(), Log()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return Process.Start(MTS_CROSS_PROCESS_PEER, arguments, Folder.Path);
    }
    Lines ReportLines(void) const { return LinesOf(Report()); }
    // true once the report holds a line starting with the prefix
    bool WaitForReport(const std::string & prefix, double bound) const {
        return osaTestWaitFor([this, &prefix] { return !Starting(ReportLines(), prefix).empty(); }, bound);
    }
    std::string Diagnostics(void) const {
        return "report:\n" + mtsProxyBaseTest::ReadFile(Report()) + "stderr:\n" + Process.ErrorText();
    }
    mtsProxyBaseTest::TemporaryFolder Folder;
    mtsTestChildProcess Process;
};

class mtsCrossProcess: public ::testing::Test
{
protected:
    void SetUp(void) override {
        // the local managers' links trace every request they receive into the helpers' logs
        Share.Write("config.LCM", "Ice.Trace.Protocol=1\n");
        ASSERT_TRUE(mtsTestStartHost(Host.Process, ORVEX_GCM_PROGRAM, Share, Host.Folder.Path, StartBound));
    }
    void TearDown(void) override {
        User.Process.WaitForExit(ScenarioBound);
        Provider.Process.Signal(SIGTERM);
        EXPECT_NE("running", Provider.Process.WaitForExit(10.0));
        Host.Process.Signal(SIGTERM);
        EXPECT_EQ("exit 0", Host.Process.WaitForExit(10.0)) << Host.Process.ErrorText();
    }
    void StartProvider(const std::vector<std::string> & extra = {}) {
        ASSERT_TRUE(Provider.Start("provider", extra));
        ASSERT_TRUE(Provider.Process.WaitForLine("ready", StartBound)) << Provider.Diagnostics();
    }
    // runs the user's scenario to its end
    void RunUser(const std::string & scenario, const std::vector<std::string> & extra = {},
                 double bound = ScenarioBound) {
        std::vector<std::string> arguments = {scenario};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        ASSERT_TRUE(User.Start("user", arguments));
        ASSERT_TRUE(User.WaitForReport("done", bound)) << User.Diagnostics();
        ASSERT_EQ("exit 0", User.Process.WaitForExit(10.0)) << User.Diagnostics();
    }

    mtsProxyBaseTest::TestShareFolder Share;
    Helper Host;
    Helper Provider;
    Helper User;
};

