// The base of every component: a name, a life-cycle state, interfaces, state tables.
#pragma once

#include <mtsComponentState.h>
#include <mtsFunctionWrite.h>
#include <mtsInterfaceQueueingPolicy.h>
#include <mtsRequiredType.h>

#include <cmnClassRegisterMacros.h>
#include <cmnGenericObject.h>
#include <cmnLODMultiplexerStreambuf.h>
#include <cmnNamedMap.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

class mtsComponentStatusControl;
class mtsDescriptionComponent;
class mtsEndUserInterfaceArg;
class mtsEventHandlerList;
class mtsInterfaceInput;
class mtsInterfaceOutput;
class mtsInterfaceProvided;
class mtsInterfaceProvidedOrOutput;
class mtsInterfaceRequired;
class mtsInterfaceRequiredOrInput;
class mtsMailBox;
class mtsManagerComponentServices;
class mtsStateTable;
class mtsTaskContinuous;

// A component without a thread of its own runs in its callers' threads: its provided interfaces do
// not queue unless asked to, and whatever it queues (commands, event handlers) it runs itself with
// ProcessQueuedCommands and ProcessQueuedEventHandlers. Tasks derive from it and replace the life
// cycle and the interface factories.
//
// Registries: provided and output interfaces share one name space, required and input interfaces
// another; every interface of a list is also in the matching map under its own name. The maps
// iterate in name order, the lists in order of addition. The component owns the interfaces in its
// lists: one removed through RemoveInterface* is deleted at once, the others by the destructor.
// State tables stay their owner's (a task's own table is its member).
//
// Threads: the registries are edited while the component is set up or reconnected (the main thread,
// the manager component client's thread, the local manager when a connection drops) and walked by
// the component's own thread. One recursive lock covers maps and lists. ProcessQueuedCommands and
// ProcessQueuedEventHandlers hold it only to step through a list, never while a queued call runs:
// a call may add, connect, disconnect or remove interfaces of this component, or wait for another
// thread that needs the lock. An interface removed while such a walk is under way is blanked in its
// list and deleted when the outermost walk ends, so no walk meets a deleted interface; the walk
// allocates nothing.
//
// Source files: mtsComponent.cpp (identity, life cycle, log file), mtsComponentInterfaces.cpp
// (registries, queued calls) and mtsComponentManagerLink.cpp, the only one that reaches the
// managers (the internal interface, disconnections through the local manager, state changes
// announced to it, the main-task stack).
//
// A component is disconnected before it is destroyed (the local manager's RemoveComponent does it
// for a component it holds); the destructor reports, one line per interface, what is still
// connected, as its users or its provider keep pointers into it.
class mtsComponent: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    mtsComponent(void);
    explicit mtsComponent(const std::string & componentName);
    // Components are never copied: always throws.
    mtsComponent(const mtsComponent & other);
    mtsComponent & operator=(const mtsComponent &) = delete;
    ~mtsComponent() override;

    // "Component name: <name>", then the provided/output and the required/input maps.
    void ToStream(std::ostream & outputStream) const override;
    // the component's own multiplexer once a separate log file is open
    cmnLODMultiplexerStreambuf<char> * GetLogMultiplexer(void) const override;

    const std::string & GetName(void) const {
        return Name;
    }
    void SetName(const std::string & componentName) {
        Name = componentName;
    }
    const mtsComponentState & GetState(void) const {
        return State;
    }
    void GetState(mtsComponentState & state) const {
        state = State;
    }
    bool IsActive(void) const {
        return State == mtsComponentState::ACTIVE;
    }
    bool IsReadyOrLater(void) const {
        return State >= mtsComponentState::READY;
    }
    bool IsFinished(void) const {
        return State == mtsComponentState::FINISHED;
    }
    bool IsFinishingOrLater(void) const {
        return State >= mtsComponentState::FINISHING;
    }

    // Life cycle of a component without a thread: unconditional moves, none can fail.
    virtual void Configure(const std::string & filename = "");
    virtual void Create(void);   // -> READY
    virtual void Start(void);    // -> ACTIVE
    virtual void Suspend(void);  // -> READY
    virtual void Kill(void);     // -> FINISHED
    virtual void Startup(void) {}
    virtual void Cleanup(void) {}
    // never waits: true at once
    virtual bool WaitForState(mtsComponentState desiredState, double timeout);

    // Factories. A plain component's provided interfaces queue only with
    // MTS_COMMANDS_SHOULD_BE_QUEUED (logged: the owner must then empty them).
    virtual mtsInterfaceProvided * AddInterfaceProvided(const std::string & interfaceName,
                                                        mtsInterfaceQueueingPolicy queueingPolicy = MTS_COMMANDS_FOLLOW_COMPONENT_POLICY,
                                                        bool isProxy = false);
    // No component of this system has output or input interfaces: both always refuse.
    virtual mtsInterfaceOutput * AddInterfaceOutput(const std::string & interfaceName);
    virtual mtsInterfaceRequired * AddInterfaceRequired(const std::string & interfaceName,
                                                        mtsRequiredType required = MTS_REQUIRED);
    virtual mtsInterfaceInput * AddInterfaceInput(const std::string & interfaceName);
    // The interface gets the given mailbox (null: handlers run in the event's thread), which stays
    // the caller's.
    mtsInterfaceRequired * AddInterfaceRequired(const std::string & interfaceName, mtsMailBox * mailBox,
                                                mtsRequiredType required);
    // An interface built elsewhere: the component owns it once added; the caller keeps it when it
    // is refused.
    mtsInterfaceRequired * AddInterfaceRequiredExisting(const std::string & interfaceName,
                                                        mtsInterfaceRequired * interfaceRequired);
    mtsInterfaceProvided * AddInterfaceProvidedWithSystemEvents(const std::string & interfaceName,
                                                                mtsInterfaceQueueingPolicy queueingPolicy = MTS_COMMANDS_FOLLOW_COMPONENT_POLICY);
    mtsInterfaceRequired * AddInterfaceRequiredWithSystemEventHandlers(const std::string & interfaceName,
                                                                       mtsRequiredType required = MTS_REQUIRED);

    // Lookups: null when absent.
    mtsInterfaceProvidedOrOutput * GetInterfaceProvidedOrOutput(const std::string & interfaceName) const;
    mtsInterfaceProvided * GetInterfaceProvided(const std::string & interfaceName) const;
    mtsInterfaceRequiredOrInput * GetInterfaceRequiredOrInput(const std::string & interfaceName) const;
    mtsInterfaceRequired * GetInterfaceRequired(const std::string & interfaceName) const;
    // the provided interface a required one is connected to, or null
    mtsInterfaceProvidedOrOutput * GetConnectedInterface(const std::string & requiredInterfaceName) const;
    mtsStateTable * GetStateTable(const std::string & tableName) const;

    // Names in name order (both kinds of a side), or in order of addition (one kind).
    std::vector<std::string> GetNamesOfInterfacesProvided(void) const;
    std::vector<std::string> GetNamesOfInterfacesRequired(void) const;
    std::vector<std::string> GetNamesOfInterfacesProvidedOnly(void) const;
    std::vector<std::string> GetNamesOfInterfacesRequiredOnly(void) const;
    std::vector<std::string> GetNamesOfStateTables(void) const;
    unsigned int GetNumberOfInterfacesProvided(void) const;
    unsigned int GetNumberOfInterfacesRequired(void) const;

    // Removal disconnects the interface's users through the local manager first (unless told to
    // skip), unbinding them at once rather than when the global manager's teardown comes, then
    // deletes it; the lock is not held while the local manager is called. False, with the interface kept, when it is absent, is an end-user
    // copy, or a disconnection fails.
    bool RemoveInterfaceProvided(const std::string & interfaceName, bool skipDisconnect = false);
    bool RemoveInterfaceRequired(const std::string & interfaceName, bool skipDisconnect = false);

    // Registers the table under its name and, when asked, adds the provided interface
    // "StateTable<table name>" that starts and stops its data collection and carries its events.
    bool AddStateTable(mtsStateTable * stateTable, bool addInterfaceProvided = true);

    // The consumer side of the component's mailboxes; each answers how many calls ran.
    unsigned int ProcessQueuedCommands(void);
    unsigned int ProcessQueuedEventHandlers(void);
    // Whether a call waits in a mailbox of the component (a provided interface's copy, or a
    // required interface): read from any thread, for a look that is true only at that moment.
    bool HasQueuedCalls(void);

    // Sends the component's class-level log lines to a file of its own as well (forwardToLogger:
    // also to the process log). Once open it stays; a failed open can be retried.
    void UseSeparateLogFile(const std::string & filename, bool forwardToLogger = false);
    // "<name>-log.txt" and "<name>-<yyyy-mm-dd-hh-mm-ss>-log.txt", the name made safe as a file
    // name (every character outside [A-Za-z0-9_.-] becomes '_').
    void UseSeparateLogFileDefault(bool forwardToLogger = false);
    void UseSeparateLogFileDefaultWithDate(bool forwardToLogger = false);
    static std::string DefaultLogFileName(const std::string & componentName, const std::string & dateTime = "");

    // The internal interface through which the manager components control the component
    // (mtsComponentManagerLink.cpp).
    mtsInterfaceRequired * EnableDynamicComponentManagement(void);
    bool AddInterfaceInternal(bool useManagerComponentServices = false);
    mtsInterfaceProvided * GetInterfaceProvidedToManager(void) const {
        return InterfaceProvidedToManager.load(std::memory_order_acquire);
    }
    mtsManagerComponentServices * GetManagerComponentServices(void) const {
        return ManagerComponentServices;
    }

    // Handlers of the internal interface's commands.
    void InterfaceInternalCommands_GetEndUserInterface(const mtsEndUserInterfaceArg & argin, mtsEndUserInterfaceArg & argout);
    void InterfaceInternalCommands_RemoveEndUserInterface(const mtsEndUserInterfaceArg & argin, mtsEndUserInterfaceArg & argout);
    void InterfaceInternalCommands_AddObserverList(const mtsEventHandlerList & argin, mtsEventHandlerList & argout);
    void InterfaceInternalCommands_RemoveObserverList(const mtsEventHandlerList & argin, mtsEventHandlerList & argout);
    void CreateAndAddComponent(const mtsDescriptionComponent & argin, bool & argout);
    void StartComponentByName(const mtsComponentStatusControl & argin);

