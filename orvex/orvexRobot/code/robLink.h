/*
  One link of a chain: its kinematics object, which is also its joint, and its mass
  properties.  The link owns its kinematics object; copying a link clones it, so every
  copy has a kinematics object of its own.  A link may have no kinematics: it then moves
  nothing (identity transform, convention and joint type 0).
*/
#pragma once

#include <robKinematics.h>
#include <robMass.h>

#include <iosfwd>

class robLink {
protected:
    robKinematics * kinematics;
    robMass mass;

public:
    robLink();
    // Takes ownership of the kinematics object and copies the mass.
    robLink(robKinematics * kinematics, const robMass & mass);
    robLink(const robLink & other);
    robLink(robLink && other) noexcept;
    robLink & operator=(const robLink & other);
    robLink & operator=(robLink && other) noexcept;
    ~robLink();

    robKinematics * GetKinematics() const;
    robMass GetMass() const;

    double Mass() const;
    robMass::Vector3 CenterOfMass() const;
    robMass::Matrix3 InertiaAtCenter() const;
    robMass::Matrix3 InertiaAtOrigin() const;

    vctFrame4x4<double> ForwardKinematics(double q) const;
    vctMatrixRotation3<double> Orientation(double q) const;
    vctFixedSizeVector<double, 3> OriginOffset() const;
    int Convention() const;
    // The kinematics' answer; false for a link without kinematics.
    bool JointOnOwnAxis() const;
    int JointType() const;

    // The kinematics (parameters, then joint), then the mass.  Always 0: the parts log
    // their own errors and a robot file goes on with its next link.
    int Read(std::istream & inputStream);
    int Write(std::ostream & outputStream) const;
};
