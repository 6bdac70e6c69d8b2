// Measured joint velocities of a robot.
#pragma once

#include <mtsGenericObject.h>
#include <prmMember.h>

#include <cmnClassRegisterMacros.h>

#include <vctDynamicVector.h>

// Raw body: the header, then Velocity as a dynamic vector. Text: the header, " Velocity: " and the
// velocities. Columns: the header's, then one per joint with the same prefix ("-v0", ...). The
// scalars are the header's only.
class prmVelocityJointGet: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef vctDynamicVector<double> VectorType;

    void SetSize(size_t size) {
        VelocityMember.SetSize(size);
    }

    void ToStream(std::ostream & outputStream) const override;
    void ToStreamRaw(std::ostream & outputStream, const char delimiter = ' ', bool headerOnly = false,
                     const std::string & headerPrefix = "") const override;
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    PRM_DECLARE_MEMBER(VectorType, Velocity);
};
