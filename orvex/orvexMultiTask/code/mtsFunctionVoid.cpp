#include "mtsFunctionVoid.h"

mtsFunctionVoid::mtsFunctionVoid(bool isProxy):
    mtsFunctionCommand("mtsFunctionVoid", "Class mtsFunctionVoid: Bind called on already bound function:", isProxy)
{}

mtsFunctionVoid::~mtsFunctionVoid() = default;

mtsExecutionResult mtsFunctionVoid::Execute(void)
{
    return Command ? Command->Execute(MTS_NOT_BLOCKING_CALL) : mtsExecutionResult::RESULT_NOT_BOUND;
}

mtsExecutionResult mtsFunctionVoid::ExecuteBlocking(void)
{
    return ExecuteBlockingWith([this](mtsBlockingType blocking) {
        return Command->Execute(blocking);
    });
}
