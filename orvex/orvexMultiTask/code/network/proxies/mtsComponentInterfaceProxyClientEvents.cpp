// The events a component-interface client sends to its peer (the remote user's event handlers)
// and the values of queued return calls, through the send queue; the set-up's fetch and the test
// message, called at once.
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
    // the answer of the call sent with the registration, when it asked for these names
    Ice::AsyncResultPtr early;
    {
        std::lock_guard<std::mutex> lock(EarlyFetchLock);
        if (Early.Call && (Early.ComponentName == clientComponentName) && (Early.InterfaceName == requiredInterfaceName)) {
            early = Early.Call;
        }
        Early.Call = 0;
    }
    return CallServer("SendFetchEventGeneratorProxyPointers",
                      [&](const mtsComponentInterfaceProxy::ComponentInterfaceServerPrx & server) {
                          return early ? server->end_FetchEventGeneratorProxyPointers(eventGeneratorProxyPointers, early)
                                       : server->FetchEventGeneratorProxyPointers(clientComponentName,
                                                                                  requiredInterfaceName,
                                                                                  eventGeneratorProxyPointers);
                      });
}

// Refused events (over the bound, or after the link stopped) are counted by the queue and told
// with the loss of the link; the raising thread writes no line for them.
template <class _fillType>
mtsPeerSendQueue::PushResult mtsComponentInterfaceProxyClient::Queue(mtsPeerSendQueue::Kind kind,
                                                                     const CommandIDType & eventID,
                                                                     const CommandIDType & resultAddress,
                                                                     _fillType fill)
{
    if (!IsActiveProxy()) {
        return mtsPeerSendQueue::STOPPED;
    }
    return Outgoing->Push(kind, eventID, resultAddress, fill);
}

bool mtsComponentInterfaceProxyClient::SendExecuteEventVoid(const CommandIDType & eventID)
{
    return Queue(mtsPeerSendQueue::EVENT_VOID, eventID, 0, [](std::string &) { return true; }) == mtsPeerSendQueue::QUEUED;
}

bool mtsComponentInterfaceProxyClient::SendExecuteEventWriteSerialized(const CommandIDType & eventID,
                                                                       const mtsGenericObject & argument)
{
    static const char * const operation = "SendExecuteEventWriteSerialized";
    if (!IsActiveProxy()) {
        return false;
    }
    const PerEvent * found = nullptr;
    {
        std::lock_guard<std::mutex> lock(PerEventLock);
        const std::map<CommandIDType, PerEvent>::const_iterator entry = PerEventSerializerMap.find(eventID);
        if (entry != PerEventSerializerMap.end()) {
            found = &entry->second;
        }
    }
    if (!found || !found->Serializer) {
        Error(std::string(operation) + ": cannot find per-event serializer");
        return false;
    }
    // Serialized into the queue's slot, under its lock: one raising thread at a time uses the
    // event's serializer, in the order of the queue. An event too large for one message is not
    // queued (the peer would close the whole link on it); its text is dropped from the serializer,
    // whose next text describes the class again.
    mtsProxySerializer & serializer = *found->Serializer;
    const mtsMessageSizeLimit limit = GetMessageSizeLimit();
    size_t oversized = 0;
    const mtsPeerSendQueue::PushResult result = Queue(mtsPeerSendQueue::EVENT_WRITE, eventID, 0, [&](std::string & payload) {
        serializer.Serialize(argument, payload);
        if (!limit.Fits(payload.size())) {
            oversized = payload.size();
            serializer.DropLastText();
            payload.clear();
        }
        return !payload.empty();
    });
    if (oversized > 0) {
        Error(std::string(operation) + ": event \"" + found->Name + "\" refused: "
              + limit.Describe("its serialized argument", oversized));
    } else if (result == mtsPeerSendQueue::NOT_FILLED) {
        Error(std::string(operation) + ": serialization failure: " + argument.ToString());
    }
    return result == mtsPeerSendQueue::QUEUED;
}

bool mtsComponentInterfaceProxyClient::SendExecuteEventReturnSerialized(const CommandIDType & eventID,
                                                                        const CommandIDType & resultAddress,
                                                                        const std::string & serializedResult)
{
    return Queue(mtsPeerSendQueue::EVENT_RETURN, eventID, resultAddress, [&](std::string & payload) {
        payload.assign(serializedResult);
        return true;
    }) == mtsPeerSendQueue::QUEUED;
}

Ice::AsyncResultPtr mtsComponentInterfaceProxyClient::Begin(const mtsPeerSendQueue::Message & message,
                                                            const Ice::CallbackPtr & done)
{
    switch (message.MessageKind) {
    case mtsPeerSendQueue::EVENT_WRITE:
        return EventServerProxy->begin_ExecuteEventWriteSerialized(message.EventID, message.Payload, done);
    case mtsPeerSendQueue::EVENT_RETURN:
        return EventServerProxy->begin_ExecuteEventReturnSerialized(message.EventID, message.ResultAddress,
                                                                    message.Payload, done);
    case mtsPeerSendQueue::EVENT_VOID:
        break;
    }
    return EventServerProxy->begin_ExecuteEventVoid(message.EventID, done);
}

void mtsComponentInterfaceProxyClient::End(const mtsPeerSendQueue::Message & message, const Ice::AsyncResultPtr & call)
{
    switch (message.MessageKind) {
    case mtsPeerSendQueue::EVENT_WRITE:
        EventServerProxy->end_ExecuteEventWriteSerialized(call);
        return;
    case mtsPeerSendQueue::EVENT_RETURN:
        EventServerProxy->end_ExecuteEventReturnSerialized(call);
        return;
    case mtsPeerSendQueue::EVENT_VOID:
        break;
    }
    EventServerProxy->end_ExecuteEventVoid(call);
}

void mtsComponentInterfaceProxyClient::Lost(const std::string & reason, size_t dropped)
{
    if (EndsWithTheProcess()) {
        LogPrint(std::string(ClientPrefix) + "event send ended with the link: " + reason + " (" + std::to_string(dropped)
                 + " event(s) not sent)");
    } else {
        Error("event send: network exception: " + reason);
        if (dropped > 0) {
            CMN_LOG_CLASS_RUN_WARNING << "Component interface proxy \"" << GetProxyName() << "\": " << dropped
                                      << " event(s) not sent to the peer: " << reason << std::endl;
        }
    }
    LoseServer(reason);
}

void mtsComponentInterfaceProxyClient::SendTestMessageFromClientToServer(const std::string & message)
{
    if (IsActiveProxy()) {
        ComponentInterfaceServerProxy->TestMessageFromClientToServer(message);
    }
}
