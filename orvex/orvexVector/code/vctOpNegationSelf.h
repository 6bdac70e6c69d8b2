/*
  Store-back negation of an element.
*/
#pragma once

/* Overwrites the caller's element with its opposite and returns that same element by reference. */
template <class _elementType>
class vctOpNegationSelf {
public:
    typedef _elementType OutputType;
    static inline _elementType & Operate(_elementType & inputOutput) {
        inputOutput = -inputOutput;
        return inputOutput;
    }
};
