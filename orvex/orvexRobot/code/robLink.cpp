/*
 * Holds one link's kinematics pointer and mass, and answers queries by forwarding them to one of
 * the two. Calls that need the kinematics test the pointer first and fall back to a neutral value.
 * Copying, moving and destruction together keep one owner per kinematics object, so a change to
 * one of them must fit the others.
 */
#include <robLink.h>

#include <utility>

robLink::robLink() :
    kinematics(nullptr),
    mass()
{
}

robLink::robLink(robKinematics * kinematics, const robMass & mass) :
    kinematics(kinematics),
    mass(mass)
{
}

robLink::robLink(const robLink & other) :
    kinematics(other.kinematics ? other.kinematics->Clone() : nullptr),
    mass(other.mass)
{
}

robLink::robLink(robLink && other) noexcept :
    kinematics(other.kinematics),
    mass(other.mass)
{
    // Without this, both destructors would delete the same object. The moved-from link keeps its
    // mass.
    other.kinematics = nullptr;
}

robLink & robLink::operator=(const robLink & other)
{
    if (this != &other) {
        // Cloning comes before the delete, so an exception from Clone leaves this link unchanged.
        robKinematics * copy = other.kinematics ? other.kinematics->Clone() : nullptr;
        delete kinematics;
        kinematics = copy;
        mass = other.mass;
    }
    return *this;
}

robLink & robLink::operator=(robLink && other) noexcept
{
    // The old kinematics object passes to the other link, whose destructor frees it; a self-move
    // swaps the pointer with itself and loses nothing.
    std::swap(kinematics, other.kinematics);
    mass = other.mass;
    return *this;
}

robLink::~robLink()
{
    delete kinematics;
}

robKinematics * robLink::GetKinematics() const
{
    // The link keeps ownership: the caller must not delete the pointer or use it after the link is
    // assigned or destroyed.
    return kinematics;
}

robMass robLink::GetMass() const
{
    return mass;
}

double robLink::Mass() const
{
    return mass.Mass();
}

robMass::Vector3 robLink::CenterOfMass() const
{
    return mass.CenterOfMass();
}

robMass::Matrix3 robLink::InertiaAtCenter() const
{
    return mass.InertiaAtCenter();
}

robMass::Matrix3 robLink::InertiaAtOrigin() const
{
    return mass.InertiaAtOrigin();
}

vctFrame4x4<double> robLink::ForwardKinematics(double q) const
{
    if (kinematics) {
        return kinematics->ForwardKinematics(q);
    }
    return vctFrame4x4<double>();
}

vctMatrixRotation3<double> robLink::Orientation(double q) const
{
    if (kinematics) {
        return kinematics->Orientation(q);
    }
    return vctMatrixRotation3<double>();
}

vctFixedSizeVector<double, 3> robLink::OriginOffset() const
{
    if (kinematics) {
        return kinematics->OriginOffset();
    }
    return vctFixedSizeVector<double, 3>(0.0);
}

bool robLink::JointOnOwnAxis() const
{
    return kinematics && kinematics->JointOnOwnAxis();
}

int robLink::Convention() const
{
    return kinematics ? kinematics->GetConvention() : 0;
}

int robLink::JointType() const
{
    return kinematics ? kinematics->Type() : 0;
}

int robLink::Read(std::istream & inputStream)
{
    if (kinematics) {
        kinematics->Read(inputStream);
    }
    mass.Read(inputStream);
    return 0;
}

int robLink::Write(std::ostream & outputStream) const
{
    // Same order as Read: kinematics first, then mass.
    if (kinematics) {
        kinematics->Write(outputStream);
    }
    mass.Write(outputStream);
    return 0;
}
