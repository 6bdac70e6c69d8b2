// The component-interface server of a client component's process, against a plain wire peer that
// plays the server process's client endpoint over 127.0.0.1: who may register, the calls it sends,
// the events it accepts, and the loss of its peer.
#include "ciTestFixtures.h"

#include <mtsFixedSizeVector.h>
#include <mtsManagerLocal.h>

#include <cmnClassRegisterMacros.h>
#include <cmnLogCapture.h>

#include <IceUtil/UUID.h>

#include <functional>
#include <future>

namespace {

using mtsProxyBaseTest::TestShareFolder;

struct ciTestCall
{
    std::string Operation;
    Ice::Long ID;
    bool Blocking;
    Ice::Long Address;
};

// The server process's client endpoint as a test servant: records the calls and answers each with
// the code and the text the test set.
class ciTestPeerClientServant: public mtsComponentInterfaceProxy::ComponentInterfaceClient
{
public:
    void TestMessageFromServerToClient(const std::string &, const Ice::Current &) override {}
    bool FetchFunctionProxyPointers(const std::string &, mtsComponentInterfaceProxy::FunctionProxyPointerSet &,
                                    const Ice::Current &) override {
        return true;
    }
    void ExecuteCommandVoid(Ice::Long id, bool blocking, Ice::Byte & code, const Ice::Current &) override {
        code = Record({"ExecuteCommandVoid", id, blocking, 0});
    }
    void ExecuteCommandWriteSerialized(Ice::Long id, const std::string &, bool blocking, Ice::Byte & code,
                                       const Ice::Current &) override {
        code = Record({"ExecuteCommandWriteSerialized", id, blocking, 0});
    }
    void ExecuteCommandReadSerialized(Ice::Long id, std::string & out, Ice::Byte & code, const Ice::Current &) override {
        out = Out;
        code = Record({"ExecuteCommandReadSerialized", id, false, 0});
    }
    void ExecuteCommandQualifiedReadSerialized(Ice::Long id, const std::string &, std::string & out, Ice::Byte & code,
                                               const Ice::Current &) override {
        out = Out;
        code = Record({"ExecuteCommandQualifiedReadSerialized", id, false, 0});
    }
    void ExecuteCommandVoidReturnSerialized(Ice::Long id, Ice::Long address, std::string & out, Ice::Byte & code,
                                            const Ice::Current &) override {
        out = Out;
        code = Record({"ExecuteCommandVoidReturnSerialized", id, false, address});
    }
    void ExecuteCommandWriteReturnSerialized(Ice::Long id, const std::string &, Ice::Long address, std::string & out,
                                             Ice::Byte & code, const Ice::Current &) override {
        out = Out;
        code = Record({"ExecuteCommandWriteReturnSerialized", id, false, address});
    }
    std::vector<ciTestCall> Calls(void) {
        std::lock_guard<std::mutex> lock(Mutex);
        return Received;
    }

    std::atomic<Ice::Byte> Answer{mtsExecutionResult::RESULT_SUCCEEDED};
    std::string Out;

private:
    Ice::Byte Record(const ciTestCall & call) {
        std::lock_guard<std::mutex> lock(Mutex);
        Received.push_back(call);
        return Answer;
    }
    std::mutex Mutex;
    std::vector<ciTestCall> Received;
};
typedef IceUtil::Handle<ciTestPeerClientServant> ciTestPeerClientServantPtr;

// One remote process: its communicator, a link to the server with its callback on that link, and
// (unless told otherwise) its connection key in every request.
class ciTestWirePeer
{
public:
    ciTestWirePeer(const std::string & endpointInfo, bool withKey = true):
        Communicator(mtsWireTestPeers::Initialize()),
        Servant(new ciTestPeerClientServant)
    {
        Identity = Ice::stringToIdentity(IceUtil::generateUUID());
        Server = mtsComponentInterfaceProxy::ComponentInterfaceServerPrx::uncheckedCast(Communicator->stringToProxy(endpointInfo));
        Adapter = Communicator->createObjectAdapter("");
        Adapter->add(Servant, Identity);
        Adapter->activate();
        Server->ice_getConnection()->setAdapter(Adapter);
        if (withKey) {
            Communicator->getImplicitContext()->put("InterfaceConnectionID", Ice::identityToString(Identity));
        }
    }
    ~ciTestWirePeer() {
        Destroy();
    }
    bool Register(const std::string & name, Ice::Int connectionID) {
        return Server->AddClient(name, connectionID, Identity);
    }
    void Destroy(void) {
        if (Communicator) {
            Communicator->destroy();
            Communicator = 0;
        }
    }

