// Connecting and disconnecting interfaces through the global manager, which records every
// connection under an id.
#include <mtsManagerLocal.h>

#include <mtsComponent.h>
#include <mtsDescriptionConnection.h>
#include <mtsManagerComponentClient.h>
#include <mtsManagerGlobal.h>
#include <mtsManagerGlobalInterface.h>

#include <osaSocket.h>

#include <sstream>

namespace {
    // Gives the text that names both ends with their processes. It appears in log messages and is
    // never passed to the global manager, so its format has no effect on a connection.
    std::string Keys(const std::string & clientProcessName, const std::string & clientComponentName,
                     const std::string & clientInterfaceRequiredName, const std::string & serverProcessName,
                     const std::string & serverComponentName, const std::string & serverInterfaceProvidedName) {
        return mtsManagerGlobal::GetInterfaceUID(clientProcessName, clientComponentName, clientInterfaceRequiredName)
            + " - " + mtsManagerGlobal::GetInterfaceUID(serverProcessName, serverComponentName, serverInterfaceProvidedName);
    }

    // "{client component}:{client interface} - {server component}:{server interface}"
    std::string Ends(const std::string & clientComponentName, const std::string & clientInterfaceRequiredName,
                     const std::string & serverComponentName, const std::string & serverInterfaceProvidedName) {
        return clientComponentName + ":" + clientInterfaceRequiredName + " - " + serverComponentName + ":"
            + serverInterfaceProvidedName;
    }
}

