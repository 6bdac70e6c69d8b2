/*
 * Holds the calling side of a connection between components: functions, event receivers and event
 * handlers are filed by name during setup, then tied to a provided interface in one go. ConnectTo
 * turns receivers and handlers into observers first, binds the functions next and publishes
 * ConnectedInterface last, which DetachCommands clears again. Queued handlers go through MailBox
 * and run when ProcessMailBoxes is called, the others run directly. ThreadSignal links the void
 * and write functions with the two system handlers that raise it when a blocking command has
 * finished. Sizes have to be set before the handlers are added and before connecting, since a
 * queued handler takes its queue size when it is built.
 */
#include "mtsInterfaceRequired.h"

#include <mtsCommandQueuedVoid.h>
#include <mtsCommandQueuedWriteGeneric.h>
#include <mtsCommandVoid.h>
#include <mtsCommandWriteBase.h>
#include <mtsFunctionQualifiedRead.h>
#include <mtsFunctionRead.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionVoidReturn.h>
#include <mtsFunctionWrite.h>
#include <mtsFunctionWriteReturn.h>
#include <mtsInterfaceProvided.h>
#include <mtsMailBox.h>

#include <cmnAssert.h>
#include <cmnSerializer.h>
#include <cmnClassServicesBase.h>

#include <sstream>
#include <typeinfo>

CMN_IMPLEMENT_SERVICES(mtsInterfaceRequired)

mtsInterfaceRequired::mtsInterfaceRequired(const std::string & interfaceName, mtsComponent * component,
                                           mtsMailBox * mailBox, mtsRequiredType required):
    mtsInterfaceRequiredOrInput(interfaceName, component, required),
    MailBox(mailBox),
    ConnectedInterface(nullptr),
    MailBoxSize(64),
    ArgumentQueuesSize(64),
    FunctionsVoid("FunctionsVoid", true),
    FunctionsVoidReturn("FunctionsVoidReturn", true),
    FunctionsWrite("FunctionsWrite", true),
    FunctionsWriteReturn("FunctionsWriteReturn", true),
    FunctionsRead("FunctionsRead", true),
    FunctionsQualifiedRead("FunctionsQualifiedRead", true),
    EventReceiversVoid("EventReceiversVoid", true),
    EventReceiversWrite("EventReceiversWrite", true),
    EventHandlersVoid("EventHandlersVoid", false),
    EventHandlersWrite("EventHandlersWrite", false)
{
    FunctionsVoid.SetOwner(*this);
    FunctionsVoidReturn.SetOwner(*this);
    FunctionsWrite.SetOwner(*this);
    FunctionsWriteReturn.SetOwner(*this);
    FunctionsRead.SetOwner(*this);
    FunctionsQualifiedRead.SetOwner(*this);
    EventReceiversVoid.SetOwner(*this);
    EventReceiversWrite.SetOwner(*this);
    EventHandlersVoid.SetOwner(*this);
    EventHandlersWrite.SetOwner(*this);
}

// The record maps own their records; the handler maps list what KeptCommands owns.
mtsInterfaceRequired::~mtsInterfaceRequired()
{
    // Only the small records made by the Add methods are freed here. The functions and receivers
    // were passed in by reference and still belong to whoever declared them.
    for (FunctionMap * map : {&FunctionsVoid, &FunctionsVoidReturn, &FunctionsWrite, &FunctionsWriteReturn,
                              &FunctionsRead, &FunctionsQualifiedRead}) {
        map->DeleteAll();
    }
    EventReceiversVoid.DeleteAll();
    EventReceiversWrite.DeleteAll();
    // newest first: a queued wrapper goes before the command behind it, a command before its callable
    while (!KeptCommands.empty()) {
        // Popping one by one fixes the order. AddEventHandlerWrite keeps the actual command and
        // then its queued wrapper, so the wrapper, which points to the command, is the first of
        // the two to go.
        KeptCommands.pop_back();
    }
    // This has to wait until the commands are gone, because the void commands hold plain pointers
    // to these callables.
    while (!KeptCallables.empty()) {
        KeptCallables.pop_back();
    }
}

void mtsInterfaceRequired::ToStream(std::ostream & outputStream) const
{
    outputStream << "Required Interface name: " << GetFullName() << std::endl;
    FunctionsVoid.ToStream(outputStream);
    FunctionsRead.ToStream(outputStream);
    FunctionsWrite.ToStream(outputStream);
    FunctionsQualifiedRead.ToStream(outputStream);
    EventHandlersVoid.ToStream(outputStream);
    EventHandlersWrite.ToStream(outputStream);
}

// Sizes ------------------------------------------------------------------------------------------------

