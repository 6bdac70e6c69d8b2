// Crafted element counts in requests and replies of both wire modules are refused before anything
// is allocated, and what the process allocates meanwhile stays far below the message size limit.
//
// This program replaces the global allocation functions to watch every allocation of the process
// (both communicators live in it), so it runs apart from the other tests.
#include "cmnCountingAllocator.h"
#include "mtsWireTestServants.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>

using cmnCountingAllocator::LargestRequest;
using cmnCountingAllocator::LiveBytes;
using cmnCountingAllocator::PeakBytes;

using namespace mtsWireTest;
typedef mtsManagerProxy::ManagerServerPrx ManagerServerPrx;
typedef mtsManagerProxy::ManagerClientPrx ManagerClientPrx;
typedef mtsComponentInterfaceProxy::ComponentInterfaceServerPrx InterfaceServerPrx;
typedef mtsComponentInterfaceProxy::ComponentInterfaceClientPrx InterfaceClientPrx;

namespace {

// What one crafted message may make the process allocate: a message is at most
// Ice.MessageSizeMax (1 MiB by default) and these are a few dozen bytes.
const size_t LargestAllowed = size_t(64) << 10;
const long long GrowthAllowed = 1LL << 20;

// The largest single request and the growth of live memory since construction.
class AllocationWatch
{
public:
    AllocationWatch(void): Base(LiveBytes.load()) {
        LargestRequest = 0;
        PeakBytes = Base;
    }
    void Expect(void) const {
        EXPECT_LT(LargestRequest.load(), LargestAllowed);
        EXPECT_LT(PeakBytes.load() - Base, GrowthAllowed);
    }
private:
    const long long Base;
};

// Counts as they sit in a message: up to 254 in one byte, larger ones as 255 and four bytes.
// Each of these passes Ice's own 32-bit check, its product with the element's minimal size
// (or the sum with the read position) wrapping around.
const Ice::Int NineByteElements = 238609295;  // 9 x count = 2^31 + 7
const Ice::Int ThreeByteElements = 715827883; // 3 x count = 2^31 + 1
const Ice::Int TwoByteElements = INT_MAX;     // 2 x count = 2^32 - 2
const Ice::Int OneByteElements = INT_MAX - 16; // position + count > 2^31

// A count of 2^31: FF, then the four bytes of 0x80000000.
void WriteCountOf2To31(Ice::OutputStream & stream)
{
    stream.write(Ice::Byte(0xFF));
    stream.write(Ice::Int(INT_MIN));
}

// Answers every request with the reply encapsulation given for its operation.
class CraftedReplies: public Ice::Blobject
{
public:
    explicit CraftedReplies(const std::map<std::string, std::vector<Ice::Byte> > & replies): Replies(replies) {}
    bool ice_invoke(const std::vector<Ice::Byte> &, std::vector<Ice::Byte> & out, const Ice::Current & current) override {
        out = Replies.at(current.operation);
        return true;
    }
private:
    const std::map<std::string, std::vector<Ice::Byte> > Replies;
};

class mtsWireSequenceGuardTest: public ::testing::Test
{
protected:
    // Should the guard ever fail, the vector would ask for gigabytes: such a request is refused as
    // if memory were exhausted, so that a regression fails the test instead of taking the machine's
    // memory.
    mtsWireSequenceGuardTest(void) {
        cmnCountingAllocator::RefusedAbove = size_t(256) << 20;
    }
    mtsWireTestPeers Peers;
};

} // namespace

