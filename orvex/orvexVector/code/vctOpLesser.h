/*
  Strict order of two elements, as a bool (false when either is not a number).
*/
#pragma once

template <class _elementType>
class vctOpLesser {
public:
    typedef bool OutputType;
    static inline OutputType Operate(const _elementType & input1, const _elementType & input2) {
        return input1 < input2;
    }
};
