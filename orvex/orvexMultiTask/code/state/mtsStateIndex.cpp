/*
 * Prints a state index and packs it into and out of raw bytes. The delimited form puts the generic
 * object's columns before its own, while the text and raw forms carry the index's three values
 * alone. The two raw methods mirror each other field by field, so a change to one needs the same
 * change in the other.
 */
#include <mtsStateIndex.h>

#include <cmnSerializeRaw.h>

#include <ostream>

CMN_IMPLEMENT_SERVICES(mtsStateIndex)

mtsStateIndex::~mtsStateIndex()
{
}

void mtsStateIndex::ToStream(std::ostream & outputStream) const
{
    outputStream << "Index = " << IndexValue << ", Ticks = " << TicksValue << ", Length = " << LengthValue;
}

void mtsStateIndex::ToStreamRaw(std::ostream & outputStream, const char delimiter,
                                bool headerOnly, const std::string & headerPrefix) const
{
    mtsGenericObject::ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
    outputStream << delimiter;
    if (headerOnly) {
        outputStream << headerPrefix << "-timeindex" << delimiter << headerPrefix << "-timeticks" << delimiter
                     << headerPrefix << "-bufferlength";
    } else {
        outputStream << IndexValue << delimiter << TicksValue << delimiter << LengthValue;
    }
}

void mtsStateIndex::SerializeRaw(std::ostream & outputStream) const
{
    cmnSerializeRaw(outputStream, IndexValue);
    // 8 bytes on the wire: the raw encoders narrow (unsigned) long, which uint64_t may be.
    cmnSerializeRaw(outputStream, static_cast<unsigned long long>(TicksValue));
    cmnSerializeRaw(outputStream, LengthValue);
}

void mtsStateIndex::DeSerializeRaw(std::istream & inputStream)
{
    cmnDeSerializeRaw(inputStream, IndexValue);
    // Read through a local of the very type SerializeRaw wrote, so that 8 bytes are taken
    // whichever type uint64_t is.
    unsigned long long ticks = 0;
    cmnDeSerializeRaw(inputStream, ticks);
    TicksValue = ticks;
    cmnDeSerializeRaw(inputStream, LengthValue);
}
