/*
  Store-back assignment of the second operand into the first.
*/
#ifndef _vctOpAssign_h
#define _vctOpAssign_h

template <class _elementType>
class vctOpAssign {
public:
    typedef _elementType OutputType;
    static inline _elementType & Operate(_elementType & inputOutput, const _elementType & input) {
        inputOutput = input;
        return inputOutput;
    }
};

#endif // _vctOpAssign_h
