// Measured joint positions of a robot.
#pragma once

#include <mtsGenericObject.h>
#include <prmMember.h>
#include <prmPositionDataFunctions.h>

#include <cmnClassRegisterMacros.h>

#include <vctDynamicVector.h>

class prmPositionJointGet;
template <> struct prmHasPositionDataFunctions<prmPositionJointGet>: public std::true_type {};

// Raw body: the header, then Position as a dynamic vector. Text: the class name, a line end, the
// header and "  Desired position:" with the positions. Columns and scalars are the header's and the
// positions' (the scalar count follows the joint count, so it is not fixed).
class prmPositionJointGet: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
    PRM_DECLARE_POSITION_DATA_FUNCTIONS

public:
    typedef vctDynamicVector<double> VectorType;

    prmPositionJointGet(void) = default;
    // size joints, positions zero.
    explicit prmPositionJointGet(size_t size);

    void SetSize(size_t size);

    void GetPosition(VectorType & position) const;
    void SetPosition(const VectorType & position);

    void ToStream(std::ostream & outputStream) const override;
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    PRM_DECLARE_MEMBER(VectorType, Position);
};
