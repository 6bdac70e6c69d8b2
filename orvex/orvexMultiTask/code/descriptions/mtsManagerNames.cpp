// The registry's naming rules.
#include <mtsManagerNames.h>

#include <algorithm>

namespace {
    // The match is case-sensitive and looks only at the end of a name, so any component name
    // ending in these five letters is treated as a proxy's.
    const std::string ProxySuffix("Proxy");
}

bool mtsManagerNames::IsProxyComponent(const std::string & componentName)
{
    // The length test must come first: for a shorter name the unsigned subtraction would wrap and
    // compare would throw out_of_range.
    return componentName.size() >= ProxySuffix.size()
        && componentName.compare(componentName.size() - ProxySuffix.size(), ProxySuffix.size(), ProxySuffix) == 0;
}

std::string mtsManagerNames::GetComponentProxyName(const std::string & processName, const std::string & componentName)
{
    // This makes the call repeatable: process "P" and component "C" give "P.CProxy", and passing
    // "P.CProxy" back in returns it unchanged, whatever the process.
    if (IsProxyComponent(componentName)) {
        return componentName;
    }
    return processName + "." + componentName + ProxySuffix;
}

std::string mtsManagerNames::GetInterfaceUID(const std::string & processName, const std::string & componentName,
                                             const std::string & interfaceName)
{
    return processName + ":" + componentName + ":" + interfaceName;
}

std::string mtsManagerNames::GetNameOfInterfaceForConnection(const std::string & interfaceName,
                                                             const unsigned int connectionID)
{
    return interfaceName + "ForConn" + std::to_string(connectionID);
}

bool mtsManagerNames::CheckName(const NameKind kind, const std::string & name, std::string & reason)
{
    // Such a name embeds a process name and a component name, so it gets a longer limit and may
    // hold one dot.
    const bool isComponentProxy = (kind == COMPONENT_NAME) && IsProxyComponent(name)
        && (name.find('.') != std::string::npos);
    size_t maximum = MaxNameLength;
    if (isComponentProxy) {
        // Two names of 256, the dot and the 5-letter suffix: 518 characters.
        maximum = 2 * MaxNameLength + 1 + ProxySuffix.size();
    } else if (kind == INTERFACE_NAME) {
        // room for the suffix of a connection's provided-interface proxy: "ForConn" and an id
        maximum = MaxNameLength + std::string("ForConn").size() + std::to_string(~0u).size();
    }
    // ':' separates the parts of an interface UID and '.' the process from the component in a
    // proxy name. Dots in component names are judged further down, since proxies may have one.
    // Interface names come last in a UID, so their set is empty and the search finds nothing.
    const char * forbidden = (kind == PROCESS_NAME) ? ".:" : (kind == COMPONENT_NAME) ? ":" : "";
    if (name.empty()) {
        reason = "empty name";
    } else if (name.size() > maximum) {
        reason = "name longer than " + std::to_string(maximum) + " characters";
    } else if (std::any_of(name.begin(), name.end(), [](const char character) {
                   // Where char is signed, a byte of 0x80 or more would compare as negative and be
                   // refused as a control character.
                   const unsigned char byte = static_cast<unsigned char>(character);
                   return (byte < 0x20) || (byte == 0x7F);
               })) {
        reason = "name holds a control character";
    } else if (name.find_first_of(forbidden) != std::string::npos) {
        reason = std::string("name holds one of \"") + forbidden + "\"";
    } else if ((kind == COMPONENT_NAME) && (name.find('.') != std::string::npos)
               && (!isComponentProxy || (name.find('.') != name.rfind('.')) || (name.front() == '.'))) {
        reason = "name holds '.' (only a component proxy's name, \"<process>.<component>Proxy\", does)";
    } else {
        return true;
    }
    return false;
}

std::string mtsManagerNames::Shown(const std::string & name)
{
    const size_t ShownLength = 64;
    std::string shown;
    for (size_t index = 0; (index < name.size()) && (index < ShownLength); ++index) {
        const unsigned char byte = static_cast<unsigned char>(name[index]);
        // The backslash is escaped too, so a literal "\x0a" in a name cannot be mistaken for an
        // escaped newline.
        if ((byte < 0x20) || (byte == 0x7F) || (byte == '\\')) {
            static const char Digits[] = "0123456789abcdef";
            shown += std::string("\\x") + Digits[byte >> 4] + Digits[byte & 0x0F];
        } else {
            shown += name[index];
        }
    }
    if (name.size() > ShownLength) {
        shown += "... (" + std::to_string(name.size()) + " characters)";
    }
    return shown;
}
