/*
 * Multiplies out the standard link transform from the terms the base class prepares for one joint
 * position.
 */
#include <robDH.h>

robDH::robDH() :
    robDenavitHartenberg(STANDARD_DH, 0.0, 0.0, 0.0, 0.0, robJoint())
{
}

robDH::robDH(double alpha, double a, double theta, double d, const robJoint & joint) :
    robDenavitHartenberg(STANDARD_DH, alpha, a, theta, d, joint)
{
}

void robDH::WriteParameters(std::ostream & outputStream) const
{
    // The label is eleven characters long, so the width of 10 neither pads nor cuts it.
    WriteFourParameters(outputStream, "STANDARD DH", 10, 13, alpha, a, theta, d);
}

vctFrame4x4<double> robDH::ForwardKinematics(double q) const
{
    const Terms t = TermsAt(q);
    vctFrame4x4<double> frame;
    // The elementary motions multiplied out, row by row. The height is t.d, not the member d,
    // because only t.d includes a slider's q. With alpha 0, a 2, d 1 and a joint angle of pi/2 the
    // origin lies at (0, 2, 1).
    frame.Assign(t.cosTheta, -t.sinTheta * t.cosAlpha, t.sinTheta * t.sinAlpha, a * t.cosTheta,
                 t.sinTheta, t.cosTheta * t.cosAlpha, -t.cosTheta * t.sinAlpha, a * t.sinTheta,
                 0.0, t.sinAlpha, t.cosAlpha, t.d,
                 0.0, 0.0, 0.0, 1.0);
    return frame;
}

robKinematics * robDH::Clone() const
{
    return new robDH(*this);
}
