/*
  Writing operations of fixed-size matrices and writable matrix views.

  The destination is the object the member is called on; members that write return it,
  except SetAll (the value stored).  Element-wise members read only element (i, j) of their
  operands before writing element (i, j), so the destination may also be an operand; the
  product may not (it throws, see vctFixedSizeMatrixLoopEngines).
*/
#pragma once

#include <istream>
#include <utility>

#include <vctFixedSizeConstMatrixBase.h>
#include <vctFixedSizeVectorRef.h>
#include <vctOpAddition.h>
#include <vctOpAssign.h>
#include <vctOpDivision.h>
#include <vctOpIdentity.h>
#include <vctOpMultiplication.h>
#include <vctOpSubtraction.h>

template <std::size_t _rows, std::size_t _cols, std::ptrdiff_t _rowStride, std::ptrdiff_t _colStride,
          class _elementType, class _dataPtrType>
class vctFixedSizeMatrixBase
    : public vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, _dataPtrType> {
public:
    typedef vctFixedSizeMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, _dataPtrType> ThisType;
    typedef vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, _dataPtrType> BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);
    typedef typename BaseType::iterator iterator;
    typedef typename BaseType::RowRefType RowRefType;
    typedef typename BaseType::ColumnRefType ColumnRefType;
    typedef typename BaseType::DiagonalRefType DiagonalRefType;

    using BaseType::Pointer;
    using BaseType::Element;
    using BaseType::begin;
    using BaseType::end;
    using BaseType::at;
    using BaseType::Row;
    using BaseType::Column;
    using BaseType::Diagonal;

    pointer Pointer() {
        return this->Data;
    }

    pointer Pointer(size_type rowIndex, size_type colIndex) {
        return this->Data + static_cast<difference_type>(rowIndex) * _rowStride
            + static_cast<difference_type>(colIndex) * _colStride;
    }

    reference Element(size_type rowIndex, size_type colIndex) {
        return *Pointer(rowIndex, colIndex);
    }

    iterator begin() {
        return iterator(Pointer(), 0);
    }

    iterator end() {
        return iterator(Pointer() + static_cast<difference_type>(_rows) * _rowStride, 0);
    }

    reference at(size_type index) {
        this->ThrowUnlessValidIndex(index);
        return *(begin() + static_cast<difference_type>(index));
    }

    RowRefType Row(size_type rowIndex) {
        return RowRefType(Pointer(rowIndex, 0));
    }

    ColumnRefType Column(size_type colIndex) {
        return ColumnRefType(Pointer(0, colIndex));
    }

    DiagonalRefType Diagonal() {
        return DiagonalRefType(Pointer());
    }

    // Element-wise copy in row order from a matrix of the same dimensions, any strides.
    template <stride_type _otherRowStride, stride_type _otherColStride, class _otherDataPtrType>
    ThisType & Assign(const vctFixedSizeConstMatrixBase<_rows, _cols, _otherRowStride, _otherColStride, value_type, _otherDataPtrType> & other) {
        vctFixedSizeMatrixLoopEngines::MatrixFromMatrix<vctOpIdentity<value_type> >::Run(*this, other);
        return *this;
    }

    // Assign(e0, e1, ...): exactly one value per element, in row order, each converted to
    // the element type.
    template <class... _restTypes>
    ThisType & Assign(const value_type & element0, const _restTypes &... rest) {
        static_assert(sizeof...(rest) == BaseType::SIZE - 1, "one value per element");
        AssignInRowOrder(std::make_index_sequence<BaseType::SIZE>(), element0, static_cast<value_type>(rest)...);
        return *this;
    }

private:
    // Element k of the list goes to (k / _cols, k % _cols), in list order; the positions are
    // compile-time constants, so the stores need no iterator.
    template <std::size_t... _indices, class... _valueTypes>
    void AssignInRowOrder(std::index_sequence<_indices...>, const _valueTypes &... values) {
        ((Element(_indices / _cols, _indices % _cols) = values), ...);
    }

