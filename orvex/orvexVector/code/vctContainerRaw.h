/*
  The raw byte forms shared by every vector and matrix kind: each element through the raw
  element encoder of its type (cmnSerializeRaw / cmnDeSerializeRaw), one at a time, in
  index order for vectors and row by row for matrices, so that the bytes never depend on
  strides, storage order or the width an element has in memory.  Dynamic containers put
  their sizes first, as 8-byte unsigned values.

  Elements whose wire image is their memory image (cmnSerializeRawIsMemoryImage: double,
  float, int, ...; not long, whose wire width is fixed, nor bool, which is normalised) go
  as one block when they are contiguous in that order: a vector of unit stride, a matrix
  stored row by row without gaps.  The bytes, the error texts and what a short read leaves
  are those of the element loop.

  Vectors of any one-block element type (bool and long included) also go as one block
  straight into or out of a string or text buffer (cmnSerializeRawStream) when the whole of
  it fits or is there, every element fits its wire width and, for a dynamic vector read
  with its count, the count is the vector's size (so that nothing is allocated between the
  count and the elements); otherwise the element loop runs, so that failures are those of
  the elements.

  Reading a dynamic container checks its element count against the bytes the stream can
  still deliver before anything is allocated; a size that cannot be honoured fails with
  the size decoder's text and leaves the container as it was.  Stream failures are
  reported by the element encoders; the elements read before a failure keep their new
  values.
*/
#pragma once

#include <climits>
#include <cstddef>
#include <cstring>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>

#include <cmnLogLoD.h>
#include <cmnSerializeRaw.h>
#include <cmnThrow.h>

class vctContainerRaw {
    typedef unsigned long long WireSizeType;

    [[noreturn]] static void RaiseSizeError() {
        cmnThrow(std::runtime_error("cmnDeSerializeSizeRaw: received size greater than maximum supported on this configuration"),
                 CMN_LOG_LEVEL_INIT_ERROR);
    }

    // function(element) for every element, in index order.
    template <class _vectorType, class _function>
    static void ForEachVectorElement(_vectorType & vector, _function function) {
        const std::size_t size = vector.size();
        for (std::size_t index = 0; index < size; ++index) {
            function(vector.Element(index));
        }
    }

    // function(element) for every element, row by row.
    template <class _matrixType, class _function>
    static void ForEachMatrixElement(_matrixType & matrix, _function function) {
        const std::size_t rows = matrix.rows();
        const std::size_t cols = matrix.cols();
        for (std::size_t row = 0; row < rows; ++row) {
            for (std::size_t col = 0; col < cols; ++col) {
                function(matrix.Element(row, col));
            }
        }
    }

    template <class _containerType>
    static constexpr bool ElementsAreMemoryImages() {
        return cmnSerializeRawIsMemoryImage<typename _containerType::value_type>::VALUE;
    }

    template <class _vectorType>
    static bool IsOneBlock(const _vectorType & vector) {
        return vector.stride() == 1;
    }

    // Row by row without gaps: the order of the raw form.
    template <class _matrixType>
    static bool IsOneBlockRowByRow(const _matrixType & matrix) {
        return (matrix.col_stride() == 1)
            && ((matrix.rows() <= 1) || (matrix.row_stride() == static_cast<typename _matrixType::stride_type>(matrix.cols())));
    }

    template <class _containerType>
    static constexpr bool ElementsAreBlocks() {
        return cmnSerializeRawWire<typename _containerType::value_type>::IS_BLOCK;
    }

