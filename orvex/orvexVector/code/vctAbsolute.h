/*
  Absolute value defined by the test x > 0: zeros change sign (+0 gives -0) and
  a not-a-number stays one.
*/
#pragma once

template <class _elementType>
class vctAbsolute {
public:
    typedef _elementType OutputType;
    static inline OutputType Operate(const _elementType & input) {
        return (input > _elementType(0)) ? input : -input;
    }
};
