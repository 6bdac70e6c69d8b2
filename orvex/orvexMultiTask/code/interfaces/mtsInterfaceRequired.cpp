/*
 * Registers a component's functions and event receivers by name, looks them up again, guards the
 * queue sizes and describes the interface as plain data. Each registration wraps the caller's
 * object in a small heap record that the map of its kind takes over; the kinds that can block also
 * get the one thread signal all of them share. Sizes have to be set before connecting, and the
 * argument queues size before the handlers it is meant for are added. Teardown goes from records
 * to handler commands to callables, and a mailbox that was handed over goes last.
 */
#include "mtsInterfaceRequired.h"

#include <mtsCommandVoid.h>
#include <mtsCommandWriteBase.h>
#include <mtsFunctionQualifiedRead.h>
#include <mtsFunctionRead.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionVoidReturn.h>
#include <mtsFunctionWrite.h>
#include <mtsFunctionWriteReturn.h>
#include <mtsMailBox.h>

#include <cmnAssert.h>

#include <cmnSerializer.h>

#include <sstream>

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
    // Each map learns its owner before anything is added to it. A map added to the class needs its
    // own call here and, when it owns its records, its own DeleteAll in the destructor.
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
    // Only the records are deleted: a record holds a plain pointer to a function that belongs to
    // the component, so the functions themselves stay untouched.
    for (FunctionMap * map : {&FunctionsVoid, &FunctionsVoidReturn, &FunctionsWrite, &FunctionsWriteReturn,
                              &FunctionsRead, &FunctionsQualifiedRead}) {
        map->DeleteAll();
    }
    EventReceiversVoid.DeleteAll();
    EventReceiversWrite.DeleteAll();
    // newest first: a queued wrapper goes before the command behind it, a command before its callable
    while (!KeptCommands.empty()) {
        // Popping one by one fixes the order, which the vector's own destructor does not promise.
        KeptCommands.pop_back();
    }
    // Callables go only after the last command, because a void handler command runs through its
    // callable. KeptMailBox is a member, so it is destroyed after this body has ended, when no
    // queued handler is left to refer to it.
    while (!KeptCallables.empty()) {
        KeptCallables.pop_back();
    }
}

void mtsInterfaceRequired::KeepMailBox(std::unique_ptr<mtsMailBox> mailBox)
{
    // Handlers already added may queue into MailBox, so the mailbox handed over has to be that
    // same object. With another one, the interface would own a mailbox it does not use and still
    // depend on the caller's.
    CMN_ASSERT(mailBox.get() == MailBox);
    // Only the ownership changes here; all other code goes on using the raw MailBox pointer.
    KeptMailBox = std::move(mailBox);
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
    // This test comes first because the setters use MailBox without a check of their own once this
    // method has answered true. Lack of a mailbox is only a warning, yet the answer is still
    // false, so a caller sees that nothing was changed.
    if (!MailBox) {
        CMN_LOG_CLASS_INIT_WARNING << methodName << ": interface \"" << GetFullName()
                                   << "\" is not queuing commands, calling " << methodName << " has no effect"
                                   << std::endl;
        return false;
    }
    // A connected interface may have its provider's thread storing calls in the mailbox at this
    // moment, so a resize has to wait until it is disconnected.
    if (GetConnectedInterface()) {
        CMN_LOG_CLASS_INIT_ERROR << methodName << ": interface \"" << GetFullName() << "\", can't modify " << what
                                 << " while the interface is connected." << std::endl;
        return false;
    }
    return true;
}

bool mtsInterfaceRequired::SetMailBoxSize(unsigned int size)
{
    if (!SizeMayChange("SetMailBoxSize", "mail box size")) {
        return false;
    }
    // The recorded size and the mailbox change together, since SetArgumentQueuesSize compares with
    // the recorded one. ArgumentQueuesSize is left as it is.
    MailBoxSize = size;
    MailBox->SetSize(size);
    return true;
}

bool mtsInterfaceRequired::SetArgumentQueuesSize(unsigned int size)
{
    if (!SizeMayChange("SetArgumentQueuesSize", "argument queues size")) {
        return false;
    }
    // Too large a size is reported but still accepted: with the initial mail box size of 64,
    // asking for 100 logs the warning, stores 100 and returns true. Each queued call needs a place
    // in the mailbox too, so at most 64 of the 100 places could be in use.
    if (size > MailBoxSize) {
        CMN_LOG_CLASS_INIT_WARNING << "SetArgumentQueuesSize: interface \"" << GetFullName()
                                   << "\", argument queues size (" << size << ") exceeds mail box size ("
                                   << MailBoxSize << "), the extra space won't be used" << std::endl;
    }
    // Handlers that are already queued keep the size they were built with.
    ArgumentQueuesSize = size;
    return true;
}

bool mtsInterfaceRequired::SetMailBoxAndArgumentQueuesSize(unsigned int size)
{
    // The mailbox has to come first. Going from 64 to 256, the second call then compares 256 with
    // 256 and stays quiet; in the reverse order it would compare 256 with 64 and warn for nothing.
    // When the first call fails, the second is not made, so its message is not logged as well.
    return SetMailBoxSize(size) && SetArgumentQueuesSize(size);
}

// Functions and receivers ------------------------------------------------------------------------------

