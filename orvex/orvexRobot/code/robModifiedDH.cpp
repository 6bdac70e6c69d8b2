/*
 * Supplies the link transform and axis convention for modified Denavit-Hartenberg parameters on
 * top of robDenavitHartenberg.
 */
#include <robModifiedDH.h>

robModifiedDH::robModifiedDH() :
    robDenavitHartenberg(MODIFIED_DH, 0.0, 0.0, 0.0, 0.0, robJoint())
{
}

robModifiedDH::robModifiedDH(double alpha, double a, double theta, double d, const robJoint & joint) :
    robDenavitHartenberg(MODIFIED_DH, alpha, a, theta, d, joint)
{
}

void robModifiedDH::WriteParameters(std::ostream & outputStream) const
{
    WriteFourParameters(outputStream, "MODIFIED DH", 15, 10, alpha, a, theta, d);
}

// The four elementary transforms multiplied out. With alpha at 90 degrees the translation is (a,
// -d, 0); with alpha 0 it is (a, 0, d).
vctFrame4x4<double> robModifiedDH::ForwardKinematics(double q) const
{
    const Terms t = TermsAt(q);
    vctFrame4x4<double> frame;
    frame.Assign(t.cosTheta, -t.sinTheta, 0.0, a,
                 t.sinTheta * t.cosAlpha, t.cosTheta * t.cosAlpha, -t.sinAlpha, -t.sinAlpha * t.d,
                 t.sinTheta * t.sinAlpha, t.cosTheta * t.sinAlpha, t.cosAlpha, t.cosAlpha * t.d,
                 0.0, 0.0, 0.0, 1.0);
    return frame;
}

robKinematics * robModifiedDH::Clone() const
{
    return new robModifiedDH(*this);
}

// BodyJacobian relies on this to compute the joint's row before multiplying in the link's
// transform.
bool robModifiedDH::JointOnOwnAxis() const
{
    return true;
}
