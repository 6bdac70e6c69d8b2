// The component-interface client of a server component's process, against a test peer that plays
// the client process's server endpoint over 127.0.0.1: the calls that arrive, the events and
// return values that go back, and the link's loss.
#include "ciTestFixtures.h"

#include <mtsComponentInterfaceProxyServer.h>
#include <mtsManagerLocal.h>
#include <mtsVector.h>

#include <cmnClassRegisterMacros.h>
#include <cmnLogCapture.h>

#include <map>
#include <regex>
#include <thread>

std::atomic<int> ciTestCounted::Constructed(0);
CMN_IMPLEMENT_SERVICES(ciTestCounted)

namespace {

using mtsProxyBaseTest::TestShareFolder;
typedef mtsComponentInterfaceProxy::ComponentInterfaceClientPrx CallbackType;

std::string Text(mtsProxySerializer & serializer, const mtsGenericObject & object)
{
    std::string text;
    serializer.Serialize(object, text);
    return text;
}

// the double a text carries, or NaN when it carries none
double ValueOf(mtsProxySerializer & serializer, const std::string & text)
{
    std::unique_ptr<mtsGenericObject> object(serializer.DeSerialize(text));
    const mtsDouble * value = dynamic_cast<const mtsDouble *>(object.get());
    return value ? value->Value : std::nan("");
}

class ComponentInterfaceClientTest: public ::testing::Test
{
protected:
    void SetUp(void) override {
        ASSERT_TRUE(Side.Connected);
        ASSERT_TRUE(Side.Start(Peer.EndpointInfo));
        Callback = Peer.Servant->GetCallback();
        ASSERT_TRUE(Callback);
        mtsComponentInterfaceProxy::FunctionProxyPointerSet set;
        ASSERT_TRUE(Callback->FetchFunctionProxyPointers("Required", set));
    }

    Ice::Byte Void(Ice::Long id, bool blocking) {
        Ice::Byte code = 0xFF;
        Callback->ExecuteCommandVoid(id, blocking, code);
        return code;
    }
    Ice::Byte Write(Ice::Long id, const std::string & text, bool blocking = false) {
        Ice::Byte code = 0xFF;
        Callback->ExecuteCommandWriteSerialized(id, text, blocking, code);
        return code;
    }
    Ice::Byte VoidReturn(Ice::Long id, Ice::Long address, std::string & text) {
        Ice::Byte code = 0xFF;
        Callback->ExecuteCommandVoidReturnSerialized(id, address, text, code);
        return code;
    }
    Ice::Byte WriteReturn(Ice::Long id, const std::string & argument, Ice::Long address, std::string & text) {
        Ice::Byte code = 0xFF;
        Callback->ExecuteCommandWriteReturnSerialized(id, argument, address, text, code);
        return code;
    }
    Ice::Long Id(const void * function) const {
        return ciTestServerSide::IdOf(function);
    }

    TestShareFolder Share;
    ciTestPeer Peer;
    ciTestServerSide Side;
    CallbackType Callback;
    // the peer's ends of the serializer pairs
    mtsProxySerializer MoveOut, AddOut, PositionIn, ScaleOut, ScaleIn, ReturnIn, MovedIn;
};

} // namespace

TEST_F(ComponentInterfaceClientTest, StartRegistersUnderTheConnectionWithItsKey)
{
    const std::string process = mtsManagerLocal::GetInstance()->GetProcessName();
    EXPECT_EQ(Peer.Servant->ClientName, "ClientProcess.ClientProxyOn" + process);
    EXPECT_EQ(Side.Client->GetProxyName(), Peer.Servant->ClientName);
    EXPECT_EQ(Peer.Servant->ConnectionID, 7);
    ASSERT_EQ(Peer.Servant->Context.count("InterfaceConnectionID"), 1u);
    EXPECT_EQ(Ice::identityToString(Callback->ice_getIdentity()), Peer.Servant->Context["InterfaceConnectionID"]);
    EXPECT_TRUE(Side.Client->IsActiveProxy());
}

TEST(ComponentInterfaceClientStart, RefusedOrUnreachablePeerFailsTheStart)
{
    TestShareFolder share;
    ciTestProxy owner("ClientProcess.ClientProxy");
    {
        ciTestPeer peer;
        peer.Servant->Admit = false;
        cmnLogCapture log;
        mtsComponentInterfaceProxyClient client(peer.EndpointInfo, 7);
        EXPECT_FALSE(client.StartProxy(&owner));
        EXPECT_FALSE(client.IsActiveProxy());
        EXPECT_NE(log.Text().find("mtsComponentInterfaceProxyClient: AddClient() failed: duplicate proxy name or identity"),
                  std::string::npos) << log.Text();
        // nothing of the failed start is left running
        EXPECT_EQ(client.GetProxyState(), mtsComponentInterfaceProxyClient::PROXY_FINISHED);
    }
    const std::string closed = "ComponentInterfaceServer:tcp -h 127.0.0.1 -p " + std::to_string(mtsProxyBaseTest::ClosedPort());
    cmnLogCapture log;
    mtsComponentInterfaceProxyClient client(closed, 7);
    EXPECT_FALSE(client.StartProxy(&owner));
    EXPECT_NE(log.Text().find("mtsComponentInterfaceProxyClient: ICE proxy client initialization failed"), std::string::npos)
        << log.Text();
}

