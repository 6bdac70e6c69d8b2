/*
 * Passes one void event on to a user handler: GetCommand supplies the command that an event can
 * call, its callable runs EventHandler, and that calls Deliver before the handler set by
 * SetHandlerCommand. The handler may be exchanged between events, as its pointer is loaded and
 * stored as a whole.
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
        // The command is built on the raw pointer of the callable, so the callable has to be made
        // first.
        Callable.reset(new mtsCallableVoidMethod<mtsEventReceiverVoid>(&mtsEventReceiverVoid::EventHandler, this));
        Command.reset(new mtsCommandVoid(Callable.get(), Name));
    }
    return Command.get();
}

void mtsEventReceiverVoid::EventHandler(void)
{
    Deliver(nullptr);
    // Loaded once into a local, so that a handler taken away between the test and the call cannot
    // turn it into a null call.
    mtsCommandVoid * handler = UserHandler.load();
    if (handler) {
        handler->Execute(MTS_NOT_BLOCKING_CALL);
    }
}

mtsCommandVoid * mtsEventReceiverVoid::SetHandlerCommand(mtsCommandVoid * handler)
{
    mtsCommandVoid * previous = UserHandler.load();
    if (handler == previous) {
        return handler;
    }
    if (previous && handler) {
        CMN_LOG_INIT_WARNING << "SetHandlerCommand: changing event handler for void event \"" << Name << "\""
                             << std::endl;
    }
    UserHandler.store(handler);
    return handler;
}

bool mtsEventReceiverVoid::RemoveHandler(void)
{
    return CheckRequired() && Required->RemoveEventHandlerVoid(Name);
}

void mtsEventReceiverVoid::ToStream(std::ostream & outputStream) const
{
    outputStream << "mtsEventReceiverVoid for " << Name;
    const mtsCommandVoid * handler = UserHandler.load();
    if (handler) {
        outputStream << ", handler = " << handler->GetName();
    }
}
