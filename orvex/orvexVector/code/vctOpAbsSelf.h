/*
  Store-back absolute value, by the same rule as vctAbsolute.
*/
#pragma once

template <class _elementType>
class vctOpAbsSelf {
public:
    typedef _elementType OutputType;
    static inline _elementType & Operate(_elementType & inputOutput) {
        inputOutput = (inputOutput > _elementType(0)) ? inputOutput : -inputOutput;
        return inputOutput;
    }
};
