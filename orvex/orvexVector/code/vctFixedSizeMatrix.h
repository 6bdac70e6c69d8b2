/*
  Owning fixed-size matrix: exactly its _rows * _cols elements inline, in row-major order
  (strides (_cols, 1), the default) or column-major order (strides (1, _rows)), with no
  header and no virtual table.  The default constructor writes nothing.

  Eye() is the process-wide identity constant of each instance, built on first use and
  only read afterwards.
*/
#pragma once

#include <vctFixedSizeMatrixBase.h>
#include <vctFixedSizeConstMatrixRef.h>
#include <vctFixedSizeMatrixRef.h>
#include <vctFixedSizeVector.h>

template <class _elementType, std::size_t _rows, std::size_t _cols, bool _rowMajor>
class vctFixedSizeMatrix
    : public vctFixedSizeMatrixBase<_rows, _cols,
                                    (_rowMajor ? static_cast<std::ptrdiff_t>(_cols) : 1),
                                    (_rowMajor ? 1 : static_cast<std::ptrdiff_t>(_rows)),
                                    _elementType, _elementType[_rows * _cols]> {
public:
    typedef vctFixedSizeMatrix<_elementType, _rows, _cols, _rowMajor> ThisType;
    typedef vctFixedSizeMatrixBase<_rows, _cols,
                                   (_rowMajor ? static_cast<std::ptrdiff_t>(_cols) : 1),
                                   (_rowMajor ? 1 : static_cast<std::ptrdiff_t>(_rows)),
                                   _elementType, _elementType[_rows * _cols]> BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);
    typedef vctFixedSizeMatrix<_elementType, _cols, _rows, _rowMajor> TransposeValueType;

    static constexpr bool IsRowMajor() {
        return _rowMajor;
    }

    vctFixedSizeMatrix() {}

    vctFixedSizeMatrix(const ThisType & other) = default;

    // Every element := value.
    explicit vctFixedSizeMatrix(const value_type & value) {
        this->SetAll(value);
    }

    // Element-wise copy of any matrix of the same dimensions: an owner of either storage
    // order, a view or a transposed view.
    template <stride_type _otherRowStride, stride_type _otherColStride, class _otherDataPtrType>
    vctFixedSizeMatrix(const vctFixedSizeConstMatrixBase<_rows, _cols, _otherRowStride, _otherColStride,
                                                         value_type, _otherDataPtrType> & other) {
        this->Assign(other);
    }

    // All elements in row order: two values, then exactly size() - 2 more, each converted
    // to the element type.
    template <class... _restTypes>
    vctFixedSizeMatrix(const value_type & element0, const value_type & element1, const _restTypes &... rest) {
        static_assert(BaseType::SIZE > 1, "this->size() > 1");
        static_assert(sizeof...(rest) == BaseType::SIZE - 2, "one value per element");
        this->at(0) = element0;
        this->at(1) = element1;
        typename BaseType::size_type index = 2;
        ((this->at(index++) = static_cast<value_type>(rest)), ...);
        (void)index;
    }

    ThisType & operator=(const ThisType & other) = default;

    template <stride_type _otherRowStride, stride_type _otherColStride, class _otherDataPtrType>
    ThisType & operator=(const vctFixedSizeConstMatrixBase<_rows, _cols, _otherRowStride, _otherColStride,
                                                           value_type, _otherDataPtrType> & other) {
        this->Assign(other);
        return *this;
    }

    // A new matrix of the same storage order holding the transpose.
    TransposeValueType Transpose() const {
        return TransposeValueType(this->TransposeRef());
    }

    // 1 on the diagonal, 0 elsewhere.  The constant is built completely, zeros then diagonal,
    // inside one thread-safe initialisation, so a concurrent first caller can never see it
    // half built; every call returns the same object.
    static const ThisType & Eye() {
        static const ThisType eye = []() {
            ThisType identity(value_type(0));
            identity.Diagonal().SetAll(value_type(1));
            return identity;
        }();
        return eye;
    }
};


// Free operators: each fills a default-constructed local row-major matrix (or vector)
// through the member of the same meaning and returns a copy of it, whatever the storage
// order of the operands.

