// The registry beside the process's own local manager (standalone "LCM").
#include "mtsManagerGlobalTestFixture.h"

#include <mtsComponent.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>
#include <mtsManagerLocal.h>

namespace {
    typedef std::vector<std::string> Names;
}

TEST(mtsManagerGlobalLocal, LocalManagerAnswersItsProcessName)
{
    mtsManagerLocalInterface * localManager = mtsManagerLocal::GetInstance();
    // The empty argument still yields the name of this process, which the other cases here rely on
    // as "LCM".
    EXPECT_EQ("LCM", localManager->GetProcessName(""));
    EXPECT_FALSE(localManager->IsManagerProxyServer());
}

TEST(mtsManagerGlobalLocal, RefusedRequestsAnswerFailure)
{
    cmnLogCapture capture;
    mtsManagerLocalInterface * localManager = mtsManagerLocal::GetInstance();
    // A refused request must show twice, as a false result and as a log line giving the reason, so
    // each call is followed by a check of the captured text.
    EXPECT_FALSE(localManager->CreateComponentProxy("P.C-END", ""));
    EXPECT_NE(std::string::npos, capture.Text().find("AddComponent: invalid component name: \"P.C-END\""));
    mtsInterfaceCommon::InterfaceProvidedDescription description;
    // The component is looked up before the interface, so the message is about "C" and "I" is
    // never mentioned.
    EXPECT_FALSE(localManager->GetInterfaceProvidedDescription("C", "I", description, ""));
    EXPECT_NE(std::string::npos,
              capture.Text().find("GetInterfaceProvidedDescription: no component \"C\" found in process: \"LCM\""));
}

TEST(mtsManagerGlobalLocal, StandaloneRoad)
{
    // Lets every level of the registry's messages reach the capture. The mask is process-wide, so
    // the end of the case puts the default back.
    cmnClassRegister::SetLogMask("mtsManagerGlobal", CMN_LOG_ALLOW_ALL);
    cmnLogCapture capture;
    mtsManagerGlobal registry;
    mtsManagerLocal * localManager = mtsManagerLocal::GetInstance();
    // The order picks the road: the process is already known by name when its object arrives, so
    // AddProcessObject updates the entry. NetworkedRoad leaves this call out and gets the other
    // behaviour.
    ASSERT_TRUE(registry.AddProcess("LCM"));
    ASSERT_TRUE(registry.AddProcessObject(localManager, false));
    EXPECT_NE(std::string::npos, capture.Text().find("AddProcessObject: updated local manager object"));
    ASSERT_TRUE(registry.AddProcess("Other"));
    EXPECT_EQ(localManager, registry.GetProcessObject("LCM"));
    // "Other" was added by name only, after the object was set, and still resolves to the local
    // manager.
    EXPECT_EQ(localManager, registry.GetProcessObject("Other"));
    // The local manager now stands for every process: no server may take that place.
    managerGlobalTestProcesses server(&registry);
    EXPECT_FALSE(registry.AddProcessObject(&server, true));
    EXPECT_NE(std::string::npos,
              capture.Text().find("AddProcessObject: local manager object has already been registered"));
    cmnClassRegister::SetLogMask("mtsManagerGlobal", CMN_LOG_ALLOW_DEFAULT);
}