    Ice::CommunicatorPtr Communicator;
    ciTestPeerClientServantPtr Servant;
    Ice::Identity Identity;
    mtsComponentInterfaceProxy::ComponentInterfaceServerPrx Server;
    Ice::ObjectAdapterPtr Adapter;
};

class ComponentInterfaceServerTest: public ::testing::Test
{
protected:
    void SetUp(void) override {
        ASSERT_TRUE(mtsManagerLocal::GetInstance()->AddComponent(&User));
        PeerName = "ClientProcess.ClientProxyOn" + mtsManagerLocal::GetInstance()->GetProcessName();
        Server.reset(new mtsComponentInterfaceProxyServer("ComponentInterfaceServerAdapter", "ComponentInterfaceServer",
                                                          7, PeerName));
        ASSERT_TRUE(Server->StartProxy(&RobotProxy));
        ASSERT_TRUE(Server->AddConnectionInformation(7));
        ASSERT_TRUE(User.Required->ConnectTo(RobotProxy.Arm));
        mtsComponentInterfaceProxy::FunctionProxyPointerSet functions;
        functions.FunctionVoidProxies.push_back({"Reset", 11});
        functions.FunctionVoidReturnProxies.push_back({"Count", 12});
        functions.FunctionWriteProxies.push_back({"Move", 13});
        functions.FunctionReadProxies.push_back({"Position", 14});
        RobotProxy.Wire(*Server, functions);
    }
    void TearDown(void) override {
        Server.reset();
        mtsManagerLocal::GetInstance()->RemoveComponent(&User);
    }
    // a registered peer that has fetched the event ids
    std::unique_ptr<ciTestWirePeer> Join(void) {
        std::unique_ptr<ciTestWirePeer> peer(new ciTestWirePeer(Server->GetEndpointInfo()));
        EXPECT_TRUE(peer->Register(PeerName, 7));
        EXPECT_TRUE(peer->Server->FetchEventGeneratorProxyPointers("User", "Required", Events));
        return peer;
    }
    Ice::Long EventID(const std::string & name) const {
        for (const auto * sequence : {&Events.EventGeneratorVoidProxies, &Events.EventGeneratorWriteProxies}) {
            for (const auto & element : *sequence) {
                if (element.Name == name) {
                    return element.EventGeneratorProxyId;
                }
            }
        }
        return 0;
    }

    TestShareFolder Share;
    ciTestUser User;
    ciTestServerProxy RobotProxy;
    std::string PeerName;
    std::unique_ptr<mtsComponentInterfaceProxyServer> Server;
    mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet Events;
};

} // namespace

// Only the connection's own peer registers, once, and only with its connection key.
TEST_F(ComponentInterfaceServerTest, OnlyTheConnectionsPeerRegisters)
{
    struct Case {
        const char * What;
        std::string Name;
        Ice::Int ConnectionID;
        bool WithKey;
        bool Accepted;
    };
    const std::vector<Case> cases = {
        {"another connection id", PeerName, 8, true, false},
        {"another name", "ClientProcess.OtherProxyOnElsewhere", 7, true, false},
        {"no connection key", PeerName, 7, false, false},
        {"the peer", PeerName, 7, true, true},
        {"a second peer", PeerName, 7, true, false},
    };
    std::vector<std::unique_ptr<ciTestWirePeer>> peers;
    for (const Case & c : cases) {
        cmnLogCapture log;
        peers.emplace_back(new ciTestWirePeer(Server->GetEndpointInfo(), c.WithKey));
        EXPECT_EQ(peers.back()->Register(c.Name, c.ConnectionID), c.Accepted) << c.What;
        const bool refusedLine = log.Text().find("ReceiveAddClient: failed to add proxy client: " + c.Name)
                                 != std::string::npos;
        EXPECT_EQ(refusedLine, !c.Accepted && c.WithKey) << c.What << log.Text();
    }
    // the event ids go to requests with a key only
    mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet set;
    EXPECT_FALSE(peers[2]->Server->FetchEventGeneratorProxyPointers("User", "Required", set));
    EXPECT_TRUE(peers[3]->Server->FetchEventGeneratorProxyPointers("User", "Required", set));
}

