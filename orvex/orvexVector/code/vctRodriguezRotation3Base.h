/*
  A 3-D rotation held as one 3-vector, axis times angle: its direction is the axis, its
  length the angle.  Every vector is a rotation, so the normalisation test always passes;
  normalising only brings the length to at most 2 pi.  The identity is (0, 0, 0).
*/
#pragma once

#include <cmath>

#include <cmnConstants.h>
#include <cmnTypeTraits.h>

#include <vctFixedSizeVector.h>
#include <vctAxisAngleRotation3.h>
#include <vctRotationNormalization.h>
#include <vctRotationForwardDeclarations.h>

template <class _containerType>
class vctRodriguezRotation3Base : public _containerType {
public:
    typedef vctRodriguezRotation3Base<_containerType> ThisType;
    typedef _containerType BaseType;
    typedef _containerType ContainerType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(typename _containerType::value_type);
    static_assert(_containerType::SIZE == 3, "a Rodrigues rotation is a 3-vector");

    typedef vctRodriguezRotation3<value_type> RotationValueType;
    typedef vctAxisAngleRotation3<value_type> AxisAngleType;

    // Built on first use (thread-safe), then only read.
    static const RotationValueType & Identity() {
        static const RotationValueType identity(value_type(0), value_type(0), value_type(0));
        return identity;
    }

    ThisType & FromRaw(const value_type & x, const value_type & y, const value_type & z) {
        this->Assign(x, y, z);
        return *this;
    }

    // Every vector is a rotation: nothing to check.
    ThisType & From(const value_type & x, const value_type & y, const value_type & z) {
        return FromRaw(x, y, z);
    }

    ThisType & FromNormalized(const value_type & x, const value_type & y, const value_type & z) {
        FromRaw(x, y, z);
        return NormalizedSelf();
    }

    ThisType & FromNormalized(const ThisType & other) {
        this->Assign(other);
        return NormalizedSelf();
    }

    // axis * angle, the axis used as it is; the angle is converted to the element type
    // first.  A negative angle gives a vector opposite to the axis.
    ThisType & FromRaw(const AxisAngleType & axisAngle) {
        this->Assign(axisAngle.Axis());
        *this *= static_cast<value_type>(axisAngle.Angle());
        return *this;
    }

    // Throws, leaving the rotation unchanged, unless the axis is of unit norm.
    ThisType & From(const AxisAngleType & axisAngle) {
        vctRotationNormalization::ThrowUnlessInputIsNormalized(axisAngle, "vctRodriguezRotation3Base");
        return FromRaw(axisAngle);
    }

    // A quasi-zero axis throws before anything changes.
    ThisType & FromNormalized(const AxisAngleType & axisAngle) {
        return FromRaw(axisAngle.Normalized());
    }

    bool IsNormalized(const value_type & /* tolerance */ = cmnTypeTraits<value_type>::Tolerance()) const {
        return true;
    }

    void ThrowUnlessIsNormalized() const {}

    // A length above 2 pi (strictly) is reduced to its remainder, the direction kept; any
    // other vector, the zero vector included, stays as it is.
    ThisType & NormalizedSelf() {
        const double fullTurn = 2.0 * cmnPI;
        const value_type norm = this->Norm();
        if (fullTurn < norm) {
            *this *= static_cast<value_type>(std::fmod(static_cast<double>(norm), fullTurn) / norm);
        }
        return *this;
    }

    RotationValueType Normalized() const {
        RotationValueType result;
        result.Assign(*this);
        result.NormalizedSelf();
        return result;
    }

    ThisType & InverseSelf() {
        this->NegationSelf();
        return *this;
    }

    ThisType & InverseOf(const ThisType & other) {
        this->NegationOf(other);
        return *this;
    }

    RotationValueType Inverse() const {
        RotationValueType result;
        result.InverseOf(*this);
        return result;
    }

    // Both vectors the same rotation within the tolerance: both (near) zero, or axes
    // parallel or opposite and the signed angles equal modulo a full turn (a turn by phi
    // about n equals a turn by phi + 2 pi about n, and by 2 pi - phi about -n).
    bool AlmostEquivalent(const ThisType & other,
                          const value_type & tolerance = cmnTypeTraits<value_type>::Tolerance()) const {
        const value_type norm = this->Norm();
        const value_type otherNorm = other.Norm();
        const value_type dotProduct = this->DotProduct(other);
        if ((norm <= tolerance) && (otherNorm <= tolerance)) {
            return true;
        }
        if ((norm <= tolerance) || (otherNorm <= tolerance)) {
            return false;
        }
        const value_type cosine = dotProduct / (norm * otherNorm);
        const value_type absoluteCosine = (0 < cosine) ? cosine : -cosine;
        if (!((value_type(1) - tolerance) < absoluteCosine) || !(absoluteCosine < (value_type(1) + tolerance))) {
            return false;
        }
        const double fullTurn = 2.0 * cmnPI;
        double angleDifference = std::fmod(static_cast<double>(norm - cosine * otherNorm), fullTurn);
        if (cmnPI < angleDifference) {
            angleDifference -= fullTurn;
        } else if (angleDifference < -cmnPI) {
            angleDifference += fullTurn;
        }
        return (-tolerance < angleDifference) && (angleDifference < tolerance);
    }
};

#include <vctRodriguezRotation3.h>
