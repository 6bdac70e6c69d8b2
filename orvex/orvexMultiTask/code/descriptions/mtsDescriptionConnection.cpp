/*
 * Prints a connection and moves it through raw bytes as two endpoints and a number. Both ends go
 * through the same endpoint helpers, so client and server share one layout and a change to it is
 * made in one writer and one reader. The base handles its header first, then come client, server
 * and ConnectionID.
 */
#include <mtsDescriptionConnection.h>

#include <cmnSerializeRaw.h>

#include <ostream>

CMN_IMPLEMENT_SERVICES(mtsDescriptionConnection)

namespace {
    // Joins the three names with colons, unescaped, so a name that itself holds a colon makes the
    // text ambiguous to split.
    std::ostream & operator<<(std::ostream & outputStream, const mtsDescriptionConnection::Endpoint & endpoint)
    {
        return outputStream << endpoint.ProcessName << ":" << endpoint.ComponentName << ":" << endpoint.InterfaceName;
    }

    void SerializeEndpoint(std::ostream & outputStream, const mtsDescriptionConnection::Endpoint & endpoint)
    {
        cmnSerializeRaw(outputStream, endpoint.ProcessName);
        cmnSerializeRaw(outputStream, endpoint.ComponentName);
        cmnSerializeRaw(outputStream, endpoint.InterfaceName);
    }

    void DeSerializeEndpoint(std::istream & inputStream, mtsDescriptionConnection::Endpoint & endpoint)
    {
        cmnDeSerializeRaw(inputStream, endpoint.ProcessName);
        cmnDeSerializeRaw(inputStream, endpoint.ComponentName);
        cmnDeSerializeRaw(inputStream, endpoint.InterfaceName);
    }
}

// The six names have one type, so the compiler does not notice swapped arguments. The braces fill
// each Endpoint by position: process, component, interface.
mtsDescriptionConnection::mtsDescriptionConnection(const std::string & clientProcessName,
                                                   const std::string & clientComponentName,
                                                   const std::string & clientInterfaceRequiredName,
                                                   const std::string & serverProcessName,
                                                   const std::string & serverComponentName,
                                                   const std::string & serverInterfaceProvidedName,
                                                   const uint32_t connectionID):
    Client{clientProcessName, clientComponentName, clientInterfaceRequiredName},
    Server{serverProcessName, serverComponentName, serverInterfaceProvidedName},
    ConnectionID(connectionID)
{}

// Assigning a fresh Endpoint clears all three names of an end at once, so an object used again
// keeps nothing of its former connection.
void mtsDescriptionConnection::Init(void)
{
    Client = Endpoint();
    Server = Endpoint();
    ConnectionID = InvalidConnectionID;
}

void mtsDescriptionConnection::ToStream(std::ostream & outputStream) const
{
    mtsGenericObject::ToStream(outputStream);
    // Connection 7 from gui to arm could read "(7) p1:gui:Robot - p2:arm:Control", client first.
    outputStream << ", (" << ConnectionID << ") " << Client << " - " << Server;
}

void mtsDescriptionConnection::SerializeRaw(std::ostream & outputStream) const
{
    mtsGenericObject::SerializeRaw(outputStream);
    SerializeEndpoint(outputStream, Client);
    SerializeEndpoint(outputStream, Server);
    cmnSerializeRaw(outputStream, ConnectionID);
}

void mtsDescriptionConnection::DeSerializeRaw(std::istream & inputStream)
{
    mtsGenericObject::DeSerializeRaw(inputStream);
    // Client must be read before Server: the layouts are equal, so the wrong order would exchange
    // the two ends without any read failing.
    DeSerializeEndpoint(inputStream, Client);
    DeSerializeEndpoint(inputStream, Server);
    cmnDeSerializeRaw(inputStream, ConnectionID);
}
