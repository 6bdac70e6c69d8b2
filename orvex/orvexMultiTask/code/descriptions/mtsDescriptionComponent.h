// One component as the manager components name it.
#pragma once

#include <mtsGenericObject.h>

#include <cmnClassRegisterMacros.h>

#include <string>

// Argument of the requests that create, configure or query a component and payload of the event
// that announces a new one. Raw form after the header: ProcessName, ClassName, ComponentName,
// ConstructorArgSerialized; the class comes before the component name, not in declaration order.
// The text gives the size of the serialized argument, never its bytes.
class mtsDescriptionComponent: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    mtsDescriptionComponent(void) = default;
    mtsDescriptionComponent(const std::string & processName, const std::string & componentName);
    mtsDescriptionComponent(const mtsDescriptionComponent &) = default;
    mtsDescriptionComponent & operator=(const mtsDescriptionComponent &) = default;
    ~mtsDescriptionComponent() override = default;

    void ToStream(std::ostream & outputStream) const override;
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    std::string ProcessName;
    std::string ComponentName;
    // Registered class, used when the component is created by name.
    std::string ClassName;
    // Empty when the component is built without an argument.
    std::string ConstructorArgSerialized;
};
