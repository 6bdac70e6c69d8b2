/*
  Store-back assignment of the second operand into the first.
*/
#pragma once

template <class _elementType>
class vctOpAssign {
public:
    typedef _elementType OutputType;
    static inline _elementType & Operate(_elementType & inputOutput, const _elementType & input) {
        inputOutput = input;
        return inputOutput;
    }
};
