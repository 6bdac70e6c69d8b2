#include "mtsComponentProxyTestHelpers.h"

#include <mtsCommandVoidProxy.h>
#include <mtsCommandVoidProxyForReturnEvent.h>
#include <mtsCommandWriteProxy.h>
#include <mtsFunctionQualifiedReadProxy.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionReadProxy.h>
#include <mtsFunctionVoidReturnProxy.h>
#include <mtsFunctionWriteProxy.h>
#include <mtsFunctionWriteReturnProxy.h>
#include <mtsInterfaceRequiredProxy.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {
    typedef mtsInterfaceCommon::InterfaceRequiredDescription RequiredDescription;
    typedef mtsComponentProxy::FunctionProxyAndEventHandlerProxyMapElement Record;

    const char * const RequiredPrefix = "CreateInterfaceRequiredProxy: ";

    // The controller's required interface as its process describes it: every function kind, one
    // name in two kinds, the two system handlers and write handlers of two classes.
    RequiredDescription RobotDescription(void)
    {
        componentProxyTestTexts texts;
        RequiredDescription description;
        description.InterfaceName = "Robot";
        description.IsRequired = true;
        description.FunctionVoidNames = {"Home"};
        description.FunctionWriteNames = {"Move"};
        description.FunctionReadNames = {"Move", "Position"};
        description.FunctionQualifiedReadNames = {"Scaled"};
        description.FunctionVoidReturnNames = {"Compute"};
        description.FunctionWriteReturnNames = {"Scale"};
        description.EventHandlersVoid = {{"BlockingCommandExecuted"}, {"BlockingCommandReturnExecuted"}, {"Stopped"}};
        description.EventHandlersWrite = {{"Moved", texts.Next(mtsDouble(1.5))},
                                          {"Progress", texts.Next(mtsUInt(7u))},
                                          {"Reached", texts.Next(mtsDouble(2.5))}};
        return description;
    }

    template <class _proxyType, class _baseType>
    bool IsA(const _baseType * object)
    {
        return dynamic_cast<const _proxyType *>(object) != nullptr;
    }
}

// Each function is one object, held by the interface and listed in the record; the handlers are
// proxies that pass events on, the write handlers with prototypes read by one deserializer.
TEST(mtsComponentProxyRequired, BuildsFunctionAndHandlerProxies)
{
    componentProxyTestProxy proxy("ProcessA.CONTROLProxy");
    componentProxyTestLog log(CMN_LOG_ALLOW_ALL);
    ASSERT_TRUE(proxy.CreateInterfaceRequiredProxy(RobotDescription()));
    EXPECT_TRUE(log.Has(std::string(RequiredPrefix) + "added required interface proxy: Robot\n"));
    EXPECT_FALSE(log.Has("failed"));

    mtsInterfaceRequiredProxy * required = dynamic_cast<mtsInterfaceRequiredProxy *>(proxy.GetInterfaceRequired("Robot"));
    ASSERT_NE(nullptr, required);
    EXPECT_EQ(MTS_REQUIRED, required->IsRequired());
    EXPECT_EQ(nullptr, required->GetMailBox());
    Record * record = proxy.FunctionProxyAndEventHandlerProxyMap.GetItem("Robot", CMN_LOG_LEVEL_RUN_ERROR);
    ASSERT_NE(nullptr, record);

    EXPECT_EQ(record->FunctionVoidProxyMap.GetItem("Home", CMN_LOG_LEVEL_RUN_ERROR), required->GetFunctionVoid("Home"));
    EXPECT_TRUE(required->GetFunctionVoid("Home")->GetIsProxy());
    EXPECT_EQ(record->FunctionWriteProxyMap.GetItem("Move", CMN_LOG_LEVEL_RUN_ERROR), required->GetFunctionWrite("Move"));
    EXPECT_TRUE(IsA<mtsFunctionWriteProxy>(required->GetFunctionWrite("Move")));
    // one name in two kinds: two functions
    EXPECT_EQ(record->FunctionReadProxyMap.GetItem("Move", CMN_LOG_LEVEL_RUN_ERROR), required->GetFunctionRead("Move"));
    EXPECT_TRUE(IsA<mtsFunctionReadProxy>(required->GetFunctionRead("Move")));
    EXPECT_EQ((std::vector<std::string>{"Move", "Position"}), record->FunctionReadProxyMap.GetNames());
    EXPECT_TRUE(IsA<mtsFunctionQualifiedReadProxy>(required->GetFunctionQualifiedRead("Scaled")));
    EXPECT_EQ(record->FunctionQualifiedReadProxyMap.GetItem("Scaled", CMN_LOG_LEVEL_RUN_ERROR),
              required->GetFunctionQualifiedRead("Scaled"));
    EXPECT_TRUE(IsA<mtsFunctionVoidReturnProxy>(required->GetFunctionVoidReturn("Compute")));
    EXPECT_EQ(record->FunctionVoidReturnProxyMap.GetItem("Compute", CMN_LOG_LEVEL_RUN_ERROR),
              required->GetFunctionVoidReturn("Compute"));
    EXPECT_TRUE(IsA<mtsFunctionWriteReturnProxy>(required->GetFunctionWriteReturn("Scale")));
    EXPECT_EQ(record->FunctionWriteReturnProxyMap.GetItem("Scale", CMN_LOG_LEVEL_RUN_ERROR),
              required->GetFunctionWriteReturn("Scale"));

    EXPECT_TRUE(IsA<mtsCommandVoidProxyForReturnEvent>(required->GetEventHandlerVoid("BlockingCommandReturnExecuted")));
    for (const char * name : {"BlockingCommandExecuted", "Stopped"}) {
        EXPECT_TRUE(IsA<mtsCommandVoidProxy>(required->GetEventHandlerVoid(name))) << name;
        EXPECT_FALSE(IsA<mtsCommandVoidProxyForReturnEvent>(required->GetEventHandlerVoid(name))) << name;
    }
    // the third prototype carries only the class id that the first one announced
    const struct {
        const char * Name;
        double Value;
    } handlers[] = {{"Moved", 1.5}, {"Progress", 7.0}, {"Reached", 2.5}};
    for (const auto & expected : handlers) {
        const mtsCommandWriteBase * handler = required->GetEventHandlerWrite(expected.Name);
        ASSERT_TRUE(IsA<mtsCommandWriteProxy>(handler)) << expected.Name;
        const mtsGenericObject * prototype = handler->GetArgumentPrototype();
        ASSERT_NE(nullptr, prototype) << expected.Name;
        const mtsDouble * number = dynamic_cast<const mtsDouble *>(prototype);
        const mtsUInt * count = dynamic_cast<const mtsUInt *>(prototype);
        EXPECT_EQ(expected.Value, number ? number->Value : (count ? count->Value : -1.0)) << expected.Name;
    }
}

