/*
 * Prints and sends the gains through the Gains tuple, so both forms share one order.
 */
#include <prmGainParameters.h>

#include <prmSerializeRaw.h>

CMN_IMPLEMENT_SERVICES(prmGainParameters)

void prmGainParameters::ToStream(std::ostream & outputStream) const
{
    outputStream << IntSettingMember;
    // The fold runs left to right, Gain1 first.
    std::apply([&outputStream](const auto &... gain) { ((outputStream << ", " << gain), ...); }, Gains(*this));
}

PRM_IMPLEMENT_SERIALIZE_RAW(prmGainParameters, mtsGenericObject,
                            IntSettingMember, Gains(*this))
