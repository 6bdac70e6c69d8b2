// A named group of commands and events that a component offers to other components.
#pragma once

#include <mtsCallableArgumentResultMethod.h>
#include <mtsCallableFixedMethodBinding.h>
#include <mtsCallableReadMethod.h>
#include <mtsCallableVoidMethod.h>
#include <mtsCommandVoidMethod.h>
#include <mtsCommandQualifiedRead.h>
#include <mtsCommandRead.h>
#include <mtsCommandVoid.h>
#include <mtsCommandVoidReturn.h>
#include <mtsCommandWrite.h>
#include <mtsCommandWriteBase.h>
#include <mtsCommandWriteReturn.h>
#include <mtsEventHandlerList.h>
#include <mtsInterfaceCommon.h>
#include <mtsInterfaceProvidedOrOutput.h>
#include <mtsInterfaceQueueingPolicy.h>
#include <mtsMethodTraits.h>
#include <mtsMulticastCommandVoid.h>
#include <mtsMulticastCommandWrite.h>
#include <mtsMulticastCommandWriteBase.h>
#include <mtsStateTable.h>

#include <cmnNamedMap.h>

#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

class mtsFunctionVoid;
class mtsFunctionWrite;
class mtsMailBox;

// Original and end-user copies. The interface a component builds is the original: nobody calls its
// commands. Every user asks the original for a copy of its own (GetEndUserInterface), named
// "<interface>[<user>]", with its own mailbox into which the copy's clones of the original's queued
// commands write; plain commands, reads and events are the original's objects, shared by every
// copy. The provider's thread empties the mailboxes of all copies through the original
// (ProcessMailBoxes), so each mailbox has one writer (its user) and one reader (the provider).
//
// Whether a command is queued is settled when it is added (UseQueueBasedOnInterfacePolicy); reads
// and qualified reads never are. A queued command held by the original has no mailbox and only
// serves as the source of the copies' clones.
//
// Ownership: the original owns what its maps hold (commands, events, filters and the commands behind
// them), the callables handed to the adding operations, the commands that queued wrappers stand in
// front of, and its copies; a copy owns its mailbox, its clones and its own events. All of it is
// released when the interface is destroyed, and a copy's part when the copy is removed. A command,
// callable, filter or event refused by an adding operation stays with its caller; what the typed
// and state-table forms create for an add that is refused they delete themselves.
//
// Threads: commands and events are added while the component is configured, before users connect.
// The list of copies may be edited (users connecting and disconnecting) while the provider's thread
// walks it in ProcessMailBoxes, and observers may be added or removed while an event is raised.
class mtsInterfaceProvided: public mtsInterfaceProvidedOrOutput
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

    // the typed adding forms take methods only, which keeps them apart from the callable forms
    template <class _methodType>
    using IfMethod = typename std::enable_if<std::is_member_function_pointer<_methodType>::value>::type;

