#include <mtsInterfaceFullName.h>

#include <cmnLogger.h>

namespace {
    // The component's own name. The component class is not part of the library yet: until it is,
    // its name cannot be asked for.
    std::string ComponentName(const mtsComponent *)
    {
        CMN_LOG_RUN_WARNING << "mtsComponent::GetName: not built yet" << std::endl;
        return "???";
    }
}

std::string mtsInterfaceFullName(const mtsComponent * component, const std::string & interfaceName)
{
    if (!component) {
        return "[no component]:" + interfaceName;
    }
    return ComponentName(component) + ":" + interfaceName;
}
