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

void prmPositionJointSet::SerializeRaw(std::ostream & outputStream) const
{
    prmMotionBase::SerializeRaw(outputStream);
    prmSerializeRawMembers(outputStream, MaskMember, GoalMember, Auxiliary1Member, Auxiliary2Member, Auxiliary3Member);
}

void prmPositionJointSet::DeSerializeRaw(std::istream & inputStream)
{
    prmMotionBase::DeSerializeRaw(inputStream);
    prmDeSerializeRawMembers(inputStream, MaskMember, GoalMember, Auxiliary1Member, Auxiliary2Member, Auxiliary3Member);
}
