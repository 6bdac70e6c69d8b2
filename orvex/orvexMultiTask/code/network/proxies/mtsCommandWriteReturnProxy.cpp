/*
 * Sends an argument to the peer and waits for a value in return, in a single exchange through the
 * server endpoint. SetCommandID prepares that exchange by setting the ID and registering the
 * serializer.
 */
#include "mtsCommandWriteReturnProxy.h"

#include <mtsComponentInterfaceProxyServer.h>
#include <mtsGenericObject.h>

mtsCommandWriteReturnProxy::mtsCommandWriteReturnProxy(const std::string & commandName):
    mtsCommandWriteReturn(commandName)
{
    Disable();
}

mtsCommandWriteReturnProxy::~mtsCommandWriteReturnProxy() = default;

void mtsCommandWriteReturnProxy::ToStream(std::ostream & outputStream) const
{
    ProxyToStream(outputStream, "mtsCommandWriteReturnProxy", *this);
}

mtsExecutionResult mtsCommandWriteReturnProxy::Execute(const mtsGenericObject & argument, mtsGenericObject & result)
{
    const mtsExecutionResult refusal = CheckCall(*this, true);
    if (refusal.GetResult() != mtsExecutionResult::RESULT_UNDEFINED) {
        return refusal;
    }
    if (!NetworkProxyServer) {
        return mtsExecutionResult::RESULT_UNDEFINED;
    }
    // Two outcomes come back separately: resultCode tells how the call went, while result is the
    // caller's object for the returned value.
    return SendToServer([&](mtsComponentInterfaceProxyServer & server, mtsExecutionResult & resultCode) {
        return server.SendExecuteCommandWriteReturnSerialized(ClientID, CommandID, resultCode, argument, result);
    });
}

void mtsCommandWriteReturnProxy::SetCommandID(const CommandIDType & commandID)
{
    mtsCommandProxyBase::SetCommandID(commandID);
    // One serializer is registered for the ID, though the call carries both an argument and a
    // result.
    RegisterWithServer(commandID, &Serializer, GetName());
}
