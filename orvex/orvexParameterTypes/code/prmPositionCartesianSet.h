// A Cartesian pose goal for a robot.
#pragma once

#include <prmMember.h>
#include <prmMotionBase.h>
#include <prmTransformationBase.h>

#include <cmnClassRegisterMacros.h>

#include <vctFixedSizeVector.h>

// The goal pose of the moving frame in the reference frame (opaque pointers, copied, never sent:
// a received object has them null), four auxiliary 3-vectors and a 2-flag mask. Defaults: identity
// goal, zero auxiliaries, false mask. Raw body, 216 bytes: the 22 bytes of prmMotionBase, Goal in
// the frame's own form with the translation first (24 + 72 bytes; a measured pose,
// prmPositionCartesianGet, sends its rotation first), the four auxiliaries (24 bytes each), the
// mask (2 bytes, no count). Text and columns are the header's only.
class prmPositionCartesianSet: public prmMotionBase
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef vctFixedSizeVector<double, 3> VectorType;
    typedef vctFixedSizeVector<bool, 2> MaskType;

    // Rotation and translation of the goal.
    void SetGoal(const prmFrameType & goal) {
        GoalMember = goal;
    }
    // The goal's translation only; its rotation stays.
    void SetGoalTranslation(const VectorType & translation) {
        GoalMember.Translation() = translation;
    }

    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    PRM_DECLARE_MEMBER(prmTransformationBase *, MovingFrame) = nullptr;
    PRM_DECLARE_MEMBER(prmTransformationBase *, ReferenceFrame) = nullptr;
    PRM_DECLARE_MEMBER(prmFrameType, Goal);
    PRM_DECLARE_MEMBER(VectorType, Auxiliary1) = VectorType(0.0);
    PRM_DECLARE_MEMBER(VectorType, Auxiliary2) = VectorType(0.0);
    PRM_DECLARE_MEMBER(VectorType, Auxiliary3) = VectorType(0.0);
    PRM_DECLARE_MEMBER(VectorType, Auxiliary4) = VectorType(0.0);
    PRM_DECLARE_MEMBER(MaskType, Mask) = MaskType(false);
};
