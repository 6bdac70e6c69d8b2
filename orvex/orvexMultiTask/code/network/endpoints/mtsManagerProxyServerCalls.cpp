// The registry's calls to the processes it serves: the wire form of every local-manager
// operation, sent to the callback of the process the listener id names, and the local-manager
// interface that the registry calls.
#include <mtsManagerProxyServer.h>

#include <mtsDescriptionConnection.h>

#include <string>
#include <vector>

namespace {
    // A std::string, not a char pointer, so that the messages below can be built with +: it comes
    // first in each sum, and adding two char pointers would not compile.
    const std::string ManagerCallsPrefix = "mtsManagerProxyServer: ";
    // Both texts leave a parenthesis open that Send closes after the id. For process "P2",
    // SendCreateComponentProxy logs "mtsManagerProxyServer: SendCreateComponentProxy: invalid
    // client id (P2) or inactive server proxy".
    const char * const InvalidClientID = "invalid client id (";
    const char * const InvalidListenerID = "invalid listenerID (";
}

// ---------------------------------------------------------------------------------------------
// Send family

template <class _resultType, class _callType>
_resultType mtsManagerProxyServer::Send(const char * operation, const char * unregisteredText, bool quiet,
                                        const std::string & clientID, _resultType failure, _callType call,
                                        const std::string & failurePrefix)
{
    // Quiet operations answer an inactive endpoint with the failure value and no log line. This is
    // only an early way out: if the endpoint stops right after the test, the look-up below yields
    // a null proxy and the error is logged after all. Operations that are not quiet go straight to
    // the look-up, so for them an inactive endpoint is an error line.
    if (quiet && !IsActiveProxy()) {
        return failure;
    }
    // Holds its own copy of the callback handle, so the call below needs no table lock, and the
    // handle stays usable even if another thread drops this client from the tables meanwhile.
    const ManagerClientProxyType client = GetNetworkProxyClient(clientID);
    // Null stands for two cases, an id that nobody registered and an endpoint that is not active,
    // which is why the message names both. No client is dropped here, as there is none to drop.
    if (!client) {
        LogError(ManagerCallsPrefix + operation + ": " + unregisteredText + clientID + ") or inactive server proxy");
        return failure;
    }
    // Only the remote call is guarded. Exceptions that do not derive from IceUtil::Exception, such
    // as a failed allocation, pass through to the registry and leave the client registered.
    try {
        // The process's own answer is handed on as it is. A false from the process is a refusal,
        // not a lost connection, so the client stays registered.
        return call(client);
    } catch (const IceUtil::Exception & exception) {
        LogError(ManagerCallsPrefix + operation + ": " + failurePrefix + "network exception: "
                 + mtsProxyBaseSupport::ExceptionText(exception));
        // Any Ice exception counts as the loss of the process, whatever its kind. The client
        // leaves the tables first and its process leaves the registry second; that second step can
        // call other processes and so come back into Send on this same thread. A nested Send to
        // the lost id then finds no callback and stops at the null check, so the failure does not
        // repeat itself. The caller gets its failure value only after this removal returns.
        DisconnectClient(clientID);
    }
    return failure;
}

bool mtsManagerProxyServer::SendCreateComponentProxy(const std::string & componentProxyName, const std::string & clientID)
{
    // False has several causes that the caller cannot tell apart: inactive endpoint, unknown id,
    // network failure or a refusal by the process. The lambda may capture by reference because
    // Send runs it before returning and never stores it.
    return Send("SendCreateComponentProxy", InvalidClientID, true, clientID, false,
                [&](const ManagerClientProxyType & client) { return client->CreateComponentProxy(componentProxyName); });
}

bool mtsManagerProxyServer::SendRemoveComponentProxy(const std::string & componentProxyName, const std::string & clientID)
{
    // The one operation that passes a failure prefix, so a failed removal names what was being
    // removed and where. For proxy "C" on process "P" the line reads "SendRemoveComponentProxy: C,
    // P: network exception: ..." after the common prefix. The prefix is put together before the
    // call, so it is built on success too.
    return Send("SendRemoveComponentProxy", InvalidClientID, true, clientID, false,
                [&](const ManagerClientProxyType & client) { return client->RemoveComponentProxy(componentProxyName); },
                componentProxyName + ", " + clientID + ": ");
}

