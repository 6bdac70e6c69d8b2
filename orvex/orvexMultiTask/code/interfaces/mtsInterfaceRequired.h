// The using side of a connection between components: the functions, event receivers and event
// handlers a component needs from another component's provided interface.
#pragma once

#include <mtsCallableVoidMethod.h>
#include <mtsCommandQueuedWrite.h>
#include <mtsCommandWrite.h>
#include <mtsCommandWriteGeneric.h>
#include <mtsEventHandlerList.h>
#include <mtsEventQueueingPolicy.h>
#include <mtsEventReceiverVoid.h>
#include <mtsEventReceiverWrite.h>
#include <mtsInterfaceCommon.h>
#include <mtsInterfaceRequiredOrInput.h>
#include <mtsRequiredType.h>

#include <cmnClassRegisterMacros.h>
#include <cmnNamedMap.h>
#include <osaThreadSignal.h>

#include <atomic>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class mtsCallableVoidBase;
class mtsCommandVoid;
class mtsCommandWriteBase;
class mtsFunctionBase;
class mtsFunctionQualifiedRead;
class mtsFunctionRead;
class mtsFunctionVoid;
class mtsFunctionVoidReturn;
class mtsFunctionWrite;
class mtsFunctionWriteReturn;
class mtsInterfaceProvided;
class mtsMailBox;

