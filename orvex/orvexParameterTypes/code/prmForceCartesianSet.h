// A Cartesian force and torque goal for a robot.
#pragma once

#include <prmMember.h>
#include <prmMotionBase.h>
#include <prmTransformationBase.h>

#include <cmnClassRegisterMacros.h>

#include <vctFixedSizeVector.h>

// Force (three forces, three torques) and a mask of the components to control, between two opaque
// frame pointers that are copied, never printed and never sent. Defaults: zero force, every flag
// of the mask true. Raw body, 76 bytes: the 22 bytes of prmMotionBase, Force (48 bytes), Mask
// (6 bytes, no count). Text: the header, the force and the mask. Columns: the header's, then the
// force's and the mask's, both with the prefix unchanged, so their names repeat.
class prmForceCartesianSet: public prmMotionBase
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef vctFixedSizeVector<double, 6> ForceType;
    typedef vctFixedSizeVector<bool, 6> MaskType;

    void ToStream(std::ostream & outputStream) const override;
    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ', bool headerOnly = false,
                     const std::string & headerPrefix = "") const override;
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    PRM_DECLARE_MEMBER(prmTransformationBase *, MovingFrame) = nullptr;
    PRM_DECLARE_MEMBER(prmTransformationBase *, ReferenceFrame) = nullptr;
    PRM_DECLARE_MEMBER(ForceType, Force) = ForceType(0.0);
    PRM_DECLARE_MEMBER(MaskType, Mask) = MaskType(true);
};
