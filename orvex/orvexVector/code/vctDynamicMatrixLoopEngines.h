/*
  Element loops of dynamic matrices and matrix views, each a template over its element
  operation (vctOp... classes with a static Operate).

  Two operands that are both compact with equal stride pairs are walked as one flat run of
  size() elements; any other pair is walked position by position, each operand stepping by
  its own strides, so that element (i, j) always meets element (i, j) and nothing is
  transposed: the fill rows outer and columns inner, the copy along the destination's
  storage order.  Element (i, j) of an operand is reached
  as its Pointer() plus i row strides and j column strides, so no pointer beyond the storage
  is ever formed.  The copy compares both sizes before writing anything: a mismatch leaves
  the destination untouched.  Nothing checks for overlapping operands.
*/
#pragma once

#include <cstddef>
#include <cstdlib>
#include <stdexcept>

#include <cmnLogLoD.h>
#include <cmnThrow.h>

#include <vctDynamicForwardDeclarations.h>
#include <vctElementRun.h>

class vctDynamicMatrixLoopEngines {
    // Calls function(i, j) for every position, rows outer and columns inner.
    template <class _function>
    static void ForEachPosition(std::size_t rows, std::size_t cols, _function function) {
        for (std::size_t row = 0; row < rows; ++row) {
            for (std::size_t col = 0; col < cols; ++col) {
                function(static_cast<std::ptrdiff_t>(row), static_cast<std::ptrdiff_t>(col));
            }
        }
    }

public:
    [[noreturn]] static void RaiseSizeError() {
        cmnThrow(std::runtime_error("vctDynamicMatrixLoopEngines: Sizes of matrices don't match"),
                 CMN_LOG_LEVEL_INIT_ERROR);
    }

    // output[k] := op(input[k]) over size() elements from each Pointer(): both compact with
    // equal stride pairs.
    template <class _elementOperationType, class _outputMatrixType, class _inputMatrixType>
    static void CopyContiguous(_outputMatrixType & output, const _inputMatrixType & input) {
        vctElementRun::Copy<_elementOperationType>(output.Pointer(), input.Pointer(), output.size());
    }

    // output(i, j) := op(input(i, j)); RaiseSizeError first unless rows and cols both agree.
    template <class _elementOperationType, class _outputMatrixType, class _inputMatrixType>
    static void CopyElements(_outputMatrixType & output, const _inputMatrixType & input) {
        const std::size_t rows = output.rows();
        const std::size_t cols = output.cols();
        if ((rows != input.rows()) || (cols != input.cols())) {
            RaiseSizeError();
        }
        if (output.IsCompact() && input.IsCompact() && output.strides().Equal(input.strides())) {
            CopyContiguous<_elementOperationType>(output, input);
            return;
        }
        auto outputPointer = output.Pointer();
        auto inputPointer = input.Pointer();
        // The inner loop follows the destination's nearer neighbours (along its rows when it
        // is stored by rows, down its columns otherwise), so that its stores fill each cache
        // line in turn; the source may be read across its lines.
        const bool rowsOuter = std::abs(output.col_stride()) <= std::abs(output.row_stride());
        const std::ptrdiff_t outputOuterStride = rowsOuter ? output.row_stride() : output.col_stride();
        const std::ptrdiff_t outputInnerStride = rowsOuter ? output.col_stride() : output.row_stride();
        const std::ptrdiff_t inputOuterStride = rowsOuter ? input.row_stride() : input.col_stride();
        const std::ptrdiff_t inputInnerStride = rowsOuter ? input.col_stride() : input.row_stride();
        const std::size_t outerCount = rowsOuter ? rows : cols;
        const std::size_t innerCount = rowsOuter ? cols : rows;
        for (std::size_t outer = 0; outer < outerCount; ++outer) {
            std::ptrdiff_t outputOffset = static_cast<std::ptrdiff_t>(outer) * outputOuterStride;
            std::ptrdiff_t inputOffset = static_cast<std::ptrdiff_t>(outer) * inputOuterStride;
            for (std::size_t inner = 0; inner < innerCount; ++inner) {
                outputPointer[outputOffset] = _elementOperationType::Operate(inputPointer[inputOffset]);
                outputOffset += outputInnerStride;
                inputOffset += inputInnerStride;
            }
        }
    }

    // op(matrix[k], value) over size() elements from Pointer() of a compact matrix.
    template <class _elementOperationType, class _matrixType, class _scalarType>
    static void AssignScalarContiguous(_matrixType & matrix, const _scalarType & value) {
        const std::size_t size = matrix.size();
        auto pointer = matrix.Pointer();
        for (std::size_t index = 0; index < size; ++index) {
            _elementOperationType::Operate(pointer[index], value);
        }
    }

    // op(matrix(i, j), value) for every element (vctOpAssign: every element := value).
    template <class _elementOperationType, class _matrixType, class _scalarType>
    static void AssignScalar(_matrixType & matrix, const _scalarType & value) {
        if (matrix.IsCompact()) {
            AssignScalarContiguous<_elementOperationType>(matrix, value);
            return;
        }
        auto pointer = matrix.Pointer();
        const std::ptrdiff_t rowStride = matrix.row_stride();
        const std::ptrdiff_t colStride = matrix.col_stride();
        ForEachPosition(matrix.rows(), matrix.cols(), [&](std::ptrdiff_t row, std::ptrdiff_t col) {
            _elementOperationType::Operate(pointer[row * rowStride + col * colStride], value);
        });
    }
};
