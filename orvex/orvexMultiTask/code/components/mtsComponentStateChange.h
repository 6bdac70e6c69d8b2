// The state a component has just entered.
#pragma once

#include <mtsComponentState.h>
#include <mtsGenericObject.h>

#include <cmnClassRegisterMacros.h>

#include <string>

// Sent by a task at every change of its state. Raw form after the header: ProcessName,
// ComponentName, NewState (4 bytes).
class mtsComponentStateChange: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    mtsComponentStateChange(void) = default;
    mtsComponentStateChange(const std::string & processName, const std::string & componentName,
                            const mtsComponentState & newState);
    mtsComponentStateChange(const mtsComponentStateChange &) = default;
    mtsComponentStateChange & operator=(const mtsComponentStateChange &) = default;
    ~mtsComponentStateChange() override = default;

    void ToStream(std::ostream & outputStream) const override;
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    std::string ProcessName;
    std::string ComponentName;
    mtsComponentState NewState;
};
