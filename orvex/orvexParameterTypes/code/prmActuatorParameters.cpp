#include <prmActuatorParameters.h>

#include <prmSerializeRaw.h>

CMN_IMPLEMENT_SERVICES(prmActuatorParameters)

void prmActuatorParameters::SetSize(size_t size)
{
    std::apply([size](auto &... vector) { (vector.SetSize(size), ...); }, RawVectors(*this));
}

void prmActuatorParameters::SerializeRaw(std::ostream & outputStream) const
{
    mtsGenericObject::SerializeRaw(outputStream);
    prmSerializeRawMembers(outputStream, RawVectors(*this));
    prmSerializeRawMembers(outputStream, IntSettingMember);
}

void prmActuatorParameters::DeSerializeRaw(std::istream & inputStream)
{
    mtsGenericObject::DeSerializeRaw(inputStream);
    prmDeSerializeRawMembers(inputStream, RawVectors(*this));
    prmDeSerializeRawMembers(inputStream, IntSettingMember);
}
