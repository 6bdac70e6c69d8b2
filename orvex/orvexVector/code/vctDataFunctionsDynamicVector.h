/*
  Data functions of dynamic vectors: the element count first (it is not a scalar), then
  elements 0 .. size - 1, each through its own data function.  Writers take the read-only
  base (owners and views), readers an owning vector, which takes the received count as its
  size (SetSize: storage replaced only when the count differs) before reading the
  elements.  The scalar count depends on the value, so it is never fixed.

  A received count is checked against what the stream still holds before the vector is
  resized: a count that cannot be honoured (an element takes at least one byte or
  character, a double 8 bytes in binary form) fails with std::runtime_error and leaves the
  vector as it was, rather than allocating for data that cannot come.
*/
#pragma once

#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <cmnLogLoD.h>
#include <cmnSerializeRaw.h>
#include <cmnThrow.h>

#include <vctDynamicVector.h>
#include <vctDataFunctionsElements.h>

// Refuses a received count larger than bytesPerElement-sized elements the stream still holds.
inline void vctDataCheckReceivedSize(std::istream & inputStream, std::size_t count, std::size_t bytesPerElement,
                                     const char * functionName)
{
    if (count > cmnDeSerializeRawBytesLeft(inputStream) / bytesPerElement) {
        cmnThrow(std::runtime_error(std::string(functionName)
                                    + "(vctDynamicVector): received size greater than the data left in the stream"),
                 CMN_LOG_LEVEL_INIT_ERROR);
    }
}

template <class _vectorOwnerType, class _elementType>
void cmnDataSerializeBinary(std::ostream & outputStream,
                            const vctDynamicConstVectorBase<_vectorOwnerType, _elementType> & data)
{
    cmnDataSerializeBinary(outputStream, data.size());
    vctDataFunctionsElements::SerializeBinary(outputStream, data.size(), vctDataFunctionsElements::VectorElements(data));
}

// The count in the sender's size_t width, then the elements.
template <class _elementType>
void cmnDataDeSerializeBinary(std::istream & inputStream, vctDynamicVector<_elementType> & data,
                              const cmnDataFormat & remoteFormat, const cmnDataFormat & localFormat)
{
    std::size_t size = 0;
    cmnDataDeSerializeBinary(inputStream, size, remoteFormat, localFormat);
    vctDataCheckReceivedSize(inputStream, size, std::is_floating_point<_elementType>::value ? sizeof(_elementType) : 1,
                             "cmnDataDeSerializeBinary");
    data.SetSize(size);
    vctDataFunctionsElements::DeSerializeBinary(inputStream, size, vctDataFunctionsElements::VectorElements(data),
                                                remoteFormat, localFormat);
}

// The count, then each element preceded by the delimiter.
template <class _vectorOwnerType, class _elementType>
void cmnDataSerializeText(std::ostream & outputStream,
                          const vctDynamicConstVectorBase<_vectorOwnerType, _elementType> & data,
                          const char delimiter)
{
    cmnDataSerializeText_size_t(outputStream, data.size(), delimiter);
    vctDataFunctionsElements::SerializeText(outputStream, data.size(), vctDataFunctionsElements::VectorElements(data),
                                            delimiter, true);
}

template <class _elementType>
void cmnDataDeSerializeText(std::istream & inputStream, vctDynamicVector<_elementType> & data, const char delimiter)
{
    std::size_t size = 0;
    cmnDataDeSerializeText_size_t(inputStream, size, delimiter);
    vctDataCheckReceivedSize(inputStream, size, 1, "cmnDataDeSerializeText");
    data.SetSize(size);
    vctDataFunctionsElements::DeSerializeText(inputStream, size, vctDataFunctionsElements::VectorElements(data),
                                              delimiter, "vctDynamicVector", true);
}

// D.size{s_t}, then D[i]{d} for each element, every one preceded by the delimiter.
template <class _vectorOwnerType, class _elementType>
std::string cmnDataSerializeDescription(const vctDynamicConstVectorBase<_vectorOwnerType, _elementType> & data,
                                        const char delimiter, const std::string & userDescription)
{
    std::stringstream description;
    description << userDescription << ".size{" << cmnDataSerializeDescription(data.size(), delimiter, "s_t") << "}";
    vctDataFunctionsElements::SerializeDescription(description, data.size(), vctDataFunctionsElements::VectorElements(data),
                                                   [](std::size_t index) { return index; },
                                                   delimiter, userDescription, true);
    return description.str();
}

template <class _vectorOwnerType, class _elementType>
bool cmnDataScalarNumberIsFixed(const vctDynamicConstVectorBase<_vectorOwnerType, _elementType> &)
{
    return false;
}

// 0 for an empty vector.
template <class _vectorOwnerType, class _elementType>
std::size_t cmnDataScalarNumber(const vctDynamicConstVectorBase<_vectorOwnerType, _elementType> & data)
{
    return vctDataFunctionsElements::ScalarNumber(data.size(), vctDataFunctionsElements::VectorElements(data));
}

template <class _vectorOwnerType, class _elementType>
bool vctDataFindScalarIndex(const vctDynamicConstVectorBase<_vectorOwnerType, _elementType> & data,
                            std::size_t index, std::size_t & elementIndex, std::size_t & inElementIndex)
{
    return vctDataFunctionsElements::FindScalarIndex(data.size(), vctDataFunctionsElements::VectorElements(data),
                                                     index, elementIndex, inElementIndex);
}

// D[i]{d} for the element holding the scalar; std::out_of_range beyond the last scalar.
template <class _vectorOwnerType, class _elementType>
std::string cmnDataScalarDescription(const vctDynamicConstVectorBase<_vectorOwnerType, _elementType> & data,
                                     const std::size_t index, const std::string & userDescription)
{
    return vctDataFunctionsElements::ScalarDescription(data.size(), vctDataFunctionsElements::VectorElements(data),
                                                       [](std::size_t position) { return position; },
                                                       index, userDescription, "vctDynamicVector");
}

template <class _vectorOwnerType, class _elementType>
double cmnDataScalar(const vctDynamicConstVectorBase<_vectorOwnerType, _elementType> & data, const std::size_t index)
{
    return vctDataFunctionsElements::Scalar(data.size(), vctDataFunctionsElements::VectorElements(data), index,
                                            "vctDynamicVector");
}
