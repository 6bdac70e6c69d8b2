// The global manager's host (orvexGCM) as a child process on 127.0.0.1, at a port chosen here,
// with a share folder of the test's own; wire peers (plain Ice clients) and helper processes join
// it. Every wait is bounded.
#pragma once

#include "crossProcess/mtsCrossProcessTestFixture.h"
#include "mtsManagerProxyTestPeer.h"

#include <memory>

namespace mtsFaultEndpointTest {

class FaultEndpointProcesses: public ::testing::Test
{
protected:
    void SetUp(void) override {
        ASSERT_TRUE(mtsTestStartHost(Host.Process, ORVEX_GCM_PROGRAM, Share, Host.Folder.Path, StartBound, &Port));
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
    mtsProxyBaseTest::TestShareFolder Share;
    Helper Host;
    std::vector<std::unique_ptr<mtsManagerProxyTest::Peer>> Peers;
};

} // namespace mtsFaultEndpointTest
