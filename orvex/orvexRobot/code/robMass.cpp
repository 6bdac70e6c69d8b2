/*
 * Holds a link's mass properties, moves its inertia between reference points, and reads and writes
 * them as text. The inertia is kept as principal moments plus a rotation; InertiaAtCenter combines
 * the two, InertiaAtOrigin shifts that result through ParallelAxis, and Write prints the shifted
 * form. Read replaces the stored values in place and returns 0 on success, 1 on refusal.
 */
#include <robMass.h>
#include <robTextInput.h>

#include <cmnLogger.h>

#include <exception>
#include <iomanip>
#include <istream>
#include <ostream>

robMass::robMass() :
    mass(0.0),
    centerOfMass(0.0),
    momentOfInertia(Matrix3::Eye()),
    principalAxes()
{
}

// Stores the values as given; the check for negative moments is made only in Read.
robMass::robMass(double mass, const Vector3 & centerOfMass, const Matrix3 & momentOfInertia,
                 const vctMatrixRotation3<double> & principalAxes) :
    mass(mass),
    centerOfMass(centerOfMass),
    momentOfInertia(momentOfInertia),
    principalAxes(principalAxes)
{
}

double robMass::Mass() const
{
    return mass;
}

robMass::Vector3 robMass::CenterOfMass() const
{
    return centerOfMass;
}

robMass::Matrix3 robMass::MomentOfInertia() const
{
    return momentOfInertia;
}

vctMatrixRotation3<double> robMass::PrincipalAxes() const
{
    return principalAxes;
}

// With moments 1, 2, 3 and axes turned 90 degrees about z, the result is diagonal with 2, 1, 3.
robMass::Matrix3 robMass::InertiaAtCenter() const
{
    // The columns of principalAxes are the axes in the link frame: the inertia is the sum of each
    // moment times the outer product of its axis, P M P^T.
    return principalAxes * momentOfInertia * principalAxes.TransposeRef();
}

robMass::Matrix3 robMass::InertiaAtOrigin() const
{
    return ParallelAxis(mass, -centerOfMass, InertiaAtCenter());
}

// For mass 2 and c = (1, 0, 0) the shift is diag(0, 1, 1), so 2 is added to the y and z moments
// and nothing to x. c enters only in products of two of its components, so its sign does not
// matter.
robMass::Matrix3 robMass::ParallelAxis(double mass, const Vector3 & c, const Matrix3 & inertia)
{
    Matrix3 outer;
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t col = 0; col < 3; ++col) {
            outer.Element(row, col) = c[row] * c[col];
        }
    }
    const Matrix3 shift = c.DotProduct(c) * Matrix3::Eye() - outer;
    return inertia + mass * shift;
}

int robMass::Read(std::istream & inputStream)
{
    mass = 1.0;
    centerOfMass.SetAll(0.0);
    // Only the diagonal is preset; elements off it keep what they held, which is 0 for a
    // default-constructed object.
    momentOfInertia.Diagonal().SetAll(1.0);
    Vector3 axes[3] = {Vector3(1.0, 0.0, 0.0), Vector3(0.0, 1.0, 0.0), Vector3(0.0, 0.0, 1.0)};

    robReadNumber(inputStream, mass);
    for (std::size_t index = 0; index < 3; ++index) {
        robReadNumber(inputStream, centerOfMass[index]);
    }
    for (std::size_t index = 0; index < 3; ++index) {
        robReadNumber(inputStream, momentOfInertia.Element(index, index));
    }
    for (std::size_t axis = 0; axis < 3; ++axis) {
        for (std::size_t index = 0; index < 3; ++index) {
            robReadNumber(inputStream, axes[axis][index]);
        }
    }

    const bool negative = (momentOfInertia.Element(0, 0) < 0.0) || (momentOfInertia.Element(1, 1) < 0.0)
        || (momentOfInertia.Element(2, 2) < 0.0);
    if (negative) {
        CMN_LOG_RUN_ERROR << ": Principal moments of inertia must be non-negative" << std::endl;
        // By now the mass, centre and moments have already been replaced; only principalAxes still
        // has its former value.
        return 1;
    }

    // The axes are the columns; normalisation goes through a quaternion and refuses values
    // that are not numbers, which must not end the load.
    vctMatrixRotation3<double> axesRotation;
    try {
        // Arguments go row by row, so taking one component from each axis in turn makes the axes
        // the columns. The result is built in a local, so an exception leaves principalAxes
        // untouched.
        axesRotation.FromNormalized(axes[0][0], axes[1][0], axes[2][0],
                                    axes[0][1], axes[1][1], axes[2][1],
                                    axes[0][2], axes[1][2], axes[2][2]);
    } catch (const std::exception & exception) {
        CMN_LOG_RUN_ERROR << ": Principal axes can not be made into a rotation: " << exception.what() << std::endl;
        return 1;
    }
    principalAxes = axesRotation;
    return 0;
}

// These ten numbers are not input for Read, which expects principal moments and axes instead of
// inertia elements about the origin. The width is repeated because setw applies to the next item
// only.
void robMass::Write(std::ostream & outputStream) const
{
    const Matrix3 inertia = InertiaAtOrigin();
    outputStream << std::setw(13) << mass
                 << std::setw(13) << centerOfMass[0]
                 << std::setw(13) << centerOfMass[1]
                 << std::setw(13) << centerOfMass[2]
                 << std::setw(13) << inertia.Element(0, 0)
                 << std::setw(13) << inertia.Element(1, 1)
                 << std::setw(13) << inertia.Element(2, 2)
                 << std::setw(13) << inertia.Element(0, 1)
                 << std::setw(13) << inertia.Element(1, 2)
                 << std::setw(13) << inertia.Element(0, 2);
}
