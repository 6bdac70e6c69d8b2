// One connection between a required and a provided interface.
#pragma once

#include <mtsGenericObject.h>

#include <cmnClassRegisterMacros.h>

#include <cstdint>
#include <string>

// Argument of the connect and disconnect requests, element of the list of connections and payload
// of the events that announce them. Raw form after the header: the client's three names, the
// server's three names, then ConnectionID as 4 bytes unsigned. The text names each end by its
// interface key "process:component:interface".
class mtsDescriptionConnection: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    // Ids are handed out from 0 by the global component manager; this one marks none.
    static constexpr uint32_t InvalidConnectionID = 2147483647;

    struct Endpoint {
        std::string ProcessName;
        std::string ComponentName;
        std::string InterfaceName;
    };

    mtsDescriptionConnection(void) = default;
    mtsDescriptionConnection(const std::string & clientProcessName, const std::string & clientComponentName,
                             const std::string & clientInterfaceRequiredName,
                             const std::string & serverProcessName, const std::string & serverComponentName,
                             const std::string & serverInterfaceProvidedName,
                             const uint32_t connectionID = InvalidConnectionID);
    mtsDescriptionConnection(const mtsDescriptionConnection &) = default;
    mtsDescriptionConnection & operator=(const mtsDescriptionConnection &) = default;
    ~mtsDescriptionConnection() override = default;

    // Empties both ends and forgets the id; the header stays as it is.
    void Init(void);

    void ToStream(std::ostream & outputStream) const override;
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    // The required interface.
    Endpoint Client;
    // The provided interface.
    Endpoint Server;
    uint32_t ConnectionID = InvalidConnectionID;
};
