/*
  The second operand, the first being ignored: stores one value into every element.
*/
#ifndef _vctOpSecondOperand_h
#define _vctOpSecondOperand_h

template <class _elementType>
class vctOpSecondOperand {
public:
    typedef _elementType OutputType;
    static inline OutputType Operate(const _elementType &, const _elementType & input2) {
        return input2;
    }
};

#endif // _vctOpSecondOperand_h