public:
    // The names of the system events every end-user copy offers. A required interface's system
    // handlers and the proxies of another process find them by these names, never by a copy of the
    // text.
    static constexpr const char * BlockingCommandExecutedEventName = "BlockingCommandExecuted";
    static constexpr const char * BlockingCommandReturnExecutedEventName = "BlockingCommandReturnExecuted";

    // Builds an original. A policy still at MTS_COMMANDS_FOLLOW_COMPONENT_POLICY and a callable
    // given to an interface that does not queue are logged and kept as given.
    mtsInterfaceProvided(const std::string & name, mtsComponent * component,
                         mtsInterfaceQueueingPolicy queueingPolicy,
                         mtsCallableVoidBase * postCommandQueuedCallable = nullptr, bool isProxy = false);
    ~mtsInterfaceProvided() override;

    void ToStream(std::ostream & outputStream) const override;
    // logs, nothing else
    void Cleanup(void) override;

    // Sizes of the mailbox and of the queued commands' argument queues of the copies made
    // afterwards; meant for the original, before users connect. They only warn, never refuse.
    void SetMailBoxSize(unsigned int size);
    void SetArgumentQueuesSize(unsigned int size);
    void SetMailBoxAndArgumentQueuesSize(unsigned int size);
    unsigned int GetMailBoxSize(void) const {
        return MailBoxSize;
    }
    unsigned int GetArgumentQueuesSize(void) const {
        return ArgumentQueuesSize;
    }
    // null on an original and on a copy made while the mailbox size was 0
    mtsMailBox * GetMailBox(void) const {
        return MailBox;
    }
    mtsInterfaceQueueingPolicy GetQueueingPolicy(void) const {
        return QueueingPolicy;
    }
    mtsCallableVoidBase * GetPostCommandQueuedCallable(void) const {
        return PostCommandQueuedCallable;
    }
    // A copy carries its original's flag.
    bool GetIsProxy(void) const {
        return IsProxy;
    }
    // the user of a copy; on an original, the user of the latest copy asked for
    const std::string & GetUserName(void) const {
        return UserName;
    }
    bool IsEndUserInterface(void) const {
        return EndUserInterface;
    }

    // Whether a command added with this policy is queued; methodName and commandName serve the log.
    bool UseQueueBasedOnInterfacePolicy(mtsCommandQueueingPolicy queueingPolicy, const std::string & methodName,
                                        const std::string & commandName);

    // Runs every call waiting in the copies' mailboxes, copy by copy in order of creation, each
    // mailbox until it is empty; answers how many ran. On a copy: a run-error line and 0.
    unsigned int ProcessMailBoxes(void);
    // For a provider that stops for good, on its thread (or once that runs no more calls): every
    // copy's queued commands are disabled and its mailbox closed, so that the calls waiting are
    // dropped, their callers released with RESULT_DISABLED, and later calls refused; a copy made
    // afterwards starts so. Answers how many calls were dropped; 0 on a copy.
    size_t CloseMailBoxes(void);
    // whether a call waits in a copy's mailbox; false on a copy
    bool HasQueuedCalls(void);

    // Adding commands. Each answers the command that went into the map, or null (logged) when the
    // name is taken or nothing was given; the callable forms then leave the callable with the
    // caller, and the interface owns it once the command is in. The callable forms and the write
    // form queue by UseQueueBasedOnInterfacePolicy; the ready forms add the command as it is.
    mtsCommandVoid * AddCommandVoid(mtsCallableVoidBase * callable, const std::string & name,
                                    mtsCommandQueueingPolicy queueingPolicy = MTS_COMMAND_FOLLOWS_INTERFACE_POLICY);
    mtsCommandVoidReturn * AddCommandVoidReturn(mtsCallableReadBase * callable, const std::string & name,
                                                mtsGenericObject * resultPrototype,
                                                mtsCommandQueueingPolicy queueingPolicy = MTS_COMMAND_FOLLOWS_INTERFACE_POLICY);
    mtsCommandWriteReturn * AddCommandWriteReturn(mtsCallableWriteReturnBase * callable, const std::string & name,
                                                  mtsGenericObject * argumentPrototype, mtsGenericObject * resultPrototype,
                                                  mtsCommandQueueingPolicy queueingPolicy = MTS_COMMAND_FOLLOWS_INTERFACE_POLICY);
    mtsCommandRead * AddCommandRead(mtsCallableReadBase * callable, const std::string & name,
                                    mtsGenericObject * argumentPrototype);
    mtsCommandQualifiedRead * AddCommandQualifiedRead(mtsCallableQualifiedReadBase * callable, const std::string & name,
                                                      mtsGenericObject * argument1Prototype,
                                                      mtsGenericObject * argument2Prototype);
    // the command itself, or the queued wrapper in front of it
    mtsCommandWriteBase * AddCommandWrite(mtsCommandWriteBase * command,
                                          mtsCommandQueueingPolicy queueingPolicy = MTS_COMMAND_FOLLOWS_INTERFACE_POLICY);
    mtsCommandVoid * AddCommandVoid(mtsCommandVoid * command);
    mtsCommandVoidReturn * AddCommandVoidReturn(mtsCommandVoidReturn * command);
    mtsCommandWriteReturn * AddCommandWriteReturn(mtsCommandWriteReturn * command);
    mtsCommandRead * AddCommandRead(mtsCommandRead * command);
    mtsCommandQualifiedRead * AddCommandQualifiedRead(mtsCommandQualifiedRead * command);

    // The typed forms: a method of the object (not owned, const or not) with the payload types of
    // the given values; each prototype is a new copy of its value, or a value proxy of it when the
    // type is no generic object. They call the forms above. Read and qualified-read methods return
    // nothing.
    template <class _class, class _methodType, class = IfMethod<_methodType> >
    mtsCommandVoid * AddCommandVoid(_methodType method, _class * object, const std::string & name,
                                    mtsCommandQueueingPolicy queueingPolicy = MTS_COMMAND_FOLLOWS_INTERFACE_POLICY);
    // A method known at compile time, AddCommandVoid<&C::Method>(object, name): its direct
    // command calls the method directly, as fast as a hand-written virtual call.
    template <auto _method>
    mtsCommandVoid * AddCommandVoid(typename mtsMethodTraits<decltype(_method)>::ClassType * object,
                                    const std::string & name,
                                    mtsCommandQueueingPolicy queueingPolicy = MTS_COMMAND_FOLLOWS_INTERFACE_POLICY);
    template <class _class, class _resultType, class _methodType, class = IfMethod<_methodType> >
    mtsCommandVoidReturn * AddCommandVoidReturn(_methodType method, _class * object, const std::string & name,
                                                const _resultType & resultPrototype,
                                                mtsCommandQueueingPolicy queueingPolicy = MTS_COMMAND_FOLLOWS_INTERFACE_POLICY);
    template <class _class, class _argumentType, class _methodType, class = IfMethod<_methodType> >
    mtsCommandWriteBase * AddCommandWrite(_methodType method, _class * object, const std::string & name,
                                          const _argumentType & argumentPrototype,
                                          mtsCommandQueueingPolicy queueingPolicy = MTS_COMMAND_FOLLOWS_INTERFACE_POLICY);
    template <class _class, class _argumentType, class _resultType, class _methodType, class = IfMethod<_methodType> >
    mtsCommandWriteReturn * AddCommandWriteReturn(_methodType method, _class * object, const std::string & name,
                                                  const _argumentType & argumentPrototype,
                                                  const _resultType & resultPrototype,
                                                  mtsCommandQueueingPolicy queueingPolicy = MTS_COMMAND_FOLLOWS_INTERFACE_POLICY);
    template <class _class, class _resultType, class _methodType, class = IfMethod<_methodType> >
    mtsCommandRead * AddCommandRead(_methodType method, _class * object, const std::string & name,
                                    const _resultType & resultPrototype);
    template <class _class, class _argumentType, class _resultType, class _methodType, class = IfMethod<_methodType> >
    mtsCommandQualifiedRead * AddCommandQualifiedRead(_methodType method, _class * object, const std::string & name,
                                                      const _argumentType & argumentPrototype,
                                                      const _resultType & resultPrototype);

    // A write command behind a filter that runs in the caller's thread and hands its output on. The
    // filter is entered under its name and the command under its name with "Write" appended among
    // the internal commands (the interface owns both once the result is not null); the filtered
    // command, queued by the rule, is named after the command. Null (and the interface as it was,
    // both left with the caller) when either is null (not logged) or a name is taken.
    mtsCommandWriteBase * AddCommandFilteredWrite(mtsCommandQualifiedRead * filter, mtsCommandWriteBase * command,
                                                  mtsCommandQueueingPolicy queueingPolicy = MTS_COMMAND_FOLLOWS_INTERFACE_POLICY);

    // Commands over the column of the table whose element is stateData (of type _elementType); null
    // with an "invalid accessor" line when there is none. ReadState adds a read answering the
    // latest completed row and a qualified read of a state index answering that row (false once
    // the row was reused), both under the name, and answers the read: null when the read is
    // refused, in which case nothing is added; a refused qualified read is only logged. WriteState
    // adds a write command setting the element's current value, which the table's next Advance
    // records; on a queuing interface it runs when the owner processes its mailboxes.
    template <class _elementType>
    mtsCommandRead * AddCommandReadState(const mtsStateTable & table, const _elementType & stateData,
                                         const std::string & name);
    template <class _elementType>
    mtsCommandWriteBase * AddCommandWriteState(const mtsStateTable & table, const _elementType & stateData,
                                               const std::string & name,
                                               mtsCommandQueueingPolicy queueingPolicy = MTS_COMMAND_FOLLOWS_INTERFACE_POLICY);

    // Declaring events. A name serves one event, void or write; the multicast command is named
    // after the event. Null when the event could not be added.
    mtsMulticastCommandVoid * AddEventVoid(const std::string & name);
    template <class _argumentType>
    mtsMulticastCommandWriteBase * AddEventWrite(const std::string & name, const _argumentType & argumentPrototype);
    mtsMulticastCommandWriteBase * AddEventWriteGeneric(const std::string & name,
                                                        const mtsGenericObject & argumentPrototype);
    // The same, binding the component's function to the event so that calling it raises the event;
    // false, with the function left as it was, when the event could not be added.
    bool AddEventVoid(mtsFunctionVoid & eventTrigger, const std::string & name);
    template <class _argumentType>
    bool AddEventWrite(mtsFunctionWrite & eventTrigger, const std::string & name, const _argumentType & argumentPrototype);
    bool AddEventWriteGeneric(mtsFunctionWrite & eventTrigger, const std::string & name,
                              const mtsGenericObject & argumentPrototype);
    // ready multicast commands, owned by the interface once added
    bool AddEvent(const std::string & name, mtsMulticastCommandVoid * generator);
    bool AddEvent(const std::string & name, mtsMulticastCommandWriteBase * generator);
    // BlockingCommandExecutedEventName and BlockingCommandReturnExecutedEventName, run by the copy's
    // mailbox after a blocking call and after every call with a result
    bool AddSystemEvents(void);

    // A copy looks in its own void events (the system events) first, then in its original's.
    mtsMulticastCommandVoid * GetEventVoid(const std::string & name) const;
    mtsMulticastCommandWriteBase * GetEventWrite(const std::string & name) const;

    // Observers are not owned. True when the handler observes the event afterwards, false (logged)
    // when the event is unknown or refused the handler. Removal through a copy finds what was added
    // through it.
    bool AddObserver(const std::string & eventName, mtsCommandVoid * handler);
    bool AddObserver(const std::string & eventName, mtsCommandWriteBase * handler);
    bool RemoveObserver(const std::string & eventName, mtsCommandVoid * handler);
    bool RemoveObserver(const std::string & eventName, mtsCommandWriteBase * handler);
    // On the interface the list names (in.Provided), whichever it is called on; out starts as a
    // copy of in and each entry's Result tells its outcome. in and out may be one object.
    void AddObserverList(const mtsEventHandlerList & in, mtsEventHandlerList & out);
    void RemoveObserverList(const mtsEventHandlerList & in, mtsEventHandlerList & out);

    // End-user copies. Every call makes a new copy, numbered from 1 (never reused), with the
    // original's current sizes, and lists it; called on an original.
    mtsInterfaceProvided * GetEndUserInterface(const std::string & userName);
    // Unlists and destroys the copy (found by pointer; the user name serves the log): null when
    // done, else the argument as given.
    mtsInterfaceProvided * RemoveEndUserInterface(mtsInterfaceProvided * interfaceProvided, const std::string & userName);
    // the user names of the listed copies in order; empty on a copy
    std::vector<std::string> GetNamesOfEndUserInterfaces(void) const;
    mtsInterfaceProvided * GetOriginalInterface(void) const {
        return OriginalInterface;
    }
    // the first listed copy of that user, or null
    mtsInterfaceProvided * FindEndUserInterfaceByName(const std::string & userName) const;
    // Whether the pointer is one of this original's listed copies. Compares addresses only, so it
    // may be asked of a pointer whose copy has been destroyed elsewhere (a user's stale binding).
    bool ListsEndUserInterface(const mtsInterfaceProvidedOrOutput * candidate) const;
    unsigned int GetNumberOfEndUsers(void) const;
    // The count of copies made, which the managers also count down as users leave: lowered by one
    // when above zero, in one step with GetEndUserInterface's raise; answers the new count.
    unsigned int DecreaseUserCounter(void);
    unsigned int GetUserCounter(void) const;
    static std::string BuildEndUserInterfaceName(const mtsInterfaceProvided * originalInterface,
                                                 const std::string & userName);

    // What a user binds to. The four kinds that may be queued are refused on an original; a copy
    // without mailbox answers from its original. Reads come from the original.
    mtsCommandVoid * GetCommandVoid(const std::string & commandName) const;
    mtsCommandVoidReturn * GetCommandVoidReturn(const std::string & commandName) const;
    mtsCommandWriteBase * GetCommandWrite(const std::string & commandName) const;
    mtsCommandWriteReturn * GetCommandWriteReturn(const std::string & commandName) const;
    mtsCommandRead * GetCommandRead(const std::string & commandName) const;
    mtsCommandQualifiedRead * GetCommandQualifiedRead(const std::string & commandName) const;

    // Names in ascending order. On a copy, reads, qualified reads and events are the original's.
    std::vector<std::string> GetNamesOfCommands(void) const;
    std::vector<std::string> GetNamesOfCommandsVoid(void) const;
    std::vector<std::string> GetNamesOfCommandsVoidReturn(void) const;
    std::vector<std::string> GetNamesOfCommandsWrite(void) const;
    std::vector<std::string> GetNamesOfCommandsWriteReturn(void) const;
    std::vector<std::string> GetNamesOfCommandsRead(void) const;
    std::vector<std::string> GetNamesOfCommandsQualifiedRead(void) const;
    std::vector<std::string> GetNamesOfEventsVoid(void) const;
    std::vector<std::string> GetNamesOfEventsWrite(void) const;

    // The interface's own commands and events by name, or null without a line: what describes this
    // interface, where the getters above are for binding through an end-user copy.
    mtsCommandVoid * FindOwnCommandVoid(const std::string & name) const {
        return CommandsVoid.GetItem(name, CMN_LOG_LEVEL_NONE);
    }
    mtsCommandWriteBase * FindOwnCommandWrite(const std::string & name) const {
        return CommandsWrite.GetItem(name, CMN_LOG_LEVEL_NONE);
    }
    mtsCommandRead * FindOwnCommandRead(const std::string & name) const {
        return CommandsRead.GetItem(name, CMN_LOG_LEVEL_NONE);
    }
    mtsCommandQualifiedRead * FindOwnCommandQualifiedRead(const std::string & name) const {
        return CommandsQualifiedRead.GetItem(name, CMN_LOG_LEVEL_NONE);
    }
    mtsMulticastCommandVoid * FindOwnEventVoid(const std::string & name) const {
        return EventVoidGenerators.GetItem(name, CMN_LOG_LEVEL_NONE);
    }
    mtsMulticastCommandWriteBase * FindOwnEventWrite(const std::string & name) const {
        return EventWriteGenerators.GetItem(name, CMN_LOG_LEVEL_NONE);
    }

    // Appends the commands and events with their prototypes, all written by one serializer (a class
    // record only in the first prototype of each class, in the order of the description's fields);
    // neither clears the vectors nor sets the name. False when an element had to be left out.
    bool GetDescription(mtsInterfaceCommon::InterfaceProvidedDescription & providedInterfaceDescription);

