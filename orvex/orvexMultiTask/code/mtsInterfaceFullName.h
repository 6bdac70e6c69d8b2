// How interfaces name themselves in log lines.
#ifndef _mtsInterfaceFullName_h
#define _mtsInterfaceFullName_h

#include <string>

class mtsComponent;

// "<component name>:<interface name>", or "[no component]:<interface name>" for an interface that
// belongs to no component. The same on the provided and the required side.
std::string mtsInterfaceFullName(const mtsComponent * component, const std::string & interfaceName);

#endif // _mtsInterfaceFullName_h
