/*
  Difference of two elements.
*/
#ifndef _vctOpSubtraction_h
#define _vctOpSubtraction_h

template <class _elementType>
class vctOpSubtraction {
public:
    typedef _elementType OutputType;
    static inline OutputType Operate(const _elementType & input1, const _elementType & input2) {
        return input1 - input2;
    }
};

#endif // _vctOpSubtraction_h