private:
    // The end of the typed forms: the callable (or command) the form made is deleted when added is null.
    template <class _commandType, class _madeType>
    static _commandType * KeepIfAdded(_commandType * added, _madeType * made) {
        if (!added) {
            delete made;
        }
        return added;
    }
    // the state column's typed accessor, or null after operationName's "invalid accessor" line
    template <class _elementType>
    mtsStateTable::Accessor<_elementType> * StateAccessor(const char * operationName, const mtsStateTable & table,
                                                          const _elementType & stateData, const std::string & name);
    void LogInvalidAccessor(const char * operationName, const std::string & name);

    // on a copy: its queued commands disabled, its mailbox closed; how many calls were dropped
    size_t CloseOwnMailBox(void);
    // the end-user copy constructor, for GetEndUserInterface
    mtsInterfaceProvided(mtsInterfaceProvided * originalInterface, const std::string & userName,
                         unsigned int mailBoxSize, unsigned int argumentQueuesSize);

    // map names, ownership flag and owner, the same on originals and copies
    void SetUpMaps(void);
    // the original, for the lookups a copy answers from it
    const mtsInterfaceProvided * Original(void) const {
        return OriginalInterface ? OriginalInterface : this;
    }
    // the interface whose maps a user's getter looks in: a copy's own, or the original's for a copy
    // without mailbox; null (logged) on an original
    const mtsInterfaceProvided * CommandSource(const char * getterName, const std::string & commandName) const;
    // AddCommandVoid whose direct command, when the policy does not queue it, is made by makeDirect
    typedef mtsCommandVoid * (*MakeCommandVoidType)(mtsCallableVoidBase * callable, const std::string & name);
    mtsCommandVoid * AddCommandVoid(mtsCallableVoidBase * callable, const std::string & name,
                                    mtsCommandQueueingPolicy queueingPolicy, MakeCommandVoidType makeDirect);
    // the typed void forms: the callable of a method, whose direct command calls the method itself
    template <class _class, class _binding>
    mtsCommandVoid * AddCommandVoidMethod(mtsCallableVoidMethod<_class, _binding> * callable, const std::string & name,
                                          mtsCommandQueueingPolicy queueingPolicy);
    template <class _commandType>
    _commandType * GetUserCommand(const char * getterName, cmnNamedMap<_commandType> mtsInterfaceProvided::* map,
                                  const std::string & commandName) const;
    // the callable forms: make(queued) builds the command and tells whether it is queued
    template <class _commandType, class _callableType, class _make>
    _commandType * AddCallableCommand(const char * operationName, const std::string & interfaceName,
                                      _callableType * callable, const std::string & name,
                                      cmnNamedMap<_commandType> & map, _make make);
    // the common end of the event declarations: the generator entered, or deleted and null
    mtsMulticastCommandVoid * AddEventGenerator(const char * operationName, const std::string & name,
                                                mtsMulticastCommandVoid * generator);
    mtsMulticastCommandWriteBase * AddEventGenerator(const char * operationName, const std::string & name,
                                                     mtsMulticastCommandWriteBase * generator);
    // binds the function to a declared event; false for none
    static bool BindEvent(mtsFunctionWrite & eventTrigger, mtsMulticastCommandWriteBase * generator);
    template <class _handlerType, class _generatorType>
    bool AttachObserver(_generatorType * event, _handlerType * handler);
    template <class _handlerType, class _generatorType>
    bool DetachObserver(const char * kind, const std::string & eventName, _generatorType * event, _handlerType * handler);
    // a null command is refused naming the interface, or, for the reads, the empty command name
    template <class _commandType>
    _commandType * AddReadyCommand(const char * operationName, bool nullNamesInterface,
                                   cmnNamedMap<_commandType> & map, _commandType * command);
    template <class _commandType>
    _commandType * AddCreatedCommand(const char * operationName, bool queued, const std::string & name,
                                     cmnNamedMap<_commandType> & map, _commandType * command);
    void ApplyObserverList(const char * operationName, bool add,
                           const mtsEventHandlerList & in, mtsEventHandlerList & out);
    // keeps an object the interface owns outside its maps until the interface is destroyed
    template <class _objectType>
    void Keep(_objectType * object);

    // One listed copy. While ProcessMailBoxes walks the list, a removed copy is only blanked (and
    // destroyed when the walk ends), so that the walk never meets a dangling copy or a moved entry.
    struct EndUserEntry {
        unsigned int UserId;
        mtsInterfaceProvided * Copy;
    };
    class MailBoxPass;

    std::vector<EndUserEntry> EndUserInterfaces;
    bool IsProxy;
    mtsMailBox * MailBox = nullptr;
    mtsInterfaceQueueingPolicy QueueingPolicy;
    unsigned int MailBoxSize;
    unsigned int ArgumentQueuesSize;
    mtsMulticastCommandVoid * BlockingCommandExecuted = nullptr;
    mtsMulticastCommandVoid * BlockingCommandReturnExecuted = nullptr;
    mtsInterfaceProvided * OriginalInterface;
    bool EndUserInterface;
    std::string UserName;
    unsigned int UserCounter = 0;

    // each map owns its elements and logs under its own name
    cmnNamedMap<mtsCommandVoid> CommandsVoid{"CommandsVoid", true};
    cmnNamedMap<mtsCommandVoidReturn> CommandsVoidReturn{"CommandsVoidReturn", true};
    cmnNamedMap<mtsCommandWriteBase> CommandsWrite{"CommandsWrite", true};
    cmnNamedMap<mtsCommandWriteReturn> CommandsWriteReturn{"CommandsWriteReturn", true};
    cmnNamedMap<mtsCommandRead> CommandsRead{"CommandsRead", true};
    cmnNamedMap<mtsCommandQualifiedRead> CommandsQualifiedRead{"CommandsQualifiedRead", true};
    cmnNamedMap<mtsMulticastCommandVoid> EventVoidGenerators{"EventVoidGenerators", true};
    cmnNamedMap<mtsMulticastCommandWriteBase> EventWriteGenerators{"EventWriteGenerators", true};
    cmnNamedMap<mtsCommandBase> CommandsInternal{"CommandsInternal", true};

    mtsCallableVoidBase * PostCommandQueuedCallable;

    // Guards the list of copies, the user counter and name, the closed flag and the walk's state
    // below.
    mutable std::mutex EndUserInterfacesMutex;
    // set by CloseMailBoxes: the copies made from then on start closed
    bool MailBoxesClosed = false;
    unsigned int PassDepth = 0;
    std::vector<mtsInterfaceProvided *> RemovedDuringPass;
    // On a copy, its clones of the original's queued commands.
    std::vector<mtsCommandBase *> Clones;
    // Objects owned outside the maps: callables, the commands behind queued wrappers.
    std::vector<std::unique_ptr<void, void (*)(void *)> > Kept;
};

