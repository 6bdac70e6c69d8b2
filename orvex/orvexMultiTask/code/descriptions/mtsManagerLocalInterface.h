// What the global component manager asks of the local component manager of a process.
#pragma once

#include <mtsInterfaceCommon.h>

#include <cmnClassRegisterMacros.h>
#include <cmnGenericObject.h>

#include <string>
#include <vector>

class mtsDescriptionConnection;

// Implemented by the local manager of the registry's own process and by the manager proxy server,
// which forwards each call to the local manager of the process named by the listener id (the last
// argument of every operation; the in-process local manager ignores it). The operations keep this
// order.
class mtsManagerLocalInterface: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    ~mtsManagerLocalInterface() override = default;

    // proxy components and proxy interfaces
    virtual bool CreateComponentProxy(const std::string & componentProxyName, const std::string & listenerID) = 0;
    virtual bool RemoveComponentProxy(const std::string & componentProxyName, const std::string & listenerID) = 0;
    virtual bool CreateInterfaceProvidedProxy(const std::string & serverComponentProxyName,
                                              const mtsInterfaceCommon::InterfaceProvidedDescription & description,
                                              const std::string & listenerID) = 0;
    virtual bool CreateInterfaceRequiredProxy(const std::string & clientComponentProxyName,
                                              const mtsInterfaceCommon::InterfaceRequiredDescription & description,
                                              const std::string & listenerID) = 0;
    virtual bool RemoveInterfaceProvidedProxy(const std::string & componentProxyName,
                                              const std::string & interfaceProvidedProxyName,
                                              const std::string & listenerID) = 0;
    virtual bool RemoveInterfaceRequiredProxy(const std::string & componentProxyName,
                                              const std::string & interfaceRequiredProxyName,
                                              const std::string & listenerID) = 0;

    // the two halves of a connection across processes
    virtual bool ConnectServerSideInterface(const mtsDescriptionConnection & description,
                                            const std::string & listenerID) = 0;
    virtual bool ConnectClientSideInterface(const mtsDescriptionConnection & description,
                                            const std::string & listenerID) = 0;

    virtual std::string GetProcessName(const std::string & listenerID) const = 0;

    // element names of an interface, each with its kind prefix
    virtual void GetNamesOfCommands(std::vector<std::string> & names, const std::string & componentName,
                                    const std::string & interfaceProvidedName, const std::string & listenerID) = 0;
    virtual void GetNamesOfEventGenerators(std::vector<std::string> & names, const std::string & componentName,
                                           const std::string & interfaceProvidedName,
                                           const std::string & listenerID) = 0;
    virtual void GetNamesOfFunctions(std::vector<std::string> & names, const std::string & componentName,
                                     const std::string & interfaceRequiredName, const std::string & listenerID) = 0;
    virtual void GetNamesOfEventHandlers(std::vector<std::string> & names, const std::string & componentName,
                                         const std::string & interfaceRequiredName,
                                         const std::string & listenerID) = 0;

    // a short text on one element
    virtual void GetDescriptionOfCommand(std::string & description, const std::string & componentName,
                                         const std::string & interfaceProvidedName, const std::string & commandName,
                                         const std::string & listenerID) = 0;
    virtual void GetDescriptionOfEventGenerator(std::string & description, const std::string & componentName,
                                                const std::string & interfaceProvidedName,
                                                const std::string & eventGeneratorName,
                                                const std::string & listenerID) = 0;
    virtual void GetDescriptionOfFunction(std::string & description, const std::string & componentName,
                                          const std::string & interfaceRequiredName,
                                          const std::string & functionName, const std::string & listenerID) = 0;
    virtual void GetDescriptionOfEventHandler(std::string & description, const std::string & componentName,
                                              const std::string & interfaceRequiredName,
                                              const std::string & eventHandlerName,
                                              const std::string & listenerID) = 0;

    // full descriptions, from which the other process builds its proxy interfaces
    virtual bool GetInterfaceProvidedDescription(const std::string & componentName,
                                                 const std::string & interfaceProvidedName,
                                                 mtsInterfaceCommon::InterfaceProvidedDescription & description,
                                                 const std::string & listenerID) = 0;
    virtual bool GetInterfaceRequiredDescription(const std::string & componentName,
                                                 const std::string & interfaceRequiredName,
                                                 mtsInterfaceCommon::InterfaceRequiredDescription & description,
                                                 const std::string & listenerID) = 0;

    // True for the network server that stands for every other process.
    virtual bool IsManagerProxyServer(void) const {
        return false;
    }
};
