/*
  Difference of two elements.
*/
#pragma once

/* Takes the second operand from the first, so order matters: 5 and 2 give 3. */
template <class _elementType>
class vctOpSubtraction {
public:
    typedef _elementType OutputType;
    static inline OutputType Operate(const _elementType & input1, const _elementType & input2) {
        return input1 - input2;
    }
};
