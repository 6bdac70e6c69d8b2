// A component of another process, standing in this process for it.
#pragma once

#include <mtsComponent.h>
#include <mtsComponentInterfaceProxy.h>

#include <cmnNamedMap.h>

#include <string>

class mtsFunctionQualifiedRead;
class mtsFunctionRead;
class mtsFunctionVoid;
class mtsFunctionVoidReturn;
class mtsFunctionWrite;
class mtsFunctionWriteReturn;
template <class _ownerType> class mtsProxyBaseCommon;

// A plain component (no thread) whose interfaces are proxies: provided-interface proxies whose
// commands send each call over the network, and required-interface proxies whose functions run the
// calls that arrive from the remote client on a local provided interface. Beside them it holds the
// network endpoint of each interface proxy, by interface-proxy name, and one record of function and
// event-generator proxies per interface name; the addresses of those proxies are the identifiers by
// which the peer process calls them.
//
// Ownership: the proxy component owns the endpoints and the records in its maps, and each record
// owns the proxies it lists. Removing an interface proxy stops its endpoint and leaves endpoint and
// record in their maps, so a name stays taken for the life of the proxy component; the destructor
// stops every endpoint, then deletes the endpoints, then the records with their proxies. The maps'
// failure messages are class-level lines of mtsComponentProxy; a record's maps log free lines.
//
// Threads: no lock. The local manager runs one connect or disconnect at a time on a proxy
// component, and proxies are wired before they are enabled; changing its interface proxies while
// another thread reads its maps is not supported.
class mtsComponentProxy: public mtsComponent
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    // The endpoints are held, stopped and deleted through their common base.
    typedef mtsProxyBaseCommon<mtsComponentProxy> NetworkProxyType;

    // The function proxies of one required-interface proxy by kind, and the event-generator
    // functions of one provided-interface proxy; each map keyed by function or event name.
    class FunctionProxyAndEventHandlerProxyMapElement
    {
    public:
        FunctionProxyAndEventHandlerProxyMapElement(void);
        // deletes every proxy it lists
        ~FunctionProxyAndEventHandlerProxyMapElement();
        FunctionProxyAndEventHandlerProxyMapElement(const FunctionProxyAndEventHandlerProxyMapElement &) = delete;
        FunctionProxyAndEventHandlerProxyMapElement & operator=(const FunctionProxyAndEventHandlerProxyMapElement &) = delete;

        cmnNamedMap<mtsFunctionVoid> FunctionVoidProxyMap;
        cmnNamedMap<mtsFunctionWrite> FunctionWriteProxyMap;
        cmnNamedMap<mtsFunctionRead> FunctionReadProxyMap;
        cmnNamedMap<mtsFunctionQualifiedRead> FunctionQualifiedReadProxyMap;
        cmnNamedMap<mtsFunctionVoidReturn> FunctionVoidReturnProxyMap;
        cmnNamedMap<mtsFunctionWriteReturn> FunctionWriteReturnProxyMap;
        cmnNamedMap<mtsFunctionVoid> EventGeneratorVoidProxyMap;
        cmnNamedMap<mtsFunctionWrite> EventGeneratorWriteProxyMap;
    };

    // Named as the global manager chooses: the remote process's name, a point, the component's
    // name and "Proxy".
    explicit mtsComponentProxy(const std::string & componentProxyName);
    ~mtsComponentProxy() override;

    // Nothing to configure; logs nothing.
    void Configure(const std::string & filename = "") override;

    // A required-interface proxy with no mailbox (its handlers run on the thread that fires the
    // event) and no system event handlers: they come from the remote interface's description. Null
    // when the name is taken.
    using mtsComponent::AddInterfaceRequired;
    mtsInterfaceRequired * AddInterfaceRequired(const std::string & interfaceName,
                                                mtsRequiredType required = MTS_REQUIRED) override;

    // Whether a network server is registered for that provided-interface proxy; logs nothing.
    bool FindInterfaceProvidedNetworkProxy(const std::string & interfaceProxyName) const;

    // The identifiers (addresses) of the events of the provided interface that the named required
    // interface of a component of this process is connected to, one per event handler of that
    // required interface, in its handlers' order. False (logged) when the component, the interface,
    // its connection or an event for one of its handlers is missing; the set may then be partly
    // filled.
    bool GetEventGeneratorProxyPointer(const std::string & clientComponentName,
                                       const std::string & requiredInterfaceName,
                                       mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet & eventGeneratorProxyPointers) const;

    // The identifiers (addresses) of the function proxies of the named required-interface proxy,
    // by kind and in name order; the reserved names stay empty. False (logged) when the interface
    // or its record is missing.
    bool GetFunctionProxyPointers(const std::string & requiredInterfaceName,
                                  mtsComponentInterfaceProxy::FunctionProxyPointerSet & functionProxyPointers);

protected:
    // provided-interface proxy name -> its component-interface server
    cmnNamedMap<NetworkProxyType> InterfaceProvidedNetworkProxies;
    // required-interface proxy name -> its component-interface client
    cmnNamedMap<NetworkProxyType> InterfaceRequiredNetworkProxies;
    // interface name -> its record
    cmnNamedMap<FunctionProxyAndEventHandlerProxyMapElement> FunctionProxyAndEventHandlerProxyMap;
};
