// The constructor argument of a periodic task, from which one is created by class name.
#pragma once

#include <mtsGenericObject.h>

#include <cmnClassRegisterMacros.h>

#include <cstdint>
#include <string>

// Text: "Name: <name>, Period: <s>, IsHardRealTime: <0|1>, StateTableSize: <n>" and an end of line.
// Columns: the generic header's, then directly (no delimiter) name, period, isHardRealTime,
// stateTableSize. Read back from columns, the fields after the period may be missing: not hard
// real-time, 256 rows. Raw: the generic header, then the name (size and bytes), the period in 8
// bytes, the flag in 1, the size in 4. A period of zero or less is carried as it is: the task
// refuses it.
class mtsTaskPeriodicConstructorArg: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    mtsTaskPeriodicConstructorArg(void) = default;
    mtsTaskPeriodicConstructorArg(const std::string & name, double period, bool isHardRealTime = false,
                                  uint32_t stateTableSize = 256):
        Name(name),
        Period(period),
        IsHardRealTime(isHardRealTime),
        StateTableSize(stateTableSize)
    {}
    mtsTaskPeriodicConstructorArg(const mtsTaskPeriodicConstructorArg &) = default;
    mtsTaskPeriodicConstructorArg & operator=(const mtsTaskPeriodicConstructorArg &) = default;
    ~mtsTaskPeriodicConstructorArg() override = default;

    void ToStream(std::ostream & outputStream) const override;
    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ',
                     bool headerOnly = false, const std::string & headerPrefix = "") const override;
    // False on a stream failure, and for an object of a derived class.
    bool FromStreamRaw(std::istream & inputStream, const char delimiter = ' ') override;
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    std::string Name;
    double Period = 0.0;
    bool IsHardRealTime = false;
    uint32_t StateTableSize = 256;
};
