// Common part of every goal sent to a robot.
#pragma once

#include <mtsGenericObject.h>
#include <prmMember.h>

#include <istream>
#include <ostream>

// Four flags, a parameter and an opaque handle whose meaning belongs to the robot that receives
// the goal; this library only constructs, copies and sends them. Every Set payload's raw body
// starts with the 22 bytes written here: the 10-byte header, Flag1, Parameter (8 bytes), Flag2,
// Flag3, Flag4. Handle is never sent and comes back null. Defaults: flags false, true, true,
// false; Parameter 0. Abstract: Services stays pure, so it is never registered.
class prmMotionBase: public mtsGenericObject
{
public:
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    PRM_DECLARE_MEMBER(void *, Handle) = nullptr;
    PRM_DECLARE_MEMBER(bool, Flag1) = false;
    PRM_DECLARE_MEMBER(double, Parameter) = 0.0;
    PRM_DECLARE_MEMBER(bool, Flag2) = true;
    PRM_DECLARE_MEMBER(bool, Flag3) = true;
    PRM_DECLARE_MEMBER(bool, Flag4) = false;
};
