/*
  Element loops of dynamic vectors and vector views, each a template over its element
  operation(s) (vctOp... classes with a static Operate).

  Elements are visited in ascending index order, each exactly once; a loop with unit
  strides walks plain pointers, the others step each operand by its own stride.  Element i
  of an operand is reached as its Pointer(0) plus i strides, so no pointer beyond the
  storage is ever formed.  The copy checks the sizes before writing anything: a mismatch
  leaves the destination untouched.  Nothing checks for overlapping operands.
*/
#pragma once

#include <cstddef>
#include <stdexcept>

#include <cmnLogLoD.h>
#include <cmnThrow.h>

#include <vctDynamicForwardDeclarations.h>
#include <vctElementRun.h>

class vctDynamicVectorLoopEngines {
public:
    [[noreturn]] static void RaiseSizeError() {
        cmnThrow(std::runtime_error("vctDynamicVectorLoopEngines: Sizes of vectors don't match"),
                 CMN_LOG_LEVEL_INIT_ERROR);
    }

    // output[i] := op(input[i]), both strides 1 and sizes equal.
    template <class _elementOperationType, class _outputVectorType, class _inputVectorType>
    static void CopyContiguous(_outputVectorType & output, const _inputVectorType & input) {
        vctElementRun::Copy<_elementOperationType>(output.Pointer(), input.Pointer(), output.size());
    }

    // output[i] := op(input[i]) for every i; RaiseSizeError first when the sizes differ.
    template <class _elementOperationType, class _outputVectorType, class _inputVectorType>
    static void CopyElements(_outputVectorType & output, const _inputVectorType & input) {
        const std::size_t size = output.size();
        if (size != input.size()) {
            RaiseSizeError();
        }
        const std::ptrdiff_t outputStride = output.stride();
        const std::ptrdiff_t inputStride = input.stride();
        if ((outputStride == 1) && (inputStride == 1)) {
            CopyContiguous<_elementOperationType>(output, input);
            return;
        }
        auto outputPointer = output.Pointer();
        auto inputPointer = input.Pointer();
        for (std::size_t index = 0; index < size; ++index) {
            const std::ptrdiff_t position = static_cast<std::ptrdiff_t>(index);
            outputPointer[position * outputStride] = _elementOperationType::Operate(inputPointer[position * inputStride]);
        }
    }

    // op(vector[i], value) for every i of a vector of stride 1.
    template <class _elementOperationType, class _vectorType, class _scalarType>
    static void AssignScalarContiguous(_vectorType & vector, const _scalarType & value) {
        const std::size_t size = vector.size();
        auto pointer = vector.Pointer();
        for (std::size_t index = 0; index < size; ++index) {
            _elementOperationType::Operate(pointer[index], value);
        }
    }

    // op(vector[i], value) for every i (vctOpAssign: every element := value).
    template <class _elementOperationType, class _vectorType, class _scalarType>
    static void AssignScalar(_vectorType & vector, const _scalarType & value) {
        const std::ptrdiff_t stride = vector.stride();
        if (stride == 1) {
            AssignScalarContiguous<_elementOperationType>(vector, value);
            return;
        }
        const std::size_t size = vector.size();
        auto pointer = vector.Pointer();
        for (std::size_t index = 0; index < size; ++index) {
            _elementOperationType::Operate(pointer[static_cast<std::ptrdiff_t>(index) * stride], value);
        }
    }

    // incremental(... incremental(neutral, op(vector[0])) ..., op(vector[n - 1])) for a
    // vector of stride 1; every partial result is a value of the incremental output type.
    template <class _incrementalOperationType, class _elementOperationType, class _vectorType>
    static typename _incrementalOperationType::OutputType ReduceContiguous(const _vectorType & vector) {
        typename _incrementalOperationType::OutputType result = _incrementalOperationType::NeutralElement();
        const std::size_t size = vector.size();
        auto pointer = vector.Pointer();
        for (std::size_t index = 0; index < size; ++index) {
            result = _incrementalOperationType::Operate(result, _elementOperationType::Operate(pointer[index]));
        }
        return result;
    }

    // The same for any stride; the neutral element for an empty vector.
    template <class _incrementalOperationType, class _elementOperationType, class _vectorType>
    static typename _incrementalOperationType::OutputType Reduce(const _vectorType & vector) {
        const std::ptrdiff_t stride = vector.stride();
        if (stride == 1) {
            return ReduceContiguous<_incrementalOperationType, _elementOperationType>(vector);
        }
        typename _incrementalOperationType::OutputType result = _incrementalOperationType::NeutralElement();
        const std::size_t size = vector.size();
        auto pointer = vector.Pointer();
        for (std::size_t index = 0; index < size; ++index) {
            result = _incrementalOperationType::Operate(
                result, _elementOperationType::Operate(pointer[static_cast<std::ptrdiff_t>(index) * stride]));
        }
        return result;
    }
};
