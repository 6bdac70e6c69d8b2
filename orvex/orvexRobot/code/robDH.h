/*
  Standard Denavit-Hartenberg link: Rz(theta) Tz(d) Tx(a) Rx(alpha).  The joint moves about
  or along the z axis of the frame before the link.
*/
#pragma once

#include <robDenavitHartenberg.h>

class robDH : public robDenavitHartenberg {
public:
    robDH();
    robDH(double alpha, double a, double theta, double d, const robJoint & joint);
    robDH(const robDH & other) = default;

    // "STANDARD DH" in width 10, then the parameters in width 13.
    void WriteParameters(std::ostream & outputStream) const override;
    vctFrame4x4<double> ForwardKinematics(double q) const override;
    robKinematics * Clone() const override;
};
