/*
 * Writes and reads the construction arguments of a continuous task as readable text, delimited
 * text and binary. The delimited and binary forms handle the base class part first, then name,
 * table size and thread flag in that order, so a new field has to go into the writer and its
 * reader at the same place.
 */
#include <mtsTaskContinuousConstructorArg.h>

#include <cmnSerializeRaw.h>

#include <ostream>
#include <typeinfo>

CMN_IMPLEMENT_SERVICES(mtsTaskContinuousConstructorArg)

void mtsTaskContinuousConstructorArg::ToStream(std::ostream & outputStream) const
{
    outputStream << "Name: " << Name << ", StateTableSize: " << StateTableSize << ", NewThread: " << (NewThread ? 1 : 0);
}

void mtsTaskContinuousConstructorArg::ToStreamRaw(std::ostream & outputStream, const char delimiter, bool headerOnly,
                                                  const std::string & headerPrefix) const
{
    mtsGenericObject::ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
    if (headerOnly) {
        outputStream << headerPrefix << "-name" << delimiter << headerPrefix << "-stateTableSize" << delimiter
                     << headerPrefix << "-newThread";
    } else {
        outputStream << Name << delimiter << StateTableSize << delimiter << (NewThread ? 1 : 0);
    }
}

bool mtsTaskContinuousConstructorArg::FromStreamRaw(std::istream & inputStream, const char delimiter)
{
    // the header's own answer is always false: only the stream tells
    mtsGenericObject::FromStreamRaw(inputStream, delimiter);
    if (inputStream.fail()) {
        return false;
    }
    inputStream >> Name;
    // The fallbacks 256 and true equal the defaults of the mtsTaskContinuous constructor. A
    // failure on the size returns before the flag is read.
    if (!mtsFromStreamRawOptionalField(inputStream, StateTableSize, 256u)
        || !mtsFromStreamRawOptionalField(inputStream, NewThread, true)) {
        return false;
    }
    // True for an object of exactly this class. A derived class that calls this for its base part
    // gets false even after a good read and has to check the stream, as is done above.
    return typeid(*this) == typeid(mtsTaskContinuousConstructorArg);
}

void mtsTaskContinuousConstructorArg::SerializeRaw(std::ostream & outputStream) const
{
    mtsGenericObject::SerializeRaw(outputStream);
    cmnSerializeRaw(outputStream, Name);
    cmnSerializeRaw(outputStream, StateTableSize);
    cmnSerializeRaw(outputStream, NewThread);
}

void mtsTaskContinuousConstructorArg::DeSerializeRaw(std::istream & inputStream)
{
    // No field names or separators are written between these fields, so reading them in another
    // order would take one field's bytes for another's.
    mtsGenericObject::DeSerializeRaw(inputStream);
    cmnDeSerializeRaw(inputStream, Name);
    cmnDeSerializeRaw(inputStream, StateTableSize);
    cmnDeSerializeRaw(inputStream, NewThread);
}
