// One value of a basic type as a registered object.
#pragma once

#include <cmnClassRegisterMacros.h>
#include <cmnGenericObject.h>
#include <cmnSerializeRaw.h>

#include <istream>
#include <ostream>
#include <string>
#include <vector>

// The value is the only field. The text forms are the stream's own formatted output and input of
// the value type, with the stream's flags as they stand (so a char prints as the character); the
// byte form is the value's raw element encoding, the body the object serializer sends. A wrapper
// is one text column and exposes no scalars.
template <class _elementType>
class cmnGenericObjectProxy: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef _elementType value_type;

    // Zero rather than indeterminate, so that copying a wrapper never reads an unset value.
    cmnGenericObjectProxy(void):
        Data()
    {}
    explicit cmnGenericObjectProxy(const value_type & data):
        Data(data)
    {}
    cmnGenericObjectProxy(const cmnGenericObjectProxy & other) = default;
    cmnGenericObjectProxy & operator=(const cmnGenericObjectProxy & other) = default;
    ~cmnGenericObjectProxy() override = default;

    void ToStream(std::ostream & outputStream) const override {
        outputStream << Data;
    }

    // The header of the one column is the prefix followed by "-data"; no delimiter either way.
    void ToStreamRaw(std::ostream & outputStream, const char = ' ',
                     bool headerOnly = false, const std::string & headerPrefix = "") const override {
        if (headerOnly) {
            outputStream << headerPrefix << "-data";
        } else {
            ToStream(outputStream);
        }
    }

    // True only when the stream is still good after the read; otherwise its error state is cleared
    // so that the caller can go on reading. The delimiter is neither used nor consumed.
    bool FromStreamRaw(std::istream & inputStream, const char = ' ') override {
        inputStream >> Data;
        const bool good = inputStream.good();
        if (!good) {
            inputStream.clear();
        }
        return good;
    }

    void SerializeRaw(std::ostream & outputStream) const override {
        cmnSerializeRaw(outputStream, Data);
    }
    void DeSerializeRaw(std::istream & inputStream) override {
        cmnDeSerializeRaw(inputStream, Data);
    }

    value_type Data;
};

// The registered wrappers: registered name and value type.
#define CMN_GENERIC_OBJECT_PROXY_TYPES(action) \
    action(cmnDouble, double) \
    action(cmnLong, long) \
    action(cmnULong, unsigned long) \
    action(cmnLongLong, long long) \
    action(cmnULongLong, unsigned long long) \
    action(cmnInt, int) \
    action(cmnUInt, unsigned int) \
    action(cmnShort, short) \
    action(cmnUShort, unsigned short) \
    action(cmnChar, char) \
    action(cmnUChar, unsigned char) \
    action(cmnBool, bool)

#define CMN_GENERIC_OBJECT_PROXY_DECLARE(name, type) \
    typedef cmnGenericObjectProxy<type> name; \
    CMN_DECLARE_SERVICES_INSTANTIATION(name)
CMN_GENERIC_OBJECT_PROXY_TYPES(CMN_GENERIC_OBJECT_PROXY_DECLARE)
#undef CMN_GENERIC_OBJECT_PROXY_DECLARE

// Text form of a standard vector: "[", the elements by their own insertion separated by ", ", "]";
// no quotes, no escapes, the stream's settings as they stand. Every vector text form uses it.
template <class _elementType, class _allocator>
void cmnStdVectorToStream(std::ostream & outputStream, const std::vector<_elementType, _allocator> & data)
{
    outputStream << "[";
    for (size_t index = 0; index < data.size(); ++index) {
        if (index > 0) {
            outputStream << ", ";
        }
        outputStream << data[index];
    }
    outputStream << "]";
}

std::ostream & operator<<(std::ostream & outputStream, const std::vector<std::string> & data);