// The wire carries the blocking kind; a read that failed leaves the caller's argument untouched;
// a queued return call leaves its result untouched until the return event.
TEST_F(ComponentInterfaceServerTest, CallsCarryTheirKindAndAnswers)
{
    auto peer = Join();
    ciTestPeerClientServant & servant = *peer->Servant;
    EXPECT_EQ(User.Reset(), mtsExecutionResult::RESULT_SUCCEEDED);
    EXPECT_EQ(User.Reset.ExecuteBlocking(), mtsExecutionResult::RESULT_SUCCEEDED);
    EXPECT_EQ(User.Move(mtsDouble(1.0)), mtsExecutionResult::RESULT_SUCCEEDED);
    std::vector<ciTestCall> calls = servant.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].ID, 11);
    EXPECT_FALSE(calls[0].Blocking);
    EXPECT_TRUE(calls[1].Blocking);
    EXPECT_EQ(calls[2].ID, 13);

    servant.Answer = mtsExecutionResult::RESULT_DISABLED;
    mtsDouble position(4.0);
    {
        cmnLogCapture log;
        EXPECT_EQ(User.Position(position), mtsExecutionResult::RESULT_DISABLED);
        EXPECT_NE(log.Text().find("SendExecuteCommandReadSerialized: command execution failed, "), std::string::npos)
            << log.Text();
    }
    EXPECT_EQ(position.Value, 4.0);

    servant.Answer = mtsExecutionResult::RESULT_QUEUED;
    mtsDouble count(6.0);
    mtsExecutionResult result;
    EXPECT_TRUE(Server->SendExecuteCommandVoidReturnSerialized(7, 12, result, count));
    EXPECT_EQ(result.GetResult(), mtsExecutionResult::RESULT_QUEUED);
    EXPECT_EQ(count.Value, 6.0);
    const Ice::Long key = servant.Calls().back().Address;
    EXPECT_NE(key, 0);
    // the value comes with the return event, which ends the wait
    mtsProxySerializer serializer;
    std::string text;
    serializer.Serialize(mtsDouble(7.0), text);
    peer->Server->ExecuteEventReturnSerialized(EventID("BlockingCommandReturnExecuted"), key, text);
    EXPECT_EQ(count.Value, 7.0);
}

// A caller that gave up waiting for the value of its queued return call: the value the peer sends
// afterwards is dropped. It is written neither into the caller's object, which may be gone, nor
// into a later call's, even one made with the same object, and it wakes nobody.
TEST_F(ComponentInterfaceServerTest, LateReturnValueIsDropped)
{
    auto peer = Join();
    ciTestPeerClientServant & servant = *peer->Servant;
    servant.Answer = mtsExecutionResult::RESULT_QUEUED;
    const Ice::Long returnEvent = EventID("BlockingCommandReturnExecuted");
    // the values that are read come from one serializer, in the order they are read (the first
    // one carries the class record); the dropped ones from another
    mtsProxySerializer lateSerializer, serializer;
    std::string late;
    lateSerializer.Serialize(mtsDouble(7.0), late);
    auto valueText = [&serializer](double value) {
        std::string text;
        serializer.Serialize(mtsDouble(value), text);
        return text;
    };

    // the object is freed once the call gave up: a write into it would be a use after free
    User.Count.SetBlockingTimeout(0.05);
    std::unique_ptr<mtsDouble> gone(new mtsDouble(1.0));
    EXPECT_EQ(User.Count(*gone), mtsExecutionResult::RESULT_UNDEFINED);
    EXPECT_EQ(gone->Value, 1.0);
    gone.reset();
    peer->Server->ExecuteEventReturnSerialized(returnEvent, servant.Calls().back().Address, late);

    // one object for a call that gives up and the next one, which waits
    mtsDouble count(1.0);
    EXPECT_EQ(User.Count(count), mtsExecutionResult::RESULT_UNDEFINED);
    const Ice::Long first = servant.Calls().back().Address;
    User.Count.SetBlockingTimeout(5.0);
    std::future<mtsExecutionResult> waiting = std::async(std::launch::async, [&] { return User.Count(count); });
    ASSERT_TRUE(osaTestWaitFor([&] { return servant.Calls().size() == 3; }, 5.0));
    const Ice::Long second = servant.Calls().back().Address;
    EXPECT_NE(second, first);
    // the first call's value comes now, synchronously: nothing written, the waiting call goes on
    peer->Server->ExecuteEventReturnSerialized(returnEvent, first, late);
    EXPECT_EQ(count.Value, 1.0);
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    peer->Server->ExecuteEventReturnSerialized(returnEvent, second, valueText(8.0));
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(waiting.get(), mtsExecutionResult::RESULT_SUCCEEDED);
    EXPECT_EQ(count.Value, 8.0);

    // withdrawing: true while the key waits, false once its value came
    mtsExecutionResult result;
    for (bool valueFirst : {false, true}) {
        mtsDouble value(1.0);
        EXPECT_TRUE(Server->SendExecuteCommandVoidReturnSerialized(7, 12, result, value));
        if (valueFirst) {
            peer->Server->ExecuteEventReturnSerialized(returnEvent, servant.Calls().back().Address, valueText(8.0));
        }
        EXPECT_EQ(Server->WithdrawWaitingResult(value), !valueFirst) << valueFirst;
        EXPECT_EQ(value.Value, valueFirst ? 8.0 : 1.0);
        EXPECT_FALSE(Server->WithdrawWaitingResult(value));
    }
}

