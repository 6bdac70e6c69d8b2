/*
  Ratio of two elements; division by zero follows the floating-point rules.
*/
#pragma once

template <class _elementType>
class vctOpDivision {
public:
    typedef _elementType OutputType;
    static inline OutputType Operate(const _elementType & input1, const _elementType & input2) {
        return input1 / input2;
    }
};
