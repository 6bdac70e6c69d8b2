/*
  The element loop over one contiguous run of each operand, shared by the dynamic vector
  and matrix engines: output[k] := op(input[k]) for k in ascending order.

  A plain copy (vctOpIdentity) of trivially copyable elements between runs that do not
  overlap is one memory copy: every element ends with the bytes its own assignment would
  give, and the compiler can neither vectorise the element loop nor turn it into a memory
  copy while it has to assume that the runs overlap.  Overlapping runs keep the element
  loop and its ascending order.
*/
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <vctOpIdentity.h>

class vctElementRun {
public:
    template <class _elementOperationType, class _outputType, class _inputType>
    static void Copy(_outputType * output, const _inputType * input, std::size_t size) {
        if constexpr (std::is_same<_outputType, _inputType>::value
                      && std::is_same<_elementOperationType, vctOpIdentity<_inputType> >::value
                      && std::is_trivially_copyable<_inputType>::value) {
            if ((size != 0) && Disjoint(output, input, size)) {
                std::memcpy(static_cast<void *>(output), static_cast<const void *>(input), size * sizeof(_inputType));
                return;
            }
        }
        for (std::size_t index = 0; index < size; ++index) {
            output[index] = _elementOperationType::Operate(input[index]);
        }
    }

private:
    template <class _elementType>
    static bool Disjoint(const _elementType * first, const _elementType * second, std::size_t size) {
        const std::uintptr_t firstAddress = reinterpret_cast<std::uintptr_t>(first);
        const std::uintptr_t secondAddress = reinterpret_cast<std::uintptr_t>(second);
        const std::uintptr_t bytes = size * sizeof(_elementType);
        return (firstAddress >= secondAddress + bytes) || (secondAddress >= firstAddress + bytes);
    }
};