TEST_F(mtsWireSequenceGuardTest, CraftedCountsInRequestsAreRefused)
{
    IceUtil::Handle<ManagerServer> managerServer = new ManagerServer;
    IceUtil::Handle<ManagerClient> managerClient = new ManagerClient;
    IceUtil::Handle<ComponentInterfaceServer> interfaceServer = new ComponentInterfaceServer;
    IceUtil::Handle<ComponentInterfaceClient> interfaceClient = new ComponentInterfaceClient;
    const Ice::ObjectPrx managerServerProxy = Peers.Add(managerServer);
    const Ice::ObjectPrx managerClientProxy = Peers.Add(managerClient);
    const Ice::ObjectPrx interfaceServerProxy = Peers.Add(interfaceServer);
    const Ice::ObjectPrx interfaceClientProxy = Peers.Add(interfaceClient);
    const Ice::CommunicatorPtr & c = Peers.Client;

    std::vector<Ice::Byte> twentyBytes = Encapsulate(c, [](Ice::OutputStream & s) {
        s.write(std::string()); s.write(std::string("X")); s.write(false); WriteCountOf2To31(s);
        for (int pad = 0; pad < 5; ++pad) s.write(Ice::Byte(0));
    });
    ASSERT_EQ(20u, twentyBytes.size());

    const struct {
        const char * What;
        Ice::ObjectPrx Proxy;
        const char * Operation;
        std::vector<Ice::Byte> In;
    } cases[] = {
        {"write commands of a provided description", managerClientProxy, "CreateInterfaceProvidedProxy",
         Encapsulate(c, [](Ice::OutputStream & s) {
             s.write(std::string()); s.write(std::string("X")); s.writeSize(0); s.writeSize(TwoByteElements);
         })},
        {"qualified-read commands of a provided description", managerClientProxy, "CreateInterfaceProvidedProxy",
         Encapsulate(c, [](Ice::OutputStream & s) {
             s.write(std::string()); s.write(std::string("X"));
             for (int empty = 0; empty < 3; ++empty) s.writeSize(0);
             s.writeSize(ThreeByteElements);
         })},
        {"function names of a required description", managerClientProxy, "CreateInterfaceRequiredProxy",
         Encapsulate(c, [](Ice::OutputStream & s) {
             s.write(std::string()); s.write(std::string("X")); s.write(true); s.writeSize(OneByteElements);
         })},
        {"write handlers of a required description", managerClientProxy, "CreateInterfaceRequiredProxy",
         Encapsulate(c, [](Ice::OutputStream & s) {
             s.write(std::string()); s.write(std::string("X")); s.write(true);
             for (int empty = 0; empty < 7; ++empty) s.writeSize(0);
             s.writeSize(TwoByteElements);
         })},
        {"2^31 names in a 20-byte encapsulation", managerClientProxy, "CreateInterfaceRequiredProxy", twentyBytes},
        {"connection strings", managerServerProxy, "Connect",
         Encapsulate(c, [](Ice::OutputStream & s) { s.writeSize(INT_MAX); })},
        {"serialized argument of a command", interfaceClientProxy, "ExecuteCommandWriteSerialized",
         Encapsulate(c, [](Ice::OutputStream & s) { s.write(Ice::Long(1)); s.writeSize(INT_MAX); s.write(true); })},
        {"serialized argument of an event", interfaceServerProxy, "ExecuteEventWriteSerialized",
         Encapsulate(c, [](Ice::OutputStream & s) { s.write(Ice::Long(1)); WriteCountOf2To31(s); })},
    };
    for (const auto & crafted : cases) {
        SCOPED_TRACE(crafted.What);
        std::vector<Ice::Byte> out;
        const AllocationWatch watch;
        try {
            crafted.Proxy->ice_invoke(crafted.Operation, Ice::Normal, crafted.In, out);
            ADD_FAILURE() << "dispatched";
        } catch (const Ice::UnknownException & exception) { // a local exception in the server, or anything else
            EXPECT_NE(std::string::npos, exception.unknown.find("UnmarshalOutOfBoundsException")) << exception.unknown;
        }
        watch.Expect();
    }
    EXPECT_EQ(0u, managerServer->Count() + managerClient->Count() + interfaceServer->Count() + interfaceClient->Count());
}

