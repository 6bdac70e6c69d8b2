/*
 * Sizes, copies, prints and sends joint positions.
 */
#include <prmPositionJointGet.h>

#include <prmSerializeRaw.h>

CMN_IMPLEMENT_SERVICES(prmPositionJointGet)

prmPositionJointGet::prmPositionJointGet(size_t size)
{
    SetSize(size);
}

void prmPositionJointGet::SetSize(size_t size)
{
    PositionMember.SetSize(size);
}

void prmPositionJointGet::GetPosition(VectorType & position) const
{
    position = PositionMember;
}

void prmPositionJointGet::SetPosition(const VectorType & position)
{
    // The size is taken over too: a 7-element argument turns a 6-joint object into a 7-joint one,
    // and its scalar count goes from 9 to 10, the header's three included.
    PositionMember = position;
}

void prmPositionJointGet::ToStream(std::ostream & outputStream) const
{
    outputStream << "prmPositionJointGet" << std::endl;
    mtsGenericObject::ToStream(outputStream);
    outputStream << "  Desired position:" << PositionMember;
}

PRM_IMPLEMENT_SERIALIZE_RAW(prmPositionJointGet, mtsGenericObject,
                            PositionMember)
