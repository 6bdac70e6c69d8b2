/*
  Writable view of a _rows x _cols block of elements that belongs to someone else,
  element (i, j) at p + i * _rowStride + j * _colStride (the rotation block of a 4x4
  matrix is the view (3, 3, 4, 1)).  It is exactly one pointer, to element (0, 0); it never
  allocates or frees, and the viewed storage must outlive it.

  Copy construction copies the pointer; assignment to a view writes the viewed elements.
*/
#pragma once

#include <vctFixedSizeMatrixBase.h>
#include <vctFixedSizeConstMatrixRef.h>

template <class _elementType, std::size_t _rows, std::size_t _cols,
          std::ptrdiff_t _rowStride, std::ptrdiff_t _colStride>
class vctFixedSizeMatrixRef
    : public vctFixedSizeMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, _elementType *> {
public:
    typedef vctFixedSizeMatrixRef<_elementType, _rows, _cols, _rowStride, _colStride> ThisType;
    typedef vctFixedSizeMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, _elementType *> BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);
    typedef vctFixedSizeConstMatrixRef<_elementType, _rows, _cols, _rowStride, _colStride> ConstRefType;

    vctFixedSizeMatrixRef() {}

    vctFixedSizeMatrixRef(const ThisType & other) = default;

    explicit vctFixedSizeMatrixRef(value_type * dataPointer) {
        SetRef(dataPointer);
    }

    void SetRef(value_type * dataPointer) {
        this->Data = dataPointer;
    }

    // The same elements, read-only; nothing is copied but the pointer.
    ConstRefType AsConstRef() const {
        return ConstRefType(this->Pointer());
    }

    ThisType & operator=(const ThisType & other) {
        this->Assign(other);
        return *this;
    }

    template <stride_type _otherRowStride, stride_type _otherColStride, class _otherDataPtrType>
    ThisType & operator=(const vctFixedSizeConstMatrixBase<_rows, _cols, _otherRowStride, _otherColStride,
                                                           value_type, _otherDataPtrType> & other) {
        this->Assign(other);
        return *this;
    }
};

#include <vctFixedSizeMatrix.h>
