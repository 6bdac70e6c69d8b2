// The two halves of a connection across processes. The client process binds its component to the
// per-connection provided-interface proxy, serves that proxy on the network and asks for the
// server side; inside that request the server process binds the required-interface proxy to its
// component, joins the network server and learns the event-generator identifiers; then the client
// learns the function-proxy identifiers and confirms the connection. A failure after the local
// binding disconnects the connection again.
#include <mtsManagerLocal.h>
#include <mtsParallelCalls.h>

#include <mtsComponentProxy.h>
#include <mtsManagerComponentClient.h>
#include <mtsManagerComponentServer.h>
#include <mtsManagerGlobal.h>
#include <mtsManagerGlobalInterface.h>

// Runs in the client process with an id already granted. It returns plain false up to the local
// binding and goes through cleanUp after it, so a new step placed below the binding must leave
// through cleanUp as well. The unnamed last argument is not read.
bool mtsManagerLocal::ConnectClientSideInterface(const mtsDescriptionConnection & description, const std::string &)
{
    const mtsDescriptionConnection::Endpoint & client = description.Client;
    const mtsDescriptionConnection::Endpoint & server = description.Server;
    const unsigned int connectionID = description.ConnectionID;
    // The connection id goes into this name, so the name belongs to one connection and not to the
    // server's interface as a whole. Local binding, network proxy and id update below must all use
    // this same name.
    const std::string perConnectionName = mtsComponentProxy::GetNameOfInterfaceForConnection(server.InterfaceName,
                                                                                            connectionID);
    // In this process the server component is represented by a proxy component, whose name is
    // derived from the server's process and component names. The real names are still needed for
    // calls to the global manager.
    const std::string serverComponentProxyName = mtsManagerGlobal::GetComponentProxyName(server.ProcessName,
                                                                                         server.ComponentName);
    if (!ManagerComponentClient) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectClientSideInterface: MCC not yet created" << std::endl;
        return false;
    }
    // The client's real interface is bound to the proxy's per-connection interface. If this fails
    // there is no binding to undo, so cleanUp is not used; Connect still takes the id back when it
    // made the call.
    if (!ManagerComponentClient->ConnectLocally(client.ComponentName, client.InterfaceName, serverComponentProxyName,
                                                perConnectionName, "")) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectClientSideInterface: failed to connect two local interfaces: "
                                 << client.ComponentName << ":" << client.InterfaceName << " - "
                                 << serverComponentProxyName << ":" << server.InterfaceName << std::endl;
        return false;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "ConnectClientSideInterface: successfully established local connection at client "
                               << "process." << std::endl;

    // The global manager finds the connection by the client's names; the server's are its real
    // ones, as it recorded them.
    const auto cleanUp = [&]() {
        if (!Disconnect(client.ProcessName, client.ComponentName, client.InterfaceName, server.ProcessName,
                        server.ComponentName, server.InterfaceName)) {
            CMN_LOG_CLASS_INIT_ERROR << "ConnectClientSideInterface: disconnect error while cleaning up connection: "
                                     << "connection id = " << connectionID << std::endl;
        }
        return false;
    };

    // The proxy is looked up by name because ConnectLocally reports success or failure and hands
    // back no component. From here on the binding exists, so each failure disconnects.
    mtsComponent * serverComponent = GetComponent(serverComponentProxyName);
    if (!serverComponent) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectClientSideInterface: failed to get server component: "
                                 << serverComponentProxyName << std::endl;
        return cleanUp();
    }
    // Only the presence of the client component matters here; the pointer is not kept, as later
    // steps refer to the client by its names.
    if (!GetComponent(client.ComponentName)) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectClientSideInterface: failed to get client component: " << client.ComponentName
                                 << std::endl;
        return cleanUp();
    }
    // The steps below need the network methods of mtsComponentProxy. The cast gives null for a
    // component that has the expected name but another type, and the connection is then undone.
    mtsComponentProxy * serverComponentProxy = dynamic_cast<mtsComponentProxy *>(serverComponent);
    if (!serverComponentProxy) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectClientSideInterface: server component is not a proxy object: "
                                 << serverComponent->GetName() << std::endl;
        return cleanUp();
    }

    // Filled by one of two branches: a newly created proxy server reports its own access
    // information, while for one that already exists the information is fetched from the global
    // manager. Both lead to the same publishing step below.
    std::string endpointInfo;
    if (!serverComponentProxy->FindInterfaceProvidedNetworkProxy(perConnectionName)) {
        // Required as an output of the creation call; the later steps use endpointInfo and do not
        // read this value.
        std::string communicatorID;
        if (!serverComponentProxy->CreateInterfaceProxyServer(perConnectionName, description, endpointInfo,
                                                              communicatorID, ProcessIP)) {
            CMN_LOG_CLASS_INIT_ERROR << "ConnectClientSideInterface: failed to create network interface proxy server: "
                                     << serverComponentProxyName << std::endl;
            return cleanUp();
        }
        CMN_LOG_CLASS_INIT_VERBOSE << "ConnectClientSideInterface: successfully created network interface proxy server: "
                                   << serverComponentProxyName << std::endl;
    } else if (!ManagerGlobal->GetInterfaceProvidedProxyAccessInfo(client.ProcessName, server.ProcessName,
                                                                   server.ComponentName, perConnectionName,
                                                                   endpointInfo)) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectClientSideInterface: failed to fetch server proxy access information: "
                                 << mtsManagerGlobal::GetInterfaceUID(server.ProcessName, server.ComponentName,
                                                                      perConnectionName)
                                 << std::endl;
        return cleanUp();
    }

    // This has to come before the server-side request: ConnectServerSideInterface looks the access
    // information up by connection id, and without it would use up its attempts and fail.
    if (!SetInterfaceProvidedProxyAccessInfo(connectionID, endpointInfo)) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectClientSideInterface: failed to set server proxy access information: "
                                 << perConnectionName << ", " << endpointInfo << std::endl;
        return cleanUp();
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "ConnectClientSideInterface: successfully set server proxy access information: "
                               << perConnectionName << ", " << endpointInfo << std::endl;

    // The server process runs its whole half, including its waiting loops, within this request.
    // The order is therefore fixed: the local binding and the network server must be in place
    // before it, and the command ids can be asked for only after it.
    if (!ManagerGlobal->ConnectServerSideInterfaceRequest(connectionID)) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectClientSideInterface: failed to connect interfaces at server process for ("
                                 << client.ProcessName << ", " << client.ComponentName << ", " << client.InterfaceName
                                 << ") - (" << server.ProcessName << ", " << server.ComponentName << ", "
                                 << perConnectionName << ")" << std::endl;
        return cleanUp();
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "ConnectClientSideInterface: successfully connected server-side interfaces" << std::endl;

    // The command ids come from the server process over the new link, the confirmation goes to
    // the global manager: neither waits on the other's answer, so both go out at once. A failure
    // of either undoes the connection, a confirmed record with it.
    bool idsUpdated = false;
    // Each flag is written by one of the two calls and read only after Run, so the calls share no
    // result. The lambdas capture by reference, so these locals must stay alive until both are
    // finished.
    bool confirmed = false;
    mtsParallelCalls calls;
    calls.Add([&] {
        idsUpdated = serverComponentProxy->UpdateCommandProxyID(connectionID, perConnectionName, client.InterfaceName);
    });
    calls.Add([&] { confirmed = ManagerGlobal->ConnectConfirm(connectionID); });
    calls.Run();
    // The ids are checked first, so if both calls fail only this error is logged. One cleanUp is
    // enough in either case, since it disconnects the connection as a whole.
    if (!idsUpdated) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectClientSideInterface: failed to update command proxy id" << std::endl;
        return cleanUp();
    }
    if (!confirmed) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectClientSideInterface: failed to notify GCM of this connection" << std::endl;
        return cleanUp();
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "ConnectClientSideInterface: successfully informed Global Component Manager of this "
                               << "connection: connection id = " << connectionID << std::endl;
    // The proxy records the connection last, so an attempt that failed in one of the earlier steps
    // leaves no entry from this call. A failure here still undoes a connection that is already
    // confirmed.
    if (!serverComponentProxy->AddConnectionInformation(perConnectionName, connectionID)) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectClientSideInterface: failed to add connection [ " << connectionID << " ] to \""
                                 << serverComponentProxyName << ":" << perConnectionName << "\"" << std::endl;
        return cleanUp();
    }
    return true;
}

