/*
  Element loops of fixed-size matrices and matrix views, one per shape of operands, each a
  template over its element operation(s).

  Every loop walks rows outer and columns inner, whatever the storage orders.  Each operand
  keeps its own running pointer from its element (0, 0): it advances by the operand's
  column stride after each element and by (row stride - cols * column stride) more after
  each row, so operands of any strides (owners of either storage order, views, transposed
  views) meet in one call.  Results are stored as soon as they are computed.  Only the
  product checks its operands: an output sharing its element (0, 0) with an input would be
  read after being written.
*/
#pragma once

#include <stdexcept>
#include <type_traits>
#include <utility>

#include <cmnLogLoD.h>
#include <cmnThrow.h>

#include <vctForwardDeclarations.h>
#include <vctFixedSizeConstVectorRef.h>

class vctFixedSizeMatrixLoopEngines {
    // Running position of one operand, kept as an offset from its element (0, 0) so that
    // stepping past the last row never forms a pointer outside the storage.
    template <class _pointerType, std::ptrdiff_t _colStride, std::ptrdiff_t _rowCorrection>
    class Cursor {
        _pointerType Base;
        std::ptrdiff_t Offset;
    public:
        explicit Cursor(_pointerType base): Base(base), Offset(0) {}
        decltype(*Base) Current() const {
            return Base[Offset];
        }
        void NextColumn() {
            Offset += _colStride;
        }
        void NextRow() {
            Offset += _rowCorrection;
        }
    };

    template <class _matrixType>
    using CursorOf = Cursor<decltype(std::declval<_matrixType &>().Pointer()),
                            std::remove_const_t<_matrixType>::COLSTRIDE,
                            std::remove_const_t<_matrixType>::ROWSTRIDE
                            - static_cast<std::ptrdiff_t>(std::remove_const_t<_matrixType>::COLS)
                              * std::remove_const_t<_matrixType>::COLSTRIDE>;

    template <class _matrixType>
    static CursorOf<_matrixType> MakeCursor(_matrixType & matrix) {
        return CursorOf<_matrixType>(matrix.Pointer());
    }

    // Calls elementFunction on the current elements of all operands, for every (i, j) in row
    // order, stepping every cursor by its own strides.
    template <std::size_t _rows, std::size_t _cols, class _elementFunction, class... _cursorTypes>
    static void Walk(_elementFunction elementFunction, _cursorTypes... cursors) {
        for (std::size_t row = 0; row < _rows; ++row) {
            for (std::size_t col = 0; col < _cols; ++col) {
                elementFunction(cursors.Current()...);
                (cursors.NextColumn(), ...);
            }
            (cursors.NextRow(), ...);
        }
    }

    template <class _matrix1Type, class _matrix2Type>
    static constexpr bool SameDimensions() {
        return (_matrix1Type::ROWS == _matrix2Type::ROWS) && (_matrix1Type::COLS == _matrix2Type::COLS);
    }

public:
    // output(i, j) := op(input(i, j))
    template <class _elementOperationType>
    class MatrixFromMatrix {
    public:
        template <class _outputMatrixType, class _inputMatrixType>
        static void Run(_outputMatrixType & output, const _inputMatrixType & input) {
            static_assert(SameDimensions<_outputMatrixType, _inputMatrixType>(), "matrices of the same dimensions");
            typedef typename _outputMatrixType::value_type value_type;
            Walk<_outputMatrixType::ROWS, _outputMatrixType::COLS>(
                [](value_type & out, const value_type & in) { out = _elementOperationType::Operate(in); },
                MakeCursor(output), MakeCursor(input));
        }
    };

    // op(output(i, j), scalar), op being a store-back operation (the fill uses vctOpAssign)
    template <class _elementOperationType>
    class MatrixFromScalar {
    public:
        template <class _outputMatrixType>
        static void Run(_outputMatrixType & output, const typename _outputMatrixType::value_type & scalar) {
            typedef typename _outputMatrixType::value_type value_type;
            Walk<_outputMatrixType::ROWS, _outputMatrixType::COLS>(
                [&scalar](value_type & out) { _elementOperationType::Operate(out, scalar); },
                MakeCursor(output));
        }
    };

    // output(i, j) := op(input(i, j), scalar)
    template <class _elementOperationType>
    class MatrixFromMatrixScalar {
    public:
        template <class _outputMatrixType, class _inputMatrixType>
        static void Run(_outputMatrixType & output, const _inputMatrixType & input,
                        const typename _outputMatrixType::value_type & scalar) {
            static_assert(SameDimensions<_outputMatrixType, _inputMatrixType>(), "matrices of the same dimensions");
            typedef typename _outputMatrixType::value_type value_type;
            Walk<_outputMatrixType::ROWS, _outputMatrixType::COLS>(
                [&scalar](value_type & out, const value_type & in) { out = _elementOperationType::Operate(in, scalar); },
                MakeCursor(output), MakeCursor(input));
        }
    };

