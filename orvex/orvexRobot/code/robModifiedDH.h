/*
  Modified Denavit-Hartenberg link: Rx(alpha) Tx(a) Rz(theta) Tz(d).  The joint moves about
  or along the z axis of the link's own frame.
*/
#pragma once

#include <robDenavitHartenberg.h>

class robModifiedDH : public robDenavitHartenberg {
public:
    robModifiedDH();
    robModifiedDH(double alpha, double a, double theta, double d, const robJoint & joint);
    robModifiedDH(const robModifiedDH & other) = default;

    // "MODIFIED DH" in width 15, then the parameters in width 10.
    void WriteParameters(std::ostream & outputStream) const override;
    vctFrame4x4<double> ForwardKinematics(double q) const override;
    // True: the joint moves about or along the link's own z axis.
    bool JointOnOwnAxis() const override;
    robKinematics * Clone() const override;
};
