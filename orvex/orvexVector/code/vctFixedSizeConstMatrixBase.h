/*
  Read-only operations of every fixed-size matrix and matrix view.

  Element (i, j) lies at data + i * _rowStride + j * _colStride, data being the first
  element of an owner's inline array or the pointer a view holds; the data holder is the
  only member and nothing is virtual.  Dimensions and strides are template constants.

  Every whole-matrix loop (copies, sums, reductions, products, the linear index of at()
  and the iterators) walks rows outer and columns inner, whatever the storage order.
  Only at() checks its index; Pointer, Element, Row and Column trust the caller.  Views
  handed out (Row, Column, Diagonal, TransposeRef) point into this matrix and must not
  outlive it.

  The headers of the fixed-size matrix family include each other so that any one of them
  brings the whole family.
*/
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>

#include <cmnLogLoD.h>
#include <cmnThrow.h>
#include <cmnTypeTraits.h>

#include <vctForwardDeclarations.h>
#include <vctContainerTraits.h>
#include <vctFixedSizeConstVectorRef.h>
#include <vctFixedSizeMatrixLoopEngines.h>
#include <vctFixedStrideMatrixIterator.h>
#include <vctAbsolute.h>
#include <vctContainerRaw.h>
#include <vctContainerText.h>
#include <vctOpMaximum.h>

template <std::size_t _rows, std::size_t _cols, std::ptrdiff_t _rowStride, std::ptrdiff_t _colStride,
          class _elementType, class _dataPtrType>
class vctFixedSizeConstMatrixBase {
    static_assert((_rows > 0) && (_cols > 0), "a fixed-size matrix has at least one element");

public:
    typedef vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, _dataPtrType> ThisType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);

    static constexpr size_type ROWS = _rows;
    static constexpr size_type COLS = _cols;
    static constexpr size_type SIZE = _rows * _cols;
    static constexpr size_type DIAGONAL_LENGTH = (_rows < _cols) ? _rows : _cols;
    static constexpr stride_type ROWSTRIDE = _rowStride;
    static constexpr stride_type COLSTRIDE = _colStride;
    static constexpr stride_type DIAGONAL_STRIDE = _rowStride + _colStride;

    typedef vctFixedStrideMatrixConstIterator<value_type, _colStride, _cols, _rowStride> const_iterator;
    typedef vctFixedStrideMatrixIterator<value_type, _colStride, _cols, _rowStride> iterator;

    typedef vctFixedSizeConstVectorRef<value_type, _cols, _colStride> ConstRowRefType;
    typedef vctFixedSizeConstVectorRef<value_type, _rows, _rowStride> ConstColumnRefType;
    typedef vctFixedSizeConstVectorRef<value_type, DIAGONAL_LENGTH, DIAGONAL_STRIDE> ConstDiagonalRefType;
    typedef vctFixedSizeVectorRef<value_type, _cols, _colStride> RowRefType;
    typedef vctFixedSizeVectorRef<value_type, _rows, _rowStride> ColumnRefType;
    typedef vctFixedSizeVectorRef<value_type, DIAGONAL_LENGTH, DIAGONAL_STRIDE> DiagonalRefType;
    typedef vctFixedSizeConstMatrixRef<value_type, _cols, _rows, _colStride, _rowStride> ConstTransposeRefType;

    typedef vctFixedSizeVector<value_type, _cols> RowValueType;
    typedef vctFixedSizeVector<value_type, _rows> ColumnValueType;
    typedef vctFixedSizeMatrix<value_type, _rows, _cols, VCT_ROW_MAJOR> MatrixValueType;


protected:
    _dataPtrType Data;

