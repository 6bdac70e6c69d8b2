/*
  Store-back ratio: the first operand is divided by the second.
*/
#ifndef _vctOpDivisionAssign_h
#define _vctOpDivisionAssign_h

template <class _elementType>
class vctOpDivisionAssign {
public:
    typedef _elementType OutputType;
    static inline _elementType & Operate(_elementType & inputOutput, const _elementType & input) {
        inputOutput = inputOutput / input;
        return inputOutput;
    }
};

#endif // _vctOpDivisionAssign_h
