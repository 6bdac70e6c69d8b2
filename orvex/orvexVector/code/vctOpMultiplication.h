/*
  Product of two elements (unsigned products wrap); one starts a product of elements.
*/
#pragma once

template <class _elementType>
class vctOpMultiplication {
public:
    typedef _elementType OutputType;
    static inline OutputType Operate(const _elementType & input1, const _elementType & input2) {
        return input1 * input2;
    }
    static inline OutputType NeutralElement() {
        return OutputType(1);
    }
};
