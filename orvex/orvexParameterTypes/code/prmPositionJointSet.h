// A joint-space position goal for a robot.
#pragma once

#include <prmMember.h>
#include <prmMotionBase.h>

#include <cmnClassRegisterMacros.h>

#include <vctDynamicVector.h>

// One mask flag, one goal and three auxiliary values per joint, whose meaning belongs to the robot.
// Raw body: the 22 bytes of prmMotionBase, then Mask, Goal, Auxiliary1, Auxiliary2, Auxiliary3,
// each a dynamic vector with its own count: nothing makes the five sizes agree. Text and columns
// are the header's only.
class prmPositionJointSet: public prmMotionBase
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef vctDynamicVector<bool> MaskType;
    typedef vctDynamicVector<double> VectorType;

    prmPositionJointSet(void) = default;
    // All five vectors sized to size, their elements zero.
    explicit prmPositionJointSet(size_t size);

    // Resizes all five vectors; a vector already of that size keeps its elements.
    void SetSize(size_t size);
    // Goal takes the size and elements of goal; the other vectors are left as they are.
    void SetGoal(const VectorType & goal);

    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    PRM_DECLARE_MEMBER(MaskType, Mask);
    PRM_DECLARE_MEMBER(VectorType, Goal);
    PRM_DECLARE_MEMBER(VectorType, Auxiliary1);
    PRM_DECLARE_MEMBER(VectorType, Auxiliary2);
    PRM_DECLARE_MEMBER(VectorType, Auxiliary3);
};
