// A class that can be created as a component, with the type of its constructor argument.
#pragma once

#include <mtsGenericObject.h>

#include <cmnClassRegisterMacros.h>

#include <string>

// Element of the list of creatable component classes. Raw form after the header: the three
// strings in declaration order.
class mtsDescriptionComponentClass: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    mtsDescriptionComponentClass(void) = default;
    mtsDescriptionComponentClass(const mtsDescriptionComponentClass &) = default;
    mtsDescriptionComponentClass & operator=(const mtsDescriptionComponentClass &) = default;
    ~mtsDescriptionComponentClass() override = default;

    void ToStream(std::ostream & outputStream) const override;
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    std::string ClassName;
    // Registered name of the constructor argument's type ("std::string" for a class built from its
    // name alone), then the run-time type name of that type.
    std::string ArgType;
    std::string ArgTypeId;
};
