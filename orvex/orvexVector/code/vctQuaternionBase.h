/*
  Quaternion algebra on a fixed-size vector of four elements: the vector part X, Y, Z
  first, the scalar part R last.  Adds no member to its storage, so a quaternion is
  exactly its four elements.
*/
#pragma once

#include <vctFixedSizeVector.h>
#include <vctRotationForwardDeclarations.h>

template <class _containerType>
class vctQuaternionBase : public _containerType {
public:
    typedef vctQuaternionBase<_containerType> ThisType;
    typedef _containerType BaseType;
    typedef _containerType ContainerType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(typename _containerType::value_type);
    static_assert(_containerType::SIZE == 4, "a quaternion has four elements");

    typedef vctQuaternion<value_type> QuaternionValueType;

    const_reference R() const {
        return this->Element(3);
    }

    reference R() {
        return this->Element(3);
    }

    // Negates the vector part.
    ThisType & ConjugateSelf() {
        this->X() = -this->X();
        this->Y() = -this->Y();
        this->Z() = -this->Z();
        return *this;
    }

    ThisType & ConjugateOf(const ThisType & other) {
        this->X() = -other.X();
        this->Y() = -other.Y();
        this->Z() = -other.Z();
        this->R() = other.R();
        return *this;
    }

    QuaternionValueType Conjugate() const {
        QuaternionValueType result;
        result.ConjugateOf(*this);
        return result;
    }

    // this := quaternion1 * quaternion2 (Hamilton product, quaternion1 on the left), each
    // sum evaluated left to right.  All four components are computed before any is
    // stored, so this quaternion may also be either operand, or both.
    ThisType & ProductOf(const ThisType & quaternion1, const ThisType & quaternion2) {
        const value_type x1 = quaternion1.X(), y1 = quaternion1.Y(), z1 = quaternion1.Z(), r1 = quaternion1.R();
        const value_type x2 = quaternion2.X(), y2 = quaternion2.Y(), z2 = quaternion2.Z(), r2 = quaternion2.R();
        const value_type x = ((r1 * x2 + x1 * r2) + y1 * z2) - z1 * y2;
        const value_type y = ((r1 * y2 - x1 * z2) + y1 * r2) + z1 * x2;
        const value_type z = ((r1 * z2 + x1 * y2) - y1 * x2) + z1 * r2;
        const value_type r = ((r1 * r2 - x1 * x2) - y1 * y2) - z1 * z2;
        this->X() = x;
        this->Y() = y;
        this->Z() = z;
        this->R() = r;
        return *this;
    }
};

#include <vctQuaternion.h>
