/*
  Read-only operations of every fixed-size vector and vector view.

  The only member is the data holder: an inline array of _size elements for owning
  vectors, a pointer to element 0 for views.  Element i lies _stride elements after element
  i - 1; size and stride are template constants, never stored.  Nothing here is virtual,
  so an owning vector is exactly its elements and a view exactly one pointer.

  Only at() checks its index; Pointer, Element and operator[] trust the caller.  Every
  element loop runs through vctFixedSizeVectorRecursiveEngines (ascending index order,
  left-associated reductions rounded at every step).
*/
#pragma once

#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>

#include <cmnLogLoD.h>
#include <cmnThrow.h>
#include <cmnTypeTraits.h>

#include <vctForwardDeclarations.h>
#include <vctContainerTraits.h>
#include <vctFixedSizeVectorRecursiveEngines.h>
#include <vctAbsolute.h>
#include <vctContainerRaw.h>
#include <vctContainerText.h>
#include <vctOpAddition.h>
#include <vctOpAnd.h>
#include <vctOpEqual.h>
#include <vctOpIdentity.h>
#include <vctOpLesser.h>
#include <vctOpMultiplication.h>
#include <vctOpSquare.h>

template <std::size_t _size, std::ptrdiff_t _stride, class _elementType, class _dataPtrType>
class vctFixedSizeConstVectorBase {
    static_assert(_size > 0, "a fixed-size vector has at least one element");

public:
    typedef vctFixedSizeConstVectorBase<_size, _stride, _elementType, _dataPtrType> ThisType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);

    static constexpr size_type SIZE = _size;
    static constexpr stride_type STRIDE = _stride;

    typedef vctFixedSizeVector<value_type, _size> VectorValueType;
    typedef vctFixedSizeConstVectorRef<value_type, _size, _stride> ConstRefType;
    typedef vctFixedSizeVectorRecursiveEngines<_size> Engines;

protected:
    _dataPtrType Data;

    // For the SetRef forms of the views: elements startPosition .. startPosition + _size - 1
    // of a vector of sourceSize elements must all exist.
    static void ThrowUnlessValidRefRange(size_type sourceSize, size_type startPosition) {
        if ((startPosition > sourceSize) || (sourceSize - startPosition < _size)) {
            cmnThrow(std::out_of_range("vctFixedSizeConstVectorRef SetRef out of range"), CMN_LOG_LEVEL_INIT_ERROR);
        }
    }

public:
    static constexpr size_type size() {
        return _size;
    }

    static constexpr stride_type stride() {
        return _stride;
    }

    static constexpr bool IsCompact() {
        return _stride == 1;
    }

    static constexpr bool ValidIndex(size_type index) {
        return index < _size;
    }

    void ThrowUnlessValidIndex(size_type index) const {
        if (!ValidIndex(index)) {
            cmnThrow(std::out_of_range("vctFixedSizeVector: Invalid index"), CMN_LOG_LEVEL_INIT_ERROR);
        }
    }

    const_pointer Pointer(size_type index = 0) const {
        return Data + static_cast<difference_type>(index) * _stride;
    }

    const_reference Element(size_type index) const {
        return *Pointer(index);
    }

    const_reference operator[](size_type index) const {
        return *Pointer(index);
    }

    const_reference at(size_type index) const {
        ThrowUnlessValidIndex(index);
        return *Pointer(index);
    }

    const_reference X() const {
        static_assert(_size > 0, "_size > 0");
        return *Pointer(0);
    }

    const_reference Y() const {
        static_assert(_size > 1, "_size > 1");
        return *Pointer(1);
    }

    const_reference Z() const {
        static_assert(_size > 2, "_size > 2");
        return *Pointer(2);
    }

    // True when every element equals the element of the same index of other.
    template <stride_type _otherStride, class _otherDataPtrType>
    bool Equal(const vctFixedSizeConstVectorBase<_size, _otherStride, value_type, _otherDataPtrType> & other) const {
        return Engines::template ScalarFromVectors<vctOpAnd<bool>, vctOpEqual<value_type> >::Run(*this, other);
    }

    template <stride_type _otherStride, class _otherDataPtrType>
    bool operator==(const vctFixedSizeConstVectorBase<_size, _otherStride, value_type, _otherDataPtrType> & other) const {
        return Equal(other);
    }

    template <stride_type _otherStride, class _otherDataPtrType>
    bool operator!=(const vctFixedSizeConstVectorBase<_size, _otherStride, value_type, _otherDataPtrType> & other) const {
        return !Equal(other);
    }

    // True when every element is strictly less than scalar (false for a not-a-number).
    bool Lesser(const value_type & scalar) const {
        return Engines::template ScalarFromVectorScalar<vctOpAnd<bool>, vctOpLesser<value_type> >::Run(*this, scalar);
    }

    // ((0 + a0 b0) + a1 b1) + ...
    template <stride_type _otherStride, class _otherDataPtrType>
    value_type DotProduct(const vctFixedSizeConstVectorBase<_size, _otherStride, value_type, _otherDataPtrType> & other) const {
        return Engines::template ScalarFromVectors<vctOpAddition<value_type>, vctOpMultiplication<value_type> >::Run(*this, other);
    }

    // ((0 + x0 x0) + x1 x1) + ...
    value_type NormSquare() const {
        return Engines::template ScalarFromVector<vctOpAddition<value_type>, vctOpSquare<value_type> >::Run(*this);
    }

    // The root is taken in double, then rounded to the element type.
    value_type Norm() const {
        return static_cast<value_type>(std::sqrt(static_cast<double>(NormSquare())));
    }

    // Strict: a distance from 1 equal to the tolerance is not normalised, nor is a
    // not-a-number norm.
    bool IsNormalized(const value_type & tolerance = cmnTypeTraits<value_type>::Tolerance()) const {
        const value_type difference = static_cast<value_type>(Norm() - value_type(1));
        return vctAbsolute<value_type>::Operate(difference) < tolerance;
    }

    // ((1 x0) x1) ...
    value_type ProductOfElements() const {
        return Engines::template ScalarFromVector<vctOpMultiplication<value_type>, vctOpIdentity<value_type> >::Run(*this);
    }

    // Each element right-aligned in 12 characters with precision 6 and showpoint, one space
    // between elements, no line end; the stream's width, precision and showpoint are
    // restored afterwards.
    void ToStream(std::ostream & outputStream) const {
        vctContainerText::VectorToStream(outputStream, *this);
    }

    // Delimited values with the stream's format, or the column names prefix-v0, ...
    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ', bool headerOnly = false,
                     const std::string & headerPrefix = "") const {
        vctContainerText::VectorToStreamRaw(outputStream, *this, delimiter, headerOnly, headerPrefix);
    }

    // The elements' raw forms in index order, no count.
    void SerializeRaw(std::ostream & outputStream) const {
        vctContainerRaw::SerializeVectorElements(outputStream, *this);
    }
};

template <std::size_t _size, std::ptrdiff_t _stride, class _elementType, class _dataPtrType>
inline std::ostream & operator<<(std::ostream & outputStream,
                                 const vctFixedSizeConstVectorBase<_size, _stride, _elementType, _dataPtrType> & vector) {
    vector.ToStream(outputStream);
    return outputStream;
}
