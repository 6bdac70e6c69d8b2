/*
 * Holds the network endpoints of a component's provided and required interfaces, together with the
 * records of function and event proxies that belong to them, and governs their shutdown. Endpoints
 * are stopped first, then deleted, and the records follow. Before a shutdown, WaitForEventsSent
 * can give the required side's clients time to send their pending events.
 * GetEventGeneratorProxyPointer answers a peer's request for events: it goes from client component
 * to required interface to connected provided interface and returns event addresses as numeric
 * ids. The interface server registers those ids and accepts later events only by them.
 */
#include <mtsComponentProxy.h>

#include <mtsComponentInterfaceProxyClient.h>
#include <mtsFunctionQualifiedRead.h>
#include <mtsFunctionRead.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionVoidReturn.h>
#include <mtsFunctionWrite.h>
#include <mtsFunctionWriteReturn.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequiredProxy.h>
#include <mtsManagerLocalNetworkInterface.h>
#include <mtsMulticastCommandVoid.h>
#include <mtsMulticastCommandWriteBase.h>
#include <mtsProxyBaseCommon.h>

#include <algorithm>
#include <chrono>

CMN_IMPLEMENT_SERVICES_DERIVED(mtsComponentProxy, mtsComponent)

// The record's maps own their items: DeleteAll releases them.
mtsComponentProxy::FunctionProxyAndEventHandlerProxyMapElement::FunctionProxyAndEventHandlerProxyMapElement(void):
    FunctionVoidProxyMap("FunctionVoidProxyMap", true),
    FunctionWriteProxyMap("FunctionWriteProxyMap", true),
    FunctionReadProxyMap("FunctionReadProxyMap", true),
    FunctionQualifiedReadProxyMap("FunctionQualifiedReadProxyMap", true),
    FunctionVoidReturnProxyMap("FunctionVoidReturnProxyMap", true),
    FunctionWriteReturnProxyMap("FunctionWriteReturnProxyMap", true),
    EventGeneratorVoidProxyMap("EventGeneratorVoidProxyMap", true),
    EventGeneratorWriteProxyMap("EventGeneratorWriteProxyMap", true)
{
}

mtsComponentProxy::FunctionProxyAndEventHandlerProxyMapElement::~FunctionProxyAndEventHandlerProxyMapElement()
{
    FunctionVoidProxyMap.DeleteAll();
    FunctionWriteProxyMap.DeleteAll();
    FunctionReadProxyMap.DeleteAll();
    FunctionQualifiedReadProxyMap.DeleteAll();
    FunctionVoidReturnProxyMap.DeleteAll();
    FunctionWriteReturnProxyMap.DeleteAll();
    EventGeneratorVoidProxyMap.DeleteAll();
    EventGeneratorWriteProxyMap.DeleteAll();
}

// The destructor deletes the items of these three maps by hand before it calls DeleteAll, so the
// maps must not own them as the record's maps do; otherwise the items would be deleted twice.
mtsComponentProxy::mtsComponentProxy(const std::string & componentProxyName):
    mtsComponent(componentProxyName),
    InterfaceProvidedNetworkProxies("InterfaceProvidedNetworkProxies"),
    InterfaceRequiredNetworkProxies("InterfaceRequiredNetworkProxies"),
    FunctionProxyAndEventHandlerProxyMap("FunctionProxyAndEventHandlerProxyMap")
{
    InterfaceProvidedNetworkProxies.SetOwner(*this);
    InterfaceRequiredNetworkProxies.SetOwner(*this);
    FunctionProxyAndEventHandlerProxyMap.SetOwner(*this);
}

// Every endpoint is stopped before any is deleted, and the records go last, so that no call still
// arriving through an endpoint reaches a deleted proxy.
mtsComponentProxy::~mtsComponentProxy()
{
    StopEndpoints();
    cmnNamedMap<NetworkProxyType> * const endpointMaps[] = {&InterfaceProvidedNetworkProxies,
                                                            &InterfaceRequiredNetworkProxies};
    // The entries hold dangling pointers after the inner loop, and DeleteAll then empties the map.
    for (cmnNamedMap<NetworkProxyType> * map : endpointMaps) {
        for (auto & entry : *map) {
            delete entry.second;
        }
        map->DeleteAll();
    }
    // Deleting a record runs its destructor, which releases the function and event generator
    // proxies in its eight maps.
    for (auto & entry : FunctionProxyAndEventHandlerProxyMap) {
        delete entry.second;
    }
    FunctionProxyAndEventHandlerProxyMap.DeleteAll();
}

// Stops the endpoints but leaves them in their maps, so they can still be looked up until the
// destructor deletes them. The destructor calls this too, so an endpoint stopped earlier gets
// StopProxy again.
void mtsComponentProxy::StopEndpoints(void)
{
    cmnNamedMap<NetworkProxyType> * const endpointMaps[] = {&InterfaceProvidedNetworkProxies,
                                                            &InterfaceRequiredNetworkProxies};
    for (cmnNamedMap<NetworkProxyType> * map : endpointMaps) {
        for (auto & entry : *map) {
            if (entry.second) {
                entry.second->StopProxy();
            }
        }
    }
}

