/*
 * Sets up and tears down a component that stands in for another one, keeping network endpoints for
 * provided and required interfaces in two maps and function and event proxies in per-entry
 * records. Required interfaces are created here and registered with the base component.
 * Destruction runs in a fixed order: endpoints stop, endpoints are freed, then the records free
 * their proxies.
 */
#include <mtsComponentProxy.h>

#include <mtsFunctionQualifiedRead.h>
#include <mtsFunctionRead.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionVoidReturn.h>
#include <mtsFunctionWrite.h>
#include <mtsFunctionWriteReturn.h>
#include <mtsInterfaceRequiredProxy.h>
#include <mtsProxyBaseCommon.h>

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

mtsComponentProxy::mtsComponentProxy(const std::string & componentProxyName):
    mtsComponent(componentProxyName),
    InterfaceProvidedNetworkProxies("InterfaceProvidedNetworkProxies"),
    InterfaceRequiredNetworkProxies("InterfaceRequiredNetworkProxies"),
    FunctionProxyAndEventHandlerProxyMap("FunctionProxyAndEventHandlerProxyMap")
{
    // SetOwner links the maps' log messages to this component and has no bearing on who frees the
    // items. Unlike the record's maps, these three are built without the ownership flag, so the
    // destructor deletes their items itself.
    InterfaceProvidedNetworkProxies.SetOwner(*this);
    InterfaceRequiredNetworkProxies.SetOwner(*this);
    FunctionProxyAndEventHandlerProxyMap.SetOwner(*this);
}

// Every endpoint is stopped before any is deleted, and the records go last, so that no call still
// arriving through an endpoint reaches a deleted proxy.
mtsComponentProxy::~mtsComponentProxy()
{
    cmnNamedMap<NetworkProxyType> * const endpointMaps[] = {&InterfaceProvidedNetworkProxies,
                                                            &InterfaceRequiredNetworkProxies};
    // With two endpoints in each map, four StopProxy calls finish before the first delete. Null
    // entries are skipped here; the later delete accepts them.
    for (cmnNamedMap<NetworkProxyType> * map : endpointMaps) {
        for (auto & entry : *map) {
            if (entry.second) {
                entry.second->StopProxy();
            }
        }
    }
    for (cmnNamedMap<NetworkProxyType> * map : endpointMaps) {
        for (auto & entry : *map) {
            delete entry.second;
        }
        // Empties the map of pointers just freed. Were the map made owning, this call would free
        // them a second time.
        map->DeleteAll();
    }
    // Deleting a record runs its destructor, which releases the proxies in its eight maps.
    for (auto & entry : FunctionProxyAndEventHandlerProxyMap) {
        delete entry.second;
    }
    FunctionProxyAndEventHandlerProxyMap.DeleteAll();
}

void mtsComponentProxy::Configure(const std::string &)
{
}

mtsInterfaceRequired * mtsComponentProxy::AddInterfaceRequired(const std::string & interfaceName,
                                                               mtsRequiredType required)
{
    mtsInterfaceRequiredProxy * interfaceRequired = new mtsInterfaceRequiredProxy(interfaceName, this, nullptr, required);
    // If registration fails, the new proxy is freed at once and the caller gets null, so the
    // result must be tested before use.
    if (!AddInterfaceRequiredExisting(interfaceName, interfaceRequired)) {
        delete interfaceRequired;
        return nullptr;
    }
    return interfaceRequired;
}

bool mtsComponentProxy::FindInterfaceProvidedNetworkProxy(const std::string & interfaceProxyName) const
{
    // Looks only among provided endpoints: a name present just in the required map gives false.
    return InterfaceProvidedNetworkProxies.FindItem(interfaceProxyName);
}
