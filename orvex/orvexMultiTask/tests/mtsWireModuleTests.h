// The tests that every wire module passes, as a pattern that each module's test file instantiates.
#pragma once

#include "mtsWireTestServants.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace mtsWireTest {

// The wire types by letter, as the operation tables write parameter lists: the function gets a
// value-initialised object of the type.
template <class _function>
void WithType(char code, _function && function) {
    switch (code) {
    case 's': function(std::string()); break;
    case 'i': function(Ice::Int()); break;
    case 'l': function(Ice::Long()); break;
    case 'b': function(bool()); break;
    case 'y': function(Ice::Byte()); break;
    case 'I': function(Ice::Identity()); break;
    case 'C': function(mtsManagerProxy::ConnectionStringSet()); break;
    case 'N': function(mtsManagerProxy::StringSeq()); break;
    case 'P': function(mtsManagerProxy::InterfaceProvidedDescription()); break;
    case 'R': function(mtsManagerProxy::InterfaceRequiredDescription()); break;
    case 'F': function(mtsComponentInterfaceProxy::FunctionProxyPointerSet()); break;
    case 'E': function(mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet()); break;
    default: ADD_FAILURE() << "no wire type '" << code << "'";
    }
}

// The texts of the samples 0, 1, ... of the types listed.
inline std::vector<std::string> SampleTexts(const std::string & types) {
    std::vector<std::string> texts;
    for (const char code : types) {
        WithType(code, [&](auto type) { texts.push_back(Text(Sample<decltype(type)>(static_cast<int>(texts.size())))); });
    }
    return texts;
}

// An encapsulation at encoding 1.0 holding the samples of the types listed, as ice_invoke sends it.
inline std::vector<Ice::Byte> EncodeSamples(const Ice::CommunicatorPtr & communicator, const std::string & types) {
    return Encapsulate(communicator, [&](Ice::OutputStream & stream) {
        int k = 0;
        for (const char code : types) {
            WithType(code, [&](auto type) { stream.write(Sample<decltype(type)>(k++)); });
        }
    });
}

// Reads an encapsulation that must hold exactly values of the types listed; answers their texts.
inline std::vector<std::string> DecodeTexts(const Ice::CommunicatorPtr & communicator,
                                            const std::vector<Ice::Byte> & encapsulation,
                                            const std::string & types) {
    Ice::InputStream stream(communicator, Ice::Encoding_1_0, encapsulation);
    stream.startEncapsulation();
    std::vector<std::string> texts;
    for (const char code : types) {
        WithType(code, [&](auto type) { stream.read(type); texts.push_back(Text(type)); });
    }
    stream.endEncapsulation(); // refuses bytes left over
    return texts;
}

// One row of an interface's operation table: the operation's name on the wire, its mode, its
// in-parameters and its reply (out-parameters, then the result) as type letters of WithType, and
// a call through the generated proxy with the samples as arguments. An operation with something
// in its reply needs a two-way proxy.
template <class _proxyType>
struct Operation
{
    const char * Name;
    Ice::OperationMode Mode;
    const char * In;
    const char * Out;
    std::function<void(const _proxyType &)> Call;
};

// The modes as the tables write them.
const Ice::OperationMode N = Ice::Normal;
const Ice::OperationMode I = Ice::Idempotent;

template <class T> T S(int k) { return Sample<T>(k); }

// Every operation of the table, called through the generated proxy, reaches its servant under its
// own name, with the declared mode and with its arguments in order.
template <class _proxyType>
void ExpectProxyCallsDispatch(const _proxyType & proxy, const Recorder & servant,
                              const std::vector<Operation<_proxyType> > & table) {
    for (const auto & operation : table) {
        SCOPED_TRACE(operation.Name);
        const size_t before = servant.Count();
        operation.Call(proxy);
        const std::vector<Request> requests = servant.Requests();
        ASSERT_EQ(before + 1, requests.size());
        EXPECT_EQ(operation.Name, requests.back().Operation);
        EXPECT_EQ(operation.Mode, requests.back().Mode);
        EXPECT_EQ(SampleTexts(operation.In), requests.back().Arguments);
    }
}

