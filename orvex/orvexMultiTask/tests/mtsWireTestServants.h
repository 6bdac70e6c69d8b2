// Test servants of the four wire interfaces, the two communicators they talk over, and the sample
// values with which the wire tests fill every parameter.
#pragma once

#include <mtsComponentInterfaceProxy.h>
#include <mtsManagerProxy.h>

#include <Ice/Ice.h>
#include <IceUtil/UUID.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Two communicators in one process, set up as the network endpoints set theirs up: encoding 1.0,
// a shared implicit request context and thread pools of two. The server's adapter listens on
// 127.0.0.1 at a port the system chooses. Every call is bounded by an invocation time-out, so a
// lost reply or a deadlock fails a test instead of hanging it.
class mtsWireTestPeers
{
public:
    // The members are built in declaration order, so the server communicator exists before the
    // client one. The adapter needs the server and is therefore made in the body. Neither
    // communicator gets a dispatcher, so the server pool is not serialized here and two requests
    // of one connection may run at the same time.
    mtsWireTestPeers(void):
        Server(Initialize()),
        Client(Initialize())
    {
        Adapter = Server->createObjectAdapterWithEndpoints("WireTest", "tcp -h 127.0.0.1 -p 0");
        // An adapter starts out holding its requests; without this call each invocation would wait
        // until its time-out. Servants can still be added afterwards, as Add does.
        Adapter->activate();
    }

    // A communicator must be destroyed explicitly before its last handle goes. The client goes
    // first, so its connections close while the server is still there to answer. Destroying the
    // server also takes down the adapter and waits for requests still being dispatched, so no
    // servant is called after this.
    ~mtsWireTestPeers() {
        Client->destroy();
        Server->destroy();
    }

    // Serves the servant under a fresh identity and answers the client's proxy to it.
    template <class _proxyType = Ice::ObjectPrx>
    _proxyType Add(const Ice::ObjectPtr & servant) {
        // A new identity for each call lets several servants share the adapter, and even the same
        // servant be added twice, where a repeated identity would be refused as already
        // registered.
        const Ice::ObjectPrx local = Adapter->add(servant, Ice::stringToIdentity(IceUtil::generateUUID()));
        // The proxy that the adapter returns belongs to the server's communicator. Passing it
        // through its string form binds it to the client's, so calls carry the client's implicit
        // context and travel over TCP instead of being dispatched within one communicator. The
        // unchecked cast sends no request, so the type given must be one that the servant
        // implements.
        return _proxyType::uncheckedCast(Client->stringToProxy(Server->proxyToString(local)));
    }

    // With a dispatcher, the server pool is serialized as a component-interface server's is
    // (mtsOrderedDispatcher): a connection's requests run in the order they came.
    static Ice::CommunicatorPtr Initialize(const Ice::DispatcherPtr & dispatcher = 0) {
        // All properties are set before the communicator is created, because it reads the
        // encoding, the implicit context and the pool sizes when it starts up.
        Ice::InitializationData data;
        data.dispatcher = dispatcher;
        data.properties = Ice::createProperties();
        // Generated proxies then marshal at 1.0, the encoding that Encapsulate gives to raw
        // requests. Ice's own default is a later encoding.
        data.properties->setProperty("Ice.Default.EncodingVersion", "1.0");
        // Shared means one context for all threads of a communicator: an entry put by the test
        // thread goes with calls from any thread. Without this property getImplicitContext answers
        // null. The two communicators keep separate contexts.
        data.properties->setProperty("Ice.ImplicitContext", "Shared");
        for (const char * pool : {"Ice.ThreadPool.Server", "Ice.ThreadPool.Client"}) {
            // Equal size and maximum fix each pool at two threads. Two server threads can dispatch
            // at once, which is why Recorder locks its list.
            data.properties->setProperty(std::string(pool) + ".Size", "2");
            data.properties->setProperty(std::string(pool) + ".SizeMax", "2");
        }
        // In milliseconds, so ten seconds, twice as long as WaitForCount waits for a one-way
        // request.
        data.properties->setProperty("Ice.Default.InvocationTimeout", "10000");
        // refused requests are what these tests send; the replies say enough
        data.properties->setProperty("Ice.Warn.Dispatch", "0");
        if (dispatcher) {
            // With two threads in the pool, a later request could otherwise overtake an earlier
            // one from the same connection.
            data.properties->setProperty("Ice.ThreadPool.Server.Serialize", "1");
        }
        return Ice::initialize(data);
    }

