// A component's side of dynamic component management: functions bound to the manager component
// client's commands and receivers of its events.
#pragma once

#include <mtsComponentState.h>
#include <mtsDescriptionComponentClass.h>
#include <mtsDescriptionConnection.h>
#include <mtsEventQueueingPolicy.h>
#include <mtsEventReceiverWrite.h>
#include <mtsFunctionQualifiedRead.h>
#include <mtsFunctionRead.h>
#include <mtsFunctionWrite.h>
#include <mtsFunctionWriteReturn.h>
#include <mtsInterfaceCommon.h>
#include <mtsInterfaceRequired.h>

#include <cmnClassRegisterMacros.h>
#include <cmnGenericObject.h>

#include <string>
#include <vector>

class mtsComponentStateChange;
class mtsComponentStatusControl;
class mtsDescriptionComponent;

// Built on a component's internal required interface (not owned, may be null), whose owner owns
// this object. Everything starts unbound; InitializeInterfaceInternalRequired registers the
// functions and receivers with the interface under the client's command and event names, and the
// local manager's connection binds them. The interface keeps references to them from then on, so
// this object lives as long as the interface is in use.
//
// Every wrapper runs in the caller's thread and reports by its result and one log line; nothing
// is cached between calls. Write requests are queued to the client and report only whether they
// were queued: an execution result other than "succeeded" or "queued" (an unbound function, a
// full mailbox) is a failure. Forms without a process name act on this process (the local
// manager's process name). One thread at a time uses an object (its receivers take one waiter).
class mtsManagerComponentServices: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef std::vector<std::string> NamesType;

    explicit mtsManagerComponentServices(mtsInterfaceRequired * internalInterfaceRequired);
    ~mtsManagerComponentServices() override;

    // False, with nothing added, without an interface.
    bool InitializeInterfaceInternalRequired(void);

    mtsInterfaceRequired * GetInterfaceRequired(void) const {
        return InternalInterfaceRequired;
    }

    // Component control ---------------------------------------------------------------------------
    // True only when the client created the component. With a constructor argument the component
    // takes the name carried by the argument and the request names it "(serialized)".
    bool ComponentCreate(const std::string & className, const std::string & componentName) const;
    bool ComponentCreate(const std::string & processName, const std::string & className,
                         const std::string & componentName) const;
    bool ComponentCreate(const std::string & className, const cmnGenericObject & constructorArg) const;
    bool ComponentCreate(const std::string & processName, const std::string & className,
                         const cmnGenericObject & constructorArg) const;

    bool ComponentConfigure(const std::string & componentName, const std::string & configuration) const;
    bool ComponentConfigure(const std::string & processName, const std::string & componentName,
                            const std::string & configuration) const;

    // The request always travels with the invalid connection id.
    bool Connect(const std::string & clientComponentName, const std::string & clientInterfaceRequiredName,
                 const std::string & serverComponentName, const std::string & serverInterfaceProvidedName) const;
    bool Connect(const std::string & clientProcessName, const std::string & clientComponentName,
                 const std::string & clientInterfaceRequiredName, const std::string & serverProcessName,
                 const std::string & serverComponentName, const std::string & serverInterfaceProvidedName) const;
    bool Connect(const mtsDescriptionConnection & connection) const;

    bool ComponentDisconnect(const std::string & clientComponentName, const std::string & clientInterfaceRequiredName,
                             const std::string & serverComponentName,
                             const std::string & serverInterfaceProvidedName) const;
    bool ComponentDisconnect(const std::string & clientProcessName, const std::string & clientComponentName,
                             const std::string & clientInterfaceRequiredName, const std::string & serverProcessName,
                             const std::string & serverComponentName,
                             const std::string & serverInterfaceProvidedName) const;
    bool ComponentDisconnect(const mtsDescriptionConnection & connection) const;

    // Through the local manager, not the client: works before the connection too.
    bool Disconnect(unsigned int connectionID) const;

    bool ComponentStart(const std::string & componentName, double delayInSeconds) const;
    bool ComponentStart(const std::string & processName, const std::string & componentName) const;
    bool ComponentStart(const std::string & processName, const std::string & componentName,
                        double delayInSeconds) const;
    bool ComponentStop(const std::string & componentName, double delayInSeconds) const;
    bool ComponentStop(const std::string & processName, const std::string & componentName) const;
    bool ComponentStop(const std::string & processName, const std::string & componentName,
                       double delayInSeconds) const;
    bool ComponentResume(const std::string & componentName, double delayInSeconds) const;
    bool ComponentResume(const std::string & processName, const std::string & componentName,
                         double delayInSeconds) const;

    // "constructed" when nothing answers
    mtsComponentState ComponentGetState(const mtsDescriptionComponent & component) const;
    std::string ComponentGetState(const std::string & componentName) const;
    std::string ComponentGetState(const std::string & processName, const std::string & componentName) const;

    bool LoadLibrary(const std::string & fileName) const;
    bool LoadLibrary(const std::string & processName, const std::string & fileName) const;

    // Log forwarding: the forms without a list act on every process the system knows ------------
    void EnableLogForwarding(void) const;
    void EnableLogForwarding(const NamesType & processNames) const;
    void DisableLogForwarding(void) const;
    void DisableLogForwarding(const NamesType & processNames) const;
    void GetLogForwardingStates(std::vector<char> & states) const;
    void GetLogForwardingStates(const NamesType & processNames, std::vector<char> & states) const;

    // Queries: empty lists, or a description named "ERROR", when nothing answers ----------------
    NamesType GetNamesOfProcesses(void) const;
    NamesType GetNamesOfComponents(const std::string & processName) const;
    bool GetNamesOfInterfaces(const std::string & processName, const std::string & componentName,
                              NamesType & interfaceRequiredNames, NamesType & interfaceProvidedNames) const;
    std::vector<mtsDescriptionConnection> GetListOfConnections(void) const;
    std::vector<mtsDescriptionComponentClass> GetListOfComponentClasses(void) const;
    std::vector<mtsDescriptionComponentClass> GetListOfComponentClasses(const std::string & processName) const;
    mtsInterfaceCommon::InterfaceProvidedDescription
    GetInterfaceProvidedDescription(const std::string & processName, const std::string & componentName,
                                    const std::string & interfaceName) const;
    mtsInterfaceCommon::InterfaceRequiredDescription
    GetInterfaceRequiredDescription(const std::string & processName, const std::string & componentName,
                                    const std::string & interfaceName) const;
    // one difference in seconds per name, 0.0 where nothing answers
    std::vector<double> GetAbsoluteTimeDiffs(const NamesType & processNames) const;

    // Waits. A timeout of 0 looks once; a negative one waits without limit, looking again at least
    // every 3 s, a positive one at least every 0.5 s (an event that came between a look and the
    // wait is found by the next look). Each stage (process, component, state) starts from the
    // whole timeout. Woken by "AddComponentEvent" (process and component) and "ChangeState" (state).
    bool WaitFor(const std::string & processName, double timeoutInSeconds);
    bool WaitFor(const std::string & processName, const std::string & componentName, double timeoutInSeconds);
    bool WaitFor(const std::string & processName, const std::string & componentName, const std::string & stateName,
                 double timeoutInSeconds);

    // Handlers of the client's events, added to the interface under the event's name; true when
    // one was added (the receiver must have been added to the interface first).
    template <class _class>
    bool SetAddComponentEventHandler(void (_class::*method)(const mtsDescriptionComponent &), _class * object,
                                     mtsEventQueueingPolicy queueingPolicy = MTS_EVENT_FOLLOWS_INTERFACE_POLICY) {
        return EventReceivers.AddComponent.SetHandler(method, object, queueingPolicy) != nullptr;
    }
    template <class _class>
    bool SetChangeStateEventHandler(void (_class::*method)(const mtsComponentStateChange &), _class * object,
                                    mtsEventQueueingPolicy queueingPolicy = MTS_EVENT_FOLLOWS_INTERFACE_POLICY) {
        return EventReceivers.ChangeState.SetHandler(method, object, queueingPolicy) != nullptr;
    }
    template <class _class>
    bool SetAddConnectionEventHandler(void (_class::*method)(const mtsDescriptionConnection &), _class * object,
                                      mtsEventQueueingPolicy queueingPolicy = MTS_EVENT_FOLLOWS_INTERFACE_POLICY) {
        return EventReceivers.AddConnection.SetHandler(method, object, queueingPolicy) != nullptr;
    }
    template <class _class>
    bool SetRemoveConnectionEventHandler(void (_class::*method)(const mtsDescriptionConnection &), _class * object,
                                         mtsEventQueueingPolicy queueingPolicy = MTS_EVENT_FOLLOWS_INTERFACE_POLICY) {
        return EventReceivers.RemoveConnection.SetHandler(method, object, queueingPolicy) != nullptr;
    }

