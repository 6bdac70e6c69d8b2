/*
  4x4 homogeneous frame owning its sixteen elements (row-major by default) with views on
  its rotation block, translation column and last row (see vctFrame4x4ConstBase).

  Copy construction and assignment copy the sixteen elements and never the views, which
  stay bound to each object's own elements.  The constructor from a rotation and a
  translation is the only one that tests anything: the rotation must be normalised.
*/
#pragma once

#include <vctFrame4x4Base.h>
#include <vctMatrixRotation3.h>

template <class _elementType, bool _rowMajor = VCT_ROW_MAJOR>
class vctFrame4x4 : public vctFrame4x4Base<vctFixedSizeMatrix<_elementType, 4, 4, _rowMajor> > {
public:
    typedef vctFrame4x4<_elementType, _rowMajor> ThisType;
    typedef vctFixedSizeMatrix<_elementType, 4, 4, _rowMajor> MatrixType;
    typedef vctFrame4x4Base<MatrixType> BaseType;
    VCT_CONTAINER_TRAITS_TYPEDEFS(_elementType);

    // The identity.
    vctFrame4x4() {
        this->Assign(Identity());
    }

    vctFrame4x4(const ThisType & other) : BaseType() {
        this->Assign(other);
    }

    // The sixteen elements of any 4x4 matrix, unchanged and untested.
    template <stride_type _otherRowStride, stride_type _otherColStride, class _otherDataPtrType>
    explicit vctFrame4x4(const vctFixedSizeConstMatrixBase<4, 4, _otherRowStride, _otherColStride,
                                                           value_type, _otherDataPtrType> & matrix) {
        this->Assign(matrix);
    }

    // Rotation block := rotation, which must then pass the normalisation test (else
    // std::runtime_error "vctMatrixRotation3ConstBase: This rotation is not normalized" and
    // no frame); translation column := translation; last row (0, 0, 0, 1).
    template <class _otherContainerType, stride_type _otherStride, class _otherDataPtrType>
    vctFrame4x4(const vctMatrixRotation3ConstBase<_otherContainerType> & rotation,
                const vctFixedSizeConstVectorBase<3, _otherStride, value_type, _otherDataPtrType> & translation) {
        this->RotationRef.From(rotation);
        this->TranslationRef.Assign(translation);
        this->PerspectiveRef.SetAll(value_type(0));
        this->Element(3, 3) = value_type(1);
    }

    // The 4x4 identity, built once on first use.
    static const ThisType & Identity() {
        static const ThisType identity(MatrixType::Eye());
        return identity;
    }

    ThisType & operator=(const ThisType & other) {
        this->Assign(other);
        return *this;
    }

    template <stride_type _otherRowStride, stride_type _otherColStride, class _otherDataPtrType>
    ThisType & operator=(const vctFixedSizeConstMatrixBase<4, 4, _otherRowStride, _otherColStride,
                                                           value_type, _otherDataPtrType> & matrix) {
        this->Assign(matrix);
        return *this;
    }
};

// frame1 o frame2 in a frame of its own (its views bound to its own elements).
template <class _elementType, bool _rowMajor>
inline vctFrame4x4<_elementType, _rowMajor> operator*(const vctFrame4x4<_elementType, _rowMajor> & frame1,
                                                      const vctFrame4x4<_elementType, _rowMajor> & frame2)
{
    vctFrame4x4<_elementType, _rowMajor> result;
    frame1.ApplyTo(frame2, result);
    return result;
}
