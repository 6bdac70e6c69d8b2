// Events of a provided interface: the generators, the system events of an end-user copy, and the
// observers (event handlers of required interfaces) added to and removed from them.
#include <mtsInterfaceProvided.h>

#include <mtsFunctionVoid.h>
#include <mtsFunctionWrite.h>
#include <mtsMailBox.h>
#include <mtsMulticastCommandWriteGeneric.h>

#include <algorithm>

namespace {
    // Creates the events of a provided interface and connects event handlers to them. The
    // generators made here pass through EnterGenerator, which stores each with AddEvent or deletes
    // it. An end-user copy keeps its own void events, the system events set up by AddSystemEvents,
    // and hands other void events and write events on to its original. Adding and removing an
    // observer therefore have to resolve a name to the same generator. ApplyObserverList runs a
    // whole list through these calls and records a result for each entry.
    template <class _commandType>
    size_t CountOf(const std::vector<_commandType *> & observers, const _commandType * handler)
    {
        return static_cast<size_t>(std::count(observers.begin(), observers.end(), handler));
    }

    // Takes over the generator: after a nullptr result a non-null object passed in has been
    // deleted and must not be used. The generator's static type selects the AddEvent overload, and
    // with it the void or the write map.
    template <class _generatorType>
    _generatorType * EnterGenerator(mtsInterfaceProvided & owner, const char * operationName, const std::string & name,
                                    _generatorType * generator)
    {
        if (!generator) {
            CMN_LOG_CLASS_INSTANCE_INIT_ERROR(&owner) << operationName << ": unable to create multi-cast command for event \""
                                                      << name << "\"" << std::endl;
            return nullptr;
        }
        if (owner.AddEvent(name, generator)) {
            return generator;
        }
        delete generator;
        CMN_LOG_CLASS_INSTANCE_INIT_ERROR(&owner) << operationName << ": unable to add event \"" << name << "\""
                                                  << std::endl;
        return nullptr;
    }
}

// The template above is local to this file, so this member and its write twin make its
// add-or-delete step callable from elsewhere.
mtsMulticastCommandVoid * mtsInterfaceProvided::AddEventGenerator(const char * operationName, const std::string & name,
                                                                  mtsMulticastCommandVoid * generator)
{
    return EnterGenerator(*this, operationName, name, generator);
}

mtsMulticastCommandWriteBase * mtsInterfaceProvided::AddEventGenerator(const char * operationName, const std::string & name,
                                                                       mtsMulticastCommandWriteBase * generator)
{
    return EnterGenerator(*this, operationName, name, generator);
}

mtsMulticastCommandVoid * mtsInterfaceProvided::AddEventVoid(const std::string & name)
{
    return AddEventGenerator("AddEventVoid", name, new mtsMulticastCommandVoid(name));
}

mtsMulticastCommandWriteBase * mtsInterfaceProvided::AddEventWriteGeneric(const std::string & name,
                                                                          const mtsGenericObject & argumentPrototype)
{
    mtsMulticastCommandWriteBase * generator = new mtsMulticastCommandWriteGeneric(name, argumentPrototype);
    return AddEventGenerator("AddEventWriteGeneric", name, generator);
}

// Bind is reached only with a generator. If Bind fails the result is false, yet the event stays
// registered, so a second try with the same name meets the existing entry.
bool mtsInterfaceProvided::AddEventVoid(mtsFunctionVoid & eventTrigger, const std::string & name)
{
    mtsMulticastCommandVoid * generator = AddEventVoid(name);
    return generator && eventTrigger.Bind(generator);
}

// Accepts the null generator of a failed add, so AddEventWriteGeneric can pass its result on
// unchecked.
bool mtsInterfaceProvided::BindEvent(mtsFunctionWrite & eventTrigger, mtsMulticastCommandWriteBase * generator)
{
    return generator && eventTrigger.Bind(generator);
}

bool mtsInterfaceProvided::AddEventWriteGeneric(mtsFunctionWrite & eventTrigger, const std::string & name,
                                                const mtsGenericObject & argumentPrototype)
{
    return BindEvent(eventTrigger, AddEventWriteGeneric(name, argumentPrototype));
}

bool mtsInterfaceProvided::AddEvent(const std::string & name, mtsMulticastCommandVoid * generator)
{
    // A name may belong to one kind of event only: once "Ready" is a void event, the write
    // overload refuses it, and the reverse. The lookup is silent because finding nothing is the
    // normal case.
    if (EventWriteGenerators.GetItem(name, CMN_LOG_LEVEL_NONE)) {
        CMN_LOG_CLASS_INIT_VERBOSE << "AddEvent (void): event " << name << " already exists as write event, ignored."
                                   << std::endl;
        return false;
    }
    return EventVoidGenerators.AddItem(name, generator, CMN_LOG_LEVEL_INIT_ERROR);
}

