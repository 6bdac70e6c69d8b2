// Registered fixed-size vectors: a timestamped generic object that is itself a fixed-size vector
// ("mtsDouble3" is three doubles), with its registered instances.
#ifndef _mtsFixedSizeVector_h
#define _mtsFixedSizeVector_h

#include <mtsGenericObject.h>

#include <cmnClassRegisterMacros.h>

#include <vctFixedSizeVector.h>

#include <ostream>
#include <string>

// Every element operation of the vector applies to the object directly. Unlike the value proxy
// over the same vector ("mtsVct3"), the elements start at zero, print on a line of their own
// below the header, have one column each ("-v0", "-v1", ...) and travel one by one, so that a
// short read names the element type; the raw body is the same: the 10-byte header, then the N
// elements in their wire widths, no count. Only the header's three scalars are exposed and only
// the header is read back from the column form.
template <class _elementType, std::size_t _size>
class mtsFixedSizeVector: public mtsGenericObject, public vctFixedSizeVector<_elementType, _size>
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef vctFixedSizeVector<_elementType, _size> VectorType;

    mtsFixedSizeVector(void) {
        this->ZeroFill();
    }
    mtsFixedSizeVector(const mtsFixedSizeVector & other) = default;
    mtsFixedSizeVector & operator=(const mtsFixedSizeVector & other) = default;
    ~mtsFixedSizeVector() override = default;

    // The header's text, a line end (flushed), then the elements in 12-character fields.
    void ToStream(std::ostream & outputStream) const override {
        mtsGenericObject::ToStream(outputStream);
        outputStream << std::endl;
        VectorType::ToStream(outputStream);
    }

    // The header's columns, then one column per element: names prefix-v0 ... or plain values.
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

// Element types: word of the registered names and element type.
#define MTS_FIXED_SIZE_VECTOR_ELEMENT_TYPES(action) \
    action(Double, double) \
    action(Float, float) \
    action(Int, int) \
    action(UInt, unsigned int) \
    action(Char, char) \
    action(UChar, unsigned char) \
    action(Bool, bool)

// action(name, type, size) for the six sizes of one element type: word + size.
#define MTS_FIXED_SIZE_VECTOR_SIZES(action, word, type) \
    action(mts##word##1, type, 1) \
    action(mts##word##2, type, 2) \
    action(mts##word##3, type, 3) \
    action(mts##word##4, type, 4) \
    action(mts##word##5, type, 5) \
    action(mts##word##6, type, 6)

// Each instance is compiled once, in the library.
#define MTS_FIXED_SIZE_VECTOR_DECLARE(name, type, size) \
    typedef mtsFixedSizeVector<type, size> name; \
    CMN_DECLARE_SERVICES_INSTANTIATION(name) \
    extern template class mtsFixedSizeVector<type, size>;
#define MTS_FIXED_SIZE_VECTOR_DECLARE_TYPE(word, type) \
    MTS_FIXED_SIZE_VECTOR_SIZES(MTS_FIXED_SIZE_VECTOR_DECLARE, word, type)
MTS_FIXED_SIZE_VECTOR_ELEMENT_TYPES(MTS_FIXED_SIZE_VECTOR_DECLARE_TYPE)
#undef MTS_FIXED_SIZE_VECTOR_DECLARE_TYPE
#undef MTS_FIXED_SIZE_VECTOR_DECLARE

#endif // _mtsFixedSizeVector_h
