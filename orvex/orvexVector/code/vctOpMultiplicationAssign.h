/*
  Store-back product: the first operand is multiplied by the second.
*/
#pragma once

template <class _elementType>
class vctOpMultiplicationAssign {
public:
    typedef _elementType OutputType;
    static inline _elementType & Operate(_elementType & inputOutput, const _elementType & input) {
        inputOutput = inputOutput * input;
        return inputOutput;
    }
};
