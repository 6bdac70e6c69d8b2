/*
  A copy of the element: the operation of every element-wise copy.
*/
#pragma once

template <class _elementType>
class vctOpIdentity {
public:
    typedef _elementType OutputType;
    static inline OutputType Operate(const _elementType & input) {
        return input;
    }
};