template <class _argumentType>
mtsMulticastCommandWriteBase * mtsInterfaceProvided::AddEventWrite(const std::string & name,
                                                                  const _argumentType & argumentPrototype)
{
    mtsMulticastCommandWriteBase * generator = new mtsMulticastCommandWrite<_argumentType>(name, argumentPrototype);
    return AddEventGenerator("AddEventWrite", name, generator);
}

template <class _argumentType>
bool mtsInterfaceProvided::AddEventWrite(mtsFunctionWrite & eventTrigger, const std::string & name,
                                         const _argumentType & argumentPrototype)
{
    return BindEvent(eventTrigger, AddEventWrite(name, argumentPrototype));
}

template <class _class, class _binding>
mtsCommandVoid * mtsInterfaceProvided::AddCommandVoidMethod(mtsCallableVoidMethod<_class, _binding> * callable,
                                                            const std::string & name,
                                                            mtsCommandQueueingPolicy queueingPolicy)
{
    return KeepIfAdded(AddCommandVoid(callable, name, queueingPolicy, &mtsCommandVoidMethod<_class, _binding>::Make),
                       callable);
}

template <class _class, class _methodType, class>
mtsCommandVoid * mtsInterfaceProvided::AddCommandVoid(_methodType method, _class * object, const std::string & name,
                                                      mtsCommandQueueingPolicy queueingPolicy)
{
    return AddCommandVoidMethod(new mtsCallableVoidMethod<_class>(method, object), name, queueingPolicy);
}

