/*
 * Runs the bound qualified read command directly and hands its answer back unchanged, with no wait
 * on the thread signal.
 */
#include "mtsFunctionQualifiedRead.h"

// The null warning text lets a second Bind replace the command silently.
mtsFunctionQualifiedRead::mtsFunctionQualifiedRead(void):
    mtsFunctionCommand("mtsFunctionQualifiedRead", nullptr, false)
{}

mtsFunctionQualifiedRead::~mtsFunctionQualifiedRead() = default;

mtsExecutionResult mtsFunctionQualifiedRead::Execute(const mtsGenericObject & argument, mtsGenericObject & result)
{
    // One load serves both test and call, so a Detach in between cannot make the pointer null.
    CommandType * const command = GetCommand();
    return command ? command->Execute(argument, result) : mtsExecutionResult::RESULT_NOT_BOUND;
}

const mtsGenericObject * mtsFunctionQualifiedRead::GetArgument1Prototype(void) const
{
    CommandType * const command = GetCommand();
    return command ? command->GetArgument1Prototype() : nullptr;
}

const mtsGenericObject * mtsFunctionQualifiedRead::GetArgument2Prototype(void) const
{
    CommandType * const command = GetCommand();
    return command ? command->GetArgument2Prototype() : nullptr;
}