bool mtsInterfaceRequired::SizeMayChange(const char * methodName, const char * what) const
{
    // Without a mailbox there is nothing to size, so this is a warning and not an error. The
    // caller still gets false, and neither size is touched.
    if (!MailBox) {
        CMN_LOG_CLASS_INIT_WARNING << methodName << ": interface \"" << GetFullName()
                                   << "\" is not queuing commands, calling " << methodName << " has no effect"
                                   << std::endl;
        return false;
    }
    // Once connected, events may already be on their way through the queues, so sizes are frozen
    // until ConnectedInterface is null again.
    if (GetConnectedInterface()) {
        CMN_LOG_CLASS_INIT_ERROR << methodName << ": interface \"" << GetFullName() << "\", can't modify " << what
                                 << " while the interface is connected." << std::endl;
        return false;
    }
    return true;
}

// The size is stored twice: the mailbox gets it for its own use, and MailBoxSize remembers it for
// the comparison in SetArgumentQueuesSize.
bool mtsInterfaceRequired::SetMailBoxSize(unsigned int size)
{
    if (!SizeMayChange("SetMailBoxSize", "mail box size")) {
        return false;
    }
    MailBoxSize = size;
    MailBox->SetSize(size);
    return true;
}

// The new size reaches only handlers added later, as it is passed to the queued command's
// constructor. With the default of 64, a handler added before a call with 128 keeps 64 and one
// added after it gets 128.
bool mtsInterfaceRequired::SetArgumentQueuesSize(unsigned int size)
{
    if (!SizeMayChange("SetArgumentQueuesSize", "argument queues size")) {
        return false;
    }
    // Too large a value is reported but accepted: with a mailbox of 64, asking for 256 logs the
    // warning, stores 256 and returns true.
    if (size > MailBoxSize) {
        CMN_LOG_CLASS_INIT_WARNING << "SetArgumentQueuesSize: interface \"" << GetFullName()
                                   << "\", argument queues size (" << size << ") exceeds mail box size ("
                                   << MailBoxSize << "), the extra space won't be used" << std::endl;
    }
    ArgumentQueuesSize = size;
    return true;
}

// The mailbox goes first so that the second step compares with the new value. Going from 64 to 256
// the other way round would test 256 against 64 and log a needless warning. If the first step is
// refused the second is skipped, so the reason is logged once.
bool mtsInterfaceRequired::SetMailBoxAndArgumentQueuesSize(unsigned int size)
{
    return SetMailBoxSize(size) && SetArgumentQueuesSize(size);
}

// Functions and receivers ------------------------------------------------------------------------------

template <class _functionType>
bool mtsInterfaceRequired::AddFunctionTo(FunctionMap & map, const std::string & functionName, _functionType & function,
                                         mtsRequiredType required, bool waits)
{
    // The record refers to the caller's function object and does not copy it, so that object has
    // to outlive its entry here: binding and detaching both reach it through this record.
    FunctionInfo * info = new FunctionInfo(function, required);
    // A refused record is in no map, so the destructor would never find it and it has to be
    // deleted on the spot. The function itself has not been changed at that point.
    if (!map.AddItem(functionName, info, CMN_LOG_LEVEL_RUN_ERROR)) {
        delete info;
        return false;
    }
    // A blocking call sleeps on this signal until one of the system handlers raises it. All
    // waiting functions of the interface share the one ThreadSignal.
    if (waits) {
        function.SetThreadSignal(&ThreadSignal);
    }
    return true;
}

// Each kind of function has its own map, so a name has to be unique only within its kind: a void
// function and a read function may both be called "State".
bool mtsInterfaceRequired::AddFunction(const std::string & functionName, mtsFunctionVoid & function, mtsRequiredType required)
{
    return AddFunctionTo(FunctionsVoid, functionName, function, required, true);
}

bool mtsInterfaceRequired::AddFunction(const std::string & functionName, mtsFunctionVoidReturn & function, mtsRequiredType required)
{
    return AddFunctionTo(FunctionsVoidReturn, functionName, function, required, true);
}

bool mtsInterfaceRequired::AddFunction(const std::string & functionName, mtsFunctionWrite & function, mtsRequiredType required)
{
    return AddFunctionTo(FunctionsWrite, functionName, function, required, true);
}

bool mtsInterfaceRequired::AddFunction(const std::string & functionName, mtsFunctionWriteReturn & function, mtsRequiredType required)
{
    return AddFunctionTo(FunctionsWriteReturn, functionName, function, required, true);
}

// Both read kinds pass false for waits and so are given no thread signal.
bool mtsInterfaceRequired::AddFunction(const std::string & functionName, mtsFunctionRead & function, mtsRequiredType required)
{
    return AddFunctionTo(FunctionsRead, functionName, function, required, false);
}

bool mtsInterfaceRequired::AddFunction(const std::string & functionName, mtsFunctionQualifiedRead & function, mtsRequiredType required)
{
    return AddFunctionTo(FunctionsQualifiedRead, functionName, function, required, false);
}