protected:
    void CloseLogFile(void);

    // What the tasks ask of the managers (mtsComponentManagerLink.cpp).
    // Sends the internal interface's "ChangeState" event, when that interface exists.
    void AnnounceStateChange(mtsComponentState::Enum newState);
    // true until the local manager's KillAll has run
    static bool ManagerKillAllNotCalled(void);
    static bool IsNameOfInterfaceInternalProvided(const std::string & interfaceName);
    // The local manager's unbinding lock (an empty one without a manager). The manager's walks of
    // every component's interfaces (a proxy or an interface removed on a network thread) hold it,
    // so a task that drops an interface of its own once it is registered holds it too: the
    // interface is not deleted under such a walk.
    static std::unique_lock<std::recursive_mutex> HoldProcessUnbinding(void);
    // A task that runs in the thread that called its Start: pushed on the local manager's stack of
    // main tasks when that thread is the manager's main thread; popped at the end of its thread
    // body when it is the current main task.
    static void EnterAsMainTask(mtsTaskContinuous * task);
    static void LeaveAsMainTask(mtsTaskContinuous * task);
    // For a component that stops for good, on the thread that ran its queued calls (or once none
    // runs them): the mailboxes of every provided interface's copies and of every required
    // interface are closed, so that the calls waiting are dropped, their callers released, and
    // later calls refused; all but keptOpen's, whose callers serve it themselves. Answers how many
    // calls were dropped.
    size_t CloseMailBoxes(const mtsInterfaceProvided * keptOpen);

    std::string Name;
    mtsComponentState State;
    // published whole once made (AddInterfaceInternal), read by the component's running thread
    std::atomic<mtsInterfaceProvided *> InterfaceProvidedToManager;

    bool UseSeparateLogFileFlag;
    cmnLODMultiplexerStreambuf<char> * LoDMultiplexerStreambuf;
    std::ofstream * LogFile;

    // Guards the maps and lists below (see the class comment).
    mutable std::recursive_mutex InterfacesMutex;
    cmnNamedMap<mtsInterfaceProvidedOrOutput> InterfacesProvidedOrOutput;
    std::vector<mtsInterfaceProvided *> InterfacesProvidedList;
    cmnNamedMap<mtsInterfaceRequiredOrInput> InterfacesRequiredOrInput;
    std::vector<mtsInterfaceRequired *> InterfacesRequiredList;
    cmnNamedMap<mtsStateTable> StateTables;

    mtsManagerComponentServices * ManagerComponentServices;
    // generator of the internal interface's "ChangeState" event
    mtsFunctionWrite EventGeneratorChangeState;