bool mtsManagerProxyServer::SendCreateInterfaceProvidedProxy(const std::string & serverComponentProxyName,
                                                             const mtsManagerProxy::InterfaceProvidedDescription & description,
                                                             const std::string & clientID)
{
    // The description is already in wire form here; CreateInterfaceProvidedProxy converts it
    // before calling.
    return Send("SendCreateInterfaceProvidedProxy", InvalidClientID, true, clientID, false,
                [&](const ManagerClientProxyType & client) {
                    return client->CreateInterfaceProvidedProxy(serverComponentProxyName, description); });
}

bool mtsManagerProxyServer::SendCreateInterfaceRequiredProxy(const std::string & clientComponentProxyName,
                                                             const mtsManagerProxy::InterfaceRequiredDescription & description,
                                                             const std::string & clientID)
{
    return Send("SendCreateInterfaceRequiredProxy", InvalidClientID, true, clientID, false,
                [&](const ManagerClientProxyType & client) {
                    return client->CreateInterfaceRequiredProxy(clientComponentProxyName, description); });
}

bool mtsManagerProxyServer::SendRemoveInterfaceProvidedProxy(const std::string & componentProxyName,
                                                             const std::string & interfaceProvidedProxyName,
                                                             const std::string & clientID)
{
    // From here on an unknown id is reported as a listenerID instead of a client id. Only the log
    // text differs: both are the process name under which the callback was registered.
    return Send("SendRemoveInterfaceProvidedProxy", InvalidListenerID, true, clientID, false,
                [&](const ManagerClientProxyType & client) {
                    return client->RemoveInterfaceProvidedProxy(componentProxyName, interfaceProvidedProxyName); });
}

bool mtsManagerProxyServer::SendRemoveInterfaceRequiredProxy(const std::string & componentProxyName,
                                                             const std::string & interfaceRequiredProxyName,
                                                             const std::string & clientID)
{
    return Send("SendRemoveInterfaceRequiredProxy", InvalidListenerID, true, clientID, false,
                [&](const ManagerClientProxyType & client) {
                    return client->RemoveInterfaceRequiredProxy(componentProxyName, interfaceRequiredProxyName); });
}

bool mtsManagerProxyServer::SendConnectServerSideInterface(int connectionID,
                                                           const mtsManagerProxy::ConnectionStringSet & strings,
                                                           const std::string & clientID)
{
    // The connection id travels beside the names, since the string set has no place for it among
    // the six names that StringsOf fills.
    return Send("SendConnectServerSideInterface", InvalidListenerID, true, clientID, false,
                [&](const ManagerClientProxyType & client) { return client->ConnectServerSideInterface(connectionID, strings); });
}

bool mtsManagerProxyServer::SendConnectClientSideInterface(int connectionID,
                                                           const mtsManagerProxy::ConnectionStringSet & strings,
                                                           const std::string & clientID)
{
    return Send("SendConnectClientSideInterface", InvalidListenerID, true, clientID, false,
                [&](const ManagerClientProxyType & client) { return client->ConnectClientSideInterface(connectionID, strings); });
}

bool mtsManagerProxyServer::SendGetInterfaceProvidedDescription(const std::string & componentName,
                                                                const std::string & interfaceName,
                                                                mtsManagerProxy::InterfaceProvidedDescription & description,
                                                                const std::string & clientID)
{
    // Not quiet, unlike the create, remove and connect operations above: a query on an inactive
    // endpoint is logged as an error. The description is handed straight to the remote call as its
    // out argument, so its content means something only when the result is true.
    return Send("SendGetInterfaceProvidedDescription", InvalidListenerID, false, clientID, false,
                [&](const ManagerClientProxyType & client) {
                    return client->GetInterfaceProvidedDescription(componentName, interfaceName, description); });
}

