/*
  Rigid frame kept as a rotation object and a translation side by side: it maps a point p
  to R p + t.  RotationType is a rotation matrix (vctMatrixRotation3<T, order>) or a unit
  quaternion (vctQuaternionRotation3<T>); T is its element type.

  The object is exactly its two members, rotation first, then the translation: a double
  matrix frame is the twelve doubles R(0,0) .. R(2,2), t0, t1, t2.  Nothing is virtual.
  Nothing keeps the rotation normalised: construction, assignment and inversion store or
  compute without a test; only From (a 4x4 frame) checks.

  Its own raw byte form writes the translation first, then the rotation.  This is not the
  one-block element encoding of the same frame (its memory image, rotation first); each
  user of the raw form says which of the two it writes.
*/
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include <vctFixedSizeVector.h>
#include <vctMatrixRotation3.h>
#include <vctQuaternionRotation3.h>

template <class _matrixType>
class vctFrame4x4ConstBase;

template <class _rotationType>
class vctFrameBase {
public:
    typedef vctFrameBase<_rotationType> ThisType;
    typedef _rotationType RotationType;
    typedef typename _rotationType::value_type value_type;
    typedef vctFixedSizeVector<value_type, 3> TranslationType;

protected:
    RotationType RotationMember;
    TranslationType TranslationMember;

public:
    // The identity: identity rotation, translation (0, 0, 0).
    vctFrameBase() : RotationMember(), TranslationMember() {
        Assign(Identity());
    }

    vctFrameBase(const ThisType & other) : RotationMember(other.RotationMember) {
        TranslationMember.Assign(other.TranslationMember);
    }

    // The rotation is stored as given, normalised or not.
    template <std::ptrdiff_t _otherStride, class _otherDataPtrType>
    vctFrameBase(const RotationType & rotation,
                 const vctFixedSizeConstVectorBase<3, _otherStride, value_type, _otherDataPtrType> & translation)
        : RotationMember(rotation), TranslationMember(translation) {}

    // Built once, on first use; the three constants are each thread-safe statics.
    static const ThisType & Identity() {
        static const TranslationType zero(value_type(0));
        static const RotationType identityRotation;
        static const ThisType identity(identityRotation, zero);
        return identity;
    }

    const RotationType & Rotation() const {
        return RotationMember;
    }

    RotationType & Rotation() {
        return RotationMember;
    }

    const TranslationType & Translation() const {
        return TranslationMember;
    }

    TranslationType & Translation() {
        return TranslationMember;
    }

    ThisType & Assign(const ThisType & other) {
        RotationMember.Assign(other.RotationMember);
        TranslationMember.Assign(other.TranslationMember);
        return *this;
    }

    ThisType & operator=(const ThisType & other) {
        return Assign(other);
    }

    // Rotation and translation of a 4x4 frame.  The rotation block must pass the
    // normalisation test; when it fails, the rotation already holds the nine elements, the
    // translation keeps its old value and std::runtime_error is thrown.
    template <class _otherMatrixType>
    ThisType & From(const vctFrame4x4ConstBase<_otherMatrixType> & frame) {
        RotationMember.From(frame.Rotation());
        TranslationMember.Assign(frame.Translation());
        return *this;
    }

    // output := this o input, that is (R Ri, R ti + t).  The output must be a third frame:
    // when it is this frame or the input, the rotation product throws std::runtime_error
    // before anything of the output is written.
    void ApplyTo(const ThisType & input, ThisType & output) const {
        TranslationType rotatedTranslation;
        RotationMember.ApplyTo(input.TranslationMember, rotatedTranslation);
        output.RotationMember.ProductOf(RotationMember, input.RotationMember);
        output.TranslationMember.SumOf(rotatedTranslation, TranslationMember);
    }

    // (R^T, -R^T t).  The transpose stands for the inverse: no orthonormality test.
    ThisType & InverseSelf() {
        RotationMember.InverseSelf();
        TranslationType negated;
        negated.NegationOf(TranslationMember);
        RotationMember.ApplyTo(negated, TranslationMember);
        return *this;
    }

    ThisType & InverseOf(const ThisType & other) {
        TranslationMember.Assign(other.TranslationMember);
        RotationMember.Assign(other.RotationMember);
        return InverseSelf();
    }

    ThisType Inverse() const {
        ThisType result;
        result.InverseOf(*this);
        return result;
    }

    // "translation: ", the translation's row, "rotation: ", the rotation's own text; each
    // label on its own line and no line end after the rotation.
    void ToStream(std::ostream & outputStream) const {
        outputStream << "translation: " << std::endl;
        TranslationMember.ToStream(outputStream);
        outputStream << std::endl << "rotation: " << std::endl;
        RotationMember.ToStream(outputStream);
    }

    // The translation's columns, the delimiter, then the rotation's columns.
    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ', bool headerOnly = false,
                     const std::string & headerPrefix = "") const {
        TranslationMember.ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
        outputStream << delimiter;
        RotationMember.ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
    }

    // Translation first, then the rotation's elements (a matrix row by row, a quaternion
    // X, Y, Z, R), each in its element encoding; no count.
    void SerializeRaw(std::ostream & outputStream) const {
        TranslationMember.SerializeRaw(outputStream);
        RotationMember.SerializeRaw(outputStream);
    }

    // Reads the same sequence; on a failing stream the elements read before the failure
    // keep their new values.
    void DeSerializeRaw(std::istream & inputStream) {
        TranslationMember.DeSerializeRaw(inputStream);
        RotationMember.DeSerializeRaw(inputStream);
    }
};

template <class _rotationType>
inline vctFrameBase<_rotationType> operator*(const vctFrameBase<_rotationType> & frame1,
                                             const vctFrameBase<_rotationType> & frame2)
{
    vctFrameBase<_rotationType> result;
    frame1.ApplyTo(frame2, result);
    return result;
}

template <class _rotationType>
inline std::ostream & operator<<(std::ostream & outputStream, const vctFrameBase<_rotationType> & frame)
{
    frame.ToStream(outputStream);
    return outputStream;
}