template <std::size_t _rows, std::size_t _length, std::size_t _cols, class _elementType,
          std::ptrdiff_t _rowStride1, std::ptrdiff_t _colStride1, class _dataPtrType1,
          std::ptrdiff_t _rowStride2, std::ptrdiff_t _colStride2, class _dataPtrType2>
inline vctFixedSizeMatrix<_elementType, _rows, _cols>
operator*(const vctFixedSizeConstMatrixBase<_rows, _length, _rowStride1, _colStride1, _elementType, _dataPtrType1> & input1,
          const vctFixedSizeConstMatrixBase<_length, _cols, _rowStride2, _colStride2, _elementType, _dataPtrType2> & input2) {
    vctFixedSizeMatrix<_elementType, _rows, _cols> result;
    result.ProductOf(input1, input2);
    return result;
}

template <std::size_t _rows, std::size_t _cols, class _elementType,
          std::ptrdiff_t _rowStride1, std::ptrdiff_t _colStride1, class _dataPtrType1,
          std::ptrdiff_t _rowStride2, std::ptrdiff_t _colStride2, class _dataPtrType2>
inline vctFixedSizeMatrix<_elementType, _rows, _cols>
operator+(const vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride1, _colStride1, _elementType, _dataPtrType1> & input1,
          const vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride2, _colStride2, _elementType, _dataPtrType2> & input2) {
    vctFixedSizeMatrix<_elementType, _rows, _cols> result;
    result.SumOf(input1, input2);
    return result;
}

template <std::size_t _rows, std::size_t _cols, class _elementType,
          std::ptrdiff_t _rowStride1, std::ptrdiff_t _colStride1, class _dataPtrType1,
          std::ptrdiff_t _rowStride2, std::ptrdiff_t _colStride2, class _dataPtrType2>
inline vctFixedSizeMatrix<_elementType, _rows, _cols>
operator-(const vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride1, _colStride1, _elementType, _dataPtrType1> & input1,
          const vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride2, _colStride2, _elementType, _dataPtrType2> & input2) {
    vctFixedSizeMatrix<_elementType, _rows, _cols> result;
    result.DifferenceOf(input1, input2);
    return result;
}

template <std::size_t _rows, std::size_t _cols, class _elementType,
          std::ptrdiff_t _rowStride, std::ptrdiff_t _colStride, class _dataPtrType>
inline vctFixedSizeMatrix<_elementType, _rows, _cols>
operator*(const typename vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, _dataPtrType>::value_type & scalar,
          const vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, _dataPtrType> & input) {
    vctFixedSizeMatrix<_elementType, _rows, _cols> result;
    result.ProductOf(scalar, input);
    return result;
}

template <std::size_t _rows, std::size_t _cols, class _elementType,
          std::ptrdiff_t _rowStride, std::ptrdiff_t _colStride, class _dataPtrType>
inline vctFixedSizeMatrix<_elementType, _rows, _cols>
operator*(const vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, _dataPtrType> & input,
          const typename vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, _dataPtrType>::value_type & scalar) {
    vctFixedSizeMatrix<_elementType, _rows, _cols> result;
    result.ProductOf(input, scalar);
    return result;
}

template <std::size_t _rows, std::size_t _cols, class _elementType,
          std::ptrdiff_t _rowStride, std::ptrdiff_t _colStride, class _dataPtrType>
inline vctFixedSizeMatrix<_elementType, _rows, _cols>
operator/(const vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, _dataPtrType> & input,
          const typename vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, _dataPtrType>::value_type & scalar) {
    vctFixedSizeMatrix<_elementType, _rows, _cols> result;
    result.RatioOf(input, scalar);
    return result;
}

template <std::size_t _rows, std::size_t _cols, class _elementType,
          std::ptrdiff_t _rowStride, std::ptrdiff_t _colStride, class _matrixDataPtrType,
          std::ptrdiff_t _stride, class _vectorDataPtrType>
inline vctFixedSizeVector<_elementType, _rows>
operator*(const vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, _matrixDataPtrType> & matrix,
          const vctFixedSizeConstVectorBase<_cols, _stride, _elementType, _vectorDataPtrType> & input) {
    vctFixedSizeVector<_elementType, _rows> result;
    result.ProductOf(matrix, input);
    return result;
}