private:
    void Initialize(void);
    // the destructor's parts: the services object (manager link), then the interfaces
    void DeleteManagerComponentServices(void);
    void DeleteInterfaces(void);
    // The disconnections of a removal through the local manager (manager link), with the lock
    // held by the caller and let go around each call; false, logged, when the removal must stop.
    bool DisconnectUsersOf(mtsInterfaceProvided * interfaceProvided, const std::string & interfaceName,
                           const std::string & failed);
    bool DisconnectFromProvider(mtsInterfaceRequired * interfaceRequired, const std::string & interfaceName,
                                const std::string & failed);
    // Takes a looked-up interface out of its map and list and deletes it, or, during a walk of the
    // queued calls, blanks it and leaves it to the walk's end; the caller holds the lock.
    template <class _map, class _interface>
    bool Unregister(_map & map, std::vector<_interface *> & list, _interface * item, const std::string & failed,
                    const std::string & removed);
    // The walk of ProcessQueuedCommands and ProcessQueuedEventHandlers over one list.
    template <class _interface>
    unsigned int ProcessMailBoxesOf(const std::vector<_interface *> & list);
    // the interfaces removed during the walk under way, deleted at its end
    std::vector<mtsInterfaceProvided *> & RemovedDuringPass(const mtsInterfaceProvided *) {
        return ProvidedRemovedDuringPass;
    }
    std::vector<mtsInterfaceRequired *> & RemovedDuringPass(const mtsInterfaceRequired *) {
        return RequiredRemovedDuringPass;
    }
    // one line for each interface still connected (destructor)
    void ReportConnectedInterfaces(void) const;

    class QueuedCallPass;
    // walks of the queued calls under way (nested when a call runs another walk); under the lock
    unsigned int PassDepth = 0;
    std::vector<mtsInterfaceProvided *> ProvidedRemovedDuringPass;
    std::vector<mtsInterfaceRequired *> RequiredRemovedDuringPass;
};

// "mtsComponent: <name>": how commands bound to a component's methods name their object.
std::string mtsObjectName(const mtsComponent * component);
