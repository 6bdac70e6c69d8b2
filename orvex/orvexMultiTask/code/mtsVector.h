// Registered vectors of run-time size: a timestamped generic object that is itself a dynamic
// vector ("mtsDoubleVec"), with its registered instances.
#ifndef _mtsVector_h
#define _mtsVector_h

#include <mtsGenericObject.h>

#include <cmnClassRegisterMacros.h>

#include <vctDynamicVector.h>

#include <ostream>
#include <string>

// Every operation of the dynamic vector applies to the object directly; it owns its elements and
// copies never share them. Forms: the header's text, a line end (flushed), then the elements in
// 12-character fields (precision 6, point shown, restored afterwards); the header's columns, then
// one column per element ("-v0", "-v1", ... or the plain values); raw, the 10-byte header, the
// 8-byte count and the elements. Reading takes the count from the stream (storage kept when it is
// unchanged) after checking it against the bytes the stream still holds. Only the header's three
// scalars are exposed and only the header is read back from the column form.
template <class _elementType>
class mtsVector: public mtsGenericObject, public vctDynamicVector<_elementType>
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef vctDynamicVector<_elementType> VectorType;
    typedef typename VectorType::size_type size_type;

    mtsVector(void) = default;
    // size elements, unset (strings empty).
    explicit mtsVector(size_type size):
        VectorType(size)
    {}
    mtsVector(const mtsVector & other) = default;
    // Header, size and elements.
    mtsVector & operator=(const mtsVector & other) = default;
    ~mtsVector() override = default;

    void ToStream(std::ostream & outputStream) const override {
        mtsGenericObject::ToStream(outputStream);
        outputStream << std::endl;
        VectorType::ToStream(outputStream);
    }

    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ',
                     bool headerOnly = false, const std::string & headerPrefix = "") const override {
        mtsGenericObject::ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
        outputStream << delimiter;
        VectorType::ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
    }

    void SerializeRaw(std::ostream & outputStream) const override {
        mtsGenericObject::SerializeRaw(outputStream);
        VectorType::SerializeRaw(outputStream);
    }
    void DeSerializeRaw(std::istream & inputStream) override {
        mtsGenericObject::DeSerializeRaw(inputStream);
        VectorType::DeSerializeRaw(inputStream);
    }
};

// Registered name and element type.
#define MTS_VECTOR_TYPES(action) \
    action(mtsDoubleVec, double) \
    action(mtsFloatVec, float) \
    action(mtsLongVec, long) \
    action(mtsULongVec, unsigned long) \
    action(mtsIntVec, int) \
    action(mtsUIntVec, unsigned int) \
    action(mtsShortVec, short) \
    action(mtsUShortVec, unsigned short) \
    action(mtsCharVec, char) \
    action(mtsUCharVec, unsigned char) \
    action(mtsBoolVec, bool) \
    action(mtsStdStringVec, std::string)

// Each instance is compiled once, in the library.
#define MTS_VECTOR_DECLARE(name, type) \
    typedef mtsVector<type> name; \
    CMN_DECLARE_SERVICES_INSTANTIATION(name) \
    extern template class mtsVector<type>;
MTS_VECTOR_TYPES(MTS_VECTOR_DECLARE)
#undef MTS_VECTOR_DECLARE

#endif // _mtsVector_h
