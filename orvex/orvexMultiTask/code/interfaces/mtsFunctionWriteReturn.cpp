/*
 * Sends an argument and waits for the value written into the caller's result object, using the
 * base's wait for queued calls.
 */
#include "mtsFunctionWriteReturn.h"

mtsFunctionWriteReturn::mtsFunctionWriteReturn(bool isProxy):
    mtsFunctionCommand("mtsFunctionWriteReturn",
                       "Class mtsFunctionWriteReturn: Bind called on already bound function: ", isProxy)
{}

mtsFunctionWriteReturn::~mtsFunctionWriteReturn() = default;

mtsExecutionResult mtsFunctionWriteReturn::Execute(const mtsGenericObject & argument, mtsGenericObject & result)
{
    CommandType * const command = GetCommand();
    if (!command) {
        return mtsExecutionResult::RESULT_NOT_BOUND;
    }
    // Must stay a named local: a temporary would end the count before the command runs.
    const mtsRemoteCallState::Use counted(RemoteCallOf(command));
    // Execute runs first and its answer decides the wait: RESULT_QUEUED on a proxy function
    // returns at once, while a local call still unfinished with no signal is withdrawn as
    // RESULT_UNDEFINED.
    return WaitForQueuedCall(command, command->Execute(argument, result), &result);
}

const mtsGenericObject * mtsFunctionWriteReturn::GetArgumentPrototype(void) const
{
    CommandType * const command = GetCommand();
    return command ? command->GetArgumentPrototype() : nullptr;
}

const mtsGenericObject * mtsFunctionWriteReturn::GetResultPrototype(void) const
{
    CommandType * const command = GetCommand();
    return command ? command->GetResultPrototype() : nullptr;
}
