// A queued write command whose argument class is known only at run time.
#pragma once

#include <mtsCommandQueuedWriteBase.h>
#include <mtsQueueGeneric.h>

// The argument queue is an mtsQueueGeneric of the actual command's argument class: it holds
// ArgumentQueueSize objects (one more than the flag queue's size - 1), made once and reused; an
// argument of another class is refused there and answers RESULT_ARGUMENT_QUEUE_FULL. Without a
// prototype the queues stay without storage until SetArgumentPrototype gives one. A provided
// interface wraps each write command that must be queued in one of these.
class mtsCommandQueuedWriteGeneric: public mtsCommandQueuedWriteBase
{
public:
    mtsCommandQueuedWriteGeneric(mtsMailBox * mailBox, mtsCommandWriteBase * actualCommand, size_t size);
    ~mtsCommandQueuedWriteGeneric() override;

    // passed to the actual command, then the queues are sized for it
    void SetArgumentPrototype(mtsGenericObject * argumentPrototype) override;

    mtsCommandQueuedWriteBase * Clone(mtsMailBox * mailBox, size_t size) const override;
    void Allocate(size_t size) override;
    mtsGenericObject * ArgumentPeek(void) override;
    void ArgumentGet(void) override;

protected:
    mtsExecutionResult ArgumentPut(const mtsGenericObject & argument) override;
    void ArgumentUnPutNewest(void) override;

    size_t ArgumentQueueSize;
    mtsQueueGeneric ArgumentsQueue;
};
