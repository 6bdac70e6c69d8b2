/*
 * Turns an Execute call into one of two messages, chosen by whether a server endpoint is set: a
 * command call whose result comes back from the peer, or an event that carries just the command
 * ID. A void call has no payload, so no serializer is registered and SetCommandID is not
 * overridden.
 */
#include "mtsCommandVoidProxy.h"

#include <mtsComponentInterfaceProxyClient.h>
#include <mtsComponentInterfaceProxyServer.h>

mtsCommandVoidProxy::mtsCommandVoidProxy(const std::string & commandName):
    mtsCommandVoid(nullptr, commandName)
{
    Disable();
}

mtsCommandVoidProxy::~mtsCommandVoidProxy() = default;

void mtsCommandVoidProxy::ToStream(std::ostream & outputStream) const
{
    ProxyToStream(outputStream, "mtsCommandVoidProxy", *this);
}

mtsExecutionResult mtsCommandVoidProxy::Execute(mtsBlockingType blocking)
{
    const mtsExecutionResult refusal = CheckCall(*this, false);
    // Undefined is the go-ahead here, not a failure.
    if (refusal.GetResult() != mtsExecutionResult::RESULT_UNDEFINED) {
        return refusal;
    }
    if (!NetworkProxyServer) {
        // an event handler: the event goes to the peer, whatever the blocking type
        return SendToClient([&](mtsComponentInterfaceProxyClient & client) {
            return client.SendExecuteEventVoid(CommandID);
        });
    }
    return SendToServer([&](mtsComponentInterfaceProxyServer & server, mtsExecutionResult & result) {
        return server.SendExecuteCommandVoid(ClientID, CommandID, blocking, result);
    });
}