TEST(mtsManagerGlobalLocal, NetworkedRoad)
{
    cmnLogCapture capture;
    mtsManagerGlobal registry;
    mtsManagerLocal * localManager = mtsManagerLocal::GetInstance();
    // No AddProcess comes first here, so the object is filed under its own process name, and the
    // next line finds "LCM" although nobody added it by name.
    ASSERT_TRUE(registry.AddProcessObject(localManager, false));
    EXPECT_TRUE(registry.FindProcess("LCM"));
    // Offering the same object again is refused and the first registration stays in force, as the
    // lookup of "LCM" further down shows.
    EXPECT_FALSE(registry.AddProcessObject(localManager, false));
    EXPECT_NE(std::string::npos, capture.Text().find(
        "AddProcessObject: \"local\" local manager object has already been registered"));

    managerGlobalTestProcesses server(&registry);
    // The true marks the object as the server. Its process name is registered along with it.
    ASSERT_TRUE(registry.AddProcessObject(&server, true));
    EXPECT_TRUE(registry.FindProcess("ManagerProxyServer"));
    ASSERT_TRUE(registry.AddProcess("Remote"));
    EXPECT_EQ(localManager, registry.GetProcessObject("LCM"));
    // A process known by name only is reached through the server, while "LCM" above keeps its own
    // object.
    EXPECT_EQ(&server, registry.GetProcessObject("Remote"));
    // The server does not stand in for names that were never added: these give a null pointer and
    // a log line.
    EXPECT_EQ(nullptr, registry.GetProcessObject("Never"));
    EXPECT_NE(std::string::npos, capture.Text().find("GetProcessObject: no process found: \"Never\""));
}

TEST(mtsManagerGlobalLocal, DirectRemovalsOfInterfaces)
{
    cmnClassRegister::SetLogMask("mtsManagerLocal", CMN_LOG_ALLOW_ALL);
    cmnLogCapture capture;
    mtsManagerLocal * localManager = mtsManagerLocal::GetInstance();
    // The manager is given the address of this local object, so the component has to be removed
    // again before the case ends.
    mtsComponent component("Holder");
    ASSERT_TRUE(localManager->AddComponent(&component));
    mtsInterfaceProvided * provided = component.AddInterfaceProvided("Prov");
    ASSERT_NE(nullptr, provided);
    ASSERT_NE(nullptr, component.AddInterfaceRequired("Req"));
    // Each call counts one more user, so the two calls give the counter of 2 from which the
    // removals below count down.
    provided->GetEndUserInterface("first");
    provided->GetEndUserInterface("second");
    ASSERT_EQ(2u, provided->GetUserCounter());

    // Two users: one is counted off and the interface stays; the last one takes it along.
    EXPECT_TRUE(localManager->RemoveInterfaceProvided("Holder", "Prov"));
    EXPECT_NE(std::string::npos,
              capture.Text().find("RemoveInterfaceProvided: decreased active user counter. current counter: 1"));
    // The same pointer comes back, so the first removal left the interface in place and did not
    // rebuild it.
    EXPECT_EQ(provided, component.GetInterfaceProvided("Prov"));
    EXPECT_TRUE(localManager->RemoveInterfaceProvided("Holder", "Prov"));
    EXPECT_NE(std::string::npos, capture.Text().find("RemoveInterfaceProvided: removed provided interface: Holder:Prov"));
    // From here the interface is looked up by name only; the pointer kept in provided is not used
    // after the removal.
    EXPECT_EQ(nullptr, component.GetInterfaceProvided("Prov"));
    EXPECT_FALSE(localManager->RemoveInterfaceProvided("Holder", "Prov"));
    EXPECT_NE(std::string::npos, capture.Text().find("RemoveInterfaceProvided: no provided interface found: Prov"));
    // A missing component and a missing interface both return false, so only the log tells them
    // apart.
    EXPECT_FALSE(localManager->RemoveInterfaceProvided("Nobody", "Prov"));
    EXPECT_NE(std::string::npos, capture.Text().find("RemoveInterfaceProvided: can't find client component: Nobody"));

    // No users are counted here: the unconnected required interface goes at the first call, where
    // the provided one took two.
    EXPECT_TRUE(localManager->RemoveInterfaceRequired("Holder", "Req"));
    EXPECT_NE(std::string::npos, capture.Text().find("RemoveInterfaceRequired: removed provided interface: Holder:Req"));
    EXPECT_EQ(nullptr, component.GetInterfaceRequired("Req"));
    EXPECT_FALSE(localManager->RemoveInterfaceRequired("Holder", "Req"));
    EXPECT_NE(std::string::npos, capture.Text().find("RemoveInterfaceRequired: no required interface found: Req"));
    EXPECT_TRUE(localManager->RemoveComponent("Holder"));
    cmnClassRegister::SetLogMask("mtsManagerLocal", CMN_LOG_ALLOW_DEFAULT);
}
