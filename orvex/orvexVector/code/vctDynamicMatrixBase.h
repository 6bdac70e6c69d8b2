/*
  Writing operations of dynamic matrices and writable dynamic matrix views.

  Copies never resize: Assign needs a source with the same rows and cols (otherwise it
  throws and writes nothing).  It takes raw memory copies when vctFastCopy allows it
  (block-copyable element type, equal size pairs, layouts contiguous in the same
  direction) and the element loop of vctDynamicMatrixLoopEngines otherwise; either way
  element (i, j) receives element (i, j), whatever the two storage orders.
*/
#pragma once

#include <vctDynamicConstMatrixBase.h>
#include <vctDynamicVector.h>
#include <vctDynamicVectorRef.h>
#include <vctFastCopy.h>
#include <vctOpAssign.h>
#include <vctOpIdentity.h>

template <class _matrixOwnerType, class _elementType>
class vctDynamicMatrixBase : public vctDynamicConstMatrixBase<_matrixOwnerType, _elementType> {
public:
    typedef vctDynamicMatrixBase<_matrixOwnerType, _elementType> ThisType;
    typedef vctDynamicConstMatrixBase<_matrixOwnerType, _elementType> BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);
    typedef vctDynamicVectorRef<_elementType> RowRefType;

    using BaseType::Pointer;
    using BaseType::Element;

    pointer Pointer() {
        return this->Matrix.Pointer();
    }

    pointer Pointer(size_type rowIndex, size_type colIndex) {
        return Pointer() + static_cast<difference_type>(rowIndex) * this->row_stride()
            + static_cast<difference_type>(colIndex) * this->col_stride();
    }

    reference Element(size_type rowIndex, size_type colIndex) {
        return *Pointer(rowIndex, colIndex);
    }

    // View of the cols() elements of a row, stepping by the column stride; the row index
    // is not checked.
    RowRefType Row(size_type rowIndex) {
        return RowRefType(this->cols(), Pointer(rowIndex, 0), this->col_stride());
    }

    template <class _otherMatrixOwnerType>
    bool CanUseMemcpy(const vctDynamicConstMatrixBase<_otherMatrixOwnerType, value_type> & source) const {
        return vctFastCopy::CanUseMemcpy(*this, source);
    }

    template <class _otherMatrixOwnerType>
    bool CopyMatrix(const vctDynamicConstMatrixBase<_otherMatrixOwnerType, value_type> & source, bool performChecks) {
        return vctFastCopy::CopyMatrix(*this, source, performChecks);
    }

    // Element-wise copy from a matrix or view of the same rows and cols; std::runtime_error
    // "vctDynamicMatrixLoopEngines: Sizes of matrices don't match" otherwise.
    template <class _otherMatrixOwnerType>
    ThisType & Assign(const vctDynamicConstMatrixBase<_otherMatrixOwnerType, value_type> & other) {
        if constexpr (vctFastCopy::IsBlockCopyable<value_type>::value) {
            if (CanUseMemcpy(other)) {
                CopyMatrix(other, false);
                return *this;
            }
        }
        vctDynamicMatrixLoopEngines::CopyElements<vctOpIdentity<value_type> >(*this, other);
        return *this;
    }

    // Every element := value (one flat run when compact, else row by row); returns the value.
    value_type SetAll(const value_type & value) {
        vctDynamicMatrixLoopEngines::AssignScalar<vctOpAssign<value_type> >(*this, value);
        return value;
    }
};

#include <vctDynamicMatrix.h>
#include <vctDynamicMatrixRef.h>
#include <vctDynamicConstMatrixRef.h>
