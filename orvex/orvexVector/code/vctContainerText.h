/*
  The text forms shared by every vector and matrix kind, fixed-size or dynamic: the aligned
  form of ToStream and the delimited columns (values or column names) of ToStreamRaw.

  Vectors are read through size() and Element(i), matrices through rows(), cols() and
  Element(i, j), so the forms depend only on the logical elements, never on strides or
  storage order.  Each element goes through the stream's inserter of its type (characters
  print as characters, bool as the stream's bool); nothing is tested or thrown here, a
  failing stream is left failed for the caller.
*/
#pragma once

#include <cstddef>
#include <iomanip>
#include <ostream>
#include <string>

class vctContainerText {
    enum { WIDTH = 12, PRECISION = 6 };

    // Runs writeElements with precision 6 and showpoint set, then gives the stream back
    // the width, precision and showpoint it had; nothing else of its state is touched.
    template <class _writeElements>
    static void WithAlignedFormat(std::ostream & outputStream, _writeElements writeElements) {
        const std::streamsize oldWidth = outputStream.width(WIDTH);
        const std::streamsize oldPrecision = outputStream.precision(PRECISION);
        const bool hadShowpoint = (outputStream.flags() & std::ios_base::showpoint) != 0;
        outputStream << std::setprecision(PRECISION) << std::showpoint;
        writeElements();
        outputStream << std::setprecision(static_cast<int>(oldPrecision)) << std::setw(static_cast<int>(oldWidth));
        if (!hadShowpoint) {
            outputStream << std::noshowpoint;
        }
    }

    // count items, written by writeItem(k), with the delimiter between two of them.
    template <class _writeItem>
    static void Delimited(std::ostream & outputStream, std::size_t count, char delimiter, _writeItem writeItem) {
        for (std::size_t index = 0; index < count; ++index) {
            writeItem(index);
            if (index + 1 < count) {
                outputStream << delimiter;
            }
        }
    }

public:
    // Each element right-aligned in 12 characters (longer ones whole), one space between.
    template <class _vectorType>
    static void VectorToStream(std::ostream & outputStream, const _vectorType & vector) {
        WithAlignedFormat(outputStream, [&]() {
            Delimited(outputStream, vector.size(), ' ', [&](std::size_t index) {
                outputStream << std::setw(WIDTH) << vector.Element(index);
            });
        });
    }

    // One line per row as in VectorToStream; std::endl after every row but the last.
    template <class _matrixType>
    static void MatrixToStream(std::ostream & outputStream, const _matrixType & matrix) {
        WithAlignedFormat(outputStream, [&]() {
            const std::size_t cols = matrix.cols();
            for (std::size_t row = 0; row < matrix.rows(); ++row) {
                if (row != 0) {
                    outputStream << std::endl;
                }
                Delimited(outputStream, cols, ' ', [&](std::size_t col) {
                    outputStream << std::setw(WIDTH) << matrix.Element(row, col);
                });
            }
        });
    }

    // Values with the stream's own format, or the names prefix-v0, prefix-v1, ... (indices
    // in decimal whatever base the stream is set to)
    template <class _vectorType>
    static void VectorToStreamRaw(std::ostream & outputStream, const _vectorType & vector,
                                  char delimiter, bool headerOnly, const std::string & headerPrefix) {
        Delimited(outputStream, vector.size(), delimiter, [&](std::size_t index) {
            if (headerOnly) {
                outputStream << headerPrefix << "-v" << std::to_string(index);
            } else {
                outputStream << vector.Element(index);
            }
        });
    }

    // One flat list of rows * cols columns in row order: values, or the names
    // prefix-m0_0, prefix-m0_1, ...
    template <class _matrixType>
    static void MatrixToStreamRaw(std::ostream & outputStream, const _matrixType & matrix,
                                  char delimiter, bool headerOnly, const std::string & headerPrefix) {
        const std::size_t cols = matrix.cols();
        const std::size_t count = (cols == 0) ? 0 : matrix.rows() * cols;
        Delimited(outputStream, count, delimiter, [&](std::size_t index) {
            const std::size_t row = index / cols;
            const std::size_t col = index % cols;
            if (headerOnly) {
                outputStream << headerPrefix << "-m" << std::to_string(row) << "_" << std::to_string(col);
            } else {
                outputStream << matrix.Element(row, col);
            }
        });
    }
};
