// Connecting a required interface to a provided one: its event handlers observe the user's copy of
// the provided interface, then its functions are bound to the copy's commands.
#include <mtsInterfaceRequired.h>

#include <mtsFunctionQualifiedRead.h>
#include <mtsFunctionRead.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionVoidReturn.h>
#include <mtsFunctionWrite.h>
#include <mtsFunctionWriteReturn.h>
#include <mtsInterfaceProvided.h>

#include <cmnClassServicesBase.h>

#include <typeinfo>

// A non-null result means BindCommands has gone through its six kinds of function with that
// interface, not that each required command was found: the pointer is stored whatever the outcome.
mtsInterfaceProvidedOrOutput * mtsInterfaceRequired::GetConnectedInterface(void) const
{
    return ConnectedInterface.load();
}

// Accepts whatever pointer it is given, null included; the test of the interface's type is left to
// ConnectTo.
bool mtsInterfaceRequired::CouldConnectTo(mtsInterfaceProvidedOrOutput *)
{
    return true;
}

// Gives true when each required function was bound and each required event is observed; a missing
// optional one is logged and tolerated. The two early returns leave this interface unchanged. A
// false from the last line rolls nothing back: observers already added and functions already bound
// stay, and GetConnectedInterface gives the interface they were bound to.
bool mtsInterfaceRequired::ConnectTo(mtsInterfaceProvidedOrOutput * interfaceProvidedOrOutput)
{
    // Casting null gives null, so a null argument and an interface of another kind end in the same
    // branch; that is why the message tests the pointer before asking for its name.
    mtsInterfaceProvided * interfaceProvided = dynamic_cast<mtsInterfaceProvided *>(interfaceProvidedOrOutput);
    if (!interfaceProvided) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectTo: unable to connect \""
                                 << (interfaceProvidedOrOutput ? interfaceProvidedOrOutput->GetFullName() : std::string("null"))
                                 << "\" to \"" << GetFullName()
                                 << "\", can only connect required with provided or input with output" << std::endl;
        return false;
    }
    // This may be the provided interface itself or one created for this user. From here on the
    // handlers and the functions both use it, never the interface passed in.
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
    // CheckEventList reads the Result of the entries in this same list, so it has to come after
    // this call.
    endUserInterface->AddObserverList(eventList, eventList);
    const bool observed = CheckEventList(eventList);
    // Runs even when a required event could not be observed: both outcomes are held in variables,
    // so the && below cannot skip the binding, and one attempt logs the problems of events and
    // commands together.
    const bool bound = BindCommands(endUserInterface);
    return bound && observed;
}

bool mtsInterfaceRequired::Disconnect(void)
{
    // Gives true also when nothing was connected, as DetachCommands does not look at
    // ConnectedInterface first.
    return DetachCommands();
}

// One loop serves the six kinds: the caller names the function class, and lookup is the member of
// mtsInterfaceProvided that finds a command of that kind by name. A failing entry does not end the
// loop, so the other entries are still bound and each problem is logged.
template <class _functionType, class _lookupType>
bool mtsInterfaceRequired::BindKind(FunctionMap & map, const char * word, mtsInterfaceProvided * interfaceProvided,
                                    _lookupType lookup)
{
    bool success = true;
    for (const auto & entry : map) {
        const std::string & name = entry.first;
        const FunctionInfo * info = entry.second;
        bool outcome = false;
        // Tested before the cast because the last branch dereferences the pointer inside typeid,
        // which throws std::bad_typeid on null.
        if (!info->Pointer) {
            CMN_LOG_CLASS_INIT_ERROR << "BindCommands: found null function pointer for " << word << " command \""
                                     << name << "\" in interface \"" << GetFullName() << "\"" << std::endl;
        } else if (_functionType * function = dynamic_cast<_functionType *>(info->Pointer)) {
            // The lookup's result goes to Bind unchecked, so Bind's return value alone decides
            // whether the entry counts as bound.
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
            // typeid on the dereferenced pointer gives the object's actual class, not the declared
            // type of Pointer, so the message shows what was really registered.
            CMN_LOG_CLASS_INIT_ERROR << "BindCommands: incorrect function pointer for " << word << " command \""
                                     << name << "\" in interface \"" << GetFullName() << "\" (got \""
                                     << cmnDemangle(typeid(*info->Pointer)) << "\")" << std::endl;
        }
        // An optional entry cannot turn success false, whichever branch it took. With A required
        // and bound, B optional and failed, the value stays true; a required C that fails makes it
        // false, and later entries cannot restore it.
        success = success && (outcome || (info->Required == MTS_OPTIONAL));
    }
    return success;
}

