/*
  Read-only view of a _rows x _cols block of elements that belongs to someone else,
  element (i, j) at p + i * _rowStride + j * _colStride.  It is exactly one pointer, to
  element (0, 0); it never allocates or frees, and the viewed storage must outlive it.
  Transposed views of matrices are of this type.
*/
#pragma once

#include <vctFixedSizeConstMatrixBase.h>

template <class _elementType, std::size_t _rows, std::size_t _cols,
          std::ptrdiff_t _rowStride, std::ptrdiff_t _colStride>
class vctFixedSizeConstMatrixRef
    : public vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, const _elementType *> {
public:
    typedef vctFixedSizeConstMatrixRef<_elementType, _rows, _cols, _rowStride, _colStride> ThisType;
    typedef vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, const _elementType *> BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);

    vctFixedSizeConstMatrixRef() {}

    explicit vctFixedSizeConstMatrixRef(const value_type * dataPointer) {
        SetRef(dataPointer);
    }

    // A view of all elements of a matrix or view of the same shape, owners included.
    template <class _otherDataPtrType>
    vctFixedSizeConstMatrixRef(const vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride, _colStride,
                                                                 value_type, _otherDataPtrType> & matrix) {
        SetRef(matrix.Pointer());
    }

    void SetRef(const value_type * dataPointer) {
        this->Data = dataPointer;
    }
};

#include <vctFixedSizeMatrix.h>
