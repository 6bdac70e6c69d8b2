// A request to start, stop or resume one component.
#pragma once

#include <mtsGenericObject.h>

#include <cmnClassRegisterMacros.h>

#include <cstdint>
#include <string>

// Raw form after the header: ProcessName, ComponentName, Delay (8 bytes), Command (4 bytes, signed).
// Command is carried as a plain number: a code other than the three below travels unchanged and
// prints "(INVALID)". The text ends its line.
class mtsComponentStatusControl: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    enum CommandType: int32_t {
        COMPONENT_START = 0,
        COMPONENT_STOP = 1,
        COMPONENT_RESUME = 2
    };

    mtsComponentStatusControl(void) = default;
    mtsComponentStatusControl(const mtsComponentStatusControl &) = default;
    mtsComponentStatusControl & operator=(const mtsComponentStatusControl &) = default;
    ~mtsComponentStatusControl() override = default;

    void ToStream(std::ostream & outputStream) const override;
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    std::string ProcessName;
    std::string ComponentName;
    // Seconds a resumed component waits before it starts again; start and stop ignore it.
    double Delay = 0.0;
    // One of CommandType; every sender sets it.
    int32_t Command = COMPONENT_START;
};
