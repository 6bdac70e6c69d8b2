// The names of the required and provided interfaces of one component.
#pragma once

#include <mtsGenericObject.h>

#include <cmnClassRegisterMacros.h>

#include <string>
#include <vector>

// Raw form after the header: ProcessName, ComponentName, then the two name lists, each as a count
// and its strings.
class mtsDescriptionInterface: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    mtsDescriptionInterface(void) = default;
    mtsDescriptionInterface(const mtsDescriptionInterface &) = default;
    mtsDescriptionInterface & operator=(const mtsDescriptionInterface &) = default;
    ~mtsDescriptionInterface() override = default;

    // Every name, the last included, is followed by ", ".
    void ToStream(std::ostream & outputStream) const override;
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    std::string ProcessName;
    std::string ComponentName;
    // Required and input interfaces.
    std::vector<std::string> InterfaceRequiredNames;
    // Provided and output interfaces.
    std::vector<std::string> InterfaceProvidedNames;
};
