/*
 * Queues a call that returns a result, leaving the posting steps to Post in the shared template
 * and adding only where the result goes. The public constructor makes a source that owns its
 * result prototype; Clone uses the private one to make commands that borrow it, so the source must
 * outlive its clones.
 */
#include "mtsCommandQueuedVoidReturn.h"

#include <mtsCallableReadBase.h>

mtsCommandQueuedVoidReturn::mtsCommandQueuedVoidReturn(mtsCallableReadBase * callable, const std::string & name,
                                                       mtsGenericObject * resultPrototype, mtsMailBox * mailBox):
    mtsCommandQueuedReturn(mailBox, true, callable, name, resultPrototype)
{}

mtsCommandQueuedVoidReturn::mtsCommandQueuedVoidReturn(mtsMailBox * mailBox,
                                                       const mtsCommandQueuedVoidReturn & source):
    mtsCommandQueuedReturn(mailBox, false, source.Callable, source.Name, source.ResultPrototype)
{}

mtsCommandQueuedVoidReturn::~mtsCommandQueuedVoidReturn()
{
    // This body runs before the base destructors, so a clone's borrowed prototype is already out
    // of reach when they release what they hold.
    if (!OwnsPrototypes) {
        ResultPrototype = nullptr;
    }
}

mtsExecutionResult mtsCommandQueuedVoidReturn::Execute(mtsGenericObject & result)
{
    return Post(this, "mtsCommandQueuedVoidReturn", [this, &result]() {
        // Post runs this only after it has claimed the blocking state, so a call refused because
        // another is pending cannot redirect that call's result.
        ResultPointer = &result;
    });
}

mtsCommandQueuedVoidReturn * mtsCommandQueuedVoidReturn::Clone(mtsMailBox * mailBox) const
{
    return new mtsCommandQueuedVoidReturn(mailBox, *this);
}

void mtsCommandQueuedVoidReturn::ToStream(std::ostream & outputStream) const
{
    ToStreamWithCallable(outputStream, "mtsCommandQueuedVoidReturn");
}