// A receiver and a handler for the same event may be added in either order, since GetEventList
// pairs them by name when the interface connects. The receiver is kept by reference and has to
// outlive its entry.
bool mtsInterfaceRequired::AddEventReceiver(const std::string & eventName, mtsEventReceiverVoid & receiver,
                                            mtsRequiredType required)
{
    receiver.SetRequired(eventName, this);
    ReceiverVoidInfo * info = new ReceiverVoidInfo(receiver, required);
    if (!EventReceiversVoid.AddItem(eventName, info, CMN_LOG_LEVEL_RUN_ERROR)) {
        delete info;
        return false;
    }
    return true;
}

bool mtsInterfaceRequired::AddEventReceiver(const std::string & eventName, mtsEventReceiverWrite & receiver,
                                            mtsRequiredType required)
{
    receiver.SetRequired(eventName, this);
    ReceiverWriteInfo * info = new ReceiverWriteInfo(receiver, required);
    if (!EventReceiversWrite.AddItem(eventName, info, CMN_LOG_LEVEL_RUN_ERROR)) {
        delete info;
        return false;
    }
    return true;
}

template <class _functionType>
_functionType * mtsInterfaceRequired::GetFunctionFrom(const FunctionMap & map, const std::string & functionName) const
{
    // The map stores pointers to a common base, so the cast brings back the exact kind. An unknown
    // name is logged as an error and gives nullptr, and so does a record whose function is of
    // another kind.
    const FunctionInfo * info = map.GetItem(functionName, CMN_LOG_LEVEL_INIT_ERROR);
    return info ? dynamic_cast<_functionType *>(info->Pointer) : nullptr;
}

mtsFunctionVoid * mtsInterfaceRequired::GetFunctionVoid(const std::string & functionName) const
{
    return GetFunctionFrom<mtsFunctionVoid>(FunctionsVoid, functionName);
}

mtsFunctionVoidReturn * mtsInterfaceRequired::GetFunctionVoidReturn(const std::string & functionName) const
{
    return GetFunctionFrom<mtsFunctionVoidReturn>(FunctionsVoidReturn, functionName);
}

mtsFunctionWrite * mtsInterfaceRequired::GetFunctionWrite(const std::string & functionName) const
{
    return GetFunctionFrom<mtsFunctionWrite>(FunctionsWrite, functionName);
}

mtsFunctionWriteReturn * mtsInterfaceRequired::GetFunctionWriteReturn(const std::string & functionName) const
{
    return GetFunctionFrom<mtsFunctionWriteReturn>(FunctionsWriteReturn, functionName);
}

mtsFunctionRead * mtsInterfaceRequired::GetFunctionRead(const std::string & functionName) const
{
    return GetFunctionFrom<mtsFunctionRead>(FunctionsRead, functionName);
}

mtsFunctionQualifiedRead * mtsInterfaceRequired::GetFunctionQualifiedRead(const std::string & functionName) const
{
    return GetFunctionFrom<mtsFunctionQualifiedRead>(FunctionsQualifiedRead, functionName);
}

// Names ------------------------------------------------------------------------------------------------

std::vector<std::string> mtsInterfaceRequired::GetNamesOfFunctions(void) const
{
    // The names come grouped by kind, in the fixed order of the list below. A name used by two
    // kinds appears twice, so the result can't be taken as a set of unique names.
    std::vector<std::string> names;
    for (const std::vector<std::string> & kind : {GetNamesOfFunctionsVoid(), GetNamesOfFunctionsVoidReturn(),
                                                  GetNamesOfFunctionsWrite(), GetNamesOfFunctionsWriteReturn(),
                                                  GetNamesOfFunctionsRead(), GetNamesOfFunctionsQualifiedRead()}) {
        names.insert(names.end(), kind.begin(), kind.end());
    }
    return names;
}

std::vector<std::string> mtsInterfaceRequired::GetNamesOfFunctionsVoid(void) const
{
    return FunctionsVoid.GetNames();
}

std::vector<std::string> mtsInterfaceRequired::GetNamesOfFunctionsVoidReturn(void) const
{
    return FunctionsVoidReturn.GetNames();
}

std::vector<std::string> mtsInterfaceRequired::GetNamesOfFunctionsWrite(void) const
{
    return FunctionsWrite.GetNames();
}

std::vector<std::string> mtsInterfaceRequired::GetNamesOfFunctionsWriteReturn(void) const
{
    return FunctionsWriteReturn.GetNames();
}

std::vector<std::string> mtsInterfaceRequired::GetNamesOfFunctionsRead(void) const
{
    return FunctionsRead.GetNames();
}

std::vector<std::string> mtsInterfaceRequired::GetNamesOfFunctionsQualifiedRead(void) const
{
    return FunctionsQualifiedRead.GetNames();
}

std::vector<std::string> mtsInterfaceRequired::GetNamesOfEventHandlersVoid(void) const
{
    return EventHandlersVoid.GetNames();
}

std::vector<std::string> mtsInterfaceRequired::GetNamesOfEventHandlersWrite(void) const
{
    return EventHandlersWrite.GetNames();
}

