// The local manager's view of this host on the network.
#include <mtsManagerLocal.h>

#include <mtsComponent.h>
#include <mtsDescriptionConnection.h>
#include <mtsManagerComponentBase.h>
#include <mtsManagerGlobal.h>
#include <mtsManagerGlobalInterface.h>

#include <arpa/inet.h>
#include <netinet/in.h>

// Gathers and judges this host's addresses, and moves the components and connections of an earlier
// local manager into this one. Detected addresses go into ProcessIPList; ReachableProcessIP
// chooses between a detected address and that of the link to the global manager, using
// IsLoopbackAddress to compare their kinds. TakeOver registers the components before it remakes
// the connections, because a connection names its two ends by component and interface.
void mtsManagerLocal::LogIPAddresses(void)
{
    const std::vector<std::string> addresses = GetIPAddressList();
    if (addresses.empty()) {
        CMN_LOG_CLASS_INIT_WARNING << "Failed to get local host ip address" << std::endl;
        return;
    }
    for (size_t index = 0; index < addresses.size(); ++index) {
        CMN_LOG_CLASS_INIT_VERBOSE << "IP detected: (" << index << ") " << addresses[index] << std::endl;
    }
    // The new addresses go in front, in the order detected: with A and B detected and C already
    // held, the list becomes A, B, C.
    ProcessIPList.insert(ProcessIPList.begin(), addresses.begin(), addresses.end());
}

// The text is tried as IPv4, then as IPv6. Text that is neither, such as a host name or an empty
// string, counts as not loopback.
bool mtsManagerLocal::IsLoopbackAddress(const std::string & address)
{
    in_addr ipv4;
    if (inet_pton(AF_INET, address.c_str(), &ipv4) == 1) {
        return (ntohl(ipv4.s_addr) >> 24) == 127;
    }
    in6_addr ipv6;
    if (inet_pton(AF_INET6, address.c_str(), &ipv6) != 1) {
        return false;
    }
    // In an IPv4-mapped address the last four bytes hold the IPv4 address, so byte 12 is its first
    // octet. The loopback macro below matches ::1 alone and would miss ::ffff:127.0.0.1.
    if (IN6_IS_ADDR_V4MAPPED(&ipv6)) {
        return ipv6.s6_addr[12] == 127;
    }
    return IN6_IS_ADDR_LOOPBACK(&ipv6);
}

std::string mtsManagerLocal::ReachableProcessIP(const std::string & detected, const std::string & linkAddress) const
{
    // The detected address stays when both are loopback or neither is; a loopback one is replaced
    // when the link's is not, and the reverse. The empty test matters: an empty link address
    // counts as not loopback and would otherwise replace a detected loopback address with nothing.
    if (linkAddress.empty() || (IsLoopbackAddress(detected) == IsLoopbackAddress(linkAddress))) {
        return detected;
    }
    CMN_LOG_CLASS_INIT_VERBOSE << "Ip detected (" << detected << ") does not suit the global component manager at "
                               << GlobalComponentManagerIP << ": the ip of the interface that reaches it ("
                               << linkAddress << ") will be used instead" << std::endl;
    return linkAddress;
}

namespace {
    // the manager components' own connections, which a new instance makes itself
    bool IsInternalConnection(const mtsDescriptionConnection & connection)
    {
        typedef mtsManagerComponentBase Base;
        const std::string & required = connection.Client.InterfaceName;
        const std::string & provided = connection.Server.InterfaceName;
        for (const std::string & prefix : {Base::GetNameOfInterfaceGCMRequiredFor(""), Base::GetNameOfInterfaceLCMRequired(),
                                           Base::GetNameOfInterfaceComponentRequiredFor(""),
                                           Base::GetNameOfInterfaceInternalRequired()}) {
            // Required interfaces are matched by their beginning, so a name that continues after
            // the prefix still counts. A name shorter than the prefix compares unequal.
            if (required.compare(0, prefix.size(), prefix) == 0) {
                return true;
            }
        }
        for (const std::string & name : {Base::GetNameOfInterfaceGCMProvided(), Base::GetNameOfInterfaceLCMProvided(),
                                         Base::GetNameOfInterfaceComponentProvided(),
                                         Base::GetNameOfInterfaceInternalProvided()}) {
            if (provided == name) {
                return true;
            }
        }
        return false;
    }
}

// The result speaks for the components only: the first one that cannot be added ends the takeover
// with false, while a connection that fails does not change the true at the end.
bool mtsManagerLocal::TakeOver(const mtsManagerLocal & old, mtsManagerGlobalInterface & oldGlobal)
{
    const std::string prefix = "Class mtsManagerLocal: Reconfiguration: ";
    for (const std::string & name : old.GetNamesOfComponents()) {
        if (mtsManagerComponentBase::IsManagerComponentServer(name)
            || mtsManagerComponentBase::IsManagerComponentClient(name)) {
            continue;
        }
        mtsComponent * component = old.GetComponent(name);
        // The same object is registered here, not a copy, and the old manager is const and keeps
        // its own entry for it.
        if (!component || !AddComponent(component)) {
            CMN_LOG_INIT_ERROR << prefix << "failed to trasnfer component: " << name << std::endl;
            return false;
        }
        CMN_LOG_INIT_VERBOSE << prefix << "successfully transferred component: " << name << std::endl;
    }
    // A connection that cannot be moved is logged and left behind.
    std::vector<mtsDescriptionConnection> connections;
    oldGlobal.GetListOfConnections(connections);
    const std::string & process = ProcessName;
    for (const mtsDescriptionConnection & connection : connections) {
        if (IsInternalConnection(connection)) {
            continue;
        }
        const mtsDescriptionConnection::Endpoint & client = connection.Client;
        const mtsDescriptionConnection::Endpoint & server = connection.Server;
        const std::string keys = mtsManagerGlobal::GetInterfaceUID(client.ProcessName, client.ComponentName, client.InterfaceName)
            + "-" + mtsManagerGlobal::GetInterfaceUID(server.ProcessName, server.ComponentName, server.InterfaceName);
        // Both ends are given this process's name, whatever process names the old connection
        // carried; those appear only in the log text.
        const unsigned int connectionID = ManagerGlobal->Connect(process, process, client.ComponentName, client.InterfaceName,
                                                                 process, server.ComponentName, server.InterfaceName);
        if (connectionID == InvalidConnectionID) {
            CMN_LOG_INIT_ERROR << prefix << "failed to transfer previous connection: " << keys << std::endl;
            continue;
        }
        // A connection is made in two steps, and one left unconfirmed is disconnected again before
        // the loop goes on to the next.
        if (!ManagerGlobal->ConnectConfirm(connectionID)) {
            const std::string names = client.ComponentName + ":" + client.InterfaceName + "-" + server.ComponentName
                + ":" + server.InterfaceName;
            CMN_LOG_INIT_ERROR << prefix << "failed to notify GCM of connection: " << names << std::endl;
            if (!Disconnect(client.ComponentName, client.InterfaceName, server.ComponentName, server.InterfaceName)) {
                CMN_LOG_INIT_ERROR << prefix << "clean up error: disconnection failed: " << names << std::endl;
            }
            continue;
        }
        CMN_LOG_INIT_VERBOSE << prefix << "Successfully transferred previous connection: " << keys << std::endl;
    }
    return true;
}
