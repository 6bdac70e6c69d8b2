/*
  Quaternion algebra on a fixed-size vector of four elements: the vector part X, Y, Z
  first, the scalar part R last.  Adds no member to its storage, so a quaternion is
  exactly its four elements.
*/
#pragma once

#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        if constexpr (PairedDoubles) {
            PairedProductOf<false>(quaternion1.Pointer(), quaternion2.Pointer());
            return *this;
        }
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

protected:
    // this := conjugate(quaternion1) * quaternion2, as ProductOf with the conjugate of
    // quaternion1 (negation is exact, so the bits are those of the two steps).
    void ConjugateProductOf(const ThisType & quaternion1, const ThisType & quaternion2) {
        if constexpr (PairedDoubles) {
            PairedProductOf<true>(quaternion1.Pointer(), quaternion2.Pointer());
        } else {
            ProductOf(quaternion1.Conjugate(), quaternion2);
        }
    }

private:
#if defined(__SSE2__)
    static constexpr bool PairedDoubles = std::is_same<value_type, double>::value && (_containerType::STRIDE == 1);

    // The product of ProductOf two components at a time, (X, Y) and (Z, R): every lane sums
    // the same products in the same order, a difference being the sum of the negated
    // product (a - b is a + (-b), and (-a) b is -(a b), both exactly).
    template <bool _conjugateFirst>
    void PairedProductOf(const double * q1, const double * q2) {
        const __m128d first = _mm_set_pd(0.0, -0.0);    // negates lane 0 (X or Z)
        const __m128d second = _mm_set_pd(-0.0, 0.0);   // negates lane 1 (Y or R)
        const __m128d x1 = _mm_set1_pd(_conjugateFirst ? -q1[0] : q1[0]);
        const __m128d y1 = _mm_set1_pd(_conjugateFirst ? -q1[1] : q1[1]);
        const __m128d z1 = _mm_set1_pd(_conjugateFirst ? -q1[2] : q1[2]);
        const __m128d r1 = _mm_set1_pd(q1[3]);
        const __m128d xy2 = _mm_loadu_pd(q2);
        const __m128d zr2 = _mm_loadu_pd(q2 + 2);
        const __m128d yx2 = _mm_shuffle_pd(xy2, xy2, 1);
        const __m128d rMinusZ2 = _mm_xor_pd(_mm_shuffle_pd(zr2, zr2, 1), second);
        // x = ((r1 x2 + x1 r2) + y1 z2) - z1 y2, y = ((r1 y2 - x1 z2) + y1 r2) + z1 x2
        const __m128d xy = _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(r1, xy2), _mm_mul_pd(x1, rMinusZ2)),
                                                 _mm_mul_pd(y1, zr2)),
                                      _mm_mul_pd(z1, _mm_xor_pd(yx2, first)));
        // z = ((r1 z2 + x1 y2) - y1 x2) + z1 r2, r = ((r1 r2 - x1 x2) - y1 y2) - z1 z2
        const __m128d zr = _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(r1, zr2), _mm_mul_pd(x1, _mm_xor_pd(yx2, second))),
                                                 _mm_mul_pd(y1, _mm_xor_pd(xy2, _mm_set1_pd(-0.0)))),
                                      _mm_mul_pd(z1, rMinusZ2));
        _mm_storeu_pd(this->Pointer(), xy);
        _mm_storeu_pd(this->Pointer() + 2, zr);
    }
#else
    static constexpr bool PairedDoubles = false;
    template <bool _conjugateFirst>
    void PairedProductOf(const value_type *, const value_type *) {}
#endif
};

#include <vctQuaternion.h>