template <auto _method>
mtsCommandVoid * mtsInterfaceProvided::AddCommandVoid(typename mtsMethodTraits<decltype(_method)>::ClassType * object,
                                                      const std::string & name,
                                                      mtsCommandQueueingPolicy queueingPolicy)
{
    typedef mtsCallableFixedMethodBinding<_method> bindingType;
    return AddCommandVoidMethod(new mtsCallableVoidMethod<typename bindingType::ClassType, bindingType>(object), name,
                                queueingPolicy);
}

template <class _class, class _resultType, class _methodType, class>
mtsCommandVoidReturn * mtsInterfaceProvided::AddCommandVoidReturn(_methodType method, _class * object,
                                                                  const std::string & name,
                                                                  const _resultType & resultPrototype,
                                                                  mtsCommandQueueingPolicy queueingPolicy)
{
    mtsCallableReadBase * callable = new mtsCallableReadReturnVoidMethod<_class, _resultType>(method, object);
    return KeepIfAdded(AddCommandVoidReturn(callable, name,
                                            mtsArgumentTraits<_resultType>::ConditionalCreate(resultPrototype, name),
                                            queueingPolicy),
                       callable);
}

template <class _class, class _argumentType, class _methodType, class>
mtsCommandWriteBase * mtsInterfaceProvided::AddCommandWrite(_methodType method, _class * object,
                                                            const std::string & name,
                                                            const _argumentType & argumentPrototype,
                                                            mtsCommandQueueingPolicy queueingPolicy)
{
    mtsCommandWriteBase * command = new mtsCommandWrite<_class, _argumentType>(method, object, name, argumentPrototype);
    return KeepIfAdded(AddCommandWrite(command, queueingPolicy), command);
}