TEST_F(mtsWireSequenceGuardTest, CraftedCountsInRepliesAreRefused)
{
    const Ice::CommunicatorPtr & c = Peers.Client;
    const std::map<std::string, std::vector<Ice::Byte> > replies = {
        {"FetchFunctionProxyPointers", Encapsulate(c, [](Ice::OutputStream & s) {
             s.write(std::string()); s.write(std::string()); s.writeSize(NineByteElements);
         })},
        {"FetchEventGeneratorProxyPointers", Encapsulate(c, [](Ice::OutputStream & s) {
             s.writeSize(0); s.writeSize(NineByteElements);
         })},
        {"GetNamesOfCommands", Encapsulate(c, [](Ice::OutputStream & s) { s.writeSize(OneByteElements); })},
        {"GetInterfaceProvidedDescription", Encapsulate(c, [](Ice::OutputStream & s) {
             s.write(std::string("X"));
             for (int empty = 0; empty < 3; ++empty) s.writeSize(0);
             s.writeSize(ThreeByteElements);
         })},
        {"GetInterfaceRequiredDescription", Encapsulate(c, [](Ice::OutputStream & s) {
             s.write(std::string("X")); s.write(false); s.writeSize(0); s.writeSize(OneByteElements);
         })},
    };
    const Ice::ObjectPrx proxy = Peers.Add(new CraftedReplies(replies));
    const ManagerClientPrx managerClient = ManagerClientPrx::uncheckedCast(proxy);
    const InterfaceServerPrx interfaceServer = InterfaceServerPrx::uncheckedCast(proxy);
    const InterfaceClientPrx interfaceClient = InterfaceClientPrx::uncheckedCast(proxy);

    const struct {
        const char * What;
        std::function<void(void)> Call;
    } cases[] = {
        {"function handles", [&] {
             mtsComponentInterfaceProxy::FunctionProxyPointerSet set;
             interfaceClient->FetchFunctionProxyPointers("required", set);
         }},
        {"event generator handles", [&] {
             mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet set;
             interfaceServer->FetchEventGeneratorProxyPointers("client", "required", set);
         }},
        {"names", [&] {
             mtsManagerProxy::StringSeq names;
             managerClient->GetNamesOfCommands("component", "provided", names);
         }},
        {"provided description", [&] {
             mtsManagerProxy::InterfaceProvidedDescription description;
             managerClient->GetInterfaceProvidedDescription("component", "provided", description);
         }},
        {"required description", [&] {
             mtsManagerProxy::InterfaceRequiredDescription description;
             managerClient->GetInterfaceRequiredDescription("component", "required", description);
         }},
    };
    for (const auto & crafted : cases) {
        SCOPED_TRACE(crafted.What);
        const AllocationWatch watch;
        EXPECT_THROW(crafted.Call(), Ice::UnmarshalOutOfBoundsException);
        watch.Expect();
    }
}

// The bound is exact: a sequence whose elements take every byte left at their minimal size is read
// whole (and the watch sees its vector), and so is one of 9-byte elements.
TEST_F(mtsWireSequenceGuardTest, SequencesFillingTheirMessageAreRead)
{
    const Ice::Int count = 100000;
    const Ice::CommunicatorPtr & c = Peers.Client;
    const std::map<std::string, std::vector<Ice::Byte> > replies = {
        {"GetNamesOfCommands", Encapsulate(c, [&](Ice::OutputStream & s) {
             s.writeSize(count);
             for (Ice::Int name = 0; name < count; ++name) s.write(std::string());
         })},
        {"FetchFunctionProxyPointers", Encapsulate(c, [&](Ice::OutputStream & s) {
             for (int empty = 0; empty < 7; ++empty) s.writeSize(0);
             s.writeSize(count);
             for (Ice::Int element = 0; element < count; ++element) {
                 s.write(std::string());
                 s.write(Ice::Long(element));
             }
             s.write(true);
         })},
    };
    const Ice::ObjectPrx proxy = Peers.Add(new CraftedReplies(replies));

    const AllocationWatch watch;
    mtsManagerProxy::StringSeq names;
    ManagerClientPrx::uncheckedCast(proxy)->GetNamesOfCommands("component", "provided", names);
    EXPECT_EQ(static_cast<size_t>(count), names.size());
    EXPECT_GE(LargestRequest.load(), count * sizeof(std::string));

    mtsComponentInterfaceProxy::FunctionProxyPointerSet set;
    EXPECT_TRUE(InterfaceClientPrx::uncheckedCast(proxy)->FetchFunctionProxyPointers("required", set));
    ASSERT_EQ(static_cast<size_t>(count), set.FunctionWriteReturnProxies.size());
    EXPECT_EQ(count - 1, set.FunctionWriteReturnProxies.back().FunctionProxyId);
}
