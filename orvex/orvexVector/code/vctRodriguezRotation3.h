/*
  Owning Rodrigues rotation: exactly three elements, the rotation vector axis * angle.
  A default-constructed one is the identity (0, 0, 0).  As a fixed-size 3-vector it has
  the vector text and raw forms.
*/
#pragma once

#include <vctRodriguezRotation3Base.h>

template <class _elementType>
class vctRodriguezRotation3 : public vctRodriguezRotation3Base<vctFixedSizeVector<_elementType, 3> > {
public:
    typedef vctRodriguezRotation3<_elementType> ThisType;
    typedef vctRodriguezRotation3Base<vctFixedSizeVector<_elementType, 3> > BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);

    vctRodriguezRotation3() {
        this->Assign(BaseType::Identity());
    }

    vctRodriguezRotation3(const ThisType & other) = default;

    ThisType & operator=(const ThisType & other) = default;

    // No check: every vector is a rotation.
    vctRodriguezRotation3(const value_type & x, const value_type & y, const value_type & z) {
        this->Assign(x, y, z);
    }
};
