/*
  Read-only view of a rows x cols block of a matrix (or of any storage), with that
  storage's strides.  It never allocates, frees or writes, and it becomes invalid when the
  viewed matrix is resized or destroyed, which it cannot detect.  A default-constructed
  view is 0 x 0, strides (1, 1), no data.
*/
#pragma once

#include <stdexcept>

#include <cmnLogLoD.h>
#include <cmnThrow.h>

#include <vctDynamicConstMatrixBase.h>
#include <vctDynamicMatrixRefOwner.h>

template <class _elementType>
class vctDynamicConstMatrixRef
    : public vctDynamicConstMatrixBase<vctDynamicMatrixRefOwner<_elementType>, _elementType> {
public:
    typedef vctDynamicConstMatrixRef<_elementType> ThisType;
    typedef vctDynamicConstMatrixBase<vctDynamicMatrixRefOwner<_elementType>, _elementType> BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);
    typedef typename BaseType::nsize_type nsize_type;

    vctDynamicConstMatrixRef() {}

    vctDynamicConstMatrixRef(size_type rows, size_type cols, stride_type rowStride, stride_type colStride,
                             const_pointer data) {
        SetRef(rows, cols, rowStride, colStride, data);
    }

    // The whole of matrix.
    template <class _otherMatrixOwnerType>
    vctDynamicConstMatrixRef(const vctDynamicConstMatrixBase<_otherMatrixOwnerType, value_type> & matrix) {
        SetRef(matrix.rows(), matrix.cols(), matrix.row_stride(), matrix.col_stride(), matrix.Pointer());
    }

    // The block of size sizes at start of matrix; std::out_of_range when it does not fit.
    template <class _otherMatrixOwnerType>
    vctDynamicConstMatrixRef(const vctDynamicConstMatrixBase<_otherMatrixOwnerType, value_type> & matrix,
                             const nsize_type & start, const nsize_type & sizes) {
        SetRef(matrix, start[0], start[1], sizes[0], sizes[1]);
    }

    void SetRef(size_type rows, size_type cols, stride_type rowStride, stride_type colStride, const_pointer data) {
        // The view never writes through the pointer; it is stored non-const so that owners
        // and views of both kinds share one storage record.
        this->Matrix.SetRef(rows, cols, rowStride, colStride, const_cast<pointer>(data));
    }

    // Rows startRow .. startRow + rows - 1 and columns startCol .. startCol + cols - 1 of
    // matrix; throws std::out_of_range, keeping the previous binding, when they do not all
    // exist.
    template <class _otherMatrixOwnerType>
    void SetRef(const vctDynamicConstMatrixBase<_otherMatrixOwnerType, value_type> & matrix,
                size_type startRow, size_type startCol, size_type rows, size_type cols) {
        if (!matrix.ValidBlock(startRow, startCol, rows, cols)) {
            cmnThrow(std::out_of_range("vctDynamicConstMatrixRef SetRef out of range"), CMN_LOG_LEVEL_INIT_ERROR);
        }
        SetRef(rows, cols, matrix.row_stride(), matrix.col_stride(), matrix.Pointer(startRow, startCol));
    }
};
