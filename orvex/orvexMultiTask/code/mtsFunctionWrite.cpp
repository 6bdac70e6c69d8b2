#include "mtsFunctionWrite.h"

mtsFunctionWrite::mtsFunctionWrite(bool isProxy):
    mtsFunctionCommand("mtsFunctionWrite", nullptr, isProxy)
{}

mtsFunctionWrite::~mtsFunctionWrite() = default;

mtsExecutionResult mtsFunctionWrite::Execute(const mtsGenericObject & argument)
{
    return Command ? Command->Execute(argument, MTS_NOT_BLOCKING_CALL) : mtsExecutionResult::RESULT_NOT_BOUND;
}

mtsExecutionResult mtsFunctionWrite::ExecuteBlocking(const mtsGenericObject & argument)
{
    return ExecuteBlockingWith([this, &argument](mtsBlockingType blocking) {
        return Command->Execute(argument, blocking);
    });
}

const mtsGenericObject * mtsFunctionWrite::GetArgumentPrototype(void) const
{
    return Command ? Command->GetArgumentPrototype() : nullptr;
}