TEST(mtsComponentProxyRequired, EmptyDescription)
{
    componentProxyTestProxy proxy("ProcessA.CONTROLProxy");
    RequiredDescription empty;
    empty.InterfaceName = "Robot";
    ASSERT_TRUE(proxy.CreateInterfaceRequiredProxy(empty));
    mtsInterfaceRequired * required = proxy.GetInterfaceRequired("Robot");
    ASSERT_NE(nullptr, required);
    EXPECT_EQ(MTS_OPTIONAL, required->IsRequired());
    EXPECT_TRUE(required->GetNamesOfFunctions().empty());
    EXPECT_TRUE(required->GetNamesOfEventHandlersVoid().empty());
    EXPECT_TRUE(required->GetNamesOfEventHandlersWrite().empty());
    Record * record = proxy.FunctionProxyAndEventHandlerProxyMap.GetItem("Robot", CMN_LOG_LEVEL_RUN_ERROR);
    ASSERT_NE(nullptr, record);
    EXPECT_TRUE(record->FunctionVoidProxyMap.GetNames().empty());
}

// Every failure removes the interface and frees what the call made, with one init-error line
// after the messages of the refusing maps.
TEST(mtsComponentProxyRequired, FailuresLeaveNothingBehind)
{
    struct Case {
        const char * Title;
        std::function<void(RequiredDescription &)> Fill;
        std::vector<std::string> Lines;  // in order
    };
    const std::vector<Case> cases = {
        {"a write function twice", [](RequiredDescription & d) { d.FunctionWriteNames.push_back("Move"); },
         {"AddItem: map \"FunctionWriteProxyMap\" already contains an item named \"Move\".",
          std::string("E- Class mtsComponentProxy: ") + RequiredPrefix + "failed to add write function proxy: \"Move\"\n"}},
        {"a write-return function twice", [](RequiredDescription & d) { d.FunctionWriteReturnNames.push_back("Scale"); },
         {std::string(RequiredPrefix) + "failed to add write return function proxy: \"Scale\"\n"}},
        {"a void handler twice", [](RequiredDescription & d) { d.EventHandlersVoid.push_back({"Stopped"}); },
         {"already contains an item named \"Stopped\".",
          std::string(RequiredPrefix) + "failed to add void event handler proxy: \"Stopped\"\n"}},
        {"a write handler twice", [](RequiredDescription & d) { d.EventHandlersWrite.push_back(d.EventHandlersWrite[0]); },
         {std::string(RequiredPrefix) + "failed to add write event handler proxy: \"Moved\"\n"}},
        {"a prototype of an unregistered class",
         [](RequiredDescription & d) { d.EventHandlersWrite[1].ArgumentPrototypeSerialized = componentProxyTestTexts::Record("NoSuchClass", 5); },
         {std::string(RequiredPrefix) + "write command argument deserialization failed: "
              + "cmnDeSerializer::DeSerializeServices: Class name doesn't match any existing one:NoSuchClass\n",
          std::string(RequiredPrefix) + "failed to create event write handler proxy: Progress\n"}},
        {"an empty prototype", [](RequiredDescription & d) { d.EventHandlersWrite[0].ArgumentPrototypeSerialized.clear(); },
         {std::string(RequiredPrefix) + "write command argument deserialization failed: ",
          std::string(RequiredPrefix) + "failed to create event write handler proxy: Moved\n"}},
    };
    for (const Case & test : cases) {
        SCOPED_TRACE(test.Title);
        componentProxyTestProxy proxy("ProcessA.CONTROLProxy");
        RequiredDescription description = RobotDescription();
        test.Fill(description);
        componentProxyTestLog log;
        EXPECT_FALSE(proxy.CreateInterfaceRequiredProxy(description));
        EXPECT_TRUE(log.HasInOrder(test.Lines));
        EXPECT_EQ(nullptr, proxy.GetInterfaceRequired("Robot"));
        EXPECT_TRUE(proxy.FunctionProxyAndEventHandlerProxyMap.GetNames().empty());
        // the name is free again
        EXPECT_TRUE(proxy.CreateInterfaceRequiredProxy(RobotDescription()));
    }
}