// Raw requests by name: the other mode is refused before the servant is called (the caller sees
// an unknown local exception); the declared mode dispatches, and the reply holds exactly the
// out-parameters and then the result, in that order.
template <class _proxyType>
void ExpectModesChecked(const mtsWireTestPeers & peers, const _proxyType & proxy, const Recorder & servant,
                        const std::vector<Operation<_proxyType> > & table) {
    for (const auto & operation : table) {
        SCOPED_TRACE(operation.Name);
        const std::vector<Ice::Byte> in = EncodeSamples(peers.Client, operation.In);
        std::vector<Ice::Byte> out;
        const Ice::OperationMode wrong = (operation.Mode == Ice::Normal) ? Ice::Idempotent : Ice::Normal;
        const size_t before = servant.Count();
        EXPECT_THROW(proxy->ice_invoke(operation.Name, wrong, in, out), Ice::UnknownLocalException);
        EXPECT_EQ(before, servant.Count());

        ASSERT_TRUE(proxy->ice_invoke(operation.Name, operation.Mode, in, out));
        const std::vector<Request> requests = servant.Requests();
        ASSERT_EQ(before + 1, requests.size());
        EXPECT_EQ(SampleTexts(operation.In), requests.back().Arguments);
        EXPECT_EQ(SampleTexts(operation.Out), DecodeTexts(peers.Client, out, operation.Out));
    }
}

// Through a one-way proxy an operation without reply is sent and arrives; one with a reply fails
// with the two-way-only exception and sends nothing.
template <class _proxyType>
void ExpectTwowayOnlyChecked(const _proxyType & twoway, const Recorder & servant,
                             const std::vector<Operation<_proxyType> > & table) {
    const _proxyType oneway = _proxyType::uncheckedCast(twoway->ice_oneway());
    for (const auto & operation : table) {
        SCOPED_TRACE(operation.Name);
        const size_t before = servant.Count();
        if (std::string(operation.Out).empty()) {
            EXPECT_NO_THROW(operation.Call(oneway));
            ASSERT_TRUE(servant.WaitForCount(before + 1));
            EXPECT_EQ(operation.Name, servant.Requests().back().Operation);
        } else {
            EXPECT_THROW(operation.Call(oneway), Ice::TwowayOnlyException);
            twoway->ice_ping(); // the connection is sound and nothing has arrived
            EXPECT_EQ(before, servant.Count());
        }
    }
}

// The type ids of an interface, from the proxy and from the skeleton itself.
inline void ExpectTypeIds(const Ice::ObjectPrx & proxy, const Ice::ObjectPtr & servant,
                          const std::string & ownId, const std::string & otherId) {
    SCOPED_TRACE(ownId);
    const std::vector<std::string> ids{"::Ice::Object", ownId};
    EXPECT_EQ(ids, proxy->ice_ids());
    EXPECT_EQ(ids, servant->ice_ids());
    EXPECT_EQ(ownId, proxy->ice_id());
    EXPECT_TRUE(proxy->ice_isA(ownId));
    EXPECT_TRUE(proxy->ice_isA("::Ice::Object"));
    EXPECT_FALSE(proxy->ice_isA(otherId));
    EXPECT_NO_THROW(proxy->ice_ping());
}

// Names the servant does not have fail with operation-not-exist, naming the operation.
inline void ExpectNoSuchOperation(const Ice::ObjectPrx & proxy, const std::string & name) {
    SCOPED_TRACE(name);
    std::vector<Ice::Byte> out;
    try {
        proxy->ice_invoke(name, Ice::Normal, EncodeSamples(proxy->ice_getCommunicator(), "s"), out);
        ADD_FAILURE() << "dispatched";
    } catch (const Ice::OperationNotExistException & exception) {
        EXPECT_EQ(name, exception.operation);
    }
}

// An entry put once into the caller's implicit context travels with every request.
template <class _proxyType>
void ExpectImplicitContext(const mtsWireTestPeers & peers, const _proxyType & proxy, const Recorder & servant,
                           const std::vector<Operation<_proxyType> > & table, const std::string & key) {
    const std::string value = "0b7cd1e2-key";
    peers.Client->getImplicitContext()->put(key, value);
    const size_t before = servant.Count();
    for (const auto & operation : table) {
        operation.Call(proxy);
    }
    const std::vector<Request> requests = servant.Requests();
    ASSERT_LT(before, requests.size());
    for (size_t index = before; index < requests.size(); ++index) {
        SCOPED_TRACE(requests[index].Operation);
        EXPECT_EQ((Ice::Context{{key, value}}), requests[index].Context);
    }
}

} // namespace mtsWireTest