// Registration. The owner registers, by name, one function per command it calls (six maps, one per
// kind: a name may recur across kinds), receivers of the events it waits for, and handlers of the
// events it is called back by. A handler and a receiver of one event name are linked: the
// receiver runs the handler. Functions, receivers, the mailbox and the objects whose methods are
// called belong to the owner, but for a mailbox the owner hands over (KeepMailBox: a task's own,
// which serves this interface alone); the interface owns the records, the handler commands and callables
// it builds, and releases them when it is destroyed (a handler removed from the maps stays alive,
// since a provider may still hold it as an observer). Destroy it after it was disconnected and its
// observers removed.
//
// Queueing. An interface with a mailbox queues its handlers by default: the provider's thread only
// stores each call, and the owner runs them in its own thread (ProcessMailBoxes). A call the
// mailbox or the handler's queue cannot take is dropped by the event, and logged naming the
// handler.
//
// Blocking calls. Every void, write, void-return and write-return function shares the interface's
// thread signal; the system handlers "BlockingCommandExecuted" and "BlockingCommandReturnExecuted"
// (AddSystemEventHandlers) raise it from the provider's thread. So the blocking calls of one
// interface come from one thread, one at a time: the owner's.
//
// Connecting (ConnectTo, or its steps GetEventList, CheckEventList and BindCommands) makes every
// receiver and handler an observer of the event of its name in the provider's end-user copy made
// for this interface, then binds every function to the command of its name and kind there. The
// functions come last: a thread that finds the interface connected may call at once, and a
// blocking call's completion reaches it only through the system handlers. Entries marked
// MTS_REQUIRED decide whether the connection succeeds; every entry is tried and every missing one
// reported. Connecting and disconnecting may run while the provider fires its events.
//
// Threads: the maps are filled and changed by the owner, before and between connections; the sizes
// may change only while not connected. Calls through functions and events never look names up.
class mtsInterfaceRequired: public mtsInterfaceRequiredOrInput
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    // One registered function or receiver, with whether it must be bound (registered).
    template <class _pointerType>
    class FunctionOrReceiverInfo
    {
    public:
        FunctionOrReceiverInfo(_pointerType & object, mtsRequiredType required):
            Pointer(&object),
            Required(required)
        {}
        // functions only
        bool Detach(void) {
            return Pointer->Detach();
        }
        // the object's own text, then " (required)" or " (optional)"
        void ToStream(std::ostream & outputStream) const {
            Pointer->ToStream(outputStream);
            outputStream << (Required != MTS_OPTIONAL ? " (required)" : " (optional)");
        }

        _pointerType * Pointer;
        mtsRequiredType Required;
    };
    typedef FunctionOrReceiverInfo<mtsFunctionBase> FunctionInfo;
    typedef FunctionOrReceiverInfo<mtsEventReceiverVoid> ReceiverVoidInfo;
    typedef FunctionOrReceiverInfo<mtsEventReceiverWrite> ReceiverWriteInfo;

    // The mailbox (may be null: handlers are then not queued) stays the caller's.
    mtsInterfaceRequired(const std::string & interfaceName, mtsComponent * component, mtsMailBox * mailBox,
                         mtsRequiredType required = MTS_REQUIRED);
    ~mtsInterfaceRequired() override;

    // The interface's mailbox, given at construction, is the interface's from now on: it is deleted
    // with the interface, after the handlers that queue into it. A component that adds and removes
    // such interfaces for the peers that come and go (the manager components) keeps nothing of them.
    void KeepMailBox(std::unique_ptr<mtsMailBox> mailBox);

    // "Required Interface name: <full name>", then the void, read, write and qualified-read
    // functions and the void and write handlers, one line each
    void ToStream(std::ostream & outputStream) const override;

    // Connecting -----------------------------------------------------------------------------------
    // the end-user copy the functions are bound to, or null
    mtsInterfaceProvidedOrOutput * GetConnectedInterface(void) const override;
    // always true: whether the names match is found out by connecting
    bool CouldConnectTo(mtsInterfaceProvidedOrOutput * interfaceProvidedOrOutput) override;
    // The whole connection, in the caller's thread: asks the provided interface for a copy for this
    // interface, binds the functions to it and adds the observers. True when every required entry
    // was bound or registered. A provided interface that gives no copy changes nothing; otherwise
    // the interface is connected afterwards, also when required entries are missing.
    bool ConnectTo(mtsInterfaceProvidedOrOutput * interfaceProvidedOrOutput) override;
    // DetachCommands
    bool Disconnect(void) override;
    // Binds every function to the copy's command of its name and kind (unbound when there is none)
    // and makes the copy the connected interface; false when a required function stayed unbound.
    bool BindCommands(mtsInterfaceProvided * interfaceProvided);
    // Refills the list (its Provided kept) with what to observe: receivers first, as registered,
    // then the handlers that no receiver runs, as optional. Hands each handler to the receiver of
    // its name, when there is one.
    void GetEventList(mtsEventHandlerList & eventList);
    // Logs each entry's outcome; false when a required entry failed.
    bool CheckEventList(mtsEventHandlerList & eventList) const;
    // Unbinds every function and forgets the connected interface; the observers are the caller's
    // to remove (with the list of GetEventList). Always true.
    bool DetachCommands(void);

    // Names ------------------------------------------------------------------------------------------
    // void, void-return, write, write-return, read, then qualified-read names, each kind in
    // ascending order
    virtual std::vector<std::string> GetNamesOfFunctions(void) const;
    virtual std::vector<std::string> GetNamesOfFunctionsVoid(void) const;
    virtual std::vector<std::string> GetNamesOfFunctionsVoidReturn(void) const;
    virtual std::vector<std::string> GetNamesOfFunctionsWrite(void) const;
    virtual std::vector<std::string> GetNamesOfFunctionsWriteReturn(void) const;
    virtual std::vector<std::string> GetNamesOfFunctionsRead(void) const;
    virtual std::vector<std::string> GetNamesOfFunctionsQualifiedRead(void) const;
    virtual std::vector<std::string> GetNamesOfEventHandlersVoid(void) const;
    virtual std::vector<std::string> GetNamesOfEventHandlersWrite(void) const;
    // null (run-debug line) when there is none
    virtual mtsCommandVoid * GetEventHandlerVoid(const std::string & eventName) const;
    virtual mtsCommandWriteBase * GetEventHandlerWrite(const std::string & eventName) const;

    // Sizes -----------------------------------------------------------------------------------------
    // Only on an interface with a mailbox that is not connected (else logged, false). The mailbox
    // is resized at once; the argument queues size serves the queued handlers added afterwards.
    bool SetMailBoxSize(unsigned int size);
    bool SetArgumentQueuesSize(unsigned int size);
    // both, the second only when the first was done
    bool SetMailBoxAndArgumentQueuesSize(unsigned int size);
    unsigned int GetMailBoxSize(void) const {
        return MailBoxSize;
    }
    unsigned int GetArgumentQueuesSize(void) const {
        return ArgumentQueuesSize;
    }
    mtsMailBox * GetMailBox(void) const {
        return MailBox;
    }
    osaThreadSignal * GetThreadSignal(void) {
        return &ThreadSignal;
    }

    // Functions and receivers ----------------------------------------------------------------------
    // False (run error from the map) when the name is taken in that kind's map. Every kind but the
    // reads gets the interface's thread signal.
    bool AddFunction(const std::string & functionName, mtsFunctionVoid & function, mtsRequiredType required = MTS_REQUIRED);
    bool AddFunction(const std::string & functionName, mtsFunctionVoidReturn & function, mtsRequiredType required = MTS_REQUIRED);
    bool AddFunction(const std::string & functionName, mtsFunctionWrite & function, mtsRequiredType required = MTS_REQUIRED);
    bool AddFunction(const std::string & functionName, mtsFunctionWriteReturn & function, mtsRequiredType required = MTS_REQUIRED);
    bool AddFunction(const std::string & functionName, mtsFunctionRead & function, mtsRequiredType required = MTS_REQUIRED);
    bool AddFunction(const std::string & functionName, mtsFunctionQualifiedRead & function, mtsRequiredType required = MTS_REQUIRED);
    // Names the receiver after the event and ties it to this interface first.
    bool AddEventReceiver(const std::string & eventName, mtsEventReceiverVoid & receiver, mtsRequiredType required = MTS_REQUIRED);
    bool AddEventReceiver(const std::string & eventName, mtsEventReceiverWrite & receiver, mtsRequiredType required = MTS_REQUIRED);

    // null (init error from the map) when there is none of that kind
    mtsFunctionVoid * GetFunctionVoid(const std::string & functionName) const;
    mtsFunctionVoidReturn * GetFunctionVoidReturn(const std::string & functionName) const;
    mtsFunctionWrite * GetFunctionWrite(const std::string & functionName) const;
    mtsFunctionWriteReturn * GetFunctionWriteReturn(const std::string & functionName) const;
    mtsFunctionRead * GetFunctionRead(const std::string & functionName) const;
    mtsFunctionQualifiedRead * GetFunctionQualifiedRead(const std::string & functionName) const;

    // Event handlers ---------------------------------------------------------------------------------
    // Whether a handler added with the policy is queued; the names serve the log.
    bool UseQueueBasedOnInterfacePolicy(mtsEventQueueingPolicy queueingPolicy, const std::string & methodName,
                                        const std::string & eventName);
    // Each answers the handler registered under the event's name afterwards: the new one, or the
    // one already there (the new one is then dropped), or null when a queued handler was asked of
    // an interface without mailbox. The interface owns the callable from then on.
    mtsCommandVoid * AddEventHandlerVoid(mtsCallableVoidBase * callable, const std::string & eventName,
                                         mtsEventQueueingPolicy queueingPolicy = MTS_EVENT_FOLLOWS_INTERFACE_POLICY);
    template <class _class, class _methodType>
    mtsCommandVoid * AddEventHandlerVoid(_methodType method, _class * object, const std::string & eventName,
                                         mtsEventQueueingPolicy queueingPolicy = MTS_EVENT_FOLLOWS_INTERFACE_POLICY) {
        return AddEventHandlerVoid(new mtsCallableVoidMethod<_class>(method, object), eventName, queueingPolicy);
    }
    // the payload's prototype is a default _argumentType
    template <class _class, class _argumentType>
    mtsCommandWriteBase * AddEventHandlerWrite(void (_class::*method)(const _argumentType &), _class * object,
                                               const std::string & eventName,
                                               mtsEventQueueingPolicy queueingPolicy = MTS_EVENT_FOLLOWS_INTERFACE_POLICY) {
        const bool queued = UseQueueBasedOnInterfacePolicy(queueingPolicy, "AddEventHandlerWrite", eventName);
        return AddEventHandlerWrite(new mtsCommandWrite<_class, _argumentType>(method, object, eventName, _argumentType()),
                                    queued, QueuedWriteFactory<_argumentType>);
    }
    // The same for a method taking any generic object: the handler has no prototype of its own and
    // takes the event's when it becomes an observer; queued, its arguments are queued generically.
    template <class _class>
    mtsCommandWriteBase * AddEventHandlerWriteGeneric(void (_class::*method)(const mtsGenericObject &), _class * object,
                                                      const std::string & eventName,
                                                      mtsEventQueueingPolicy queueingPolicy = MTS_EVENT_FOLLOWS_INTERFACE_POLICY) {
        const bool queued = UseQueueBasedOnInterfacePolicy(queueingPolicy, "AddEventHandlerWriteGeneric", eventName);
        return AddEventHandlerWrite(new mtsCommandWriteGeneric<_class>(method, object, eventName, nullptr),
                                    queued, QueuedWriteGenericFactory, "write generic");
    }
    // A ready handler, added as it is and never queued: the handlers of a required-interface proxy,
    // which pass events on to another process. The interface owns it once added; false (run error
    // from the map) when the name is taken, and the handler stays the caller's.
    bool AddEventHandlerVoidExisting(const std::string & eventName, mtsCommandVoid * handler);
    bool AddEventHandlerWriteExisting(const std::string & eventName, mtsCommandWriteBase * handler);
    // Unlists the handler and clears the receiver's of that name; the handler stays alive and, when
    // connected, an observer of the event. False (init warning) when there is none.
    bool RemoveEventHandlerVoid(const std::string & eventName);
    bool RemoveEventHandlerWrite(const std::string & eventName);
    // Hands the handler (may be null) to the receiver of that name; false when there is none.
    bool SetEventReceiverHandlerVoid(const std::string & eventName, mtsCommandVoid * handler);
    bool SetEventReceiverHandlerWrite(const std::string & eventName, mtsCommandWriteBase * handler);
    void DisableAllEventHandlers(void);
    void EnableAllEventHandlers(void);

    // The two handlers that end the blocking calls, never queued; false (logged) when either could
    // not be added.
    bool AddSystemEventHandlers(void);
    void BlockingCommandExecutedHandler(void);
    void BlockingCommandReturnExecutedHandler(void);

    // Owner: runs the queued handler calls until the mailbox is empty; how many ran.
    unsigned int ProcessMailBoxes(void);

    // Fills all but the name, which the caller set: the required flag, the function names by kind,
    // the handlers with their payload prototypes written by one serializer.
    void GetDescription(mtsInterfaceCommon::InterfaceRequiredDescription & requiredInterfaceDescription) const;

