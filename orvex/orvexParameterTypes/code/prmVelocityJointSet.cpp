#include <prmVelocityJointSet.h>

#include <prmSerializeRaw.h>

CMN_IMPLEMENT_SERVICES(prmVelocityJointSet)

void prmVelocityJointSet::SetSize(size_t size)
{
    MaskMember.SetSize(size);
    GoalMember.SetSize(size);
    Auxiliary1Member.SetSize(size);
    Auxiliary2Member.SetSize(size);
    Auxiliary3Member.SetSize(size);
}

void prmVelocityJointSet::SerializeRaw(std::ostream & outputStream) const
{
    prmMotionBase::SerializeRaw(outputStream);
    prmSerializeRawMembers(outputStream, MaskMember, GoalMember, Auxiliary1Member, Auxiliary2Member, Auxiliary3Member,
                           FlagMember);
}

void prmVelocityJointSet::DeSerializeRaw(std::istream & inputStream)
{
    prmMotionBase::DeSerializeRaw(inputStream);
    prmDeSerializeRawMembers(inputStream, MaskMember, GoalMember, Auxiliary1Member, Auxiliary2Member, Auxiliary3Member,
                             FlagMember);
}