template <class _class, class _argumentType, class _resultType, class _methodType, class>
mtsCommandWriteReturn * mtsInterfaceProvided::AddCommandWriteReturn(_methodType method, _class * object,
                                                                    const std::string & name,
                                                                    const _argumentType & argumentPrototype,
                                                                    const _resultType & resultPrototype,
                                                                    mtsCommandQueueingPolicy queueingPolicy)
{
    mtsCallableWriteReturnBase * callable =
        new mtsCallableWriteReturnMethod<_class, _argumentType, _resultType>(method, object);
    return KeepIfAdded(AddCommandWriteReturn(callable, name,
                                             mtsArgumentTraits<_argumentType>::ConditionalCreate(argumentPrototype, name),
                                             mtsArgumentTraits<_resultType>::ConditionalCreate(resultPrototype, name),
                                             queueingPolicy),
                       callable);
}

template <class _class, class _resultType, class _methodType, class>
mtsCommandRead * mtsInterfaceProvided::AddCommandRead(_methodType method, _class * object, const std::string & name,
                                                      const _resultType & resultPrototype)
{
    mtsCallableReadBase * callable = new mtsCallableReadReturnVoidMethod<_class, _resultType>(method, object);
    return KeepIfAdded(AddCommandRead(callable, name,
                                      mtsArgumentTraits<_resultType>::ConditionalCreate(resultPrototype, name)),
                       callable);
}

