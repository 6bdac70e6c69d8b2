/*
  Sum of two elements; zero starts a summation.
*/
#pragma once

template <class _elementType>
class vctOpAddition {
public:
    typedef _elementType OutputType;
    static inline OutputType Operate(const _elementType & input1, const _elementType & input2) {
        return input1 + input2;
    }
    static inline OutputType NeutralElement() {
        return OutputType(0);
    }
};
