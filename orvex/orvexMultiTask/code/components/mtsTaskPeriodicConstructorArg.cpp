/*
 * Carries the four construction values of a periodic task through text, columns and raw bytes. The
 * column and raw methods let the generic base handle its header first, then treat name, period,
 * flag and size in that order. The data does not name its fields, so a change of order in a writer
 * needs the same change in its reader.
 */
#include <mtsTaskPeriodicConstructorArg.h>

#include <mtsTaskContinuousConstructorArg.h>

#include <cmnSerializeRaw.h>

#include <ostream>
#include <typeinfo>

CMN_IMPLEMENT_SERVICES(mtsTaskPeriodicConstructorArg)

void mtsTaskPeriodicConstructorArg::ToStream(std::ostream & outputStream) const
{
    outputStream << "Name: " << Name << ", Period: " << Period << ", IsHardRealTime: " << (IsHardRealTime ? 1 : 0)
                 << ", StateTableSize: " << StateTableSize << std::endl;
}

void mtsTaskPeriodicConstructorArg::ToStreamRaw(std::ostream & outputStream, const char delimiter, bool headerOnly,
                                                const std::string & headerPrefix) const
{
    mtsGenericObject::ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
    if (headerOnly) {
        outputStream << headerPrefix << "-name" << delimiter << headerPrefix << "-period" << delimiter << headerPrefix
                     << "-isHardRealTime" << delimiter << headerPrefix << "-stateTableSize";
    } else {
        outputStream << Name << delimiter << Period << delimiter << (IsHardRealTime ? 1 : 0) << delimiter
                     << StateTableSize;
    }
}

// The fields are split at white space, so the name must be a single word. After the header, "pump
// 0.01 1" gives the name pump, the period 0.01 and a true flag; the text ends there, so the size
// becomes 256. A flag of 2 is present but not a bool, which fails the stream.
bool mtsTaskPeriodicConstructorArg::FromStreamRaw(std::istream & inputStream, const char delimiter)
{
    // the header's own answer is always false: only the stream tells
    mtsGenericObject::FromStreamRaw(inputStream, delimiter);
    if (inputStream.fail()) {
        return false;
    }
    inputStream >> Name >> Period;
    if (inputStream.fail()
        || !mtsFromStreamRawOptionalField(inputStream, IsHardRealTime, false)
        || !mtsFromStreamRawOptionalField(inputStream, StateTableSize, 256u)) {
        return false;
    }
    // By now the fields are filled even when the answer is false, so a derived class must judge by
    // the stream, as this method does with its base.
    return typeid(*this) == typeid(mtsTaskPeriodicConstructorArg);
}

void mtsTaskPeriodicConstructorArg::SerializeRaw(std::ostream & outputStream) const
{
    mtsGenericObject::SerializeRaw(outputStream);
    cmnSerializeRaw(outputStream, Name);
    cmnSerializeRaw(outputStream, Period);
    cmnSerializeRaw(outputStream, IsHardRealTime);
    cmnSerializeRaw(outputStream, StateTableSize);
}

void mtsTaskPeriodicConstructorArg::DeSerializeRaw(std::istream & inputStream)
{
    mtsGenericObject::DeSerializeRaw(inputStream);
    cmnDeSerializeRaw(inputStream, Name);
    cmnDeSerializeRaw(inputStream, Period);
    cmnDeSerializeRaw(inputStream, IsHardRealTime);
    cmnDeSerializeRaw(inputStream, StateTableSize);
}
