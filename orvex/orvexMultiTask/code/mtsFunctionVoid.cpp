/*
 * Gives the shared function base the class name for its text form and the warning logged when a
 * bound function is bound again.
 */
#include "mtsFunctionVoid.h"

mtsFunctionVoid::mtsFunctionVoid(bool isProxy):
    mtsFunctionCommand("mtsFunctionVoid", "Class mtsFunctionVoid: Bind called on already bound function:", isProxy)
{}

mtsFunctionVoid::~mtsFunctionVoid() = default;

mtsExecutionResult mtsFunctionVoid::ExecuteBlocking(void)
{
    return ExecuteBlockingWith([this](CommandType & command, mtsBlockingType blocking) {
        return command.Execute(blocking);
    });
}
