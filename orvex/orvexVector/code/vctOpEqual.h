/*
  Element equality, as a bool.
*/
#ifndef _vctOpEqual_h
#define _vctOpEqual_h

template <class _elementType>
class vctOpEqual {
public:
    typedef bool OutputType;
    static inline OutputType Operate(const _elementType & input1, const _elementType & input2) {
        return input1 == input2;
    }
};

#endif // _vctOpEqual_h
