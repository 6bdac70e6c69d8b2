/*
 * Supplies what the convention classes share: reading and writing four parameters, adding the
 * joint position, and default answers to the model's questions. Read and Write fix the layout of a
 * link, parameters first and joint fields after, and leave the parameters to the derived class
 * through virtual calls. The joint type read last decides how ApplyJointPosition treats q.
 */
#include <robKinematics.h>
#include <robTextInput.h>

#include <cmnConstants.h>
#include <cmnLogger.h>

#include <iomanip>
#include <istream>
#include <ostream>

robKinematics::robKinematics(int convention) :
    robJoint(),
    convention(convention)
{
}

robKinematics::robKinematics(const robJoint & joint, int convention) :
    robJoint(joint),
    convention(convention)
{
}

int robKinematics::GetConvention() const
{
    return convention;
}

void robKinematics::ReadFourParameters(std::istream & inputStream, double & parameter1, double & parameter2,
                                       double & parameter3, double & parameter4)
{
    robReadNumber(inputStream, parameter1);
    robReadNumber(inputStream, parameter2);
    robReadNumber(inputStream, parameter3);
    robReadNumber(inputStream, parameter4);
    // Robot files write right angles with five significant digits.
    if (parameter1 == -1.5708) {
        parameter1 = -cmnPI_2;
    }
    if (parameter1 == 1.5708) {
        parameter1 = cmnPI_2;
    }
}

void robKinematics::WriteFourParameters(std::ostream & outputStream, const char * label, int labelWidth,
                                        int valueWidth, double parameter1, double parameter2,
                                        double parameter3, double parameter4)
{
    outputStream << std::setw(labelWidth) << label
                 << std::setw(valueWidth) << parameter1
                 << std::setw(valueWidth) << parameter2
                 << std::setw(valueWidth) << parameter3
                 << std::setw(valueWidth) << parameter4;
}

bool robKinematics::ApplyJointPosition(double q, double & angle, double & length) const
{
    switch (type) {
    case HINGE:
        // With offset 0.1, angle 0.2 and q 0.3 the angle becomes 0.6, and length is left alone.
        // The caller must pass copies of its parameters, or q would add up from call to call.
        angle = (offset + angle) + q;
        return true;
    case SLIDER:
        length = (offset + length) + q;
        return true;
    default:
        CMN_LOG_RUN_ERROR << ": Unsupported joint type." << std::endl;
        return false;
    }
}

int robKinematics::Read(std::istream & inputStream)
{
    ReadParameters(inputStream);
    // Only the joint's words decide the result, since ReadParameters returns nothing. The call
    // names robJoint because a plain Read would call this method again.
    return robJoint::Read(inputStream);
}

int robKinematics::Write(std::ostream & outputStream) const
{
    WriteParameters(outputStream);
    return robJoint::Write(outputStream);
}

vctMatrixRotation3<double> robKinematics::Orientation(double q) const
{
    // Runs the whole transform of the derived class, so an unsupported joint type is logged here
    // too.
    const vctFrame4x4<double> frame = ForwardKinematics(q);
    vctMatrixRotation3<double> rotation;
    rotation.Assign(frame.Rotation());
    return rotation;
}

std::size_t robKinematics::JacobianParameters(std::size_t positions[PARAMETER_COUNT]) const
{
    for (std::size_t position = 0; position < PARAMETER_COUNT; ++position) {
        // Position and parameter coincide here; a convention that skips one overrides this, as
        // robHayati does for sliders.
        positions[position] = position;
    }
    return PARAMETER_COUNT;
}

bool robKinematics::JointOnOwnAxis() const
{
    return false;
}