// Not finding a handler is an ordinary answer here, hence the debug log level, while the function
// getters log a missing name as an error.
mtsCommandVoid * mtsInterfaceRequired::GetEventHandlerVoid(const std::string & eventName) const
{
    return EventHandlersVoid.GetItem(eventName, CMN_LOG_LEVEL_RUN_DEBUG);
}

mtsCommandWriteBase * mtsInterfaceRequired::GetEventHandlerWrite(const std::string & eventName) const
{
    return EventHandlersWrite.GetItem(eventName, CMN_LOG_LEVEL_RUN_DEBUG);
}

// Event handlers ---------------------------------------------------------------------------------------

bool mtsInterfaceRequired::UseQueueBasedOnInterfacePolicy(mtsEventQueueingPolicy queueingPolicy,
                                                          const std::string & methodName, const std::string & eventName)
{
    // With a mailbox, handlers are queued unless the policy explicitly says not queued. Without
    // one they are direct, unless the policy explicitly asks for a queue.
    if (MailBox) {
        if (queueingPolicy == MTS_EVENT_HANDLER_NOT_QUEUED) {
            CMN_LOG_CLASS_INIT_DEBUG << methodName << ": event handler for \"" << eventName
                                     << "\" will not be queued while the corresponding required interface \""
                                     << GetFullName() << "\" uses queued event handlers by default." << std::endl;
            return false;
        }
        return true;
    }
    if (queueingPolicy == MTS_EVENT_HANDLER_QUEUED) {
        CMN_LOG_CLASS_INIT_ERROR << methodName << ": event handler for \"" << eventName
                                 << "\" has been added as queued while the corresponding required interface \""
                                 << GetFullName() << "\" has been created without a mailbox." << std::endl;
        // The answer stays true although there is no mailbox. The caller then finds that it can't
        // build a queued handler and adds none, where false would quietly give a direct handler to
        // someone who asked for a queued one.
        return true;
    }
    return false;
}

// Takes ownership until the interface is destroyed. The order of calls matters, because the
// destructor frees the commands in reverse: whatever a command points to has to be kept before it.
template <class _commandType>
_commandType * mtsInterfaceRequired::Keep(_commandType * command)
{
    KeptCommands.emplace_back(command);
    return command;
}

mtsCommandVoid * mtsInterfaceRequired::AddEventHandlerVoid(mtsCallableVoidBase * callable, const std::string & eventName,
                                                           mtsEventQueueingPolicy queueingPolicy)
{
    CMN_ASSERT(callable);
    // Ownership of the callable is taken at once, so each way out that doesn't keep it frees it.
    // The handler is declared after it and is therefore destroyed before the callable it points
    // to.
    std::unique_ptr<mtsCallableVoidBase> owned(callable);
    const bool queued = UseQueueBasedOnInterfacePolicy(queueingPolicy, "AddEventHandlerVoid", eventName);
    std::unique_ptr<mtsCommandVoid> handler;
    if (!queued) {
        handler.reset(new mtsCommandVoid(callable, eventName));
    } else if (MailBox) {
        handler.reset(new mtsCommandQueuedVoid(callable, eventName, MailBox, ArgumentQueuesSize));
    } else {
        CMN_LOG_CLASS_INIT_ERROR << "No mailbox for queued event handler void \"" << eventName << "\"" << std::endl;
    }
    // The map is asked first, with a plain pointer, and ownership moves on only if it accepts.
    // When it refuses, for a name already taken for instance, both objects die at the end of this
    // method.
    if (handler && EventHandlersVoid.AddItem(eventName, handler.get(), CMN_LOG_LEVEL_RUN_ERROR)) {
        Keep(handler.release());
        KeptCallables.push_back(std::move(owned));
    }
    // The result is what the map now holds under this name, not necessarily what was just built.
    // If the name was taken it is the earlier handler, and it is nullptr only when the event has
    // no handler at all. The receiver is given that same command.
    mtsCommandVoid * registered = EventHandlersVoid.GetItem(eventName, CMN_LOG_LEVEL_RUN_DEBUG);
    SetEventReceiverHandlerVoid(eventName, registered);
    return registered;
}

// The default way to queue a write handler. It has the shape that AddEventHandlerWrite calls as
// makeQueued, so a caller with another kind of queued command can pass its own factory.
mtsCommandWriteBase * mtsInterfaceRequired::QueuedWriteGenericFactory(mtsMailBox * mailBox,
                                                                      mtsCommandWriteBase * actualCommand, size_t size)
{
    return new mtsCommandQueuedWriteGeneric(mailBox, actualCommand, size);
}