private:
    typedef cmnNamedMap<FunctionInfo> FunctionMap;
    // builds the queued wrapper of a write handler for its payload type
    typedef mtsCommandWriteBase * (*QueuedWriteFactoryType)(mtsMailBox * mailBox, mtsCommandWriteBase * actualCommand,
                                                           size_t size);
    template <class _argumentType>
    static mtsCommandWriteBase * QueuedWriteFactory(mtsMailBox * mailBox, mtsCommandWriteBase * actualCommand, size_t size);
    static mtsCommandWriteBase * QueuedWriteGenericFactory(mtsMailBox * mailBox, mtsCommandWriteBase * actualCommand,
                                                           size_t size);

    // kind: how the log names the handler ("write", "write generic")
    mtsCommandWriteBase * AddEventHandlerWrite(mtsCommandWriteBase * actualCommand, bool queued,
                                               QueuedWriteFactoryType makeQueued, const char * kind = "write");
    template <class _functionType>
    bool AddFunctionTo(FunctionMap & map, const std::string & functionName, _functionType & function,
                       mtsRequiredType required, bool waits);
    template <class _functionType>
    _functionType * GetFunctionFrom(const FunctionMap & map, const std::string & functionName) const;
    template <class _functionType, class _lookupType>
    bool BindKind(FunctionMap & map, const char * word, mtsInterfaceProvided * interfaceProvided, _lookupType lookup);
    template <class _commandType>
    _commandType * Keep(_commandType * command);
    // whether a size may change now; logs why not
    bool SizeMayChange(const char * methodName, const char * what) const;

    mtsMailBox * MailBox;
    // MailBox when it was handed over; destroyed after KeptCommands, whose queued handlers use it
    std::unique_ptr<mtsMailBox> KeptMailBox;
    std::atomic<mtsInterfaceProvided *> ConnectedInterface;
    unsigned int MailBoxSize;
    unsigned int ArgumentQueuesSize;
    osaThreadSignal ThreadSignal;

    FunctionMap FunctionsVoid;
    FunctionMap FunctionsVoidReturn;
    FunctionMap FunctionsWrite;
    FunctionMap FunctionsWriteReturn;
    FunctionMap FunctionsRead;
    FunctionMap FunctionsQualifiedRead;
    cmnNamedMap<ReceiverVoidInfo> EventReceiversVoid;
    cmnNamedMap<ReceiverWriteInfo> EventReceiversWrite;
    cmnNamedMap<mtsCommandVoid> EventHandlersVoid;
    cmnNamedMap<mtsCommandWriteBase> EventHandlersWrite;

    // Handler commands (the actual ones behind queued wrappers too) and callables, kept until the
    // interface is destroyed.
    std::vector<std::unique_ptr<mtsCommandBase> > KeptCommands;
    std::vector<std::unique_ptr<mtsCallableVoidBase> > KeptCallables;
};

