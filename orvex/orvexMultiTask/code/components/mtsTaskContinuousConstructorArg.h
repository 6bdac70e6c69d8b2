// The constructor argument of a continuous task, from which one is created by class name.
#pragma once

#include <mtsGenericObject.h>

#include <cmnClassRegisterMacros.h>

#include <cstdint>
#include <istream>
#include <string>

// Text: "Name: <name>, StateTableSize: <n>, NewThread: <0|1>", no end of line.
// Columns: the generic header's, then directly (no delimiter) name, stateTableSize, newThread.
// Read back from columns, the fields after the name may be missing: 256 rows and a new thread.
// Raw: the generic header, then the name (size and bytes), the size in 4 bytes, the flag in 1.
class mtsTaskContinuousConstructorArg: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    mtsTaskContinuousConstructorArg(void) = default;
    mtsTaskContinuousConstructorArg(const std::string & name, uint32_t stateTableSize = 256, bool newThread = true):
        Name(name),
        StateTableSize(stateTableSize),
        NewThread(newThread)
    {}
    mtsTaskContinuousConstructorArg(const mtsTaskContinuousConstructorArg &) = default;
    mtsTaskContinuousConstructorArg & operator=(const mtsTaskContinuousConstructorArg &) = default;
    ~mtsTaskContinuousConstructorArg() override = default;

    void ToStream(std::ostream & outputStream) const override;
    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ',
                     bool headerOnly = false, const std::string & headerPrefix = "") const override;
    // False on a stream failure, and for an object of a derived class.
    bool FromStreamRaw(std::istream & inputStream, const char delimiter = ' ') override;
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    std::string Name;
    uint32_t StateTableSize = 256;
    bool NewThread = true;
};

// The trailing columns of a constructor argument read back: a field the text ends before takes
// its default; one present but unreadable fails the stream. False when the stream failed.
template <class _fieldType>
bool mtsFromStreamRawOptionalField(std::istream & inputStream, _fieldType & field, const _fieldType & defaultValue)
{
    if (inputStream.fail()) {
        return false;
    }
    if (!inputStream.eof()) {
        inputStream >> std::ws;
    }
    if (inputStream.eof()) {
        field = defaultValue;
        return true;
    }
    inputStream >> field;
    return !inputStream.fail();
}