mtsCommandWriteBase * mtsInterfaceRequired::AddEventHandlerWrite(mtsCommandWriteBase * actualCommand, bool queued,
                                                                 QueuedWriteFactoryType makeQueued, const char * kind)
{
    // The command names the event, so it can't be null. The name is copied because it is needed
    // again after ownership has moved.
    const std::string eventName = actualCommand->GetName();
    // The actual command is owned from here on, whether it ends up listed itself or behind a
    // queued wrapper. If nothing is registered, the wrapper is destroyed first, being declared
    // later.
    std::unique_ptr<mtsCommandWriteBase> actual(actualCommand);
    std::unique_ptr<mtsCommandWriteBase> queuedHandler;
    mtsCommandWriteBase * handler = nullptr;
    if (!queued) {
        handler = actualCommand;
    } else if (MailBox) {
        queuedHandler.reset(makeQueued(MailBox, actualCommand, ArgumentQueuesSize));
        handler = queuedHandler.get();
    } else {
        CMN_LOG_CLASS_INIT_ERROR << "No mailbox for queued event handler " << kind << " \"" << eventName << "\""
                                 << std::endl;
    }
    if (handler && EventHandlersWrite.AddItem(eventName, handler, CMN_LOG_LEVEL_RUN_ERROR)) {
        // The actual command is kept even when only the wrapper is in the map, since the wrapper
        // calls it. It is kept first so that the destructor, going backwards, frees the wrapper
        // before it.
        Keep(actual.release());
        if (queuedHandler) {
            Keep(queuedHandler.release());
        }
    }
    // As for void handlers, a name that was already taken gives back the earlier handler.
    mtsCommandWriteBase * registered = EventHandlersWrite.GetItem(eventName, CMN_LOG_LEVEL_RUN_DEBUG);
    SetEventReceiverHandlerWrite(eventName, registered);
    return registered;
}

// The handler is used as it comes: no queueing policy is applied and no wrapper is built.
// Ownership passes to the interface only when this returns true; after false the caller still has
// to free the handler.
bool mtsInterfaceRequired::AddEventHandlerVoidExisting(const std::string & eventName, mtsCommandVoid * handler)
{
    if (!EventHandlersVoid.AddItem(eventName, handler, CMN_LOG_LEVEL_RUN_ERROR)) {
        return false;
    }
    Keep(handler);
    SetEventReceiverHandlerVoid(eventName, handler);
    return true;
}

bool mtsInterfaceRequired::AddEventHandlerWriteExisting(const std::string & eventName, mtsCommandWriteBase * handler)
{
    if (!EventHandlersWrite.AddItem(eventName, handler, CMN_LOG_LEVEL_RUN_ERROR)) {
        return false;
    }
    Keep(handler);
    SetEventReceiverHandlerWrite(eventName, handler);
    return true;
}

bool mtsInterfaceRequired::RemoveEventHandlerVoid(const std::string & eventName)
{
    // The receiver lets go first, so it doesn't keep calling a handler that is no longer listed.
    // The command stays alive in KeptCommands until the interface is destroyed, so pointers handed
    // out earlier don't dangle. An event without a receiver is fine here, as the result of this
    // step is ignored.
    SetEventReceiverHandlerVoid(eventName, nullptr);
    return EventHandlersVoid.RemoveItem(eventName, CMN_LOG_LEVEL_INIT_WARNING);
}

bool mtsInterfaceRequired::RemoveEventHandlerWrite(const std::string & eventName)
{
    SetEventReceiverHandlerWrite(eventName, nullptr);
    return EventHandlersWrite.RemoveItem(eventName, CMN_LOG_LEVEL_INIT_WARNING);
}

// False means only that the event has no receiver, which is normal. GetEventList relies on it to
// decide whether a handler has to observe the event by itself. A null handler clears the
// receiver's handler.
bool mtsInterfaceRequired::SetEventReceiverHandlerVoid(const std::string & eventName, mtsCommandVoid * handler)
{
    ReceiverVoidInfo * info = EventReceiversVoid.GetItem(eventName, CMN_LOG_LEVEL_RUN_VERBOSE);
    if (!info) {
        return false;
    }
    info->Pointer->SetHandlerCommand(handler);
    return true;
}

bool mtsInterfaceRequired::SetEventReceiverHandlerWrite(const std::string & eventName, mtsCommandWriteBase * handler)
{
    ReceiverWriteInfo * info = EventReceiversWrite.GetItem(eventName, CMN_LOG_LEVEL_RUN_VERBOSE);
    if (!info) {
        return false;
    }
    info->Pointer->SetHandlerCommand(handler);
    return true;
}

void mtsInterfaceRequired::DisableAllEventHandlers(void)
{
    // This acts on the commands in the maps. For a queued write handler that is the wrapper, while
    // the actual command behind it is left unchanged.
    EventHandlersVoid.ForEachVoid(&mtsCommandBase::Disable);
    EventHandlersWrite.ForEachVoid(&mtsCommandBase::Disable);
}

void mtsInterfaceRequired::EnableAllEventHandlers(void)
{
    EventHandlersVoid.ForEachVoid(&mtsCommandBase::Enable);
    EventHandlersWrite.ForEachVoid(&mtsCommandBase::Enable);
}

