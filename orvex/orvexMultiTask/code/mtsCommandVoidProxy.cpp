/*
 * Forwards a void command over the network: a call is checked, then sent through the server proxy
 * with the client and command ids, and what the sending reports becomes the result.
 */
#include "mtsCommandVoidProxy.h"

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
    // RESULT_UNDEFINED is CheckCall's way of saying that nothing stands against the call.
    if (refusal.GetResult() != mtsExecutionResult::RESULT_UNDEFINED) {
        return refusal;
    }
    if (!NetworkProxyServer) {
        // the event-handler endpoint is not accepted yet: nothing to send through
        return mtsExecutionResult::RESULT_NETWORK_ERROR;
    }
    return SendToServer([&](mtsComponentInterfaceProxyServer & server, mtsExecutionResult & result) {
        return server.SendExecuteCommandVoid(ClientID, CommandID, blocking, result);
    });
}
