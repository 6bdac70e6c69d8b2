/*
  Data functions of fixed-size matrices and matrix views (rotation matrices included):
  the elements row by row, (0, 0), (0, 1), ... whatever the storage order, each through
  its own data function, and nothing else.  Writers take the read-only base, readers the
  writable one.

  An element is named by its row and column: D[i,j]{d}.  In a description delimited by
  ',' the two are separated by ':' instead, D[i:j]{d}, so that the names stay single
  fields; scalar names always use ','.
*/
#pragma once

#include <sstream>
#include <string>

#include <vctFixedSizeMatrix.h>
#include <vctDataFunctionsElements.h>

template <std::size_t _rows, std::size_t _cols, std::ptrdiff_t _rowStride, std::ptrdiff_t _colStride,
          class _elementType, class _dataPtrType>
void cmnDataSerializeBinary(std::ostream & outputStream,
                            const vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, _dataPtrType> & data)
{
    vctDataFunctionsElements::SerializeBinary(outputStream, _rows * _cols, vctDataFunctionsElements::MatrixElements(data));
}

template <std::size_t _rows, std::size_t _cols, std::ptrdiff_t _rowStride, std::ptrdiff_t _colStride,
          class _elementType, class _dataPtrType>
void cmnDataDeSerializeBinary(std::istream & inputStream,
                              vctFixedSizeMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, _dataPtrType> & data,
                              const cmnDataFormat & remoteFormat, const cmnDataFormat & localFormat)
{
    vctDataFunctionsElements::DeSerializeBinary(inputStream, _rows * _cols, vctDataFunctionsElements::MatrixElements(data),
                                                remoteFormat, localFormat);
}

// The elements in row order separated by the delimiter.
template <std::size_t _rows, std::size_t _cols, std::ptrdiff_t _rowStride, std::ptrdiff_t _colStride,
          class _elementType, class _dataPtrType>
void cmnDataSerializeText(std::ostream & outputStream,
                          const vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, _dataPtrType> & data,
                          const char delimiter)
{
    vctDataFunctionsElements::SerializeText(outputStream, _rows * _cols, vctDataFunctionsElements::MatrixElements(data),
                                            delimiter, false);
}

template <std::size_t _rows, std::size_t _cols, std::ptrdiff_t _rowStride, std::ptrdiff_t _colStride,
          class _elementType, class _dataPtrType>
void cmnDataDeSerializeText(std::istream & inputStream,
                            vctFixedSizeMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, _dataPtrType> & data,
                            const char delimiter)
{
    vctDataFunctionsElements::DeSerializeText(inputStream, _rows * _cols, vctDataFunctionsElements::MatrixElements(data),
                                              delimiter, "vctFixedSizeMatrixBase", false);
}

// D[0,0]{d}, D[0,1]{d}, ... in row order, separated by the delimiter (D[0:0]{d} ... when
// the delimiter is ',').
template <std::size_t _rows, std::size_t _cols, std::ptrdiff_t _rowStride, std::ptrdiff_t _colStride,
          class _elementType, class _dataPtrType>
std::string cmnDataSerializeDescription(const vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, _dataPtrType> & data,
                                        const char delimiter, const std::string & userDescription)
{
    const char * const separator = (delimiter == ',') ? ":" : ",";
    std::stringstream description;
    vctDataFunctionsElements::SerializeDescription(description, _rows * _cols, vctDataFunctionsElements::MatrixElements(data),
                                                   vctDataFunctionsElements::MatrixIndexText(_cols, separator),
                                                   delimiter, userDescription, false);
    return description.str();
}

template <std::size_t _rows, std::size_t _cols, std::ptrdiff_t _rowStride, std::ptrdiff_t _colStride,
          class _elementType, class _dataPtrType>
bool cmnDataScalarNumberIsFixed(const vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, _dataPtrType> & data)
{
    return cmnDataScalarNumberIsFixed(data.Element(0, 0));
}

template <std::size_t _rows, std::size_t _cols, std::ptrdiff_t _rowStride, std::ptrdiff_t _colStride,
          class _elementType, class _dataPtrType>
std::size_t cmnDataScalarNumber(const vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, _dataPtrType> & data)
{
    return vctDataFunctionsElements::ScalarNumber(_rows * _cols, vctDataFunctionsElements::MatrixElements(data));
}

// Row, column and index inside the element of the flat scalar index (elements taken in row
// order); false when the matrix has no such scalar.
template <std::size_t _rows, std::size_t _cols, std::ptrdiff_t _rowStride, std::ptrdiff_t _colStride,
          class _elementType, class _dataPtrType>
bool vctDataFindScalarIndex(const vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, _dataPtrType> & data,
                            std::size_t index, std::size_t & row, std::size_t & col, std::size_t & inElementIndex)
{
    std::size_t position = 0;
    if (!vctDataFunctionsElements::FindScalarIndex(_rows * _cols, vctDataFunctionsElements::MatrixElements(data),
                                                   index, position, inElementIndex)) {
        return false;
    }
    row = position / _cols;
    col = position % _cols;
    return true;
}

// D[i,j]{d} for the element holding the scalar; std::out_of_range beyond the last scalar.
template <std::size_t _rows, std::size_t _cols, std::ptrdiff_t _rowStride, std::ptrdiff_t _colStride,
          class _elementType, class _dataPtrType>
std::string cmnDataScalarDescription(const vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, _dataPtrType> & data,
                                     const std::size_t index, const std::string & userDescription)
{
    return vctDataFunctionsElements::ScalarDescription(_rows * _cols, vctDataFunctionsElements::MatrixElements(data),
                                                       vctDataFunctionsElements::MatrixIndexText(_cols, ","),
                                                       index, userDescription, "vctFixedSizeMatrix");
}

template <std::size_t _rows, std::size_t _cols, std::ptrdiff_t _rowStride, std::ptrdiff_t _colStride,
          class _elementType, class _dataPtrType>
double cmnDataScalar(const vctFixedSizeConstMatrixBase<_rows, _cols, _rowStride, _colStride, _elementType, _dataPtrType> & data,
                     const std::size_t index)
{
    return vctDataFunctionsElements::Scalar(_rows * _cols, vctDataFunctionsElements::MatrixElements(data), index,
                                            "vctFixedSizeMatrix");
}
