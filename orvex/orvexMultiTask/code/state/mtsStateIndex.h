// The name of one row of a state table at one cycle.
#pragma once

#include <mtsGenericObject.h>

#include <cmnClassRegisterMacros.h>

#include <cstdint>
#include <iosfwd>
#include <string>

// Row Index of a ring of Length rows, as it was at the cycle Ticks (the number of cycles the table
// had completed when the row was begun). The table compares Ticks with the row's present tick count
// to tell whether the row has been reused since the index was made.
// Forms: text "Index = i, Ticks = t, Length = l" without the header; columns after the header's
// ("-timeindex", "-timeticks", "-bufferlength"); raw 16 bytes (Index 4, Ticks 8, Length 4) without
// the header, which reading leaves as it was.
class mtsStateIndex: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    mtsStateIndex(void) = default;
    // A valid index stamped with the given time, as the table hands them out.
    mtsStateIndex(double timestamp, int32_t index, uint64_t ticks, int32_t length):
        mtsGenericObject(timestamp, false, true),
        IndexValue(index),
        TicksValue(ticks),
        LengthValue(length)
    {}
    mtsStateIndex(const mtsStateIndex & other) = default;
    mtsStateIndex & operator=(const mtsStateIndex & other) = default;
    ~mtsStateIndex() override;

    int32_t Index(void) const {
        return IndexValue;
    }
    uint64_t Ticks(void) const {
        return TicksValue;
    }
    int32_t Length(void) const {
        return LengthValue;
    }

    void ToStream(std::ostream & outputStream) const override;
    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ',
                     bool headerOnly = false, const std::string & headerPrefix = "") const override;
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

private:
    int32_t IndexValue = 0;
    uint64_t TicksValue = 0;
    int32_t LengthValue = 0;
};
