// A measured Cartesian pose of a robot.
#pragma once

#include <mtsGenericObject.h>
#include <prmMember.h>
#include <prmPositionDataFunctions.h>
#include <prmTransformationBase.h>

#include <cmnClassRegisterMacros.h>

class prmPositionCartesianGet;
template <> struct prmHasPositionDataFunctions<prmPositionCartesianGet>: public std::true_type {};

// The pose of the moving frame in the reference frame; the two frames are opaque pointers, copied
// with the object, printed, never followed and never sent (a received object has them null).
// Raw body, 106 bytes: the header, then Position in one block, rotation row by row first and then
// the translation; a Cartesian goal (prmPositionCartesianSet) sends its frame translation first.
// Columns and scalars are the header's and the frame's: 15 scalars, a fixed count.
class prmPositionCartesianGet: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
    PRM_DECLARE_POSITION_DATA_FUNCTIONS

public:
    // Get copies the member into its argument, Set the argument into the member.
    void GetMovingFrame(prmTransformationBase * & movingFrame) const {
        movingFrame = MovingFrameMember;
    }
    void SetMovingFrame(prmTransformationBase * movingFrame) {
        MovingFrameMember = movingFrame;
    }
    void GetReferenceFrame(prmTransformationBase * & referenceFrame) const {
        referenceFrame = ReferenceFrameMember;
    }
    void SetReferenceFrame(prmTransformationBase * referenceFrame) {
        ReferenceFrameMember = referenceFrame;
    }
    void GetPosition(prmFrameType & position) const {
        position = PositionMember;
    }
    void SetPosition(const prmFrameType & position) {
        PositionMember = position;
    }

    void ToStream(std::ostream & outputStream) const override;
    void SerializeRaw(std::ostream & outputStream) const override;
    void DeSerializeRaw(std::istream & inputStream) override;

    PRM_DECLARE_MEMBER(prmTransformationBase *, MovingFrame) = nullptr;
    PRM_DECLARE_MEMBER(prmTransformationBase *, ReferenceFrame) = nullptr;
    PRM_DECLARE_MEMBER(prmFrameType, Position);
};
