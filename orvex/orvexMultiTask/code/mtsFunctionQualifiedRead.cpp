/*
 * Forwards a qualified read to the bound command and returns the command's answer as it is. While
 * unbound, Execute gives RESULT_NOT_BOUND and both prototype getters give null, so their callers
 * must test the pointer.
 */
#include "mtsFunctionQualifiedRead.h"

mtsFunctionQualifiedRead::mtsFunctionQualifiedRead(void):
    mtsFunctionCommand("mtsFunctionQualifiedRead", nullptr, false)
{}

mtsFunctionQualifiedRead::~mtsFunctionQualifiedRead() = default;

mtsExecutionResult mtsFunctionQualifiedRead::Execute(const mtsGenericObject & argument, mtsGenericObject & result)
{
    return Command ? Command->Execute(argument, result) : mtsExecutionResult::RESULT_NOT_BOUND;
}

const mtsGenericObject * mtsFunctionQualifiedRead::GetArgument1Prototype(void) const
{
    return Command ? Command->GetArgument1Prototype() : nullptr;
}

const mtsGenericObject * mtsFunctionQualifiedRead::GetArgument2Prototype(void) const
{
    return Command ? Command->GetArgument2Prototype() : nullptr;
}