// Registers the local end, asks the global manager for an id, then connects the client side here
// or has the global manager start it. Failures after the id is granted go through takeBack, so
// that the id does not outlive the attempt.
bool mtsManagerLocal::Connect(const std::string & clientProcessName, const std::string & clientComponentName,
                              const std::string & clientInterfaceRequiredName, const std::string & serverProcessName,
                              const std::string & serverComponentName, const std::string & serverInterfaceProvidedName,
                              const unsigned int retryCount)
{
    // Equal process names go to the four-name overload, which works through the manager component
    // client. retryCount plays no part on that path.
    if (clientProcessName == serverProcessName) {
        return Connect(clientComponentName, clientInterfaceRequiredName, serverComponentName, serverInterfaceProvidedName);
    }
    const bool clientIsLocal = (clientProcessName == ProcessName);
    const bool serverIsLocal = (serverProcessName == ProcessName);
    // A local end registers its interfaces before an id is requested for them. A remote end is
    // skipped, because its component is not held by this process.
    if (clientIsLocal && !RegisterInterfaces(clientComponentName)) {
        CMN_LOG_CLASS_INIT_ERROR << "Connect: failed to register client component's interfaces: " << clientComponentName
                                 << std::endl;
        return false;
    }
    if (serverIsLocal && !RegisterInterfaces(serverComponentName)) {
        CMN_LOG_CLASS_INIT_ERROR << "Connect: failed to register server component's interfaces: " << serverComponentName
                                 << std::endl;
        return false;
    }
    // The steps below need at least one end in this process. With two external ends neither
    // registration above has run, so this return leaves nothing to undo.
    if (!clientIsLocal && !serverIsLocal) {
        CMN_LOG_CLASS_INIT_ERROR << "Connect: cannot connect two external components." << std::endl;
        return false;
    }
    const std::string keys = Keys(clientProcessName, clientComponentName, clientInterfaceRequiredName,
                                  serverProcessName, serverComponentName, serverInterfaceProvidedName);
    unsigned int connectionID = InvalidConnectionID;
    // With a retryCount of 0 or a null ManagerGlobal the body never runs, the id stays
    // InvalidConnectionID, and the check after the loop returns false.
    for (unsigned int attempt = 1; ManagerGlobal && (attempt <= retryCount); ++attempt) {
        connectionID = ManagerGlobal->Connect(ProcessName, clientProcessName, clientComponentName,
                                              clientInterfaceRequiredName, serverProcessName, serverComponentName,
                                              serverInterfaceProvidedName);
        if (connectionID != InvalidConnectionID) {
            break;
        }
        CMN_LOG_CLASS_INIT_ERROR << "Connect: Waiting for connection to be established.... Retrying " << attempt << "/"
                                 << retryCount << std::endl;
        // The pause follows each refused attempt, the last one included: with retryCount 3 and no
        // id granted there are three requests and three pauses before the failure is reported.
        Pause(1.0);
    }
    if (connectionID == InvalidConnectionID) {
        CMN_LOG_CLASS_INIT_ERROR << "Connect: failed to get new connection id: " << keys << std::endl;
        return false;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "Connect: new connection id: REMOTE (" << connectionID << ") for " << keys
                               << std::endl;
    // The id is taken back when the connection cannot be completed.
    const auto takeBack = [this, connectionID]() {
        // The lambda works on a copy of the id, made after the loop has settled it. It returns
        // false whether or not the disconnection worked, so a failing step can return its result
        // directly.
        if (!Disconnect(connectionID)) {
            CMN_LOG_CLASS_INIT_ERROR << "Connect: clean up error - failed to disconnect connection \"" << connectionID
                                     << "\"" << std::endl;
        }
        return false;
    };
    if (clientIsLocal) {
        const mtsDescriptionConnection description(clientProcessName, clientComponentName, clientInterfaceRequiredName,
                                                   serverProcessName, serverComponentName, serverInterfaceProvidedName,
                                                   connectionID);
        // ConnectClientSideInterface disconnects by itself only after its local binding has
        // succeeded; before that it returns plain false. Taking the id back here covers those
        // early failures too.
        if (!ConnectClientSideInterface(description, "")) {
            CMN_LOG_CLASS_INIT_ERROR << "Connect: failed to connect at client process \"" << clientProcessName << "\""
                                     << std::endl;
            return takeBack();
        }
    } else if (!ManagerGlobal->InitiateConnect(connectionID)) {
        // The client is remote on this branch, so the server must be local: two external ends have
        // already been refused. The global manager needs just the id, since it received all the
        // names when it granted it.
        CMN_LOG_CLASS_INIT_ERROR << "Connect: Failed to initiate connection" << std::endl;
        return takeBack();
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "Connect: successfully established remote connection: " << keys << std::endl;
    return true;
}

bool mtsManagerLocal::Connect(const std::string & clientComponentName, const std::string & clientInterfaceRequiredName,
                              const std::string & serverComponentName, const std::string & serverInterfaceProvidedName)
{
    // The manager component client carries out the whole request on this path. Until it exists the
    // result is false, and no id has been requested.
    if (!ManagerComponentClient) {
        CMN_LOG_CLASS_INIT_ERROR << "Connect: MCC not yet created" << std::endl;
        return false;
    }
    return ManagerComponentClient->Connect(clientComponentName, clientInterfaceRequiredName, serverComponentName,
                                           serverInterfaceProvidedName);
}

// Supplies the tail of ConnectSetup's error messages, so that a wrong component name can be
// compared with the existing ones. Components A and B give a text ending in "A B ", trailing blank
// included.
std::string mtsManagerLocal::AvailableComponents(void) const
{
    const std::vector<std::string> names = GetNamesOfComponents();
    if (names.empty()) {
        return "there is no component available";
    }
    std::string text = "the following component(s) are available: ";
    for (const std::string & name : names) {
        text += name + " ";
    }
    return text;
}

// Prepares a connection inside this process: it registers both components' interfaces and returns
// the new id, or -1 on failure. It does not bind the interfaces. ConnectNotify takes the id
// afterwards and confirms the connection.
int mtsManagerLocal::ConnectSetup(const std::string & clientComponentName,
                                  const std::string & clientInterfaceRequiredName,
                                  const std::string & serverComponentName,
                                  const std::string & serverInterfaceProvidedName)
{
    // Both components' interfaces, their look-ups asked together when both are here; a missing
    // one is reported by the registration of its name, in the same order.
    mtsComponent * const client = GetComponent(clientComponentName);
    mtsComponent * const server = GetComponent(serverComponentName);
    // Stays null unless the joint registration fills it in. The error message names the server
    // when the pointer equals it and the client otherwise, so a pointer still null is reported
    // under the client's name.
    mtsComponent * failed = nullptr;
    const bool bothHere = client && server;
    if (bothHere && !RegisterInterfaces(std::vector<mtsComponent *>{client, server}, failed)) {
        CMN_LOG_CLASS_INIT_ERROR << "Connect: failed to register interfaces for component \""
                                 << ((failed == server) ? serverComponentName : clientComponentName) << "\", "
                                 << AvailableComponents() << std::endl;
        return -1;
    }
    // Does work only when a look-up above gave null; otherwise the joint call has registered both
    // and the two passes do nothing. The client comes first, and if it fails the server is not
    // tried.
    for (const std::string * component : {&clientComponentName, &serverComponentName}) {
        if (!bothHere && !RegisterInterfaces(*component)) {
            CMN_LOG_CLASS_INIT_ERROR << "Connect: failed to register interfaces for component \"" << *component << "\", "
                                     << AvailableComponents() << std::endl;
            return -1;
        }
    }
    const unsigned int connectionID = ManagerGlobal->Connect(ProcessName, ProcessName, clientComponentName,
                                                             clientInterfaceRequiredName, ProcessName,
                                                             serverComponentName, serverInterfaceProvidedName);
    // an id beyond the int range cannot be handed back
    if ((connectionID == InvalidConnectionID) || (connectionID > static_cast<unsigned int>(INT32_MAX))) {
        // The largest id that fits is 2147483647. One above it could turn negative in the signed
        // result, and ConnectNotify takes a negative id as a failed setup.
        CMN_LOG_CLASS_INIT_ERROR << "Connect: failed to get connection id from Global Component Manager: "
                                 << Ends(clientComponentName, clientInterfaceRequiredName, serverComponentName,
                                         serverInterfaceProvidedName) << std::endl;
        return -1;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "Connect: new connection id: LOCAL (" << connectionID << ") for "
                               << Keys(ProcessName, clientComponentName, clientInterfaceRequiredName, ProcessName,
                                       serverComponentName, serverInterfaceProvidedName) << std::endl;
    return static_cast<int>(connectionID);
}

// Takes the id from ConnectSetup and confirms it to the global manager. If that fails the
// connection is disconnected again, and the result is false even when this clean-up succeeds.
bool mtsManagerLocal::ConnectNotify(int connectionId, const std::string & clientComponentName,
                                    const std::string & clientInterfaceRequiredName,
                                    const std::string & serverComponentName,
                                    const std::string & serverInterfaceProvidedName)
{
    const std::string ends = Ends(clientComponentName, clientInterfaceRequiredName, serverComponentName,
                                  serverInterfaceProvidedName);
    // The sign is tested before the cast, because -1 as a 32-bit unsigned value would be sent as
    // 4294967295, as if it were a real id.
    if ((connectionId < 0) || !ManagerGlobal || !ManagerGlobal->ConnectConfirm(static_cast<unsigned int>(connectionId))) {
        CMN_LOG_CLASS_INIT_ERROR << "Connect: failed to notify GCM of this connection (" << connectionId << "): " << ends
                                 << std::endl;
        // Undoing goes by the names, because the id may be negative here and then identifies no
        // connection.
        if (!Disconnect(clientComponentName, clientInterfaceRequiredName, serverComponentName,
                        serverInterfaceProvidedName)) {
            CMN_LOG_CLASS_INIT_ERROR << "Connect: clean up error: disconnection failed: " << ends << std::endl;
        }
        return false;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "Connect: successfully established local connection: " << ends << std::endl;
    return true;
}

std::vector<std::string> mtsManagerLocal::GetIPAddressList(void)
{
    std::vector<std::string> addresses;
    GetIPAddressList(addresses);
    return addresses;
}

void mtsManagerLocal::GetIPAddressList(std::vector<std::string> & ipAddresses)
{
    // Emptied first, so that entries from an earlier use of the caller's vector cannot remain
    // among the addresses.
    ipAddresses.clear();
    osaSocket::GetLocalhostIP(ipAddresses);
}

// True means that the caller has nothing more to do. That includes requests skipped because the
// global manager is inactive or this process is leaving; false is kept for a refusal by a manager
// that is still active.
bool mtsManagerLocal::Disconnect(unsigned int connectionID)
{
    if (!IsGCMActive()) {
        CMN_LOG_CLASS_RUN_VERBOSE << "Disconnect: GCM disconnected -- Disconnection request ignored (connection id [ "
                                  << connectionID << " ])" << std::endl;
        return true;
    }
    // A process that leaves has the global manager tear all its connections down (Cleanup): an
    // endpoint that sees its peer go meanwhile asks nothing of it.
    if (CleanupCalled) {
        CMN_LOG_CLASS_RUN_VERBOSE << "Disconnect: process leaving -- Disconnection request ignored (connection id [ "
                                  << connectionID << " ])" << std::endl;
        return true;
    }
    const bool accepted = ManagerGlobal->Disconnect(connectionID);
    // Activity is tested again because the manager may go away during the call. A refusal from one
    // that has gone counts as done, just like a request made after it went.
    if (!accepted && IsGCMActive()) {
        CMN_LOG_CLASS_RUN_ERROR << "Disconnect: disconnection request failed: connection id [ " << connectionID << " ]"
                                << std::endl;
        return false;
    }
    return true;
}

// Disconnects two interfaces of this process by name. Unlike the overload by id it does not test
// CleanupCalled, and it has a second way to succeed after a refusal.
bool mtsManagerLocal::Disconnect(const std::string & clientComponentName, const std::string & clientInterfaceRequiredName,
                                 const std::string & serverComponentName, const std::string & serverInterfaceProvidedName)
{
    const std::string keys = Keys(ProcessName, clientComponentName, clientInterfaceRequiredName, ProcessName,
                                  serverComponentName, serverInterfaceProvidedName);
    if (!IsGCMActive()) {
        CMN_LOG_CLASS_RUN_VERBOSE << "Disconnect: GCM disconnected -- disconnection request ignored: \"" << keys
                                  << std::endl;
        return true;
    }
    const bool accepted = ManagerGlobal->Disconnect(ProcessName, clientComponentName, clientInterfaceRequiredName,
                                                    ProcessName, serverComponentName, serverInterfaceProvidedName);
    // The order of the tests matters: DisconnectUnrecorded runs only after a refusal by a manager
    // that is still active, and its result then decides the outcome. An accepted request never
    // reaches it.
    if (!accepted && IsGCMActive()
        && !DisconnectUnrecorded(clientComponentName, clientInterfaceRequiredName, serverComponentName,
                                 serverInterfaceProvidedName)) {
        CMN_LOG_CLASS_RUN_ERROR << "Disconnect: disconnection request failed: \"" << keys << std::endl;
        return false;
    }
    return true;
}

bool mtsManagerLocal::Disconnect(const std::string & clientProcessName, const std::string & clientComponentName,
                                 const std::string & clientInterfaceRequiredName, const std::string & serverProcessName,
                                 const std::string & serverComponentName, const std::string & serverInterfaceProvidedName)
{
    if (clientProcessName == serverProcessName) {
        return Disconnect(clientComponentName, clientInterfaceRequiredName, serverComponentName,
                          serverInterfaceProvidedName);
    }
    // Across processes the manager's answer is returned as it is: a refusal gives false without a
    // look at IsGCMActive, and so does a null ManagerGlobal. The clean-up steps of both connection
    // halves use this overload.
    const bool accepted = ManagerGlobal && ManagerGlobal->Disconnect(clientProcessName, clientComponentName,
                                                                     clientInterfaceRequiredName, serverProcessName,
                                                                     serverComponentName, serverInterfaceProvidedName);
    if (accepted) {
        CMN_LOG_CLASS_INIT_VERBOSE << "Disconnect: successfully disconnected." << std::endl;
    } else {
        CMN_LOG_CLASS_INIT_ERROR << "Disconnect: disconnection failed." << std::endl;
    }
    return accepted;
}
