/*
  A 3-D rotation held as a unit quaternion (X, Y, Z, R): a rotation by the angle a about
  the unit axis n is (n sin(a/2), cos(a/2)), and q and -q are the same rotation.  The
  product a * b applies b first, then a, as the product of their matrices does.

  Invariant: the norm of the four elements is 1 within the tolerance (strictly).  Only
  From and ThrowUnlessIsNormalized test it; FromRaw, Assign, the product and the
  constructors that are told not to normalise store whatever they are given.
*/
#pragma once

#include <cmath>
#include <type_traits>

#include <cmnAssert.h>
#include <cmnTypeTraits.h>

#include <vctQuaternionBase.h>
#include <vctRotationNormalization.h>

template <class _containerType>
class vctQuaternionRotation3Base : public vctQuaternionBase<_containerType> {
public:
    typedef vctQuaternionRotation3Base<_containerType> ThisType;
    typedef vctQuaternionBase<_containerType> BaseType;
    typedef _containerType ContainerType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(typename _containerType::value_type);

    // The owning rotation quaternion: the type of every by-value result.
    typedef vctQuaternionRotation3<value_type> QuaternionValueType;
    typedef vctAxisAngleRotation3<value_type> AxisAngleType;

    void ThrowUnlessIsNormalized() const {
        vctRotationNormalization::ThrowUnlessIsNormalized(*this, "vctQuaternionRotation3Base");
    }

    // Stores the four values, then throws, keeping them, unless they are of unit norm.
    ThisType & From(const value_type & x, const value_type & y, const value_type & z, const value_type & r) {
        this->Assign(x, y, z, r);
        vctRotationNormalization::ThrowUnlessInputIsNormalized(*this, "vctQuaternionRotation3Base");
        return *this;
    }

    // Throws, leaving the quaternion unchanged, unless the axis is of unit norm.
    ThisType & From(const AxisAngleType & axisAngle) {
        vctRotationNormalization::ThrowUnlessInputIsNormalized(axisAngle, "vctQuaternionRotation3Base");
        return FromRaw(axisAngle);
    }

    // (axis sin(angle/2), cos(angle/2)) with the axis used as it is.  The half angle, its
    // sine and cosine are doubles for both element types.
    ThisType & FromRaw(const AxisAngleType & axisAngle) {
        const double halfAngle = axisAngle.Angle() * 0.5;
        const double sine = std::sin(halfAngle);
        const double cosine = std::cos(halfAngle);
        const auto & axis = axisAngle.Axis();
        this->Assign(static_cast<value_type>(sine * axis[0]), static_cast<value_type>(sine * axis[1]),
                     static_cast<value_type>(sine * axis[2]), static_cast<value_type>(cosine));
        return *this;
    }

    ThisType & FromRaw(const BaseType & quaternion) {
        this->Assign(quaternion);
        return *this;
    }

    // Copies, then normalises; a quasi-zero input throws with the copy already stored.
    ThisType & FromNormalized(const BaseType & quaternion) {
        FromRaw(quaternion);
        return NormalizedSelf();
    }

