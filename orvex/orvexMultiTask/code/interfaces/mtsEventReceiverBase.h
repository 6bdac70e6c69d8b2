// Root of the event receivers: a component's thread waits on one until an event of another
// component arrives.
#pragma once

#include <atomic>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>

class mtsCommandBase;
class mtsGenericObject;
class mtsInterfaceRequired;
class osaThreadSignal;

// A receiver is added to a required interface under the event's name (SetRequired); connecting the
// interface makes the receiver's handler command an observer of that event, and the event's
// handler (EventHandler of the kinds) wakes the thread waiting on the receiver, then runs the
// user's handler, when one is set.
//
// Waits. One thread waits at a time; a second one is refused. A wait answers true only when the
// event arrived while it waited, false when its time ran out (the default wait of 10000 s
// included), when it was refused, or when a write event's payload could not be copied into the
// waiter's object. An event that fires while nobody waits is not remembered. The signal waited on
// is the interface's own when the interface has a mailbox (shared with its blocking functions: a
// raise that is not this event's is waited past), otherwise one the receiver makes at its first
// wait and keeps (and alone deletes) until it is destroyed.
//
// Threads: the waiter and the event's thread meet under one lock, so a waiter that returned is
// never raised for nor written into afterwards, and a raise never outlives the wait it was for.
class mtsEventReceiverBase
{
public:
    mtsEventReceiverBase(void);
    mtsEventReceiverBase(const mtsEventReceiverBase &) = delete;
    mtsEventReceiverBase & operator=(const mtsEventReceiverBase &) = delete;
    virtual ~mtsEventReceiverBase();

    // "UnknownEventReceiverVoid" (for either kind) until the receiver is added to an interface
    virtual std::string GetName(void) const;
    // Called by the interface when the receiver is added: the event's name and the interface,
    // whose signal is waited on when it has a mailbox. Not while a thread waits.
    virtual void SetRequired(const std::string & eventName, mtsInterfaceRequired * required);
    // at most 10000 s
    virtual bool Wait(void);
    virtual bool WaitWithTimeout(double timeoutInSeconds);
    // a receiver keeps its state when its interface is disconnected
    virtual void Detach(void);
    virtual void ToStream(std::ostream & outputStream) const = 0;

    // true when added to an interface; else an init warning and false
    bool CheckRequired(void) const;
    mtsInterfaceRequired * GetRequired(void) const {
        return Required;
    }
    // true while a thread waits
    bool IsWaiting(void) const;

    static constexpr double DefaultWaitTime = 10000.0;

protected:
    // The whole wait: refusal, the object a write event's payload is copied into (or null), the
    // wait itself, and the answer.
    bool WaitFor(double timeoutInSeconds, mtsGenericObject * argument);
    // Event side: copies the payload (when given) into the waiter's object, wakes the waiter.
    void Deliver(const mtsGenericObject * payload);
    // The user's handler of either kind: the same one again changes nothing; replacing one by
    // another runs warn() first; null clears it. Answers the handler.
    template <class _commandType, class _warn>
    static _commandType * StoreHandler(std::atomic<_commandType *> & stored, _commandType * handler, _warn warn) {
        _commandType * previous = stored.load();
        if (handler != previous) {
            if (previous && handler) {
                warn();
            }
            stored.store(handler);
        }
        return handler;
    }
    // "<kind> for <name>", then ", handler = <handler's name>" when there is one
    void NameAndHandlerToStream(std::ostream & outputStream, const char * kind,
                                const mtsCommandBase * handler) const;

    std::string Name;
    mtsInterfaceRequired * Required;

private:
    // under the lock: the signal (made when missing), and whether a wait may begin
    bool CheckForWait(void);

    mutable std::mutex Mutex;
    osaThreadSignal * EventSignal;
    std::unique_ptr<osaThreadSignal> OwnEventSignal;
    bool Waiting;
    // set by the event for the wait under way
    bool Arrived;
    // the waiter's object for the payload; null outside such a wait or after a failed copy
    mtsGenericObject * ArgumentPointer;
};

std::ostream & operator<<(std::ostream & outputStream, const mtsEventReceiverBase & receiver);
