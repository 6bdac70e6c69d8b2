/*
  Writing operations of a 3-D rotation held as a 3x3 matrix: conversions from the other
  rotation forms, re-normalisation and inversion.  Each returns the rotation.

  The conversions come in three forms: FromRaw stores what it computes without a test,
  From enforces the unit-norm invariant (rejecting its argument before writing, or its
  result after writing, as each form says), FromNormalized stores the nearest rotation.
*/
#pragma once

#include <vctDynamicVector.h>
#include <vctDynamicVectorRef.h>
#include <vctMatrixRotation3ConstBase.h>

template <class _containerType>
class vctMatrixRotation3Base : public vctMatrixRotation3ConstBase<_containerType> {
public:
    typedef vctMatrixRotation3Base<_containerType> ThisType;
    typedef vctMatrixRotation3ConstBase<_containerType> BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(typename _containerType::value_type);
    typedef vctQuaternionRotation3Base<vctFixedSizeVector<value_type, 4> > QuaternionType;
    typedef vctAxisAngleRotation3<value_type> AxisAngleType;

    static constexpr size_type DIMENSION = 3;

    // The nine elements in row order.
    ThisType & FromRaw(const value_type & element00, const value_type & element01, const value_type & element02,
                       const value_type & element10, const value_type & element11, const value_type & element12,
                       const value_type & element20, const value_type & element21, const value_type & element22) {
        this->Assign(element00, element01, element02,
                     element10, element11, element12,
                     element20, element21, element22);
        return *this;
    }

    // Throws, keeping the new elements, when they are not a rotation.
    ThisType & From(const value_type & element00, const value_type & element01, const value_type & element02,
                    const value_type & element10, const value_type & element11, const value_type & element12,
                    const value_type & element20, const value_type & element21, const value_type & element22) {
        FromRaw(element00, element01, element02, element10, element11, element12, element20, element21, element22);
        this->ThrowUnlessIsNormalized();
        return *this;
    }

    ThisType & FromNormalized(const value_type & element00, const value_type & element01, const value_type & element02,
                              const value_type & element10, const value_type & element11, const value_type & element12,
                              const value_type & element20, const value_type & element21, const value_type & element22) {
        FromRaw(element00, element01, element02, element10, element11, element12, element20, element21, element22);
        return NormalizedSelf();
    }

    // Three dynamic vectors of three elements each, stored as the columns of the matrix
    // (vectorsAreColumns) or as its rows.
    template <class _otherVectorOwnerType1, class _otherVectorOwnerType2, class _otherVectorOwnerType3>
    ThisType & FromRaw(const vctDynamicConstVectorBase<_otherVectorOwnerType1, value_type> & v1,
                       const vctDynamicConstVectorBase<_otherVectorOwnerType2, value_type> & v2,
                       const vctDynamicConstVectorBase<_otherVectorOwnerType3, value_type> & v3,
                       bool vectorsAreColumns) {
        CMN_ASSERT(v1.size() == DIMENSION);
        CMN_ASSERT(v2.size() == DIMENSION);
        CMN_ASSERT(v3.size() == DIMENSION);
        if (vectorsAreColumns) {
            this->Column(0).Assign(v1);
            this->Column(1).Assign(v2);
            this->Column(2).Assign(v3);
        } else {
            this->Row(0).Assign(v1);
            this->Row(1).Assign(v2);
            this->Row(2).Assign(v3);
        }
        return *this;
    }

    template <class _otherVectorOwnerType1, class _otherVectorOwnerType2, class _otherVectorOwnerType3>
    ThisType & FromNormalized(const vctDynamicConstVectorBase<_otherVectorOwnerType1, value_type> & v1,
                              const vctDynamicConstVectorBase<_otherVectorOwnerType2, value_type> & v2,
                              const vctDynamicConstVectorBase<_otherVectorOwnerType3, value_type> & v3,
                              bool vectorsAreColumns) {
        FromRaw(v1, v2, v3, vectorsAreColumns);
        return NormalizedSelf();
    }

