/*
 * Ties the shared wait mechanism to an event without payload. The command from GetCommand calls
 * EventHandler, which wakes the waiter through Deliver and then runs the user's handler, held in
 * an atomic pointer.
 */
#include "mtsEventReceiverVoid.h"

#include <mtsCallableVoidMethod.h>
#include <mtsCommandVoid.h>
#include <mtsInterfaceRequired.h>

#include <cmnLogger.h>

#include <ostream>

mtsEventReceiverVoid::mtsEventReceiverVoid(void):
    mtsEventReceiverBase(),
    UserHandler(nullptr)
{}

mtsEventReceiverVoid::~mtsEventReceiverVoid() = default;

mtsCommandVoid * mtsEventReceiverVoid::GetCommand(void)
{
    if (!Command) {
        // The callable comes first because the command is built on its address. Both are kept, so
        // later calls return the same command.
        Callable.reset(new mtsCallableVoidMethod<mtsEventReceiverVoid>(&mtsEventReceiverVoid::EventHandler, this));
        Command.reset(new mtsCommandVoid(Callable.get(), Name));
    }
    return Command.get();
}

void mtsEventReceiverVoid::EventHandler(void)
{
    Deliver(nullptr);
    // Loaded once, so clearing the handler between the test and the call cannot yield a null call.
    mtsCommandVoid * handler = UserHandler.load();
    if (handler) {
        handler->Execute(MTS_NOT_BLOCKING_CALL);
    }
}

mtsCommandVoid * mtsEventReceiverVoid::SetHandlerCommand(mtsCommandVoid * handler)
{
    return StoreHandler(UserHandler, handler, [this] {
        CMN_LOG_INIT_WARNING << "SetHandlerCommand: changing event handler for void event \"" << Name << "\""
                             << std::endl;
    });
}

bool mtsEventReceiverVoid::RemoveHandler(void)
{
    return CheckRequired() && Required->RemoveEventHandlerVoid(Name);
}

void mtsEventReceiverVoid::ToStream(std::ostream & outputStream) const
{
    NameAndHandlerToStream(outputStream, "mtsEventReceiverVoid", UserHandler.load());
}
