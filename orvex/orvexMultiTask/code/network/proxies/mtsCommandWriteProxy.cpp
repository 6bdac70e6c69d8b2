/*
 * Sends a value to the peer, either as the argument of a command or as the payload of an event.
 * The presence of a server endpoint decides which, both when the serializer is registered and when
 * a call is sent.
 */
#include "mtsCommandWriteProxy.h"

#include <mtsComponentInterfaceProxyClient.h>
#include <mtsComponentInterfaceProxyServer.h>
#include <mtsGenericObject.h>

mtsCommandWriteProxy::mtsCommandWriteProxy(const std::string & commandName):
    mtsCommandWriteBase(commandName)
{
    Disable();
}

mtsCommandWriteProxy::~mtsCommandWriteProxy()
{
    // This class releases the prototype itself, unlike the read and return proxies; deleting null
    // does nothing, so a proxy that was given none is fine.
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
        // an event handler: the event goes to the peer, whatever the blocking type
        return SendToClient([&](mtsComponentInterfaceProxyClient & client) {
            return client.SendExecuteEventWriteSerialized(CommandID, argument);
        });
    }
    return SendToServer([&](mtsComponentInterfaceProxyServer & server, mtsExecutionResult & result) {
        return server.SendExecuteCommandWriteSerialized(ClientID, CommandID, blocking, result, argument);
    });
}

void mtsCommandWriteProxy::SetCommandID(const CommandIDType & commandID)
{
    mtsCommandProxyBase::SetCommandID(commandID);
    // The endpoint must be set before the ID: a server endpoint set later would make Execute use a
    // side where this serializer was not registered.
    if (NetworkProxyServer) {
        RegisterWithServer(commandID, &Serializer, GetName());
    } else {
        RegisterWithClient(commandID, &Serializer, GetName());
    }
}
