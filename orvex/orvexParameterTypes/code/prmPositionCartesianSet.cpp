/*
 * Sends a pose goal; prmTranslationFirst wraps Goal so that its translation precedes its rotation
 * in both directions.
 */
#include <prmPositionCartesianSet.h>

#include <prmSerializeRaw.h>

CMN_IMPLEMENT_SERVICES(prmPositionCartesianSet)

PRM_IMPLEMENT_SERIALIZE_RAW(prmPositionCartesianSet, prmMotionBase,
                            prmTranslationFirst(GoalMember), Auxiliary1Member, Auxiliary2Member,
                            Auxiliary3Member, Auxiliary4Member, MaskMember)
