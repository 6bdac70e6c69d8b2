// How interfaces name themselves in log lines.
#pragma once

#include <string>

class mtsComponent;

// "<component name>:<interface name>", or "[no component]:<interface name>" for an interface that
// belongs to no component. The same on the provided and the required side.
std::string mtsInterfaceFullName(const mtsComponent * component, const std::string & interfaceName);