// A return event without a value (the peer refused to send it, over the link's limit) fails the
// waiting call with one line that names the command; the call after it, into the same object,
// succeeds: the failure is that call's alone.
TEST_F(ComponentInterfaceServerTest, AReturnValueThatDidNotComeFailsTheCall)
{
    auto peer = Join();
    ciTestPeerClientServant & servant = *peer->Servant;
    servant.Answer = mtsExecutionResult::RESULT_QUEUED;
    const Ice::Long returnEvent = EventID("BlockingCommandReturnExecuted");
    mtsProxySerializer serializer;
    std::string value;
    serializer.Serialize(mtsDouble(8.0), value);
    User.Count.SetBlockingTimeout(5.0);
    mtsDouble count(1.0);
    for (const std::string & text : {std::string(), value}) {
        SCOPED_TRACE(text.empty() ? "no value" : "value");
        const size_t callsBefore = servant.Calls().size();
        cmnLogCapture log;
        std::future<mtsExecutionResult> waiting = std::async(std::launch::async, [&] { return User.Count(count); });
        ASSERT_TRUE(osaTestWaitFor([&] { return servant.Calls().size() == callsBefore + 1; }, 5.0));
        peer->Server->ExecuteEventReturnSerialized(returnEvent, servant.Calls().back().Address, text);
        ASSERT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        const std::string line = "ReceiveExecuteEventReturnSerialized: command \"Count\" failed: the value of its "
                                 "queued call did not come";
        if (text.empty()) {
            EXPECT_EQ(waiting.get(), mtsExecutionResult::RESULT_SERIALIZATION_FAILED);
            EXPECT_FALSE(count.Valid());
            EXPECT_EQ(count.Value, 1.0);
            EXPECT_NE(log.Text().find(line), std::string::npos) << log.Text();
            EXPECT_EQ(log.Text().find("DeSerialization failed"), std::string::npos) << log.Text();
        } else {
            EXPECT_EQ(waiting.get(), mtsExecutionResult::RESULT_SUCCEEDED);
            EXPECT_TRUE(count.Valid());
            EXPECT_EQ(count.Value, 8.0);
            EXPECT_EQ(log.Text().find(line), std::string::npos) << log.Text();
        }
    }
}

