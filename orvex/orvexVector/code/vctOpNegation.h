/*
  Opposite of an element.
*/
#pragma once

/* Leaves its input untouched; a floating-point zero changes sign, 0.0 giving -0.0. */
template <class _elementType>
class vctOpNegation {
public:
    typedef _elementType OutputType;
    static inline OutputType Operate(const _elementType & input) {
        return -input;
    }
};
