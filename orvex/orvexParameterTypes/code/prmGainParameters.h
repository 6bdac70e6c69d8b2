// Gains of a controller.
#pragma once

#include <mtsGenericObject.h>
#include <prmMember.h>

#include <cmnClassRegisterMacros.h>

#include <tuple>

// One integer setting and eleven gains, all zero by default, whose meaning belongs to the
// controller. Raw body, 102 bytes: the header, IntSetting (4 bytes), Gain1 to Gain11 (8 bytes
// each). Text: IntSetting, then ", " and each gain in the stream's current format, no header.
// Columns and scalars are the header's only.
class prmGainParameters: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    void ToStream(std::ostream & outputStream) const override;
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    PRM_DECLARE_MEMBER(int, IntSetting) = 0;
    PRM_DECLARE_MEMBER(double, Gain1) = 0.0;
    PRM_DECLARE_MEMBER(double, Gain2) = 0.0;
    PRM_DECLARE_MEMBER(double, Gain3) = 0.0;
    PRM_DECLARE_MEMBER(double, Gain4) = 0.0;
    PRM_DECLARE_MEMBER(double, Gain5) = 0.0;
    PRM_DECLARE_MEMBER(double, Gain6) = 0.0;
    PRM_DECLARE_MEMBER(double, Gain7) = 0.0;
    PRM_DECLARE_MEMBER(double, Gain8) = 0.0;
    PRM_DECLARE_MEMBER(double, Gain9) = 0.0;
    PRM_DECLARE_MEMBER(double, Gain10) = 0.0;
    PRM_DECLARE_MEMBER(double, Gain11) = 0.0;

private:
    // The eleven gains in order.
    template <class _self>
    static auto Gains(_self & self) {
        return std::tie(self.Gain1Member, self.Gain2Member, self.Gain3Member, self.Gain4Member, self.Gain5Member,
                        self.Gain6Member, self.Gain7Member, self.Gain8Member, self.Gain9Member, self.Gain10Member,
                        self.Gain11Member);
    }
};
