/*
  Storage record of a dynamic vector view: element count, stride (in elements) and the
  address of element 0 of storage that belongs to someone else.  Element i lies at
  data + i * stride.  The record never allocates or frees; copying it makes a second view
  of the same elements.
*/
#pragma once

#include <vctContainerTraits.h>

template <class _elementType>
class vctDynamicVectorRefOwner {
public:
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);

protected:
    size_type Size;
    stride_type Stride;
    pointer Data;

public:
    vctDynamicVectorRefOwner(): Size(0), Stride(1), Data(nullptr) {}

    void SetRef(size_type size, pointer data, stride_type stride) {
        Size = size;
        Stride = stride;
        Data = data;
    }

    size_type size() const {
        return Size;
    }

    stride_type stride() const {
        return Stride;
    }

    pointer Pointer(size_type index = 0) {
        return Data + static_cast<difference_type>(index) * Stride;
    }

    const_pointer Pointer(size_type index = 0) const {
        return Data + static_cast<difference_type>(index) * Stride;
    }
};
