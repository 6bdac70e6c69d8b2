/*
 * Hands an event's payload to the observers if the argument prototype is available, and ignores
 * the blocking flag. The prototype is deleted along with the proxy.
 */
#include "mtsMulticastCommandWriteProxy.h"

#include <mtsGenericObject.h>

mtsMulticastCommandWriteProxy::mtsMulticastCommandWriteProxy(const std::string & eventName):
    mtsMulticastCommandWriteBase(eventName)
{}

mtsMulticastCommandWriteProxy::~mtsMulticastCommandWriteProxy()
{
    delete ArgumentPrototype;
}

mtsExecutionResult mtsMulticastCommandWriteProxy::Execute(const mtsGenericObject & argument, mtsBlockingType)
{
    if (!PrototypesAvailable) {
        return mtsExecutionResult::RESULT_ARGUMENT_CREATION_FAILED;
    }
    return CallObservers(argument);
}
