/*
 * Forwards a write command over the network: the argument is serialized on its way through the
 * server proxy, after the same kind of check as a void proxy's call.
 */
#include "mtsCommandWriteProxy.h"

#include <mtsComponentInterfaceProxyServer.h>
#include <mtsGenericObject.h>

mtsCommandWriteProxy::mtsCommandWriteProxy(const std::string & commandName):
    mtsCommandWriteBase(commandName)
{
    Disable();
}

mtsCommandWriteProxy::~mtsCommandWriteProxy()
{
    // The prototype belongs to this proxy; deleting null, when none was set, does nothing.
    delete ArgumentPrototype;
}

void mtsCommandWriteProxy::ToStream(std::ostream & outputStream) const
{
    ProxyToStream(outputStream, "mtsCommandWriteProxy", *this);
}

mtsExecutionResult mtsCommandWriteProxy::Execute(const mtsGenericObject & argument, mtsBlockingType blocking)
{
    const mtsExecutionResult refusal = CheckCall(*this, true);
    if (refusal.GetResult() != mtsExecutionResult::RESULT_UNDEFINED) {
        return refusal;
    }
    if (!NetworkProxyServer) {
        // the event-handler endpoint is not accepted yet: nothing to send through
        return mtsExecutionResult::RESULT_NETWORK_ERROR;
    }
    return SendToServer([&](mtsComponentInterfaceProxyServer & server, mtsExecutionResult & result) {
        return server.SendExecuteCommandWriteSerialized(ClientID, CommandID, blocking, result, argument);
    });
}

void mtsCommandWriteProxy::SetCommandID(const CommandIDType & commandID)
{
    // The base keeps the id that Execute sends; the serializer is then registered under the same
    // one.
    mtsCommandProxyBase::SetCommandID(commandID);
    RegisterWithServer(commandID, &Serializer);
}