template <class _class, class _argumentType, class _resultType, class _methodType, class>
mtsCommandQualifiedRead * mtsInterfaceProvided::AddCommandQualifiedRead(_methodType method, _class * object,
                                                                        const std::string & name,
                                                                        const _argumentType & argumentPrototype,
                                                                        const _resultType & resultPrototype)
{
    mtsCallableQualifiedReadBase * callable =
        new mtsCallableQualifiedReadReturnVoidMethod<_class, _argumentType, _resultType>(method, object);
    return KeepIfAdded(AddCommandQualifiedRead(callable, name,
                                               mtsArgumentTraits<_argumentType>::ConditionalCreate(argumentPrototype, name),
                                               mtsArgumentTraits<_resultType>::ConditionalCreate(resultPrototype, name)),
                       callable);
}

template <class _elementType>
mtsStateTable::Accessor<_elementType> * mtsInterfaceProvided::StateAccessor(const char * operationName,
                                                                           const mtsStateTable & table,
                                                                           const _elementType & stateData,
                                                                           const std::string & name)
{
    mtsStateTable::Accessor<_elementType> * accessor =
        dynamic_cast<mtsStateTable::Accessor<_elementType> *>(table.GetAccessor(stateData));
    if (!accessor) {
        LogInvalidAccessor(operationName, name);
    }
    return accessor;
}

