/*
  Writing side of the 4x4 homogeneous frame (see vctFrame4x4ConstBase): writable views and
  in-place inversion.  The views handed out are copies of the frame's own views: they
  point at its elements and must not outlive it.
*/
#pragma once

#include <vctFrame4x4ConstBase.h>

template <class _matrixType>
class vctFrame4x4Base : public vctFrame4x4ConstBase<_matrixType> {
public:
    typedef vctFrame4x4Base<_matrixType> ThisType;
    typedef vctFrame4x4ConstBase<_matrixType> BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(typename _matrixType::value_type);
    typedef typename BaseType::RotationRefType RotationRefType;
    typedef typename BaseType::TranslationRefType TranslationRefType;
    typedef typename BaseType::PerspectiveRefType PerspectiveRefType;
    typedef typename BaseType::TranslationValueType TranslationValueType;

    using BaseType::Rotation;
    using BaseType::Translation;
    using BaseType::Perspective;

protected:
    vctFrame4x4Base() = default;
    vctFrame4x4Base(const ThisType &) = default;
    ThisType & operator=(const ThisType &) = default;

public:
    RotationRefType Rotation() {
        return this->RotationRef;
    }

    TranslationRefType Translation() {
        return this->TranslationRef;
    }

    PerspectiveRefType Perspective() {
        return this->PerspectiveRef;
    }

    // Rotation block := its transpose, translation := -R^T t, written through the column's
    // stride; the last row is left as it is.  No orthonormality test.
    ThisType & InverseSelf() {
        this->RotationRef.TransposeSelf();
        TranslationValueType negated(this->TranslationRef);
        negated.NegationSelf();
        this->RotationRef.ApplyTo(negated, this->TranslationRef);
        return *this;
    }
};