// The bound is in seconds and is shared by the clients, not granted to each. With a bound of 2.0,
// a first client that takes 1.5 leaves about 0.5 for the second; once the time is used up, the
// rest are asked with 0. Without any client the result is true.
bool mtsComponentProxy::WaitForEventsSent(double bound)
{
    // The steady clock keeps the deadline right when the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(bound);
    bool sent = true;
    for (auto & entry : InterfaceRequiredNetworkProxies) {
        if (mtsComponentInterfaceProxyClient * client = dynamic_cast<mtsComponentInterfaceProxyClient *>(entry.second)) {
            const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
            // The wait stands left of the && so that it runs for the remaining clients even after
            // one has failed; with sent first, they would be skipped.
            sent = client->WaitUntilEventsSent(std::max(left, 0.0)) && sent;
        }
    }
    return sent;
}

void mtsComponentProxy::Configure(const std::string &)
{
}

mtsInterfaceRequired * mtsComponentProxy::AddInterfaceRequired(const std::string & interfaceName,
                                                               mtsRequiredType required)
{
    mtsInterfaceRequiredProxy * interfaceRequired = new mtsInterfaceRequiredProxy(interfaceName, this, nullptr, required);
    // A refused interface has no other holder, so it is deleted here and the caller gets null.
    if (!AddInterfaceRequiredExisting(interfaceName, interfaceRequired)) {
        delete interfaceRequired;
        return nullptr;
    }
    return interfaceRequired;
}

bool mtsComponentProxy::FindInterfaceProvidedNetworkProxy(const std::string & interfaceProxyName) const
{
    return InterfaceProvidedNetworkProxies.FindItem(interfaceProxyName);
}

namespace {

// One element per handler name, with the address of the event of that name; false, after the
// message, at the first name the interface has no such event for.
template <class _eventType, class _getterType>
bool AppendEventGenerators(const std::vector<std::string> & handlerNames, _getterType getEvent,
                           const char * missingMessage,
                           mtsComponentInterfaceProxy::EventGeneratorProxySeq & elements)
{
    // Stops at the first missing event but keeps the elements already added, so the sequence is
    // complete only when true is returned.
    for (const std::string & name : handlerNames) {
        const _eventType * event = getEvent(name);
        if (!event) {
            CMN_LOG_RUN_ERROR << "GetEventGeneratorProxyPointer: " << missingMessage << name << std::endl;
            return false;
        }
        // The address itself serves as the id. AcceptedEvent later turns the number back into an
        // mtsCommandBase pointer, so the event has to outlive the id, and its mtsCommandBase part
        // has to lie at this same address.
        elements.push_back({name, static_cast<Ice::Long>(reinterpret_cast<intptr_t>(event))});
    }
    return true;
}

} // namespace

// On false the set may be partly filled and is not to be used;
// ReceiveFetchEventGeneratorProxyPointers registers ids only after true.
bool mtsComponentProxy::GetEventGeneratorProxyPointer(
    const std::string & clientComponentName, const std::string & requiredInterfaceName,
    mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet & eventGeneratorProxyPointers) const
{
    // answered on a network thread, also while a reconfiguration sets up the instance; the manager is
    // reached through its contract (the proxy depends on the contract, not on the local manager)
    const mtsComponent * clientComponent =
        mtsManagerLocalNetworkInterface::GetSafeProcessManager()->GetComponent(clientComponentName);
    if (!clientComponent) {
        CMN_LOG_CLASS_RUN_ERROR << "GetEventGeneratorProxyPointer: no client component found: " << clientComponentName
                                << std::endl;
        return false;
    }
    const mtsInterfaceRequired * required = clientComponent->GetInterfaceRequired(requiredInterfaceName);
    if (!required) {
        CMN_LOG_CLASS_RUN_ERROR << "GetEventGeneratorProxyPointer: no required interface found: " << requiredInterfaceName
                                << std::endl;
        return false;
    }
    // The cast gives null both for a required interface that is not connected and for one
    // connected to another kind of interface, so one message covers both.
    const mtsInterfaceProvided * provided = dynamic_cast<const mtsInterfaceProvided *>(required->GetConnectedInterface());
    if (!provided) {
        CMN_LOG_CLASS_RUN_ERROR << "GetEventGeneratorProxyPointer: failed to get connected provided interface: "
                                << clientComponentName << ":" << requiredInterfaceName << std::endl;
        return false;
    }
    // The handler names of the required interface decide which events are handed out; other events
    // of the provided interface are left out. The write events are looked up only if each void
    // event was found.
    return AppendEventGenerators<mtsMulticastCommandVoid>(
               required->GetNamesOfEventHandlersVoid(), [provided](const std::string & name) { return provided->GetEventVoid(name); },
               "no event void generator found: ", eventGeneratorProxyPointers.EventGeneratorVoidProxies)
        && AppendEventGenerators<mtsMulticastCommandWriteBase>(
               required->GetNamesOfEventHandlersWrite(), [provided](const std::string & name) { return provided->GetEventWrite(name); },
               "no event write generator found: ", eventGeneratorProxyPointers.EventGeneratorWriteProxies);
}
