/*
  Writable view of size() elements lying stride() elements apart inside storage that
  belongs to someone else (a row or column of a fixed-size matrix, a row of a dynamic
  matrix).  It never allocates or frees, and the viewed storage must outlive it.  A
  default-constructed view shows nothing (size 0, stride 1, no data).

  Copy construction copies the binding (a second view of the same elements); assignment
  to a view writes the viewed elements and never changes the binding.
*/
#pragma once

#include <stdexcept>

#include <cmnLogLoD.h>
#include <cmnThrow.h>

#include <vctDynamicVectorBase.h>
#include <vctDynamicVectorRefOwner.h>
#include <vctForwardDeclarations.h>

template <class _elementType>
class vctDynamicVectorRef : public vctDynamicVectorBase<vctDynamicVectorRefOwner<_elementType>, _elementType> {
public:
    typedef vctDynamicVectorRef<_elementType> ThisType;
    typedef vctDynamicVectorBase<vctDynamicVectorRefOwner<_elementType>, _elementType> BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);

    vctDynamicVectorRef() {}

    vctDynamicVectorRef(const ThisType & other) = default;

    vctDynamicVectorRef(size_type size, pointer data, stride_type stride = 1) {
        SetRef(size, data, stride);
    }

    // Elements startPosition .. N - 1 of a fixed-size vector or view of N elements, with
    // its stride; std::out_of_range when startPosition is beyond N.
    template <std::size_t _otherSize, std::ptrdiff_t _otherStride, class _otherDataPtrType>
    vctDynamicVectorRef(vctFixedSizeVectorBase<_otherSize, _otherStride, value_type, _otherDataPtrType> & vector,
                        size_type startPosition = 0) {
        SetRef(vector, startPosition);
    }

    // The same over a fixed-size writable view, which may be a temporary (m.Column(1)):
    // the elements it designates stay writable whatever the constness of the view object.
    template <std::size_t _otherSize, std::ptrdiff_t _otherStride>
    vctDynamicVectorRef(const vctFixedSizeVectorRef<value_type, _otherSize, _otherStride> & view,
                        size_type startPosition = 0) {
        SetRef(view, startPosition);
    }

    void SetRef(size_type size, pointer data, stride_type stride = 1) {
        this->Vector.SetRef(size, data, stride);
    }

    template <std::size_t _otherSize, std::ptrdiff_t _otherStride, class _otherDataPtrType>
    void SetRef(vctFixedSizeVectorBase<_otherSize, _otherStride, value_type, _otherDataPtrType> & vector,
                size_type startPosition = 0) {
        SetFixedSizeRef(_otherSize, vector.Pointer(), _otherStride, startPosition);
    }

    template <std::size_t _otherSize, std::ptrdiff_t _otherStride>
    void SetRef(const vctFixedSizeVectorRef<value_type, _otherSize, _otherStride> & view, size_type startPosition = 0) {
        SetFixedSizeRef(_otherSize, const_cast<pointer>(view.Pointer()), _otherStride, startPosition);
    }

private:
    void SetFixedSizeRef(size_type fixedSize, pointer data, stride_type stride, size_type startPosition) {
        if (startPosition > fixedSize) {
            cmnThrow(std::out_of_range("vctDynamicVectorRef SetRef out of range"), CMN_LOG_LEVEL_INIT_ERROR);
        }
        const size_type size = fixedSize - startPosition;
        SetRef(size, (size == 0) ? nullptr : data + static_cast<difference_type>(startPosition) * stride, stride);
    }

public:
    ThisType & operator=(const ThisType & other) {
        this->Assign(other);
        return *this;
    }

    template <class _otherVectorOwnerType>
    ThisType & operator=(const vctDynamicConstVectorBase<_otherVectorOwnerType, value_type> & other) {
        this->Assign(other);
        return *this;
    }
};
