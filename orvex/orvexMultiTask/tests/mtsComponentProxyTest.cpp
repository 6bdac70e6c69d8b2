/*
 * Tests mtsComponentProxy without a network: how it registers, what its maps accept and refuse,
 * what it logs and in which order it lets go of what it holds. Endpoints and function proxies that
 * append to a shared event list take the place of working ones, so the destructor's steps can be
 * read back as text. The maps are filled directly through componentProxyTestProxy, which makes
 * them accessible, and captured log text is compared as whole strings. An object created with new
 * belongs to the map that accepts it; objects on the stack are offered only where the map has to
 * refuse them.
 */
#include "cmnLogCapture.h"
#include "mtsComponentProxyTestHelpers.h"

#include <mtsComponentProxy.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionWrite.h>
#include <mtsInterfaceRequiredProxy.h>
#include <mtsProxyBaseCommon.h>

#include <cmnClassRegister.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
    typedef std::vector<std::string> RecordedEvents;

    // An endpoint that records its stop and its destruction.
    class componentProxyTestEndpoint: public mtsProxyBaseCommon<mtsComponentProxy>
    {
    public:
        componentProxyTestEndpoint(const std::string & name, RecordedEvents & events):
            mtsProxyBaseCommon<mtsComponentProxy>("config.server"),
            Name(name),
            Record(events)
        {}
        ~componentProxyTestEndpoint() override {
            // Name can still be read here, because members are destroyed only after the
            // destructor's body has run.
            Record.push_back("delete " + Name);
        }
        // Answers false and opens nothing; the tests put endpoints into the maps unstarted.
        bool StartProxy(mtsComponentProxy *) override {
            return false;
        }
        // Only notes the call. Stop and delete are separate entries, so the list shows whether one
        // endpoint is deleted before another is stopped.
        void StopProxy(void) override {
            Record.push_back("stop " + Name);
        }
        // never started: no communicator
        void DestroyCommunicator(void) override {}
        std::string Name;
        // A reference, not a copy: the list must outlive the endpoint, whose destructor still
        // appends to it.
        RecordedEvents & Record;
    };

    // Function proxies that record their destruction.
    template <class _function>
    class componentProxyTestFunction: public _function
    {
    public:
        componentProxyTestFunction(const std::string & name, RecordedEvents & events):
            _function(true),
            Name(name),
            Record(events)
        {}
        // The override compiles only if the base's destructor is virtual, and that is what lets a
        // map holding plain _function pointers reach this body when it deletes them.
        ~componentProxyTestFunction() override {
            Record.push_back("delete " + Name);
        }
        std::string Name;
        RecordedEvents & Record;
    };

    // One record keeps a separate map for each kind of function or event proxy, so a name has to
    // be unique only within its kind.
    typedef mtsComponentProxy::FunctionProxyAndEventHandlerProxyMapElement Record;
}

TEST(mtsComponentProxy, NewProxyHoldsNothingAndSaysNothing)
{
    cmnLogCapture log;
    // The mask is opened fully so that an empty log at the end means nothing was said, not that
    // lines were filtered out.
    mtsComponentProxy::ClassServices()->SetLogLoD(CMN_LOG_ALLOW_ALL);
    {
        // The inner scope ends the proxy before the log is read, so lines from its destructor
        // would be caught too.
        componentProxyTestProxy proxy("ProcessCONTROL.CONTROLProxy");
        EXPECT_EQ("ProcessCONTROL.CONTROLProxy", proxy.GetName());
        EXPECT_EQ(0u, proxy.InterfaceProvidedNetworkProxies.GetEntries().size());
        EXPECT_EQ(0u, proxy.InterfaceRequiredNetworkProxies.GetEntries().size());
        EXPECT_EQ(0u, proxy.FunctionProxyAndEventHandlerProxyMap.GetEntries().size());
        for (const char * name : {"", "prmRobotForConn0", "InputForConn3"}) {
            EXPECT_FALSE(proxy.FindInterfaceProvidedNetworkProxy(name)) << name;
        }
        // Both forms leave the state at constructed, and the file named here does not have to
        // exist.
        proxy.Configure("anything.xml");
        proxy.Configure();
        EXPECT_EQ(mtsComponentState::CONSTRUCTED, proxy.GetState().GetState());
    }
    // The mask belongs to the class, not to this proxy, and would stay open for later tests;
    // Registration expects the default.
    mtsComponentProxy::ClassServices()->SetLogLoD(CMN_LOG_ALLOW_DEFAULT);
    EXPECT_EQ("", log.Text());
}