TEST_F(ComponentInterfaceClientTest, FetchFunctionProxyPointersListsEachKindByName)
{
    mtsComponentInterfaceProxy::FunctionProxyPointerSet set;
    set.ReservedName1 = "stale";
    ASSERT_TRUE(Callback->FetchFunctionProxyPointers("Required", set));
    EXPECT_EQ(set.ReservedName1, "");
    EXPECT_EQ(set.ReservedName2, "");
    typedef std::vector<std::pair<std::string, Ice::Long>> Entries;
    auto entries = [](const mtsComponentInterfaceProxy::FunctionProxySeq & sequence) {
        Entries result;
        for (const auto & element : sequence) {
            result.emplace_back(element.Name, element.FunctionProxyId);
        }
        return result;
    };
    EXPECT_EQ(entries(set.FunctionVoidProxies), (Entries{{"Reset", Id(Side.Reset)}}));
    EXPECT_EQ(entries(set.FunctionWriteProxies), (Entries{{"Move", Id(Side.Move)}}));
    EXPECT_EQ(entries(set.FunctionReadProxies), (Entries{{"Position", Id(Side.Position)}}));
    EXPECT_EQ(entries(set.FunctionQualifiedReadProxies), (Entries{{"Scale", Id(Side.Scale)}}));
    EXPECT_EQ(entries(set.FunctionVoidReturnProxies),
              (Entries{{"Count", Id(Side.Count)}, {"CountAgain", Id(Side.CountAgain)}, {"Now", Id(Side.Now)}}));
    EXPECT_EQ(entries(set.FunctionWriteReturnProxies), (Entries{{"Add", Id(Side.Add)}}));

    cmnLogCapture log;
    mtsComponentInterfaceProxy::FunctionProxyPointerSet unknown;
    EXPECT_FALSE(Callback->FetchFunctionProxyPointers("Elsewhere", unknown));
    EXPECT_TRUE(unknown.FunctionVoidProxies.empty() && unknown.FunctionWriteProxies.empty()
                && unknown.FunctionReadProxies.empty() && unknown.FunctionQualifiedReadProxies.empty()
                && unknown.FunctionVoidReturnProxies.empty() && unknown.FunctionWriteReturnProxies.empty());
    EXPECT_NE(log.Text().find("GetFunctionProxyPointers: failed to get required interface proxy: Elsewhere"),
              std::string::npos) << log.Text();
}

// Ids the client did not hand out for the call's kind: 0, another kind's function, an address
// that names no function. Nothing runs.
TEST_F(ComponentInterfaceClientTest, UnknownCommandIdsAnswerInvalidId)
{
    struct Case {
        const char * Text;
        std::function<Ice::Byte(Ice::Long)> Call;
        Ice::Long WrongKind;
    };
    std::string out;
    const std::vector<Case> cases = {
        {"ReceiveExecuteCommandVoid: invalid proxy id of function void: ",
         [&](Ice::Long id) { return Void(id, true); }, Id(Side.Move)},
        {"ReceiveExecuteCommandWriteSerialized: invalid proxy id of function write: ",
         [&](Ice::Long id) { return Write(id, Text(MoveOut, mtsDouble(1.0))); }, Id(Side.Reset)},
        {"ReceiveExecuteCommandReadSerialized: invalid proxy id of function read: ",
         [&](Ice::Long id) { Ice::Byte code; Callback->ExecuteCommandReadSerialized(id, out, code); return code; },
         Id(Side.Scale)},
        {"ReceiveExecuteCommandQualifiedReadSerialized: invalid proxy id of function qualified read: ",
         [&](Ice::Long id) { Ice::Byte code; Callback->ExecuteCommandQualifiedReadSerialized(id, "", out, code); return code; },
         Id(Side.Position)},
        {"ReceiveExecuteCommandVoidReturnSerialized: invalid proxy id of function void return: ",
         [&](Ice::Long id) { return VoidReturn(id, 1, out); }, Id(Side.Add)},
        {"ReceiveExecuteCommandWriteReturnSerialized: invalid proxy id of function write return: ",
         [&](Ice::Long id) { return WriteReturn(id, "", 1, out); }, Id(Side.Count)},
    };
    for (const Case & c : cases) {
        for (Ice::Long id : {Ice::Long(0), c.WrongKind, Id(&out)}) {
            cmnLogCapture log;
            EXPECT_EQ(c.Call(id), mtsExecutionResult::RESULT_INVALID_NETWORK_ID) << c.Text << id;
            EXPECT_NE(log.Text().find(std::string("mtsComponentInterfaceProxyClient: ") + c.Text + std::to_string(id)),
                      std::string::npos) << log.Text();
        }
    }
    EXPECT_EQ(Side.Task->Resets, 0);
    EXPECT_EQ(Side.Task->Position, 0.0);
    EXPECT_EQ(Side.Required->GetLastFunction(), nullptr);
}

