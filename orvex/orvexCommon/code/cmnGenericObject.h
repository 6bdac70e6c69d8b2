// Root of every registered class.
#pragma once

#include <cmnLODMultiplexerStreambuf.h>

#include <cstddef>
#include <iostream>
#include <string>

class cmnClassServicesBase;

// No data members: deriving from it adds no stored field. The twelve virtual operations below come
// first, in this order, in every derived class; the register, the serializer, the logger, the state
// tables and the network proxies call them without knowing the class.
class cmnGenericObject
{
public:
    cmnGenericObject() = default;
    cmnGenericObject(const cmnGenericObject &) = default;
    cmnGenericObject & operator=(const cmnGenericObject &) = default;
    virtual ~cmnGenericObject() = default;

    // Class services of the object's most derived registered class.
    virtual cmnClassServicesBase * Services(void) const = 0;

    // "Default output for class: <registered name>", no newline.
    virtual void ToStream(std::ostream & outputStream) const;

    // Delimited columns; with headerOnly, column names each begun with headerPrefix.
    virtual void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ',
                             bool headerOnly = false, const std::string & headerPrefix = "") const;
    virtual bool FromStreamRaw(std::istream & inputStream, const char delimiter = ' ');

    // Raw byte form used by the object serializer; the defaults only log that there is none.
    virtual void SerializeRaw(std::ostream & outputStream) const;
    virtual void DeSerializeRaw(std::istream & inputStream);

    virtual cmnLODMultiplexerStreambuf<char> * GetLogMultiplexer(void) const;

    virtual size_t ScalarNumber(void) const;
    virtual bool ScalarNumberIsFixed(void) const;
    virtual double Scalar(const size_t index) const;
    virtual std::string ScalarDescription(const size_t index, const std::string & userDescription = "") const;

    std::string ToString(void) const;

    // Rebuilds this object in place as a copy of other; false, and unchanged, on a class mismatch.
    bool ReconstructFrom(const cmnGenericObject & other);
};

inline std::ostream & operator<<(std::ostream & outputStream, const cmnGenericObject & object)
{
    object.ToStream(outputStream);
    return outputStream;
}
