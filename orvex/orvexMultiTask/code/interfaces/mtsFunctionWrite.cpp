/*
 * Adds the argument to the shared blocking path and exposes the bound command's argument
 * prototype.
 */
#include "mtsFunctionWrite.h"

mtsFunctionWrite::mtsFunctionWrite(bool isProxy):
    mtsFunctionCommand("mtsFunctionWrite", nullptr, isProxy)
{}

mtsFunctionWrite::~mtsFunctionWrite() = default;

mtsExecutionResult mtsFunctionWrite::ExecuteBlocking(const mtsGenericObject & argument)
{
    // Capturing by reference is enough, because the base invokes the lambda before ExecuteBlocking
    // returns.
    return ExecuteBlockingWith([&argument](CommandType & command, mtsBlockingType blocking) {
        return command.Execute(argument, blocking);
    });
}

const mtsGenericObject * mtsFunctionWrite::GetArgumentPrototype(void) const
{
    CommandType * const command = GetCommand();
    return command ? command->GetArgumentPrototype() : nullptr;
}