template <class _argumentType>
mtsCommandWriteBase * mtsInterfaceRequired::QueuedWriteFactory(mtsMailBox * mailBox, mtsCommandWriteBase * actualCommand,
                                                               size_t size)
{
    return new mtsCommandQueuedWrite<_argumentType>(mailBox, actualCommand, size);
}

template <class _pointerType>
inline std::ostream & operator<<(std::ostream & outputStream,
                                 const mtsInterfaceRequired::FunctionOrReceiverInfo<_pointerType> & info)
{
    info.ToStream(outputStream);
    return outputStream;
}

template <class _class>
mtsCommandVoid * mtsEventReceiverVoid::SetHandler(void (_class::*method)(void), _class * object,
                                                  mtsEventQueueingPolicy queueingPolicy)
{
    if (!CheckRequired()) {
        return nullptr;
    }
    return Required->AddEventHandlerVoid(method, object, Name, queueingPolicy);
}

template <class _class, class _argumentType>
mtsCommandWriteBase * mtsEventReceiverWrite::SetHandler(void (_class::*method)(const _argumentType &), _class * object,
                                                        mtsEventQueueingPolicy queueingPolicy)
{
    if (!CheckRequired()) {
        return nullptr;
    }
    return Required->AddEventHandlerWrite(method, object, Name, queueingPolicy);
}
