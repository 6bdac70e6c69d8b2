/*
 * Prints a measured force and gives its column and raw forms; the raw writer and reader come from
 * one member list.
 */
#include <prmForceCartesianGet.h>

#include <prmSerializeRaw.h>

CMN_IMPLEMENT_SERVICES(prmForceCartesianGet)

void prmForceCartesianGet::ToStream(std::ostream & outputStream) const
{
    // The cast prints the address alone, so the frame is not followed and may be null.
    outputStream << "Reference frame: " << static_cast<const void *>(ReferenceFrameMember)
                 << "\nMoving frame: " << static_cast<const void *>(MovingFrameMember)
                 << "\nForce: " << ForceMember
                 << "\nMask: " << MaskMember;
}

void prmForceCartesianGet::ToStreamRaw(std::ostream & outputStream, const char delimiter, bool headerOnly,
                                       const std::string & headerPrefix) const
{
    mtsGenericObject::ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
    outputStream << delimiter;
    ForceMember.ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix + "-angular");
}

// Adding MaskMember here would change the byte layout for both directions.
PRM_IMPLEMENT_SERIALIZE_RAW(prmForceCartesianGet, mtsGenericObject,
                            ForceMember)