// Each module's test file describes its module with
//   ServerServant, ClientServant, ServerPrx, ClientPrx   servants and proxies of its two interfaces
//   ServerId, ClientId                                  their type ids
//   ServerOperations(), ClientOperations()              their operation tables, in declaration order
//   ServerCount, ClientCount                            how many operations each declares
//   NotOfServer(), NotOfClient()                        names that the interface does not dispatch
//   ContextKey                                          the implicit-context key of its connections
template <class _module>
class mtsWireModuleTest: public ::testing::Test
{
protected:
    mtsWireTestPeers Peers;
    IceUtil::Handle<typename _module::ServerServant> Server = new typename _module::ServerServant;
    IceUtil::Handle<typename _module::ClientServant> Client = new typename _module::ClientServant;
    typename _module::ServerPrx ServerProxy = Peers.Add<typename _module::ServerPrx>(Server);
    typename _module::ClientPrx ClientProxy = Peers.Add<typename _module::ClientPrx>(Client);
};

TYPED_TEST_SUITE_P(mtsWireModuleTest);

TYPED_TEST_P(mtsWireModuleTest, TypeIds)
{
    using namespace mtsWireTest;
    ExpectTypeIds(this->ServerProxy, this->Server, TypeParam::ServerId, TypeParam::ClientId);
    ExpectTypeIds(this->ClientProxy, this->Client, TypeParam::ClientId, TypeParam::ServerId);
    EXPECT_EQ(TypeParam::ServerId, TypeParam::ServerServant::ice_staticId());
    EXPECT_EQ(TypeParam::ClientId, TypeParam::ClientServant::ice_staticId());
    // the checked cast that the calling endpoints make asks ice_isA
    EXPECT_TRUE(TypeParam::ServerPrx::checkedCast(this->Peers.Client->stringToProxy(
        this->Peers.Client->proxyToString(this->ServerProxy))));
    EXPECT_FALSE(TypeParam::ServerPrx::checkedCast(this->ClientProxy));
}

TYPED_TEST_P(mtsWireModuleTest, NamesNotDeclaredDoNotDispatch)
{
    using namespace mtsWireTest;
    for (const std::string & name : TypeParam::NotOfServer()) {
        ExpectNoSuchOperation(this->ServerProxy, name);
    }
    for (const std::string & name : TypeParam::NotOfClient()) {
        ExpectNoSuchOperation(this->ClientProxy, name);
    }
    EXPECT_EQ(0u, this->Server->Count() + this->Client->Count());
}

TYPED_TEST_P(mtsWireModuleTest, EveryDeclaredOperationDispatches)
{
    using namespace mtsWireTest;
    EXPECT_EQ(TypeParam::ServerCount, TypeParam::ServerOperations().size());
    EXPECT_EQ(TypeParam::ClientCount, TypeParam::ClientOperations().size());
    ExpectProxyCallsDispatch(this->ServerProxy, *this->Server, TypeParam::ServerOperations());
    ExpectProxyCallsDispatch(this->ClientProxy, *this->Client, TypeParam::ClientOperations());
}

TYPED_TEST_P(mtsWireModuleTest, ModesAreCheckedAndParametersKeepWireOrder)
{
    using namespace mtsWireTest;
    ExpectModesChecked(this->Peers, this->ServerProxy, *this->Server, TypeParam::ServerOperations());
    ExpectModesChecked(this->Peers, this->ClientProxy, *this->Client, TypeParam::ClientOperations());
}

TYPED_TEST_P(mtsWireModuleTest, OperationsWithAReplyNeedATwowayProxy)
{
    using namespace mtsWireTest;
    ExpectTwowayOnlyChecked(this->ServerProxy, *this->Server, TypeParam::ServerOperations());
    ExpectTwowayOnlyChecked(this->ClientProxy, *this->Client, TypeParam::ClientOperations());
}

TYPED_TEST_P(mtsWireModuleTest, ImplicitContextReachesEveryRequest)
{
    using namespace mtsWireTest;
    ExpectImplicitContext(this->Peers, this->ServerProxy, *this->Server, TypeParam::ServerOperations(),
                          TypeParam::ContextKey);
    ExpectImplicitContext(this->Peers, this->ClientProxy, *this->Client, TypeParam::ClientOperations(),
                          TypeParam::ContextKey);
}

REGISTER_TYPED_TEST_SUITE_P(mtsWireModuleTest, TypeIds, NamesNotDeclaredDoNotDispatch,
                            EveryDeclaredOperationDispatches, ModesAreCheckedAndParametersKeepWireOrder,
                            OperationsWithAReplyNeedATwowayProxy, ImplicitContextReachesEveryRequest);