    Ice::CommunicatorPtr Server;
    Ice::CommunicatorPtr Client;
    // Null until the constructor's body has run. It belongs to Server and ends with it.
    Ice::ObjectAdapterPtr Adapter;
};

// ---------------------------------------------------------------------------------------------
// Sample values: one per wire type and parameter position k, distinct across positions, so that a
// parameter read at the wrong place shows. Composite samples carry prototype bytes 00 and FF and
// handles with the top bit set.
namespace mtsWireTest {

// Four bytes: for k = 0 they are 00 FF 61 00, for k = 1 they are 00 FF 62 00. The explicit length
// 2 is needed because a plain C string would end at the leading zero. The zeros at both ends show
// whether a text is cut short on its way, and FF is not valid UTF-8, so a conversion would show
// too.
inline std::string Prototype(int k) {
    return std::string("\x00\xFF", 2) + static_cast<char>('a' + k) + std::string(1, '\x00');
}

// Declared without a body: a wire type that has no specialization below fails to link instead of
// being tested with a default value. The position k counts from 0 within one parameter list.
template <class T> T Sample(int k);

template <> inline std::string Sample<std::string>(int k) { return "s" + std::to_string(k); }
// Four different bytes, so a wrong byte order shows, with the position in the lowest one: k = 2
// gives 0x01020302, which Text prints as 16909058.
template <> inline Ice::Int Sample<Ice::Int>(int k) { return 0x01020300 + k; }
// Negative, so the top bit is set and a handle that loses its upper half or its sign shows. The
// position is subtracted: k = 1 gives -0x0102030405060709.
template <> inline Ice::Long Sample<Ice::Long>(int k) { return -0x0102030405060708LL - k; }
// The position is ignored, since a bool has just one value besides the false that WithType starts
// from.
template <> inline bool Sample<bool>(int) { return true; } // never the default
// Values from 0xA0 up have the top bit set, so reading them as signed would show: k = 1 is 161.
// The cast brings the int sum back to a byte.
template <> inline Ice::Byte Sample<Ice::Byte>(int k) { return static_cast<Ice::Byte>(0xA0 + k); }

// Name and category get different letters, so an exchange of the two shows: k = 1 reads "c1/n1" in
// Text.
template <> inline Ice::Identity Sample<Ice::Identity>(int k) {
    Ice::Identity identity;
    identity.name = "n" + std::to_string(k);
    identity.category = "c" + std::to_string(k);
    return identity;
}

// Seven different strings, "m1.0" to "m1.6" for k = 1, so two of them changing places inside the
// value alters the bytes that Text compares.
template <> inline mtsManagerProxy::ConnectionStringSet Sample<mtsManagerProxy::ConnectionStringSet>(int k) {
    const std::string p = "m" + std::to_string(k) + ".";
    return mtsManagerProxy::ConnectionStringSet{p + "0", p + "1", p + "2", p + "3", p + "4", p + "5", p + "6"};
}

template <> inline mtsManagerProxy::StringSeq Sample<mtsManagerProxy::StringSeq>(int k) {
    return mtsManagerProxy::StringSeq{"a" + std::to_string(k), "b" + std::to_string(k)};
}

// Prototypes within one value differ as well: for k = 0 the qualified read carries the letters a
// and b, and the event carries c, so mixing up argument, result and event shows. Members not set
// here keep their defaults and are encoded all the same.
template <> inline mtsManagerProxy::InterfaceProvidedDescription
Sample<mtsManagerProxy::InterfaceProvidedDescription>(int k) {
    mtsManagerProxy::InterfaceProvidedDescription description;
    description.InterfaceName = "provided" + std::to_string(k);
    description.CommandsWrite.push_back({"write", Prototype(k)});
    description.CommandsQualifiedRead.push_back({"qualified", Prototype(k), Prototype(k + 1)});
    description.EventsWrite.push_back({"event", Prototype(k + 2)});
    return description;
}

// The two read names are deliberately not in alphabetical order, so a receiver that sorted them
// would change the encoding.
template <> inline mtsManagerProxy::InterfaceRequiredDescription
Sample<mtsManagerProxy::InterfaceRequiredDescription>(int k) {
    mtsManagerProxy::InterfaceRequiredDescription description;
    description.InterfaceName = "required" + std::to_string(k);
    description.IsRequired = true;
    description.FunctionReadNames = {"read", "other"};
    description.EventHandlersWrite.push_back({"handler", Prototype(k)});
    return description;
}

// The two handles are neighbours, the samples k and k + 1 of Long, so an entry that lands in the
// wrong list or takes the other's handle gives different bytes.
template <> inline mtsComponentInterfaceProxy::FunctionProxyPointerSet
Sample<mtsComponentInterfaceProxy::FunctionProxyPointerSet>(int k) {
    mtsComponentInterfaceProxy::FunctionProxyPointerSet set;
    set.FunctionVoidProxies.push_back({"void", Sample<Ice::Long>(k)});
    set.FunctionWriteReturnProxies.push_back({"writeReturn", Sample<Ice::Long>(k + 1)});
    return set;
}

template <> inline mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet
Sample<mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet>(int k) {
    mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet set;
    set.EventGeneratorWriteProxies.push_back({"event", Sample<Ice::Long>(k)});
    return set;
}

// Text forms compared by the tests: scalars and names readable, composites as the hexadecimal of
// their encoding, so that every member and every byte of a prototype takes part.
inline std::string Text(const std::string & value) { return value; }
inline std::string Text(Ice::Int value) { return std::to_string(value); }
inline std::string Text(Ice::Long value) { return std::to_string(value); }
// A bool needs its own overload; without it the value would be promoted to Int and print as 1 or
// 0.
inline std::string Text(bool value) { return value ? "true" : "false"; }
// to_string promotes the byte to int, so the result is a number and not a character: 0xA0 gives
// "160".
inline std::string Text(Ice::Byte value) { return std::to_string(value); }
// An identity is a class type and would also fit the composite template below. On an equal match a
// plain function wins over a template, which keeps identities readable.
inline std::string Text(const Ice::Identity & value) { return value.category + "/" + value.name; }

inline std::string Hex(const std::vector<Ice::Byte> & bytes) {
    std::string text;
    // Room for two digits, the space and the terminating zero that snprintf writes.
    char digits[4];
    for (const Ice::Byte byte : bytes) {
        std::snprintf(digits, sizeof(digits), "%02x ", byte);
        text += digits;
    }
    // Drops the space after the last byte: 00 FF becomes "00 ff". No bytes give an empty text, on
    // which pop_back would be undefined.
    if (!text.empty()) {
        text.pop_back();
    }
    return text;
}

// The bytes of one value written by a stream of the communicator at encoding 1.0, without an
// encapsulation around them.
template <class T>
std::vector<Ice::Byte> Encode(const Ice::CommunicatorPtr & communicator, const T & value) {
    Ice::OutputStream stream(communicator, Ice::Encoding_1_0);
    stream.write(value);
    std::vector<Ice::Byte> bytes;
    // finished hands the buffer over, so it has to be the last call on the stream.
    stream.finished(bytes);
    return bytes;
}

// An encapsulation at encoding 1.0 of what the function writes.
inline std::vector<Ice::Byte> Encapsulate(const Ice::CommunicatorPtr & communicator,
                                          const std::function<void(Ice::OutputStream &)> & write) {
    Ice::OutputStream stream(communicator, Ice::Encoding_1_0);
    // The encapsulation takes the encoding of the stream. Its header is a four-byte size, which
    // includes the header, and two version bytes. The size is filled in by endEncapsulation, so
    // everything must be written between the two calls. If the function writes nothing, the result
    // is the six bytes 06 00 00 00 01 00, which an operation without parameters still has to send.
    stream.startEncapsulation();
    write(stream);
    stream.endEncapsulation();
    std::vector<Ice::Byte> bytes;
    stream.finished(bytes);
    return bytes;
}

// Composites are structs and sequences without classes: their bytes are the same under every
// encoding, so a stream without communicator serves.
template <class T, class = std::enable_if_t<std::is_class<T>::value> >
std::string Text(const T & value) {
    // Serves class types that have no plain overload of Text; enable_if keeps numbers out, so an
    // unlisted scalar type does not silently turn into hexadecimal.
    Ice::OutputStream stream;
    stream.write(value);
    std::vector<Ice::Byte> bytes;
    stream.finished(bytes);
    return Hex(bytes);
}

// ---------------------------------------------------------------------------------------------
// What a servant received: one entry per dispatched request.
struct Request
{
    std::string Operation;
    // The mode that came with the request, not the declared one. A request whose mode the skeleton
    // refuses leaves no entry, because Note runs inside the servant's member.
    Ice::OperationMode Mode;
    // The in-parameters as Text gives them, in wire order. Texts let values of different types
    // share one list and be compared with SampleTexts.
    std::vector<std::string> Arguments;
    // The context as it arrived, including what the client's implicit context added.
    Ice::Context Context;
};

// Base of the test servants: records each request and fills the out-parameters and the result with
// the samples that follow the in-parameters' positions (out-parameters first, then the result, as
// the reply carries them).
class Recorder
{
public:
    // Answers a copy made under the lock, so the caller can walk through it while pool threads go
    // on recording. Entries are only appended: with a Count of 3 before a call, the new request is
    // at index 3.
    std::vector<Request> Requests(void) const {
        std::lock_guard<std::mutex> lock(Mutex);
        return Received;
    }

