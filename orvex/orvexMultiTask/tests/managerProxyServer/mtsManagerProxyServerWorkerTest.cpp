// The registry's network server when its worker thread cannot be started. This program defines
// pthread_create, which the libraries' calls reach before the C library's, and refuses the
// framework's own thread starts on request (Ice's threads always start): a program of its own,
// so that the hook affects no other test.
#include <mtsManagerGlobal.h>
#include <mtsManagerProxyServer.h>

#include "mtsManagerProxyTestPeer.h"
#include "mtsProxyBaseTestEndpoints.h"

#include <cmnLogCapture.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>

namespace {
    // framework thread starts still to refuse
    std::atomic<int> RefusedStarts(0);

    // a thread of the operating-system layer: its start routine lives in that library
    bool IsFrameworkThread(void * (*routine)(void *))
    {
        Dl_info info;
        return dladdr(reinterpret_cast<void *>(routine), &info) && info.dli_fname
            && std::strstr(info.dli_fname, "liborvexOSAbstraction");
    }
}

extern "C" int pthread_create(pthread_t * thread, const pthread_attr_t * attributes, void * (*routine)(void *),
                              void * argument)
{
    typedef int (*CreateType)(pthread_t *, const pthread_attr_t *, void * (*)(void *), void *);
    static const CreateType next = reinterpret_cast<CreateType>(dlsym(RTLD_NEXT, "pthread_create"));
    if (IsFrameworkThread(routine)) {
        int left = RefusedStarts;
        while (left > 0) {
            if (RefusedStarts.compare_exchange_weak(left, left - 1)) {
                return EAGAIN;
            }
        }
    }
    return next(thread, attributes, routine, argument);
}

namespace {

TEST(ManagerProxyServerWorker, AWorkerThatCannotStartFailsTheStartAtOnceAndLeavesThePortFree)
{
    mtsProxyBaseTest::TestShareFolder share;
    const unsigned short port = mtsProxyBaseTest::ClosedPort();
    share.Write("config.GCM", "GCM.Port=" + std::to_string(port) + "\n");
    mtsManagerProxyServerBase::SetFactory(&mtsManagerProxyServer::Make);
    mtsManagerGlobal registry;
    {
        cmnLogCapture log;
        RefusedStarts = 1;
        const double started = osaTestMonotonicSeconds();
        EXPECT_FALSE(registry.StartServer());
        // no wait for a worker that never came
        EXPECT_LT(osaTestMonotonicSeconds() - started, 0.5 * mtsManagerProxyServer::StartupTimeout);
        ASSERT_EQ(RefusedStarts, 0) << "the worker's start was not refused";
        EXPECT_NE(log.Text().find("mtsManagerProxyServer: failed to create the worker thread"), std::string::npos);
        EXPECT_NE(log.Text().find("StartServer: Proxy failed to start: GlobalComponentManager"), std::string::npos);
        EXPECT_EQ(registry.GetProcessObject(mtsManagerGlobal::ProcessNameOfManagerProxyServer), nullptr);
    }

    // the failed endpoint let go of the port: the next start takes it and serves peers
    ASSERT_TRUE(registry.StartServer());
    mtsManagerProxyTest::Peer peer(port, "P");
    EXPECT_TRUE(peer.Register());
    EXPECT_TRUE(peer.Server->AddProcess("P"));
    EXPECT_TRUE(registry.FindProcess("P"));
    peer.Destroy();
    EXPECT_TRUE(registry.StopServer());
    mtsManagerProxyServerBase::SetFactory(nullptr);
}

} // namespace
