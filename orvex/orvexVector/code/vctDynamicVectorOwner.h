/*
  Storage of a dynamic vector: an element count and one array of exactly that many
  elements made by array-new, or no array at all.

  Invariant: size() is 0 exactly when the data pointer is null.  The owner alone deletes
  its array (in Free, which the destructor, SetSize and the owning vector call); it is
  never copied, so no two owners ever share an array.  The elements are contiguous: the
  stride is the constant 1.
*/
#pragma once

#include <vctContainerTraits.h>

template <class _elementType>
class vctDynamicVectorOwner {
public:
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);

protected:
    size_type Size;
    pointer Data;

public:
    vctDynamicVectorOwner(): Size(0), Data(nullptr) {}

    vctDynamicVectorOwner(const vctDynamicVectorOwner &) = delete;
    vctDynamicVectorOwner & operator=(const vctDynamicVectorOwner &) = delete;

    ~vctDynamicVectorOwner() {
        Free();
    }

    size_type size() const {
        return Size;
    }

    static constexpr stride_type stride() {
        return 1;
    }

    // Pointer(0) of an empty vector is the null pointer.
    pointer Pointer(size_type index = 0) {
        return Data + index;
    }

    const_pointer Pointer(size_type index = 0) const {
        return Data + index;
    }

    // The contents survive only a call with the current size; new elements are
    // value-initialised (zero, false), so that no element ever holds a value its type cannot
    // have (a bool read from uninitialised memory).  The old array is released
    // before the new one is requested, so a failed allocation (std::bad_alloc, also when
    // size * sizeof(value_type) does not fit in a size_t) leaves the vector empty.
    void SetSize(size_type size) {
        if (size == Size) {
            return;
        }
        Free();
        pointer newData = (size == 0) ? nullptr : new value_type[size]();
        ExchangeStorage(size, newData);
    }

    void Free() {
        delete[] Data;
        Size = 0;
        Data = nullptr;
    }

    // Takes size and data as the new storage without releasing anything; returns the
    // previous data pointer, which the caller then owns.
    pointer ExchangeStorage(size_type size, pointer data) {
        pointer previous = Data;
        Size = size;
        Data = data;
        return previous;
    }
};
