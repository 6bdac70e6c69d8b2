// A void-return command whose calls are run later, by the thread that empties its mailbox.
#pragma once

#include <mtsCommandQueuedReturn.h>
#include <mtsCommandVoidReturn.h>

// See mtsCommandQueuedReturn: the provider's callable fills the caller's result object in place.
class mtsCommandQueuedVoidReturn: public mtsCommandQueuedReturn<mtsCommandVoidReturn>
{
public:
    // the callable is not owned, the result prototype is taken over
    mtsCommandQueuedVoidReturn(mtsCallableReadBase * callable, const std::string & name,
                               mtsGenericObject * resultPrototype, mtsMailBox * mailBox);
    ~mtsCommandQueuedVoidReturn() override;

    mtsExecutionResult Execute(mtsGenericObject & result) override;
    // the same callable, name and prototype with the given mailbox, enabled
    mtsCommandQueuedVoidReturn * Clone(mtsMailBox * mailBox) const;

    void ToStream(std::ostream & outputStream) const override;

private:
    mtsCommandQueuedVoidReturn(mtsMailBox * mailBox, const mtsCommandQueuedVoidReturn & source);
};
