/*
  Chooses the larger of two elements, returning a reference to it (the second one
  when neither is larger).  A maximum starts from the most negative finite value.
*/
#pragma once

#include <limits>

template <class _elementType>
class vctOpMaximum {
public:
    typedef _elementType OutputType;
    static inline const _elementType & Operate(const _elementType & input1, const _elementType & input2) {
        return (input2 < input1) ? input1 : input2;
    }
    static inline OutputType NeutralElement() {
        return std::numeric_limits<_elementType>::lowest();
    }
};