public:
    static constexpr size_type rows() {
        return _rows;
    }

    static constexpr size_type cols() {
        return _cols;
    }

    static constexpr size_type size() {
        return SIZE;
    }

    static constexpr stride_type row_stride() {
        return _rowStride;
    }

    static constexpr stride_type col_stride() {
        return _colStride;
    }

    static constexpr bool ValidIndex(size_type index) {
        return index < SIZE;
    }

    void ThrowUnlessValidIndex(size_type index) const {
        if (!ValidIndex(index)) {
            cmnThrow(std::out_of_range("vctFixedSizeMatrix: Invalid index"), CMN_LOG_LEVEL_INIT_ERROR);
        }
    }

    const_pointer Pointer() const {
        return Data;
    }

    const_pointer Pointer(size_type rowIndex, size_type colIndex) const {
        return Data + static_cast<difference_type>(rowIndex) * _rowStride
            + static_cast<difference_type>(colIndex) * _colStride;
    }

    const_reference Element(size_type rowIndex, size_type colIndex) const {
        return *Pointer(rowIndex, colIndex);
    }

    const_iterator begin() const {
        return const_iterator(Pointer(), 0);
    }

    // begin() advanced by SIZE: the first element of the row after the last.
    const_iterator end() const {
        return const_iterator(Pointer() + static_cast<difference_type>(_rows) * _rowStride, 0);
    }

    // Element of linear index in row order: (index / COLS, index % COLS).
    const_reference at(size_type index) const {
        ThrowUnlessValidIndex(index);
        return *(begin() + static_cast<difference_type>(index));
    }

    ConstRowRefType Row(size_type rowIndex) const {
        return ConstRowRefType(Pointer(rowIndex, 0));
    }

    ConstColumnRefType Column(size_type colIndex) const {
        return ConstColumnRefType(Pointer(0, colIndex));
    }

    ConstDiagonalRefType Diagonal() const {
        return ConstDiagonalRefType(Pointer());
    }

    // The same elements seen with the strides exchanged.
    ConstTransposeRefType TransposeRef() const {
        return ConstTransposeRefType(Pointer());
    }

    // Largest absolute value, starting from the most negative finite value.
    value_type MaxAbsElement() const {
        return vctFixedSizeMatrixLoopEngines::ScalarFromMatrix<vctOpMaximum<value_type>, vctAbsolute<value_type> >::Run(*this);
    }

    // True when the largest absolute element of (this - other), formed in a row-major
    // matrix, is at most the tolerance (equality passes).
    template <stride_type _otherRowStride, stride_type _otherColStride, class _otherDataPtrType>
    bool AlmostEqual(const vctFixedSizeConstMatrixBase<_rows, _cols, _otherRowStride, _otherColStride, value_type, _otherDataPtrType> & other,
                     const value_type & tolerance = cmnTypeTraits<value_type>::Tolerance()) const {
        MatrixValueType difference;
        difference.DifferenceOf(*this, other);
        return difference.MaxAbsElement() <= tolerance;
    }

    // One line per row, each element right-aligned in 12 characters with precision 6 and
    // showpoint, one space between elements, std::endl between rows and none after the
    // last; the stream's width, precision and showpoint are restored afterwards.
    void ToStream(std::ostream & outputStream) const {
        vctContainerText::MatrixToStream(outputStream, *this);
    }

    // One delimited list in row order: values with the stream's format, or the column
    // names prefix-m0_0, prefix-m0_1, ...
    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ', bool headerOnly = false,
                     const std::string & headerPrefix = "") const {
        vctContainerText::MatrixToStreamRaw(outputStream, *this, delimiter, headerOnly, headerPrefix);
    }

    // The elements' raw forms row by row, whatever the storage order; no sizes.
    void SerializeRaw(std::ostream & outputStream) const {
        vctContainerRaw::SerializeMatrixElements(outputStream, *this);
    }
};

template <std::size_t _rows, std::size_t _cols, std::ptrdiff_t _rowStride, std::ptrdiff_t _colStride,
          class _elementType, class _dataPtrType>
inline std::ostream & operator<<(std::ostream & outputStream,
                                 const vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride, _colStride,
                                                                   _elementType, _dataPtrType> & matrix) {
    matrix.ToStream(outputStream);
    return outputStream;
}

#include <vctFixedSizeMatrix.h>
