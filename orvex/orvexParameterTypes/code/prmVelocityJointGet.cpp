/*
 * Prints and sends measured joint velocities, each form starting with the header's part.
 */
#include <prmVelocityJointGet.h>

#include <prmSerializeRaw.h>

CMN_IMPLEMENT_SERVICES(prmVelocityJointGet)

void prmVelocityJointGet::ToStream(std::ostream & outputStream) const
{
    mtsGenericObject::ToStream(outputStream);
    outputStream << " Velocity: " << VelocityMember;
}

void prmVelocityJointGet::ToStreamRaw(std::ostream & outputStream, const char delimiter, bool headerOnly,
                                      const std::string & headerPrefix) const
{
    mtsGenericObject::ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
    // Written in both modes and whatever the number of joints, even none, so that the names line
    // up with the values.
    outputStream << delimiter;
    VelocityMember.ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
}

PRM_IMPLEMENT_SERIALIZE_RAW(prmVelocityJointGet, mtsGenericObject,
                            VelocityMember)