// A blocking void call is queued as blocking (its finished event comes back), a non-blocking one
// is queued without an event; both answer 2.
TEST_F(ComponentInterfaceClientTest, VoidCallsAreQueuedWithTheirBlockingKind)
{
    EXPECT_EQ(Void(Id(Side.Reset), true), mtsExecutionResult::RESULT_QUEUED);
    const std::vector<ciTestEvent> events = Peer.Servant->WaitForEvents(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Operation, "ExecuteEventVoid");
    EXPECT_EQ(events[0].ID, 102);
    EXPECT_EQ(Side.Task->Resets, 1);

    Peer.Servant->TakeEvents();
    EXPECT_EQ(Void(Id(Side.Reset), false), mtsExecutionResult::RESULT_QUEUED);
    EXPECT_TRUE(osaTestWaitFor([&] { return Side.Task->Resets == 2; }, 5.0));
    EXPECT_TRUE(Peer.Servant->WaitForEvents(1, 0.1).empty());
}

// Write arguments are created of the command's class only; the task's write event goes back
// through the event-handler proxy, its class record only once.
TEST_F(ComponentInterfaceClientTest, WriteArgumentsAndWriteEvents)
{
    EXPECT_EQ(Write(Id(Side.Move), Text(MoveOut, mtsDouble(2.5))), mtsExecutionResult::RESULT_QUEUED);
    EXPECT_EQ(Write(Id(Side.Move), Text(MoveOut, mtsDouble(-4.0)), true), mtsExecutionResult::RESULT_QUEUED);
    std::vector<ciTestEvent> events = Peer.Servant->WaitForEvents(3);
    ASSERT_EQ(events.size(), 3u);
    std::vector<ciTestEvent> moved;
    for (const ciTestEvent & event : events) {
        if (event.ID == 103) {
            moved.push_back(event);
        }
    }
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0].Operation, "ExecuteEventWriteSerialized");
    EXPECT_EQ(ValueOf(MovedIn, moved[0].Text), 2.5);
    EXPECT_EQ(ValueOf(MovedIn, moved[1].Text), -4.0);
    EXPECT_LT(moved[1].Text.size(), moved[0].Text.size());

    struct Case {
        const char * Name;
        std::string Text;
    };
    mtsProxySerializer other;
    const std::vector<Case> refused = {
        {"names no known class", std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8) + "body"},
        {"names another registered class", Text(other, ciTestCounted())},
        {"another registered class again", Text(other, ciTestCounted())},
    };
    const int constructed = ciTestCounted::Constructed;
    for (const Case & c : refused) {
        cmnLogCapture log;
        EXPECT_EQ(Write(Id(Side.Move), c.Text), mtsExecutionResult::RESULT_DESERIALIZATION_FAILED) << c.Name;
        EXPECT_NE(log.Text().find("mtsComponentInterfaceProxyClient: ReceiveExecuteCommandWriteSerialized: "
                                  "Deserialization failed"), std::string::npos) << c.Name << log.Text();
    }
    EXPECT_EQ(ciTestCounted::Constructed, constructed);
    EXPECT_EQ(Side.Task->Position, -4.0);
}

TEST_F(ComponentInterfaceClientTest, ReadsAnswerTheCommandsCodeWithTheirValue)
{
    Side.Task->Position = 3.0;
    std::string text;
    Ice::Byte code = 0xFF;
    Callback->ExecuteCommandReadSerialized(Id(Side.Position), text, code);
    EXPECT_EQ(code, mtsExecutionResult::RESULT_SUCCEEDED);
    EXPECT_EQ(ValueOf(PositionIn, text), 3.0);

    // a failing command still hands back the serialized temporary
    Side.Position->GetCommand()->Disable();
    Callback->ExecuteCommandReadSerialized(Id(Side.Position), text, code);
    EXPECT_EQ(code, mtsExecutionResult::RESULT_DISABLED);
    EXPECT_EQ(ValueOf(PositionIn, text), 0.0);

    Callback->ExecuteCommandQualifiedReadSerialized(Id(Side.Scale), Text(ScaleOut, mtsDouble(2.0)), text, code);
    EXPECT_EQ(code, mtsExecutionResult::RESULT_SUCCEEDED);
    EXPECT_EQ(ValueOf(ScaleIn, text), 6.0);

    cmnLogCapture log;
    mtsProxySerializer other;
    Callback->ExecuteCommandQualifiedReadSerialized(Id(Side.Scale), Text(other, ciTestCounted()), text, code);
    EXPECT_EQ(code, mtsExecutionResult::RESULT_DESERIALIZATION_FAILED);
    EXPECT_NE(log.Text().find("ReceiveExecuteCommandQualifiedReadSerialized: Deserialization failed"), std::string::npos);
}

