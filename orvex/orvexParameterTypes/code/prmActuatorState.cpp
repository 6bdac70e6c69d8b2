/*
 * Sizes, prints and serializes an actuator state, with SetSize and the raw format sharing the
 * Vectors tuple while ToStream names its members one by one.
 */
#include <prmActuatorState.h>

#include <prmSerializeRaw.h>

CMN_IMPLEMENT_SERVICES(prmActuatorState)

prmActuatorState::prmActuatorState(size_t size)
{
    SetSize(size);
}

void prmActuatorState::SetSize(size_t size)
{
    // The lambda takes lvalue references, so the members themselves are resized, one after the
    // other in tuple order.
    std::apply([size](auto &... vector) { (vector.SetSize(size), ...); }, Vectors(*this));
}

void prmActuatorState::ToStream(std::ostream & outputStream) const
{
    // The registered vectors print their own text, header included.
    outputStream << "Position: ";
    PositionMember.ToStream(outputStream);
    outputStream << "\nVelocity : ";
    VelocityMember.ToStream(outputStream);
    outputStream << "\nInMotion: " << InMotionMember
                 << "\nMotorOffMember: " << MotorOffMemberMember
                 << "\nSoftFwdLimitHit: " << SoftFwdLimitHitMember
                 << "\nSoftRevLimitHit: " << SoftRevLimitHitMember
                 << "\nHardFwdLimitHit: " << HardFwdLimitHitMember
                 << "\nHardRevLimitHit: " << HardRevLimitHitMember
                 << "\nHomeSwitchOn: " << HomeSwitchOnMember
                 << "\nEStopON: " << EStopONMember
                 << "\nIsHomed: " << IsHomedMember;
}

// EStopONMember is passed beside the tuple, so a new member has to be added to one of the two to
// reach the raw data.
PRM_IMPLEMENT_SERIALIZE_RAW(prmActuatorState, mtsGenericObject,
                            Vectors(*this), EStopONMember)
