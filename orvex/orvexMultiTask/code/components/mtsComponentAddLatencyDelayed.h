// The delayed forms of the commands and events that the latency component re-offers. Each is the
// function that gets bound to the source's command (or that fires the component's own event), plus
// what the delay needs.
#pragma once

#include <mtsFunctionQualifiedRead.h>
#include <mtsFunctionRead.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionWrite.h>
#include <mtsGenericObject.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>

// Reads the source's current value into the placeholder (owned, never null).
class mtsComponentAddLatencyDelayedRead: public mtsFunctionRead
{
public:
    mtsComponentAddLatencyDelayedRead(const std::string & name, mtsGenericObject * placeHolder);
    mtsExecutionResult Execute(void);
    const std::string & GetName(void) const {
        return Name;
    }

private:
    std::string Name;
    std::unique_ptr<mtsGenericObject> PlaceHolder;
};

// Passed through at once: the component's qualified-read command calls ForwardQualifiedRead, which
// calls the source with both objects.
class mtsComponentAddLatencyDelayedQualifiedRead: public mtsFunctionQualifiedRead
{
public:
    explicit mtsComponentAddLatencyDelayedQualifiedRead(const std::string & name);
    // whether the source's answer is OK
    bool ForwardQualifiedRead(const mtsGenericObject & argument, mtsGenericObject & result);
    const std::string & GetName(void) const {
        return Name;
    }

private:
    std::string Name;
};

// Calls or events are recorded with their time, oldest first, and passed on by Execute once they
// are older than the latency. Recording and passing on run in the component's thread (its
// interfaces queue), so the queue needs no lock.
class mtsComponentAddLatencyDelayedVoid: public mtsFunctionVoid
{
public:
    explicit mtsComponentAddLatencyDelayedVoid(const std::string & name);
    void RecordCall(void);
    // Passes on, oldest first, every entry recorded strictly before delayedTime and stops at the
    // first failure, whose entry is dropped; answers the last call's result (undefined when none
    // was due).
    mtsExecutionResult Execute(double delayedTime);
    const std::string & GetName(void) const {
        return Name;
    }
    size_t GetQueueSize(void) const {
        return Queue.size();
    }

private:
    std::deque<double> Queue;
    std::string Name;
};

// The same for a write: each entry holds a copy of its argument, made through the argument's class
// services. A copy that can not be made is logged as an error of the argument's class and the call
// is lost. Copies still queued are deleted with the object, without being passed on.
class mtsComponentAddLatencyDelayedWrite: public mtsFunctionWrite
{
public:
    explicit mtsComponentAddLatencyDelayedWrite(const std::string & name);
    void RecordArgument(const mtsGenericObject & argument);
    mtsExecutionResult Execute(double delayedTime);
    const std::string & GetName(void) const {
        return Name;
    }
    size_t GetQueueSize(void) const {
        return Queue.size();
    }

private:
    std::deque<std::pair<double, std::unique_ptr<mtsGenericObject> > > Queue;
    std::string Name;
};
