// A component of another process, standing in this process for it.
#pragma once

#include <mtsComponent.h>
#include <mtsComponentInterfaceProxy.h>
#include <mtsInterfaceCommon.h>

#include <cmnNamedMap.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class mtsDescriptionConnection;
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
// owns the proxies it lists. Removing an interface proxy stops its endpoint, removes the interface
// and then deletes the endpoint (and, on the required side, the record), so the same names serve a
// later connection; an endpoint whose interface could not be removed stays registered, stopped,
// since the interface's proxies still point at it. A build that fails, or an endpoint that fails to
// start, leaves nothing behind. The destructor stops every endpoint, then deletes the endpoints,
// then the records with their proxies. The maps' failure messages are class-level lines of
// mtsComponentProxy; a record's maps log free lines.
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

    // Stops every network endpoint (servers and clients) and keeps them registered: calls through
    // the interface proxies then answer a network error. The destructor starts with it.
    void StopEndpoints(void);
    // Waits, at most bound seconds in all, until the events raised so far through its client
    // endpoints have been answered by their peers (or their links have ended); false when some
    // still wait then.
    bool WaitForEventsSent(double bound);

    // Nothing to configure; logs nothing.
    void Configure(const std::string & filename = "") override;

    // Whether a caller still waits for the peer in one of the command proxies of its provided
    // interfaces (mtsCommandProxyBase counts them here); the proxy is not freed before it is false.
    bool HasWaitingCallers(void) const {
        return WaitingCallers.load(std::memory_order_acquire) != 0;
    }

    // A required-interface proxy with no mailbox (its handlers run on the thread that fires the
    // event) and no system event handlers: they come from the remote interface's description. Null
    // when the name is taken.
    using mtsComponent::AddInterfaceRequired;
    mtsInterfaceRequired * AddInterfaceRequired(const std::string & interfaceName,
                                                mtsRequiredType required = MTS_REQUIRED) override;

    // Whether a network server is registered for that provided-interface proxy; logs nothing.
    bool FindInterfaceProvidedNetworkProxy(const std::string & interfaceProxyName) const;

    // Interface proxies built from descriptions ----------------------------------------------------
    // A copy of a remote client's required interface, of the same name: function proxies by kind,
    // recorded under the interface's name, and event-handler proxies. False (one init-error line)
    // when the name is taken, or after any failure, which removes and frees all the call built.
    bool CreateInterfaceRequiredProxy(const mtsInterfaceCommon::InterfaceRequiredDescription & requiredInterfaceDescription);
    // Stops the interface's network client and removes the interface; then the client and the
    // record are deleted. False when there is no client (the interface stays) or the interface
    // cannot be removed (the stopped client stays registered).
    bool RemoveInterfaceRequiredProxy(const std::string & requiredInterfaceProxyName);
    // A copy of a remote provided interface: command proxies (disabled until wired) and multicast
    // event proxies. A prototype that cannot be rebuilt leaves its proxy answering
    // RESULT_ARGUMENT_CREATION_FAILED and is no failure; any other failure removes and frees what
    // the call built and answers false.
    bool CreateInterfaceProvidedProxy(const mtsInterfaceCommon::InterfaceProvidedDescription & providedInterfaceDescription);
    // The per-connection name of a provided-interface proxy: "<interface>ForConn<id>".
    static std::string GetNameOfInterfaceForConnection(const std::string & interfaceName, uint32_t connectionID);

    // Network endpoints of interface proxies ----------------------------------------------------------
    // A server for the named provided-interface proxy, serving the given connection only (its id and
    // its client's names tell the server which peer to accept), registered and started. True with
    // the text by which the peer reaches it and the servant's identity name. A name that is taken is
    // refused; an endpoint that fails to start is deleted again. The server listens on
    // listenAddress (the process address), or on the properties file's host when it is empty.
    bool CreateInterfaceProxyServer(const std::string & serverInterfaceProxyName, const mtsDescriptionConnection & connection,
                                    std::string & endpointAccessInformation, std::string & communicatorID,
                                    const std::string & listenAddress = "");
    // A client of the named required-interface proxy, registered and started towards that server
    // under the connection id; refused and deleted as above. With the client component's name, the
    // client asks for that component's event-generator ids together with its registration (read by
    // UpdateEventHandlerProxyID).
    bool CreateInterfaceProxyClient(const std::string & clientInterfaceProxyName, const std::string & serverEndpointInfo,
                                    unsigned int connectionID, const std::string & clientComponentName = "");
    // Whether the named server (isProxyServer) or client endpoint is active; false (logged) when
    // there is none.
    bool IsActiveProxy(const std::string & proxyName, bool isProxyServer) const;
    // The named server's own answer; false (logged) when there is no such server.
    bool AddConnectionInformation(const std::string & serverInterfaceProxyName, unsigned int connectionID);
    // Stops the named server and removes its provided-interface proxy once no caller is left in
    // its command proxies (the stopped server has released them; within a bound); then the server
    // is deleted. False when there is no server, callers stay past the bound, or the interface
    // cannot be removed (the stopped server stays registered).
    bool RemoveInterfaceProvidedProxy(const std::string & serverInterfaceProxyName);

    // Takes back an interface proxy that has no endpoint yet (its registration was refused), with
    // its record; false when it has an endpoint or cannot be removed.
    bool WithdrawInterfaceProvidedProxy(const std::string & providedInterfaceProxyName);
    bool WithdrawInterfaceRequiredProxy(const std::string & requiredInterfaceProxyName);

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

    // The asking halves of the identifier exchange. In the client process: the command proxies of
    // the end-user copy that the named client required interface holds of the per-connection
    // provided-interface proxy get the server endpoint, the connection id as client id and the
    // peer's function-proxy identifiers, and are enabled. In the server process: the event-handler
    // proxies of the named required-interface proxy get the client endpoint, client id 0 and the
    // peer's event-generator identifiers, and are enabled. False (one init-error line) at the first
    // failure; the proxies handled until then stay enabled.
    bool UpdateCommandProxyID(unsigned int connectionID, const std::string & serverInterfaceProvidedName,
                              const std::string & clientInterfaceRequiredName);
    bool UpdateEventHandlerProxyID(const std::string & clientComponentName,
                                   const std::string & clientInterfaceRequiredName);