    // output(i, j) := op(scalar, input(i, j))
    template <class _elementOperationType>
    class MatrixFromScalarMatrix {
    public:
        template <class _outputMatrixType, class _inputMatrixType>
        static void Run(_outputMatrixType & output, const typename _outputMatrixType::value_type & scalar,
                        const _inputMatrixType & input) {
            static_assert(SameDimensions<_outputMatrixType, _inputMatrixType>(), "matrices of the same dimensions");
            typedef typename _outputMatrixType::value_type value_type;
            Walk<_outputMatrixType::ROWS, _outputMatrixType::COLS>(
                [&scalar](value_type & out, const value_type & in) { out = _elementOperationType::Operate(scalar, in); },
                MakeCursor(output), MakeCursor(input));
        }
    };

    // output(i, j) := op(input1(i, j), input2(i, j))
    template <class _elementOperationType>
    class MatrixFromMatrices {
    public:
        template <class _outputMatrixType, class _input1MatrixType, class _input2MatrixType>
        static void Run(_outputMatrixType & output, const _input1MatrixType & input1, const _input2MatrixType & input2) {
            static_assert(SameDimensions<_outputMatrixType, _input1MatrixType>()
                          && SameDimensions<_outputMatrixType, _input2MatrixType>(), "matrices of the same dimensions");
            typedef typename _outputMatrixType::value_type value_type;
            Walk<_outputMatrixType::ROWS, _outputMatrixType::COLS>(
                [](value_type & out, const value_type & in1, const value_type & in2) {
                    out = _elementOperationType::Operate(in1, in2);
                },
                MakeCursor(output), MakeCursor(input1), MakeCursor(input2));
        }
    };

    // result := neutral; result := incremental(result, op(input(i, j))) in row order.  A
    // chooser as incremental operation keeps the value of the operand it chooses.
    template <class _incrementalOperationType, class _elementOperationType>
    class ScalarFromMatrix {
    public:
        typedef typename _incrementalOperationType::OutputType OutputType;
        template <class _inputMatrixType>
        static OutputType Run(const _inputMatrixType & input) {
            typedef typename _inputMatrixType::value_type value_type;
            OutputType result = _incrementalOperationType::NeutralElement();
            Walk<_inputMatrixType::ROWS, _inputMatrixType::COLS>(
                [&result](const value_type & in) {
                    const typename _elementOperationType::OutputType term = _elementOperationType::Operate(in);
                    result = _incrementalOperationType::Operate(result, term);
                },
                MakeCursor(input));
            return result;
        }
    };

    // output := input1 * input2: output(i, j) is the dot product of row i of input1 and
    // column j of input2, summed from 0 in index order.  An output whose element (0, 0) is
    // that of an input is refused before anything is written; only these base pointers are
    // compared.
    class Product {
        // Out of line, so that the product itself stays small enough to be inlined.
        [[noreturn, gnu::cold, gnu::noinline]] static void ThrowOutputIsInput() {
            cmnThrow(std::runtime_error("vctFixedSizeMatrixLoopEngines: Output base pointer is same as one of input base pointers."),
                     CMN_LOG_LEVEL_INIT_ERROR);
        }
    public:
        template <class _outputMatrixType, class _input1MatrixType, class _input2MatrixType>
        static void Run(_outputMatrixType & output, const _input1MatrixType & input1, const _input2MatrixType & input2) {
            static_assert((_outputMatrixType::ROWS == _input1MatrixType::ROWS)
                          && (_outputMatrixType::COLS == _input2MatrixType::COLS)
                          && (_input1MatrixType::COLS == _input2MatrixType::ROWS), "dimensions of a matrix product");
            typedef typename _outputMatrixType::value_type value_type;
            const void * outputBase = output.Pointer();
            if ((outputBase == input1.Pointer()) || (outputBase == input2.Pointer())) {
                ThrowOutputIsInput();
            }
            constexpr std::size_t length = _input1MatrixType::COLS;
            typedef vctFixedSizeConstVectorRef<value_type, length, _input1MatrixType::COLSTRIDE> RowRefType;
            typedef vctFixedSizeConstVectorRef<value_type, length, _input2MatrixType::ROWSTRIDE> ColumnRefType;

            // Unrolled whole, so that a small product is straight-line code whose result can
            // stay in registers until it is stored.
            auto outputCursor = MakeCursor(output);
            std::ptrdiff_t input1Row = 0;
#pragma GCC unroll 16
            for (std::size_t row = 0; row < _outputMatrixType::ROWS; ++row) {
                const RowRefType rowRef(input1.Pointer() + input1Row);
                std::ptrdiff_t input2Column = 0;
#pragma GCC unroll 16
                for (std::size_t col = 0; col < _outputMatrixType::COLS; ++col) {
                    outputCursor.Current() = rowRef.DotProduct(ColumnRefType(input2.Pointer() + input2Column));
                    outputCursor.NextColumn();
                    input2Column += _input2MatrixType::COLSTRIDE;
                }
                outputCursor.NextRow();
                input1Row += _input1MatrixType::ROWSTRIDE;
            }
        }
    };
};
