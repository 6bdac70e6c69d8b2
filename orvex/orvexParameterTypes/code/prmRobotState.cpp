/*
 * Sizes the vectors of a robot state, prints them under labels and lists them for the raw body.
 * The sizing treats them as two groups, since only the joint vectors follow the size asked for.
 * The printing and the raw list each state the member order, so a change of order has to be made
 * in both.
 */
#include <prmRobotState.h>

#include <prmSerializeRaw.h>

CMN_IMPLEMENT_SERVICES(prmRobotState)

prmRobotState::prmRobotState(size_t size)
{
    SetSize(size);
}

void prmRobotState::SetSize(size_t size)
{
    // Addresses, so that the loop resizes the members and not copies of them.
    for (VectorType * joint : {&JointPositionMember, &JointVelocityMember, &JointPositionGoalMember,
                               &JointVelocityGoalMember, &JointPositionErrorMember, &JointVelocityErrorMember}) {
        joint->SetSize(size);
    }
    // These vectors are dynamic too, so a body that was read can leave them with another length;
    // sizing brings them back to six.
    for (VectorType * cartesian : {&CartesianPositionMember, &CartesianVelocityMember, &CartesianPositionGoalMember,
                                   &CartesianVelocityGoalMember, &CartesianPositionErrorMember,
                                   &CartesianVelocityErrorMember}) {
        cartesian->SetSize(CARTESIAN_SIZE);
    }
}

void prmRobotState::ToStream(std::ostream & outputStream) const
{
    outputStream << "JointPosition: " << JointPositionMember
                 << "\nJointVelocity : " << JointVelocityMember
                 << "\nJointPositionGoal: " << JointPositionGoalMember
                 << "\nJointVelocityGoal: " << JointVelocityGoalMember
                 << "\nJointPositionError: " << JointPositionErrorMember
                 << "\nJointVelocityError: " << JointVelocityErrorMember
                 << "\nCartesianPosition: " << CartesianPositionMember
                 << "\nCartesianVelocity : " << CartesianVelocityMember
                 << "\nCartesianPositionGoal: " << CartesianPositionGoalMember
                 << "\nCartesianVelocityGoal: " << CartesianVelocityGoalMember
                 << "\nCartesianVelocityError: " << CartesianVelocityErrorMember
                 << "\nCartesianPositionError: " << CartesianPositionErrorMember
                 << "\nEndEffectorFrame: " << EndEffectorFrameMember;
}

// Exchanging the two Cartesian errors would keep the body's length and swap their values without
// any failure. The wrapper is a temporary, so on reading the frame is read by itself and not
// gathered into a run.
PRM_IMPLEMENT_SERIALIZE_RAW(prmRobotState, mtsGenericObject,
                            JointPositionMember, JointVelocityMember, JointPositionGoalMember, JointVelocityGoalMember,
                            JointPositionErrorMember, JointVelocityErrorMember, CartesianPositionMember,
                            CartesianVelocityMember, CartesianPositionGoalMember, CartesianVelocityGoalMember,
                            CartesianVelocityErrorMember, CartesianPositionErrorMember,
                            prmTranslationFirst(EndEffectorFrameMember))