    // The quaternion of a rotation matrix, not normalised (the matrix is not tested).  Of
    // the four combinations 4r^2, 4x^2, 4y^2, 4z^2 of the diagonal the largest gives the
    // first component, which keeps the division well conditioned; ties go to the lower
    // index (R, X, Y, Z).  Candidates, selection and factor are doubles for both element
    // types.
    template <class _otherContainerType>
    ThisType & FromRaw(const vctMatrixRotation3ConstBase<_otherContainerType> & matrix) {
        const auto m = [&matrix](std::size_t row, std::size_t col) {
            return static_cast<double>(matrix.Element(row, col));
        };
        const double m00 = m(0, 0), m11 = m(1, 1), m22 = m(2, 2);
        const double candidates[4] = {((1.0 + m00) + m11) + m22,
                                      ((1.0 + m00) - m11) - m22,
                                      ((1.0 - m00) + m11) - m22,
                                      ((1.0 - m00) - m11) + m22};
        std::size_t best = 0;
        for (std::size_t index = 1; index < 4; ++index) {
            if (candidates[best] < candidates[index]) {
                best = index;
            }
        }
        const double root = std::sqrt(candidates[best]);
        const value_type first = static_cast<value_type>(root * 0.5);
        // 0.25 / (root * 0.5) is 0.5 / root to the last bit when the element type is double
        // (halving a square root of a double is exact), and the division need not wait for
        // the halving.
        const double factor = std::is_same<value_type, double>::value ? 0.5 / root : 0.25 / static_cast<double>(first);
        const auto scaled = [factor](double value) {
            return static_cast<value_type>(value * factor);
        };
        switch (best) {
        case 0:
            this->R() = first;
            this->X() = scaled(m(2, 1) - m(1, 2));
            this->Y() = scaled(m(0, 2) - m(2, 0));
            this->Z() = scaled(m(1, 0) - m(0, 1));
            break;
        case 1:
            this->X() = first;
            this->R() = scaled(m(2, 1) - m(1, 2));
            this->Y() = scaled(m(1, 0) + m(0, 1));
            this->Z() = scaled(m(2, 0) + m(0, 2));
            break;
        case 2:
            this->Y() = first;
            this->R() = scaled(m(0, 2) - m(2, 0));
            this->X() = scaled(m(1, 0) + m(0, 1));
            this->Z() = scaled(m(2, 1) + m(1, 2));
            break;
        default:
            this->Z() = first;
            this->R() = scaled(m(1, 0) - m(0, 1));
            this->X() = scaled(m(0, 2) + m(2, 0));
            this->Y() = scaled(m(2, 1) + m(1, 2));
            break;
        }
        return *this;
    }

    // Divides by the norm; a norm below the element type's tolerance throws and leaves
    // the elements unchanged.
    ThisType & NormalizedSelf() {
        ContainerType::NormalizedSelf();
        return *this;
    }

    ThisType & NormalizedOf(const ThisType & otherQuaternion) {
        CMN_ASSERT(otherQuaternion.Pointer() != this->Pointer());
        this->Assign(otherQuaternion);
        return NormalizedSelf();
    }

    QuaternionValueType Normalized() const {
        QuaternionValueType result(*this, false);
        result.NormalizedSelf();
        return result;
    }

    QuaternionValueType Conjugate() const {
        QuaternionValueType result;
        result.ConjugateOf(*this);
        return result;
    }

    // The conjugate, without division by the squared norm: the inverse of a unit
    // quaternion only.
    ThisType & InverseSelf() {
        this->ConjugateSelf();
        return *this;
    }

    ThisType & InverseOf(const ThisType & other) {
        this->ConjugateOf(other);
        return *this;
    }

    QuaternionValueType Inverse() const {
        QuaternionValueType result;
        result.InverseOf(*this);
        return result;
    }

    // output := this * input.  The product reads all operands before it writes, so an
    // output that is this quaternion also gets the right result.
    void ApplyTo(const ThisType & input, ThisType & output) const {
        CMN_ASSERT(input.Pointer() != output.Pointer());
        output.ProductOf(*this, input);
    }

    QuaternionValueType ApplyTo(const ThisType & input) const {
        QuaternionValueType result;
        ApplyTo(input, result);
        return result;
    }

    // output := conjugate(this) * input.
    void ApplyInverseTo(const ThisType & input, ThisType & output) const {
        CMN_ASSERT(input.Pointer() != output.Pointer());
        output.ConjugateProductOf(*this, input);
    }

    QuaternionValueType ApplyInverseTo(const ThisType & input) const {
        QuaternionValueType result;
        ApplyInverseTo(input, result);
        return result;
    }

    QuaternionValueType operator*(const ThisType & input) const {
        CMN_ASSERT(input.Pointer() != this->Pointer());
        return ApplyTo(input);
    }

    // q and -q are the same rotation: true when every element of |this - other|, or else
    // every element of |this + other|, is strictly less than the tolerance.
    bool AlmostEquivalent(const ThisType & other,
                          const value_type & tolerance = cmnTypeTraits<value_type>::Tolerance()) const {
        vctFixedSizeVector<value_type, 4> distance;
        distance.DifferenceOf(*this, other);
        if (distance.AbsSelf().Lesser(tolerance)) {
            return true;
        }
        distance.SumOf(*this, other);
        return distance.AbsSelf().Lesser(tolerance);
    }
};

#include <vctQuaternionRotation3.h>
#include <vctMatrixRotation3.h>
#include <vctAxisAngleRotation3.h>
