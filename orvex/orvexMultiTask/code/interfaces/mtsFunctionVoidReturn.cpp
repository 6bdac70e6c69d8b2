/*
 * Runs the bound command, then waits in the base if it answered RESULT_QUEUED.
 */
#include "mtsFunctionVoidReturn.h"

mtsFunctionVoidReturn::mtsFunctionVoidReturn(bool isProxy):
    mtsFunctionCommand("mtsFunctionVoidReturn", "Class mtsFunctionVoidReturn: Bind called on already bound function:",
                       isProxy)
{}

mtsFunctionVoidReturn::~mtsFunctionVoidReturn() = default;

mtsExecutionResult mtsFunctionVoidReturn::Execute(mtsGenericObject & result)
{
    CommandType * const command = GetCommand();
    if (!command) {
        return mtsExecutionResult::RESULT_NOT_BOUND;
    }
    // Declared before the call and destroyed after the return value is computed, so the count
    // spans both Execute and the wait.
    const mtsRemoteCallState::Use counted(RemoteCallOf(command));
    // Passing the result's address lets a network wait withdraw that object on a time-out.
    return WaitForQueuedCall(command, command->Execute(result), &result);
}

const mtsGenericObject * mtsFunctionVoidReturn::GetResultPrototype(void) const
{
    CommandType * const command = GetCommand();
    return command ? command->GetResultPrototype() : nullptr;
}
