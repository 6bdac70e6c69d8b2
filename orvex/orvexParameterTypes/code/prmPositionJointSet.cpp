/*
 * Sizing gives the five vectors one length, but SetGoal alone can change the goal's. The list at
 * the end fixes the member order for both writing and reading.
 */
#include <prmPositionJointSet.h>

#include <prmSerializeRaw.h>

CMN_IMPLEMENT_SERVICES(prmPositionJointSet)

prmPositionJointSet::prmPositionJointSet(size_t size)
{
    SetSize(size);
}

void prmPositionJointSet::SetSize(size_t size)
{
    MaskMember.SetSize(size);
    GoalMember.SetSize(size);
    Auxiliary1Member.SetSize(size);
    Auxiliary2Member.SetSize(size);
    Auxiliary3Member.SetSize(size);
}

void prmPositionJointSet::SetGoal(const VectorType & goal)
{
    GoalMember = goal;
}

PRM_IMPLEMENT_SERIALIZE_RAW(prmPositionJointSet, prmMotionBase,
                            MaskMember, GoalMember, Auxiliary1Member, Auxiliary2Member, Auxiliary3Member)
