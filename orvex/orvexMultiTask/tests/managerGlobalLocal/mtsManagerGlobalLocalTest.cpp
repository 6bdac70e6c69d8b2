// The registry beside the process's own local manager (standalone "LCM").
#include "mtsManagerGlobalTestFixture.h"

#include <mtsManagerLocal.h>

namespace {
    typedef std::vector<std::string> Names;
}

TEST(mtsManagerGlobalLocal, LocalManagerAnswersItsProcessName)
{
    mtsManagerLocalInterface * localManager = mtsManagerLocal::GetInstance();
    EXPECT_EQ("LCM", localManager->GetProcessName(""));
    EXPECT_FALSE(localManager->IsManagerProxyServer());
}

TEST(mtsManagerGlobalLocal, OperationsStillToBeBuiltAnswerFailure)
{
    cmnLogCapture capture;
    mtsManagerLocalInterface * localManager = mtsManagerLocal::GetInstance();
    EXPECT_FALSE(localManager->CreateComponentProxy("P.CProxy", ""));
    EXPECT_NE(std::string::npos, capture.Text().find("CreateComponentProxy: not built yet"));
    mtsInterfaceCommon::InterfaceProvidedDescription description;
    EXPECT_FALSE(localManager->GetInterfaceProvidedDescription("C", "I", description, ""));
    EXPECT_NE(std::string::npos, capture.Text().find("GetInterfaceProvidedDescription: not built yet"));
}

TEST(mtsManagerGlobalLocal, StandaloneRoad)
{
    cmnClassRegister::SetLogMask("mtsManagerGlobal", CMN_LOG_ALLOW_ALL);
    cmnLogCapture capture;
    mtsManagerGlobal registry;
    mtsManagerLocal * localManager = mtsManagerLocal::GetInstance();
    ASSERT_TRUE(registry.AddProcess("LCM"));
    ASSERT_TRUE(registry.AddProcessObject(localManager, false));
    EXPECT_NE(std::string::npos, capture.Text().find("AddProcessObject: updated local manager object"));
    ASSERT_TRUE(registry.AddProcess("Other"));
    EXPECT_EQ(localManager, registry.GetProcessObject("LCM"));
    EXPECT_EQ(localManager, registry.GetProcessObject("Other"));
    // The local manager now stands for every process: no server may take that place.
    managerGlobalTestProcesses server(&registry);
    EXPECT_FALSE(registry.AddProcessObject(&server, true));
    EXPECT_NE(std::string::npos,
              capture.Text().find("AddProcessObject: local manager object has already been registered"));
    cmnClassRegister::SetLogMask("mtsManagerGlobal", CMN_LOG_ALLOW_DEFAULT);
}

TEST(mtsManagerGlobalLocal, NetworkedRoad)
{
    cmnLogCapture capture;
    mtsManagerGlobal registry;
    mtsManagerLocal * localManager = mtsManagerLocal::GetInstance();
    ASSERT_TRUE(registry.AddProcessObject(localManager, false));
    EXPECT_TRUE(registry.FindProcess("LCM"));
    EXPECT_FALSE(registry.AddProcessObject(localManager, false));
    EXPECT_NE(std::string::npos, capture.Text().find(
        "AddProcessObject: \"local\" local manager object has already been registered"));

    managerGlobalTestProcesses server(&registry);
    ASSERT_TRUE(registry.AddProcessObject(&server, true));
    EXPECT_TRUE(registry.FindProcess("ManagerProxyServer"));
    ASSERT_TRUE(registry.AddProcess("Remote"));
    EXPECT_EQ(localManager, registry.GetProcessObject("LCM"));
    EXPECT_EQ(&server, registry.GetProcessObject("Remote"));
    EXPECT_EQ(nullptr, registry.GetProcessObject("Never"));
    EXPECT_NE(std::string::npos, capture.Text().find("GetProcessObject: no process found: \"Never\""));
}
