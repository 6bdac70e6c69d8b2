/*
  Store-back negation of an element.
*/
#ifndef _vctOpNegationSelf_h
#define _vctOpNegationSelf_h

template <class _elementType>
class vctOpNegationSelf {
public:
    typedef _elementType OutputType;
    static inline _elementType & Operate(_elementType & inputOutput) {
        inputOutput = -inputOutput;
        return inputOutput;
    }
};

#endif // _vctOpNegationSelf_h
