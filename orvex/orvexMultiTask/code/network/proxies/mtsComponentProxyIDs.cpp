// The asking half of the exchange of proxy identifiers: the command proxies of a per-connection
// provided-interface proxy learn the peer's function-proxy identifiers, and the event-handler
// proxies of a required-interface proxy learn the peer's event-generator identifiers. Each proxy
// is enabled only once it has both its endpoint and its identifier.
#include <mtsComponentProxy.h>

#include <mtsCommandQualifiedReadProxy.h>
#include <mtsCommandReadProxy.h>
#include <mtsCommandVoidProxy.h>
#include <mtsCommandVoidReturnProxy.h>
#include <mtsCommandWriteProxy.h>
#include <mtsCommandWriteReturnProxy.h>
#include <mtsComponentInterfaceProxyClient.h>
#include <mtsComponentInterfaceProxyServer.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>

namespace {

// Wires one proxy: endpoint and client id, then the identifier (the serializing kinds register
// with the endpoint just stored), then the enable flag.
template <class _proxyType>
bool WireProxy(_proxyType & proxy, mtsCommandProxyBase::NetworkProxyType * endpoint,
               mtsCommandProxyBase::ClientIDType clientID, Ice::Long identifier)
{
    // When the endpoint is refused, this call neither stores the identifier nor enables the proxy.
    if (!proxy.SetNetworkProxy(endpoint, clientID)) {
        return false;
    }
    proxy.SetCommandID(identifier);
    // Comes last, since a call let through earlier could leave without an identifier that the peer
    // can resolve.
    proxy.Enable();
    return true;
}

} // namespace

// One kind of command proxies of the end-user copy, in the peer's order: the message that names
// a missing command or a refused endpoint is logged by the caller from `failure`.
template <class _proxyType, class _getterType>
bool mtsComponentProxy::UpdateCommandProxies(const mtsComponentInterfaceProxy::FunctionProxySeq & functions,
                                             _getterType getCommand, NetworkProxyType * endpoint,
                                             unsigned int connectionID, const char * proxyIDMessage,
                                             const char * networkProxyMessage)
{
    // The peer's list drives the loop: an empty one is a success, and a local command that the
    // peer did not name is not wired here.
    for (const mtsComponentInterfaceProxy::FunctionProxyInfo & function : functions) {
        // Null stands for two cases, a name the copy does not have and a command that is not a
        // proxy of this kind; either one ends the update.
        _proxyType * proxy = dynamic_cast<_proxyType *>(getCommand(function.Name));
        if (!proxy) {
            CMN_LOG_CLASS_INIT_ERROR << "UpdateCommandProxyID: " << proxyIDMessage << function.Name << std::endl;
            return false;
        }
        // The identifier is an address in the peer process. It is stored to be sent back and must
        // not be used as a pointer here.
        if (!WireProxy(*proxy, endpoint, connectionID, function.FunctionProxyId)) {
            CMN_LOG_CLASS_INIT_ERROR << "UpdateCommandProxyID: " << networkProxyMessage << proxy->GetName() << std::endl;
            return false;
        }
    }
    return true;
}

