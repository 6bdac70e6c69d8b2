// Both ends of one cross-process connection in this process, over 127.0.0.1: the client
// component calls through command proxies and the component-interface server; the
// component-interface client runs the calls on the server task and sends its events back.
#include "ciTestFixtures.h"

#include <mtsComponentInterfaceProxyServer.h>
#include <mtsManagerLocal.h>

#include <cmnLogCapture.h>

#include <future>

namespace {

using mtsProxyBaseTest::TestShareFolder;

Ice::Long IdOf(const mtsComponentInterfaceProxy::EventGeneratorProxySeq & sequence, const std::string & name)
{
    for (const auto & element : sequence) {
        if (element.Name == name) {
            return element.EventGeneratorProxyId;
        }
    }
    return 0;
}

class ComponentInterfaceLinkTest: public ::testing::Test
{
protected:
    void SetUp(void) override {
        ASSERT_TRUE(Side.Connected);
        ASSERT_TRUE(mtsManagerLocal::GetInstance()->AddComponent(&User));
        Server.reset(new mtsComponentInterfaceProxyServer(
            "ComponentInterfaceServerAdapter", "ComponentInterfaceServer", 7,
            "ClientProcess.ClientProxyOn" + mtsManagerLocal::GetInstance()->GetProcessName()));
        ASSERT_TRUE(Server->StartProxy(&RobotProxy));
        ASSERT_TRUE(Server->AddConnectionInformation(7));
        ASSERT_TRUE(User.Required->ConnectTo(RobotProxy.Arm));

        // the server process's client connects and learns the client's event ids
        ASSERT_TRUE(Side.Start(Server->GetEndpointInfo(), 7));
        ASSERT_TRUE(Side.Client->SendFetchEventGeneratorProxyPointers("User", "Required", Events));
        Side.WireEvents(IdOf(Events.EventGeneratorVoidProxies, "BlockingCommandReturnExecuted"),
                        IdOf(Events.EventGeneratorVoidProxies, "BlockingCommandExecuted"),
                        IdOf(Events.EventGeneratorWriteProxies, "Moved"));
        // the client process's server learns the function ids
        mtsComponentInterfaceProxy::FunctionProxyPointerSet functions;
        ASSERT_TRUE(Server->SendFetchFunctionProxyPointers(7, "Required", functions));
        RobotProxy.Wire(*Server, functions);
    }
    // the client goes with the server side, after the task whose events it carries
    void TearDown(void) override {
        Server.reset();
        mtsManagerLocal::GetInstance()->RemoveComponent(&User);
    }

    TestShareFolder Share;
    ciTestUser User;
    ciTestServerProxy RobotProxy;
    std::unique_ptr<mtsComponentInterfaceProxyServer> Server;
    ciTestServerSide Side;
    mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet Events;
};

} // namespace

TEST_F(ComponentInterfaceLinkTest, EventIdsFollowTheHandlersOfTheClientInterface)
{
    std::vector<std::string> names;
    for (const auto & element : Events.EventGeneratorVoidProxies) {
        names.push_back(element.Name);
        EXPECT_NE(element.EventGeneratorProxyId, 0);
    }
    EXPECT_EQ(names, User.Required->GetNamesOfEventHandlersVoid());
    ASSERT_EQ(Events.EventGeneratorWriteProxies.size(), 1u);
    EXPECT_EQ(Events.EventGeneratorWriteProxies[0].EventGeneratorProxyId,
              ciTestServerSide::IdOf(RobotProxy.Arm->GetEventWrite("Moved")));

    mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet none;
    EXPECT_FALSE(Side.Client->SendFetchEventGeneratorProxyPointers("Nobody", "Required", none));
}

// Every kind of call goes through both endpoints and comes back with its result; blocking calls
// end with the task's finished events.
TEST_F(ComponentInterfaceLinkTest, CallsCrossTheLinkBothWays)
{
    EXPECT_EQ(User.Reset.ExecuteBlocking(), mtsExecutionResult::RESULT_SUCCEEDED);
    EXPECT_EQ(Side.Task->Resets, 1);

    for (double expected : {1.0, 2.0}) {
        mtsDouble count;
        EXPECT_EQ(User.Count(count), mtsExecutionResult::RESULT_SUCCEEDED);
        EXPECT_EQ(count.Value, expected);
    }

    EXPECT_EQ(User.Move(mtsDouble(3.5)), mtsExecutionResult::RESULT_QUEUED);
    EXPECT_EQ(User.Move.ExecuteBlocking(mtsDouble(-1.25)), mtsExecutionResult::RESULT_SUCCEEDED);
    EXPECT_TRUE(osaTestWaitFor([&] { return User.GetMoved().size() == 2; }, 5.0));
    EXPECT_EQ(User.GetMoved(), (std::vector<double>{3.5, -1.25}));

    mtsDouble position;
    EXPECT_EQ(User.Position(position), mtsExecutionResult::RESULT_SUCCEEDED);
    EXPECT_EQ(position.Value, -1.25);
}

