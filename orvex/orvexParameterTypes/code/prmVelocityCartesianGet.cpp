/*
 * Prints and sends a measured velocity, the header's part first in each form. The frame pointers
 * appear in the text only, as addresses, so a null frame needs no check there.
 */
#include <prmVelocityCartesianGet.h>

#include <prmSerializeRaw.h>

CMN_IMPLEMENT_SERVICES(prmVelocityCartesianGet)

void prmVelocityCartesianGet::ToStream(std::ostream & outputStream) const
{
    mtsGenericObject::ToStream(outputStream);
    outputStream << "\nReference frame: " << static_cast<const void *>(ReferenceFrameMember)
                 << "\nMoving frame: " << static_cast<const void *>(MovingFrameMember)
                 << "\nLinear velocity: " << LinearVelocityMember
                 << "\nAngular velocity: " << AngularVelocityMember;
}

// headerOnly is handed to each part and the delimiters between parts are written in both modes, so
// that the names line up with the values.
void prmVelocityCartesianGet::ToStreamRaw(std::ostream & outputStream, const char delimiter, bool headerOnly,
                                          const std::string & headerPrefix) const
{
    mtsGenericObject::ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
    outputStream << delimiter;
    LinearVelocityMember.ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix + "-linear");
    outputStream << delimiter;
    AngularVelocityMember.ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix + "-angular");
}

PRM_IMPLEMENT_SERIALIZE_RAW(prmVelocityCartesianGet, mtsGenericObject,
                            LinearVelocityMember, AngularVelocityMember)
