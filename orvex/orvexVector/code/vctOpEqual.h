/*
  Element equality, as a bool.
*/
#pragma once

template <class _elementType>
class vctOpEqual {
public:
    typedef bool OutputType;
    static inline OutputType Operate(const _elementType & input1, const _elementType & input2) {
        return input1 == input2;
    }
};