bool mtsInterfaceRequired::AddSystemEventHandlers(void)
{
    const struct {
        const char * EventName;
        void (mtsInterfaceRequired::*Handler)(void);
    } systemHandlers[] = {
        {"BlockingCommandExecuted", &mtsInterfaceRequired::BlockingCommandExecutedHandler},
        {"BlockingCommandReturnExecuted", &mtsInterfaceRequired::BlockingCommandReturnExecutedHandler},
    };
    for (const auto & systemHandler : systemHandlers) {
        // These two must not be queued, even on an interface with a mailbox. The thread they wake
        // is asleep inside a blocking call and can't empty its mailbox, so a queued completion
        // would wait for the very thread that waits for it.
        if (!AddEventHandlerVoid(systemHandler.Handler, this, systemHandler.EventName, MTS_EVENT_HANDLER_NOT_QUEUED)) {
            CMN_LOG_CLASS_INIT_ERROR << "AddSystemEventHandlers: unable to add void event handler \""
                                     << systemHandler.EventName << "\" to interface \"" << GetFullName() << "\""
                                     << std::endl;
            return false;
        }
    }
    return true;
}

// Runs directly in the thread that sends the event and wakes the one waiting in a blocking call.
// It raises the signal that AddFunctionTo gave to the functions.
void mtsInterfaceRequired::BlockingCommandExecutedHandler(void)
{
    ThreadSignal.Raise();
}

void mtsInterfaceRequired::BlockingCommandReturnExecutedHandler(void)
{
    ThreadSignal.Raise();
}

unsigned int mtsInterfaceRequired::ProcessMailBoxes(void)
{
    // Runs the queued handlers in the calling thread until ExecuteNext returns false. Commands
    // that arrive meanwhile are taken too, so with three waiting and a fourth queued by one of
    // them the result is 4. Without a mailbox the result is 0.
    unsigned int count = 0;
    if (MailBox) {
        while (MailBox->ExecuteNext()) {
            ++count;
        }
    }
    return count;
}

// Description ------------------------------------------------------------------------------------------

void mtsInterfaceRequired::GetDescription(mtsInterfaceCommon::InterfaceRequiredDescription & description) const
{
    // Pass a fresh description: the name lists are assigned, but the handler elements further down
    // are appended to what is already there.
    description.IsRequired = (IsRequired() == MTS_REQUIRED);
    description.FunctionVoidNames = GetNamesOfFunctionsVoid();
    description.FunctionWriteNames = GetNamesOfFunctionsWrite();
    description.FunctionReadNames = GetNamesOfFunctionsRead();
    description.FunctionQualifiedReadNames = GetNamesOfFunctionsQualifiedRead();
    description.FunctionVoidReturnNames = GetNamesOfFunctionsVoidReturn();
    description.FunctionWriteReturnNames = GetNamesOfFunctionsWriteReturn();
    for (const auto & entry : EventHandlersVoid) {
        mtsInterfaceCommon::CommandVoidElement element;
        element.Name = entry.second->GetName();
        description.EventHandlersVoid.push_back(element);
    }
    // one serializer for every prototype: a class record only in the first prototype of its class
    std::stringstream stream;
    // The strings therefore depend on each other. If two handlers take the same class, the first
    // string holds the class record and the object, the second only the object. A reader has to go
    // through them in this order with a single deserializer.
    cmnSerializer serializer(stream);
    for (const auto & entry : EventHandlersWrite) {
        mtsInterfaceCommon::CommandWriteElement element;
        element.Name = entry.second->GetName();
        // Empties the text of the previous handler but leaves the serializer alone, so it still
        // knows which classes it has written.
        stream.str("");
        const mtsGenericObject * prototype = entry.second->GetArgumentPrototype();
        // A handler without a prototype is still listed, with an empty string in place of the
        // serialized argument.
        if (prototype) {
            serializer.Serialize(*prototype, true);
        }
        element.ArgumentPrototypeSerialized = stream.str();
        description.EventHandlersWrite.push_back(element);
    }
}

// Connecting -------------------------------------------------------------------------------------------

mtsInterfaceProvidedOrOutput * mtsInterfaceRequired::GetConnectedInterface(void) const
{
    // An atomic load, so other threads may ask at any time. A non-null answer means that
    // BindCommands has gone through all the functions, not that each of them was bound.
    return ConnectedInterface.load();
}

// Accepts anything, null included. The real test of the type is the cast at the start of
// ConnectTo.
bool mtsInterfaceRequired::CouldConnectTo(mtsInterfaceProvidedOrOutput *)
{
    return true;
}

