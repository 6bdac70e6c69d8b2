/*
 * Ties the shared wait mechanism to an event with a payload. Both waits pass the caller's object
 * to WaitFor, and EventHandler, run by the command from GetCommand, hands the payload to Deliver
 * for copying before it runs the user's handler.
 */
#include "mtsEventReceiverWrite.h"

#include <mtsCommandWriteBase.h>
#include <mtsInterfaceRequired.h>

#include <cmnLogger.h>

#include <ostream>

mtsEventReceiverWrite::mtsEventReceiverWrite(void):
    mtsEventReceiverBase(),
    UserHandler(nullptr)
{}

mtsEventReceiverWrite::~mtsEventReceiverWrite() = default;

bool mtsEventReceiverWrite::Wait(mtsGenericObject & payload)
{
    // The object is written from the event's thread, so the caller should leave it alone until the
    // wait returns.
    return WaitFor(DefaultWaitTime, &payload);
}

bool mtsEventReceiverWrite::WaitWithTimeout(double timeoutInSeconds, mtsGenericObject & payload)
{
    return WaitFor(timeoutInSeconds, &payload);
}

mtsEventReceiverWrite::CommandType * mtsEventReceiverWrite::GetCommand(void)
{
    if (!Command) {
        Command.reset(new CommandType(&mtsEventReceiverWrite::EventHandler, this, Name, nullptr));
    }
    return Command.get();
}

void mtsEventReceiverWrite::EventHandler(const mtsGenericObject & payload)
{
    // Deliver has released the lock by the time the user's handler runs, so that handler does not
    // hold up a waiter.
    Deliver(&payload);
    mtsCommandWriteBase * handler = UserHandler.load();
    if (handler) {
        handler->Execute(payload, MTS_NOT_BLOCKING_CALL);
    }
}

mtsCommandWriteBase * mtsEventReceiverWrite::SetHandlerCommand(mtsCommandWriteBase * handler)
{
    return StoreHandler(UserHandler, handler, [this] {
        CMN_LOG_INIT_WARNING << "SetHandlerCommand: changing event handler for write event " << Name << std::endl;
    });
}

bool mtsEventReceiverWrite::RemoveHandler(void)
{
    // The check comes first, as Required is null until the receiver is added to an interface.
    return CheckRequired() && Required->RemoveEventHandlerWrite(Name);
}

void mtsEventReceiverWrite::ToStream(std::ostream & outputStream) const
{
    NameAndHandlerToStream(outputStream, "mtsEventReceiverWrite", UserHandler.load());
}
