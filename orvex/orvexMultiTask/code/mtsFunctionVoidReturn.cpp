/*
 * Calls a command that takes no argument and returns a value: Execute hands the command's first
 * answer to WaitForQueuedCall together with the result object, so that a queued call is settled
 * before the caller goes on.
 */
#include "mtsFunctionVoidReturn.h"

mtsFunctionVoidReturn::mtsFunctionVoidReturn(bool isProxy):
    mtsFunctionCommand("mtsFunctionVoidReturn", "Class mtsFunctionVoidReturn: Bind called on already bound function:",
                       isProxy)
{}

mtsFunctionVoidReturn::~mtsFunctionVoidReturn() = default;

mtsExecutionResult mtsFunctionVoidReturn::Execute(mtsGenericObject & result)
{
    if (!Command) {
        return mtsExecutionResult::RESULT_NOT_BOUND;
    }
    return WaitForQueuedCall(Command, Command->Execute(result), &result);
}

const mtsGenericObject * mtsFunctionVoidReturn::GetResultPrototype(void) const
{
    return Command ? Command->GetResultPrototype() : nullptr;
}