bool mtsManagerProxyServer::SendGetInterfaceRequiredDescription(const std::string & componentName,
                                                                const std::string & interfaceName,
                                                                mtsManagerProxy::InterfaceRequiredDescription & description,
                                                                const std::string & clientID)
{
    // As for the provided side, a false result must be checked before the description is read.
    return Send("SendGetInterfaceRequiredDescription", InvalidListenerID, false, clientID, false,
                [&](const ManagerClientProxyType & client) {
                    return client->GetInterfaceRequiredDescription(componentName, interfaceName, description); });
}

// The queries without a result: the out argument stays as it was unless the call succeeds.
#define MTS_MANAGER_PROXY_SERVER_SEND_NAMES(_operation)                                                    \
void mtsManagerProxyServer::Send##_operation(mtsManagerProxy::StringSeq & names, const std::string & componentName, \
                                             const std::string & interfaceName, const std::string & clientID) \
{                                                                                                          \
    Send("Send" #_operation, InvalidListenerID, false, clientID, false,                                    \
         [&](const ManagerClientProxyType & client) {                                                     \
             mtsManagerProxy::StringSeq received;                                                          \
             client->_operation(componentName, interfaceName, received);                                   \
             names = received;                                                                             \
             return true; });                                                                              \
}
// Each line below defines one Send operation, whose log name is made from the macro argument, such
// as "SendGetNamesOfCommands". The reply lands in a local first, so an exception during the call
// cannot leave the caller's list half written. The lambda returns true only because Send needs a
// result type; the value is dropped, so a caller learns of a failure from the log alone.
MTS_MANAGER_PROXY_SERVER_SEND_NAMES(GetNamesOfCommands)
MTS_MANAGER_PROXY_SERVER_SEND_NAMES(GetNamesOfEventGenerators)
MTS_MANAGER_PROXY_SERVER_SEND_NAMES(GetNamesOfFunctions)
MTS_MANAGER_PROXY_SERVER_SEND_NAMES(GetNamesOfEventHandlers)
#undef MTS_MANAGER_PROXY_SERVER_SEND_NAMES

#define MTS_MANAGER_PROXY_SERVER_SEND_DESCRIPTION(_operation)                                              \
void mtsManagerProxyServer::Send##_operation(std::string & description, const std::string & componentName, \
                                             const std::string & interfaceName, const std::string & name,  \
                                             const std::string & clientID)                                 \
{                                                                                                          \
    Send("Send" #_operation, InvalidListenerID, false, clientID, false,                                    \
         [&](const ManagerClientProxyType & client) {                                                     \
             std::string received;                                                                         \
             client->_operation(componentName, interfaceName, name, received);                             \
             description = received;                                                                       \
             return true; });                                                                              \
}
MTS_MANAGER_PROXY_SERVER_SEND_DESCRIPTION(GetDescriptionOfCommand)
MTS_MANAGER_PROXY_SERVER_SEND_DESCRIPTION(GetDescriptionOfEventGenerator)
MTS_MANAGER_PROXY_SERVER_SEND_DESCRIPTION(GetDescriptionOfFunction)
MTS_MANAGER_PROXY_SERVER_SEND_DESCRIPTION(GetDescriptionOfEventHandler)
#undef MTS_MANAGER_PROXY_SERVER_SEND_DESCRIPTION

std::string mtsManagerProxyServer::SendGetProcessName(const std::string & clientID)
{
    // The failure argument also fixes Send's result type, here std::string instead of bool. An
    // empty name therefore stands for an unknown id, an inactive endpoint or a network failure.
    return Send("SendGetProcessName", InvalidListenerID, false, clientID, std::string(),
                [&](const ManagerClientProxyType & client) { return client->GetProcessName(); });
}

// ---------------------------------------------------------------------------------------------
// Local-manager operations

bool mtsManagerProxyServer::CreateComponentProxy(const std::string & componentProxyName, const std::string & listenerID)
{
    // The listener id is used unchanged as the client id: the registry names a process by the same
    // string under which its callback is looked up.
    return SendCreateComponentProxy(componentProxyName, listenerID);
}

bool mtsManagerProxyServer::RemoveComponentProxy(const std::string & componentProxyName, const std::string & listenerID)
{
    return SendRemoveComponentProxy(componentProxyName, listenerID);
}