// An answer that cannot be read into the caller's object (bytes of no object, or an object of
// another class) fails the call, direct or queued: it is never a success with the object as it was.
TEST_F(ComponentInterfaceServerTest, AnAnswerThatCannotBeReadFailsTheCall)
{
    auto peer = Join();
    ciTestPeerClientServant & servant = *peer->Servant;
    const Ice::Long returnEvent = EventID("BlockingCommandReturnExecuted");
    mtsProxySerializer serializer;
    std::string otherClass;
    serializer.Serialize(mtsDouble3(), otherClass);
    User.Count.SetBlockingTimeout(5.0);
    for (const std::string & text : {std::string("no object here"), otherClass}) {
        for (const char * kind : {"read", "void-return", "queued void-return"}) {
            SCOPED_TRACE(std::string(kind) + (text == otherClass ? ", another class" : ", no object"));
            const std::string call(kind);
            mtsDouble value(3.0);
            mtsExecutionResult result;
            if (call == "read") {
                servant.Answer = mtsExecutionResult::RESULT_SUCCEEDED;
                servant.Out = text;
                result = User.Position(value);
            } else if (call == "void-return") {
                servant.Answer = mtsExecutionResult::RESULT_SUCCEEDED;
                servant.Out = text;
                result = User.Count(value);
            } else {
                servant.Answer = mtsExecutionResult::RESULT_QUEUED;
                servant.Out.clear();
                const size_t callsBefore = servant.Calls().size();
                std::future<mtsExecutionResult> waiting = std::async(std::launch::async, [&] { return User.Count(value); });
                ASSERT_TRUE(osaTestWaitFor([&] { return servant.Calls().size() == callsBefore + 1; }, 5.0));
                peer->Server->ExecuteEventReturnSerialized(returnEvent, servant.Calls().back().Address, text);
                ASSERT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
                result = waiting.get();
            }
            EXPECT_EQ(result.GetResult(), mtsExecutionResult::RESULT_SERIALIZATION_FAILED);
            EXPECT_FALSE(value.Valid());
            EXPECT_EQ(value.Value, 3.0);
        }
    }
    // the next answer that can be read is the next call's success
    servant.Answer = mtsExecutionResult::RESULT_SUCCEEDED;
    serializer.Serialize(mtsDouble(9.0), servant.Out);
    mtsDouble value(3.0);
    EXPECT_EQ(User.Count(value), mtsExecutionResult::RESULT_SUCCEEDED);
    EXPECT_EQ(value.Value, 9.0);
}

// Events from the peer: ids the server handed out only, payloads of the event's class only, and
// return values only for a caller that waits.
TEST_F(ComponentInterfaceServerTest, EventsFromThePeerAreChecked)
{
    auto peer = Join();
    {
        cmnLogCapture log;
        peer->Server->ExecuteEventVoid(0);
        EXPECT_NE(log.Text().find("ReceiveExecuteEventVoid: invalid proxy id of event void: 0"), std::string::npos)
            << log.Text();
    }
    const Ice::Long moved = EventID("Moved");
    ASSERT_NE(moved, 0);
    mtsProxySerializer serializer, other;
    std::string text;
    other.Serialize(ciTestCounted(), text);
    const int constructed = ciTestCounted::Constructed;
    {
        cmnLogCapture log;
        peer->Server->ExecuteEventWriteSerialized(moved, text);
        EXPECT_NE(log.Text().find("ReceiveExecuteEventWriteSerialized: Deserialization failed"), std::string::npos)
            << log.Text();
    }
    EXPECT_EQ(ciTestCounted::Constructed, constructed);
    EXPECT_TRUE(User.GetMoved().empty());

    serializer.Serialize(mtsDouble(2.0), text);
    peer->Server->ExecuteEventWriteSerialized(moved, text);
    EXPECT_EQ(User.GetMoved(), std::vector<double>{2.0});

    // a value for no waiting caller writes nothing
    mtsDouble untouched(3.0);
    serializer.Serialize(mtsDouble(9.0), text);
    peer->Server->ExecuteEventReturnSerialized(EventID("BlockingCommandReturnExecuted"),
                                               ciTestServerSide::IdOf(&untouched), text);
    EXPECT_EQ(untouched.Value, 3.0);
}

// A peer that went away: the call that meets it answers a network error, the peer is dropped,
// the local manager is asked to disconnect, and the command proxy stops the server (reported
// once, however often it is stopped); later calls answer at once. The server's keep-alive pass
// may find the peer gone first, while it is being destroyed, so the log is taken from before.
TEST_F(ComponentInterfaceServerTest, LostPeerIsDroppedAndTheServerStops)
{
    auto peer = Join();
    cmnLogCapture log;
    peer->Destroy();
    testing::internal::CaptureStdout();
    EXPECT_EQ(User.Reset(), mtsExecutionResult::RESULT_NETWORK_ERROR);
    EXPECT_FALSE(Server->GetNetworkProxyClient(7));
    EXPECT_TRUE(Server->HasLostPeer());
    EXPECT_FALSE(Server->IsActiveProxy());
    EXPECT_EQ(User.Reset(), mtsExecutionResult::RESULT_NETWORK_ERROR);
    Server->StopProxy();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string text = log.Text();
    EXPECT_NE(text.find("COMP.INT.SERVER detected COMP.INT.CLIENT DISCONNECTION: \"7\""), std::string::npos) << text;
    const size_t first = out.find("Stopped component interface proxy server");
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find("Stopped component interface proxy server", first + 1), std::string::npos) << out;
}

