/*
 * Gives a force goal its text, column and raw forms; only the raw form carries the fields of
 * prmMotionBase, as the other two start from the generic header.
 */
#include <prmForceCartesianSet.h>

#include <prmSerializeRaw.h>

CMN_IMPLEMENT_SERVICES(prmForceCartesianSet)

void prmForceCartesianSet::ToStream(std::ostream & outputStream) const
{
    mtsGenericObject::ToStream(outputStream);
    outputStream << "\nForce: " << ForceMember << "\nMask: " << MaskMember;
}

void prmForceCartesianSet::ToStreamRaw(std::ostream & outputStream, const char delimiter, bool headerOnly,
                                       const std::string & headerPrefix) const
{
    mtsGenericObject::ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
    outputStream << delimiter;
    ForceMember.ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
    outputStream << delimiter;
    MaskMember.ToStreamRaw(outputStream, delimiter, headerOnly, headerPrefix);
}

// With mtsGenericObject as the base here, the flags and Parameter would be lost.
PRM_IMPLEMENT_SERIALIZE_RAW(prmForceCartesianSet, prmMotionBase,
                            ForceMember, MaskMember)
