// A receiver of an event without payload.
#pragma once

#include <mtsEventQueueingPolicy.h>
#include <mtsEventReceiverBase.h>

#include <atomic>
#include <memory>

class mtsCallableVoidBase;
class mtsCommandVoid;

// The handler command (GetCommand) is the receiver's own; the user's handler is a void event
// handler of the required interface (not owned), set through it and run, without blocking, after
// the waiter was woken. It may be set or cleared while the event fires.
class mtsEventReceiverVoid: public mtsEventReceiverBase
{
public:
    mtsEventReceiverVoid(void);
    ~mtsEventReceiverVoid() override;

    // built at the first call, named after the event as the receiver is named then
    mtsCommandVoid * GetCommand(void);
    // run by the handler command when the event fires
    void EventHandler(void);

    // Stores the user's handler (null clears it) and answers it; replacing one is an init warning.
    mtsCommandVoid * SetHandlerCommand(mtsCommandVoid * handler);
    // Adds a void event handler of the method to the interface under the event's name, which the
    // interface hands to this receiver; null when the receiver was not added to an interface.
    // Defined with mtsInterfaceRequired.
    template <class _class>
    mtsCommandVoid * SetHandler(void (_class::*method)(void), _class * object,
                                mtsEventQueueingPolicy queueingPolicy = MTS_EVENT_FOLLOWS_INTERFACE_POLICY);
    // Removes the interface's void handler of the event, which clears this receiver's; false when
    // the receiver was not added to an interface or the interface has no such handler.
    bool RemoveHandler(void);
    mtsCommandVoid * GetHandlerCommand(void) const {
        return UserHandler.load();
    }

    // "mtsEventReceiverVoid for <name>[, handler = <handler's name>]"
    void ToStream(std::ostream & outputStream) const override;

private:
    std::unique_ptr<mtsCallableVoidBase> Callable;
    std::unique_ptr<mtsCommandVoid> Command;
    std::atomic<mtsCommandVoid *> UserHandler;
};
