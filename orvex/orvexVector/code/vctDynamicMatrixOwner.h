/*
  Storage of a dynamic matrix: one array of exactly rows * cols elements made by
  array-new (none when that product is 0), laid out row by row or column by column; the
  flag of the record is the storage order (true: row-major).

  A sized owner's strides always follow from its sizes and order: (cols, 1) row-major,
  (1, rows) column-major, so an owned matrix is always compact.  A fresh owner is 0 x 0,
  strides (0, 1), row-major, no data.  The owner alone deletes its array (Free); it is
  never copied, so no two owners ever share an array.
*/
#pragma once

#include <limits>
#include <new>

#include <vctDynamicMatrixStorageRecord.h>

template <class _elementType>
class vctDynamicMatrixOwner : public vctDynamicMatrixStorageRecord<_elementType> {
public:
    typedef vctDynamicMatrixStorageRecord<_elementType> BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);
    typedef typename BaseType::nsize_type nsize_type;
    typedef typename BaseType::nstride_type nstride_type;

protected:
    static nstride_type StridesFor(const nsize_type & sizes, bool rowMajor) {
        return rowMajor ? nstride_type(static_cast<stride_type>(sizes[1]), 1)
                        : nstride_type(1, static_cast<stride_type>(sizes[0]));
    }

public:
    vctDynamicMatrixOwner(): BaseType(nstride_type(0, 1), true) {}

    vctDynamicMatrixOwner(const vctDynamicMatrixOwner &) = delete;
    vctDynamicMatrixOwner & operator=(const vctDynamicMatrixOwner &) = delete;

    ~vctDynamicMatrixOwner() {
        Free();
    }

    bool StorageOrder() const {
        return this->Flag;
    }

    static constexpr bool IsCompact() {
        return true;
    }

    // The contents survive only a call with the same sizes and order; new elements are
    // value-initialised (zero, false), as those of a dynamic vector.  The old array is
    // released before the new one is requested, so a failed allocation (std::bad_alloc,
    // also when rows * cols elements do not fit in a size_t) leaves the matrix freed.
    void SetSize(const nsize_type & sizes, bool rowMajor) {
        if (sizes.Equal(this->Sizes) && (rowMajor == this->Flag)) {
            return;
        }
        Free();
        const size_type rows = sizes[0];
        const size_type cols = sizes[1];
        if ((cols != 0) && (rows > std::numeric_limits<size_type>::max() / cols)) {
            throw std::bad_array_new_length();
        }
        const size_type count = rows * cols;
        pointer newData = (count == 0) ? nullptr : new value_type[count]();
        ExchangeStorage(sizes, rowMajor, newData);
    }

    // Sizes (0, 0), no data; the strides become those of an empty matrix of the current
    // order: (0, 1) row-major, (1, 0) column-major.
    void Free() {
        delete[] this->Data;
        this->Sizes.Assign(nsize_type(0, 0));
        this->Strides = StridesFor(this->Sizes, this->Flag);
        this->Data = nullptr;
    }

    // Hands the array over to the caller, leaving this owner 0 x 0, row-major, without data
    // (the strides are left as they were).
    pointer Disown() {
        pointer data = this->Data;
        this->Sizes.Assign(nsize_type(0, 0));
        this->Flag = true;
        this->Data = nullptr;
        return data;
    }

    // Takes an array of sizes[0] * sizes[1] elements laid out in the given order, without
    // releasing anything; returns the previous data pointer, which the caller then owns.
    pointer ExchangeStorage(const nsize_type & sizes, bool rowMajor, pointer data) {
        pointer previous = this->Data;
        this->Sizes.Assign(sizes);
        this->Strides = StridesFor(sizes, rowMajor);
        this->Flag = rowMajor;
        this->Data = data;
        return previous;
    }
};
