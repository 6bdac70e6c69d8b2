#include <prmMotionBase.h>

#include <prmSerializeRaw.h>

void prmMotionBase::SerializeRaw(std::ostream & outputStream) const
{
    mtsGenericObject::SerializeRaw(outputStream);
    prmSerializeRawMembers(outputStream, Flag1Member, ParameterMember, Flag2Member, Flag3Member, Flag4Member);
}

void prmMotionBase::DeSerializeRaw(std::istream & inputStream)
{
    mtsGenericObject::DeSerializeRaw(inputStream);
    prmDeSerializeRawMembers(inputStream, Flag1Member, ParameterMember, Flag2Member, Flag3Member, Flag4Member);
}
