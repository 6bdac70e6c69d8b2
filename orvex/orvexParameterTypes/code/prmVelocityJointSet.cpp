/*
 * Sizes the five vectors of a joint velocity goal together and sends them after the base's body.
 */
#include <prmVelocityJointSet.h>

#include <prmSerializeRaw.h>

CMN_IMPLEMENT_SERVICES(prmVelocityJointSet)

void prmVelocityJointSet::SetSize(size_t size)
{
    MaskMember.SetSize(size);
    GoalMember.SetSize(size);
    Auxiliary1Member.SetSize(size);
    Auxiliary2Member.SetSize(size);
    Auxiliary3Member.SetSize(size);
}

// Flag is last, so its offset depends on the five counts before it.
PRM_IMPLEMENT_SERIALIZE_RAW(prmVelocityJointSet, prmMotionBase,
                            MaskMember, GoalMember, Auxiliary1Member, Auxiliary2Member, Auxiliary3Member,
                            FlagMember)
