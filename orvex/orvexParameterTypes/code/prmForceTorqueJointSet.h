// A joint force or torque goal for a robot.
#pragma once

#include <prmMember.h>
#include <prmMotionBase.h>

#include <cmnClassRegisterMacros.h>

#include <vctDynamicVector.h>

// One mask flag and one force or torque per joint. Raw body: the 22 bytes of prmMotionBase, Mask,
// ForceTorque, each a dynamic vector with its own count. Text and columns are the header's only.
class prmForceTorqueJointSet: public prmMotionBase
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef vctDynamicVector<bool> MaskType;
    typedef vctDynamicVector<double> VectorType;

    void SetSize(size_t size) {
        MaskMember.SetSize(size);
        ForceTorqueMember.SetSize(size);
    }

    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    PRM_DECLARE_MEMBER(MaskType, Mask);
    PRM_DECLARE_MEMBER(VectorType, ForceTorque);
};
