// Value proxies over the vector library's containers: fixed-size vectors ("mtsVct3",
// "mtsVctFloat3", ...), the double matrices "mtsVct2x2" to "mtsVct4x4", dynamic vectors
// ("mtsVctDoubleVec", ...), the rotation "mtsVctMatRot3" and the frame "mtsVctFrm3".
#pragma once

#include <mtsGenericObjectProxy.h>
#include <mtsRegisteredInstances.h>

#include <vctDynamicVector.h>
#include <vctFixedSizeMatrix.h>
#include <vctFixedSizeVector.h>
#include <vctFrameBase.h>
#include <vctMatrixRotation3.h>
#include <vctSerializeRaw.h>

// Every instance is the value proxy template unchanged: the text form is the header, " Value: "
// and the container's own aligned text (12-character fields, precision 6 with the point shown,
// restored afterwards; a matrix or a frame runs over several lines); the container is one "-data"
// column, written in the container's text form; the raw body is the header, then the container as
// one raw element:
// - fixed-size vectors, matrices and the rotation: their elements in one block, row by row, with
//   no size (a vector of N elements of T is 10 + N * (wire width of T) bytes);
// - the frame: one block of the rotation's 9 doubles, then the translation's 3 (rotation first,
//   unlike the frame's own element-wise form);
// - dynamic vectors: the 8-byte count, then the elements; a count beyond what the stream holds is
//   refused before anything is allocated.
//
// Default values: the rotation and the frame are the identity, a dynamic vector is empty, and the
// elements of fixed-size vectors and matrices, which their own constructor leaves unset, are zero,
// so that a default value always has the same bytes.

// Element types of the fixed-size and dynamic vectors: the word of the fixed-size vectors' names
// (none for double), the word of the dynamic vectors' names, the element type.
#define MTS_VCT_ELEMENT_TYPES(action, argument) \
    action(argument, , Double, double) \
    action(argument, Float, Float, float) \
    action(argument, Long, Long, long) \
    action(argument, ULong, ULong, unsigned long) \
    action(argument, Int, Int, int) \
    action(argument, UInt, UInt, unsigned int) \
    action(argument, Short, Short, short) \
    action(argument, UShort, UShort, unsigned short) \
    action(argument, Char, Char, char) \
    action(argument, UChar, UChar, unsigned char) \
    action(argument, Bool, Bool, bool)

// action(name, payload...) for the nine fixed-size vectors of one element type, "mtsVct" + word + size.
#define MTS_VCT_FIXED_SIZE_VECTORS_OF(action, word, dynamicWord, type) \
    action(mtsVct##word##1, vctFixedSizeVector<type, 1>) \
    action(mtsVct##word##2, vctFixedSizeVector<type, 2>) \
    action(mtsVct##word##3, vctFixedSizeVector<type, 3>) \
    action(mtsVct##word##4, vctFixedSizeVector<type, 4>) \
    action(mtsVct##word##5, vctFixedSizeVector<type, 5>) \
    action(mtsVct##word##6, vctFixedSizeVector<type, 6>) \
    action(mtsVct##word##7, vctFixedSizeVector<type, 7>) \
    action(mtsVct##word##8, vctFixedSizeVector<type, 8>) \
    action(mtsVct##word##9, vctFixedSizeVector<type, 9>)

#define MTS_VCT_DYNAMIC_VECTOR_OF(action, word, dynamicWord, type) \
    action(mtsVct##dynamicWord##Vec, vctDynamicVector<type>)

// The payloads whose own default constructor leaves the elements unset: action(name, payload...).
#define MTS_VCT_FIXED_SIZE_VECTOR_TYPES(action) \
    MTS_VCT_ELEMENT_TYPES(MTS_VCT_FIXED_SIZE_VECTORS_OF, action)
#define MTS_VCT_MATRIX_TYPES(action) \
    action(mtsVct2x2, vctFixedSizeMatrix<double, 2, 2, VCT_ROW_MAJOR>) \
    action(mtsVct3x3, vctFixedSizeMatrix<double, 3, 3, VCT_ROW_MAJOR>) \
    action(mtsVct4x4, vctFixedSizeMatrix<double, 4, 4, VCT_ROW_MAJOR>)

// The payloads whose own default value is the proxy's.
#define MTS_VCT_SET_BY_DEFAULT_TYPES(action) \
    MTS_VCT_ELEMENT_TYPES(MTS_VCT_DYNAMIC_VECTOR_OF, action) \
    action(mtsVctMatRot3, vctMatrixRotation3<double, VCT_ROW_MAJOR>) \
    action(mtsVctFrm3, vctFrameBase<vctMatrixRotation3<double, VCT_ROW_MAJOR> >)

// The reference proxy is never built over these payloads and is only named as a source of copies.
#define MTS_VCT_DECLARE(name, ...) \
    MTS_DECLARE_REGISTERED_INSTANCE(name, mtsGenericObjectProxy<__VA_ARGS__>)
#define MTS_VCT_IMPLEMENT(name, ...) \
    MTS_IMPLEMENT_REGISTERED_INSTANCE(name, mtsGenericObjectProxy<__VA_ARGS__>)

// Fixed-size vectors and matrices start from zero in their proxies.
template <class _elementType, std::size_t _size>
struct mtsProxyZeroesDefaultValue<vctFixedSizeVector<_elementType, _size> >: std::true_type {};
template <class _elementType, std::size_t _rows, std::size_t _cols, bool _rowMajor>
struct mtsProxyZeroesDefaultValue<vctFixedSizeMatrix<_elementType, _rows, _cols, _rowMajor> >: std::true_type {};

MTS_VCT_FIXED_SIZE_VECTOR_TYPES(MTS_VCT_DECLARE)
MTS_VCT_MATRIX_TYPES(MTS_VCT_DECLARE)
MTS_VCT_SET_BY_DEFAULT_TYPES(MTS_VCT_DECLARE)
