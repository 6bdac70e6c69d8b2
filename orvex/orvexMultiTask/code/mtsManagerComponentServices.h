// A component's side of dynamic component management: functions bound to the manager component
// client's commands and receivers of its events.
#pragma once

#include <mtsEventReceiverWrite.h>
#include <mtsFunctionQualifiedRead.h>
#include <mtsFunctionRead.h>
#include <mtsFunctionWrite.h>
#include <mtsFunctionWriteReturn.h>

#include <cmnClassRegisterMacros.h>
#include <cmnGenericObject.h>

class mtsInterfaceRequired;

// Built on a component's internal required interface (not owned, may be null), whose owner owns
// this object. Everything starts unbound; InitializeInterfaceInternalRequired registers the
// functions and receivers with the interface under the client's command and event names, and the
// local manager's connection binds them. The interface keeps references to them from then on, so
// this object lives as long as the interface is in use.
class mtsManagerComponentServices: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    explicit mtsManagerComponentServices(mtsInterfaceRequired * internalInterfaceRequired);
    ~mtsManagerComponentServices() override;

    // False, with nothing added, without an interface.
    bool InitializeInterfaceInternalRequired(void);

    mtsInterfaceRequired * GetInterfaceRequired(void) const {
        return InternalInterfaceRequired;
    }

protected:
    mtsInterfaceRequired * InternalInterfaceRequired;

    struct ComponentControlFunctions {
        mtsFunctionWriteReturn Create;
        mtsFunctionWrite Configure;
        mtsFunctionWrite Connect;
        mtsFunctionWrite Disconnect;
        mtsFunctionWrite Start;
        mtsFunctionWrite Stop;
        mtsFunctionWrite Resume;
        mtsFunctionQualifiedRead GetState;
        mtsFunctionQualifiedRead LoadLibrary;
    } ServiceComponentManagement;

    struct LogForwardingFunctions {
        mtsFunctionWrite Enable;
        mtsFunctionWrite Disable;
        mtsFunctionQualifiedRead GetStates;
    } ServiceLogManagement;

    struct QueryFunctions {
        mtsFunctionRead GetNamesOfProcesses;
        mtsFunctionQualifiedRead GetNamesOfComponents;
        mtsFunctionQualifiedRead GetNamesOfInterfaces;
        mtsFunctionRead GetListOfConnections;
        mtsFunctionQualifiedRead GetListOfComponentClasses;
        mtsFunctionQualifiedRead GetInterfaceProvidedDescription;
        mtsFunctionQualifiedRead GetInterfaceRequiredDescription;
        mtsFunctionQualifiedRead GetAbsoluteTimeDiffs;
    } ServiceGetInfo;

    struct EventReceivers {
        mtsEventReceiverWrite AddComponent;
        mtsEventReceiverWrite AddConnection;
        mtsEventReceiverWrite RemoveConnection;
        mtsEventReceiverWrite ChangeState;
    } EventReceivers;
};
