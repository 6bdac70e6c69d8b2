/*
 * Writes and reads the goal fields shared by the Set payloads.
 */
#include <prmMotionBase.h>

#include <prmSerializeRaw.h>

PRM_IMPLEMENT_SERIALIZE_RAW(prmMotionBase, mtsGenericObject,
                            Flag1Member, ParameterMember, Flag2Member, Flag3Member, Flag4Member)
