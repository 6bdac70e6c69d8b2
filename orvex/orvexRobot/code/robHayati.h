/*
  Hayati link, for nearly parallel consecutive joint axes: a rotation beta about y takes
  the place of the offset along z.  Parameters alpha (rad), beta (rad), theta (rad) and
  length.  Hinge: Rz(theta) Tx(length) Rx(alpha) Ry(beta).  Slider: Tz(length + q)
  Rx(alpha) Ry(beta), theta unused.  Other joint types have no transform (identity).
*/
#pragma once

#include <robKinematics.h>

class robHayati : public robKinematics {
protected:
    double alpha;
    double beta;
    double theta;
    double length;

public:
    robHayati();
    robHayati(double alpha, double beta, double theta, double length, const robJoint & joint);
    robHayati(const robHayati & other) = default;

    double GetAlpha() const;
    double GetBeta() const;
    double GetTheta() const;
    double GetLength() const;
    void SetAlpha(double alpha);
    void SetBeta(double beta);
    void SetTheta(double theta);
    void SetLength(double length);

    double GetParameter(std::size_t position) const override;
    void SetParameter(std::size_t position, double value) override;
    // Hinge: all four; slider: alpha, beta and length (theta does not move it); any other
    // joint type: none, logged as "Unsupported Hayati joint.".
    std::size_t JacobianParameters(std::size_t positions[PARAMETER_COUNT]) const override;

    void ReadParameters(std::istream & inputStream) override;
    // "HAYATI" in width 10, then the parameters in width 10.
    void WriteParameters(std::ostream & outputStream) const override;
    vctFrame4x4<double> ForwardKinematics(double q) const override;
    // (length, length sin alpha, length cos alpha).
    vctFixedSizeVector<double, 3> OriginOffset() const override;
    robKinematics * Clone() const override;
};