protected:
    template <class _proxyType, class _getterType>
    bool UpdateCommandProxies(const mtsComponentInterfaceProxy::FunctionProxySeq & functions, _getterType getCommand,
                              NetworkProxyType * endpoint, unsigned int connectionID, const char * proxyIDMessage,
                              const char * networkProxyMessage);
    template <class _proxyType, class _getterType>
    bool UpdateEventHandlerProxies(const mtsComponentInterfaceProxy::EventGeneratorProxySeq & events,
                                   _getterType getHandler, NetworkProxyType * endpoint, const char * missingMessage);

    // deletes the record of that interface name, if any
    void DeleteRecord(const std::string & interfaceName);

    // Registers a new endpoint under the name and starts it. A taken name deletes the new endpoint;
    // one that fails to start is stopped, taken out again and deleted, so that the name serves a
    // later try. Each failure is one init-error line beginning with the operation's name.
    bool RegisterAndStart(cmnNamedMap<NetworkProxyType> & endpoints, const std::string & name, NetworkProxyType * endpoint,
                          const char * operation, const char * registrationRefused, const std::string & startFailure);

    // provided-interface proxy name -> its component-interface server
    cmnNamedMap<NetworkProxyType> InterfaceProvidedNetworkProxies;
    // required-interface proxy name -> its component-interface client
    cmnNamedMap<NetworkProxyType> InterfaceRequiredNetworkProxies;
    // interface name -> its record
    cmnNamedMap<FunctionProxyAndEventHandlerProxyMapElement> FunctionProxyAndEventHandlerProxyMap;
    // callers waiting in its command proxies
    std::atomic<unsigned int> WaitingCallers{0};
    // The same by provided-interface proxy name, an entry from the interface's build until it is
    // removed; read without a lock, as the maps above.
    std::map<std::string, std::unique_ptr<std::atomic<unsigned int> > > InterfaceWaitingCallers;
};
