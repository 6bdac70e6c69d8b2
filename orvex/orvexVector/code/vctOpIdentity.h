/*
  A copy of the element: the operation of every element-wise copy.
*/
#ifndef _vctOpIdentity_h
#define _vctOpIdentity_h

template <class _elementType>
class vctOpIdentity {
public:
    typedef _elementType OutputType;
    static inline OutputType Operate(const _elementType & input) {
        return input;
    }
};

#endif // _vctOpIdentity_h
