/*
  Writable view of a rows x cols block of a matrix (or of any storage), with that storage's
  strides.  It never allocates or frees, and it becomes invalid when the viewed matrix is
  resized or destroyed, which it cannot detect.  A default-constructed view is 0 x 0,
  strides (1, 1), no data.

  Copy construction copies the binding; assignment to a view writes the viewed elements.
*/
#pragma once

#include <stdexcept>

#include <cmnLogLoD.h>
#include <cmnThrow.h>

#include <vctDynamicMatrixBase.h>
#include <vctDynamicMatrixRefOwner.h>

template <class _elementType>
class vctDynamicMatrixRef : public vctDynamicMatrixBase<vctDynamicMatrixRefOwner<_elementType>, _elementType> {
public:
    typedef vctDynamicMatrixRef<_elementType> ThisType;
    typedef vctDynamicMatrixBase<vctDynamicMatrixRefOwner<_elementType>, _elementType> BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);
    typedef typename BaseType::nsize_type nsize_type;

    vctDynamicMatrixRef() {}

    vctDynamicMatrixRef(const ThisType & other) = default;

    vctDynamicMatrixRef(size_type rows, size_type cols, stride_type rowStride, stride_type colStride, pointer data) {
        SetRef(rows, cols, rowStride, colStride, data);
    }

    // The block of size sizes at start of matrix; std::out_of_range when it does not fit.
    template <class _otherMatrixOwnerType>
    vctDynamicMatrixRef(vctDynamicMatrixBase<_otherMatrixOwnerType, value_type> & matrix,
                        const nsize_type & start, const nsize_type & sizes) {
        SetRef(matrix, start[0], start[1], sizes[0], sizes[1]);
    }

    void SetRef(size_type rows, size_type cols, stride_type rowStride, stride_type colStride, pointer data) {
        this->Matrix.SetRef(rows, cols, rowStride, colStride, data);
    }

    // Rows startRow .. startRow + rows - 1 and columns startCol .. startCol + cols - 1 of
    // matrix; throws std::out_of_range, keeping the previous binding, when they do not all
    // exist.
    template <class _otherMatrixOwnerType>
    void SetRef(vctDynamicMatrixBase<_otherMatrixOwnerType, value_type> & matrix,
                size_type startRow, size_type startCol, size_type rows, size_type cols) {
        if (!matrix.ValidBlock(startRow, startCol, rows, cols)) {
            cmnThrow(std::out_of_range("vctDynamicMatrixRef SetRef out of range"), CMN_LOG_LEVEL_INIT_ERROR);
        }
        SetRef(rows, cols, matrix.row_stride(), matrix.col_stride(), matrix.Pointer(startRow, startCol));
    }

    ThisType & operator=(const ThisType & other) {
        this->Assign(other);
        return *this;
    }

    template <class _otherMatrixOwnerType>
    ThisType & operator=(const vctDynamicConstMatrixBase<_otherMatrixOwnerType, value_type> & other) {
        this->Assign(other);
        return *this;
    }
};
