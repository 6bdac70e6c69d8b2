/*
  Square of an element, the term of a sum of squares.
*/
#pragma once

template <class _elementType>
class vctOpSquare {
public:
    typedef _elementType OutputType;
    static inline OutputType Operate(const _elementType & input) {
        return input * input;
    }
};
