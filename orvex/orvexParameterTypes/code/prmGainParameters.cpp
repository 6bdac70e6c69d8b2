#include <prmGainParameters.h>

#include <prmSerializeRaw.h>

CMN_IMPLEMENT_SERVICES(prmGainParameters)

void prmGainParameters::ToStream(std::ostream & outputStream) const
{
    outputStream << IntSettingMember;
    std::apply([&outputStream](const auto &... gain) { ((outputStream << ", " << gain), ...); }, Gains(*this));
}

void prmGainParameters::SerializeRaw(std::ostream & outputStream) const
{
    mtsGenericObject::SerializeRaw(outputStream);
    prmSerializeRawMembers(outputStream, IntSettingMember);
    prmSerializeRawMembers(outputStream, Gains(*this));
}

void prmGainParameters::DeSerializeRaw(std::istream & inputStream)
{
    mtsGenericObject::DeSerializeRaw(inputStream);
    prmDeSerializeRawMembers(inputStream, IntSettingMember);
    prmDeSerializeRawMembers(inputStream, Gains(*this));
}
