// An event without payload: a void command that calls every observer.
#pragma once

#include <mtsCommandVoid.h>
#include <mtsMulticastObserverList.h>

// Each observer (a void command, direct or queued, not owned) runs with MTS_NOT_BLOCKING_CALL, so
// raising an event never waits for a handler; observer results, failures included, are dropped
// and the answer is RESULT_SUCCEEDED. The event's own enable flag is not consulted: a disabled
// observer answers for itself. The observer list may be edited while the event is raised
// (mtsMulticastObserverList).
class mtsMulticastCommandVoid: public mtsCommandVoid
{
public:
    explicit mtsMulticastCommandVoid(const std::string & name);
    ~mtsMulticastCommandVoid() override;

    // a null observer is ignored; no duplicate test
    void AddCommand(mtsCommandVoid * observer);
    // the first entry equal to the observer; false for null or one that is not registered
    bool RemoveCommand(mtsCommandVoid * observer);

    mtsExecutionResult Execute(mtsBlockingType blocking) override;
    void ToStream(std::ostream & outputStream) const override;

    std::vector<mtsCommandVoid *> GetCommands(void) const {
        return Commands.GetObservers();
    }

private:
    mtsMulticastObserverList<mtsCommandVoid> Commands;
};
