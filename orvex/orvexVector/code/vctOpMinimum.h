/*
  Chooses the smaller of two elements, returning a reference to it (the second one
  when neither is smaller).
*/
#ifndef _vctOpMinimum_h
#define _vctOpMinimum_h

template <class _elementType>
class vctOpMinimum {
public:
    typedef _elementType OutputType;
    static inline const _elementType & Operate(const _elementType & input1, const _elementType & input2) {
        return (input1 < input2) ? input1 : input2;
    }
};

#endif // _vctOpMinimum_h
