/*
 * Computes the transform of a Hayati link and gives access to its four parameters by name or by
 * position. ForwardKinematics first lets the base class add the joint position to theta or length,
 * then builds the rotation from elementary matrices, with one branch for hinges and one for
 * sliders. No sines or cosines are kept between calls, so the setters only store their value. The
 * positions used by GetParameter, SetParameter and JacobianParameters must follow the order in
 * which ReadParameters reads.
 */
#include <robHayati.h>

#include <cmnLogger.h>
#include <vctFixedSizeMatrix.h>

#include <cmath>

robHayati::robHayati() :
    robKinematics(HAYATI),
    alpha(0.0), beta(0.0), theta(0.0), length(0.0)
{
}

robHayati::robHayati(double alpha, double beta, double theta, double length, const robJoint & joint) :
    robKinematics(joint, HAYATI),
    alpha(alpha), beta(beta), theta(theta), length(length)
{
}

double robHayati::GetAlpha() const
{
    return alpha;
}

double robHayati::GetBeta() const
{
    return beta;
}

double robHayati::GetTheta() const
{
    return theta;
}

double robHayati::GetLength() const
{
    return length;
}

void robHayati::SetAlpha(double alpha)
{
    this->alpha = alpha;
}

void robHayati::SetBeta(double beta)
{
    this->beta = beta;
}

void robHayati::SetTheta(double theta)
{
    this->theta = theta;
}

void robHayati::SetLength(double length)
{
    this->length = length;
}

double robHayati::GetParameter(std::size_t position) const
{
    // Position must be 0 to 3, in the same order as the cases of SetParameter.
    const double parameters[PARAMETER_COUNT] = {alpha, beta, theta, length};
    return parameters[position];
}

void robHayati::SetParameter(std::size_t position, double value)
{
    switch (position) {
    case 0: SetAlpha(value); break;
    case 1: SetBeta(value); break;
    case 2: SetTheta(value); break;
    default: SetLength(value); break;
    }
}

std::size_t robHayati::JacobianParameters(std::size_t positions[PARAMETER_COUNT]) const
{
    // The joint type decides which parameters can move the link, so the answer changes when
    // another joint is read.
    switch (type) {
    case HINGE:
        return robKinematics::JacobianParameters(positions);
    case SLIDER:
        // Position 2, theta, is left out because the slider transform does not use it. The list is
        // then 0, 1, 3 and the fourth element is not written, so callers must go by the returned
        // count.
        positions[0] = 0;
        positions[1] = 1;
        positions[2] = 3;
        return 3;
    default:
        CMN_LOG_RUN_ERROR << "Unsupported Hayati joint." << std::endl;
        return 0;
    }
}

void robHayati::ReadParameters(std::istream & inputStream)
{
    ReadFourParameters(inputStream, alpha, beta, theta, length);
}

void robHayati::WriteParameters(std::ostream & outputStream) const
{
    WriteFourParameters(outputStream, "HAYATI", 10, 10, alpha, beta, theta, length);
}

vctFrame4x4<double> robHayati::ForwardKinematics(double q) const
{
    double angle = theta;
    double translation = length;
    vctFrame4x4<double> frame;
    // Leaves before any matrix is built when the joint is neither hinge nor slider; the error has
    // already been logged by ApplyJointPosition.
    if (!ApplyJointPosition(q, angle, translation)) {
        return frame;
    }
    typedef vctFixedSizeMatrix<double, 3, 3> Matrix3;
    const double ca = std::cos(alpha);
    const double sa = std::sin(alpha);
    const double cb = std::cos(beta);
    const double sb = std::sin(beta);
    const Matrix3 rx(1.0, 0.0, 0.0,
                     0.0, ca, -sa,
                     0.0, sa, ca);
    const Matrix3 ry(cb, 0.0, sb,
                     0.0, 1.0, 0.0,
                     -sb, 0.0, cb);
    // Rx comes before Ry in both branches, and the order matters because rotations do not commute.
    const Matrix3 rxry = rx * ry;
    if (type == HINGE) {
        // Rz(angle) Tx(length) Rx Ry: the translation is Rz (length, 0, 0).
        const double ct = std::cos(angle);
        const double st = std::sin(angle);
        const Matrix3 rz(ct, -st, 0.0,
                         st, ct, 0.0,
                         0.0, 0.0, 1.0);
        frame.Rotation().Assign(rz * rxry);
        // The shift along x comes before Rx and Ry, so alpha and beta do not affect it. Here
        // translation is the plain length, as q went into the angle: length 2 at angle pi/2 gives
        // (0, 2, 0).
        frame.Translation().Assign(translation * ct, translation * st, 0.0);
    } else {
        // Tz(length + q) Rx Ry.
        frame.Rotation().Assign(rxry);
        // ApplyJointPosition has already added both the joint offset and q to the length.
        frame.Translation().Assign(0.0, 0.0, translation);
    }
    return frame;
}

vctFixedSizeVector<double, 3> robHayati::OriginOffset() const
{
    return vctFixedSizeVector<double, 3>(length, length * std::sin(alpha), length * std::cos(alpha));
}

robKinematics * robHayati::Clone() const
{
    return new robHayati(*this);
}
