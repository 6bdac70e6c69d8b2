/*
 * Forwards a qualified read to another process and waits for its answer. Setting the id also
 * registers the serializer with the server endpoint, which must be wired by then; Execute runs the
 * shared checks, then sends both arguments under the stored client and command ids.
 */
#include "mtsCommandQualifiedReadProxy.h"

#include <mtsComponentInterfaceProxyServer.h>
#include <mtsGenericObject.h>

mtsCommandQualifiedReadProxy::mtsCommandQualifiedReadProxy(const std::string & commandName):
    mtsCommandQualifiedRead(commandName)
{
    // CheckCall refuses calls until the command is enabled, which comes last in the wiring.
    Disable();
}

mtsCommandQualifiedReadProxy::~mtsCommandQualifiedReadProxy() = default;

void mtsCommandQualifiedReadProxy::ToStream(std::ostream & outputStream) const
{
    ProxyToStream(outputStream, "mtsCommandQualifiedReadProxy", *this);
}

mtsExecutionResult mtsCommandQualifiedReadProxy::Execute(const mtsGenericObject & argument1, mtsGenericObject & argument2)
{
    const mtsExecutionResult refusal = CheckCall(*this, true);
    if (refusal.GetResult() != mtsExecutionResult::RESULT_UNDEFINED) {
        return refusal;
    }
    // Tested here because SendToServer would answer RESULT_NETWORK_ERROR for a missing server.
    if (!NetworkProxyServer) {
        return mtsExecutionResult::RESULT_UNDEFINED;
    }
    return SendToServer([&](mtsComponentInterfaceProxyServer & server, mtsExecutionResult & result) {
        return server.SendExecuteCommandQualifiedReadSerialized(ClientID, CommandID, result, argument1, argument2);
    });
}

void mtsCommandQualifiedReadProxy::SetCommandID(const CommandIDType & commandID)
{
    mtsCommandProxyBase::SetCommandID(commandID);
    RegisterWithServer(commandID, &Serializer, GetName());
}