bool mtsManagerProxyServer::CreateInterfaceProvidedProxy(const std::string & serverComponentProxyName,
                                                         const mtsInterfaceCommon::InterfaceProvidedDescription & description,
                                                         const std::string & listenerID)
{
    // The registry works with the in-process description while the callback takes the wire type,
    // so a converted copy is sent. The copy is made before Send checks the endpoint, and thus also
    // when nothing is sent in the end.
    mtsManagerProxy::InterfaceProvidedDescription wire;
    ConstructInterfaceProvidedDescriptionFrom(description, wire);
    return SendCreateInterfaceProvidedProxy(serverComponentProxyName, wire, listenerID);
}

bool mtsManagerProxyServer::CreateInterfaceRequiredProxy(const std::string & clientComponentProxyName,
                                                         const mtsInterfaceCommon::InterfaceRequiredDescription & description,
                                                         const std::string & listenerID)
{
    // Same conversion for the required side; the registry's own description is only read.
    mtsManagerProxy::InterfaceRequiredDescription wire;
    ConstructInterfaceRequiredDescriptionFrom(description, wire);
    return SendCreateInterfaceRequiredProxy(clientComponentProxyName, wire, listenerID);
}

bool mtsManagerProxyServer::RemoveInterfaceProvidedProxy(const std::string & componentProxyName,
                                                         const std::string & interfaceProvidedProxyName,
                                                         const std::string & listenerID)
{
    return SendRemoveInterfaceProvidedProxy(componentProxyName, interfaceProvidedProxyName, listenerID);
}

bool mtsManagerProxyServer::RemoveInterfaceRequiredProxy(const std::string & componentProxyName,
                                                         const std::string & interfaceRequiredProxyName,
                                                         const std::string & listenerID)
{
    return SendRemoveInterfaceRequiredProxy(componentProxyName, interfaceRequiredProxyName, listenerID);
}

namespace {
    // Turns the registry's description of a connection into the six names sent over the wire. Both
    // sides of a connection get their names from here, so they are told the same thing.
    // RequestProcessName is not filled in and keeps its default value.
    mtsManagerProxy::ConnectionStringSet StringsOf(const mtsDescriptionConnection & description)
    {
        mtsManagerProxy::ConnectionStringSet strings;
        // The order matters: process, component and interface of the client, then the same three
        // of the server. All six are strings, so the compiler would accept a swap, and the two
        // ends of the connection would be exchanged.
        mtsManagerProxyServer::BuildConnectionStringSet(description.Client.ProcessName, description.Client.ComponentName,
                                                        description.Client.InterfaceName, description.Server.ProcessName,
                                                        description.Server.ComponentName, description.Server.InterfaceName,
                                                        strings);
        return strings;
    }
}

bool mtsManagerProxyServer::ConnectServerSideInterface(const mtsDescriptionConnection & description,
                                                       const std::string & listenerID)
{
    // The wire carries the id as an int, so it has to lie within the range of int to arrive
    // unchanged. The listener id selects the process to call; the process names inside the
    // description are only data for it.
    return SendConnectServerSideInterface(static_cast<int>(description.ConnectionID), StringsOf(description), listenerID);
}

bool mtsManagerProxyServer::ConnectClientSideInterface(const mtsDescriptionConnection & description,
                                                       const std::string & listenerID)
{
    // Differs from the server side only in the operation called: id and names are built in the
    // same way from the same description.
    return SendConnectClientSideInterface(static_cast<int>(description.ConnectionID), StringsOf(description), listenerID);
}

// The interface declares this query const, but Send looks up the callback and may drop a lost
// client, neither of which is const; hence the cast. An empty result means that no name could be
// obtained.
std::string mtsManagerProxyServer::GetProcessName(const std::string & listenerID) const
{
    // a query: it changes nothing of the endpoint but what a lost client takes with it
    return const_cast<mtsManagerProxyServer *>(this)->SendGetProcessName(listenerID);
}

