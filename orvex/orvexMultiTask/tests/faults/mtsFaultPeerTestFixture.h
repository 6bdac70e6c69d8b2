// What the tests of peers across processes share: the global manager's host (orvexGCM) as a
// child process on 127.0.0.1 at a port chosen here, the providers and users run from mtsFaultPeer,
// their bounds, and the footprint (threads, open files, memory) of a running child.
#pragma once

#include "mtsProxyBaseTestEndpoints.h"
#include "mtsTestChildProcess.h"
#include "mtsTestGlobalManagerRun.h"

#include <mtsExecutionResult.h>

#include <osaSleep.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// seconds a program may take to start, to answer one step, to end once asked
const double StartBound = 30.0;
const double StepBound = 60.0;
const double StopBound = 15.0;
// seconds from the loss of a peer to the end of a call that waits on it
const double LossBound = 5.0;
// the classes whose lines the programs write to their log
const char * const LogClasses = "mtsManagerLocal,mtsManagerComponentClient";

// seconds within which the global manager forgets a killed process: its check period and the
// bound of one check
const double GlobalLossBound = 6.5;

inline std::string Code(mtsExecutionResult::Enum result)
{
    return std::to_string(static_cast<int>(result));
}

// what the program wrote to its standard output and error so far
inline std::string Said(const mtsTestChildProcess & program)
{
    std::string text;
    for (const std::string & line : program.Lines) {
        text += line + "\n";
    }
    return text + program.ErrorText();
}

class mtsFaultPeer: public mtsTestGlobalManagerRun
{
protected:
    void SetUp(void) override {
        ASSERT_TRUE(StartHost(StartBound));
    }
    void TearDown(void) override {
        EXPECT_EQ("running", Host.WaitForExit(0.0)) << "the global manager's host ended";
        Host.Signal(SIGTERM);
        EXPECT_EQ("exit 0", Host.WaitForExit(StopBound)) << Host.ErrorText();
    }
    // a provider started as the process (in a folder of that name), ready
    void StartProvider(mtsTestChildProcess & provider, const std::vector<std::string> & options,
                       const std::string & process = "ProvProc") {
        std::vector<std::string> arguments = {"provider", "--process", process, "--log-classes", LogClasses};
        arguments.insert(arguments.end(), options.begin(), options.end());
        ASSERT_TRUE(provider.Start(MTS_FAULT_PEER, arguments, Folder(process)));
        ASSERT_TRUE(provider.WaitForLine("ready", StartBound)) << provider.ErrorText();
    }
    bool StartUser(mtsTestChildProcess & user, const std::string & process, const std::vector<std::string> & options) {
        std::vector<std::string> arguments = {"user", "--process", process, "--log-classes", LogClasses};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return user.Start(MTS_FAULT_PEER, arguments, Folder(process));
    }
    std::string LogOf(const std::string & process) {
        return mtsProxyBaseTest::ReadFile(Run.Path + "/" + process + "/orvexLog.txt");
    }

    // true once the provider holds no proxy of the named processes (a pattern)
    bool ProviderForgets(mtsTestChildProcess & provider, const std::string & processes, double bound) {
        const std::regex proxy(" " + processes + "\\.UserProxy( |$)");
        return osaTestWaitFor([&] {
            std::string line;
            while (provider.ReadLine(line, 0.01)) {
                if (line.compare(0, 10, "components") == 0) {
                    ProviderComponents = line;
                }
            }
            return !std::regex_search(ProviderComponents, proxy);
        }, bound);
    }

    // the provider's last "components" line, read by ProviderForgets
    std::string ProviderComponents;
};

// the threads, open files and resident memory of a running child
struct Footprint {
    size_t Threads, Fds;
    long Rss;
};

inline Footprint FootprintOf(const mtsTestChildProcess & program)
{
    return {program.ProcEntries("task"), program.ProcEntries("fd"), program.ResidentKilobytes()};
}

inline std::ostream & operator<<(std::ostream & stream, const Footprint & footprint)
{
    return stream << footprint.Threads << " threads, " << footprint.Fds << " files, " << footprint.Rss << " kB";
}

// the error lines of a log that hold the text (an error line begins "-E " or "E- ")
inline std::string ErrorLinesNaming(const std::string & log, const std::string & text)
{
    std::istringstream lines(log);
    std::string line;
    std::string found;
    while (std::getline(lines, line)) {
        if ((line.find(text) != std::string::npos) && ((line.compare(0, 3, "-E ") == 0) || (line.compare(0, 3, "E- ") == 0))) {
            found += line + "\n";
        }
    }
    return found;
}

} // namespace