TEST_F(ComponentInterfaceClientTest, ReturnCallsAnswerAtOnceOrWithTheReturnEvent)
{
    Side.Task->Position = 8.0;
    std::string text = "stale";
    EXPECT_EQ(VoidReturn(Id(Side.Now), 501, text), mtsExecutionResult::RESULT_SUCCEEDED);
    EXPECT_EQ(ValueOf(ReturnIn, text), 8.0);
    EXPECT_EQ(Side.Required->GetLastFunction(), nullptr);

    text = "stale";
    EXPECT_EQ(VoidReturn(Id(Side.Count), 601, text), mtsExecutionResult::RESULT_QUEUED);
    EXPECT_EQ(text, "");
    std::vector<ciTestEvent> events = Peer.Servant->WaitForEvents(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Operation, "ExecuteEventReturnSerialized");
    EXPECT_EQ(events[0].ID, 101);
    EXPECT_EQ(events[0].Address, 601);
    EXPECT_EQ(ValueOf(ReturnIn, events[0].Text), 1.0);
    const mtsGenericObject * placeholder = Side.Count->GetResultPointer();
    ASSERT_NE(placeholder, nullptr);

    Peer.Servant->TakeEvents();
    EXPECT_EQ(VoidReturn(Id(Side.Count), 602, text), mtsExecutionResult::RESULT_QUEUED);
    events = Peer.Servant->WaitForEvents(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Address, 602);
    EXPECT_EQ(ValueOf(ReturnIn, events[0].Text), 2.0);
    EXPECT_EQ(Side.Count->GetResultPointer(), placeholder);

    Peer.Servant->TakeEvents();
    EXPECT_EQ(WriteReturn(Id(Side.Add), Text(AddOut, mtsDouble(1.5)), 701, text), mtsExecutionResult::RESULT_QUEUED);
    events = Peer.Servant->WaitForEvents(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Address, 701);
    EXPECT_EQ(ValueOf(ReturnIn, events[0].Text), 9.5);

    // the argument is read into the placeholder, whose class the text must name
    cmnLogCapture log;
    mtsProxySerializer other;
    EXPECT_EQ(WriteReturn(Id(Side.Add), Text(other, ciTestCounted()), 702, text),
              mtsExecutionResult::RESULT_DESERIALIZATION_FAILED);
    EXPECT_NE(log.Text().find("ReceiveExecuteCommandWriteReturnSerialized: deserialization failed"), std::string::npos);
    EXPECT_EQ(Side.Required->GetLastFunction(), nullptr);
}

// Queued return calls wait together: each value goes back, in order, to its own address; a second
// call of a function whose first is still pending is refused without touching its placeholders.
TEST_F(ComponentInterfaceClientTest, QueuedReturnCallsKeepTheirOrderAndAddresses)
{
    Side.Task->Hold = true;
    std::string text;
    EXPECT_EQ(VoidReturn(Id(Side.Count), 11, text), mtsExecutionResult::RESULT_QUEUED);
    EXPECT_EQ(VoidReturn(Id(Side.CountAgain), 22, text), mtsExecutionResult::RESULT_QUEUED);
    EXPECT_EQ(VoidReturn(Id(Side.Count), 33, text), mtsExecutionResult::RESULT_ARGUMENT_QUEUE_FULL);
    EXPECT_TRUE(Peer.Servant->WaitForEvents(1, 0.1).empty());
    Side.Task->Hold = false;
    const std::vector<ciTestEvent> events = Peer.Servant->WaitForEvents(2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Address, 11);
    EXPECT_EQ(ValueOf(ReturnIn, events[0].Text), 1.0);
    EXPECT_EQ(events[1].Address, 22);
    EXPECT_EQ(ValueOf(ReturnIn, events[1].Text), 2.0);
    EXPECT_TRUE(Peer.Servant->WaitForEvents(3, 0.5).size() == 2u);
}

TEST_F(ComponentInterfaceClientTest, WriteEventsNeedTheirSerializer)
{
    mtsProxySerializer serializer;
    {
        cmnLogCapture log;
        EXPECT_FALSE(Side.Client->AddPerEventSerializer(103, &serializer));
        EXPECT_FALSE(Side.Client->AddPerEventSerializer(104, nullptr));
        EXPECT_TRUE(Side.Client->AddPerEventSerializer(105, &serializer));
        const std::string expected = "mtsComponentInterfaceProxyClient: failed to add per-event serializer\n";
        const std::string text = log.Text();
        EXPECT_NE(text.find(expected), std::string::npos) << text;
        EXPECT_NE(text.find(expected, text.find(expected) + 1), std::string::npos) << text;
    }
    cmnLogCapture log;
    EXPECT_FALSE(Side.Client->SendExecuteEventWriteSerialized(104, mtsDouble(1.0)));
    EXPECT_NE(log.Text().find("mtsComponentInterfaceProxyClient: SendExecuteEventWriteSerialized: cannot find "
                              "per-event serializer"), std::string::npos) << log.Text();
    EXPECT_TRUE(Side.Client->SendExecuteEventVoid(9));
    const std::vector<ciTestEvent> events = Peer.Servant->WaitForEvents(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].ID, 9);
    EXPECT_TRUE(Side.Client->IsActiveProxy());
}

