// The worker threads of the registry's network server are named by the order of their starts in
// the process: a program of its own, so that no other endpoint of this class starts first.
#include <mtsManagerGlobal.h>
#include <mtsManagerProxyServer.h>

#include "mtsProxyBaseTestEndpoints.h"

#include <gtest/gtest.h>

namespace {

// the server, with the name of its worker thread in view
class NamedServer: public mtsManagerProxyServer
{
public:
    using mtsManagerProxyServer::mtsManagerProxyServer;
    static mtsManagerProxyServerBase * Make(const std::string & adapterName, const std::string & communicatorID) {
        return new NamedServer(adapterName, communicatorID);
    }
    std::string WorkerName(void) const {
        return WorkerThread.GetName();
    }
};

TEST(ManagerProxyServerThreads, WorkersAreNamedInTheOrderOfTheirStarts)
{
    mtsProxyBaseTest::TestShareFolder share;
    share.Write("config.GCM", "GCM.Port=" + std::to_string(mtsProxyBaseTest::ClosedPort()) + "\n");
    mtsManagerProxyServerBase::SetFactory(&NamedServer::Make);
    mtsManagerGlobal registry;
    std::vector<std::string> names;
    for (int start = 0; start < 2; ++start) {
        ASSERT_TRUE(registry.StartServer());
        const NamedServer * server = dynamic_cast<NamedServer *>(
            registry.GetProcessObject(mtsManagerGlobal::ProcessNameOfManagerProxyServer));
        ASSERT_NE(server, nullptr);
        names.push_back(server->WorkerName());
        EXPECT_TRUE(registry.StopServer());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"MPS0", "MPS1"}));
    mtsManagerProxyServerBase::SetFactory(nullptr);
}

} // namespace