template <class _elementType>
mtsCommandRead * mtsInterfaceProvided::AddCommandReadState(const mtsStateTable & table, const _elementType & stateData,
                                                           const std::string & name)
{
    mtsStateTable::Accessor<_elementType> * accessor = StateAccessor("AddCommandReadState", table, stateData, name);
    if (!accessor) {
        return nullptr;
    }
    // The read goes first: when it is refused the qualified read is not added either.
    mtsCallableReadBase * latest = accessor->NewGetLatestCallable();
    mtsCommandRead * read = KeepIfAdded(AddCommandRead(latest, name, new _elementType(stateData)), latest);
    if (read) {
        mtsCallableQualifiedReadBase * indexed = accessor->NewGetCallable();
        KeepIfAdded(AddCommandQualifiedRead(indexed, name, new mtsStateIndex, new _elementType(stateData)), indexed);
    }
    return read;
}

template <class _elementType>
mtsCommandWriteBase * mtsInterfaceProvided::AddCommandWriteState(const mtsStateTable & table,
                                                                 const _elementType & stateData,
                                                                 const std::string & name,
                                                                 mtsCommandQueueingPolicy queueingPolicy)
{
    mtsStateTable::Accessor<_elementType> * accessor = StateAccessor("AddCommandWriteState", table, stateData, name);
    if (!accessor) {
        return nullptr;
    }
    mtsCommandWriteBase * command = accessor->NewSetCurrentValueCommand(name, stateData);
    return KeepIfAdded(AddCommandWrite(command, queueingPolicy), command);
}