// Mirror image of the client half, run in the server process: here the client is the proxy and the
// server component is the real one. A failure before the binding returns plain false, a later one
// goes through cleanUp.
bool mtsManagerLocal::ConnectServerSideInterface(const mtsDescriptionConnection & description, const std::string &)
{
    const mtsDescriptionConnection::Endpoint & client = description.Client;
    const mtsDescriptionConnection::Endpoint & server = description.Server;
    const unsigned int connectionID = description.ConnectionID;
    // The server component is bound by its plain name below, which is meaningful only in the
    // process that holds it. A description meant for another process is refused before anything is
    // bound.
    if (server.ProcessName != ProcessName) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectServerSideInterface: this is not the server process: " << server.ProcessName
                                 << std::endl;
        return false;
    }
    const std::string clientComponentProxyName = mtsManagerGlobal::GetComponentProxyName(client.ProcessName,
                                                                                         client.ComponentName);
    if (!ManagerComponentClient) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectServerSideInterface: MCC not yet created" << std::endl;
        return false;
    }
    // Both interfaces go by their plain names here, not by the per-connection name used at the
    // client. The last argument is the client's process name, whereas the client half passes an
    // empty string in its place.
    if (!ManagerComponentClient->ConnectLocally(clientComponentProxyName, client.InterfaceName, server.ComponentName,
                                                server.InterfaceName, client.ProcessName)) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectServerSideInterface: ConnectLocally() failed" << std::endl;
        return false;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "ConnectServerSideInterface: successfully established local connection at server "
                               << "process." << std::endl;

    const auto cleanUp = [&]() {
        // The client's real component name is passed, not that of the local proxy, because the
        // global manager recorded the connection under the real names. The lambda returns false
        // even when the disconnection succeeds, so callers can return its result.
        if (!Disconnect(client.ProcessName, client.ComponentName, client.InterfaceName, server.ProcessName,
                        server.ComponentName, server.InterfaceName)) {
            CMN_LOG_CLASS_INIT_ERROR << "ConnectServerSideInterface: clean up (disconnect failed) error" << std::endl;
        }
        return false;
    };

    mtsComponent * clientComponent = GetComponent(clientComponentProxyName);
    if (!clientComponent) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectServerSideInterface: failed to get client component: "
                                 << clientComponentProxyName << std::endl;
        return cleanUp();
    }
    mtsComponentProxy * clientComponentProxy = dynamic_cast<mtsComponentProxy *>(clientComponent);
    if (!clientComponentProxy) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectServerSideInterface: client component is not a proxy: "
                                 << clientComponentProxyName << std::endl;
        return cleanUp();
    }

    // The access information may not be readable yet: a bounded number of looks, a pause after
    // each miss.
    std::string endpointInfo;
    // The loop ends at the first success without a further pause: information found at the third
    // look costs two pauses. If it is never found, a pause follows the last look too.
    bool found = false;
    for (unsigned int attempt = 1; !found && (attempt <= SERVER_SIDE_ATTEMPTS); ++attempt) {
        found = ManagerGlobal && ManagerGlobal->GetInterfaceProvidedProxyAccessInfo(connectionID, endpointInfo);
        if (found) {
            CMN_LOG_CLASS_INIT_VERBOSE << "ConnectServerSideInterface: server proxy info (connection id: " << connectionID
                                       << "): " << endpointInfo << std::endl;
        } else {
            CMN_LOG_CLASS_INIT_VERBOSE << "ConnectServerSideInterface: waiting for server proxy access information ... "
                                       << attempt << " / " << SERVER_SIDE_ATTEMPTS << std::endl;
            Pause(SERVER_SIDE_PAUSE);
        }
    }
    if (!found) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectServerSideInterface: failed to fetch information to access network proxy "
                                 << "server" << std::endl;
        return cleanUp();
    }

    // the event-generator ids set below are asked for with the link's registration: neither
    // answer depends on the other
    if (!clientComponentProxy->CreateInterfaceProxyClient(client.InterfaceName, endpointInfo, connectionID,
                                                          client.ComponentName)) {
        // Creation needs the endpoint information found above, which is why the waiting loop comes
        // first. Success here does not yet mean that the link is up; the next loop waits for that.
        CMN_LOG_CLASS_INIT_ERROR << "ConnectServerSideInterface: failed to create network interface proxy client: "
                                 << clientComponentProxy->GetName() << std::endl;
        return cleanUp();
    }
    // Same scheme as the loop above, with a fresh count of attempts. In the worst case the two
    // loops together pause twice SERVER_SIDE_ATTEMPTS times, and the client's request stays open
    // for that long.
    bool active = false;
    for (unsigned int attempt = 1; !active && (attempt <= SERVER_SIDE_ATTEMPTS); ++attempt) {
        active = clientComponentProxy->IsActiveProxy(client.InterfaceName, false);
        if (active) {
            CMN_LOG_CLASS_INIT_VERBOSE << "ConnectServerSideInterface: connected to network interface proxy server"
                                       << std::endl;
        } else {
            CMN_LOG_CLASS_INIT_VERBOSE << "ConnectServerSideInterface: connecting to network interface proxy server ... "
                                       << attempt << " / " << SERVER_SIDE_ATTEMPTS << std::endl;
            Pause(SERVER_SIDE_PAUSE);
        }
    }
    if (!active) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectServerSideInterface: failed to connect to network interface proxy server"
                                 << std::endl;
        return cleanUp();
    }

    // Comes after the link has been seen active, because the identifiers belong to the peer and
    // arrive over that link. If they cannot be set the connection is undone, although both proxies
    // are already connected.
    if (!clientComponentProxy->UpdateEventHandlerProxyID(client.ComponentName, client.InterfaceName)) {
        CMN_LOG_CLASS_INIT_ERROR << "ConnectServerSideInterface: failed to update event handler proxies" << std::endl;
        return cleanUp();
    }
    return true;
}

