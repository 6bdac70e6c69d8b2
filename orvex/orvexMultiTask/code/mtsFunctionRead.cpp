/*
 * Forwards a read straight to the bound command; while none is bound, Execute answers
 * RESULT_NOT_BOUND and the prototype is null.
 */
#include "mtsFunctionRead.h"

mtsFunctionRead::mtsFunctionRead(void):
    mtsFunctionCommand("mtsFunctionRead", nullptr, false)
{}

mtsFunctionRead::~mtsFunctionRead() = default;

mtsExecutionResult mtsFunctionRead::Execute(mtsGenericObject & result)
{
    return Command ? Command->Execute(result) : mtsExecutionResult::RESULT_NOT_BOUND;
}

const mtsGenericObject * mtsFunctionRead::GetArgumentPrototype(void) const
{
    return Command ? Command->GetArgumentPrototype() : nullptr;
}
