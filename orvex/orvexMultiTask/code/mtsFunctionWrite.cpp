/*
 * Calls a write command with one argument; the null rebind warning lets Bind replace an earlier
 * command silently.
 */
#include "mtsFunctionWrite.h"

mtsFunctionWrite::mtsFunctionWrite(bool isProxy):
    mtsFunctionCommand("mtsFunctionWrite", nullptr, isProxy)
{}

mtsFunctionWrite::~mtsFunctionWrite() = default;

mtsExecutionResult mtsFunctionWrite::ExecuteBlocking(const mtsGenericObject & argument)
{
    // Capturing the argument by reference is enough, since ExecuteBlockingWith runs the lambda
    // before it returns.
    return ExecuteBlockingWith([this, &argument](mtsBlockingType blocking) {
        return Command->Execute(argument, blocking);
    });
}

const mtsGenericObject * mtsFunctionWrite::GetArgumentPrototype(void) const
{
    return Command ? Command->GetArgumentPrototype() : nullptr;
}