// The two names do different work: serverInterfaceProvidedName finds the endpoint and the
// interface in this component, while clientInterfaceRequiredName goes to the peer and also picks
// the end-user copy. The peer is asked before the local interfaces are looked up, so a false may
// follow a completed exchange; no proxy is changed before the final return.
bool mtsComponentProxy::UpdateCommandProxyID(unsigned int connectionID, const std::string & serverInterfaceProvidedName,
                                             const std::string & clientInterfaceRequiredName)
{
    // The base pointer is kept for the command proxies, which store it, and the server pointer
    // below serves the fetch.
    NetworkProxyType * endpoint = InterfaceProvidedNetworkProxies.GetItem(serverInterfaceProvidedName,
                                                                          CMN_LOG_LEVEL_RUN_VERBOSE);
    mtsComponentInterfaceProxyServer * server = dynamic_cast<mtsComponentInterfaceProxyServer *>(endpoint);
    // Covers a name with no endpoint as well as an endpoint that is not a server.
    if (!server) {
        CMN_LOG_CLASS_INIT_ERROR << "UpdateCommandProxyID: no network interface proxy server found: "
                                 << serverInterfaceProvidedName << std::endl;
        return false;
    }
    mtsComponentInterfaceProxy::FunctionProxyPointerSet functions;
    // The matching answer on the peer's side is GetFunctionProxyPointers, which fails there when
    // the required-interface proxy or its record is missing.
    if (!server->SendFetchFunctionProxyPointers(connectionID, clientInterfaceRequiredName, functions)) {
        CMN_LOG_CLASS_INIT_ERROR << "UpdateCommandProxyID: failed to fetch function proxy pointers for connection id: "
                                 << connectionID << std::endl;
        return false;
    }
    const mtsInterfaceProvided * provided = GetInterfaceProvided(serverInterfaceProvidedName);
    if (!provided) {
        CMN_LOG_CLASS_INIT_ERROR << "UpdateCommandProxyID: failed to get provided interface: "
                                 << serverInterfaceProvidedName << std::endl;
        return false;
    }
    // The commands to wire are those of the copy; wiring the ones of the original interface would
    // leave the copy's proxies without an endpoint. The copy must therefore exist before this
    // method is called.
    const mtsInterfaceProvided * copy = provided->FindEndUserInterfaceByName(clientInterfaceRequiredName);
    if (!copy) {
        CMN_LOG_CLASS_INIT_ERROR << "UpdateCommandProxyID: failed to get end user provided interface: "
                                 << clientInterfaceRequiredName << std::endl;
        return false;
    }
    // The chain stops at the first kind that fails. If the second read command is missing, all
    // listed void and write commands and the first read command stay enabled, and the three later
    // kinds are not tried.
    return UpdateCommandProxies<mtsCommandVoidProxy>(
               functions.FunctionVoidProxies, [copy](const std::string & name) { return copy->GetCommandVoid(name); },
               endpoint, connectionID, "failed to update command void proxy id: ",
               "failed to set network proxy for command void: ")
        && UpdateCommandProxies<mtsCommandWriteProxy>(
               functions.FunctionWriteProxies, [copy](const std::string & name) { return copy->GetCommandWrite(name); },
               endpoint, connectionID, "failed to update command write proxy id: ",
               "failed to set network proxy for command write: ")
        && UpdateCommandProxies<mtsCommandReadProxy>(
               functions.FunctionReadProxies, [copy](const std::string & name) { return copy->GetCommandRead(name); },
               endpoint, connectionID, "failed to update command read proxy id: ",
               "failed to set network proxy for command read: ")
        && UpdateCommandProxies<mtsCommandQualifiedReadProxy>(
               functions.FunctionQualifiedReadProxies,
               [copy](const std::string & name) { return copy->GetCommandQualifiedRead(name); }, endpoint, connectionID,
               "failed to update command qualified read proxy id: ",
               "failed to set network proxy for qualified read command: ")
        && UpdateCommandProxies<mtsCommandVoidReturnProxy>(
               functions.FunctionVoidReturnProxies,
               [copy](const std::string & name) { return copy->GetCommandVoidReturn(name); }, endpoint, connectionID,
               "failed to update command void return proxy id: ", "failed to set network proxy for void return command: ")
        && UpdateCommandProxies<mtsCommandWriteReturnProxy>(
               functions.FunctionWriteReturnProxies,
               [copy](const std::string & name) { return copy->GetCommandWriteReturn(name); }, endpoint, connectionID,
               "failed to update command write return proxy id: ",
               "failed to set network proxy for write return command: ");
}

// Every event handler of a required-interface proxy is a command proxy of its kind: the
// assertions guard that invariant.
template <class _proxyType, class _getterType>
bool mtsComponentProxy::UpdateEventHandlerProxies(const mtsComponentInterfaceProxy::EventGeneratorProxySeq & events,
                                                  _getterType getHandler, NetworkProxyType * endpoint,
                                                  const char * missingMessage)
{
    for (const mtsComponentInterfaceProxy::EventGeneratorProxyElement & event : events) {
        // The getter already returns the proxy type, so unlike in UpdateCommandProxies the cast is
        // done by the lambdas that are passed in.
        _proxyType * proxy = getHandler(event.Name);
        if (!proxy) {
            CMN_LOG_CLASS_INIT_ERROR << "UpdateEventHandlerProxyID: " << missingMessage << event.Name << std::endl;
            return false;
        }
        // A client endpoint is created towards a single server, so there is no connection to
        // choose and the client id is 0.
        if (!WireProxy(*proxy, endpoint, 0, event.EventGeneratorProxyId)) {
            CMN_LOG_CLASS_INIT_ERROR << "UpdateEventHandlerProxyID:: failed to set network proxy: " << proxy->GetName()
                                     << std::endl;
            return false;
        }
    }
    return true;
}

