/*
  Declarations of the vector and matrix class templates, with their default template
  arguments, so that each header can name the others without including them.  Sizes are
  size_t and strides ptrdiff_t (in elements): templates that deduce these parameters must
  use the same types.
*/
#pragma once

#include <cstddef>

// Storage orders of fixed-size matrices: element (i, j) of a row-major matrix is at
// i * cols + j, of a column-major one at i + j * rows.
constexpr bool VCT_ROW_MAJOR = true;
constexpr bool VCT_COL_MAJOR = false;

template <std::size_t _size, std::ptrdiff_t _stride, class _elementType, class _dataPtrType>
class vctFixedSizeConstVectorBase;

template <std::size_t _size, std::ptrdiff_t _stride, class _elementType, class _dataPtrType>
class vctFixedSizeVectorBase;

template <class _elementType, std::size_t _size>
class vctFixedSizeVector;

template <class _elementType, std::size_t _size, std::ptrdiff_t _stride>
class vctFixedSizeConstVectorRef;

template <class _elementType, std::size_t _size, std::ptrdiff_t _stride>
class vctFixedSizeVectorRef;

template <std::size_t _level>
class vctFixedSizeVectorRecursiveEngines;

template <std::size_t _rows, std::size_t _cols, std::ptrdiff_t _rowStride, std::ptrdiff_t _colStride,
          class _elementType, class _dataPtrType>
class vctFixedSizeConstMatrixBase;

template <std::size_t _rows, std::size_t _cols, std::ptrdiff_t _rowStride, std::ptrdiff_t _colStride,
          class _elementType, class _dataPtrType>
class vctFixedSizeMatrixBase;

template <class _elementType, std::size_t _rows, std::size_t _cols, bool _rowMajor = VCT_ROW_MAJOR>
class vctFixedSizeMatrix;

template <class _elementType, std::size_t _rows, std::size_t _cols,
          std::ptrdiff_t _rowStride, std::ptrdiff_t _colStride>
class vctFixedSizeConstMatrixRef;

template <class _elementType, std::size_t _rows, std::size_t _cols,
          std::ptrdiff_t _rowStride, std::ptrdiff_t _colStride>
class vctFixedSizeMatrixRef;

template <class _elementType, std::ptrdiff_t _colStride, std::size_t _numColumns, std::ptrdiff_t _rowStride>
class vctFixedStrideMatrixConstIterator;

template <class _elementType, std::ptrdiff_t _colStride, std::size_t _numColumns, std::ptrdiff_t _rowStride>
class vctFixedStrideMatrixIterator;

class vctFixedSizeMatrixLoopEngines;
