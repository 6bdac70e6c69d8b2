/*
  The second operand, the first being ignored: stores one value into every element.
*/
#pragma once

template <class _elementType>
class vctOpSecondOperand {
public:
    typedef _elementType OutputType;
    static inline OutputType Operate(const _elementType &, const _elementType & input2) {
        return input2;
    }
};
