// The network endpoints of a proxy component's interface proxies: created, started, tested,
// annotated and removed.
#include <mtsComponentProxy.h>

#include <mtsComponentInterfaceProxyClient.h>
#include <mtsComponentInterfaceProxyServer.h>
#include <mtsDescriptionConnection.h>
#include <mtsManagerNames.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <thread>

namespace {

// Creation and removal of an endpoint mirror each other here. The two create methods build an
// endpoint, set it up, and pass it to RegisterAndStart, which either leaves it running in the map
// for its side or deletes it. Removal looks the endpoint up, stops it, takes the interface away,
// and only then drops the map entry, the endpoint and the record. The interface proxy's name is
// the key shared by the endpoint maps, the records and the caller counts. The two withdraw methods
// serve the stage before an endpoint exists and refuse once one is registered.
const char * const TraceCategory = "mtsComponentProxy";

// seconds a removed provided-interface proxy waits for the callers its stopped server released
const double InterfaceCallersBound = 5.0;

} // namespace

// Takes over the endpoint as soon as it is called: after false it is already deleted, so the
// caller's own pointer must not be used again; after true the map keeps it and the pointer stays
// good until the interface proxy is removed.
bool mtsComponentProxy::RegisterAndStart(cmnNamedMap<NetworkProxyType> & endpoints, const std::string & name,
                                         NetworkProxyType * endpoint, const char * operation,
                                         const char * registrationRefused, const std::string & startFailure)
{
    // Holds the endpoint only until the map has accepted it, so that the return for a refused name
    // deletes it.
    std::unique_ptr<NetworkProxyType> created(endpoint);
    if (!endpoints.AddItem(name, endpoint, CMN_LOG_LEVEL_RUN_ERROR)) {
        CMN_LOG_CLASS_INIT_ERROR << operation << ": " << registrationRefused << name << std::endl;
        return false;
    }
    // The map entry now stands for the ownership; without the release, the endpoint would be
    // deleted on return while still registered.
    created.release();
    if (!endpoint->StartProxy(this)) {
        CMN_LOG_CLASS_INIT_ERROR << operation << ": " << startFailure << std::endl;
        endpoint->StopProxy();
        // The entry leaves the map before the delete, so that no lookup can return a freed
        // endpoint.
        endpoints.RemoveItem(name, CMN_LOG_LEVEL_RUN_ERROR);
        delete endpoint;
        return false;
    }
    return true;
}

// The two results are not written together: communicatorID is set before the start and so is
// filled even when the answer is false, while endpointAccessInformation is left alone unless the
// server has started.
bool mtsComponentProxy::CreateInterfaceProxyServer(const std::string & serverInterfaceProxyName,
                                                   const mtsDescriptionConnection & connection,
                                                   std::string & endpointAccessInformation, std::string & communicatorID,
                                                   const std::string & listenAddress)
{
    const std::string adapterName = "ComponentInterfaceServerAdapter_" + serverInterfaceProxyName;
    communicatorID = mtsComponentInterfaceProxyServer::GetInterfaceCommunicatorID();
    // the peer is the client endpoint owned by the client component's proxy in the server process (the
    // naming rules sit below the managers, which forward to them)
    const std::string peerName = mtsManagerNames::GetComponentProxyName(connection.Client.ProcessName,
                                                                        connection.Client.ComponentName)
        + "On" + connection.Server.ProcessName;
    // With client process P1, client component Ctrl and server process P2, the peer name is what
    // GetComponentProxyName gives for P1 and Ctrl, followed by "OnP2".
    mtsComponentInterfaceProxyServer * server =
        new mtsComponentInterfaceProxyServer(adapterName, communicatorID, connection.ConnectionID, peerName);
    // Has to come before RegisterAndStart, which starts the server; a host set later would miss
    // the start.
    if (!listenAddress.empty()) {
        server->SetListenHost(listenAddress);
    }
    if (!RegisterAndStart(InterfaceProvidedNetworkProxies, serverInterfaceProxyName, server, "CreateInterfaceProxyServer",
                          "Cannot register provided interface proxy: ",
                          "proxy failed to start: " + serverInterfaceProxyName)) {
        // Nothing to free: RegisterAndStart has already deleted the server.
        return false;
    }
    server->LogTrace(TraceCategory, "provided interface proxy starts: " + serverInterfaceProxyName);
    endpointAccessInformation = server->GetEndpointInfo();
    return true;
}