protected:
    // true when bound; otherwise the run error "<operation>: invalid function - has not been bound to
    // command"
    bool CheckBound(const mtsFunctionBase & function, const char * operation) const;
    // true when the result is OK; otherwise the run error "<operation>: failed to execute command
    // \"<command>\" (error <result>)", the command being the operation without "Component"
    bool CheckExecuted(const mtsExecutionResult & result, const char * operation) const;
    // A queued write request: executes, checks, and on success logs "<operation>: <requested><payload>"
    // (run verbose) when a text is given.
    bool RequestWrite(mtsFunctionWrite & function, const mtsGenericObject & payload, const char * operation,
                      const char * requested) const;
    bool StatusControl(mtsFunctionWrite & function, const char * operation, const char * requested, int32_t command,
                       const std::string & processName, const std::string & componentName,
                       double delayInSeconds) const;
    bool ComponentCreate(const mtsDescriptionComponent & component) const;
    // The step shared by the waits: true when the name is listed; else waits on the receiver (see
    // WaitFor) and takes the time spent off a positive timeout.
    bool WaitFor(const NamesType & names, const std::string & name, double & timeoutInSeconds,
                 mtsEventReceiverWrite & receiver) const;
    // One stage of a wait: looks with fresh lists from the getter until found or out of time.
    template <class _getNames>
    bool WaitForStage(_getNames getNames, const std::string & name, double timeoutInSeconds,
                      mtsEventReceiverWrite & receiver) const;

    mtsInterfaceRequired * InternalInterfaceRequired;

    // mutable: executing a function changes nothing that the wrappers' callers see
    mutable struct ComponentControlFunctions {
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

    mutable struct LogForwardingFunctions {
        mtsFunctionWrite Enable;
        mtsFunctionWrite Disable;
        mtsFunctionQualifiedRead GetStates;
    } ServiceLogManagement;

    mutable struct QueryFunctions {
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
