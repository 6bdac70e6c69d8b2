/*
  A 3-D rotation held as an axis and an angle in radians (a double for both element
  types).  The pair is normalised when the axis has unit norm (strictly within the
  tolerance); the angle takes any value and is not part of that test.  Only From and
  ThrowUnlessIsNormalized enforce it.  Default: axis (1, 0, 0), angle 0.
*/
#pragma once

#include <cmath>
#include <istream>
#include <ostream>
#include <string>

#include <cmnConstants.h>
#include <cmnSerializeRaw.h>
#include <cmnTypeTraits.h>

#include <vctFixedSizeVector.h>
#include <vctRotationNormalization.h>

template <class _elementType>
class vctAxisAngleRotation3 {
public:
    typedef vctAxisAngleRotation3<_elementType> ThisType;
    typedef _elementType value_type;
    typedef vctFixedSizeVector<value_type, 3> AxisType;
    typedef double AngleType;

protected:
    AxisType AxisMember;
    AngleType AngleMember;

public:
    vctAxisAngleRotation3():
        AxisMember(value_type(1), value_type(0), value_type(0)),
        AngleMember(0.0)
    {}

    // Throws when the axis is not of unit norm.
    template <std::ptrdiff_t _otherStride, class _otherDataPtrType>
    vctAxisAngleRotation3(const vctFixedSizeConstVectorBase<3, _otherStride, value_type, _otherDataPtrType> & axis,
                          const AngleType & angle) {
        From(axis, angle);
    }

    // Stores both, then throws, keeping them, when the axis is not of unit norm.
    template <std::ptrdiff_t _otherStride, class _otherDataPtrType>
    ThisType & From(const vctFixedSizeConstVectorBase<3, _otherStride, value_type, _otherDataPtrType> & axis,
                    const AngleType & angle) {
        FromRaw(axis, angle);
        ThrowUnlessIsNormalized();
        return *this;
    }

    template <std::ptrdiff_t _otherStride, class _otherDataPtrType>
    ThisType & FromRaw(const vctFixedSizeConstVectorBase<3, _otherStride, value_type, _otherDataPtrType> & axis,
                       const AngleType & angle) {
        AxisMember.Assign(axis);
        AngleMember = angle;
        return *this;
    }

    const AxisType & Axis() const {
        return AxisMember;
    }

    AxisType & Axis() {
        return AxisMember;
    }

    const AngleType & Angle() const {
        return AngleMember;
    }

    AngleType & Angle() {
        return AngleMember;
    }

    bool IsNormalized(const value_type & tolerance = cmnTypeTraits<value_type>::Tolerance()) const {
        return AxisMember.IsNormalized(tolerance);
    }

    void ThrowUnlessIsNormalized() const {
        vctRotationNormalization::ThrowUnlessIsNormalized(*this, "vctAxisAngleRotation3");
    }

    // Unit axis (direction kept), angle in [0, 2 pi).  A quasi-zero axis throws before
    // anything changes.
    ThisType & NormalizedSelf() {
        AxisMember.NormalizedSelf();
        AngleMember = vctRotationNormalization::NormalizedAngle(AngleMember);
        return *this;
    }

    ThisType Normalized() const {
        ThisType result(*this);
        result.NormalizedSelf();
        return result;
    }

    // "axis: ", the axis in the vector text form, "angle: ", the angle with the stream's
    // current format, each label on a line of its own; no line end after the angle.
    void ToStream(std::ostream & outputStream) const {
        outputStream << "axis: " << std::endl;
        AxisMember.ToStream(outputStream);
        outputStream << std::endl << "angle: " << std::endl << AngleMember;
    }

    // The axis columns (named headerPrefix "axis-" then "-v0" .. "-v2"), the delimiter, then
    // the angle column (named headerPrefix "angle").
    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ', bool headerOnly = false,
                     const std::string & headerPrefix = "") const {
        AxisMember.ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix + "axis-");
        outputStream << delimiter;
        if (headerOnly) {
            outputStream << headerPrefix << "angle";
        } else {
            outputStream << AngleMember;
        }
    }

    // The axis elements, then the angle as 8 bytes.
    void SerializeRaw(std::ostream & outputStream) const {
        AxisMember.SerializeRaw(outputStream);
        cmnSerializeRaw(outputStream, AngleMember);
    }

    void DeSerializeRaw(std::istream & inputStream) {
        AxisMember.DeSerializeRaw(inputStream);
        cmnDeSerializeRaw(inputStream, AngleMember);
    }
};

template <class _elementType>
inline std::ostream & operator<<(std::ostream & outputStream, const vctAxisAngleRotation3<_elementType> & axisAngle) {
    axisAngle.ToStream(outputStream);
    return outputStream;
}
