#include <prmForceTorqueJointSet.h>

#include <prmSerializeRaw.h>

CMN_IMPLEMENT_SERVICES(prmForceTorqueJointSet)

void prmForceTorqueJointSet::SerializeRaw(std::ostream & outputStream) const
{
    prmMotionBase::SerializeRaw(outputStream);
    prmSerializeRawMembers(outputStream, MaskMember, ForceTorqueMember);
}

void prmForceTorqueJointSet::DeSerializeRaw(std::istream & inputStream)
{
    prmMotionBase::DeSerializeRaw(inputStream);
    prmDeSerializeRawMembers(inputStream, MaskMember, ForceTorqueMember);
}
