// Status of a set of actuators.
#pragma once

#include <mtsGenericObject.h>
#include <mtsVector.h>
#include <prmMember.h>

#include <cmnClassRegisterMacros.h>

#include <vctDynamicVector.h>

#include <tuple>

// Position and velocity (registered vectors) and eight flags per actuator, and the emergency stop.
// Raw body, in declaration order: the header; Position and Velocity each with its own header,
// count and elements; the eight flag vectors as dynamic vectors; EStopON (1 byte). The text lists
// the limit flags in another order (soft reverse before the hard ones) and EStopON before IsHomed,
// without the header. Columns and scalars are the header's only.
class prmActuatorState: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef mtsDoubleVec VectorType;
    typedef vctDynamicVector<bool> FlagsType;

    prmActuatorState(void) = default;
    // SetSize(size).
    explicit prmActuatorState(size_t size);

    // Every vector gets size elements; EStopON is untouched.
    void SetSize(size_t size);

    void ToStream(std::ostream & outputStream) const override;
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    PRM_DECLARE_MEMBER(VectorType, Position);
    PRM_DECLARE_MEMBER(VectorType, Velocity);
    PRM_DECLARE_MEMBER(FlagsType, InMotion);
    PRM_DECLARE_MEMBER(FlagsType, MotorOffMember);
    PRM_DECLARE_MEMBER(FlagsType, SoftFwdLimitHit);
    PRM_DECLARE_MEMBER(FlagsType, HardRevLimitHit);
    PRM_DECLARE_MEMBER(FlagsType, HardFwdLimitHit);
    PRM_DECLARE_MEMBER(FlagsType, SoftRevLimitHit);
    PRM_DECLARE_MEMBER(FlagsType, HomeSwitchOn);
    PRM_DECLARE_MEMBER(FlagsType, IsHomed);
    PRM_DECLARE_MEMBER(bool, EStopON) = false;

private:
    // The ten vectors in raw order.
    template <class _self>
    static auto Vectors(_self & self) {
        return std::tie(self.PositionMember, self.VelocityMember, self.InMotionMember, self.MotorOffMemberMember,
                        self.SoftFwdLimitHitMember, self.HardRevLimitHitMember, self.HardFwdLimitHitMember,
                        self.SoftRevLimitHitMember, self.HomeSwitchOnMember, self.IsHomedMember);
    }
};
