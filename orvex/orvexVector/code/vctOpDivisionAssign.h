/*
  Store-back ratio: the first operand is divided by the second.
*/
#pragma once

template <class _elementType>
class vctOpDivisionAssign {
public:
    typedef _elementType OutputType;
    static inline _elementType & Operate(_elementType & inputOutput, const _elementType & input) {
        inputOutput = inputOutput / input;
        return inputOutput;
    }
};