    // The wire images of all elements, after the count when withCount, straight into the stream's
    // buffer (cmnSerializeRawStream::WriteDirect). False, with nothing written, when an element
    // does not fit its wire width or the stream cannot take the block directly: the element
    // writers then run and fail as they always did.
    template <class _vectorType>
    static bool WriteVectorDirect(std::ostream & outputStream, const _vectorType & vector, const bool withCount) {
        typedef typename _vectorType::value_type ElementType;
        typedef cmnSerializeRawWire<ElementType> Wire;
        const std::size_t size = vector.size();
        if (size > static_cast<std::size_t>(INT_MAX) / sizeof(typename Wire::WireType)) {
            return false;
        }
        if constexpr (!ElementsAreMemoryImages<_vectorType>()) {
            for (std::size_t index = 0; index < size; ++index) {
                if (!Wire::Fits(vector.Element(index))) {
                    return false;
                }
            }
        }
        const std::streamsize bytes = static_cast<std::streamsize>((withCount ? sizeof(WireSizeType) : 0)
                                                                   + size * sizeof(typename Wire::WireType));
        return cmnSerializeRawStream::WriteDirect(outputStream, bytes, [&](char * position) {
            if (withCount) {
                const WireSizeType count = size;
                std::memcpy(position, &count, sizeof(count));
                position += sizeof(count);
            }
            // (an empty vector may have no storage to copy from)
            if constexpr (ElementsAreMemoryImages<_vectorType>()) {
                if (IsOneBlock(vector) && (size != 0)) {
                    std::memcpy(position, vector.Pointer(), size * sizeof(ElementType));
                    return;
                }
            }
            for (std::size_t index = 0; index < size; ++index) {
                position = cmnSerializeRawImage(position, vector.Element(index));
            }
        });
    }

    // The reading counterpart, when the buffer holds the whole block ready. With the count, only a
    // count equal to the vector's size is taken here (no resize, so nothing can throw between the
    // count and the elements); any other goes the ordinary way, with its checks against the bytes
    // left.
    template <class _vectorType>
    static bool ReadVectorDirect(std::istream & inputStream, _vectorType & vector, const bool withCount) {
        typedef typename _vectorType::value_type ElementType;
        typedef typename cmnSerializeRawWire<ElementType>::WireType WireType;
        const std::size_t size = vector.size();
        return cmnSerializeRawStream::ReadDirect(inputStream, [&](const char * position, std::streamsize available) -> std::streamsize {
            std::size_t needed = 0;
            if (withCount) {
                if (available < static_cast<std::streamsize>(sizeof(WireSizeType))) {
                    return -1;
                }
                WireSizeType count;
                std::memcpy(&count, position, sizeof(count));
                if (count != size) {
                    return -1;
                }
                position += sizeof(count);
                needed = sizeof(count);
                available -= static_cast<std::streamsize>(sizeof(count));
            }
            if (size > static_cast<std::size_t>(available) / sizeof(WireType)) {
                return -1;
            }
            if constexpr (ElementsAreMemoryImages<_vectorType>()) {
                if (IsOneBlock(vector) && (size != 0)) {
                    std::memcpy(static_cast<void *>(vector.Pointer()), position, size * sizeof(ElementType));
                    return static_cast<std::streamsize>(needed + size * sizeof(ElementType));
                }
            }
            for (std::size_t index = 0; index < size; ++index) {
                position = cmnDeSerializeRawImage(position, vector.Element(index));
            }
            return static_cast<std::streamsize>(needed + size * sizeof(WireType));
        });
    }

public:
    template <class _vectorType>
    static void SerializeVectorElements(std::ostream & outputStream, const _vectorType & vector) {
        if constexpr (ElementsAreBlocks<_vectorType>()) {
            if (WriteVectorDirect(outputStream, vector, false)) {
                return;
            }
        }
        if constexpr (ElementsAreMemoryImages<_vectorType>()) {
            if (IsOneBlock(vector)) {
                cmnSerializeRawBlock(outputStream, vector.Pointer(), vector.size());
                return;
            }
        }
        ForEachVectorElement(vector, [&](const auto & element) { cmnSerializeRaw(outputStream, element); });
    }

