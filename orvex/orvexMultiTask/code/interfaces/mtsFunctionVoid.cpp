/*
 * Supplies the void call that the shared blocking path runs.
 */
#include "mtsFunctionVoid.h"

mtsFunctionVoid::mtsFunctionVoid(bool isProxy):
    mtsFunctionCommand("mtsFunctionVoid", "Class mtsFunctionVoid: Bind called on already bound function:", isProxy)
{}

mtsFunctionVoid::~mtsFunctionVoid() = default;

mtsExecutionResult mtsFunctionVoid::ExecuteBlocking(void)
{
    // The base picks the flag: MTS_NOT_BLOCKING_CALL without a signal, unless this is a proxy.
    return ExecuteBlockingWith([](CommandType & command, mtsBlockingType blocking) {
        return command.Execute(blocking);
    });
}