bool mtsInterfaceRequired::ConnectTo(mtsInterfaceProvidedOrOutput * interfaceProvidedOrOutput)
{
    // Casting null gives null, so a missing interface and one of the wrong kind both end in the
    // error below, which is why the message has to handle null itself.
    mtsInterfaceProvided * interfaceProvided = dynamic_cast<mtsInterfaceProvided *>(interfaceProvidedOrOutput);
    if (!interfaceProvided) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectTo: unable to connect \""
                                 << (interfaceProvidedOrOutput ? interfaceProvidedOrOutput->GetFullName() : std::string("null"))
                                 << "\" to \"" << GetFullName()
                                 << "\", can only connect required with provided or input with output" << std::endl;
        return false;
    }
    // The provided interface may answer with another one made for this user, so everything from
    // here on has to use endUserInterface and not the interface that was passed in.
    mtsInterfaceProvided * endUserInterface = interfaceProvided->GetEndUserInterface(GetName());
    if (!endUserInterface) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectTo: failed to get an end user provided interface for \""
                                 << interfaceProvided->GetFullName() << "\" while connecting the required interface \""
                                 << GetFullName() << "\"" << std::endl;
        return false;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "ConnectTo: connecting required interface \"" << GetFullName() << "\" to "
                               << (endUserInterface != interfaceProvided ? "newly created" : "existing")
                               << " provided interface \"" << endUserInterface->GetFullName() << "\"" << std::endl;
    // The handlers first, the functions last: another thread may call as soon as it finds the
    // interface connected, and a blocking call's completion reaches it through its system handlers.
    mtsEventHandlerList eventList(endUserInterface);
    GetEventList(eventList);
    // The same list goes in as request and as answer. The outcome for each event comes back in its
    // Result field, which CheckEventList reads next.
    endUserInterface->AddObserverList(eventList, eventList);
    // The two outcomes are taken separately so that a missing event doesn't stop the functions
    // from being bound. False at the end means that something required is missing, but
    // ConnectedInterface is set all the same and the functions that were bound stay so until
    // Disconnect.
    const bool observed = CheckEventList(eventList);
    const bool bound = BindCommands(endUserInterface);
    return bound && observed;
}

bool mtsInterfaceRequired::Disconnect(void)
{
    return DetachCommands();
}

template <class _functionType, class _lookupType>
bool mtsInterfaceRequired::BindKind(FunctionMap & map, const char * word, mtsInterfaceProvided * interfaceProvided,
                                    _lookupType lookup)
{
    // The loop goes on after a failure, so one attempt to connect logs every missing command of
    // this kind. The lookup is the getter of the provided interface that matches _functionType.
    bool success = true;
    for (const auto & entry : map) {
        const std::string & name = entry.first;
        const FunctionInfo * info = entry.second;
        bool outcome = false;
        if (!info->Pointer) {
            CMN_LOG_CLASS_INIT_ERROR << "BindCommands: found null function pointer for " << word << " command \""
                                     << name << "\" in interface \"" << GetFullName() << "\"" << std::endl;
        } else if (_functionType * function = dynamic_cast<_functionType *>(info->Pointer)) {
            outcome = function->Bind((interfaceProvided->*lookup)(name));
            if (outcome) {
                CMN_LOG_CLASS_INIT_DEBUG << "BindCommands: succeeded for " << word << " command \"" << name
                                         << "\" (connecting \"" << GetFullName() << "\" to \""
                                         << interfaceProvided->GetFullName() << "\")" << std::endl;
            } else {
                CMN_LOG_CLASS_INIT_WARNING << "BindCommands: failed for " << word << " command \"" << name
                                           << "\" (connecting \"" << GetFullName() << "\" to \""
                                           << interfaceProvided->GetFullName() << "\")" << std::endl;
            }
        } else {
            // The pointer is known to be non-null here. Dereferencing it makes typeid report the
            // real class of the object and not the base class of the pointer.
            CMN_LOG_CLASS_INIT_ERROR << "BindCommands: incorrect function pointer for " << word << " command \""
                                     << name << "\" in interface \"" << GetFullName() << "\" (got \""
                                     << cmnDemangle(typeid(*info->Pointer)) << "\")" << std::endl;
        }
        // Only a failed entry that isn't optional spoils the result, and nothing repairs it
        // afterwards. A required success, an optional failure and a required failure give true,
        // true and then false.
        success = success && (outcome || (info->Required == MTS_OPTIONAL));
    }
    return success;
}

bool mtsInterfaceRequired::BindCommands(mtsInterfaceProvided * interfaceProvided)
{
    // Returning here leaves ConnectedInterface as it was.
    if (!interfaceProvided) {
        CMN_LOG_CLASS_INIT_ERROR << "BindCommands: required interface \"" << GetFullName()
                                 << "\" is not connected to a valid provided interface" << std::endl;
        return false;
    }
    // every kind is bound, whatever the kinds before it gave
    bool success = BindKind<mtsFunctionVoid>(FunctionsVoid, "void", interfaceProvided,
                                             &mtsInterfaceProvided::GetCommandVoid);
    // BindKind stands to the left of && on purpose. With success first, a failed void function
    // would skip this call and leave the remaining kinds unbound.
    success = BindKind<mtsFunctionVoidReturn>(FunctionsVoidReturn, "void with return", interfaceProvided,
                                              &mtsInterfaceProvided::GetCommandVoidReturn) && success;
    success = BindKind<mtsFunctionWrite>(FunctionsWrite, "write", interfaceProvided,
                                         &mtsInterfaceProvided::GetCommandWrite) && success;
    success = BindKind<mtsFunctionWriteReturn>(FunctionsWriteReturn, "write with result", interfaceProvided,
                                               &mtsInterfaceProvided::GetCommandWriteReturn) && success;
    success = BindKind<mtsFunctionRead>(FunctionsRead, "read", interfaceProvided,
                                        &mtsInterfaceProvided::GetCommandRead) && success;
    success = BindKind<mtsFunctionQualifiedRead>(FunctionsQualifiedRead, "qualified read", interfaceProvided,
                                                 &mtsInterfaceProvided::GetCommandQualifiedRead) && success;
    if (!success) {
        CMN_LOG_CLASS_INIT_ERROR << "BindCommands: required commands missing (connecting \"" << GetFullName()
                                 << "\" to \"" << interfaceProvided->GetFullName() << "\")" << std::endl;
    }
    // Stored last, so a thread that reads a non-null pointer finds the functions already bound. It
    // is stored even when required commands are missing.
    ConnectedInterface.store(interfaceProvided);
    return success;
}

