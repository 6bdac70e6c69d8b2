/*
 * Prints a measured pose and gives its raw form; columns and scalars come from the class body's
 * macro.
 */
#include <prmPositionCartesianGet.h>

#include <prmSerializeRaw.h>

CMN_IMPLEMENT_SERVICES(prmPositionCartesianGet)

void prmPositionCartesianGet::ToStream(std::ostream & outputStream) const
{
    outputStream << "prmPositionCartesianGet" << std::endl;
    mtsGenericObject::ToStream(outputStream);
    // Addresses only, so null frames can be printed.
    outputStream << "  Pointer to moving frame, unused:" << static_cast<const void *>(MovingFrameMember)
                 << "  Pointer to reference frame, unused:" << static_cast<const void *>(ReferenceFrameMember)
                 << "  Desired position:" << PositionMember;
}

// Without prmTranslationFirst, the rotation goes first.
PRM_IMPLEMENT_SERIALIZE_RAW(prmPositionCartesianGet, mtsGenericObject,
                            PositionMember)