TEST(mtsComponentProxy, Registration)
{
    const cmnClassServicesBase * services = cmnClassRegister::FindClassServices("mtsComponentProxy");
    ASSERT_NE(nullptr, services);
    EXPECT_EQ("orvexMultiTask", services->GetLibraryName());
    // Class services are compared by address: the parent must be the very object that mtsComponent
    // answers, not an equal one.
    EXPECT_EQ(mtsComponent::ClassServices(), services->GetParentServices());
    EXPECT_EQ(CMN_LOG_ALLOW_DEFAULT, services->GetLogLoD());
    EXPECT_FALSE(services->HasDynamicCreation());
    mtsComponentProxy proxy("P");
    EXPECT_EQ(services, proxy.Services());
}

TEST(mtsComponentProxy, AddInterfaceRequiredOncePerName)
{
    cmnLogCapture log;
    mtsComponentProxy proxy("ProcessA.ClientProxy");
    mtsInterfaceRequired * first = proxy.AddInterfaceRequired("Robot", MTS_OPTIONAL);
    ASSERT_NE(nullptr, first);
    // AddInterfaceRequired answers the base type, so the cast is what proves that the proxy
    // component made its own kind of interface.
    mtsInterfaceRequiredProxy * required = dynamic_cast<mtsInterfaceRequiredProxy *>(first);
    ASSERT_NE(nullptr, required);
    EXPECT_EQ(nullptr, required->GetMailBox());
    EXPECT_EQ(nullptr, required->GetLastFunction());
    // no system handlers: they come with the remote interface's description
    EXPECT_TRUE(required->GetNamesOfEventHandlersVoid().empty());

    // The second call asks with the default instead of MTS_OPTIONAL and is still refused, so the
    // name alone decides. The refusal leaves the first interface in place.
    EXPECT_EQ(nullptr, proxy.AddInterfaceRequired("Robot"));
    EXPECT_EQ(first, proxy.GetInterfaceRequired("Robot"));
    EXPECT_EQ(std::vector<std::string>{"Robot"}, proxy.GetNamesOfInterfacesRequired());
    EXPECT_TRUE(proxy.RemoveInterfaceRequired("Robot", true));
}

TEST(mtsComponentProxy, RecordMapsRefuseDuplicatesWithFreeLines)
{
    // the default function mask lets the run-error line through
    cmnLogCapture log(CMN_LOG_ALLOW_ALL, CMN_LOG_ALLOW_ALL, CMN_LOG_ALLOW_ERRORS);
    Record record;
    mtsFunctionVoid * first = new mtsFunctionVoid(true);
    // A refused item stays with the caller, so this one can live on the stack; the accepted one
    // must come from new, because the record deletes it.
    mtsFunctionVoid second(true);
    EXPECT_TRUE(record.FunctionVoidProxyMap.AddItem("f", first, CMN_LOG_LEVEL_RUN_ERROR));
    EXPECT_FALSE(record.FunctionVoidProxyMap.AddItem("f", &second, CMN_LOG_LEVEL_RUN_ERROR));
    EXPECT_EQ("-E cmnNamedMap::AddItem: map \"FunctionVoidProxyMap\" already contains an item named \"f\".\n",
              log.Text());
    // the same name in another kind is another entry
    EXPECT_TRUE(record.FunctionWriteProxyMap.AddItem("f", new mtsFunctionWrite(true), CMN_LOG_LEVEL_RUN_ERROR));

    // the proxy component's own maps log class-level lines
    log.Clear();
    // These maps are tied to the proxy's class, so the expected line starts with "Class
    // mtsComponentProxy" where the record's map above wrote "cmnNamedMap::AddItem".
    componentProxyTestProxy proxy("P");
    EXPECT_TRUE(proxy.FunctionProxyAndEventHandlerProxyMap.AddItem("Robot", new Record, CMN_LOG_LEVEL_RUN_ERROR));
    Record refused;
    EXPECT_FALSE(proxy.FunctionProxyAndEventHandlerProxyMap.AddItem("Robot", &refused, CMN_LOG_LEVEL_RUN_ERROR));
    EXPECT_EQ("-E Class mtsComponentProxy: AddItem: map \"FunctionProxyAndEventHandlerProxyMap\" already contains "
              "an item named \"Robot\".\n",
              log.Text());
}

