/*
 * Sends a read call to the peer through the server endpoint, passing the caller's argument along
 * for the reply to fill. SetCommandID has to run before Execute, because it sets the ID that each
 * call carries and gives the endpoint the serializer for that ID.
 */
#include "mtsCommandReadProxy.h"

#include <mtsComponentInterfaceProxyServer.h>
#include <mtsGenericObject.h>

mtsCommandReadProxy::mtsCommandReadProxy(const std::string & commandName):
    mtsCommandRead(commandName)
{
    Disable();
}

mtsCommandReadProxy::~mtsCommandReadProxy() = default;

void mtsCommandReadProxy::ToStream(std::ostream & outputStream) const
{
    ProxyToStream(outputStream, "mtsCommandReadProxy", *this);
}

mtsExecutionResult mtsCommandReadProxy::Execute(mtsGenericObject & argument)
{
    const mtsExecutionResult refusal = CheckCall(*this, true);
    // RESULT_UNDEFINED from CheckCall means it found no reason to refuse; another result goes
    // straight back and nothing is sent.
    if (refusal.GetResult() != mtsExecutionResult::RESULT_UNDEFINED) {
        return refusal;
    }
    if (!NetworkProxyServer) {
        return mtsExecutionResult::RESULT_UNDEFINED;
    }
    return SendToServer([&](mtsComponentInterfaceProxyServer & server, mtsExecutionResult & result) {
        return server.SendExecuteCommandReadSerialized(ClientID, CommandID, result, argument);
    });
}

void mtsCommandReadProxy::SetCommandID(const CommandIDType & commandID)
{
    mtsCommandProxyBase::SetCommandID(commandID);
    RegisterWithServer(commandID, &Serializer, GetName());
}