void mtsInterfaceRequired::GetEventList(mtsEventHandlerList & eventList)
{
    // The list is rebuilt from nothing, so calling this again doesn't register an event twice.
    eventList.VoidEvents.clear();
    eventList.WriteEvents.clear();
    for (const auto & entry : EventReceiversVoid) {
        // The receiver's own command is what observes the event, and a handler for the same event
        // is reached through the receiver. The receiver's required flag decides whether a missing
        // event counts as a failure.
        eventList.VoidEvents.emplace_back(entry.first, entry.second->Pointer->GetCommand(), entry.second->Required);
    }
    for (const auto & entry : EventReceiversWrite) {
        eventList.WriteEvents.emplace_back(entry.first, entry.second->Pointer->GetCommand(), entry.second->Required);
    }
    for (const auto & entry : EventHandlersVoid) {
        // A handler whose event has a receiver is attached to it and left out of the list, or it
        // would run twice for each event. With a receiver for "Moved" and handlers for "Moved" and
        // "Stopped", the list gets "Moved" from the receiver and "Stopped" from its handler, as
        // optional.
        if (!SetEventReceiverHandlerVoid(entry.first, entry.second)) {
            eventList.VoidEvents.emplace_back(entry.first, entry.second, MTS_OPTIONAL);
        }
    }
    for (const auto & entry : EventHandlersWrite) {
        // For a queued handler the entry is the wrapper, so the event ends up in the mailbox and
        // not directly in the handler.
        if (!SetEventReceiverHandlerWrite(entry.first, entry.second)) {
            eventList.WriteEvents.emplace_back(entry.first, entry.second, MTS_OPTIONAL);
        }
    }
}

// Makes sense only after AddObserverList has filled in the results. It changes nothing and only
// turns them into log lines and one answer.
bool mtsInterfaceRequired::CheckEventList(mtsEventHandlerList & eventList) const
{
    const std::string providedName = eventList.Provided ? eventList.Provided->GetFullName() : std::string("null");
    bool result = true;
    auto check = [&](const char * kind, const std::string & eventName, bool added, mtsRequiredType required) {
        if (added) {
            CMN_LOG_CLASS_INIT_DEBUG << "CheckEventList: succeeded to add observer for " << kind << " event \""
                                     << eventName << "\" (connecting \"" << GetFullName() << "\" to \"" << providedName
                                     << "\")" << std::endl;
            return;
        }
        CMN_LOG_CLASS_INIT_WARNING << "CheckEventList: failed to add observer for " << kind << " event \"" << eventName
                                   << "\" (connecting \"" << GetFullName() << "\" to \"" << providedName << "\")"
                                   << std::endl;
        // A missing event is always logged but fails the connection only if it is required.
        // Handlers without a receiver were listed as optional, so they can't make it fail.
        if (required == MTS_REQUIRED) {
            result = false;
        }
    };
    for (const mtsEventHandlerList::InfoVoid & entry : eventList.VoidEvents) {
        check("void", entry.EventName, entry.Result, entry.Required);
    }
    for (const mtsEventHandlerList::InfoWrite & entry : eventList.WriteEvents) {
        check("write", entry.EventName, entry.Result, entry.Required);
    }
    return result;
}

bool mtsInterfaceRequired::DetachCommands(void)
{
    // The reverse of connecting: the pointer is cleared before any function is detached, so a
    // thread that still sees a connection doesn't find it because of this step coming late.
    ConnectedInterface.store(nullptr);
    for (FunctionMap * map : {&FunctionsVoid, &FunctionsVoidReturn, &FunctionsWrite, &FunctionsWriteReturn,
                              &FunctionsRead, &FunctionsQualifiedRead}) {
        for (const auto & entry : *map) {
            // Records without a function are passed over, just as BindKind only logs them. Nothing
            // here depends on an earlier connection, so the call also returns true on an interface
            // that was never connected.
            if (entry.second->Pointer) {
                entry.second->Detach();
            }
        }
    }
    return true;
}
