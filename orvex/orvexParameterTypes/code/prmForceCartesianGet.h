// A measured Cartesian force and torque.
#pragma once

#include <mtsGenericObject.h>
#include <prmMember.h>
#include <prmTransformationBase.h>

#include <cmnClassRegisterMacros.h>

#include <vctFixedSizeVector.h>

// Force (three forces, three torques) and a mask, between two opaque frame pointers that are
// copied and printed, never sent. Defaults: zero force, false mask. Raw body, 58 bytes: the header
// and Force; the mask is not sent, and reading leaves it as it was, though copies carry it. Text:
// no header, the frames, the force and the mask. Columns: the header's, then the force's with the
// prefix and "-angular"; the mask has none.
class prmForceCartesianGet: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef vctFixedSizeVector<double, 6> ForceType;
    typedef vctFixedSizeVector<bool, 6> MaskType;

    void ToStream(std::ostream & outputStream) const override;
    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ', bool headerOnly = false,
                     const std::string & headerPrefix = "") const override;
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    PRM_DECLARE_MEMBER(prmTransformationBase *, MovingFrame) = nullptr;
    PRM_DECLARE_MEMBER(prmTransformationBase *, ReferenceFrame) = nullptr;
    PRM_DECLARE_MEMBER(ForceType, Force) = ForceType(0.0);
    PRM_DECLARE_MEMBER(MaskType, Mask) = MaskType(false);
};
