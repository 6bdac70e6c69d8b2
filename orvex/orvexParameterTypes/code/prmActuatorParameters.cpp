/*
 * Resizes and serializes the settings through one tuple, Vectors; a vector left out there would
 * miss both.
 */
#include <prmActuatorParameters.h>

#include <prmSerializeRaw.h>

CMN_IMPLEMENT_SERVICES(prmActuatorParameters)

void prmActuatorParameters::SetSize(size_t size)
{
    std::apply([size](auto &... vector) { (vector.SetSize(size), ...); }, Vectors(*this));
}

PRM_IMPLEMENT_SERIALIZE_RAW(prmActuatorParameters, mtsGenericObject,
                            Vectors(*this), IntSettingMember)
