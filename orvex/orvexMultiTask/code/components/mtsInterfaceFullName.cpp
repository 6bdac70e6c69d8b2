/*
 * Builds "component:interface" names, such as "A:B", and accepts a null component, shown as "[no
 * component]".
 */
#include <mtsInterfaceFullName.h>

#include <mtsComponent.h>

std::string mtsInterfaceFullName(const mtsComponent * component, const std::string & interfaceName)
{
    if (!component) {
        return "[no component]:" + interfaceName;
    }
    return component->GetName() + ":" + interfaceName;
}
