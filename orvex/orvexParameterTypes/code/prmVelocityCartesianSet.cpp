#include <prmVelocityCartesianSet.h>

#include <prmSerializeRaw.h>

CMN_IMPLEMENT_SERVICES(prmVelocityCartesianSet)

void prmVelocityCartesianSet::SerializeRaw(std::ostream & outputStream) const
{
    prmMotionBase::SerializeRaw(outputStream);
    prmSerializeRawMembers(outputStream, Auxiliary1Member, Auxiliary2Member, Auxiliary3Member, Auxiliary4Member,
                           MaskMember);
}

void prmVelocityCartesianSet::DeSerializeRaw(std::istream & inputStream)
{
    prmMotionBase::DeSerializeRaw(inputStream);
    prmDeSerializeRawMembers(inputStream, Auxiliary1Member, Auxiliary2Member, Auxiliary3Member, Auxiliary4Member,
                             MaskMember);
}
