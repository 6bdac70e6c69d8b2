/*
  Chooses the smaller of two elements, returning a reference to it (the second one
  when neither is smaller).
*/
#pragma once

template <class _elementType>
class vctOpMinimum {
public:
    typedef _elementType OutputType;
    static inline const _elementType & Operate(const _elementType & input1, const _elementType & input2) {
        return (input1 < input2) ? input1 : input2;
    }
};