    template <class _vectorType>
    static void DeSerializeVectorElements(std::istream & inputStream, _vectorType & vector) {
        if constexpr (ElementsAreBlocks<_vectorType>()) {
            if (ReadVectorDirect(inputStream, vector, false)) {
                return;
            }
        }
        if constexpr (ElementsAreMemoryImages<_vectorType>()) {
            if (IsOneBlock(vector)) {
                cmnDeSerializeRawBlock(inputStream, vector.Pointer(), vector.size());
                return;
            }
        }
        ForEachVectorElement(vector, [&](auto & element) { cmnDeSerializeRaw(inputStream, element); });
    }

    template <class _matrixType>
    static void SerializeMatrixElements(std::ostream & outputStream, const _matrixType & matrix) {
        if constexpr (ElementsAreMemoryImages<_matrixType>()) {
            if (IsOneBlockRowByRow(matrix)) {
                cmnSerializeRawBlock(outputStream, matrix.Pointer(), matrix.rows() * matrix.cols());
                return;
            }
        }
        ForEachMatrixElement(matrix, [&](const auto & element) { cmnSerializeRaw(outputStream, element); });
    }

    template <class _matrixType>
    static void DeSerializeMatrixElements(std::istream & inputStream, _matrixType & matrix) {
        if constexpr (ElementsAreMemoryImages<_matrixType>()) {
            if (IsOneBlockRowByRow(matrix)) {
                cmnDeSerializeRawBlock(inputStream, matrix.Pointer(), matrix.rows() * matrix.cols());
                return;
            }
        }
        ForEachMatrixElement(matrix, [&](auto & element) { cmnDeSerializeRaw(inputStream, element); });
    }

    // The element count, then the elements.
    template <class _vectorType>
    static void SerializeDynamicVector(std::ostream & outputStream, const _vectorType & vector) {
        if constexpr (ElementsAreBlocks<_vectorType>()) {
            if (WriteVectorDirect(outputStream, vector, true)) {
                return;
            }
        }
        cmnSerializeSizeRaw(outputStream, vector.size());
        SerializeVectorElements(outputStream, vector);
    }

    // The size decoder refuses a count above the bytes left in the stream; SetSize keeps the
    // storage (and the elements not yet read) when the count is unchanged.
    template <class _vectorType>
    static void DeSerializeDynamicVector(std::istream & inputStream, _vectorType & vector) {
        if constexpr (ElementsAreBlocks<_vectorType>()) {
            if (ReadVectorDirect(inputStream, vector, true)) {
                return;
            }
        }
        std::size_t size = 0;
        cmnDeSerializeSizeRaw(inputStream, size);
        vector.SetSize(size);
        DeSerializeVectorElements(inputStream, vector);
    }

    // Rows, columns, then the elements row by row; the storage order is not written.
    template <class _matrixType>
    static void SerializeDynamicMatrix(std::ostream & outputStream, const _matrixType & matrix) {
        cmnSerializeSizeRaw(outputStream, matrix.rows());
        cmnSerializeSizeRaw(outputStream, matrix.cols());
        SerializeMatrixElements(outputStream, matrix);
    }

    // The two sizes are bounded together, as the count of a vector is: rows * cols must not
    // exceed the bytes left in the stream (so that an empty 0 x n matrix reads back whatever
    // n, and no product of two plausible sizes allocates beyond the stream).  The matrix
    // keeps its storage order.
    template <class _matrixType>
    static void DeSerializeDynamicMatrix(std::istream & inputStream, _matrixType & matrix) {
        WireSizeType rows = 0;
        WireSizeType cols = 0;
        cmnDeSerializeRaw(inputStream, rows);
        cmnDeSerializeRaw(inputStream, cols);
        const WireSizeType bytesLeft = static_cast<WireSizeType>(cmnDeSerializeRawBytesLeft(inputStream));
        if ((cols != 0) && (rows > bytesLeft / cols)) {
            RaiseSizeError();
        }
        if ((rows > std::numeric_limits<std::size_t>::max()) || (cols > std::numeric_limits<std::size_t>::max())) {
            RaiseSizeError();
        }
        matrix.SetSize(static_cast<std::size_t>(rows), static_cast<std::size_t>(cols));
        DeSerializeMatrixElements(inputStream, matrix);
    }
};
