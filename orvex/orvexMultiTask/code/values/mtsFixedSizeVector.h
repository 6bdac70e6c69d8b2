// Registered fixed-size vectors: a timestamped generic object that is itself a fixed-size vector
// ("mtsDouble3" is three doubles), with its registered instances.
#pragma once

#include <mtsGenericObjectWithValue.h>
#include <mtsRegisteredInstances.h>

#include <vctFixedSizeVector.h>

// Unlike the value proxy over the same vector ("mtsVct3"), the elements start at zero, print on a
// line of their own below the header, have one column each ("-v0", "-v1", ...) and travel one by
// one, so that a short read names the element type; the raw body is the same: the 10-byte
// header, then the N elements in their wire widths, no count.
template <class _elementType, std::size_t _size>
class mtsFixedSizeVector: public mtsGenericObjectWithValue<vctFixedSizeVector<_elementType, _size> >
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    mtsFixedSizeVector(void) {
        this->ZeroFill();
    }
};

// Element types: word of the registered names and element type.
#define MTS_FIXED_SIZE_VECTOR_ELEMENT_TYPES(action, argument) \
    action(argument, Double, double) \
    action(argument, Float, float) \
    action(argument, Int, int) \
    action(argument, UInt, unsigned int) \
    action(argument, Char, char) \
    action(argument, UChar, unsigned char) \
    action(argument, Bool, bool)

// action(name, class) for the six sizes of one element type: word + size.
#define MTS_FIXED_SIZE_VECTOR_SIZES(action, word, type) \
    action(mts##word##1, mtsFixedSizeVector<type, 1>) \
    action(mts##word##2, mtsFixedSizeVector<type, 2>) \
    action(mts##word##3, mtsFixedSizeVector<type, 3>) \
    action(mts##word##4, mtsFixedSizeVector<type, 4>) \
    action(mts##word##5, mtsFixedSizeVector<type, 5>) \
    action(mts##word##6, mtsFixedSizeVector<type, 6>)

#define MTS_FIXED_SIZE_VECTOR_TYPES(action) \
    MTS_FIXED_SIZE_VECTOR_ELEMENT_TYPES(MTS_FIXED_SIZE_VECTOR_SIZES, action)

MTS_FIXED_SIZE_VECTOR_TYPES(MTS_DECLARE_REGISTERED_INSTANCE)
