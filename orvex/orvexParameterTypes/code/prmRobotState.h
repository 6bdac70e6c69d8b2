// The full state of a robot: joint and Cartesian readings, goals and errors, and its tool frame.
#pragma once

#include <mtsGenericObject.h>
#include <prmMember.h>

#include <cmnClassRegisterMacros.h>

#include <vctDynamicVector.h>

// Six vectors of one element per joint (empty by default), six Cartesian vectors of six elements
// (zero by default) and the end-effector frame (identity by default). The Cartesian errors are
// declared position first, as the joint errors, but sent and printed velocity first; the goals come
// position first everywhere. Raw body: the header, the twelve vectors as dynamic vectors
// (JointPosition, JointVelocity, JointPositionGoal, JointVelocityGoal, JointPositionError,
// JointVelocityError, CartesianPosition, CartesianVelocity, CartesianPositionGoal,
// CartesianVelocityGoal, CartesianVelocityError, CartesianPositionError), then the frame in its
// own form, translation first: 490 bytes for a default object. Text: the same order without the
// header. Columns and scalars are the header's only.
class prmRobotState: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef vctDynamicVector<double> VectorType;
    enum { CARTESIAN_SIZE = 6 };

    prmRobotState(void) = default;
    // SetSize(size).
    explicit prmRobotState(size_t size);

    // The joint vectors get size elements, the Cartesian ones six; the frame is untouched.
    void SetSize(size_t size);

    void ToStream(std::ostream & outputStream) const override;
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    PRM_DECLARE_MEMBER(VectorType, JointPosition);
    PRM_DECLARE_MEMBER(VectorType, JointVelocity);
    PRM_DECLARE_MEMBER(VectorType, JointPositionGoal);
    PRM_DECLARE_MEMBER(VectorType, JointVelocityGoal);
    PRM_DECLARE_MEMBER(VectorType, JointPositionError);
    PRM_DECLARE_MEMBER(VectorType, JointVelocityError);
    PRM_DECLARE_MEMBER(VectorType, CartesianPosition) = VectorType(CARTESIAN_SIZE, 0.0);
    PRM_DECLARE_MEMBER(VectorType, CartesianVelocity) = VectorType(CARTESIAN_SIZE, 0.0);
    PRM_DECLARE_MEMBER(VectorType, CartesianPositionGoal) = VectorType(CARTESIAN_SIZE, 0.0);
    PRM_DECLARE_MEMBER(VectorType, CartesianVelocityGoal) = VectorType(CARTESIAN_SIZE, 0.0);
    PRM_DECLARE_MEMBER(VectorType, CartesianPositionError) = VectorType(CARTESIAN_SIZE, 0.0);
    PRM_DECLARE_MEMBER(VectorType, CartesianVelocityError) = VectorType(CARTESIAN_SIZE, 0.0);
    PRM_DECLARE_MEMBER(prmFrameType, EndEffectorFrame);
};
