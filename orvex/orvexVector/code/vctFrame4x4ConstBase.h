/*
  Read-only side of the 4x4 homogeneous frame: a 4x4 matrix (the base) that also carries
  three views into its own elements: the 3x3 rotation block at (0, 0), the translation
  column at (0, 3) and the first three elements of the last row at (3, 0).  Element (3, 3)
  belongs to no view.

  The views are bound to this object's elements by every constructor, before any element
  is written, and are never copied from another frame: a copy gets views into its own
  elements, so writing through them changes the copy only.  The strides of the views are
  those of the matrix, so the same binding serves both storage orders.

  The last row is written only by constructors and by assignment of the whole matrix;
  composition and inversion leave it as it was.
*/
#pragma once

#include <vctFixedSizeMatrix.h>
#include <vctFixedSizeMatrixRef.h>
#include <vctFixedSizeVectorRef.h>
#include <vctMatrixRotation3Base.h>

template <class _matrixType>
class vctFrame4x4Base;

template <class _matrixType>
class vctFrame4x4ConstBase : public _matrixType {
public:
    typedef vctFrame4x4ConstBase<_matrixType> ThisType;
    typedef _matrixType MatrixType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(typename _matrixType::value_type);
    static_assert((_matrixType::ROWS == 4) && (_matrixType::COLS == 4), "a homogeneous frame is 4x4");

    typedef vctFixedSizeMatrixRef<value_type, 3, 3, _matrixType::ROWSTRIDE, _matrixType::COLSTRIDE> RotationContainerType;
    typedef vctMatrixRotation3Base<RotationContainerType> RotationRefType;
    typedef vctFixedSizeVectorRef<value_type, 3, _matrixType::ROWSTRIDE> TranslationRefType;
    typedef vctFixedSizeVectorRef<value_type, 3, _matrixType::COLSTRIDE> PerspectiveRefType;
    typedef vctFixedSizeVector<value_type, 3> TranslationValueType;

protected:
    RotationRefType RotationRef;
    TranslationRefType TranslationRef;
    PerspectiveRefType PerspectiveRef;

    void BindViews() {
        RotationRef.SetRef(this->Pointer(0, 0));
        TranslationRef.SetRef(this->Pointer(0, 3));
        PerspectiveRef.SetRef(this->Pointer(3, 0));
    }

    // Binds the views; no element is written.
    vctFrame4x4ConstBase() : _matrixType() {
        BindViews();
    }

    // A copy binds its own views; the derived class copies the elements.
    vctFrame4x4ConstBase(const ThisType &) : _matrixType() {
        BindViews();
    }

    // Only the elements are assigned; the views stay bound to this object.
    ThisType & operator=(const ThisType & other) {
        this->Assign(other);
        return *this;
    }

public:
    const RotationRefType & Rotation() const {
        return RotationRef;
    }

    const TranslationRefType & Translation() const {
        return TranslationRef;
    }

    const PerspectiveRefType & Perspective() const {
        return PerspectiveRef;
    }

    // output := this o input: rotation block R Ri, translation R ti + t; the output's last
    // row is not written.  The output must be a third frame: when it is this frame or the
    // input, the rotation product throws std::runtime_error before anything of the output
    // is written.
    void ApplyTo(const ThisType & input, vctFrame4x4Base<_matrixType> & output) const {
        TranslationValueType rotatedTranslation;
        RotationRef.ApplyTo(input.TranslationRef, rotatedTranslation);
        output.Rotation().ProductOf(RotationRef, input.RotationRef);
        output.Translation().SumOf(rotatedTranslation, TranslationRef);
    }
};
