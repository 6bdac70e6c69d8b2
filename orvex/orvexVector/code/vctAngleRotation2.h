/*
  Rotation in the plane held as one angle, in radians (a double for every element type of
  the matrix form).  The angle is stored as given; its normalised value lies in [0, 2 pi).

  Every finite angle is a rotation.  A not-a-number or infinite angle is not: sine and
  cosine of it are not-a-number, so IsNormalized refuses it and the checked conversion of
  the matrix form (vctMatrixRotation2Base::From) rejects it.

  The matrix form and this class convert into each other, so each header defines its own
  class and includes the other only afterwards.
*/
#pragma once

#include <cmath>
#include <istream>
#include <ostream>
#include <string>

#include <cmnConstants.h>
#include <cmnSerializeRaw.h>
#include <cmnTypeTraits.h>

#include <vctForwardDeclarations.h>
#include <vctRotationNormalization.h>

template <class _containerType>
class vctMatrixRotation2Base;

class vctAngleRotation2 {
public:
    typedef vctAngleRotation2 ThisType;
    typedef double value_type;

protected:
    value_type AngleMember;

public:
    vctAngleRotation2() : AngleMember(0.0) {}

    explicit vctAngleRotation2(const value_type & angle) : AngleMember(angle) {}

    // normalizeInput true: FromNormalized (matrix); false: FromRaw (matrix).
    template <class _elementType>
    vctAngleRotation2(const vctMatrixRotation2Base<vctFixedSizeMatrix<_elementType, 2, 2, VCT_ROW_MAJOR> > & matrixRotation,
                      bool normalizeInput) : AngleMember(0.0) {
        if (normalizeInput) {
            FromNormalized(matrixRotation);
        } else {
            FromRaw(matrixRotation);
        }
    }

    const value_type & Angle() const {
        return AngleMember;
    }

    value_type & Angle() {
        return AngleMember;
    }

    // atan2(element (0, 1), element (0, 0)), in (-pi, pi]; the second row is not read.  For
    // a float matrix the arc tangent is taken, and rounded, in float.
    template <class _elementType>
    ThisType & FromRaw(const vctMatrixRotation2Base<vctFixedSizeMatrix<_elementType, 2, 2, VCT_ROW_MAJOR> > & matrixRotation) {
        const _elementType angle = std::atan2(matrixRotation.Element(0, 1), matrixRotation.Element(0, 0));
        AngleMember = static_cast<value_type>(angle);
        return *this;
    }

    template <class _elementType>
    ThisType & FromNormalized(const vctMatrixRotation2Base<vctFixedSizeMatrix<_elementType, 2, 2, VCT_ROW_MAJOR> > & matrixRotation) {
        return FromRaw(matrixRotation.Normalized());
    }

    // Into [0, 2 pi), by the wrap the angle forms share.
    ThisType & NormalizedSelf() {
        AngleMember = vctRotationNormalization::NormalizedAngle(AngleMember);
        return *this;
    }

    ThisType Normalized() const {
        ThisType result(*this);
        result.NormalizedSelf();
        return result;
    }

    // Any finite angle is a rotation, whatever the tolerance.
    bool IsNormalized(const value_type & = cmnTypeTraits<value_type>::Tolerance()) const {
        return std::isfinite(AngleMember);
    }

    // "Angle: ", a line end, then the angle in the stream's current formatting.
    void ToStream(std::ostream & outputStream) const {
        outputStream << "Angle: " << std::endl << AngleMember;
    }

    // One column: named headerPrefix "angle", or the angle with the stream's format.
    void ToStreamRaw(std::ostream & outputStream, const char = ' ', bool headerOnly = false,
                     const std::string & headerPrefix = "") const {
        if (headerOnly) {
            outputStream << headerPrefix << "angle";
        } else {
            outputStream << AngleMember;
        }
    }

    // The angle's 8 bytes through the element encoder.
    void SerializeRaw(std::ostream & outputStream) const {
        cmnSerializeRaw(outputStream, AngleMember);
    }

    void DeSerializeRaw(std::istream & inputStream) {
        cmnDeSerializeRaw(inputStream, AngleMember);
    }
};

inline std::ostream & operator<<(std::ostream & outputStream, const vctAngleRotation2 & angleRotation)
{
    angleRotation.ToStream(outputStream);
    return outputStream;
}

#include <vctMatrixRotation2Base.h>
