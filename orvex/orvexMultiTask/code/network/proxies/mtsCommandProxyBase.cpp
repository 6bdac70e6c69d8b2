/*
 * Keeps the wiring shared by command and event proxies in two endpoint pointers, one for a client
 * and one for a server. The activity test and the stop work on whichever of them is set, while
 * questions about a lost link or an awaited result go to the server endpoint alone and get a fixed
 * answer when there is none. Registering a serializer takes effect only after the matching
 * endpoint has been wired.
 */
#include "mtsCommandProxyBase.h"

#include <mtsComponentInterfaceProxyClient.h>
#include <mtsComponentInterfaceProxyServer.h>

#include <ostream>

mtsCommandProxyBase::mtsCommandProxyBase(void):
    CommandID(0),
    ClientID(0),
    NetworkProxyClient(nullptr),
    NetworkProxyServer(nullptr),
    PrototypesAvailable(true)
{}

bool mtsCommandProxyBase::SetNetworkProxy(NetworkProxyType * networkProxy, ClientIDType clientID)
{
    ClientID = clientID;
    mtsComponentInterfaceProxyClient * const client = dynamic_cast<mtsComponentInterfaceProxyClient *>(networkProxy);
    mtsComponentInterfaceProxyServer * const server = dynamic_cast<mtsComponentInterfaceProxyServer *>(networkProxy);
    NetworkProxyClient = client;
    NetworkProxyServer = server;
    // One pointer set gives true != false, so true; a null or unrelated endpoint fails both casts
    // and gives false != false, so false, although ClientID has already been stored.
    return (client != nullptr) != (server != nullptr);
}

void mtsCommandProxyBase::SetCommandID(const CommandIDType & commandID)
{
    CommandID = commandID;
}

void mtsCommandProxyBase::ProxyToStream(std::ostream & outputStream, const char * className,
                                        const mtsCommandBase & command) const
{
    outputStream << className << ": " << command.GetName() << ", " << CommandID << " with "
                 << (NetworkProxyServer ? "mtsComponentInterfaceProxyServer" : "mtsComponentInterfaceProxyClient")
                 << ": currently " << (command.IsEnabled() ? "enabled" : "disabled");
}

mtsExecutionResult mtsCommandProxyBase::CheckCall(const mtsCommandBase & command, bool hasPrototypes) const
{
    // Tested before the enable flag, so a disabled command that also lacks its prototypes answers
    // RESULT_ARGUMENT_CREATION_FAILED.
    if (hasPrototypes && !PrototypesAvailable) {
        return mtsExecutionResult::RESULT_ARGUMENT_CREATION_FAILED;
    }
    if (command.IsDisabled()) {
        return mtsExecutionResult::RESULT_DISABLED;
    }
    return mtsExecutionResult::RESULT_UNDEFINED;
}

void mtsCommandProxyBase::RegisterWithServer(const CommandIDType & commandID, mtsProxySerializer * serializer,
                                             const std::string & commandName)
{
    // Without a server endpoint this returns silently, so an id set before SetNetworkProxy leaves
    // the serializer unregistered.
    if (mtsComponentInterfaceProxyServer * const server = NetworkProxyServer.load()) {
        server->AddPerCommandSerializer(commandID, serializer, commandName);
    }
}


void mtsCommandProxyBase::RegisterWithClient(const CommandIDType & commandID, mtsProxySerializer * serializer,
                                             const std::string & eventName)
{
    if (mtsComponentInterfaceProxyClient * const client = NetworkProxyClient.load()) {
        client->AddPerEventSerializer(commandID, serializer, eventName);
    }
}

mtsCommandProxyBase::NetworkProxyType * mtsCommandProxyBase::Endpoint(void) const
{
    if (mtsComponentInterfaceProxyServer * const server = NetworkProxyServer.load()) {
        return server;
    }
    return NetworkProxyClient.load();
}

// A proxy with neither endpoint gets null from Endpoint and counts as inactive.
bool mtsCommandProxyBase::EndpointIsActive(void) const
{
    const NetworkProxyType * endpoint = Endpoint();
    return endpoint && endpoint->IsActiveProxy();
}

// Needs an endpoint to be set, as the pointer is not tested; SendToServer gets here only after
// loading a server and finding it active.
void mtsCommandProxyBase::StopEndpoint(void) const
{
    Endpoint()->StopProxy();
}

bool mtsCommandProxyBase::IsLinkLost(void) const
{
    mtsComponentInterfaceProxyServer * const server = NetworkProxyServer.load();
    // A proxy wired to a client answers false, whatever the state of its link.
    return server && server->HasLostPeer();
}

bool mtsCommandProxyBase::WithdrawWaitingResult(const mtsGenericObject & result) const
{
    mtsComponentInterfaceProxyServer * const server = NetworkProxyServer.load();
    // With no server endpoint there is no pending value to withdraw, so the caller may stop
    // waiting at once.
    return !server || server->WithdrawWaitingResult(result);
}

bool mtsCommandProxyBase::IsValueOwed(const mtsGenericObject & result) const
{
    mtsComponentInterfaceProxyServer * const server = NetworkProxyServer.load();
    return server && server->IsValueOwed(result);
}

mtsExecutionResult mtsCommandProxyBase::TakeValueOutcome(const mtsGenericObject & result) const
{
    mtsComponentInterfaceProxyServer * const server = NetworkProxyServer.load();
    // Without a server endpoint no outcome is recorded, and the call counts as succeeded.
    return server ? server->TakeValueOutcome(result) : mtsExecutionResult::RESULT_SUCCEEDED;
}