// The server process goes away while a return call waits for its value: the server notices,
// the caller wakes with a network error and an invalid result instead of waiting on.
TEST_F(ComponentInterfaceLinkTest, LostPeerWakesTheWaitingCaller)
{
    Side.Task->Hold = true;
    mtsDouble count(5.0);
    count.SetValid(true);
    std::future<mtsExecutionResult> call = std::async(std::launch::async, [&] { return User.Count(count); });
    ASSERT_TRUE(osaTestWaitFor([&] { return Side.Required->GetLastFunction() != nullptr; }, 5.0));
    const double lost = osaTestMonotonicSeconds();
    Side.Client->StopProxy();
    ASSERT_EQ(call.wait_for(std::chrono::seconds(3)), std::future_status::ready);
    EXPECT_LT(osaTestMonotonicSeconds() - lost, 3.0);
    EXPECT_EQ(call.get(), mtsExecutionResult::RESULT_NETWORK_ERROR);
    EXPECT_FALSE(count.Valid());
    EXPECT_EQ(count.Value, 5.0);
    EXPECT_TRUE(Server->HasLostPeer());
    // later calls answer at once
    EXPECT_EQ(User.Count(count), mtsExecutionResult::RESULT_NETWORK_ERROR);
}

// The server task answers a return call only after the caller gave up: its value is dropped in
// the client process (the caller's object is gone by then), and the next call gets its own.
TEST_F(ComponentInterfaceLinkTest, ValueAfterTheCallersTimeOutIsDropped)
{
    Side.Task->Hold = true;
    User.Count.SetBlockingTimeout(0.1);
    std::unique_ptr<mtsDouble> gone(new mtsDouble(-1.0));
    EXPECT_EQ(User.Count(*gone), mtsExecutionResult::RESULT_UNDEFINED);
    EXPECT_EQ(gone->Value, -1.0);
    gone.reset();
    ASSERT_TRUE(Side.Required->GetLastFunction() != nullptr);
    Side.Task->Hold = false;
    // the late call runs and its return event is sent
    ASSERT_TRUE(osaTestWaitFor([&] { return Side.Required->GetLastFunction() == nullptr; }, 5.0));

    User.Count.SetBlockingTimeout(5.0);
    mtsDouble count;
    EXPECT_EQ(User.Count(count), mtsExecutionResult::RESULT_SUCCEEDED);
    EXPECT_EQ(count.Value, 2.0);
}

// The same for a blocking void call, woken when the server stops.
TEST_F(ComponentInterfaceLinkTest, StoppedServerWakesABlockingCall)
{
    Side.Task->Hold = true;
    std::future<mtsExecutionResult> call = std::async(std::launch::async, [&] { return User.Reset.ExecuteBlocking(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Server->StopProxy();
    ASSERT_EQ(call.wait_for(std::chrono::seconds(3)), std::future_status::ready);
    EXPECT_EQ(call.get(), mtsExecutionResult::RESULT_NETWORK_ERROR);
}

// Whoever frees a proxy component waits until no caller uses its command proxies: a read is
// counted while it is on the network (its peer may be lost, and the proxy freed, before it
// returns), a blocking call from its send to the end of its wait for the peer's event.
TEST_F(ComponentInterfaceLinkTest, ACallIsCountedInItsCommandProxyWhileItUsesIt)
{
    std::atomic<unsigned int> callers{0};
    RobotProxy.Position->SetWaitingCallerCounter(callers);
    RobotProxy.Reset->SetWaitingCallerCounter(callers);

    Side.Task->HoldReads = true;
    mtsDouble position;
    std::future<mtsExecutionResult> read = std::async(std::launch::async, [&] { return User.Position(position); });
    EXPECT_TRUE(osaTestWaitFor([&] { return callers.load() == 1; }, 5.0));
    EXPECT_EQ(read.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    Side.Task->HoldReads = false;
    EXPECT_EQ(read.get(), mtsExecutionResult::RESULT_SUCCEEDED);
    EXPECT_EQ(callers.load(), 0u);

    Side.Task->Hold = true;
    std::future<mtsExecutionResult> reset = std::async(std::launch::async, [&] { return User.Reset.ExecuteBlocking(); });
    EXPECT_TRUE(osaTestWaitFor([&] { return callers.load() == 1; }, 5.0));
    Side.Task->Hold = false;
    EXPECT_EQ(reset.get(), mtsExecutionResult::RESULT_SUCCEEDED);
    EXPECT_EQ(callers.load(), 0u);
}
