/*
 * Queues calls that read an argument and fill a result, while both objects stay with the caller.
 * Execute gives Post a lambda that records their addresses; mtsMailBox::Dequeue later claims the
 * call through TakeBlockingCall and only then runs the callable on them.
 */
#include "mtsCommandQueuedWriteReturn.h"

#include <mtsCallableWriteReturnBase.h>

mtsCommandQueuedWriteReturn::mtsCommandQueuedWriteReturn(mtsCallableWriteReturnBase * callable,
                                                         const std::string & name,
                                                         mtsGenericObject * argumentPrototype,
                                                         mtsGenericObject * resultPrototype, mtsMailBox * mailBox):
    mtsCommandQueuedReturn(mailBox, true, callable, name, argumentPrototype, resultPrototype),
    ArgumentPointer(nullptr)
{}

// The false passed here marks the prototypes as borrowed: the clone uses the source's pointers, so
// the source has to outlive it.
mtsCommandQueuedWriteReturn::mtsCommandQueuedWriteReturn(mtsMailBox * mailBox,
                                                         const mtsCommandQueuedWriteReturn & source):
    mtsCommandQueuedReturn(mailBox, false, source.Callable, source.Name, source.ArgumentPrototype,
                           source.ResultPrototype),
    ArgumentPointer(nullptr)
{}

mtsCommandQueuedWriteReturn::~mtsCommandQueuedWriteReturn()
{
    // This body runs before the base destructors, and mtsCommandWriteReturn deletes both
    // prototypes. Clearing borrowed pointers turns those deletes into no-ops; otherwise the
    // source's prototypes would be deleted twice.
    if (!OwnsPrototypes) {
        ArgumentPrototype = nullptr;
        ResultPrototype = nullptr;
    }
}

mtsExecutionResult mtsCommandQueuedWriteReturn::Execute(const mtsGenericObject & argument, mtsGenericObject & result)
{
    return Post(this, "mtsCommandQueuedWriteReturn", [this, &argument, &result]() {
        ArgumentPointer = &argument;
        ResultPointer = &result;
    });
}

mtsCommandQueuedWriteReturn * mtsCommandQueuedWriteReturn::Clone(mtsMailBox * mailBox) const
{
    return new mtsCommandQueuedWriteReturn(mailBox, *this);
}

void mtsCommandQueuedWriteReturn::ToStream(std::ostream & outputStream) const
{
    ToStreamWithCallable(outputStream, "mtsCommandQueuedWriteReturn");
}
