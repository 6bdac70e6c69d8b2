/*
  The four fields every dynamic matrix storage holds, in this order: the size pair (rows,
  cols), the stride pair (row stride, column stride), one flag whose meaning the derived
  storage gives (storage order of an owner, compactness of a view) and the address of
  element (0, 0).  Element (i, j) lies at data + i * row stride + j * column stride.  This
  class only reads them; vctDynamicMatrixOwner and vctDynamicMatrixRefOwner set them.
*/
#pragma once

#include <vctContainerTraits.h>
#include <vctFixedSizeVector.h>

template <class _elementType>
class vctDynamicMatrixStorageRecord {
public:
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);
    typedef vctFixedSizeVector<size_type, 2> nsize_type;
    typedef vctFixedSizeVector<stride_type, 2> nstride_type;

protected:
    nsize_type Sizes;
    nstride_type Strides;
    bool Flag;
    pointer Data;

    vctDynamicMatrixStorageRecord(const nstride_type & strides, bool flag)
        : Sizes(0, 0), Strides(strides), Flag(flag), Data(nullptr) {}

public:
    size_type rows() const {
        return Sizes[0];
    }

    size_type cols() const {
        return Sizes[1];
    }

    size_type size() const {
        return Sizes[0] * Sizes[1];
    }

    const nsize_type & sizes() const {
        return Sizes;
    }

    const nstride_type & strides() const {
        return Strides;
    }

    stride_type row_stride() const {
        return Strides[0];
    }

    stride_type col_stride() const {
        return Strides[1];
    }

    pointer Pointer() {
        return Data;
    }

    const_pointer Pointer() const {
        return Data;
    }
};
