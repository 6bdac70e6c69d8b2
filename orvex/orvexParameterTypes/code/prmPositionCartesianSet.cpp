#include <prmPositionCartesianSet.h>

#include <prmSerializeRaw.h>

CMN_IMPLEMENT_SERVICES(prmPositionCartesianSet)

void prmPositionCartesianSet::SerializeRaw(std::ostream & outputStream) const
{
    prmMotionBase::SerializeRaw(outputStream);
    GoalMember.SerializeRaw(outputStream);
    prmSerializeRawMembers(outputStream, Auxiliary1Member, Auxiliary2Member, Auxiliary3Member, Auxiliary4Member,
                           MaskMember);
}

void prmPositionCartesianSet::DeSerializeRaw(std::istream & inputStream)
{
    prmMotionBase::DeSerializeRaw(inputStream);
    GoalMember.DeSerializeRaw(inputStream);
    prmDeSerializeRawMembers(inputStream, Auxiliary1Member, Auxiliary2Member, Auxiliary3Member, Auxiliary4Member,
                             MaskMember);
}
