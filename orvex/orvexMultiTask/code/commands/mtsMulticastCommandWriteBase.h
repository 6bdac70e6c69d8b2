// Root of the events with a payload: a write command that calls every observer.
#pragma once

#include <mtsCommandWriteBase.h>
#include <mtsMulticastObserverList.h>

// The argument prototype describes the payload; the subclasses make and own it, and check the
// class of what they are handed before they call the observers. Each observer (a write command,
// direct or queued, not owned) runs with the payload and MTS_NOT_BLOCKING_CALL; results are
// dropped and the answer is RESULT_SUCCEEDED. The event's own enable flag is not consulted. The
// observer list may be edited while the event is raised (mtsMulticastObserverList).
class mtsMulticastCommandWriteBase: public mtsCommandWriteBase
{
public:
    explicit mtsMulticastCommandWriteBase(const std::string & name);
    ~mtsMulticastCommandWriteBase() override;

    // A null observer is ignored. An observer with a prototype of another class than the event's
    // is refused with an init-error line; one of the same class has its prototype rebuilt in
    // place as a copy of the event's (so it carries, say, the same vector length); one without
    // gets a copy of the event's, which it then owns.
    void AddCommand(mtsCommandWriteBase * observer);
    // the first entry equal to the observer; false for null or one that is not registered
    bool RemoveCommand(mtsCommandWriteBase * observer);

    void ToStream(std::ostream & outputStream) const override;

    std::vector<mtsCommandWriteBase *> GetCommands(void) const {
        return Commands.GetObservers();
    }

protected:
    // calls every observer with the payload, whose class the caller has checked
    mtsExecutionResult CallObservers(const mtsGenericObject & payload);

private:
    mtsMulticastObserverList<mtsCommandWriteBase> Commands;
};
