/*
  Data functions of fixed-size vectors and vector views: elements 0 .. size - 1, each
  through its own data function, and nothing else (no count: the size is part of the
  type).  Writers take the read-only base, readers the writable one.
*/
#pragma once

#include <sstream>
#include <string>

#include <vctFixedSizeVector.h>
#include <vctDataFunctionsElements.h>

// Turns a fixed-size vector into binary, text or column names, reads it back, and addresses its
// contents as one flat list of scalars. Each function hands the compile-time size and an accessor
// built on the vector to vctDataFunctionsElements, which loops over the elements and calls the
// same-named function for the element type, so a vector of vectors recurses. As no count goes into
// the stream, the reader must use the same size as the writer. The scalar functions share one
// index mapping, so a given index means the same scalar in the name and in the value.
template <std::size_t _size, std::ptrdiff_t _stride, class _elementType, class _dataPtrType>
void cmnDataSerializeBinary(std::ostream & outputStream,
                            const vctFixedSizeConstVectorBase<_size, _stride, _elementType, _dataPtrType> & data)
{
    vctDataFunctionsElements::SerializeBinary(outputStream, _size,
                                              vctDataFunctionsElements::VectorElements(data));
}

// Overwrites the elements in place, in the order the writer sent them. The vector is taken by
// non-const reference, so a view has to be a named object, not a temporary.
template <std::size_t _size, std::ptrdiff_t _stride, class _elementType, class _dataPtrType>
void cmnDataDeSerializeBinary(std::istream & inputStream,
                              vctFixedSizeVectorBase<_size, _stride, _elementType, _dataPtrType> & data,
                              const cmnDataFormat & remoteFormat, const cmnDataFormat & localFormat)
{
    vctDataFunctionsElements::DeSerializeBinary(inputStream, _size,
                                                vctDataFunctionsElements::VectorElements(data),
                                                remoteFormat, localFormat);
}

// The elements separated by the delimiter.
template <std::size_t _size, std::ptrdiff_t _stride, class _elementType, class _dataPtrType>
void cmnDataSerializeText(std::ostream & outputStream,
                          const vctFixedSizeConstVectorBase<_size, _stride, _elementType, _dataPtrType> & data,
                          const char delimiter)
{
    // False because no count precedes the elements: three elements get two delimiters, none in
    // front. Nested vectors stay flat: two vectors of three doubles give six fields and five
    // delimiters.
    vctDataFunctionsElements::SerializeText(outputStream, _size,
                                            vctDataFunctionsElements::VectorElements(data),
                                            delimiter, false);
}

template <std::size_t _size, std::ptrdiff_t _stride, class _elementType, class _dataPtrType>
void cmnDataDeSerializeText(std::istream & inputStream,
                            vctFixedSizeVectorBase<_size, _stride, _elementType, _dataPtrType> & data,
                            const char delimiter)
{
    // The last argument must match the one in cmnDataSerializeText; with true, a delimiter would
    // be expected before the first element and the read would go out of step.
    vctDataFunctionsElements::DeSerializeText(inputStream, _size,
                                              vctDataFunctionsElements::VectorElements(data),
                                              delimiter, "vctFixedSizeVectorBase", false);
}

// D[0]{d}, D[1]{d}, ... separated by the delimiter.
template <std::size_t _size, std::ptrdiff_t _stride, class _elementType, class _dataPtrType>
std::string cmnDataSerializeDescription(const vctFixedSizeConstVectorBase<_size, _stride, _elementType, _dataPtrType> & data,
                                        const char delimiter, const std::string & userDescription)
{
    std::stringstream description;
    // The index is printed as it is: unlike a matrix's row and column pair it holds no comma, so
    // it needs no other form when the delimiter is ','.
    vctDataFunctionsElements::SerializeDescription(description, _size,
                                                   vctDataFunctionsElements::VectorElements(data),
                                                   [](std::size_t index) { return index; },
                                                   delimiter, userDescription, false);
    return description.str();
}

template <std::size_t _size, std::ptrdiff_t _stride, class _elementType, class _dataPtrType>
bool cmnDataScalarNumberIsFixed(const vctFixedSizeConstVectorBase<_size, _stride, _elementType, _dataPtrType> & data)
{
    // The element count is part of the type, so only the element type can make the total vary:
    // false for elements that are dynamic vectors, for instance.
    return cmnDataScalarNumberIsFixed(data.Element(0));
}

template <std::size_t _size, std::ptrdiff_t _stride, class _elementType, class _dataPtrType>
std::size_t cmnDataScalarNumber(const vctFixedSizeConstVectorBase<_size, _stride, _elementType, _dataPtrType> & data)
{
    // Three elements of 2 scalars each, fixed, give 3 * 2 = 6 from the first element alone;
    // dynamic elements of 2, 0 and 3 scalars are summed to 5.
    return vctDataFunctionsElements::ScalarNumber(_size,
                                                  vctDataFunctionsElements::VectorElements(data));
}

// Element and index inside it of the flat scalar index; false when the vector has no such
// scalar.
template <std::size_t _size, std::ptrdiff_t _stride, class _elementType, class _dataPtrType>
bool vctDataFindScalarIndex(const vctFixedSizeConstVectorBase<_size, _stride, _elementType, _dataPtrType> & data,
                            std::size_t index, std::size_t & elementIndex, std::size_t & inElementIndex)
{
    // With three elements of 2 fixed scalars, index 5 gives element 5 / 2 = 2 and inner index 5 %
    // 2 = 1, while index 6 gives false as 6 / 2 reaches the size.
    return vctDataFunctionsElements::FindScalarIndex(_size,
                                                     vctDataFunctionsElements::VectorElements(data),
                                                     index, elementIndex, inElementIndex);
}

// D[i]{d} for the element holding the scalar; std::out_of_range beyond the last scalar.
template <std::size_t _size, std::ptrdiff_t _stride, class _elementType, class _dataPtrType>
std::string cmnDataScalarDescription(const vctFixedSizeConstVectorBase<_size, _stride, _elementType, _dataPtrType> & data,
                                     const std::size_t index, const std::string & userDescription)
{
    // Nested elements nest in the name: for three vectors of two doubles, index 5 of D is
    // D[2]{d[1]{d}}.
    return vctDataFunctionsElements::ScalarDescription(_size, vctDataFunctionsElements::VectorElements(data),
                                                       [](std::size_t position) { return position; },
                                                       index, userDescription, "vctFixedSizeVector");
}

// Finds the element as cmnDataScalarDescription does, then asks it for its inner scalar as a
// double; an index past the last scalar throws std::out_of_range.
template <std::size_t _size, std::ptrdiff_t _stride, class _elementType, class _dataPtrType>
double cmnDataScalar(const vctFixedSizeConstVectorBase<_size, _stride, _elementType, _dataPtrType> & data,
                     const std::size_t index)
{
    return vctDataFunctionsElements::Scalar(_size, vctDataFunctionsElements::VectorElements(data), index, "vctFixedSizeVector");
}
