/*
  Plain quaternion of four elements (X, Y, Z, then the scalar R), with no unit-norm
  constraint.  The default constructor leaves the elements unset.
*/
#pragma once

#include <vctQuaternionBase.h>

template <class _elementType>
class vctQuaternion : public vctQuaternionBase<vctFixedSizeVector<_elementType, 4> > {
public:
    typedef vctQuaternion<_elementType> ThisType;
    typedef vctQuaternionBase<vctFixedSizeVector<_elementType, 4> > BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);

    vctQuaternion() {}

    vctQuaternion(const value_type & x, const value_type & y, const value_type & z, const value_type & r) {
        this->Assign(x, y, z, r);
    }
};