bool mtsInterfaceProvided::AddEvent(const std::string & name, mtsMulticastCommandWriteBase * generator)
{
    // Mirrors the check in the void overload. Refusal only returns false; deleting the generator
    // is left to the caller, as EnterGenerator does.
    if (EventVoidGenerators.GetItem(name, CMN_LOG_LEVEL_NONE)) {
        CMN_LOG_CLASS_INIT_VERBOSE << "AddEvent (write): event " << name << " already exists as void event, ignored."
                                   << std::endl;
        return false;
    }
    return EventWriteGenerators.AddItem(name, generator, CMN_LOG_LEVEL_INIT_ERROR);
}

// Fills the two blocking-event members in turn and returns true only if both events were created.
// GetEndUserInterface calls it on a copy that isn't listed yet.
bool mtsInterfaceProvided::AddSystemEvents(void)
{
    // each event is made the mailbox's finished event for its kind of call, when there is a mailbox
    auto addSystemEvent = [this](const char * name, const char * calls,
                                 bool returnCalls) -> mtsMulticastCommandVoid * {
        mtsMulticastCommandVoid * event = AddEventVoid(name);
        if (!event) {
            CMN_LOG_CLASS_INIT_ERROR << "AddSystemEvents: unable to add void event \"" << name << "\" to interface \""
                                     << GetFullName() << "\"" << std::endl;
        } else if (MailBox) {
            if (returnCalls) {
                MailBox->SetPostCommandReturnDequeuedCommand(event);
            } else {
                MailBox->SetPostCommandDequeuedCommand(event);
            }
        } else {
            // Having no mailbox isn't a failure: it is logged at verbose level and the event is
            // still returned.
            CMN_LOG_CLASS_INIT_VERBOSE << "AddSystemEvents: can not set mailbox post dequeued command for " << calls
                                       << " for interface \"" << GetFullName() << "\"" << std::endl;
        }
        return event;
    };
    BlockingCommandExecuted = addSystemEvent(BlockingCommandExecutedEventName, "blocking commands", false);
    // Stops before the second event, so BlockingCommandReturnExecuted keeps its earlier value.
    if (!BlockingCommandExecuted) {
        return false;
    }
    BlockingCommandReturnExecuted = addSystemEvent(BlockingCommandReturnExecutedEventName, "blocking return commands", true);
    return BlockingCommandReturnExecuted != nullptr;
}

mtsMulticastCommandVoid * mtsInterfaceProvided::GetEventVoid(const std::string & name) const
{
    if (!OriginalInterface) {
        return EventVoidGenerators.GetItem(name, CMN_LOG_LEVEL_INIT_ERROR);
    }
    // The copy's own events come first, at debug level, because a miss only means the search goes
    // on in the original, whose lookup logs the error if the name is unknown there too.
    mtsMulticastCommandVoid * event = EventVoidGenerators.GetItem(name, CMN_LOG_LEVEL_INIT_DEBUG);
    if (event) {
        CMN_LOG_CLASS_INIT_DEBUG << "GetEventVoid: found event \"" << name << "\" in provided interface \""
                                 << GetFullName() << "\"" << std::endl;
        return event;
    }
    CMN_LOG_CLASS_INIT_DEBUG << "GetEventVoid: looking for event \"" << name << "\" in provided interface \""
                             << OriginalInterface->GetFullName() << "\"" << std::endl;
    return OriginalInterface->GetEventVoid(name);
}

mtsMulticastCommandWriteBase * mtsInterfaceProvided::GetEventWrite(const std::string & name) const
{
    // A copy goes straight to its original: the events AddSystemEvents gives it are void ones.
    if (OriginalInterface) {
        return OriginalInterface->GetEventWrite(name);
    }
    return EventWriteGenerators.GetItem(name, CMN_LOG_LEVEL_INIT_ERROR);
}

// An event may refuse a handler (a write handler of another payload class) and ignores a null one:
// the answer is whether the handler observes the event afterwards.
template <class _handlerType, class _generatorType>
bool mtsInterfaceProvided::AttachObserver(_generatorType * event, _handlerType * handler)
{
    // The count has to rise, mere presence isn't enough: a handler listed once before and once
    // after was not added and gives false, while 1 before and 2 after gives true. The event is
    // dereferenced unchecked, so callers test it first.
    const size_t before = CountOf(event->GetCommands(), handler);
    event->AddCommand(handler);
    return CountOf(event->GetCommands(), handler) > before;
}

