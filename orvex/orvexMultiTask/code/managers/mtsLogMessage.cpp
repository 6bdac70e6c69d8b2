/*
 * Keeps one log line in a fixed block of bytes and moves it through raw streams. The text
 * constructor, the copy constructor and the assignment fill the block through SetMessage, which
 * clears and bounds it. Readers take their count from MessageLength, which bounds Length again
 * because that field is public. The raw writer and reader must handle the same fields in the same
 * order.
 */
#include <mtsLogMessage.h>

#include <cmnSerializeRaw.h>
#include <cmnThrow.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <typeinfo>

CMN_IMPLEMENT_SERVICES(mtsLogMessage)

mtsLogMessage::mtsLogMessage(const char * text, size_t length)
{
    SetMessage(text, text ? length : 0);
}

mtsLogMessage::mtsLogMessage(const mtsLogMessage & other):
    mtsGenericObject(other),
    ProcessName(other.ProcessName)
{
    SetMessage(other.Message, other.MessageLength());
}

mtsLogMessage & mtsLogMessage::operator=(const mtsLogMessage & other)
{
    // Self-assignment is skipped because SetMessage zeroes the buffer before it copies: the text
    // would be wiped by its own copy.
    if (this != &other) {
        mtsGenericObject::operator=(other);
        SetMessage(other.Message, other.MessageLength());
        ProcessName = other.ProcessName;
    }
    return *this;
}

size_t mtsLogMessage::MessageLength(void) const
{
    return std::min<size_t>(Length, MessageCapacity);
}

void mtsLogMessage::SetMessage(const char * text, size_t length)
{
    std::memset(Message, 0, MessageCapacity);
    // A text of 1500 bytes gives Length 1024 and loses its last 476; one of 5 bytes gives 5, with
    // 1019 zero bytes after it.
    Length = static_cast<uint32_t>(std::min(length, MessageCapacity));
    if (Length > 0) {
        std::memcpy(Message, text, Length);
    }
}

void mtsLogMessage::ToStream(std::ostream & outputStream) const
{
    mtsGenericObject::ToStream(outputStream);
    const size_t length = MessageLength();
    outputStream << ", Message: \"";
    outputStream.write(Message, static_cast<std::streamsize>(length));
    outputStream << "\", Length: " << length << ", Process: \"" << ProcessName << "\"";
}

// The buffer is one block of fixed width, with the texts of the one-block encoders.
void mtsLogMessage::SerializeRaw(std::ostream & outputStream) const
{
    mtsGenericObject::SerializeRaw(outputStream);
    cmnSerializeRaw(outputStream, Length);
    outputStream.write(Message, MessageCapacity);
    if (outputStream.fail()) {
        cmnThrowMessage("cmnSerializeRaw(_elementType): Error occured with std::ostream::write");
    }
    cmnSerializeRaw(outputStream, ProcessName);
}

void mtsLogMessage::DeSerializeRaw(std::istream & inputStream)
{
    std::memset(Message, 0, MessageCapacity);
    mtsGenericObject::DeSerializeRaw(inputStream);
    cmnDeSerializeRaw(inputStream, Length);
    // A received count of 5000 becomes 1024 here. The read below takes the whole block whatever
    // the count, which keeps the stream in step for ProcessName.
    Length = static_cast<uint32_t>(MessageLength());
    inputStream.read(Message, MessageCapacity);
    if (inputStream.fail()) {
        cmnThrowMessage("cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = "
                        + cmnDemangle(typeid(Message)));
    }
    cmnDeSerializeRaw(inputStream, ProcessName);
}