// The buffer starts as a copy of the caller's names because the Send operation reports no failure.
// If names holds "a" and the call fails, "a" is copied out and back, and the list ends as it was.
// If the process answers "x" and "y", these replace the buffer, and the caller gets exactly those
// two, not an addition to "a". Starting with an empty buffer would wipe the caller's list on each
// failure.
#define MTS_MANAGER_PROXY_SERVER_NAMES(_operation)                                                         \
void mtsManagerProxyServer::_operation(std::vector<std::string> & names, const std::string & componentName, \
                                       const std::string & interfaceName, const std::string & listenerID)  \
{                                                                                                          \
    mtsManagerProxy::StringSeq received(names.begin(), names.end());                                      \
    Send##_operation(received, componentName, interfaceName, listenerID);                                  \
    names.assign(received.begin(), received.end());                                                        \
}
// Each line defines the local-manager operation that calls the Send operation of the same name.
// The description operations further down need no such buffer: both layers use std::string, so the
// caller's string goes straight through.
MTS_MANAGER_PROXY_SERVER_NAMES(GetNamesOfCommands)
MTS_MANAGER_PROXY_SERVER_NAMES(GetNamesOfEventGenerators)
MTS_MANAGER_PROXY_SERVER_NAMES(GetNamesOfFunctions)
MTS_MANAGER_PROXY_SERVER_NAMES(GetNamesOfEventHandlers)
#undef MTS_MANAGER_PROXY_SERVER_NAMES

#define MTS_MANAGER_PROXY_SERVER_DESCRIPTION(_operation)                                                   \
void mtsManagerProxyServer::_operation(std::string & description, const std::string & componentName,      \
                                       const std::string & interfaceName, const std::string & name,       \
                                       const std::string & listenerID)                                     \
{                                                                                                          \
    Send##_operation(description, componentName, interfaceName, name, listenerID);                         \
}
MTS_MANAGER_PROXY_SERVER_DESCRIPTION(GetDescriptionOfCommand)
MTS_MANAGER_PROXY_SERVER_DESCRIPTION(GetDescriptionOfEventGenerator)
MTS_MANAGER_PROXY_SERVER_DESCRIPTION(GetDescriptionOfFunction)
MTS_MANAGER_PROXY_SERVER_DESCRIPTION(GetDescriptionOfEventHandler)
#undef MTS_MANAGER_PROXY_SERVER_DESCRIPTION

bool mtsManagerProxyServer::GetInterfaceProvidedDescription(const std::string & componentName,
                                                            const std::string & interfaceProvidedName,
                                                            mtsInterfaceCommon::InterfaceProvidedDescription & description,
                                                            const std::string & listenerID)
{
    // A local wire copy keeps the caller's description out of reach of the remote call; it is
    // written only after a success.
    mtsManagerProxy::InterfaceProvidedDescription wire;
    // False covers a refusal by the process as well as a failed call. In the second case Send has
    // already logged the cause and the id, so two lines appear; after a refusal the line below is
    // the only one from this endpoint.
    if (!SendGetInterfaceProvidedDescription(componentName, interfaceProvidedName, wire, listenerID)) {
        LogError(ManagerCallsPrefix + "GetInterfaceProvidedDescription() failed");
        return false;
    }
    // Replaces what the description held before instead of adding to it, so a caller may reuse the
    // same object for several queries.
    ConvertInterfaceProvidedDescription(wire, description);
    return true;
}

bool mtsManagerProxyServer::GetInterfaceRequiredDescription(const std::string & componentName,
                                                            const std::string & interfaceRequiredName,
                                                            mtsInterfaceCommon::InterfaceRequiredDescription & description,
                                                            const std::string & listenerID)
{
    mtsManagerProxy::InterfaceRequiredDescription wire;
    // On failure the caller's description keeps its earlier content, so the result must be tested
    // before it is used.
    if (!SendGetInterfaceRequiredDescription(componentName, interfaceRequiredName, wire, listenerID)) {
        LogError(ManagerCallsPrefix + "GetInterfaceRequiredDescription() failed");
        return false;
    }
    // Reached only with a complete answer from the process, so the conversion never sees an
    // unfilled wire description from a failed call.
    ConvertInterfaceRequiredDescription(wire, description);
    return true;
}