TEST(mtsComponentProxyRequired, TakenNamesAndRecords)
{
    componentProxyTestProxy proxy("ProcessA.CONTROLProxy");
    componentProxyTestLog log;
    ASSERT_TRUE(proxy.CreateInterfaceRequiredProxy(RobotDescription()));
    mtsInterfaceRequired * first = proxy.GetInterfaceRequired("Robot");
    Record * firstRecord = proxy.FunctionProxyAndEventHandlerProxyMap.GetItem("Robot", CMN_LOG_LEVEL_RUN_ERROR);
    RequiredDescription other;
    other.InterfaceName = "Robot";
    EXPECT_FALSE(proxy.CreateInterfaceRequiredProxy(other));
    EXPECT_TRUE(log.Has(std::string("E- Class mtsComponentProxy: ") + RequiredPrefix
                        + "failed to add required interface proxy: Robot\n"));
    EXPECT_EQ(first, proxy.GetInterfaceRequired("Robot"));
    EXPECT_EQ(firstRecord, proxy.FunctionProxyAndEventHandlerProxyMap.GetItem("Robot", CMN_LOG_LEVEL_RUN_ERROR));

    // a record left under the name: the new interface is removed again, the record stays as it was
    componentProxyTestProxy stale("ProcessA.CONTROLProxy");
    Record * staleRecord = new Record;
    ASSERT_TRUE(stale.FunctionProxyAndEventHandlerProxyMap.AddItem("Robot", staleRecord, CMN_LOG_LEVEL_RUN_ERROR));
    log.Clear();
    EXPECT_FALSE(stale.CreateInterfaceRequiredProxy(RobotDescription()));
    EXPECT_TRUE(log.Has(std::string(RequiredPrefix) + "failed to add proxy map: Robot\n")) << log.Text();
    EXPECT_EQ(nullptr, stale.GetInterfaceRequired("Robot"));
    EXPECT_EQ(staleRecord, stale.FunctionProxyAndEventHandlerProxyMap.GetItem("Robot", CMN_LOG_LEVEL_RUN_ERROR));
    EXPECT_TRUE(staleRecord->FunctionVoidProxyMap.GetNames().empty());
    // once it is gone, the same build succeeds
    ASSERT_TRUE(stale.FunctionProxyAndEventHandlerProxyMap.RemoveItem("Robot", CMN_LOG_LEVEL_RUN_ERROR));
    delete staleRecord;
    EXPECT_TRUE(stale.CreateInterfaceRequiredProxy(RobotDescription()));
}

TEST(mtsComponentProxyRequired, RemovalWithoutNetworkClient)
{
    componentProxyTestProxy proxy("ProcessA.CONTROLProxy");
    ASSERT_TRUE(proxy.CreateInterfaceRequiredProxy(RobotDescription()));
    componentProxyTestLog log;
    EXPECT_FALSE(proxy.RemoveInterfaceRequiredProxy("Robot"));
    EXPECT_EQ("E- Class mtsComponentProxy: RemoveInterfaceRequiredProxy: cannot find proxy client Robot in proxy "
              "component ProcessA.CONTROLProxy\n",
              log.Text());
    EXPECT_NE(nullptr, proxy.GetInterfaceRequired("Robot"));
    EXPECT_NE(nullptr, proxy.FunctionProxyAndEventHandlerProxyMap.GetItem("Robot", CMN_LOG_LEVEL_RUN_ERROR));
}

TEST(mtsComponentProxyRequired, NameOfInterfaceForConnection)
{
    const struct {
        const char * Name;
        uint32_t ConnectionID;
        const char * Expected;
    } cases[] = {{"Input", 0, "InputForConn0"},
                 {"Input", 3, "InputForConn3"},
                 {"Input", std::numeric_limits<uint32_t>::max(), "InputForConn4294967295"},
                 {"", 10, "ForConn10"}};
    for (const auto & test : cases) {
        EXPECT_EQ(test.Expected, mtsComponentProxy::GetNameOfInterfaceForConnection(test.Name, test.ConnectionID));
    }
}
