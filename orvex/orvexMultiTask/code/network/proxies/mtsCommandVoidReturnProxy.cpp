/*
 * Has the peer run a command that takes no argument and gives back a value, which is received in
 * the object the caller passed to Execute. The call travels under the ID given to SetCommandID, so
 * that step comes first.
 */
#include "mtsCommandVoidReturnProxy.h"

#include <mtsComponentInterfaceProxyServer.h>
#include <mtsGenericObject.h>

mtsCommandVoidReturnProxy::mtsCommandVoidReturnProxy(const std::string & commandName):
    mtsCommandVoidReturn(commandName)
{
    Disable();
}

mtsCommandVoidReturnProxy::~mtsCommandVoidReturnProxy() = default;

void mtsCommandVoidReturnProxy::ToStream(std::ostream & outputStream) const
{
    ProxyToStream(outputStream, "mtsCommandVoidReturnProxy", *this);
}

mtsExecutionResult mtsCommandVoidReturnProxy::Execute(mtsGenericObject & result)
{
    const mtsExecutionResult refusal = CheckCall(*this, true);
    if (refusal.GetResult() != mtsExecutionResult::RESULT_UNDEFINED) {
        return refusal;
    }
    if (!NetworkProxyServer) {
        return mtsExecutionResult::RESULT_UNDEFINED;
    }
    return SendToServer([&](mtsComponentInterfaceProxyServer & server, mtsExecutionResult & resultCode) {
        return server.SendExecuteCommandVoidReturnSerialized(ClientID, CommandID, resultCode, result);
    });
}

void mtsCommandVoidReturnProxy::SetCommandID(const CommandIDType & commandID)
{
    // The base takes the ID first, then this object's own serializer is registered under it by
    // address, not as a copy.
    mtsCommandProxyBase::SetCommandID(commandID);
    RegisterWithServer(commandID, &Serializer, GetName());
}
