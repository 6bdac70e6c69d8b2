// A write-return command whose calls are run later, by the thread that empties its mailbox.
#pragma once

#include <mtsCommandQueuedReturn.h>
#include <mtsCommandWriteReturn.h>

// See mtsCommandQueuedReturn: the provider's callable reads the caller's argument and fills the
// caller's result object in place. The argument is kept by pointer, not copied: the reference
// proxy a function makes for a plain value lives until its caller's wait ends, and a call its
// caller withdrew never reads it.
class mtsCommandQueuedWriteReturn: public mtsCommandQueuedReturn<mtsCommandWriteReturn>
{
public:
    // the callable is not owned, both prototypes are taken over
    mtsCommandQueuedWriteReturn(mtsCallableWriteReturnBase * callable, const std::string & name,
                                mtsGenericObject * argumentPrototype, mtsGenericObject * resultPrototype,
                                mtsMailBox * mailBox);
    ~mtsCommandQueuedWriteReturn() override;

    mtsExecutionResult Execute(const mtsGenericObject & argument, mtsGenericObject & result) override;
    // the same callable, name and prototypes with the given mailbox, enabled
    mtsCommandQueuedWriteReturn * Clone(mtsMailBox * mailBox) const;

    void ToStream(std::ostream & outputStream) const override;

    const mtsGenericObject * GetArgumentPointer(void) const {
        return ArgumentPointer;
    }

private:
    mtsCommandQueuedWriteReturn(mtsMailBox * mailBox, const mtsCommandQueuedWriteReturn & source);

    const mtsGenericObject * ArgumentPointer;
};
