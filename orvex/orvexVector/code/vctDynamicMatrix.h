/*
  Matrix whose numbers of rows and columns are chosen at run time, owning one heap array of
  rows * cols elements laid out row by row (the default) or column by column.

  Every copy allocates its own array; the copy constructor keeps the source's layout.
  SetSize keeps storage and contents only when sizes and order are unchanged; resize keeps
  the overlapping top-left block and sets every new element to 0.  A constructor that fails
  after allocating releases the array before the exception leaves it.
*/
#pragma once

#include <algorithm>
#include <istream>

#include <vctDynamicMatrixBase.h>
#include <vctDynamicMatrixOwner.h>
#include <vctForwardDeclarations.h>

template <class _elementType>
class vctDynamicMatrix : public vctDynamicMatrixBase<vctDynamicMatrixOwner<_elementType>, _elementType> {
public:
    typedef vctDynamicMatrix<_elementType> ThisType;
    typedef vctDynamicMatrixBase<vctDynamicMatrixOwner<_elementType>, _elementType> BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);
    typedef typename BaseType::nsize_type nsize_type;

    // 0 x 0, row-major, no storage.
    vctDynamicMatrix() {}

    // Elements value-initialised: zero.
    vctDynamicMatrix(size_type rows, size_type cols, bool rowMajor = VCT_ROW_MAJOR) {
        SetSize(rows, cols, rowMajor);
    }

    vctDynamicMatrix(size_type rows, size_type cols, const value_type & value, bool rowMajor) {
        SetSize(rows, cols, rowMajor);
        this->SetAll(value);
    }

    explicit vctDynamicMatrix(const nsize_type & sizes, bool rowMajor = VCT_ROW_MAJOR) {
        this->Matrix.SetSize(sizes, rowMajor);
    }

    // Same sizes and storage order as other, then Assign.
    vctDynamicMatrix(const ThisType & other): BaseType() {
        SetSize(other.rows(), other.cols(), other.StorageOrder());
        this->Assign(other);
    }

    // A copy of any dynamic matrix or view of the same element type, in its storage order.
    template <class _otherMatrixOwnerType>
    explicit vctDynamicMatrix(const vctDynamicConstMatrixBase<_otherMatrixOwnerType, value_type> & other) {
        SetSize(other.rows(), other.cols(), other.StorageOrder());
        this->Assign(other);
    }

    // Takes the source's sizes, keeps this matrix's storage order, then Assign.
    ThisType & operator=(const ThisType & other) {
        SetSize(other.rows(), other.cols());
        this->Assign(other);
        return *this;
    }

    template <class _otherMatrixOwnerType>
    ThisType & operator=(const vctDynamicConstMatrixBase<_otherMatrixOwnerType, value_type> & other) {
        SetSize(other.rows(), other.cols());
        this->Assign(other);
        return *this;
    }

    void SetSize(size_type rows, size_type cols, bool rowMajor) {
        this->Matrix.SetSize(nsize_type(rows, cols), rowMajor);
    }

    // Keeps the current storage order.
    void SetSize(size_type rows, size_type cols) {
        SetSize(rows, cols, this->StorageOrder());
    }

    // Content-keeping size change: the block of min(rows) x min(cols) elements at (0, 0)
    // keeps its values, every other element is 0, the storage order is kept.  The new
    // array is filled before the old one is released, so a failure leaves this matrix as
    // it was.  Both arrays have the same storage order, so the block is copied as runs
    // that are contiguous in both: its rows (row-major) or its columns (column-major).
    void resize(size_type rows, size_type cols) {
        const nsize_type newSizes(rows, cols);
        if (newSizes.Equal(this->sizes())) {
            return;
        }
        const bool rowMajor = this->StorageOrder();
        ThisType temporary(newSizes, rowMajor);   // elements value-initialised: zero
        const size_type overlapRows = std::min(rows, this->rows());
        const size_type overlapCols = std::min(cols, this->cols());
        const size_type runs = rowMajor ? overlapRows : overlapCols;
        const size_type runLength = rowMajor ? overlapCols : overlapRows;
        const std::ptrdiff_t sourceStep = rowMajor ? this->row_stride() : this->col_stride();
        const std::ptrdiff_t destinationStep = rowMajor ? temporary.row_stride() : temporary.col_stride();
        const_pointer source = this->Pointer();
        pointer destination = temporary.Pointer();
        for (size_type run = 0; run < runs; ++run, source += sourceStep, destination += destinationStep) {
            for (size_type index = 0; index < runLength; ++index) {
                destination[index] = source[index];
            }
        }
        this->Matrix.Free();
        this->Matrix.ExchangeStorage(newSizes, rowMajor, temporary.Matrix.Disown());
    }

    // Reads rows and cols, takes them with SetSize in this matrix's own storage order, then
    // reads the elements row by row into their logical places.
    void DeSerializeRaw(std::istream & inputStream) {
        vctContainerRaw::DeSerializeDynamicMatrix(inputStream, *this);
    }
};
