/*
  Read-only view of _size elements lying _stride elements apart inside another object (a
  row or column of a matrix, a column of a frame).  It is exactly one pointer, to its
  element 0; it never allocates, frees or copies the elements it shows, and the viewed
  object must outlive it.  A default-constructed view points nowhere until SetRef.
*/
#pragma once

#include <vctFixedSizeConstVectorBase.h>

template <class _elementType, std::size_t _size, std::ptrdiff_t _stride>
class vctFixedSizeConstVectorRef : public vctFixedSizeConstVectorBase<_size, _stride, _elementType, _elementType *> {
public:
    typedef vctFixedSizeConstVectorRef<_elementType, _size, _stride> ThisType;
    typedef vctFixedSizeConstVectorBase<_size, _stride, _elementType, _elementType *> BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);

    vctFixedSizeConstVectorRef() {}

    explicit vctFixedSizeConstVectorRef(const value_type * dataPointer) {
        SetRef(dataPointer);
    }

    // A view of all elements of a vector or view of the same shape (owning vectors
    // included), starting at its element 0.
    template <class _otherDataPtrType>
    vctFixedSizeConstVectorRef(const vctFixedSizeConstVectorBase<_size, _stride, value_type, _otherDataPtrType> & vector) {
        SetRef(vector.Pointer());
    }

    template <std::size_t _otherSize, class _otherDataPtrType>
    vctFixedSizeConstVectorRef(const vctFixedSizeConstVectorBase<_otherSize, _stride, value_type, _otherDataPtrType> & vector,
                               size_type startPosition) {
        SetRef(vector, startPosition);
    }

    void SetRef(const value_type * dataPointer) {
        // The view never writes through the pointer; it is stored non-const so that owners
        // and views of both kinds share one data holder type.
        this->Data = const_cast<value_type *>(dataPointer);
    }

    // Shows elements startPosition .. startPosition + _size - 1 of vector; throws
    // std::out_of_range, keeping the previous binding, when they do not all exist.
    template <std::size_t _otherSize, class _otherDataPtrType>
    void SetRef(const vctFixedSizeConstVectorBase<_otherSize, _stride, value_type, _otherDataPtrType> & vector,
                size_type startPosition) {
        this->ThrowUnlessValidRefRange(_otherSize, startPosition);
        SetRef(vector.Pointer(startPosition));
    }
};