bool mtsComponentProxy::CreateInterfaceProxyClient(const std::string & clientInterfaceProxyName,
                                                   const std::string & serverEndpointInfo, unsigned int connectionID,
                                                   const std::string & clientComponentName)
{
    mtsComponentInterfaceProxyClient * client = new mtsComponentInterfaceProxyClient(serverEndpointInfo, connectionID);
    // The request must be stored before the start, since it goes out together with the
    // registration. With an empty component name the client starts without asking.
    if (!clientComponentName.empty()) {
        client->FetchEventGeneratorProxyPointersAtStart(clientComponentName, clientInterfaceProxyName);
    }
    // The text is put together before the outcome is known, because RegisterAndStart takes the
    // finished message and logs it only when the start fails.
    std::ostringstream startFailure;
    startFailure << "proxy failed to start for required interface \"" << clientInterfaceProxyName << "\", \""
                 << serverEndpointInfo << "\", ( " << connectionID << " )";
    if (!RegisterAndStart(InterfaceRequiredNetworkProxies, clientInterfaceProxyName, client, "CreateInterfaceProxyClient",
                          "cannot register required interface proxy: ", startFailure.str())) {
        return false;
    }
    client->LogTrace(TraceCategory, "required interface proxy starts: " + clientInterfaceProxyName);
    return true;
}

bool mtsComponentProxy::IsActiveProxy(const std::string & proxyName, bool isProxyServer) const
{
    // The two sides have separate maps, so one name may stand in both; the flag decides which
    // endpoint is meant.
    const cmnNamedMap<NetworkProxyType> & endpoints = isProxyServer ? InterfaceProvidedNetworkProxies
                                                                    : InterfaceRequiredNetworkProxies;
    // The lookup itself reports at verbose level, as the error line below tells more about the
    // miss.
    const NetworkProxyType * endpoint = endpoints.GetItem(proxyName, CMN_LOG_LEVEL_RUN_VERBOSE);
    if (!endpoint) {
        CMN_LOG_CLASS_INIT_ERROR << "IsActiveProxy: Cannot find " << (isProxyServer ? "provided" : "required")
                                 << " interface proxy: " << proxyName << std::endl;
        return false;
    }
    // A false from here means a registered but inactive endpoint and is not logged, unlike the
    // false for a missing one.
    return endpoint->IsActiveProxy();
}

bool mtsComponentProxy::AddConnectionInformation(const std::string & serverInterfaceProxyName, unsigned int connectionID)
{
    // The map knows its endpoints by their common base, so the cast is needed to reach the
    // server's own method. It gives null for a missing name as well as for another type, and one
    // test covers both.
    mtsComponentInterfaceProxyServer * server = dynamic_cast<mtsComponentInterfaceProxyServer *>(
        InterfaceProvidedNetworkProxies.GetItem(serverInterfaceProxyName, CMN_LOG_LEVEL_RUN_VERBOSE));
    if (!server) {
        CMN_LOG_CLASS_INIT_ERROR << "AddConnectionInformation: no server interface proxy found: "
                                 << serverInterfaceProxyName << std::endl;
        return false;
    }
    return server->AddConnectionInformation(connectionID);
}

// The interface goes before the endpoint: its command proxies point at the endpoint until then.
bool mtsComponentProxy::RemoveInterfaceProvidedProxy(const std::string & serverInterfaceProxyName)
{
    NetworkProxyType * server = InterfaceProvidedNetworkProxies.GetItem(serverInterfaceProxyName, CMN_LOG_LEVEL_RUN_VERBOSE);
    if (!server) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveInterfaceProvidedProxy: cannot find proxy server: " << serverInterfaceProxyName
                                 << std::endl;
        return false;
    }
    // None of the failure returns below starts the server again: it stays stopped under its name,
    // where a later call finds it.
    server->StopProxy();
    // Stopped, the server has released every caller that waited on its peer: they leave the
    // command proxies soon, and the proxies are freed only once they have.
    const auto counted = InterfaceWaitingCallers.find(serverInterfaceProxyName);
    // Without a count for this name there is nothing to wait for, and the removal goes straight
    // on.
    if (counted != InterfaceWaitingCallers.end()) {
        // The steady clock keeps the bound at five seconds even if the system time is changed
        // meanwhile.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(InterfaceCallersBound);
        // The acquire load keeps the removal below from moving ahead of the read that saw zero.
        // The deadline is tested only while the count is above zero, so a last caller that leaves
        // during the final sleep still lets the removal go on.
        while (counted->second->load(std::memory_order_acquire) != 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                CMN_LOG_CLASS_INIT_ERROR << "RemoveInterfaceProvidedProxy: callers still wait in provided interface proxy, "
                                         << "not removed: " << serverInterfaceProxyName << std::endl;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (!RemoveInterfaceProvided(serverInterfaceProxyName, false)) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveInterfaceProvidedProxy: failed to remove provided interface proxy: "
                                 << serverInterfaceProxyName << std::endl;
        return false;
    }
    InterfaceProvidedNetworkProxies.RemoveItem(serverInterfaceProxyName, CMN_LOG_LEVEL_RUN_ERROR);
    delete server;
    DeleteRecord(serverInterfaceProxyName);
    // The map owns the counter, so this frees it and ends the use of the iterator found above; it
    // waits until the interface with its command proxies is gone.
    InterfaceWaitingCallers.erase(serverInterfaceProxyName);
    CMN_LOG_CLASS_INIT_VERBOSE << "RemoveInterfaceProvidedProxy: removed provided interface proxy: "
                               << serverInterfaceProxyName << std::endl;
    return true;
}

