// The manager components of the three processes of a system (see mtsCrossProcessTestFixture.h).
#include "mtsCrossProcessTestFixture.h"

#include <mtsManagerComponentBase.h>

// The manager components of every process, linked through the global manager's "MCS".
TEST_F(mtsCrossProcess, ManagerComponentsAcrossProcesses)
{
    StartProvider();
    RunUser("managers");
    const Lines user = User.ReportLines();
    EXPECT_TRUE(Has(user, "processes GCM ProvProc UserProc")) << User.Diagnostics();
    // each process's client to the server, and the server back to each client
    typedef mtsManagerComponentBase Names;
    for (const std::string process : {"ProvProc", "UserProc"}) {
        const std::string client = process + ":" + Names::GetNameOfManagerComponentClientFor(process) + ":";
        const std::string server = "GCM:" + Names::GetNameOfManagerComponentServer() + ":";
        EXPECT_TRUE(Has(user, "connection " + client + Names::GetNameOfInterfaceLCMRequired() + " - " + server
                              + Names::GetNameOfInterfaceGCMProvided())) << User.Diagnostics();
        EXPECT_TRUE(Has(user, "connection " + server + Names::GetNameOfInterfaceGCMRequiredFor(process) + " - " + client
                              + Names::GetNameOfInterfaceLCMProvided())) << User.Diagnostics();
    }
    EXPECT_TRUE(Has(user, "state active")) << User.Diagnostics();
    EXPECT_TRUE(Has(user, "stop 1")) << User.Diagnostics();
    EXPECT_TRUE(Has(user, "state after stop ready")) << User.Diagnostics();
    EXPECT_TRUE(Has(user, "ChangeState ProvProc:Provider ready")) << User.Diagnostics();
    // a registered class that is no component: refused in the provider before anything is built
    const Lines components = Starting(user, "provider components ");
    ASSERT_EQ(1u, components.size()) << User.Diagnostics();
    EXPECT_EQ(std::string::npos, components.front().find("NotAComponent")) << User.Diagnostics();
    EXPECT_NE(std::string::npos, components.front().find("Provider")) << User.Diagnostics();
    EXPECT_NE(std::string::npos, mtsProxyBaseTest::ReadFile(Provider.Log())
                                     .find("CreateComponentDynamically: class \"mtsDouble\" is not derived from mtsComponent"))
        << Provider.Diagnostics();
    EXPECT_TRUE(Has(user, "time differences 3")) << User.Diagnostics();
}