// Endpoints are all stopped before any is deleted, then the records go with their proxies: nothing
// stays behind (the leak checker of the sanitizer build watches this test too).
TEST(mtsComponentProxy, DestructionStopsAndReleasesWhatItHolds)
{
    cmnLogCapture log;
    // Declared outside the scope of the proxy, because the proxy's destructor still writes to it.
    RecordedEvents events;
    {
        componentProxyTestProxy proxy("ProcessA.ClientProxy");
        ASSERT_TRUE(proxy.InterfaceProvidedNetworkProxies.AddItem(
            "InputForConn3", new componentProxyTestEndpoint("server", events), CMN_LOG_LEVEL_RUN_ERROR));
        ASSERT_TRUE(proxy.InterfaceRequiredNetworkProxies.AddItem(
            "Robot", new componentProxyTestEndpoint("client", events), CMN_LOG_LEVEL_RUN_ERROR));
        // The pointer stays usable after AddItem: the map keeps this very object, and the function
        // proxies are put into it afterwards.
        Record * record = new Record;
        ASSERT_TRUE(proxy.FunctionProxyAndEventHandlerProxyMap.AddItem("Robot", record, CMN_LOG_LEVEL_RUN_ERROR));
        record->FunctionVoidProxyMap.AddItem("Home", new componentProxyTestFunction<mtsFunctionVoid>("Home", events),
                                             CMN_LOG_LEVEL_RUN_ERROR);
        record->FunctionWriteProxyMap.AddItem("Move", new componentProxyTestFunction<mtsFunctionWrite>("Move", events),
                                              CMN_LOG_LEVEL_RUN_ERROR);
        record->EventGeneratorWriteProxyMap.AddItem(
            "Moved", new componentProxyTestFunction<mtsFunctionWrite>("Moved", events), CMN_LOG_LEVEL_RUN_ERROR);
        // an empty record under another name
        ASSERT_TRUE(proxy.FunctionProxyAndEventHandlerProxyMap.AddItem("Input", new Record, CMN_LOG_LEVEL_RUN_ERROR));
        EXPECT_TRUE(proxy.FindInterfaceProvidedNetworkProxy("InputForConn3"));
        // "Robot" is a key of the required side's map only; the search looks at the provided side
        // and must not find it.
        EXPECT_FALSE(proxy.FindInterfaceProvidedNetworkProxy("Robot"));
        // Nothing is recorded so far, so the seven entries expected below all come from the
        // proxy's destructor.
        EXPECT_TRUE(events.empty());
    }
    // Both stops come first, then both endpoint deletions, then the proxies in the "Robot" record:
    // void, write, event generator. The empty "Input" record adds no entry.
    EXPECT_EQ((RecordedEvents{"stop server", "stop client", "delete server", "delete client", "delete Home", "delete Move",
                              "delete Moved"}),
              events);
}
