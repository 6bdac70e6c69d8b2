// The common ground of the tests that run processes against a global manager: a run folder of the
// test's own (a folder per process below it), a share folder whose config.GCM names a port chosen
// here (ORVEX_ROOT while it lives), and the global manager's host, orvexGCM, started in the run
// folder's "gcm". A fixture derives from it; its programs are started after, and ended before, these.
// (Its own members hide ::testing::Test::Run, as a fixture's would.)
#pragma once

#include "mtsProxyBaseTestEndpoints.h"
#include "mtsTestChildProcess.h"
#include "mtsTestHostStart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class mtsTestGlobalManagerRun: public ::testing::Test
{
protected:
    // the folder of that name in the run folder, made when missing
    std::string Folder(const std::string & name) const {
        const std::string path = Run.Path + "/" + name;
        std::filesystem::create_directories(path);
        return path;
    }
    // starts the host at a port chosen here; succeeds once it listens, within the bound (seconds)
    ::testing::AssertionResult StartHost(double bound) {
        return mtsTestStartHost(Host, ORVEX_GCM_PROGRAM, Share, Folder("gcm"), bound);
    }

    mtsProxyBaseTest::TemporaryFolder Run;
    mtsProxyBaseTest::TestShareFolder Share;
    mtsTestChildProcess Host;
};
