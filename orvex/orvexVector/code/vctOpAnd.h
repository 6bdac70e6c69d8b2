/*
  Logical and of two values that are true when non-zero.  A conjunction starts from
  true; it does not stop at the first false operand, every term is evaluated by the caller.
*/
#pragma once

template <class _elementType>
class vctOpAnd {
public:
    typedef bool OutputType;
    static inline OutputType Operate(const _elementType & input1, const _elementType & input2) {
        return (input1 != _elementType(0)) && (input2 != _elementType(0));
    }
    static inline OutputType NeutralElement() {
        return true;
    }
};
