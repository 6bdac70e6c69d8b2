// A queued write command that runs a filter on its argument at once, in the caller's thread, and
// queues the filter's output for the actual command.
#pragma once

#include <mtsCommandQueuedWriteGeneric.h>

class mtsCommandQualifiedRead;

// Callers pass what the filter takes (the argument prototype is the filter's first one); the
// argument queue holds objects of the actual command's argument class. A filter answer that is not
// OK is returned as it is and nothing is queued. The filter output (a default object of the class
// of the filter's second prototype) is owned and reused: its value is copied into the queue. The
// filter and the actual command are not owned.
class mtsCommandFilteredQueuedWrite: public mtsCommandQueuedWriteGeneric
{
public:
    // the source held by a provided interface: no mailbox, no storage
    mtsCommandFilteredQueuedWrite(mtsCommandQualifiedRead * filter, mtsCommandWriteBase * actualCommand);
    mtsCommandFilteredQueuedWrite(mtsMailBox * mailBox, mtsCommandQualifiedRead * filter,
                                  mtsCommandWriteBase * actualCommand, size_t size);
    ~mtsCommandFilteredQueuedWrite() override;

    mtsExecutionResult Execute(const mtsGenericObject & argument, mtsBlockingType blocking) override;
    const mtsGenericObject * GetArgumentPrototype(void) const override;
    mtsCommandQueuedWriteBase * Clone(mtsMailBox * mailBox, size_t size) const override;

    mtsCommandQualifiedRead * GetFilter(void) const {
        return Filter;
    }

private:
    mtsCommandQualifiedRead * Filter;
    mtsGenericObject * FilterOutput;
};
