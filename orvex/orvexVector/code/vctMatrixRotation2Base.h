/*
  Operations of a rotation in the plane held as a 2x2 matrix; the container type is the
  owning row-major vctFixedSizeMatrix<T, 2, 2>, and the rotation is exactly its four
  elements.

  The rotation by the angle a is
      ( cos a    sin a )
      ( -sin a   cos a )
  (element (0, 1) holds +sin a), and the angle read back is atan2(element (0, 1),
  element (0, 0)); both directions use this one convention, so they are inverse to each
  other for angles in (-pi, pi].

  Nothing keeps the matrix normalised: element access, copies and the FromRaw family store
  what they are given; From tests, FromNormalized rebuilds from the angle.  A plane
  rotation is only ever applied to other plane rotations.
*/
#pragma once

#include <cmath>

#include <cmnAssert.h>
#include <cmnTypeTraits.h>

#include <vctFixedSizeMatrix.h>
#include <vctRotationNormalization.h>
#include <vctAngleRotation2.h>

template <class _elementType>
class vctMatrixRotation2;

template <class _containerType>
class vctMatrixRotation2Base : public _containerType {
public:
    typedef vctMatrixRotation2Base<_containerType> ThisType;
    typedef _containerType ContainerType;
    typedef _containerType BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(typename _containerType::value_type);
    // Type of the by-value results: the owning rotation, which starts as the identity.
    typedef vctMatrixRotation2<value_type> RotationValueType;

    static_assert((ContainerType::ROWS == 2) && (ContainerType::COLS == 2), "a plane rotation is 2x2");

    // Writes nothing: the owning rotation's constructors fill the elements.
    vctMatrixRotation2Base() {}

    explicit vctMatrixRotation2Base(const ContainerType & matrix) : ContainerType(matrix) {}

    // Both columns of unit norm and orthogonal within the tolerance
    // (vctRotationNormalization); a not-a-number element makes the rotation not normalised.
    bool IsNormalized(const value_type & tolerance = cmnTypeTraits<value_type>::Tolerance()) const {
        return vctRotationNormalization::ColumnsAreOrthonormal(*this, tolerance);
    }

    // std::runtime_error "vctMatrixRotation2Base: This rotation is not normalized" unless
    // normalised for the element type's tolerance.
    void ThrowUnlessIsNormalized() const {
        vctRotationNormalization::ThrowUnlessIsNormalized(*this, "vctMatrixRotation2Base");
    }

    // The four elements in row order, no test.
    ThisType & FromRaw(const value_type & element00, const value_type & element01,
                       const value_type & element10, const value_type & element11) {
        this->Assign(element00, element01, element10, element11);
        return *this;
    }

    // Stores the four elements, then throws std::runtime_error when they are not a
    // normalised rotation (the rotation keeps them).
    ThisType & From(const value_type & element00, const value_type & element01,
                    const value_type & element10, const value_type & element11) {
        FromRaw(element00, element01, element10, element11);
        ThrowUnlessIsNormalized();
        return *this;
    }

    ThisType & FromNormalized(const value_type & element00, const value_type & element01,
                              const value_type & element10, const value_type & element11) {
        FromRaw(element00, element01, element10, element11);
        return NormalizedSelf();
    }

    // Sine and cosine in double, each narrowed to the element type; the angle is used as
    // it is, without wrapping.
    ThisType & FromRaw(const vctAngleRotation2 & angleRotation) {
        const double angle = angleRotation.Angle();
        const double sine = std::sin(angle);
        const double cosine = std::cos(angle);
        this->Element(0, 0) = static_cast<value_type>(cosine);
        this->Element(1, 0) = static_cast<value_type>(-sine);
        this->Element(0, 1) = static_cast<value_type>(sine);
        this->Element(1, 1) = static_cast<value_type>(cosine);
        return *this;
    }

    // Every finite angle is a rotation; a non-finite one is refused with
    // std::runtime_error before anything is written.
    ThisType & From(const vctAngleRotation2 & angleRotation) {
        vctRotationNormalization::ThrowUnlessInputIsNormalized(angleRotation, "vctMatrixRotation2Base");
        return FromRaw(angleRotation);
    }

    ThisType & FromNormalized(const vctAngleRotation2 & angleRotation) {
        return FromRaw(angleRotation.Normalized());
    }

    ThisType & FromRaw(const ThisType & other) {
        this->Assign(other);
        return *this;
    }

    ThisType & FromNormalized(const ThisType & other) {
        this->Assign(other);
        return NormalizedSelf();
    }

    // Rebuilt from its own angle: the exact rotation whose first row points the way the
    // stored first row does; the second row is discarded.  A zero first row gives the
    // identity (atan2(0, 0) = 0).
    ThisType & NormalizedSelf() {
        const vctAngleRotation2 angleRotation(*this, false);
        return FromRaw(angleRotation);
    }

    RotationValueType Normalized() const {
        RotationValueType result;
        result.FromRaw(*this);
        result.NormalizedSelf();
        return result;
    }

    // The transpose, which is the inverse of a normalised rotation; no test.
    ThisType & InverseSelf() {
        const value_type element01 = this->Element(0, 1);
        this->Element(0, 1) = this->Element(1, 0);
        this->Element(1, 0) = element01;
        return *this;
    }

    // this := transpose of other, copied in row order from other's transposed view.  Copying
    // a matrix onto its own transpose would read elements already written, so the
    // rotation itself is inverted in place instead.
    ThisType & InverseOf(const ThisType & other) {
        if (&other == this) {
            return InverseSelf();
        }
        this->Assign(other.TransposeRef());
        return *this;
    }

    RotationValueType Inverse() const {
        RotationValueType result;
        result.InverseOf(*this);
        return result;
    }

    // output := this * input: the input rotation acts first.  The matrix product throws
    // std::runtime_error, writing nothing, when the output is this rotation.
    void ApplyTo(const ThisType & input, ThisType & output) const {
        CMN_ASSERT(input.Pointer() != output.Pointer());
        output.ProductOf(*this, input);
    }

    RotationValueType ApplyTo(const ThisType & input) const {
        CMN_ASSERT(input.Pointer() != this->Pointer());
        RotationValueType result;
        ApplyTo(input, result);
        return result;
    }

    RotationValueType operator*(const ThisType & input) const {
        return ApplyTo(input);
    }

    // output := transpose(this) * input, through the transposed view of this rotation; an
    // output that is this rotation is refused by the matrix product.
    void ApplyInverseTo(const ThisType & input, ThisType & output) const {
        CMN_ASSERT(input.Pointer() != output.Pointer());
        output.ProductOf(this->TransposeRef(), input);
    }

    RotationValueType ApplyInverseTo(const ThisType & input) const {
        CMN_ASSERT(input.Pointer() != this->Pointer());
        RotationValueType result;
        ApplyInverseTo(input, result);
        return result;
    }

    // A rotation has one matrix, so equivalence is element-wise closeness.
    bool AlmostEquivalent(const ThisType & other,
                          const value_type & tolerance = cmnTypeTraits<value_type>::Tolerance()) const {
        return this->AlmostEqual(other, tolerance);
    }
};

#include <vctMatrixRotation2.h>