// A null ManagerGlobal gives false, just like a refusal, so the client half needs one check for
// both cases.
bool mtsManagerLocal::SetInterfaceProvidedProxyAccessInfo(unsigned int connectionID, const std::string & endpointInfo)
{
    return ManagerGlobal && ManagerGlobal->SetInterfaceProvidedProxyAccessInfo(connectionID, endpointInfo);
}

bool mtsManagerLocal::GetAbsoluteTimeDiffs(std::vector<std::string> & processNames,
                                           std::vector<double> & processTimeDiffs) const
{
    // With an inactive global manager the function returns before either vector is touched, so the
    // caller must look at the result before using them.
    if (!IsGCMActive()) {
        return false;
    }
    // The manager component server is preferred when this process has one. The names are fetched
    // first because the second call takes them as its input; the client below receives both
    // vectors in a single call.
    if (ManagerComponentServer) {
        ManagerComponentServer->GetNamesOfProcesses(processNames);
        ManagerComponentServer->GetAbsoluteTimeDiffs(processNames, processTimeDiffs);
        return true;
    }
    if (ManagerComponentClient) {
        ManagerComponentClient->GetAbsoluteTimeDiffs(processNames, processTimeDiffs);
        return true;
    }
    // Neither manager component exists, so there is no one to ask, and both vectors are left as
    // the caller passed them.
    return false;
}
