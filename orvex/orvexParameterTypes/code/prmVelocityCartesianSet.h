// A Cartesian velocity goal for a robot.
#pragma once

#include <prmMember.h>
#include <prmMotionBase.h>
#include <prmTransformationBase.h>

#include <cmnClassRegisterMacros.h>

#include <vctFixedSizeVector.h>

// Four auxiliary 3-vectors and a 6-flag mask (2 flags in a pose goal), between two opaque frame
// pointers that are copied and never sent. Defaults: zero vectors, false mask. Raw body, 124 bytes:
// the 22 bytes of prmMotionBase, the four vectors (24 bytes each), the mask (6 bytes, no count).
// Text and columns are the header's only.
class prmVelocityCartesianSet: public prmMotionBase
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef vctFixedSizeVector<double, 3> VectorType;
    typedef vctFixedSizeVector<bool, 6> MaskType;

    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    PRM_DECLARE_MEMBER(prmTransformationBase *, MovingFrame) = nullptr;
    PRM_DECLARE_MEMBER(prmTransformationBase *, ReferenceFrame) = nullptr;
    PRM_DECLARE_MEMBER(VectorType, Auxiliary1) = VectorType(0.0);
    PRM_DECLARE_MEMBER(VectorType, Auxiliary2) = VectorType(0.0);
    PRM_DECLARE_MEMBER(VectorType, Auxiliary3) = VectorType(0.0);
    PRM_DECLARE_MEMBER(VectorType, Auxiliary4) = VectorType(0.0);
    PRM_DECLARE_MEMBER(MaskType, Mask) = MaskType(false);
};