// The interface goes before the client and the record: its handlers send through the client, and
// it refers to the record's functions, until then.
bool mtsComponentProxy::RemoveInterfaceRequiredProxy(const std::string & requiredInterfaceProxyName)
{
    NetworkProxyType * client = InterfaceRequiredNetworkProxies.GetItem(requiredInterfaceProxyName, CMN_LOG_LEVEL_RUN_VERBOSE);
    if (!client) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveInterfaceRequiredProxy: cannot find proxy client " << requiredInterfaceProxyName
                                 << " in proxy component " << GetName() << std::endl;
        return false;
    }
    // Caller counts are kept by provided-interface name only, so on this side the removal follows
    // the stop without a wait.
    client->StopProxy();
    if (!RemoveInterfaceRequired(requiredInterfaceProxyName)) {
        CMN_LOG_CLASS_INIT_ERROR << "RemoveInterfaceRequiredProxy: failed to remove required interface proxy: "
                                 << requiredInterfaceProxyName << std::endl;
        return false;
    }
    InterfaceRequiredNetworkProxies.RemoveItem(requiredInterfaceProxyName, CMN_LOG_LEVEL_RUN_ERROR);
    delete client;
    DeleteRecord(requiredInterfaceProxyName);
    CMN_LOG_CLASS_INIT_VERBOSE << "RemoveInterfaceRequiredProxy: removed required interface proxy: "
                               << requiredInterfaceProxyName << std::endl;
    return true;
}

void mtsComponentProxy::DeleteRecord(const std::string & interfaceName)
{
    // The pointer is fetched before the entry is removed, as the map is the way to reach the
    // record. A name without a record is no error: the pointer is null and deleting it does
    // nothing.
    FunctionProxyAndEventHandlerProxyMapElement * record =
        FunctionProxyAndEventHandlerProxyMap.GetItem(interfaceName, CMN_LOG_LEVEL_RUN_VERBOSE);
    FunctionProxyAndEventHandlerProxyMap.RemoveItem(interfaceName, CMN_LOG_LEVEL_RUN_VERBOSE);
    delete record;
}

bool mtsComponentProxy::WithdrawInterfaceProvidedProxy(const std::string & providedInterfaceProxyName)
{
    // The endpoint test comes first and cuts the condition short, so an interface proxy that
    // already has a server is refused before anything is removed.
    if (FindInterfaceProvidedNetworkProxy(providedInterfaceProxyName)
        || !RemoveInterfaceProvided(providedInterfaceProxyName, false)) {
        return false;
    }
    DeleteRecord(providedInterfaceProxyName);
    InterfaceWaitingCallers.erase(providedInterfaceProxyName);
    return true;
}

bool mtsComponentProxy::WithdrawInterfaceRequiredProxy(const std::string & requiredInterfaceProxyName)
{
    // As on the provided side, a registered client ends the call before the interface is touched;
    // there is no caller count to erase afterwards.
    if (InterfaceRequiredNetworkProxies.FindItem(requiredInterfaceProxyName)
        || !RemoveInterfaceRequired(requiredInterfaceProxyName)) {
        return false;
    }
    DeleteRecord(requiredInterfaceProxyName);
    return true;
}
