// Constants and name strings the framework builds before the program entry, as different units
// of one program see them.
#include "sysConstantsSeen.h"

#include <mtsComponent.h>
#include <mtsDescriptionConnection.h>
#include <mtsManagerComponentBase.h>
#include <mtsProxyBaseCommon.h>

#include <cmnUnits.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
    // The braces fill the fields in declaration order, so this list must keep the order of
    // sysConstantsSeen and of the matching list in sysConstantsSeen.cpp; ServerKeepAlivePeriod
    // lands in ServerCheckPeriod. At namespace scope the values are copied before the test runs,
    // so a constant that was not yet computed at that moment would be caught here as 0.
    const sysConstantsSeen SeenInThisUnit = {cmnMillisecond, mtsDescriptionConnection::InvalidConnectionID,
                                             mtsProxyBaseCommon<mtsComponent>::ClientKeepAlivePeriod,
                                             mtsProxyBaseCommon<mtsComponent>::ServerKeepAlivePeriod};
}

// Both copies are held against literals rather than against each other, so two units that agree on
// a wrong value fail as well.
TEST(sysConstants, EveryUnitSeesTheSameValues)
{
    // The list holds copies of both structs and lives until the loop ends, so the reference stays
    // valid for the value returned by the call. This unit's copy is checked first, then the
    // other's.
    for (const sysConstantsSeen & seen : {SeenInThisUnit, sysConstantsSeenInAnotherUnit()}) {
        EXPECT_EQ(0.001, seen.Millisecond);
        // 2147483647 is 2^31 - 1, the largest signed 32-bit value, although the field is unsigned;
        // the u suffix keeps both sides of the comparison unsigned.
        EXPECT_EQ(2147483647u, seen.InvalidConnectionID);
        // Pinned on its own because the ratio below would also hold for two periods of 0.
        EXPECT_EQ(1.0, seen.ClientKeepAlivePeriod);
        // computed from the keep-alive period, not written down
        EXPECT_EQ(1.5 * seen.ClientKeepAlivePeriod, seen.ServerCheckPeriod);
        // 1.5 * 1.0 is exact in binary floating point, so plain equality works without a
        // tolerance.
        EXPECT_EQ(1.5, seen.ServerCheckPeriod);
    }
}

// The manager components' names, in the order they are built: component names, interface names,
// command names, event names.
TEST(sysConstants, ManagerComponentNames)
{
    typedef mtsManagerComponentBase Base;
    // The two substr calls keep just the fixed beginnings, 26 characters for
    // "InterfaceComponentRequired" and 20 for "InterfaceGCMRequired"; what follows them is not
    // compared. A shorter name comes back whole and fails in the comparison instead of throwing.
    const std::vector<std::string> names = {
        Base::GetNameOfManagerComponentServer(),
        Base::GetNameOfManagerComponentClientFor(""),
        Base::GetNameOfInterfaceInternalProvided(),
        Base::GetNameOfInterfaceInternalRequired(),
        Base::GetNameOfInterfaceComponentProvided(),
        Base::GetNameOfInterfaceComponentRequiredFor("").substr(0, 26),
        Base::GetNameOfInterfaceLCMProvided(),
        Base::GetNameOfInterfaceLCMRequired(),
        Base::GetNameOfInterfaceGCMProvided(),
        Base::GetNameOfInterfaceGCMRequiredFor("").substr(0, 20),
        Base::CommandNames::ComponentCreate,
        Base::CommandNames::ComponentConfigure,
        Base::CommandNames::ComponentConnect,
        Base::CommandNames::ComponentDisconnect,
        Base::CommandNames::ComponentStart,
        Base::CommandNames::ComponentStop,
        Base::CommandNames::ComponentResume,
        Base::CommandNames::ComponentGetState,
        Base::CommandNames::GetNamesOfProcesses,
        Base::CommandNames::GetNamesOfComponents,
        Base::CommandNames::GetNamesOfInterfaces,
        Base::CommandNames::GetListOfConnections,
        Base::CommandNames::GetListOfComponentClasses,
        Base::CommandNames::GetInterfaceProvidedDescription,
        Base::CommandNames::GetInterfaceRequiredDescription,
        Base::CommandNames::GetEndUserInterface,
        Base::CommandNames::AddObserverList,
        Base::CommandNames::RemoveEndUserInterface,
        Base::CommandNames::RemoveObserverList,
        Base::CommandNames::LoadLibrary,
        Base::CommandNames::GetLogForwardingStates,
        Base::CommandNames::EnableLogForwarding,
        Base::CommandNames::DisableLogForwarding,
        Base::CommandNames::GetAbsoluteTimeDiffs,
        Base::EventNames::AddComponent,
        Base::EventNames::AddConnection,
        Base::EventNames::RemoveConnection,
        Base::EventNames::ChangeState,
    };
    // Compared position by position, so a new name goes at the same place in both lists. Some
    // texts differ from their members: ComponentConnect is "Connect", and three of the events end
    // in "Event" while ChangeState does not. The extra parentheses keep the macro from splitting
    // its arguments at the commas inside the braces.
    EXPECT_EQ((std::vector<std::string>{
                  "MCS", "_MCC",
                  "InterfaceInternalProvided", "InterfaceInternalRequired",
                  "InterfaceComponentProvided", "InterfaceComponentRequired",
                  "InterfaceLCMProvided", "InterfaceLCMRequired",
                  "InterfaceGCMProvided", "InterfaceGCMRequired",
                  "ComponentCreate", "ComponentConfigure", "Connect", "Disconnect", "ComponentStart",
                  "ComponentStop", "ComponentResume", "ComponentGetState", "GetNamesOfProcesses",
                  "GetNamesOfComponents", "GetNamesOfInterfaces", "GetListOfConnections",
                  "GetListOfComponentClasses", "GetInterfaceProvidedDescription",
                  "GetInterfaceRequiredDescription", "GetEndUserInterface", "AddObserverList",
                  "RemoveEndUserInterface", "RemoveObserverList", "LoadLibrary", "GetLogForwardingStates",
                  "EnableLogForwarding", "DisableLogForwarding", "GetAbsoluteTimeDiffs",
                  "AddComponentEvent", "AddConnectionEvent", "RemoveConnectionEvent", "ChangeState"}),
              names);
    // "Connect" and "Disconnect" are one command each: no other name repeats them.
    EXPECT_EQ(1, std::count(names.begin(), names.end(), "Connect"));
    // count compares whole strings, so "Disconnect" does not add to the count of "Connect", nor
    // does "AddConnectionEvent".
    EXPECT_EQ(1, std::count(names.begin(), names.end(), "Disconnect"));
}