public:

    // Every element := value; returns the value.
    value_type SetAll(const value_type & value) {
        vctFixedSizeMatrixLoopEngines::MatrixFromScalar<vctOpAssign<value_type> >::Run(*this, value);
        return value;
    }

    // Exchanges (i, j) and (j, i) for i < j, row by row: (0, 1), (0, 2), ..., (1, 2), ...
    ThisType & TransposeSelf() {
        static_assert(_rows == _cols, "only a square matrix transposes in place");
        for (size_type row = 0; row < _rows; ++row) {
            for (size_type col = row + 1; col < _cols; ++col) {
                const value_type temporary = Element(row, col);
                Element(row, col) = Element(col, row);
                Element(col, row) = temporary;
            }
        }
        return *this;
    }

    // this := input1 * input2.  Throws std::runtime_error, writing nothing, when this matrix
    // starts at the first element of either input.
    template <std::size_t _otherLength,
              stride_type _otherRowStride1, stride_type _otherColStride1, class _otherDataPtrType1,
              stride_type _otherRowStride2, stride_type _otherColStride2, class _otherDataPtrType2>
    ThisType & ProductOf(const vctFixedSizeConstMatrixBase<_rows, _otherLength, _otherRowStride1, _otherColStride1, value_type, _otherDataPtrType1> & input1,
                         const vctFixedSizeConstMatrixBase<_otherLength, _cols, _otherRowStride2, _otherColStride2, value_type, _otherDataPtrType2> & input2) {
        vctFixedSizeMatrixLoopEngines::Product::Run(*this, input1, input2);
        return *this;
    }

    template <stride_type _otherRowStride1, stride_type _otherColStride1, class _otherDataPtrType1,
              stride_type _otherRowStride2, stride_type _otherColStride2, class _otherDataPtrType2>
    ThisType & SumOf(const vctFixedSizeConstMatrixBase<_rows, _cols, _otherRowStride1, _otherColStride1, value_type, _otherDataPtrType1> & input1,
                     const vctFixedSizeConstMatrixBase<_rows, _cols, _otherRowStride2, _otherColStride2, value_type, _otherDataPtrType2> & input2) {
        vctFixedSizeMatrixLoopEngines::MatrixFromMatrices<vctOpAddition<value_type> >::Run(*this, input1, input2);
        return *this;
    }

    template <stride_type _otherRowStride1, stride_type _otherColStride1, class _otherDataPtrType1,
              stride_type _otherRowStride2, stride_type _otherColStride2, class _otherDataPtrType2>
    ThisType & DifferenceOf(const vctFixedSizeConstMatrixBase<_rows, _cols, _otherRowStride1, _otherColStride1, value_type, _otherDataPtrType1> & input1,
                            const vctFixedSizeConstMatrixBase<_rows, _cols, _otherRowStride2, _otherColStride2, value_type, _otherDataPtrType2> & input2) {
        vctFixedSizeMatrixLoopEngines::MatrixFromMatrices<vctOpSubtraction<value_type> >::Run(*this, input1, input2);
        return *this;
    }

    // element (i, j) := scalar * input(i, j)
    template <stride_type _otherRowStride, stride_type _otherColStride, class _otherDataPtrType>
    ThisType & ProductOf(const value_type & scalar,
                         const vctFixedSizeConstMatrixBase<_rows, _cols, _otherRowStride, _otherColStride, value_type, _otherDataPtrType> & input) {
        vctFixedSizeMatrixLoopEngines::MatrixFromScalarMatrix<vctOpMultiplication<value_type> >::Run(*this, scalar, input);
        return *this;
    }

    // element (i, j) := input(i, j) * scalar
    template <stride_type _otherRowStride, stride_type _otherColStride, class _otherDataPtrType>
    ThisType & ProductOf(const vctFixedSizeConstMatrixBase<_rows, _cols, _otherRowStride, _otherColStride, value_type, _otherDataPtrType> & input,
                         const value_type & scalar) {
        vctFixedSizeMatrixLoopEngines::MatrixFromMatrixScalar<vctOpMultiplication<value_type> >::Run(*this, input, scalar);
        return *this;
    }

    // element (i, j) := input(i, j) / scalar
    template <stride_type _otherRowStride, stride_type _otherColStride, class _otherDataPtrType>
    ThisType & RatioOf(const vctFixedSizeConstMatrixBase<_rows, _cols, _otherRowStride, _otherColStride, value_type, _otherDataPtrType> & input,
                       const value_type & scalar) {
        vctFixedSizeMatrixLoopEngines::MatrixFromMatrixScalar<vctOpDivision<value_type> >::Run(*this, input, scalar);
        return *this;
    }

    // Reads the elements' raw forms row by row into their logical places; after a failure
    // the elements before the failing one hold the values read.
    void DeSerializeRaw(std::istream & inputStream) {
        vctContainerRaw::DeSerializeMatrixElements(inputStream, *this);
    }
};


// Matrix times vector, declared with the vectors: the output vector and the input are seen
// as one-column matrices (row stride = the vector's stride) and multiplied by the product
// engine, whose base-pointer test then also covers output == input.
template <std::size_t _size, std::ptrdiff_t _stride, class _elementType, class _dataPtrType>
template <std::size_t _otherCols, std::ptrdiff_t _otherMatrixRowStride, std::ptrdiff_t _otherMatrixColStride,
          class _otherMatrixDataPtrType, std::ptrdiff_t _otherInputStride, class _otherInputDataPtrType>
inline typename vctFixedSizeVectorBase<_size, _stride, _elementType, _dataPtrType>::ThisType &
vctFixedSizeVectorBase<_size, _stride, _elementType, _dataPtrType>::ProductOf(
    const vctFixedSizeConstMatrixBase<_size, _otherCols, _otherMatrixRowStride, _otherMatrixColStride,
                                      _elementType, _otherMatrixDataPtrType> & matrix,
    const vctFixedSizeConstVectorBase<_otherCols, _otherInputStride, _elementType, _otherInputDataPtrType> & input) {
    vctFixedSizeMatrixRef<_elementType, _size, 1, _stride, 1> outputMatrix(this->Pointer());
    const vctFixedSizeConstMatrixRef<_elementType, _otherCols, 1, _otherInputStride, 1> inputMatrix(input.Pointer());
    vctFixedSizeMatrixLoopEngines::Product::Run(outputMatrix, matrix, inputMatrix);
    return *this;
}

#include <vctFixedSizeMatrix.h>
