/*
 * Runs a void event's handlers as a non-blocking call, whatever the caller asked for, through the
 * base class's Execute.
 */
#include "mtsMulticastCommandVoidProxy.h"

mtsMulticastCommandVoidProxy::mtsMulticastCommandVoidProxy(const std::string & eventName):
    mtsMulticastCommandVoid(eventName)
{}

mtsMulticastCommandVoidProxy::~mtsMulticastCommandVoidProxy() = default;

mtsExecutionResult mtsMulticastCommandVoidProxy::Execute(mtsBlockingType)
{
    return mtsMulticastCommandVoid::Execute(MTS_NOT_BLOCKING_CALL);
}
