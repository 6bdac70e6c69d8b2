/*
  Mass properties of one link, in the link's frame: the mass, the centre of mass, the
  principal moments of inertia (the diagonal of momentOfInertia) and the rotation whose
  columns are the principal axes.
*/
#pragma once

#include <vctFixedSizeMatrix.h>
#include <vctFixedSizeVector.h>
#include <vctMatrixRotation3.h>

#include <iosfwd>

class robMass {
public:
    typedef vctFixedSizeVector<double, 3> Vector3;
    typedef vctFixedSizeMatrix<double, 3, 3> Matrix3;

protected:
    double mass;
    Vector3 centerOfMass;
    Matrix3 momentOfInertia;
    vctMatrixRotation3<double> principalAxes;

public:
    // Mass 0 at the origin, identity moments and axes.
    robMass();
    robMass(double mass, const Vector3 & centerOfMass, const Matrix3 & momentOfInertia,
            const vctMatrixRotation3<double> & principalAxes);
    robMass(const robMass & other) = default;
    robMass & operator=(const robMass & other) = default;

    double Mass() const;
    Vector3 CenterOfMass() const;
    Matrix3 MomentOfInertia() const;
    vctMatrixRotation3<double> PrincipalAxes() const;

    // The inertia about the centre of mass in the link frame: principalAxes momentOfInertia
    // principalAxes^T, the columns of principalAxes being the principal axes.
    Matrix3 InertiaAtCenter() const;

    // The inertia about the link frame's origin: ParallelAxis(mass, -centerOfMass,
    // InertiaAtCenter()).
    Matrix3 InertiaAtOrigin() const;

    // inertia + mass ((c . c) E - c c^T): moves an inertia about the centre of mass to the
    // point at -c from it.
    static Matrix3 ParallelAxis(double mass, const Vector3 & c, const Matrix3 & inertia);

    // Sixteen numbers: mass, centre x y z, the three principal moments, then the three
    // principal axes (three numbers each).  Presets: mass 1, centre 0, moments 1, identity
    // axes; a number that cannot be read keeps its preset, as do all after it.  A negative
    // moment is refused (1, axes unchanged); the axes need not be unit vectors and are made
    // into the nearest rotation.
    int Read(std::istream & inputStream);

    // Mass, centre, and the elements (0,0), (1,1), (2,2), (0,1), (1,2), (0,2) of the
    // inertia about the origin, each in width 13; no line end.
    void Write(std::ostream & outputStream) const;
};
