// Event handlers of a required interface: queued on the interface's mailbox or run directly, the
// system handlers that end a blocking call, and the mailbox they are queued on.
#include <mtsInterfaceRequired.h>

#include <mtsCommandQueuedVoid.h>
#include <mtsCommandQueuedWriteGeneric.h>
#include <mtsCommandVoid.h>
#include <mtsCommandWriteBase.h>
#include <mtsInterfaceProvided.h>
#include <mtsMailBox.h>

#include <cmnAssert.h>

// With a mailbox, handlers are queued unless the policy is MTS_EVENT_HANDLER_NOT_QUEUED; without
// one, they run directly unless it is MTS_EVENT_HANDLER_QUEUED. The names serve the log messages
// alone.
bool mtsInterfaceRequired::UseQueueBasedOnInterfacePolicy(mtsEventQueueingPolicy queueingPolicy,
                                                          const std::string & methodName, const std::string & eventName)
{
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
        // Still true without a mailbox: AddEventHandlerVoid then finds none and refuses the
        // handler, rather than running it directly against the caller's explicit request.
        return true;
    }
    return false;
}

// Takes ownership and returns the same pointer. The handler maps are given raw pointers, so a
// command has to be kept here for as long as a map, receiver or observer may use it.
template <class _commandType>
_commandType * mtsInterfaceRequired::Keep(_commandType * command)
{
    KeptCommands.emplace_back(command);
    return command;
}

// Owns callable from the start. If no handler can be made or the name is refused, the new objects
// are destroyed on return and the result is what is registered under that name already, or null.
mtsCommandVoid * mtsInterfaceRequired::AddEventHandlerVoid(mtsCallableVoidBase * callable, const std::string & eventName,
                                                           mtsEventQueueingPolicy queueingPolicy)
{
    CMN_ASSERT(callable);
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
    // Ownership moves to the kept lists after the map accepts the handler. The callable is kept
    // along with it because the command was built on that pointer.
    if (handler && EventHandlersVoid.AddItem(eventName, handler.get(), CMN_LOG_LEVEL_RUN_ERROR)) {
        Keep(handler.release());
        KeptCallables.push_back(std::move(owned));
    }
    // Looked up again rather than taken from handler, which is empty after release and about to be
    // destroyed after a refusal.
    mtsCommandVoid * registered = EventHandlersVoid.GetItem(eventName, CMN_LOG_LEVEL_RUN_DEBUG);
    SetEventReceiverHandlerVoid(eventName, registered);
    return registered;
}

// Has the signature AddEventHandlerWrite expects of makeQueued, which lets that method build the
// queued wrapper without knowing its class. The caller owns the result.
mtsCommandWriteBase * mtsInterfaceRequired::QueuedWriteGenericFactory(mtsMailBox * mailBox,
                                                                      mtsCommandWriteBase * actualCommand, size_t size)
{
    return new mtsCommandQueuedWriteGeneric(mailBox, actualCommand, size);
}

// Takes ownership of actualCommand, which must not be null as its name is read at once. Whether to
// queue is already decided by the caller; queued without a mailbox registers nothing new and the
// command is destroyed on return.
mtsCommandWriteBase * mtsInterfaceRequired::AddEventHandlerWrite(mtsCommandWriteBase * actualCommand, bool queued,
                                                                 QueuedWriteFactoryType makeQueued, const char * kind)
{
    const std::string eventName = actualCommand->GetName();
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
        // Both commands are kept when queued: the map holds the wrapper, and the wrapper was built
        // on the actual command, which must therefore live as long.
        Keep(actual.release());
        if (queuedHandler) {
            Keep(queuedHandler.release());
        }
    }
    mtsCommandWriteBase * registered = EventHandlersWrite.GetItem(eventName, CMN_LOG_LEVEL_RUN_DEBUG);
    SetEventReceiverHandlerWrite(eventName, registered);
    return registered;
}

// The handler is registered as it is, with no queueing decision. Ownership passes on success
// alone; after false the caller still has it.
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

// The receiver is cleared before the map entry goes, so it no longer refers to a handler that is
// not registered. The command stays in KeptCommands.
bool mtsInterfaceRequired::RemoveEventHandlerVoid(const std::string & eventName)
{
    SetEventReceiverHandlerVoid(eventName, nullptr);
    return EventHandlersVoid.RemoveItem(eventName, CMN_LOG_LEVEL_INIT_WARNING);
}

bool mtsInterfaceRequired::RemoveEventHandlerWrite(const std::string & eventName)
{
    SetEventReceiverHandlerWrite(eventName, nullptr);
    return EventHandlersWrite.RemoveItem(eventName, CMN_LOG_LEVEL_INIT_WARNING);
}

// The result tells whether a receiver of this name exists, not whether a handler was set;
// GetEventList relies on that to choose which handlers to list. A null handler is passed on and
// replaces the current one.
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

// The system handlers sit in EventHandlersVoid as well, so they are disabled along with the rest.
void mtsInterfaceRequired::DisableAllEventHandlers(void)
{
    EventHandlersVoid.ForEachVoid(&mtsCommandBase::Disable);
    EventHandlersWrite.ForEachVoid(&mtsCommandBase::Disable);
}

void mtsInterfaceRequired::EnableAllEventHandlers(void)
{
    EventHandlersVoid.ForEachVoid(&mtsCommandBase::Enable);
    EventHandlersWrite.ForEachVoid(&mtsCommandBase::Enable);
}

// The system handlers must not be queued: a thread waiting on ThreadSignal cannot call
// ProcessMailBoxes meanwhile, so a queued handler could leave it waiting for good. On failure, a
// handler added before the failing one stays registered.
bool mtsInterfaceRequired::AddSystemEventHandlers(void)
{
    const struct {
        const char * EventName;
        void (mtsInterfaceRequired::*Handler)(void);
    } systemHandlers[] = {
        {mtsInterfaceProvided::BlockingCommandExecutedEventName, &mtsInterfaceRequired::BlockingCommandExecutedHandler},
        {mtsInterfaceProvided::BlockingCommandReturnExecutedEventName,
         &mtsInterfaceRequired::BlockingCommandReturnExecutedHandler},
    };
    for (const auto & systemHandler : systemHandlers) {
        if (!AddEventHandlerVoid(systemHandler.Handler, this, systemHandler.EventName, MTS_EVENT_HANDLER_NOT_QUEUED)) {
            CMN_LOG_CLASS_INIT_ERROR << "AddSystemEventHandlers: unable to add void event handler \""
                                     << systemHandler.EventName << "\" to interface \"" << GetFullName() << "\""
                                     << std::endl;
            return false;
        }
    }
    return true;
}

// Runs in the thread that sends the event and wakes the one waiting on ThreadSignal. Both system
// handlers raise this same signal.
void mtsInterfaceRequired::BlockingCommandExecutedHandler(void)
{
    ThreadSignal.Raise();
}

void mtsInterfaceRequired::BlockingCommandReturnExecutedHandler(void)
{
    ThreadSignal.Raise();
}

// Empties the mailbox in the calling thread and returns how many commands were executed, 0 without
// a mailbox. Commands queued while the loop runs are executed too, so three waiting and one added
// meanwhile can give 4.
unsigned int mtsInterfaceRequired::ProcessMailBoxes(void)
{
    unsigned int count = 0;
    if (MailBox) {
        while (MailBox->ExecuteNext()) {
            ++count;
        }
    }
    return count;
}
