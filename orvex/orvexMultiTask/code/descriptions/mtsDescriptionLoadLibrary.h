// A library for a process to load.
#pragma once

#include <mtsGenericObject.h>

#include <cmnClassRegisterMacros.h>

#include <string>

// Raw form after the header: ProcessName, LibraryName.
class mtsDescriptionLoadLibrary: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    // Both names start empty, which suits an object that DeSerializeRaw fills afterwards.
    mtsDescriptionLoadLibrary(void) = default;
    mtsDescriptionLoadLibrary(const std::string & processName, const std::string & libraryName);
    mtsDescriptionLoadLibrary(const mtsDescriptionLoadLibrary &) = default;
    mtsDescriptionLoadLibrary & operator=(const mtsDescriptionLoadLibrary &) = default;
    ~mtsDescriptionLoadLibrary() override = default;

    void ToStream(std::ostream & outputStream) const override;
    void SerializeRaw(std::ostream & outputStream) const override;
    // Overwrites the header and both names of an existing object, in the order SerializeRaw wrote
    // them. Any member added to the raw form has to enter both methods at the same position.
    void DeSerializeRaw(std::istream & inputStream) override;

    std::string ProcessName;
    std::string LibraryName;
};
