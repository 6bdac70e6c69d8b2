// The events a component-interface client sends to its peer (the remote user's event handlers),
// the values of queued return calls, and the test message.
#include "mtsComponentInterfaceProxyClient.h"

#include <mtsGenericObject.h>
#include <mtsProxySerializer.h>

#include <string>

template <class _callType>
bool mtsComponentInterfaceProxyClient::CallServer(const char * operation, _callType call)
{
    if (!IsActiveProxy()) {
        return false;
    }
    try {
        return call(ComponentInterfaceServerProxy);
    } catch (const Ice::Exception & exception) {
        Error(std::string(operation) + ": network exception: " + mtsProxyBaseSupport::ExceptionText(exception));
        OnServerDisconnect(exception);
        return false;
    }
}

bool mtsComponentInterfaceProxyClient::SendFetchEventGeneratorProxyPointers(
    const std::string & clientComponentName, const std::string & requiredInterfaceName,
    mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet & eventGeneratorProxyPointers)
{
    return CallServer("SendFetchEventGeneratorProxyPointers",
                      [&](const mtsComponentInterfaceProxy::ComponentInterfaceServerPrx & server) {
                          return server->FetchEventGeneratorProxyPointers(clientComponentName, requiredInterfaceName,
                                                                          eventGeneratorProxyPointers);
                      });
}

bool mtsComponentInterfaceProxyClient::SendExecuteEventVoid(const CommandIDType & eventID)
{
    return CallServer("SendExecuteEventVoid", [&](const mtsComponentInterfaceProxy::ComponentInterfaceServerPrx & server) {
        server->ExecuteEventVoid(eventID);
        return true;
    });
}

bool mtsComponentInterfaceProxyClient::SendExecuteEventWriteSerialized(const CommandIDType & eventID,
                                                                       const mtsGenericObject & argument)
{
    static const char * const operation = "SendExecuteEventWriteSerialized";
    if (!IsActiveProxy()) {
        return false;
    }
    const std::map<CommandIDType, mtsProxySerializer *>::const_iterator found = PerEventSerializerMap.find(eventID);
    if (found == PerEventSerializerMap.end() || !found->second) {
        Error(std::string(operation) + ": cannot find per-event serializer");
        return false;
    }
    std::string text;
    found->second->Serialize(argument, text);
    if (text.empty()) {
        Error(std::string(operation) + ": serialization failure: " + argument.ToString());
        return false;
    }
    return CallServer(operation, [&](const mtsComponentInterfaceProxy::ComponentInterfaceServerPrx & server) {
        server->ExecuteEventWriteSerialized(eventID, text);
        return true;
    });
}

bool mtsComponentInterfaceProxyClient::SendExecuteEventReturnSerialized(const CommandIDType & eventID,
                                                                        const CommandIDType & resultAddress,
                                                                        const std::string & serializedResult)
{
    return CallServer("SendExecuteEventReturnSerialized",
                      [&](const mtsComponentInterfaceProxy::ComponentInterfaceServerPrx & server) {
                          server->ExecuteEventReturnSerialized(eventID, resultAddress, serializedResult);
                          return true;
                      });
}

void mtsComponentInterfaceProxyClient::SendTestMessageFromClientToServer(const std::string & message)
{
    if (IsActiveProxy()) {
        ComponentInterfaceServerProxy->TestMessageFromClientToServer(message);
    }
}
