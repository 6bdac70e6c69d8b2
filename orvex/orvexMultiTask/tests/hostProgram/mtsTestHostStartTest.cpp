// The tests' start of the host program at a port chosen at run time, with a stand-in host (a shell
// script) that cannot listen at its first ports: a port taken between its choice and the host's
// bind is chosen again; any other failure is not.
#include "mtsTestHostStart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(mtsTestHostStart, APortTakenMeanwhileIsChosenAgainAndNoOtherFailureIs)
{
    const struct {
        const char * Name;
        const char * Refusal;
        bool Listens;
        int Starts;
    } cases[] = {
        {"port taken twice", "Address already in use", true, 3},
        {"other failure", "Permission denied", false, 1},
    };
    for (const auto & test : cases) {
        SCOPED_TRACE(test.Name);
        mtsProxyBaseTest::TestShareFolder share;
        mtsProxyBaseTest::TemporaryFolder run;
        // refuses its first two starts, then listens and names the port its properties file gave it
        const std::string config = share.Folder.Path + mtsProxyBaseTest::ShareSubfolder() + "/config.GCM";
        const std::string host = run.Write("host.sh", std::string("#!/bin/sh\n")
            + "n=$(($(cat starts 2>/dev/null || echo 0) + 1)); echo $n > starts\n"
            + "port=$(sed -n 's/^GCM.Port=//p' '" + config + "' | tail -n 1)\n"
            + "if [ $n -lt 3 ]; then\n"
            + "  echo \"orvexGCM: the global component manager failed to start its server: cannot listen on "
              "127.0.0.1:$port: " + test.Refusal + "\" >&2; exit 1\n"
            + "fi\n"
            + "echo \"orvexGCM: listening on 127.0.0.1:$port\"\n"
            + "exec sleep 30\n");
        std::filesystem::permissions(host, std::filesystem::perms::owner_all);
        mtsTestChildProcess process;
        unsigned short port = 0;
        const ::testing::AssertionResult started = mtsTestStartHost(process, host, share, run.Path, 10.0, &port);
        EXPECT_EQ(test.Listens, static_cast<bool>(started)) << started.message();
        EXPECT_EQ(std::to_string(test.Starts) + "\n", mtsProxyBaseTest::ReadFile(run.Path + "/starts"));
        if (test.Listens) {
            // the port answered is the one the listening host was given
            ASSERT_FALSE(process.Lines.empty());
            EXPECT_EQ("orvexGCM: listening on 127.0.0.1:" + std::to_string(port), process.Lines.back());
            EXPECT_TRUE(process.Signal(SIGTERM));
        } else {
            EXPECT_NE(std::string::npos, std::string(started.message()).find(test.Refusal)) << started.message();
        }
        EXPECT_NE("running", process.WaitForExit(10.0));
    }
}
