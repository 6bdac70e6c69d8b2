/*
  The raw byte forms shared by every vector and matrix kind: each element through the raw
  element encoder of its type (cmnSerializeRaw / cmnDeSerializeRaw), one at a time, in
  index order for vectors and row by row for matrices, so that the bytes never depend on
  strides, storage order or the width an element has in memory.  Dynamic containers put
  their sizes first, as 8-byte unsigned values.

  Reading a dynamic container checks the received sizes against the bytes the stream can
  still deliver before anything is allocated; a size that cannot be honoured fails with
  the size decoder's text and leaves the container as it was.  Stream failures are
  reported by the element encoders; the elements read before a failure keep their new
  values.
*/
#ifndef _vctContainerRaw_h
#define _vctContainerRaw_h

#include <cstddef>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <cmnLogLoD.h>
#include <cmnSerializeRaw.h>
#include <cmnThrow.h>

class vctContainerRaw {
    typedef unsigned long long WireSizeType;

    // Fewest bytes one element takes on the wire: its block width, the length field of a
    // string, one byte for anything else.
    template <class _elementType>
    static constexpr std::size_t MinimumWireBytes() {
        if constexpr (cmnSerializeRawWire<_elementType>::IS_BLOCK) {
            return sizeof(typename cmnSerializeRawWire<_elementType>::WireType);
        } else if constexpr (std::is_same<_elementType, std::string>::value) {
            return sizeof(WireSizeType);
        } else {
            return 1;
        }
    }

    [[noreturn]] static void RaiseSizeError() {
        cmnThrow(std::runtime_error("cmnDeSerializeSizeRaw: received size greater than maximum supported on this configuration"),
                 CMN_LOG_LEVEL_INIT_ERROR);
    }

    // count elements of _elementType must fit in a size_t and in what the stream has left.
    template <class _elementType>
    static std::size_t CheckedCount(std::istream & inputStream, WireSizeType count) {
        const std::size_t bytesLeft = cmnDeSerializeRawBytesLeft(inputStream);
        if (count > static_cast<WireSizeType>(bytesLeft / MinimumWireBytes<_elementType>())) {
            RaiseSizeError();
        }
        return static_cast<std::size_t>(count);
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

public:
    template <class _vectorType>
    static void SerializeVectorElements(std::ostream & outputStream, const _vectorType & vector) {
        ForEachVectorElement(vector, [&](const auto & element) { cmnSerializeRaw(outputStream, element); });
    }

    template <class _vectorType>
    static void DeSerializeVectorElements(std::istream & inputStream, _vectorType & vector) {
        ForEachVectorElement(vector, [&](auto & element) { cmnDeSerializeRaw(inputStream, element); });
    }

    template <class _matrixType>
    static void SerializeMatrixElements(std::ostream & outputStream, const _matrixType & matrix) {
        ForEachMatrixElement(matrix, [&](const auto & element) { cmnSerializeRaw(outputStream, element); });
    }

    template <class _matrixType>
    static void DeSerializeMatrixElements(std::istream & inputStream, _matrixType & matrix) {
        ForEachMatrixElement(matrix, [&](auto & element) { cmnDeSerializeRaw(inputStream, element); });
    }

    // The element count, then the elements.
    template <class _vectorType>
    static void SerializeDynamicVector(std::ostream & outputStream, const _vectorType & vector) {
        cmnSerializeSizeRaw(outputStream, vector.size());
        SerializeVectorElements(outputStream, vector);
    }

    // SetSize keeps the storage (and the elements not yet read) when the count is unchanged.
    template <class _vectorType>
    static void DeSerializeDynamicVector(std::istream & inputStream, _vectorType & vector) {
        std::size_t size = 0;
        cmnDeSerializeSizeRaw(inputStream, size);
        vector.SetSize(CheckedCount<typename _vectorType::value_type>(inputStream, size));
        DeSerializeVectorElements(inputStream, vector);
    }

    // Rows, columns, then the elements row by row; the storage order is not written.
    template <class _matrixType>
    static void SerializeDynamicMatrix(std::ostream & outputStream, const _matrixType & matrix) {
        cmnSerializeSizeRaw(outputStream, matrix.rows());
        cmnSerializeSizeRaw(outputStream, matrix.cols());
        SerializeMatrixElements(outputStream, matrix);
    }

    // The two sizes are bounded together (rows x cols elements must be in the stream), so
    // that an empty 0 x n matrix reads back whatever n; the matrix keeps its storage order.
    template <class _matrixType>
    static void DeSerializeDynamicMatrix(std::istream & inputStream, _matrixType & matrix) {
        WireSizeType rows = 0;
        WireSizeType cols = 0;
        cmnDeSerializeRaw(inputStream, rows);
        cmnDeSerializeRaw(inputStream, cols);
        const WireSizeType sizeLimit = static_cast<WireSizeType>(std::numeric_limits<std::size_t>::max());
        if ((rows > sizeLimit) || (cols > sizeLimit) || ((cols != 0) && (rows > sizeLimit / cols))) {
            RaiseSizeError();
        }
        CheckedCount<typename _matrixType::value_type>(inputStream, rows * cols);
        matrix.SetSize(static_cast<std::size_t>(rows), static_cast<std::size_t>(cols));
        DeSerializeMatrixElements(inputStream, matrix);
    }
};

#endif // _vctContainerRaw_h
