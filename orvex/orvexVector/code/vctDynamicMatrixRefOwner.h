/*
  Storage record of a dynamic matrix view: sizes, strides and the address of element
  (0, 0) of storage that belongs to someone else; the flag of the record is compactness.

  The flag is recomputed whenever the record is set: true when the elements fill one
  unbroken run in one of the two orders (row stride 1 and column stride rows, or column
  stride 1 and row stride cols).  The record never allocates or frees; copying it makes a
  second view of the same elements.  A default record is 0 x 0, strides (1, 1), no data,
  not compact.
*/
#pragma once

#include <vctDynamicMatrixStorageRecord.h>

template <class _elementType>
class vctDynamicMatrixRefOwner : public vctDynamicMatrixStorageRecord<_elementType> {
public:
    typedef vctDynamicMatrixStorageRecord<_elementType> BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);
    typedef typename BaseType::nsize_type nsize_type;
    typedef typename BaseType::nstride_type nstride_type;

    vctDynamicMatrixRefOwner(): BaseType(nstride_type(1, 1), false) {
        SetRef(0, 0, 1, 1, nullptr);
    }

    void SetRef(size_type rows, size_type cols, stride_type rowStride, stride_type colStride, pointer data) {
        this->Sizes.Assign(nsize_type(rows, cols));
        this->Strides.Assign(nstride_type(rowStride, colStride));
        this->Data = data;
        this->Flag = ((rowStride == 1) && (colStride == static_cast<stride_type>(rows)))
            || ((colStride == 1) && (rowStride == static_cast<stride_type>(cols)));
    }

    bool IsCompact() const {
        return this->Flag;
    }

    // Row-major when stepping along a row is no longer than stepping down a column.
    bool StorageOrder() const {
        const stride_type rowStep = (this->Strides[1] < 0) ? -this->Strides[1] : this->Strides[1];
        const stride_type colStep = (this->Strides[0] < 0) ? -this->Strides[0] : this->Strides[0];
        return rowStep <= colStep;
    }
};
