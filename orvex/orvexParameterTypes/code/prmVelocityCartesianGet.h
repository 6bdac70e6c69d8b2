// A measured Cartesian velocity of a robot.
#pragma once

#include <mtsGenericObject.h>
#include <prmMember.h>
#include <prmTransformationBase.h>

#include <cmnClassRegisterMacros.h>

#include <vctFixedSizeVector.h>

// Linear and angular velocity of the moving frame in the reference frame (opaque pointers, copied
// and printed, never sent). Defaults: zero velocities. Raw body, 58 bytes: the header, the linear
// velocity (24 bytes), the angular velocity (24 bytes). Columns: the header's, then the linear
// velocity's with the prefix and "-linear", the angular velocity's with the prefix and "-angular".
// The scalars are the header's only.
class prmVelocityCartesianGet: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef vctFixedSizeVector<double, 3> VectorType;

    void ToStream(std::ostream & outputStream) const override;
    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ', bool headerOnly = false,
                     const std::string & headerPrefix = "") const override;
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    PRM_DECLARE_MEMBER(prmTransformationBase *, MovingFrame) = nullptr;
    PRM_DECLARE_MEMBER(prmTransformationBase *, ReferenceFrame) = nullptr;
    PRM_DECLARE_MEMBER(VectorType, LinearVelocity) = VectorType(0.0);
    PRM_DECLARE_MEMBER(VectorType, AngularVelocity) = VectorType(0.0);
};
