/*
 * Registers the abstract registry interface and gives its batch lookup a default that works
 * through the single-name operations.
 */
#include <mtsManagerGlobalInterface.h>

CMN_IMPLEMENT_SERVICES(mtsManagerGlobalInterface)

void mtsManagerGlobalInterface::FindInterfaces(const std::string & processName,
                                               std::vector<InterfaceLookup> & lookups) const
{
    // Both calls are virtual, so the implementing class answers; an empty list does nothing.
    for (InterfaceLookup & lookup : lookups) {
        lookup.Found = lookup.Provided
            ? FindInterfaceProvidedOrOutput(processName, lookup.ComponentName, lookup.InterfaceName)
            : FindInterfaceRequiredOrInput(processName, lookup.ComponentName, lookup.InterfaceName);
    }
}
