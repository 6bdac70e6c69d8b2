/*
  Opposite of an element.
*/
#ifndef _vctOpNegation_h
#define _vctOpNegation_h

template <class _elementType>
class vctOpNegation {
public:
    typedef _elementType OutputType;
    static inline OutputType Operate(const _elementType & input) {
        return -input;
    }
};

#endif // _vctOpNegation_h
