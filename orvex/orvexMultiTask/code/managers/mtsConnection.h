// The global component manager's record of one connection.
#pragma once

#include <mtsDescriptionConnection.h>
#include <mtsGenericObject.h>

#include <cmnClassRegisterMacros.h>

#include <string>

// One connection between a required (client) and a provided (server) interface: the two ends and
// the id, the process that asked for it, whether the client process confirmed it, where the
// network proxy of the provided interface is reached, and until when the confirmation is awaited.
// A copy keeps the time-out of its original. Confirmation is never withdrawn. No lock: the global
// manager's connection-map lock guards the records it holds.
//
// The time-out is read from one process-wide clock, osaGetTime unless a test sets its own.
//
// Text: the header, ", ", the description, ", Connected: YES|NO", ", Endpoint: ", the endpoint,
// ", TimeoutTime: " and the time. Raw: the header, the description's raw form, Connected (1 byte),
// the endpoint (length and bytes) and the time (8 bytes). RequestProcessName is in neither.
class mtsConnection: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, 0x1F);

public:
    typedef double (*ClockType)(void);
    // A null clock restores osaGetTime.
    static void SetClock(ClockType clock);
    static double GetTime(void);

    // seconds an unconfirmed connection is waited for
    static const double TimeoutLength;

    // Reads the clock once: the time-out is that time plus TimeoutLength.
    mtsConnection(const mtsDescriptionConnection & description, const std::string & requestProcessName);
    mtsConnection(const mtsConnection &) = default;
    mtsConnection & operator=(const mtsConnection &) = default;
    ~mtsConnection() override = default;

    mtsDescriptionConnection GetDescriptionConnection(void) const {
        return Description;
    }
    void GetDescriptionConnection(mtsDescriptionConnection & description) const {
        description = Description;
    }
    const mtsDescriptionConnection & GetDescription(void) const {
        return Description;
    }
    unsigned int GetConnectionID(void) const {
        return Description.ConnectionID;
    }
    std::string GetClientProcessName(void) const {
        return Description.Client.ProcessName;
    }
    std::string GetClientComponentName(void) const {
        return Description.Client.ComponentName;
    }
    std::string GetClientInterfaceName(void) const {
        return Description.Client.InterfaceName;
    }
    std::string GetServerProcessName(void) const {
        return Description.Server.ProcessName;
    }
    std::string GetServerComponentName(void) const {
        return Description.Server.ComponentName;
    }
    std::string GetServerInterfaceName(void) const {
        return Description.Server.InterfaceName;
    }
    const std::string & GetRequestProcessName(void) const {
        return RequestProcessName;
    }

    bool IsConnected(void) const {
        return Connected;
    }
    void SetConnected(void) {
        Connected = true;
    }
    void SetEndpointInfo(const std::string & endpointInfo) {
        Endpoint = endpointInfo;
    }
    std::string GetEndpointInfo(void) const {
        return Endpoint;
    }
    // Process names compared exactly, letter case included.
    bool IsRemoteConnection(void) const {
        return Description.Client.ProcessName != Description.Server.ProcessName;
    }
    // True once the time-out is reached, confirmed or not: callers test IsConnected themselves.
    bool CheckTimeout(void) const;
    double GetTimeoutTime(void) const {
        return TimeoutTime;
    }

    void ToStream(std::ostream & outputStream) const override;
    void SerializeRaw(std::ostream & outputStream) const override;
    // A length beyond what the stream holds fails with the string encoder's error before anything
    // is allocated; fields read before a failure keep their new values.
    void DeSerializeRaw(std::istream & inputStream) override;

private:
    mtsDescriptionConnection Description;
    std::string RequestProcessName;
    bool Connected;
    std::string Endpoint;
    double TimeoutTime;
};