// The interface and the endpoint are both found before the peer is asked, so a failed lookup costs
// no exchange. One name, clientInterfaceRequiredName, serves for the interface, the endpoint and
// the request; the component's name matters only to the request and its log line.
bool mtsComponentProxy::UpdateEventHandlerProxyID(const std::string & clientComponentName,
                                                  const std::string & clientInterfaceRequiredName)
{
    const mtsInterfaceRequired * required = GetInterfaceRequired(clientInterfaceRequiredName);
    if (!required) {
        CMN_LOG_CLASS_INIT_ERROR << "UpdateEventHandlerProxyID: no required interface found: "
                                 << clientInterfaceRequiredName << std::endl;
        return false;
    }
    NetworkProxyType * endpoint = InterfaceRequiredNetworkProxies.GetItem(clientInterfaceRequiredName,
                                                                          CMN_LOG_LEVEL_RUN_VERBOSE);
    mtsComponentInterfaceProxyClient * client = dynamic_cast<mtsComponentInterfaceProxyClient *>(endpoint);
    // As with the server above, null means either no endpoint of that name or one of another type.
    if (!client) {
        CMN_LOG_CLASS_INIT_ERROR << "UpdateEventHandlerProxyID: no network interface proxy client found for required "
                                 << "interface: " << clientInterfaceRequiredName << std::endl;
        return false;
    }
    mtsComponentInterfaceProxy::EventGeneratorProxyPointerSet events;
    // A client that was created with the component's name has already asked at its start, and that
    // answer is read here. The identifiers are those GetEventGeneratorProxyPointer collects in the
    // peer process, one per event handler.
    if (!client->SendFetchEventGeneratorProxyPointers(clientComponentName, clientInterfaceRequiredName, events)) {
        CMN_LOG_CLASS_INIT_ERROR << "UpdateEventHandlerProxyID: failed to fetch event generator proxy pointers: "
                                 << clientComponentName << ":" << clientInterfaceRequiredName << std::endl;
        return false;
    }
    // Void events are wired first, and write events only when all of those succeeded. With two
    // good void events and a write event that has no handler, both void handlers stay enabled and
    // the answer is false.
    return UpdateEventHandlerProxies<mtsCommandVoidProxy>(
               events.EventGeneratorVoidProxies,
               [required](const std::string & name) -> mtsCommandVoidProxy * {
                   mtsCommandVoid * handler = required->GetEventHandlerVoid(name);
                   mtsCommandVoidProxy * eventHandlerVoid = dynamic_cast<mtsCommandVoidProxy *>(handler);
                   // The assertion is for a handler of the wrong class. A missing handler skips it
                   // and returns null, which UpdateEventHandlerProxies logs and answers with
                   // false.
                   if (handler) {
                       CMN_ASSERT(eventHandlerVoid);
                   }
                   return eventHandlerVoid;
               },
               endpoint,
               "no event void handler found: ")
        && UpdateEventHandlerProxies<mtsCommandWriteProxy>(
               events.EventGeneratorWriteProxies,
               [required](const std::string & name) -> mtsCommandWriteProxy * {
                   // The interface gives its write handlers out by their base type, so the cast is
                   // needed before the network endpoint can be set.
                   mtsCommandWriteBase * handler = required->GetEventHandlerWrite(name);
                   mtsCommandWriteProxy * eventHandlerWrite = dynamic_cast<mtsCommandWriteProxy *>(handler);
                   // Without this test an unknown event name would trip the assertion instead of
                   // ending as a logged failure.
                   if (handler) {
                       CMN_ASSERT(eventHandlerWrite);
                   }
                   return eventHandlerWrite;
               },
               endpoint,
               "no event write handler found: ");
}
