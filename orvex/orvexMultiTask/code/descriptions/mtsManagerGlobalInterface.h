// What a local component manager asks of the global component manager.
#pragma once

#include <mtsDescriptionConnection.h>

#include <cmnClassRegisterMacros.h>
#include <cmnGenericObject.h>

#include <string>
#include <vector>

// Implemented by the registry itself in its own process and by the manager proxy client in every
// other process, which sends each call over the network. Connection ids are counted from 0; the
// invalid id answers every failed Connect. The operations keep this order.
class mtsManagerGlobalInterface: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    static constexpr unsigned int InvalidConnectionID = mtsDescriptionConnection::InvalidConnectionID;

    ~mtsManagerGlobalInterface() override = default;

    // processes
    virtual bool AddProcess(const std::string & processName) = 0;
    virtual bool FindProcess(const std::string & processName) const = 0;
    virtual bool RemoveProcess(const std::string & processName, const bool networkDisconnect) = 0;

    // components
    virtual bool AddComponent(const std::string & processName, const std::string & componentName) = 0;
    virtual bool FindComponent(const std::string & processName, const std::string & componentName) const = 0;
    virtual bool RemoveComponent(const std::string & processName, const std::string & componentName,
                                 const bool lock) = 0;

    // interfaces
    virtual bool AddInterfaceProvidedOrOutput(const std::string & processName, const std::string & componentName,
                                              const std::string & interfaceName) = 0;
    virtual bool AddInterfaceRequiredOrInput(const std::string & processName, const std::string & componentName,
                                             const std::string & interfaceName) = 0;
    virtual bool FindInterfaceProvidedOrOutput(const std::string & processName, const std::string & componentName,
                                               const std::string & interfaceName) const = 0;
    virtual bool FindInterfaceRequiredOrInput(const std::string & processName, const std::string & componentName,
                                              const std::string & interfaceName) const = 0;
    virtual bool RemoveInterfaceProvidedOrOutput(const std::string & processName, const std::string & componentName,
                                                 const std::string & interfaceName, const bool lock) = 0;
    virtual bool RemoveInterfaceRequiredOrInput(const std::string & processName, const std::string & componentName,
                                                const std::string & interfaceName, const bool lock) = 0;

    // connections
    virtual unsigned int Connect(const std::string & requestProcessName,
                                 const std::string & clientProcessName, const std::string & clientComponentName,
                                 const std::string & clientInterfaceRequiredName,
                                 const std::string & serverProcessName, const std::string & serverComponentName,
                                 const std::string & serverInterfaceProvidedName) = 0;
    virtual bool ConnectConfirm(const unsigned int connectionID) = 0;
    virtual bool Disconnect(const std::string & clientProcessName, const std::string & clientComponentName,
                            const std::string & clientInterfaceRequiredName,
                            const std::string & serverProcessName, const std::string & serverComponentName,
                            const std::string & serverInterfaceProvidedName) = 0;
    virtual bool Disconnect(const unsigned int connectionID) = 0;
    virtual bool InitiateConnect(const unsigned int connectionID) = 0;
    virtual bool ConnectServerSideInterfaceRequest(const unsigned int connectionID) = 0;
    virtual void GetListOfConnections(std::vector<mtsDescriptionConnection> & list) const = 0;

    // where the network proxy of a connection's provided interface is reached
    virtual bool SetInterfaceProvidedProxyAccessInfo(const unsigned int connectionID,
                                                     const std::string & endpointInfo) = 0;
    virtual bool GetInterfaceProvidedProxyAccessInfo(const std::string & clientProcessName,
                                                     const std::string & serverProcessName,
                                                     const std::string & serverComponentName,
                                                     const std::string & serverInterfaceProvidedName,
                                                     std::string & endpointInfo) = 0;
    virtual bool GetInterfaceProvidedProxyAccessInfo(const unsigned int connectionID, std::string & endpointInfo) = 0;

    // One lookup of FindInterfaceProvidedOrOutput (Provided) or FindInterfaceRequiredOrInput; the
    // batch below fills Found.
    struct InterfaceLookup {
        std::string ComponentName;
        std::string InterfaceName;
        bool Provided;
        bool Found;
    };
    // Lookups that do not depend on each other's answers, all of one process: each answered as
    // its one-name operation answers it. This registry asks them one after another; one across
    // the network sends them all before it waits, so that they cost one round trip.
    virtual void FindInterfaces(const std::string & processName, std::vector<InterfaceLookup> & lookups) const;
};