    size_t Count(void) const {
        std::lock_guard<std::mutex> lock(Mutex);
        return Received.size();
    }

    // Waits, at most five seconds, until count requests have arrived (one-way calls).
    bool WaitForCount(size_t count) const {
        // The condition is tested before the first wait, so requests that have already arrived are
        // not missed. The lock is released while waiting, which lets Note get in. After five
        // seconds the answer is false unless the count has been reached by then.
        std::unique_lock<std::mutex> lock(Mutex);
        return Arrived.wait_for(lock, std::chrono::seconds(5), [&] { return Received.size() >= count; });
    }

protected:
    // The servants call this before they answer. A two-way caller therefore finds its entry as
    // soon as its call returns, while a one-way caller has to use WaitForCount.
    template <class... _argumentTypes>
    void Note(const Ice::Current & current, const _argumentTypes &... arguments) {
        std::lock_guard<std::mutex> lock(Mutex);
        // Values in a braced list are evaluated from left to right, so the texts keep the order of
        // the arguments. Without arguments the list is empty.
        Received.push_back({current.operation, current.mode, {Text(arguments)...}, current.ctx});
        Arrived.notify_all();
    }

    template <class _resultType = void, class... _outTypes>
    _resultType Reply(_outTypes &... outs) {
        // Positions start again at 0 for the reply, however many in-parameters there were, just as
        // SampleTexts counts the reply column of a table. The comma fold runs from left to right:
        // Reply(a, r) with a string and a byte sets "s0" and 0xA1.
        int k = 0;
        ((outs = Sample<_outTypes>(k++)), ...);
        (void)k;
        // The result takes the position after the last out-parameter: Reply<bool>(e) sets e to
        // "s0" and answers sample 1. With no out-parameters the result is sample 0. A void result
        // compiles to no return at all, so no sample for void is needed.
        if constexpr (!std::is_void<_resultType>::value) {
            return Sample<_resultType>(k);
        }
    }

private:
    // Mutable, as is the condition variable, because the const readers have to lock too.
    mutable std::mutex Mutex;
    mutable std::condition_variable Arrived;
    // Guarded by Mutex and never cleared, so tests compare with a count taken beforehand instead
    // of expecting an empty list.
    std::vector<Request> Received;
};

// ---------------------------------------------------------------------------------------------
// The operations whose servants answer asynchronously (["amd"]: the wire is that of a plain call),
// answered at once with what the servant's synchronous member of the same name returns.
template <class _servant>
class ManagerServerAnsweredAtOnce: public mtsManagerProxy::ManagerServer
{
public:
    // The servant passes its own type as the template argument, so the cast down to it is valid
    // and finds its plain member without a virtual call. That member runs in the dispatching
    // thread and has recorded the request before ice_response sends the result.
    void RemoveProcess_async(const mtsManagerProxy::AMD_ManagerServer_RemoveProcessPtr & cb, const std::string & a, const Ice::Current & c) override {
        cb->ice_response(static_cast<_servant *>(this)->RemoveProcess(a, c));
    }
    void Connect_async(const mtsManagerProxy::AMD_ManagerServer_ConnectPtr & cb, const mtsManagerProxy::ConnectionStringSet & a, const Ice::Current & c) override {
        cb->ice_response(static_cast<_servant *>(this)->Connect(a, c));
    }
    void InitiateConnect_async(const mtsManagerProxy::AMD_ManagerServer_InitiateConnectPtr & cb, Ice::Int a, const Ice::Current & c) override {
        cb->ice_response(static_cast<_servant *>(this)->InitiateConnect(a, c));
    }
    void ConnectServerSideInterfaceRequest_async(const mtsManagerProxy::AMD_ManagerServer_ConnectServerSideInterfaceRequestPtr & cb, Ice::Int a, const Ice::Current & c) override {
        cb->ice_response(static_cast<_servant *>(this)->ConnectServerSideInterfaceRequest(a, c));
    }
};

// The same arrangement for the client interface. Operations that are not listed here stay with the
// servant, which overrides them directly.
template <class _servant>
class ManagerClientAnsweredAtOnce: public mtsManagerProxy::ManagerClient
{
public:
    void CreateComponentProxy_async(const mtsManagerProxy::AMD_ManagerClient_CreateComponentProxyPtr & cb, const std::string & a, const Ice::Current & c) override {
        cb->ice_response(static_cast<_servant *>(this)->CreateComponentProxy(a, c));
    }
    void RemoveComponentProxy_async(const mtsManagerProxy::AMD_ManagerClient_RemoveComponentProxyPtr & cb, const std::string & a, const Ice::Current & c) override {
        cb->ice_response(static_cast<_servant *>(this)->RemoveComponentProxy(a, c));
    }
    void CreateInterfaceProvidedProxy_async(const mtsManagerProxy::AMD_ManagerClient_CreateInterfaceProvidedProxyPtr & cb, const std::string & a, const mtsManagerProxy::InterfaceProvidedDescription & b, const Ice::Current & c) override {
        cb->ice_response(static_cast<_servant *>(this)->CreateInterfaceProvidedProxy(a, b, c));
    }
    void CreateInterfaceRequiredProxy_async(const mtsManagerProxy::AMD_ManagerClient_CreateInterfaceRequiredProxyPtr & cb, const std::string & a, const mtsManagerProxy::InterfaceRequiredDescription & b, const Ice::Current & c) override {
        cb->ice_response(static_cast<_servant *>(this)->CreateInterfaceRequiredProxy(a, b, c));
    }
    void RemoveInterfaceProvidedProxy_async(const mtsManagerProxy::AMD_ManagerClient_RemoveInterfaceProvidedProxyPtr & cb, const std::string & a, const std::string & b, const Ice::Current & c) override {
        cb->ice_response(static_cast<_servant *>(this)->RemoveInterfaceProvidedProxy(a, b, c));
    }
    void RemoveInterfaceRequiredProxy_async(const mtsManagerProxy::AMD_ManagerClient_RemoveInterfaceRequiredProxyPtr & cb, const std::string & a, const std::string & b, const Ice::Current & c) override {
        cb->ice_response(static_cast<_servant *>(this)->RemoveInterfaceRequiredProxy(a, b, c));
    }
    void ConnectServerSideInterface_async(const mtsManagerProxy::AMD_ManagerClient_ConnectServerSideInterfacePtr & cb, Ice::Int a, const mtsManagerProxy::ConnectionStringSet & b, const Ice::Current & c) override {
        cb->ice_response(static_cast<_servant *>(this)->ConnectServerSideInterface(a, b, c));
    }
    void ConnectClientSideInterface_async(const mtsManagerProxy::AMD_ManagerClient_ConnectClientSideInterfacePtr & cb, Ice::Int a, const mtsManagerProxy::ConnectionStringSet & b, const Ice::Current & c) override {
        cb->ice_response(static_cast<_servant *>(this)->ConnectClientSideInterface(a, b, c));
    }
};

// ---------------------------------------------------------------------------------------------
// The four servants.
using Current = Ice::Current;
using std::string;
// These names are visible to every file that includes this one, but only inside the namespace.
typedef Ice::Int Int;
typedef Ice::Long Long;
typedef Ice::Byte Byte;

// Each member passes its in-parameters to Note in wire order, and then lets Reply produce what
// goes back. Out-parameters are not noted, as they bring nothing from the caller. A member without
// "override" is the one that the base's _async function of that name calls, so its name and
// parameters must keep matching that call.
class ManagerServer: public ManagerServerAnsweredAtOnce<ManagerServer>, public Recorder
{
public:
    // Nothing goes back, so there is no Reply, and a one-way proxy can carry the call.
    void TestMessageFromClientToServer(const string & str, const Current & c) override { Note(c, str); }
    // With samples as arguments the entry reads "s0", "c1/n1": the identity stands at position 1.
    bool AddClient(const string & name, const Ice::Identity & ident, const Current & c) override {
        Note(c, name, ident); return Reply<bool>();
    }
    void Refresh(const Current & c) override { Note(c); }
    void Shutdown(const Current & c) override { Note(c); }
    bool AddProcess(const string & p, const Current & c) override { Note(c, p); return Reply<bool>(); }
    bool FindProcess(const string & p, const Current & c) override { Note(c, p); return Reply<bool>(); }
    bool RemoveProcess(const string & p, const Current & c) { Note(c, p); return Reply<bool>(); }
    bool AddComponent(const string & p, const string & n, const Current & c) override {
        Note(c, p, n); return Reply<bool>();
    }
    bool FindComponent(const string & p, const string & n, const Current & c) override {
        Note(c, p, n); return Reply<bool>();
    }
    bool RemoveComponent(const string & p, const string & n, const Current & c) override {
        Note(c, p, n); return Reply<bool>();
    }
    bool AddInterfaceProvided(const string & p, const string & n, const string & i, const Current & c) override {
        Note(c, p, n, i); return Reply<bool>();
    }
    bool AddInterfaceRequired(const string & p, const string & n, const string & i, const Current & c) override {
        Note(c, p, n, i); return Reply<bool>();
    }
    bool FindInterfaceProvided(const string & p, const string & n, const string & i, const Current & c) override {
        Note(c, p, n, i); return Reply<bool>();
    }
    bool FindInterfaceRequired(const string & p, const string & n, const string & i, const Current & c) override {
        Note(c, p, n, i); return Reply<bool>();
    }
    bool RemoveInterfaceProvided(const string & p, const string & n, const string & i, const Current & c) override {
        Note(c, p, n, i); return Reply<bool>();
    }
    bool RemoveInterfaceRequired(const string & p, const string & n, const string & i, const Current & c) override {
        Note(c, p, n, i); return Reply<bool>();
    }
    // The one member of this servant with a numeric result: sample 0 of Int, 16909056.
    Int Connect(const mtsManagerProxy::ConnectionStringSet & s, const Current & c) {
        Note(c, s); return Reply<Int>();
    }
    bool ConnectConfirm(Int id, const Current & c) override { Note(c, id); return Reply<bool>(); }
    bool DisconnectWithID(Int id, const Current & c) override { Note(c, id); return Reply<bool>(); }
    bool Disconnect(const mtsManagerProxy::ConnectionStringSet & s, const Current & c) override {
        Note(c, s); return Reply<bool>();
    }
    bool SetInterfaceProvidedProxyAccessInfo(Int id, const string & e, const Current & c) override {
        Note(c, id, e); return Reply<bool>();
    }
    // The four in-strings are recorded as "s0" to "s3". The out-string gets "s0" from the reply's
    // own counting, and the result is true.
    bool GetInterfaceProvidedProxyAccessInfo(const string & cp, const string & sp, const string & sc,
                                             const string & si, string & e, const Current & c) override {
        Note(c, cp, sp, sc, si); return Reply<bool>(e);
    }
    bool GetInterfaceProvidedProxyAccessInfoWithID(Int id, string & e, const Current & c) override {
        Note(c, id); return Reply<bool>(e);
    }
    bool InitiateConnect(Int id, const Current & c) { Note(c, id); return Reply<bool>(); }
    bool ConnectServerSideInterfaceRequest(Int id, const Current & c) { Note(c, id); return Reply<bool>(); }
};

// Follows the same rules as ManagerServer, with more variety in the replies: strings, sequences
// and whole descriptions go back as well as bools.
class ManagerClient: public ManagerClientAnsweredAtOnce<ManagerClient>, public Recorder
{
public:
    void TestMessageFromServerToClient(const string & str, const Current & c) override { Note(c, str); }
    bool CreateComponentProxy(const string & n, const Current & c) { Note(c, n); return Reply<bool>(); }
    bool RemoveComponentProxy(const string & n, const Current & c) { Note(c, n); return Reply<bool>(); }
    // The description arrives at position 1, so its interface name is "provided1". It is recorded
    // as the hexadecimal of its encoding, so a change in any member shows.
    bool CreateInterfaceProvidedProxy(const string & n, const mtsManagerProxy::InterfaceProvidedDescription & d,
                                      const Current & c) {
        Note(c, n, d); return Reply<bool>();
    }
    bool CreateInterfaceRequiredProxy(const string & n, const mtsManagerProxy::InterfaceRequiredDescription & d,
                                      const Current & c) {
        Note(c, n, d); return Reply<bool>();
    }
    bool RemoveInterfaceProvidedProxy(const string & n, const string & i, const Current & c) {
        Note(c, n, i); return Reply<bool>();
    }
    bool RemoveInterfaceRequiredProxy(const string & n, const string & i, const Current & c) {
        Note(c, n, i); return Reply<bool>();
    }
    bool ConnectServerSideInterface(Int id, const mtsManagerProxy::ConnectionStringSet & s, const Current & c) {
        Note(c, id, s); return Reply<bool>();
    }
    bool ConnectClientSideInterface(Int id, const mtsManagerProxy::ConnectionStringSet & s, const Current & c) {
        Note(c, id, s); return Reply<bool>();
    }
    // Here the description travels the other way and is sample 0, "provided0", followed by the
    // result true.
    bool GetInterfaceProvidedDescription(const string & n, const string & i,
                                         mtsManagerProxy::InterfaceProvidedDescription & d, const Current & c) override {
        Note(c, n, i); return Reply<bool>(d);
    }
    bool GetInterfaceRequiredDescription(const string & n, const string & i,
                                         mtsManagerProxy::InterfaceRequiredDescription & d, const Current & c) override {
        Note(c, n, i); return Reply<bool>(d);
    }
    // With no out-parameters the result is sample 0, "s0".
    string GetProcessName(const Current & c) override { Note(c); return Reply<string>(); }
    // Reply without a template argument has no result, so the reply holds the sequence alone:
    // "a0", "b0".
    void GetNamesOfCommands(const string & n, const string & i, mtsManagerProxy::StringSeq & s, const Current & c) override {
        Note(c, n, i); Reply(s);
    }
    void GetNamesOfEventGenerators(const string & n, const string & i, mtsManagerProxy::StringSeq & s,
                                   const Current & c) override {
        Note(c, n, i); Reply(s);
    }
    void GetNamesOfFunctions(const string & n, const string & i, mtsManagerProxy::StringSeq & s, const Current & c) override {
        Note(c, n, i); Reply(s);
    }
    void GetNamesOfEventHandlers(const string & n, const string & i, mtsManagerProxy::StringSeq & s,
                                 const Current & c) override {
        Note(c, n, i); Reply(s);
    }
    // Three in-strings, "s0" to "s2", are recorded. The out-string starts counting afresh and is
    // "s0".
    void GetDescriptionOfCommand(const string & n, const string & i, const string & e, string & d,
                                 const Current & c) override {
        Note(c, n, i, e); Reply(d);
    }
    void GetDescriptionOfEventGenerator(const string & n, const string & i, const string & e, string & d,
                                        const Current & c) override {
        Note(c, n, i, e); Reply(d);
    }
    void GetDescriptionOfFunction(const string & n, const string & i, const string & e, string & d,
                                  const Current & c) override {
        Note(c, n, i, e); Reply(d);
    }
    void GetDescriptionOfEventHandler(const string & n, const string & i, const string & e, string & d,
                                      const Current & c) override {
        Note(c, n, i, e); Reply(d);
    }
};

// Derives from the generated skeleton directly: its members are all plain overrides, with no
// _async form in between.
class ComponentInterfaceServer: public mtsComponentInterfaceProxy::ComponentInterfaceServer, public Recorder
{
public:
    void TestMessageFromClientToServer(const string & str, const Current & c) override { Note(c, str); }
    // The number stands between name and identity, so the entry reads "s0", "16909057", "c2/n2".
    bool AddClient(const string & name, Int id, const Ice::Identity & ident, const Current & c) override {
        Note(c, name, id, ident); return Reply<bool>();
    }
    void Refresh(const Current & c) override { Note(c); }
    void Shutdown(const Current & c) override { Note(c); }
    bool FetchEventGeneratorProxyPointers(const string & n, const string & i,
                                          mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet & s,
                                          const Current & c) override {
        Note(c, n, i); return Reply<bool>(s);
    }
    void ExecuteEventVoid(Long id, const Current & c) override { Note(c, id); }
    void ExecuteEventWriteSerialized(Long id, const string & a, const Current & c) override { Note(c, id, a); }
    // Two Longs side by side can be exchanged without a compile error. Their samples differ by
    // one, -72623859790382856 and -72623859790382857, so the recorded texts would show it.
    void ExecuteEventReturnSerialized(Long id, Long address, const string & r, const Current & c) override {
        Note(c, id, address, r);
    }
};

class ComponentInterfaceClient: public mtsComponentInterfaceProxy::ComponentInterfaceClient, public Recorder
{
public:
    void TestMessageFromServerToClient(const string & str, const Current & c) override { Note(c, str); }
    bool FetchFunctionProxyPointers(const string & i, mtsComponentInterfaceProxy::FunctionProxyPointerSet & s,
                                    const Current & c) override {
        Note(c, i); return Reply<bool>(s);
    }
    // The blocking flag is only recorded and does not change how the servant behaves. The byte
    // sent back is sample 0, 0xA0.
    void ExecuteCommandVoid(Long id, bool blocking, Byte & r, const Current & c) override {
        Note(c, id, blocking); Reply(r);
    }
    void ExecuteCommandWriteSerialized(Long id, const string & a, bool blocking, Byte & r, const Current & c) override {
        Note(c, id, a, blocking); Reply(r);
    }
    // Two out-parameters and no result: the string becomes "s0" and the byte 0xA1. Arguments
    // passed to Reply in another order would put the wrong samples in the reply.
    void ExecuteCommandReadSerialized(Long id, string & a, Byte & r, const Current & c) override {
        Note(c, id); Reply(a, r);
    }
    void ExecuteCommandQualifiedReadSerialized(Long id, const string & in, string & out, Byte & r,
                                               const Current & c) override {
        Note(c, id, in); Reply(out, r);
    }
    void ExecuteCommandVoidReturnSerialized(Long id, Long address, string & result, Byte & r,
                                            const Current & c) override {
        Note(c, id, address); Reply(result, r);
    }
    // The second handle comes after the string, at position 2, and is recorded as
    // -72623859790382858. It is treated as a plain number and never followed as a pointer.
    void ExecuteCommandWriteReturnSerialized(Long id, const string & in, Long address, string & result, Byte & r,
                                             const Current & c) override {
        Note(c, id, in, address); Reply(result, r);
    }
};

} // namespace mtsWireTest