template <class _functionType>
bool mtsInterfaceRequired::AddFunctionTo(FunctionMap & map, const std::string & functionName, _functionType & function,
                                         mtsRequiredType required, bool waits)
{
    // The record exists before the map is asked, and the map owns it only once AddItem has
    // accepted it. For a name already taken it is deleted here, and the earlier registration stays
    // in force.
    FunctionInfo * info = new FunctionInfo(function, required);
    if (!map.AddItem(functionName, info, CMN_LOG_LEVEL_RUN_ERROR)) {
        delete info;
        return false;
    }
    if (waits) {
        // Set only after the map accepted the function, so a refused one keeps the signal it had.
        // The function receives the address of a member, so the interface has to outlive any
        // blocking call made through it.
        function.SetThreadSignal(&ThreadSignal);
    }
    return true;
}

bool mtsInterfaceRequired::AddFunction(const std::string & functionName, mtsFunctionVoid & function, mtsRequiredType required)
{
    // The overload picks both the map and the last argument, which says whether calls of this kind
    // may wait for completion. A new kind that can block has to pass true, or its calls would have
    // no signal from this interface to wait on.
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

bool mtsInterfaceRequired::AddFunction(const std::string & functionName, mtsFunctionRead & function, mtsRequiredType required)
{
    // Reads pass false, so their registration leaves the function's thread signal alone.
    return AddFunctionTo(FunctionsRead, functionName, function, required, false);
}

bool mtsInterfaceRequired::AddFunction(const std::string & functionName, mtsFunctionQualifiedRead & function, mtsRequiredType required)
{
    return AddFunctionTo(FunctionsQualifiedRead, functionName, function, required, false);
}

bool mtsInterfaceRequired::AddEventReceiver(const std::string & eventName, mtsEventReceiverVoid & receiver,
                                            mtsRequiredType required)
{
    // The receiver learns its event name and interface here because its SetHandler later registers
    // a handler with this interface under that name.
    receiver.SetRequired(eventName, this);
    ReceiverVoidInfo * info = new ReceiverVoidInfo(receiver, required);
    if (!EventReceiversVoid.AddItem(eventName, info, CMN_LOG_LEVEL_RUN_ERROR)) {
        // As with functions, a record the map refused is still owned here and would leak without
        // this delete.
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
    const FunctionInfo * info = map.GetItem(functionName, CMN_LOG_LEVEL_INIT_ERROR);
    // Records hold the common base type, so the concrete type has to be recovered by a cast. The
    // result is null both for an unknown name and for an object of another type; the AddFunction
    // overloads put only the matching type in each map.
    return info ? dynamic_cast<_functionType *>(info->Pointer) : nullptr;
}

mtsFunctionVoid * mtsInterfaceRequired::GetFunctionVoid(const std::string & functionName) const
{
    // The type is spelled out because it appears only in the return type and cannot be deduced.
    // Only the void map is searched: a name registered just as a write function gives null here.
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
    std::vector<std::string> names;
    // The names come through the virtual getters, so a derived class that overrides one of them
    // changes this list too. Kinds are joined without removing duplicates: void Start and Stop
    // with a read Start give Start, Stop, Start.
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

mtsCommandVoid * mtsInterfaceRequired::GetEventHandlerVoid(const std::string & eventName) const
{
    // A missing handler is logged at debug level only, whereas the function lookups report an
    // unknown name as an error.
    return EventHandlersVoid.GetItem(eventName, CMN_LOG_LEVEL_RUN_DEBUG);
}

mtsCommandWriteBase * mtsInterfaceRequired::GetEventHandlerWrite(const std::string & eventName) const
{
    return EventHandlersWrite.GetItem(eventName, CMN_LOG_LEVEL_RUN_DEBUG);
}

// Description ------------------------------------------------------------------------------------------

void mtsInterfaceRequired::GetDescription(mtsInterfaceCommon::InterfaceRequiredDescription & description) const
{
    // Anything other than MTS_REQUIRED is described as not required.
    description.IsRequired = (IsRequired() == MTS_REQUIRED);
    // Function names replace what the description held, while the handlers further down are
    // appended. The caller should therefore pass a description whose handler lists are empty, or
    // entries from an earlier call stay in front of the new ones.
    description.FunctionVoidNames = GetNamesOfFunctionsVoid();
    description.FunctionWriteNames = GetNamesOfFunctionsWrite();
    description.FunctionReadNames = GetNamesOfFunctionsRead();
    description.FunctionQualifiedReadNames = GetNamesOfFunctionsQualifiedRead();
    description.FunctionVoidReturnNames = GetNamesOfFunctionsVoidReturn();
    description.FunctionWriteReturnNames = GetNamesOfFunctionsWriteReturn();
    for (const auto & entry : EventHandlersVoid) {
        mtsInterfaceCommon::CommandVoidElement element;
        // The name is taken from the command itself, not from the key it is listed under.
        element.Name = entry.second->GetName();
        description.EventHandlersVoid.push_back(element);
    }
    // one serializer for every prototype: a class record only in the first prototype of its class
    std::stringstream stream;
    // The serializer has to outlive the loop because it remembers which classes it has already
    // written. A reader therefore needs one deserializer for the whole list and must take the
    // prototypes in this order.
    cmnSerializer serializer(stream);
    for (const auto & entry : EventHandlersWrite) {
        mtsInterfaceCommon::CommandWriteElement element;
        element.Name = entry.second->GetName();
        // Emptying the stream leaves the serializer's memory intact, so each element gets only its
        // own bytes. For two handlers with the same payload class, the first element holds the
        // class record and the data, the second the data alone.
        stream.str("");
        const mtsGenericObject * prototype = entry.second->GetArgumentPrototype();
        // A generic handler is created without a prototype and takes the event's when it becomes
        // an observer. Until then its element is still listed, with nothing serialized.
        if (prototype) {
            serializer.Serialize(*prototype, true);
        }
        element.ArgumentPrototypeSerialized = stream.str();
        description.EventHandlersWrite.push_back(element);
    }
}
