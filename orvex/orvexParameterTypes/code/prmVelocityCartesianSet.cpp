/*
 * The members sent are all of fixed size, so they follow the base without counts.
 */
#include <prmVelocityCartesianSet.h>

#include <prmSerializeRaw.h>

CMN_IMPLEMENT_SERVICES(prmVelocityCartesianSet)

PRM_IMPLEMENT_SERIALIZE_RAW(prmVelocityCartesianSet, prmMotionBase,
                            Auxiliary1Member, Auxiliary2Member, Auxiliary3Member, Auxiliary4Member, MaskMember)
