/*
 * Sends a joint goal as the prmMotionBase part, then mask, then values.
 */
#include <prmForceTorqueJointSet.h>

#include <prmSerializeRaw.h>

CMN_IMPLEMENT_SERVICES(prmForceTorqueJointSet)

PRM_IMPLEMENT_SERIALIZE_RAW(prmForceTorqueJointSet, prmMotionBase,
                            MaskMember, ForceTorqueMember)
