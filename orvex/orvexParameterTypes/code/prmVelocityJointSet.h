// A joint-space velocity goal for a robot.
#pragma once

#include <prmMember.h>
#include <prmMotionBase.h>

#include <cmnClassRegisterMacros.h>

#include <vctDynamicVector.h>

// The shape of prmPositionJointSet plus one flag; a class of its own, so that a velocity goal is
// never taken for a position goal. Raw body: the 22 bytes of prmMotionBase, Mask, Goal,
// Auxiliary1, Auxiliary2, Auxiliary3 (each a dynamic vector with its own count), then Flag (1 byte).
// Text and columns are the header's only.
class prmVelocityJointSet: public prmMotionBase
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef vctDynamicVector<bool> MaskType;
    typedef vctDynamicVector<double> VectorType;

    // Resizes the five vectors; Flag is untouched.
    void SetSize(size_t size);

    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    PRM_DECLARE_MEMBER(MaskType, Mask);
    PRM_DECLARE_MEMBER(VectorType, Goal);
    PRM_DECLARE_MEMBER(VectorType, Auxiliary1);
    PRM_DECLARE_MEMBER(VectorType, Auxiliary2);
    PRM_DECLARE_MEMBER(VectorType, Auxiliary3);
    PRM_DECLARE_MEMBER(bool, Flag) = false;
};