// The keep-alive pass that finds the peer gone drops it. While the process stays, the loss is
// reported and the disconnection asked for. Once the process leaves, the global manager stops the
// peers' ends before this process stops its own, so a peer gone then is no loss: no line, and no
// disconnection asked for a link that is being torn down already. The server's own keep-alive
// pass may be the one that finds the peer gone, while it is being destroyed: the log is taken from
// before.
TEST_F(ComponentInterfaceServerTest, PeerGoneIsALossOnlyWhileTheProcessStays)
{
    const std::string lossLines[] = {"detected CLIENT DISCONNECTION", "COMP.INT.SERVER detected COMP.INT.CLIENT DISCONNECTION",
                                     "OnClientDisconnect:"};
    {
        auto peer = Join();
        cmnLogCapture log;
        peer->Destroy();
        Server->MonitorConnections();
        for (const std::string & line : lossLines) {
            EXPECT_NE(log.Text().find(line), std::string::npos) << line << "\n" << log.Text();
        }
        EXPECT_FALSE(Server->GetNetworkProxyClient(7));
    }
    // the connection's peer again, in place of the dropped one
    auto peer = Join();
    ASSERT_TRUE(Server->GetNetworkProxyClient(7));
    mtsManagerLocal::GetInstance()->Cleanup();
    ASSERT_TRUE(mtsManagerLocal::GetInstance()->IsLeaving());
    cmnLogCapture log;
    peer->Destroy();
    Server->MonitorConnections();
    for (const std::string & line : lossLines) {
        EXPECT_EQ(log.Text().find(line), std::string::npos) << line << "\n" << log.Text();
    }
    EXPECT_TRUE(Server->IsActiveProxy());
    EXPECT_FALSE(Server->GetNetworkProxyClient(7));
}

// Calls for a client id the server does not know are sent nowhere: the write's line says whether
// it was blocking, the read leaves only the lookup's line.
TEST_F(ComponentInterfaceServerTest, CallsForAnUnknownClientAreOnlyLogged)
{
    auto peer = Join();
    const mtsDouble argument(1.0);
    mtsDouble position(4.0);
    struct Case {
        const char * What;
        std::function<bool(mtsExecutionResult &)> Call;
        const char * Line;
    };
    const std::vector<Case> cases = {
        {"blocking write", [&](mtsExecutionResult & result) {
             return Server->SendExecuteCommandWriteSerialized(9, 13, MTS_BLOCKING_CALL, result, argument);
         }, "SendExecuteCommandWriteSerialized: no proxy client found or inactive proxy: 9, BLOCKING"},
        {"non-blocking write", [&](mtsExecutionResult & result) {
             return Server->SendExecuteCommandWriteSerialized(9, 13, MTS_NOT_BLOCKING_CALL, result, argument);
         }, "SendExecuteCommandWriteSerialized: no proxy client found or inactive proxy: 9, NON-BLOCKING"},
        {"read", [&](mtsExecutionResult & result) {
             return Server->SendExecuteCommandReadSerialized(9, 14, result, position);
         }, nullptr},
    };
    for (const Case & c : cases) {
        cmnLogCapture log;
        mtsExecutionResult result;
        EXPECT_FALSE(c.Call(result)) << c.What;
        const std::string text = log.Text();
        EXPECT_NE(text.find("GetNetworkProxyClient: no client proxy connected with client id: 9"), std::string::npos)
            << c.What << text;
        if (c.Line) {
            EXPECT_NE(text.find(c.Line), std::string::npos) << c.What << text;
        } else {
            EXPECT_EQ(text.find("no proxy client found"), std::string::npos) << c.What << text;
        }
    }
    EXPECT_EQ(position.Value, 4.0);
    EXPECT_TRUE(peer->Servant->Calls().empty());
}