bool mtsInterfaceRequired::BindCommands(mtsInterfaceProvided * interfaceProvided)
{
    // A null argument returns before the store at the end, so ConnectedInterface keeps its earlier
    // value.
    if (!interfaceProvided) {
        CMN_LOG_CLASS_INIT_ERROR << "BindCommands: required interface \"" << GetFullName()
                                 << "\" is not connected to a valid provided interface" << std::endl;
        return false;
    }
    // every kind is bound, whatever the kinds before it gave
    bool success = BindKind<mtsFunctionVoid>(FunctionsVoid, "void", interfaceProvided,
                                             &mtsInterfaceProvided::GetCommandVoid);
    // BindKind stands to the left of && because "success && BindKind(...)" would skip the call
    // once success is false, leaving this kind unbound. The four statements below keep the same
    // order.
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
    // Stored after the last kind, so a thread that loads a non-null pointer finds the binding pass
    // finished. It is stored on failure too.
    ConnectedInterface.store(interfaceProvided);
    return success;
}

// Builds the list of observers to add. An event with both a receiver and a handler gets one entry,
// the receiver's command with the receiver's required flag, and the handler is attached behind
// that receiver. A handler without a receiver is listed itself.
void mtsInterfaceRequired::GetEventList(mtsEventHandlerList & eventList)
{
    // Clearing first keeps a list that is filled twice from holding duplicates; Provided is left
    // alone, as CheckEventList takes the name for its messages from it.
    eventList.VoidEvents.clear();
    eventList.WriteEvents.clear();
    for (const auto & entry : EventReceiversVoid) {
        eventList.VoidEvents.emplace_back(entry.first, entry.second->Pointer->GetCommand(), entry.second->Required);
    }
    for (const auto & entry : EventReceiversWrite) {
        eventList.WriteEvents.emplace_back(entry.first, entry.second->Pointer->GetCommand(), entry.second->Required);
    }
    for (const auto & entry : EventHandlersVoid) {
        // False means that no receiver has this name. The entry is then optional, so failing to
        // observe the event gives a warning but cannot fail the connection.
        if (!SetEventReceiverHandlerVoid(entry.first, entry.second)) {
            eventList.VoidEvents.emplace_back(entry.first, entry.second, MTS_OPTIONAL);
        }
    }
    for (const auto & entry : EventHandlersWrite) {
        if (!SetEventReceiverHandlerWrite(entry.first, entry.second)) {
            eventList.WriteEvents.emplace_back(entry.first, entry.second, MTS_OPTIONAL);
        }
    }
}

bool mtsInterfaceRequired::CheckEventList(mtsEventHandlerList & eventList) const
{
    const std::string providedName = eventList.Provided ? eventList.Provided->GetFullName() : std::string("null");
    bool result = true;
    // Captures result by reference and goes on after a failure, so one pass logs each event that
    // was not added. A missing optional event gets the same warning as a required one but leaves
    // result true.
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
    // These are the same six maps that BindCommands fills; a new kind of function has to be added
    // in both places, or its functions would stay bound after a disconnect.
    for (FunctionMap * map : {&FunctionsVoid, &FunctionsVoidReturn, &FunctionsWrite, &FunctionsWriteReturn,
                              &FunctionsRead, &FunctionsQualifiedRead}) {
        for (const auto & entry : *map) {
            // BindKind never binds an entry with a null pointer, so there is nothing to detach for
            // it.
            if (entry.second->Pointer) {
                entry.second->Detach();
            }
        }
    }
    // last: an interface seen unbound calls nothing of the copy any more
    ConnectedInterface.store(nullptr);
    return true;
}