template <class _handlerType, class _generatorType>
bool mtsInterfaceProvided::DetachObserver(const char * kind, const std::string & eventName, _generatorType * event,
                                          _handlerType * handler)
{
    // Unlike AttachObserver this accepts a null event, so callers can pass a lookup's result
    // directly.
    if (!event) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveObserver (" << kind << "): cannot find event named \"" << eventName << "\""
                                 << std::endl;
        return false;
    }
    if (!event->RemoveCommand(handler)) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveObserver (" << kind << "): did not find handler for event " << eventName
                                 << std::endl;
        return false;
    }
    return true;
}

bool mtsInterfaceProvided::AddObserver(const std::string & eventName, mtsCommandVoid * handler)
{
    mtsMulticastCommandVoid * event = GetEventVoid(eventName);
    if (event) {
        return AttachObserver(event, handler);
    }
    // GetEventVoid has already searched the original as well, so for an unknown name this call
    // ends there with the original's own error message and false.
    if (OriginalInterface) {
        return OriginalInterface->AddObserver(eventName, handler);
    }
    CMN_LOG_CLASS_INIT_ERROR << "AddObserver (void): cannot find event named \"" << eventName << "\"" << std::endl;
    return false;
}

bool mtsInterfaceProvided::AddObserver(const std::string & eventName, mtsCommandWriteBase * handler)
{
    if (OriginalInterface) {
        return OriginalInterface->AddObserver(eventName, handler);
    }
    mtsMulticastCommandWriteBase * event = EventWriteGenerators.GetItem(eventName, CMN_LOG_LEVEL_RUN_DEBUG);
    if (event) {
        return AttachObserver(event, handler);
    }
    CMN_LOG_CLASS_INIT_ERROR << "AddObserver (write): cannot find event named \"" << eventName << "\"" << std::endl;
    return false;
}

bool mtsInterfaceProvided::RemoveObserver(const std::string & eventName, mtsCommandVoid * handler)
{
    if (OriginalInterface) {
        // the copy's own events (the system events) are where AddObserver put their handlers
        mtsMulticastCommandVoid * own = EventVoidGenerators.GetItem(eventName, CMN_LOG_LEVEL_NONE);
        if (own) {
            return DetachObserver("void", eventName, own, handler);
        }
        // Not one of the copy's own events, so AddObserver attached the handler to the original's
        // generator and it has to come off there.
        return OriginalInterface->RemoveObserver(eventName, handler);
    }
    return DetachObserver("void", eventName, GetEventVoid(eventName), handler);
}

bool mtsInterfaceProvided::RemoveObserver(const std::string & eventName, mtsCommandWriteBase * handler)
{
    if (OriginalInterface) {
        return OriginalInterface->RemoveObserver(eventName, handler);
    }
    return DetachObserver("write", eventName, EventWriteGenerators.GetItem(eventName, CMN_LOG_LEVEL_RUN_DEBUG), handler);
}

void mtsInterfaceProvided::ApplyObserverList(const char * operationName, bool add,
                                             const mtsEventHandlerList & in, mtsEventHandlerList & out)
{
    // One list may serve as both arguments; a separate out first becomes a copy of in, and the
    // loops then write results into out only.
    if (&out != &in) {
        out = in;
    }
    // The interface named by the list does the work, not the one this is called on.
    mtsInterfaceProvided * target = in.Provided;
    if (!target) {
        // a list that came through the raw form names no interface
        CMN_LOG_CLASS_RUN_ERROR << operationName << ": the list names no provided interface" << std::endl;
    }
    for (mtsEventHandlerList::InfoVoid & entry : out.VoidEvents) {
        // A null target makes the && false before any call, so each entry is marked as failed.
        // Entries are independent: of three with only the second name unknown and the other
        // handlers accepted, the results are true, false, true.
        entry.Result = target && (add ? target->AddObserver(entry.EventName, entry.Handler)
                                      : target->RemoveObserver(entry.EventName, entry.Handler));
    }
    for (mtsEventHandlerList::InfoWrite & entry : out.WriteEvents) {
        entry.Result = target && (add ? target->AddObserver(entry.EventName, entry.Handler)
                                      : target->RemoveObserver(entry.EventName, entry.Handler));
    }
}

// Nothing is returned for the list as a whole; the caller has to read each entry's Result in out.
void mtsInterfaceProvided::AddObserverList(const mtsEventHandlerList & in, mtsEventHandlerList & out)
{
    ApplyObserverList("AddObserverList", true, in, out);
}

// An entry whose handler wasn't attached gets false here, and the remaining entries are still
// processed.
void mtsInterfaceProvided::RemoveObserverList(const mtsEventHandlerList & in, mtsEventHandlerList & out)
{
    ApplyObserverList("RemoveObserverList", false, in, out);
}
