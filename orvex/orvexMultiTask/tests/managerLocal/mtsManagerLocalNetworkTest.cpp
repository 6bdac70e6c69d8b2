// The local manager linked to a global manager at a network address. ctest runs every case in a
// process of its own.
#include "mtsManagerLocalTestHelpers.h"

#include <mtsManagerLocal.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace {
    // the properties files of the build tree; none is found without it
    void UseBuildTreeProperties(void) {
        setenv("ORVEX_ROOT", ORVEX_TEST_BUILD_ROOT, 1);
    }
}

TEST(mtsManagerLocalNetwork, AnUnreachableGlobalManagerLeavesNoInstance)
{
    UseBuildTreeProperties();
    managerLocalTestLog log;
    // nothing listens for a global manager at this address
    try {
        mtsManagerLocal::GetInstance("127.0.0.1", "Remote", "127.0.0.1");
        FAIL() << "no exception";
    } catch (const std::runtime_error & error) {
        EXPECT_EQ(std::string("Failed to connect to Global Component Manager: 127.0.0.1"), error.what());
    }
    EXPECT_TRUE(log.Has("Failed to connect to Global Component Manager: 127.0.0.1"));
    // The next call builds an instance from scratch: the failed one left nothing behind.
    mtsManagerLocal * manager = mtsManagerLocal::GetInstance();
    EXPECT_EQ(0, manager->GetConfiguration());
    EXPECT_EQ("LCM", manager->GetProcessName());
    EXPECT_EQ((std::vector<std::string>{"LCM_MCC", "MCS"}), manager->GetNamesOfComponents());
}

TEST(mtsManagerLocalNetwork, AnEmptyProcessNameTakesTheProcessAddress)
{
    UseBuildTreeProperties();
    managerLocalTestLog log;
    EXPECT_THROW(mtsManagerLocal::GetInstance("127.0.0.1", "", "127.0.0.1"), std::runtime_error);
    EXPECT_TRUE(log.Has("Name of this process was not specified. Ip address (127.0.0.1) will be used instead"));
    // the endpoint: identity, address and the port of "config.GCM", nothing between them
    EXPECT_TRUE(log.Has("\"ManagerServerCommunicator:default -h 127.0.0.1 -p 10705\""));
}

TEST(mtsManagerLocalNetwork, AnUnreadablePropertiesFileIsAFailureToConnect)
{
    setenv("ORVEX_ROOT", "/nonexistent-orvex-root", 1);
    setenv("PATH", "/nonexistent-orvex-path", 1);
    managerLocalTestLog log;
    EXPECT_THROW(mtsManagerLocal::GetInstance("127.0.0.1", "Remote", "127.0.0.1"), std::runtime_error);
    EXPECT_TRUE(log.Has("ConnectToGlobalComponentManager: failed to read \"GCM.Port\" of \"config.GCM\""));
    EXPECT_TRUE(log.Has("Failed to connect to Global Component Manager: 127.0.0.1"));
}