    // Rotation by the angle about the axis, which is used as it is (not normalised).
    ThisType & FromRaw(const AxisAngleType & axisAngle) {
        const auto & axis = axisAngle.Axis();
        const value_type sine = static_cast<value_type>(std::sin(axisAngle.Angle()));
        const value_type cosine = static_cast<value_type>(std::cos(axisAngle.Angle()));
        const value_type versine = value_type(1) - cosine;
        this->Element(0, 0) = axis[0] * axis[0] * versine + cosine;
        this->Element(1, 0) = axis[0] * axis[1] * versine + axis[2] * sine;
        this->Element(2, 0) = axis[0] * axis[2] * versine - axis[1] * sine;
        this->Element(0, 1) = axis[1] * axis[0] * versine - axis[2] * sine;
        this->Element(1, 1) = axis[1] * axis[1] * versine + cosine;
        this->Element(2, 1) = axis[1] * axis[2] * versine + axis[0] * sine;
        this->Element(0, 2) = axis[2] * axis[0] * versine + axis[1] * sine;
        this->Element(1, 2) = axis[2] * axis[1] * versine - axis[0] * sine;
        this->Element(2, 2) = axis[2] * axis[2] * versine + cosine;
        return *this;
    }

    // Throws, leaving the rotation unchanged, unless the axis has unit norm (the angle is
    // not tested).
    ThisType & From(const AxisAngleType & axisAngle) {
        vctRotationNormalization::ThrowUnlessInputIsNormalized(axisAngle, "vctMatrixRotation3ConstBase");
        return FromRaw(axisAngle);
    }

    // The matrix of the quaternion (x, y, z, r), used as it is: a quaternion that is not of
    // unit norm gives a matrix that is not orthonormal. Its elements are 1 - 2 (yy + zz),
    // 2 (xy - zr), ... with each product, sum and difference rounded once, and are computed with
    // one operand of each product doubled first: doubling is exact in binary floating point, so
    // 2 (xy - zr) and (2y) x - (2z) r are the same to the last bit, while the second form takes
    // 12 multiplications where the first takes 18. (The two part only where a product lies
    // below the normal range, where doubling first keeps one more bit.)
    ThisType & FromRaw(const QuaternionType & quaternion) {
        const value_type one(1), two(2);
        const value_type x2 = two * quaternion.X();
        const value_type y2 = two * quaternion.Y();
        const value_type z2 = two * quaternion.Z();
        const value_type xx = x2 * quaternion.X();
        const value_type xy = y2 * quaternion.X();
        const value_type xz = z2 * quaternion.X();
        const value_type xr = x2 * quaternion.R();
        const value_type yy = y2 * quaternion.Y();
        const value_type yz = z2 * quaternion.Y();
        const value_type yr = y2 * quaternion.R();
        const value_type zz = z2 * quaternion.Z();
        const value_type zr = z2 * quaternion.R();
        return FromRaw(one - (yy + zz), xy - zr, xz + yr,
                       xy + zr, one - (zz + xx), yz - xr,
                       xz - yr, yz + xr, one - (yy + xx));
    }

    // Throws, leaving the rotation unchanged, unless the quaternion has unit norm.
    ThisType & From(const QuaternionType & quaternion) {
        vctRotationNormalization::ThrowUnlessInputIsNormalized(quaternion, "vctMatrixRotation3ConstBase");
        return FromRaw(quaternion);
    }

    // Copies the elements of a rotation of another storage (an owning rotation into the
    // block of a frame, or back), then throws, keeping them, unless they are a rotation.
    template <class _otherContainerType>
    ThisType & From(const vctMatrixRotation3ConstBase<_otherContainerType> & other) {
        this->Assign(other);
        this->ThrowUnlessIsNormalized();
        return *this;
    }

    // The nearest rotation, found through a quaternion: read the quaternion from this
    // matrix, normalise it, convert it back.  The matrix changes only in the last step, so
    // a failure (a matrix holding a not-a-number) leaves it as it was.
    ThisType & NormalizedSelf() {
        vctQuaternionRotation3<value_type> quaternion;
        quaternion.FromRaw(*this);
        quaternion.NormalizedSelf();
        return From(quaternion);
    }

    // In-place transpose: the inverse of a normalised rotation; nothing is tested.
    ThisType & InverseSelf() {
        this->TransposeSelf();
        return *this;
    }
};

#include <vctMatrixRotation3.h>
#include <vctQuaternionRotation3.h>
#include <vctAxisAngleRotation3.h>
