// An event of a button: pressed, released, clicked or double-clicked.
#pragma once

#include <mtsGenericObject.h>
#include <prmMember.h>

#include <cmnClassRegisterMacros.h>

#include <cstdint>

// Raw body, 14 bytes: the header, then the type as a 32-bit integer. Any 32-bit value is read
// back as it came; the text names the four known types (" EventButton CLICKED" after the header)
// and reports any other value as not yet set, with a line end. Columns: the header's, then "-type"
// after the prefix or the type as an integer. Default type 0, PRESSED.
class prmEventButton: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    enum EventType: int32_t {
        PRESSED = 0,
        RELEASED = 1,
        CLICKED = 2,
        DOUBLE_CLICKED = 3
    };

    void ToStream(std::ostream & outputStream) const override;
    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ', bool headerOnly = false,
                     const std::string & headerPrefix = "") const override;
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    PRM_DECLARE_MEMBER(EventType, Type) = PRESSED;
};
