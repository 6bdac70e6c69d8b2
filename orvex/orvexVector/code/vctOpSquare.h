/*
  Square of an element, the term of a sum of squares.
*/
#ifndef _vctOpSquare_h
#define _vctOpSquare_h

template <class _elementType>
class vctOpSquare {
public:
    typedef _elementType OutputType;
    static inline OutputType Operate(const _elementType & input) {
        return input * input;
    }
};

#endif // _vctOpSquare_h
