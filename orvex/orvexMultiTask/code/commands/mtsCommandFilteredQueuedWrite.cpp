/*
 * Runs the filter during Execute itself and passes the filter's output, not the caller's argument,
 * on to the queued write. A filter answer that is not OK ends the call with that answer, before
 * anything is queued. Clones share the filter and the actual command.
 */
#include "mtsCommandFilteredQueuedWrite.h"

#include <mtsCommandFilteredWrite.h>
#include <mtsCommandQualifiedRead.h>
#include <mtsGenericObject.h>

// No mailbox and size 0 here; Clone supplies both.
mtsCommandFilteredQueuedWrite::mtsCommandFilteredQueuedWrite(mtsCommandQualifiedRead * filter,
                                                             mtsCommandWriteBase * actualCommand):
    mtsCommandFilteredQueuedWrite(nullptr, filter, actualCommand, 0)
{}

mtsCommandFilteredQueuedWrite::mtsCommandFilteredQueuedWrite(mtsMailBox * mailBox, mtsCommandQualifiedRead * filter,
                                                             mtsCommandWriteBase * actualCommand, size_t size):
    mtsCommandQueuedWriteGeneric(mailBox, actualCommand, size),
    Filter(filter),
    FilterOutput(mtsCommandFilteredWrite::CreateFilterOutput(filter))
{}

mtsCommandFilteredQueuedWrite::~mtsCommandFilteredQueuedWrite()
{
    delete FilterOutput;
}

mtsExecutionResult mtsCommandFilteredQueuedWrite::Execute(const mtsGenericObject & argument, mtsBlockingType blocking)
{
    return ExecuteIf(Filter && FilterOutput, [&] {
        const mtsExecutionResult filterResult = Filter->Execute(argument, *FilterOutput);
        if (!filterResult.IsOK()) {
            return filterResult;
        }
        // The qualified name reaches the base's Execute; an unqualified call would run the filter
        // again, without end.
        return mtsCommandQueuedWriteGeneric::Execute(*FilterOutput, blocking);
    });
}

const mtsGenericObject * mtsCommandFilteredQueuedWrite::GetArgumentPrototype(void) const
{
    return Filter ? Filter->GetArgument1Prototype() : nullptr;
}

mtsCommandQueuedWriteBase * mtsCommandFilteredQueuedWrite::Clone(mtsMailBox * mailBox, size_t size) const
{
    // The constructor creates a new FilterOutput, so clones don't overwrite one another's filtered
    // value.
    return new mtsCommandFilteredQueuedWrite(mailBox, Filter, ActualCommand, size);
}
