/*
 * Passes the caller's object straight to the bound read command; even RESULT_QUEUED would be
 * handed back as it is, since nothing here waits.
 */
#include "mtsFunctionRead.h"

mtsFunctionRead::mtsFunctionRead(void):
    mtsFunctionCommand("mtsFunctionRead", nullptr, false)
{}

mtsFunctionRead::~mtsFunctionRead() = default;

mtsExecutionResult mtsFunctionRead::Execute(mtsGenericObject & result)
{
    CommandType * const command = GetCommand();
    return command ? command->Execute(result) : mtsExecutionResult::RESULT_NOT_BOUND;
}

const mtsGenericObject * mtsFunctionRead::GetArgumentPrototype(void) const
{
    CommandType * const command = GetCommand();
    return command ? command->GetArgumentPrototype() : nullptr;
}
