// Starting the global manager's host (orvexGCM) for a test, at a port chosen at run time.
#pragma once

#include "mtsProxyBaseTestEndpoints.h"
#include "mtsTestChildProcess.h"

#include <gtest/gtest.h>

#include <string>

// Starts the host program as the child, in the folder, at a port chosen here that the share
// folder's config.GCM names (answered in port), and waits within the bound for it to listen. A
// port is found free and closed again before the host binds it, so a test process beside may
// take it meanwhile: a host that then cannot listen ("Address already in use") is started again
// at another port, a few times.
inline ::testing::AssertionResult mtsTestStartHost(mtsTestChildProcess & host, const std::string & program,
                                                   const mtsProxyBaseTest::TestShareFolder & share,
                                                   const std::string & folder, double bound,
                                                   unsigned short * port = nullptr)
{
    const int attempts = 5;
    // seconds for a host whose output has ended to be collected
    const double exitWait = 2.0;
    std::string error;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const unsigned short chosen = mtsProxyBaseTest::ClosedPort();
        share.Write("config.GCM", "GCM.Port=" + std::to_string(chosen) + "\n");
        if (!host.Start(program, {}, folder)) {
            return ::testing::AssertionFailure() << program << " did not start";
        }
        if (host.WaitForLine("orvexGCM: listening", bound)) {
            if (port) {
                *port = chosen;
            }
            return ::testing::AssertionSuccess();
        }
        // its output has ended with the host, or the bound has passed: the bound is not waited again
        const std::string ended = host.WaitForExit(exitWait);
        error = host.ErrorText();
        if ((ended == "running") || (error.find("Address already in use") == std::string::npos)) {
            break;
        }
    }
    return ::testing::AssertionFailure() << "the host did not listen: " << error;
}
