/*
  Owning rotation quaternion: exactly four elements (X, Y, Z, R), copied element by
  element without a test.  A default-constructed rotation quaternion is the identity
  (0, 0, 0, 1).
*/
#pragma once

#include <vctQuaternionRotation3Base.h>

template <class _elementType>
class vctQuaternionRotation3 : public vctQuaternionRotation3Base<vctFixedSizeVector<_elementType, 4> > {
public:
    typedef vctQuaternionRotation3<_elementType> ThisType;
    typedef vctFixedSizeVector<_elementType, 4> ContainerType;
    typedef vctQuaternionRotation3Base<ContainerType> BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);
    typedef typename BaseType::AxisAngleType AxisAngleType;

    vctQuaternionRotation3() {
        this->Assign(Identity());
    }

    vctQuaternionRotation3(const ThisType & other) = default;

    ThisType & operator=(const ThisType & other) = default;

    // Throws when the values are not of unit norm.
    vctQuaternionRotation3(const value_type & x, const value_type & y, const value_type & z, const value_type & r) {
        this->From(x, y, z, r);
    }

    // normalizeInput true stores the normalised values, false the values as given.
    vctQuaternionRotation3(const value_type & x, const value_type & y, const value_type & z, const value_type & r,
                           bool normalizeInput) {
        this->Assign(x, y, z, r);
        if (normalizeInput) {
            this->NormalizedSelf();
        }
    }

    vctQuaternionRotation3(const vctQuaternionBase<ContainerType> & quaternion, bool normalizeInput) {
        if (normalizeInput) {
            this->FromNormalized(quaternion);
        } else {
            this->FromRaw(quaternion);
        }
    }

    // Throws when the axis is not of unit norm.
    explicit vctQuaternionRotation3(const AxisAngleType & axisAngle) {
        this->From(axisAngle);
    }

    // normalizeInput true converts the normalised copy of the pair, false the pair as is.
    vctQuaternionRotation3(const AxisAngleType & axisAngle, bool normalizeInput) {
        if (normalizeInput) {
            this->FromRaw(axisAngle.Normalized());
        } else {
            this->FromRaw(axisAngle);
        }
    }

    // Built on first use (thread-safe) through the checked constructor, then only read.
    static const ThisType & Identity() {
        static const ThisType identity(value_type(0), value_type(0), value_type(0), value_type(1));
        return identity;
    }
};
