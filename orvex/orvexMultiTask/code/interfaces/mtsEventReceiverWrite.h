// A receiver of an event that carries a payload.
#pragma once

#include <mtsCommandWriteGeneric.h>
#include <mtsEventQueueingPolicy.h>
#include <mtsEventReceiverBase.h>

#include <atomic>
#include <memory>

class mtsCommandWriteBase;

// As the void receiver, and a waiter may give an object that receives a copy of the payload; the
// copy goes through the object's class services and works only for an object of the payload's
// registered class (otherwise a run error, and the wait answers false). The copy is complete
// before the waiter wakes.
class mtsEventReceiverWrite: public mtsEventReceiverBase
{
public:
    typedef mtsCommandWriteGeneric<mtsEventReceiverWrite> CommandType;

    mtsEventReceiverWrite(void);
    ~mtsEventReceiverWrite() override;

    using mtsEventReceiverBase::Wait;
    using mtsEventReceiverBase::WaitWithTimeout;
    // as Wait and WaitWithTimeout, with the payload copied into the object
    virtual bool Wait(mtsGenericObject & payload);
    virtual bool WaitWithTimeout(double timeoutInSeconds, mtsGenericObject & payload);

    // built at the first call, named after the event, without argument prototype (the event it
    // observes gives it the event's)
    CommandType * GetCommand(void);
    // run by the handler command when the event fires
    void EventHandler(const mtsGenericObject & payload);

    // Stores the user's handler (null clears it) and answers it; replacing one is an init warning.
    mtsCommandWriteBase * SetHandlerCommand(mtsCommandWriteBase * handler);
    // Adds a write event handler of the method to the interface under the event's name, which the
    // interface hands to this receiver; null when the receiver was not added to an interface.
    // Defined with mtsInterfaceRequired.
    template <class _class, class _argumentType>
    mtsCommandWriteBase * SetHandler(void (_class::*method)(const _argumentType &), _class * object,
                                     mtsEventQueueingPolicy queueingPolicy = MTS_EVENT_FOLLOWS_INTERFACE_POLICY);
    // Removes the interface's write handler of the event, which clears this receiver's.
    bool RemoveHandler(void);
    mtsCommandWriteBase * GetHandlerCommand(void) const {
        return UserHandler.load();
    }

    // "mtsEventReceiverWrite for <name>[, handler = <handler's name>]"
    void ToStream(std::ostream & outputStream) const override;

private:
    std::unique_ptr<CommandType> Command;
    std::atomic<mtsCommandWriteBase *> UserHandler;
};