TEST_F(ComponentInterfaceClientTest, FetchEventGeneratorProxyPointersAsksThePeer)
{
    Peer.Servant->Events.EventGeneratorWriteProxies.push_back({"Moved", 103});
    mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet set;
    ASSERT_TRUE(Side.Client->SendFetchEventGeneratorProxyPointers("Client", "Required", set));
    ASSERT_EQ(set.EventGeneratorWriteProxies.size(), 1u);
    EXPECT_EQ(set.EventGeneratorWriteProxies[0].EventGeneratorProxyId, 103);
}

// A queued return call that the provider drops unrun (its task ends for good) sends no value: the
// placeholder still holds the previous call's, which would be taken for this call's answer. The
// event goes back with an empty text, which fails the caller's call, to this call's address.
TEST_F(ComponentInterfaceClientTest, ACallDroppedUnrunSendsNoValue)
{
    std::string text;
    EXPECT_EQ(VoidReturn(Id(Side.Count), 801, text), mtsExecutionResult::RESULT_QUEUED);
    std::vector<ciTestEvent> events = Peer.Servant->WaitForEvents(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(ValueOf(ReturnIn, events[0].Text), 1.0);
    Peer.Servant->TakeEvents();

    Side.Task->Hold = true;
    EXPECT_EQ(VoidReturn(Id(Side.Count), 802, text), mtsExecutionResult::RESULT_QUEUED);
    EXPECT_TRUE(Peer.Servant->WaitForEvents(1, 0.1).empty());
    ASSERT_TRUE(Side.Task->Stop());
    events = Peer.Servant->WaitForEvents(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Operation, "ExecuteEventReturnSerialized");
    EXPECT_EQ(events[0].Address, 802);
    EXPECT_EQ(events[0].Text, "");
    EXPECT_EQ(Side.Required->GetLastFunction(), nullptr);
}

// The return-event handler on its own: 0 after a send, 10 when the client is inactive (both
// clear the registration), 5 when disabled (the registration stays); nothing pending: a run error
// and nothing sent.
TEST_F(ComponentInterfaceClientTest, ReturnEventHandlerOutcomes)
{
    Side.Count->SetResultPointer(new mtsDouble(4.0));
    Side.Required->SetLastFunction(Side.Count, 55);
    Side.ReturnEvent.Disable();
    EXPECT_EQ(Side.ReturnEvent.Execute(MTS_BLOCKING_CALL), mtsExecutionResult::RESULT_DISABLED);
    EXPECT_EQ(Side.Required->GetLastFunction(), Side.Count);

    Side.ReturnEvent.Enable();
    EXPECT_EQ(Side.ReturnEvent.Execute(MTS_NOT_BLOCKING_CALL), mtsExecutionResult::RESULT_UNDEFINED);
    EXPECT_EQ(Side.Required->GetLastFunction(), nullptr);
    const std::vector<ciTestEvent> events = Peer.Servant->WaitForEvents(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Address, 55);
    EXPECT_EQ(ValueOf(ReturnIn, events[0].Text), 4.0);

    {
        cmnLogCapture log;
        EXPECT_EQ(Side.ReturnEvent.Execute(MTS_NOT_BLOCKING_CALL), mtsExecutionResult::RESULT_UNDEFINED);
        EXPECT_NE(log.Text().find("no pending return call, nothing sent"), std::string::npos) << log.Text();
    }

    Side.Client->StopProxy();
    Side.Required->SetLastFunction(Side.Count, 56);
    EXPECT_EQ(Side.ReturnEvent.Execute(MTS_NOT_BLOCKING_CALL), mtsExecutionResult::RESULT_NETWORK_ERROR);
    EXPECT_EQ(Side.Required->GetLastFunction(), nullptr);
    EXPECT_EQ(Peer.Servant->TakeEvents().size(), 1u);
    // a stopped client sends nothing and says nothing
    cmnLogCapture log;
    EXPECT_FALSE(Side.Client->SendExecuteEventVoid(9));
    EXPECT_EQ(log.Text(), "");
}

TEST(ComponentInterfaceClientDeathTest, ReturnEventHandlerWiredToAServerEndpointStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH({
        mtsInterfaceRequiredProxy required("Required", nullptr, nullptr);
        mtsCommandVoidProxyForReturnEvent handler("BlockingCommandReturnExecuted", &required);
        mtsComponentInterfaceProxyServer server("Adapter", "Communicator", 7, "Peer");
        handler.SetNetworkProxy(&server, 0);
        handler.Enable();
        handler.Execute(MTS_NOT_BLOCKING_CALL);
    }, "!NetworkProxyServer");
}

// The peer goes away: the keep-alive notices within two seconds and the client stops; the
// disconnection warnings only while the global manager counts as connected. The client is deleted
// right after it stopped on its own keep-alive thread.
TEST(ComponentInterfaceClientKeepAlive, LostPeerStopsTheClient)
{
    TestShareFolder share;
    for (bool managerActive : {true, false}) {
        mtsManagerLocal::GetInstance()->SetGCMConnected(managerActive);
        ciTestProxy owner("ClientProcess.ClientProxy");
        ciTestPeer peer;
        cmnLogCapture log;
        std::unique_ptr<mtsComponentInterfaceProxyClient> client(new mtsComponentInterfaceProxyClient(peer.EndpointInfo, 9));
        ASSERT_TRUE(client->StartProxy(&owner));
        ASSERT_TRUE(osaTestWaitFor([&] { return peer.Servant->Refreshes > 0; }, 3.0));
        peer.Destroy();
        EXPECT_TRUE(osaTestWaitFor([&] { return !client->IsActiveProxy(); }, mtsProxyBaseTest::LostPeerBound));
        client.reset();
        const std::string text = log.Text();
        EXPECT_NE(text.find("mtsComponentInterfaceProxyClient: refresh failed ("), std::string::npos) << text;
        const std::string warning = "Component interface proxy \"" + owner.GetName() + "On"
                                    + mtsManagerLocal::GetInstance()->GetProcessName()
                                    + "\" detected SERVER COMPONENT DISCONNECTION (connection id: \"9\")";
        EXPECT_EQ(text.find(warning) != std::string::npos, managerActive) << text;
    }
    mtsManagerLocal::GetInstance()->SetGCMConnected(true);
}

// Events in flight when the peer's end closes the link: a fault while the global manager counts
// as connected (an error line and the count of the events not sent), the global manager's
// teardown when it counts as gone or the process leaves (the peer's end goes first), which logs no
// error or warning of the events: a normal end across a slow link, where events are in flight or
// raised after the peer's end went, stays quiet.
TEST(ComponentInterfaceClientKeepAlive, EventsToAGonePeerAreAFaultUnlessTheProcessEnds)
{
    TestShareFolder share;
    const std::regex alarm("(^|\n)(-E|-W|E-|W-) [^\n]*(event send|not sent to the peer)");
    for (bool managerActive : {true, false}) {
        mtsManagerLocal::GetInstance()->SetGCMConnected(managerActive);
        ciTestProxy owner("ClientProcess.ClientProxy");
        ciTestPeer peer;
        cmnLogCapture log;
        std::unique_ptr<mtsComponentInterfaceProxyClient> client(new mtsComponentInterfaceProxyClient(peer.EndpointInfo, 9));
        ASSERT_TRUE(client->StartProxy(&owner));
        // the events reach the peer, which holds the first: the others wait behind it, in flight
        peer.Servant->HoldEvents = true;
        for (Ice::Long id = 1; id <= 20; ++id) {
            ASSERT_TRUE(client->SendExecuteEventVoid(id)) << id;
        }
        ASSERT_TRUE(osaTestWaitFor([&] { return !client->WaitUntilEventsSent(0.0); }, 1.0));
        // the first is held on this link: closed before it, the calls would go over a new one
        ASSERT_TRUE(osaTestWaitFor([&] { return peer.Servant->Arrivals > 0; }, 5.0));
        const mtsComponentInterfaceProxy::ComponentInterfaceClientPrx callback = peer.Servant->GetCallback();
        ASSERT_TRUE(callback);
        callback->ice_getConnection()->close(Ice::ConnectionCloseForcefully);
        EXPECT_TRUE(osaTestWaitFor([&] { return !client->IsActiveProxy(); }, mtsProxyBaseTest::LostPeerBound));
        peer.Servant->HoldEvents = false;
        client.reset();
        const std::string text = log.Text();
        EXPECT_EQ(std::regex_search(text, alarm), managerActive) << text;
    }
    mtsManagerLocal::GetInstance()->SetGCMConnected(true);
}

// Events go to the peer in the order they were raised, and the raising thread never waits for the
// peer: one that takes no events at all is lost, as a peer whose refresh fails, once the events
// waiting for it go over the send queue's bound (at once) or once the event in flight has had no
// answer for the link's bound (about 6 s); the events it did not take are counted in a warning.
// 100 events of 100 KiB go over the queue's bytes before its count.
TEST_F(ComponentInterfaceClientTest, EventsGoInOrderAndNeverWaitForThePeer)
{
    const Ice::Long count = 3000;
    for (Ice::Long id = 1; id <= count; ++id) {
        ASSERT_TRUE(Side.Client->SendExecuteEventVoid(id)) << id;
    }
    const std::vector<ciTestEvent> events = Peer.Servant->WaitForEvents(count, 30.0);
    ASSERT_EQ(events.size(), static_cast<size_t>(count));
    for (Ice::Long id = 1; id <= count; ++id) {
        EXPECT_EQ(events[id - 1].ID, id);
    }
}

// A peer that takes events, but slower than they are raised (a handler slower than the stream):
// the window fills, then the queue, and the peer is lost over the queue's bound; what it took
// came in order, and the raising thread never waited for it.
TEST_F(ComponentInterfaceClientTest, APeerSlowerThanTheStreamIsLostOverTheQueuesBound)
{
    cmnLogCapture log;
    // 2 ms an event against one raised every 0.5 ms: the queue's 4096 fill in about 3 s
    Peer.Servant->EventMicroseconds = 2000;
    double longest = 0.0;
    Ice::Long raised = 0;
    const double start = osaTestMonotonicSeconds();
    while (Side.Client->IsActiveProxy() && (osaTestMonotonicSeconds() - start < 20.0 * osaTestWaitScale)) {
        const double before = osaTestMonotonicSeconds();
        Side.Client->SendExecuteEventVoid(++raised);
        longest = std::max(longest, osaTestMonotonicSeconds() - before);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    EXPECT_FALSE(Side.Client->IsActiveProxy());
    EXPECT_LT(longest, 0.05 * osaTestWaitScale);
    Peer.Servant->EventMicroseconds = 0;
    const std::vector<ciTestEvent> taken = Peer.Servant->TakeEvents();
    EXPECT_GT(taken.size(), 100u);
    for (size_t index = 0; index < taken.size(); ++index) {
        ASSERT_EQ(taken[index].ID, static_cast<Ice::Long>(index + 1));
    }
    const std::string text = log.Text();
    EXPECT_NE(text.find("send queue over its bound"), std::string::npos) << text;
    EXPECT_NE(text.find("detected SERVER COMPONENT DISCONNECTION"), std::string::npos) << text;
}

struct HeldPeerCase {
    const char * Name;
    // events raised while the peer holds them: void events, or write events of a vector of that
    // many doubles
    size_t Events;
    size_t Doubles;
    // seconds within which the client is stopped, and before which it is not
    double StoppedWithin;
    double NotStoppedBefore;
    const char * Reason;
};

void PrintTo(const HeldPeerCase & held, std::ostream * stream)
{
    *stream << held.Name;
}

class ComponentInterfaceClientHeldPeer: public ComponentInterfaceClientTest,
                                        public ::testing::WithParamInterface<HeldPeerCase> {};

TEST_P(ComponentInterfaceClientHeldPeer, APeerThatTakesNoEventsIsLostWithoutHoldingTheRaisingThread)
{
    const HeldPeerCase & held = GetParam();
    const Ice::Long vectorEvent = 900;
    mtsProxySerializer serializer;
    ASSERT_TRUE(Side.Client->AddPerEventSerializer(vectorEvent, &serializer));
    mtsDoubleVec vector(held.Doubles);
    vector.SetAll(1.0);
    cmnLogCapture log;
    Peer.Servant->HoldEvents = true;
    const double start = osaTestMonotonicSeconds();
    double longest = 0.0;
    size_t queued = 0;
    for (size_t event = 0; event < held.Events; ++event) {
        const double before = osaTestMonotonicSeconds();
        const bool sent = (held.Doubles > 0) ? Side.Client->SendExecuteEventWriteSerialized(vectorEvent, vector)
                                             : Side.Client->SendExecuteEventVoid(static_cast<Ice::Long>(event));
        queued += sent ? 1 : 0;
        longest = std::max(longest, osaTestMonotonicSeconds() - before);
    }
    EXPECT_LT(longest, 0.05 * osaTestWaitScale);
    EXPECT_LE(queued, mtsPeerSendQueue::Capacity + 1);
    EXPECT_LE(queued * held.Doubles * sizeof(double), mtsPeerSendQueue::ByteBound + held.Doubles * sizeof(double));
    EXPECT_TRUE(osaTestWaitFor([&] { return !Side.Client->IsActiveProxy(); }, held.StoppedWithin));
    EXPECT_GE(osaTestMonotonicSeconds() - start, held.NotStoppedBefore);
    // Counted: every event the queue took (the one in flight, held by the peer, among them) and
    // those it refused before the loss was reported; the raising thread is told of the later ones.
    const size_t received = Peer.Servant->TakeEvents().size();
    // When the keep-alive finds the peer gone before the held call's time-out does, the link is
    // inactive first and the stop counts what was not sent once it has given the calls in flight
    // their grace: the line may follow a moment later, and the peer holds the calls until then
    // (released before, they would be answered and count as sent).
    const std::regex notSentLine("([0-9]+) event\\(s\\) not sent to the peer: ");
    osaTestWaitFor([&] { return std::regex_search(log.Text(), notSentLine); }, mtsPeerSendQueue::StopBound);
    Peer.Servant->HoldEvents = false;
    const std::string text = log.Text();
    std::smatch notSent;
    ASSERT_TRUE(std::regex_search(text, notSent, notSentLine)) << text;
    EXPECT_GE(std::stoul(notSent[1]), queued - received) << text;
    EXPECT_LE(std::stoul(notSent[1]), held.Events - received) << text;
    EXPECT_NE(text.find(held.Reason), std::string::npos) << text;
    EXPECT_NE(text.find("detected SERVER COMPONENT DISCONNECTION"), std::string::npos) << text;
}

const HeldPeerCase HeldPeerCases[] = {
    {"OverTheQueuesCount", mtsPeerSendQueue::Capacity + 100, 0, 2.0, 0.0, "send queue over its bound"},
    {"OverTheQueuesBytes", 100, 12800, 2.0, 0.0, "send queue over its bound"},
    {"UnansweredWithinTheBound", 10, 0, 10.0, 4.5, "InvocationTimeoutException"},
};

INSTANTIATE_TEST_SUITE_P(, ComponentInterfaceClientHeldPeer, ::testing::ValuesIn(HeldPeerCases),
                         [](const ::testing::TestParamInfo<HeldPeerCase> & info) { return std::string(info.param.Name); });

// A write event too large for one message is refused where it is raised, with one line that names
// the event, its size and the link's bound: the peer would close the whole link on it. The link
// stays up, and the next event of that class reaches the peer whole (its text describes the class
// again, the refused text having taken the first description with it).
TEST_F(ComponentInterfaceClientTest, AnEventTooLargeForTheLinkIsRefusedAndTheLinkStays)
{
    const Ice::Long vectorEvent = 901;
    mtsProxySerializer serializer;
    ASSERT_TRUE(Side.Client->AddPerEventSerializer(vectorEvent, &serializer, "Changed"));
    const size_t limit = Side.Client->GetMessageSizeLimit().GetBytes();
    mtsDoubleVec large(limit / sizeof(double) + 1);
    large.SetAll(1.0);
    mtsDoubleVec small(3);
    small.SetAll(2.0);
    cmnLogCapture log;
    EXPECT_FALSE(Side.Client->SendExecuteEventWriteSerialized(vectorEvent, large));
    const std::string text = log.Text();
    EXPECT_NE(text.find("SendExecuteEventWriteSerialized: event \"Changed\" refused: its serialized argument of "),
              std::string::npos) << text;
    EXPECT_NE(text.find("does not fit the link's message size limit of " + std::to_string(limit) + " bytes"),
              std::string::npos) << text;
    EXPECT_TRUE(Side.Client->IsActiveProxy());
    ASSERT_TRUE(Side.Client->SendExecuteEventWriteSerialized(vectorEvent, small));
    const std::vector<ciTestEvent> events = Peer.Servant->WaitForEvents(1, 10.0);
    ASSERT_EQ(1u, events.size());
    mtsProxySerializer reader;
    mtsDoubleVec received;
    ASSERT_TRUE(reader.DeSerialize(events[0].Text, received));
    ASSERT_EQ(small.size(), received.size());
    for (size_t index = 0; index < small.size(); ++index) {
        EXPECT_EQ(small[index], received[index]) << index;
    }
    EXPECT_TRUE(Side.Client->IsActiveProxy());
}

// Stops from two threads at once, then the client goes at once.
TEST_F(ComponentInterfaceClientTest, ConcurrentStopsThenDelete)
{
    std::thread first([&] { Side.Client->StopProxy(); });
    std::thread second([&] { Side.Client->StopProxy(); });
    first.join();
    second.join();
    EXPECT_EQ(Side.Client->GetProxyState(), mtsComponentInterfaceProxyClient::PROXY_FINISHED);
    Side.Client.reset();
    Ice::Byte code = 0;
    EXPECT_THROW(Callback->ExecuteCommandVoid(Id(Side.Reset), true, code), Ice::Exception);
}

// Many queued return calls against a task running every millisecond, two functions in turn: every
// call that was queued gets exactly one return event, with its own address, in order.
TEST_F(ComponentInterfaceClientTest, StressQueuedReturnCalls)
{
    const int calls = 10000;
    std::vector<Ice::Long> queued;
    std::string text;
    const Ice::Long ids[2] = {Id(Side.Count), Id(Side.CountAgain)};
    for (int call = 1; call <= calls; ++call) {
        const double deadline = osaTestMonotonicSeconds() + 5.0;
        Ice::Byte code;
        while ((code = VoidReturn(ids[call % 2], call, text)) == mtsExecutionResult::RESULT_ARGUMENT_QUEUE_FULL
               && osaTestMonotonicSeconds() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_EQ(code, mtsExecutionResult::RESULT_QUEUED) << call;
        queued.push_back(call);
    }
    const std::vector<ciTestEvent> events = Peer.Servant->WaitForEvents(queued.size(), 30.0);
    ASSERT_EQ(events.size(), queued.size());
    std::map<Ice::Long, int> seen;
    double last = 0.0;
    for (size_t index = 0; index < events.size(); ++index) {
        ++seen[events[index].Address];
        const double value = ValueOf(ReturnIn, events[index].Text);
        EXPECT_GT(value, last) << index;
        last = value;
    }
    EXPECT_EQ(seen.size(), queued.size());
    for (Ice::Long address : queued) {
        EXPECT_EQ(seen[address], 1) << address;
    }
    EXPECT_TRUE(Peer.Servant->WaitForEvents(queued.size() + 1, 0.2).size() == queued.size());
}
