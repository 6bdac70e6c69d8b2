/*
 * Sends an argument to a write-return command and brings its result back: WaitForQueuedCall
 * receives the command's first answer and the result object, so that a queued call is settled
 * before Execute returns. With no command bound, nothing is waited for and the prototypes are
 * null.
 */
#include "mtsFunctionWriteReturn.h"

mtsFunctionWriteReturn::mtsFunctionWriteReturn(bool isProxy):
    mtsFunctionCommand("mtsFunctionWriteReturn",
                       "Class mtsFunctionWriteReturn: Bind called on already bound function: ", isProxy)
{}

mtsFunctionWriteReturn::~mtsFunctionWriteReturn() = default;

mtsExecutionResult mtsFunctionWriteReturn::Execute(const mtsGenericObject & argument, mtsGenericObject & result)
{
    if (!Command) {
        return mtsExecutionResult::RESULT_NOT_BOUND;
    }
    return WaitForQueuedCall(Command, Command->Execute(argument, result), &result);
}

const mtsGenericObject * mtsFunctionWriteReturn::GetArgumentPrototype(void) const
{
    return Command ? Command->GetArgumentPrototype() : nullptr;
}

const mtsGenericObject * mtsFunctionWriteReturn::GetResultPrototype(void) const
{
    return Command ? Command->GetResultPrototype() : nullptr;
}
