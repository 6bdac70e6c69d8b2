// Settings of a set of actuators.
#pragma once

#include <mtsGenericObject.h>
#include <mtsVector.h>
#include <prmMember.h>

#include <cmnClassRegisterMacros.h>

#include <vctDynamicVector.h>

#include <tuple>

// Six integer and ten real settings per actuator and one integer setting for all, whose meaning
// belongs to the controller. Raw body: the header; LongSetting1 to LongSetting6, each a registered
// vector with its own header, count and 4-byte elements; RealSetting1 to RealSetting10 as dynamic
// vectors; IntSetting last, although it is declared after RealSetting1: 202 bytes for a default
// object. Text and columns are the header's only.
class prmActuatorParameters: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef mtsLongVec LongVectorType;
    typedef vctDynamicVector<double> VectorType;

    // Every vector gets size elements; IntSetting is untouched.
    void SetSize(size_t size);

    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    PRM_DECLARE_MEMBER(LongVectorType, LongSetting1);
    PRM_DECLARE_MEMBER(LongVectorType, LongSetting2);
    PRM_DECLARE_MEMBER(LongVectorType, LongSetting3);
    PRM_DECLARE_MEMBER(LongVectorType, LongSetting4);
    PRM_DECLARE_MEMBER(LongVectorType, LongSetting5);
    PRM_DECLARE_MEMBER(LongVectorType, LongSetting6);
    PRM_DECLARE_MEMBER(VectorType, RealSetting1);
    PRM_DECLARE_MEMBER(int, IntSetting) = 0;
    PRM_DECLARE_MEMBER(VectorType, RealSetting2);
    PRM_DECLARE_MEMBER(VectorType, RealSetting3);
    PRM_DECLARE_MEMBER(VectorType, RealSetting4);
    PRM_DECLARE_MEMBER(VectorType, RealSetting5);
    PRM_DECLARE_MEMBER(VectorType, RealSetting6);
    PRM_DECLARE_MEMBER(VectorType, RealSetting7);
    PRM_DECLARE_MEMBER(VectorType, RealSetting8);
    PRM_DECLARE_MEMBER(VectorType, RealSetting9);
    PRM_DECLARE_MEMBER(VectorType, RealSetting10);

private:
    // The sixteen vectors in raw order.
    template <class _self>
    static auto Vectors(_self & self) {
        return std::tie(self.LongSetting1Member, self.LongSetting2Member, self.LongSetting3Member,
                        self.LongSetting4Member, self.LongSetting5Member, self.LongSetting6Member,
                        self.RealSetting1Member, self.RealSetting2Member, self.RealSetting3Member,
                        self.RealSetting4Member, self.RealSetting5Member, self.RealSetting6Member,
                        self.RealSetting7Member, self.RealSetting8Member, self.RealSetting9Member,
                        self.RealSetting10Member);
    }
};
