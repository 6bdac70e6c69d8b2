// One forwarded log line.
#pragma once

#include <mtsGenericObject.h>

#include <cmnClassRegisterMacros.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Payload of log forwarding from every process to the global registry. The text lives in a fixed
// buffer, not terminated; Length counts its meaningful bytes (the bytes after them are zero, except
// in a buffer received as it was sent).
// Length never exceeds the buffer: the constructor keeps the first MessageCapacity bytes of a longer
// text, and a received Length above it is cut to it, so a peer's count never makes the object read
// or write past the buffer. Raw form after the header: Length (4 bytes unsigned), the whole buffer
// (1024 bytes whatever Length is), ProcessName. Copies take only the meaningful bytes.
class mtsLogMessage: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    static constexpr size_t MessageCapacity = 1024;

    mtsLogMessage(void) = default;
    // A null text is an empty one.
    mtsLogMessage(const char * text, size_t length);
    mtsLogMessage(const mtsLogMessage & other);
    mtsLogMessage & operator=(const mtsLogMessage & other);
    ~mtsLogMessage() override = default;

    // The message and the process name between double quotes.
    void ToStream(std::ostream & outputStream) const override;
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    uint32_t Length = 0;
    char Message[MessageCapacity] = {};
    // Where the line was logged.
    std::string ProcessName;

private:
    // Length, or the capacity when a caller set a larger one: the bytes that may be read.
    size_t MessageLength(void) const;
    // Clears the buffer, then keeps at most the capacity of the text.
    void SetMessage(const char * text, size_t length);
};
