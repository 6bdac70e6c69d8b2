// The naming rules of the component registry, below the managers so that the network layer applies
// them without the global manager (mtsManagerGlobal's naming statics forward here).
#pragma once

#include <cstddef>
#include <string>

class mtsManagerNames
{
public:
    // the longest process, component or interface name (see mtsManagerGlobal for the exceptions)
    static constexpr size_t MaxNameLength = 256;
    enum NameKind { PROCESS_NAME, COMPONENT_NAME, INTERFACE_NAME };
    // whether the name may be registered as that kind; false with the reason
    static bool CheckName(const NameKind kind, const std::string & name, std::string & reason);
    // the name as a log line may show it: control characters escaped, a long name shortened
    static std::string Shown(const std::string & name);

    static bool IsProxyComponent(const std::string & componentName);
    // "<process>.<component>Proxy"; a component proxy's own name unchanged
    static std::string GetComponentProxyName(const std::string & processName, const std::string & componentName);
    // "<process>:<component>:<interface>"
    static std::string GetInterfaceUID(const std::string & processName, const std::string & componentName,
                                       const std::string & interfaceName);
    // the provided-interface proxy that serves one connection: the interface name, "ForConn", the id
    static std::string GetNameOfInterfaceForConnection(const std::string & interfaceName,
                                                       const unsigned int connectionID);
};
