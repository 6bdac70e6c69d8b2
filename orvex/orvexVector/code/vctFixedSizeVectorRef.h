/*
  Writable view of _size elements lying _stride elements apart inside another object.  It
  is exactly one pointer, to its element 0; it never allocates or frees, and the viewed
  object must outlive it.  A default-constructed view points nowhere until SetRef.

  Copy construction copies the pointer (a second view of the same elements); assignment
  to a view writes the viewed elements, so that m.Row(0) = v changes the matrix.
*/
#pragma once

#include <vctFixedSizeVectorBase.h>
#include <vctFixedSizeConstVectorRef.h>

template <class _elementType, std::size_t _size, std::ptrdiff_t _stride>
class vctFixedSizeVectorRef : public vctFixedSizeVectorBase<_size, _stride, _elementType, _elementType *> {
public:
    typedef vctFixedSizeVectorRef<_elementType, _size, _stride> ThisType;
    typedef vctFixedSizeVectorBase<_size, _stride, _elementType, _elementType *> BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);
    typedef vctFixedSizeConstVectorRef<_elementType, _size, _stride> ConstRefType;

    vctFixedSizeVectorRef() {}

    vctFixedSizeVectorRef(const ThisType & other) = default;

    explicit vctFixedSizeVectorRef(value_type * dataPointer) {
        SetRef(dataPointer);
    }

    template <std::size_t _otherSize, class _otherDataPtrType>
    vctFixedSizeVectorRef(vctFixedSizeVectorBase<_otherSize, _stride, value_type, _otherDataPtrType> & vector,
                          size_type startPosition) {
        SetRef(vector, startPosition);
    }

    void SetRef(value_type * dataPointer) {
        this->Data = dataPointer;
    }

    // Shows elements startPosition .. startPosition + _size - 1 of vector; throws
    // std::out_of_range, keeping the previous binding, when they do not all exist.
    template <std::size_t _otherSize, class _otherDataPtrType>
    void SetRef(vctFixedSizeVectorBase<_otherSize, _stride, value_type, _otherDataPtrType> & vector,
                size_type startPosition) {
        this->ThrowUnlessValidRefRange(_otherSize, startPosition);
        SetRef(vector.Pointer(startPosition));
    }

    // The same elements, read-only; nothing is copied but the pointer.
    ConstRefType AsConstRef() const {
        return ConstRefType(this->Pointer());
    }

    ThisType & operator=(const ThisType & other) {
        this->Assign(other);
        return *this;
    }

    template <stride_type _otherStride, class _otherDataPtrType>
    ThisType & operator=(const vctFixedSizeConstVectorBase<_size, _otherStride, value_type, _otherDataPtrType> & other) {
        this->Assign(other);
        return *this;
    }
};
