// What the global component manager asks of the network server that puts it on the network.
#pragma once

#include <string>

class mtsManagerGlobalNetworkInterface;
class mtsManagerLocalInterface;

// The server stands for every process but the registry's own: once started it registers its
// local-manager interface with its owner (AddProcessObject with isManagerProxyServer true) and
// forwards each call to the process named by the listener id. The registry takes its servers from
// one factory, which the network layer sets (tests set their own); none is set by default.
class mtsManagerProxyServerBase
{
public:
    // adapter name, communicator id of the registry's servant
    typedef mtsManagerProxyServerBase * (*FactoryType)(const std::string & adapterName,
                                                       const std::string & communicatorID);

    virtual ~mtsManagerProxyServerBase() = default;

    virtual bool StartProxy(mtsManagerGlobalNetworkInterface * owner) = 0;
    virtual void StopProxy(void) = 0;
    virtual bool IsActiveProxy(void) const = 0;
    // "ManagerProxyServer"
    virtual std::string GetProxyName(void) const = 0;
    // a trace line through the network layer's logger
    virtual void Trace(const std::string & category, const std::string & message) = 0;
    virtual mtsManagerLocalInterface * GetManagerLocalInterface(void) = 0;

    // A null factory leaves the registry without a server.
    static void SetFactory(FactoryType factory);
    static FactoryType GetFactory(void);
};
