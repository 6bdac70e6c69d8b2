// The requests a component-interface server receives from its peer: the event-generator proxies
// it hands out, the events the peer raises, the values of queued return calls, and the test
// message.
#include "mtsComponentInterfaceProxyServer.h"

#include <mtsGenericObject.h>
#include <mtsInterfaceProvided.h>
#include <mtsMulticastCommandVoidProxy.h>
#include <mtsMulticastCommandWriteProxy.h>
#include <mtsProxySerializer.h>

#include <cmnClassServicesBase.h>

#include <iostream>
#include <memory>
#include <string>

namespace {
    // what the caller's line says of the value of a queued call that the peer did not send
    const char * const UnsentValue =
        "the value of its queued call did not come: the provider did not send it, as it was over the link's message "
        "size limit or could not be serialized (see the provider's log)";
}

bool mtsComponentInterfaceProxyServer::ReceiveFetchEventGeneratorProxyPointers(
    const std::string & clientComponentName, const std::string & requiredInterfaceName,
    mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet & eventGeneratorProxyPointers)
{
    if (!ProxyOwner || !ProxyOwner->GetEventGeneratorProxyPointer(clientComponentName, requiredInterfaceName,
                                                                   eventGeneratorProxyPointers)) {
        return false;
    }
    std::lock_guard<std::mutex> lock(NumbersLock);
    for (const auto & element : eventGeneratorProxyPointers.EventGeneratorVoidProxies) {
        HandedOutEvents[EVENT_VOID].insert(element.EventGeneratorProxyId);
        if (element.Name == mtsInterfaceProvided::BlockingCommandExecutedEventName) {
            BlockingEventID = element.EventGeneratorProxyId;
        } else if (element.Name == mtsInterfaceProvided::BlockingCommandReturnExecutedEventName) {
            ReturnEventID = element.EventGeneratorProxyId;
        }
    }
    for (const auto & element : eventGeneratorProxyPointers.EventGeneratorWriteProxies) {
        HandedOutEvents[EVENT_WRITE].insert(element.EventGeneratorProxyId);
    }
    return true;
}

mtsCommandBase * mtsComponentInterfaceProxyServer::AcceptedEvent(EventKind kind, CommandIDType eventID)
{
    std::lock_guard<std::mutex> lock(NumbersLock);
    if (eventID == 0 || HandedOutEvents[kind].count(eventID) == 0) {
        return nullptr;
    }
    return reinterpret_cast<mtsCommandBase *>(static_cast<intptr_t>(eventID));
}

void mtsComponentInterfaceProxyServer::ReceiveExecuteEventVoid(CommandIDType eventID)
{
    mtsCommandVoid * event = dynamic_cast<mtsCommandVoid *>(AcceptedEvent(EVENT_VOID, eventID));
    if (!event) {
        Error("ReceiveExecuteEventVoid: invalid proxy id of event void: " + std::to_string(eventID));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(NumbersLock);
        if (eventID == BlockingEventID) {
            --WaitingBlockingCalls;
        }
    }
    event->Execute(MTS_NOT_BLOCKING_CALL);
}

void mtsComponentInterfaceProxyServer::ReceiveExecuteEventWriteSerialized(CommandIDType eventID,
                                                                          const std::string & argument)
{
    mtsMulticastCommandWriteProxy * event =
        dynamic_cast<mtsMulticastCommandWriteProxy *>(AcceptedEvent(EVENT_WRITE, eventID));
    if (!event) {
        Error("ReceiveExecuteEventWriteSerialized: invalid proxy id of event write: " + std::to_string(eventID));
        return;
    }
    // the payload is created only of the event's own class
    const mtsGenericObject * prototype = event->GetArgumentPrototype();
    std::unique_ptr<mtsGenericObject> payload;
    if (prototype) {
        std::lock_guard<std::mutex> lock(EventReadLock);
        payload.reset(event->GetSerializer()->DeSerialize(argument, *prototype->Services()));
    }
    if (!payload) {
        Error("ReceiveExecuteEventWriteSerialized: Deserialization failed");
        return;
    }
    event->Execute(*payload, MTS_NOT_BLOCKING_CALL);
}

void mtsComponentInterfaceProxyServer::ReceiveExecuteEventReturnSerialized(CommandIDType eventID,
                                                                           CommandIDType resultAddress,
                                                                           const std::string & result)
{
    mtsMulticastCommandVoidProxy * event =
        dynamic_cast<mtsMulticastCommandVoidProxy *>(AcceptedEvent(EVENT_VOID, eventID));
    if (!event) {
        Error("ReceiveExecuteEventReturnSerialized: invalid proxy id of event void: " + std::to_string(eventID));
        return;
    }
    // the caller may withdraw its key until the lock is taken, never while its object is written
    std::lock_guard<std::mutex> lock(EventReadLock);
    WaitingResult waiting;
    if (!TakeWaitingResult(resultAddress, waiting)) {
        return;
    }
    // An empty text is a value the peer could not send (over the link's limit): there is nothing
    // to read, and the caller's call fails.
    if (!waiting.Result) {
        // the caller gave up: read into an object of our own and dropped
        if (!result.empty()) {
            std::unique_ptr<mtsGenericObject> dropped(event->GetSerializer()->DeSerialize(result, *waiting.Services));
        }
        return;
    }
    // a value that cannot be read into the caller's object fails the call as one that did not come
    if (ReportUnsentAnswer("ReceiveExecuteEventReturnSerialized", waiting.CommandID,
                           mtsExecutionResult::RESULT_SERIALIZATION_FAILED, result, UnsentValue)
        || !event->GetSerializer()->DeSerialize(result, *waiting.Result)) {
        waiting.Result->SetValid(false);
        std::lock_guard<std::mutex> lock(NumbersLock);
        UnsentValues.insert(waiting.Result);
    }
    event->Execute(MTS_NOT_BLOCKING_CALL);
}

void mtsComponentInterfaceProxyServer::RaiseSystemEvent(CommandIDType eventID, size_t times)
{
    mtsCommandVoid * event = times > 0 ? dynamic_cast<mtsCommandVoid *>(AcceptedEvent(EVENT_VOID, eventID)) : nullptr;
    for (size_t time = 0; event && time < times; ++time) {
        event->Execute(MTS_NOT_BLOCKING_CALL);
    }
}

void mtsComponentInterfaceProxyServer::ReceiveTestMessageFromClientToServer(const std::string & connectionKey,
                                                                            const std::string & message)
{
    ClientInformation client;
    const ClientIDType clientID = GetClientByConnectionKey(connectionKey, client) ? client.ClientID : 0;
    std::cout << "Server: received from Client " << clientID << ": " << message << std::endl;
}
