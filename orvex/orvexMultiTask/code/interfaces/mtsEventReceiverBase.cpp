/*
 * Lets one thread sleep until an event arrives, with the waiting side in WaitFor and the event
 * side in Deliver. The mutex guards the state they share: WaitFor marks a wait as open and leaves
 * its payload object there, then sleeps without the lock; Deliver fills the object, marks the
 * arrival and raises the signal. The waiter then closes the wait under the lock. SetRequired comes
 * first, as it sets the name and chooses the signal.
 */
#include "mtsEventReceiverBase.h"

#include <mtsCommandBase.h>
#include <mtsGenericObject.h>
#include <mtsInterfaceRequired.h>

#include <cmnClassServicesBase.h>
#include <cmnLogger.h>
#include <osaThreadSignal.h>

#include <chrono>
#include <ostream>

mtsEventReceiverBase::mtsEventReceiverBase(void):
    Name("UnknownEventReceiverVoid"),
    Required(nullptr),
    EventSignal(nullptr),
    Waiting(false),
    Arrived(false),
    ArgumentPointer(nullptr)
{}

mtsEventReceiverBase::~mtsEventReceiverBase() = default;

std::string mtsEventReceiverBase::GetName(void) const
{
    return Name;
}

void mtsEventReceiverBase::SetRequired(const std::string & eventName, mtsInterfaceRequired * required)
{
    std::lock_guard<std::mutex> lock(Mutex);
    Name = eventName;
    Required = required;
    // the receiver's own signal, if any, stays with it: it may come back into use
    EventSignal = nullptr;
    // Without a mailbox the signal stays null, and the next wait falls back on the receiver's own.
    if (required && required->GetMailBox()) {
        EventSignal = required->GetThreadSignal();
    }
}

bool mtsEventReceiverBase::CheckRequired(void) const
{
    if (Required) {
        return true;
    }
    CMN_LOG_INIT_WARNING << "mtsEventReceiverBase: required interface not initialized. "
                         << "Please add event receiver to required interface before calling SetHandler." << std::endl;
    return false;
}

bool mtsEventReceiverBase::IsWaiting(void) const
{
    std::lock_guard<std::mutex> lock(Mutex);
    return Waiting;
}

void mtsEventReceiverBase::Detach(void)
{}

bool mtsEventReceiverBase::CheckForWait(void)
{
    // Expects the caller to hold the lock, since it reads and sets the state shared with the event
    // side.
    if (!EventSignal) {
        if (!OwnEventSignal) {
            CMN_LOG_RUN_WARNING << "mtsEventReceiverBase: Creating local thread signal for event " << Name << std::endl;
            OwnEventSignal.reset(new osaThreadSignal);
        }
        EventSignal = OwnEventSignal.get();
    }
    if (Waiting) {
        CMN_LOG_RUN_WARNING << "mtsEventReceiverBase: already waiting on event " << Name << std::endl;
        return false;
    }
    return true;
}

bool mtsEventReceiverBase::Wait(void)
{
    return WaitFor(DefaultWaitTime, nullptr);
}

bool mtsEventReceiverBase::WaitWithTimeout(double timeoutInSeconds)
{
    return WaitFor(timeoutInSeconds, nullptr);
}

bool mtsEventReceiverBase::WaitFor(double timeoutInSeconds, mtsGenericObject * argument)
{
    osaThreadSignal * signal;
    {
        std::lock_guard<std::mutex> lock(Mutex);
        if (!CheckForWait()) {
            return false;
        }
        // Opened in one locked step with the arrival flag cleared, so an earlier event cannot
        // satisfy this wait.
        Waiting = true;
        Arrived = false;
        ArgumentPointer = argument;
        // A local copy, because the sleep below happens without the lock.
        signal = EventSignal;
    }
    typedef std::chrono::steady_clock clock;
    // Fixed once, so unrelated raises do not extend the wait: with a 5 s timeout and such a raise
    // after 2 s, the next round sleeps at most 3 s.
    const clock::time_point deadline =
        clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(timeoutInSeconds));
    bool timedOut = false;
    // Left unlocked at first: Deliver needs the mutex while this thread sleeps.
    std::unique_lock<std::mutex> lock(Mutex, std::defer_lock);
    for (;;) {
        const double remaining = std::chrono::duration<double>(deadline - clock::now()).count();
        const bool raised = signal->Wait(remaining > 0.0 ? remaining : 0.0);
        lock.lock();
        // Tested before the timeout, so an event that slips in between the sleep ending and the
        // lock being taken still counts as received.
        if (Arrived) {
            // the event raises under the lock: a raise left when the time ran out first is taken
            // back, so that it cannot end a later wait early
            if (!raised) {
                signal->Wait(0.0);
            }
            break;
        }
        if (!raised || (remaining <= 0.0)) {
            timedOut = true;
            break;
        }
        // raised for something else (a blocking call's completion on a shared signal)
        lock.unlock();
    }
    // Deliver nulls the pointer when a copy fails, so a null here, though an object was given,
    // means the payload was not received.
    const bool copied = (argument == nullptr) || (ArgumentPointer != nullptr);
    // Both ways out of the loop hold the lock, so no event can touch the caller's object once this
    // wait is closed.
    Waiting = false;
    ArgumentPointer = nullptr;
    return !timedOut && copied;
}

void mtsEventReceiverBase::Deliver(const mtsGenericObject * payload)
{
    std::lock_guard<std::mutex> lock(Mutex);
    // A second event before the waiter gets the lock copies again, so the later payload is the one
    // seen.
    if (payload && ArgumentPointer) {
        cmnClassServicesBase * services = ArgumentPointer->Services();
        if (!services->Create(ArgumentPointer, *payload)) {
            CMN_LOG_RUN_ERROR << "mtsEventReceiverWrite: could not copy from " << payload->Services()->GetName()
                              << " to " << services->GetName() << std::endl;
            // The waiter is still woken below, and its wait answers false instead of running until
            // the timeout.
            ArgumentPointer = nullptr;
        }
    }
    // one raise per wait: a second event before the waiter woke would leave a stale raise
    if (Waiting && !Arrived && EventSignal) {
        Arrived = true;
        EventSignal->Raise();
    }
}

void mtsEventReceiverBase::NameAndHandlerToStream(std::ostream & outputStream, const char * kind,
                                                  const mtsCommandBase * handler) const
{
    outputStream << kind << " for " << Name;
    if (handler) {
        outputStream << ", handler = " << handler->GetName();
    }
}

std::ostream & operator<<(std::ostream & outputStream, const mtsEventReceiverBase & receiver)
{
    receiver.ToStream(outputStream);
    return outputStream;
}
