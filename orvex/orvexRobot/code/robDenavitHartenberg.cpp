/*
 * Holds the four link parameters next to the sine and cosine of alpha, and combines them with a
 * joint position into the terms of a transform. The constructor, SetAlpha and ReadParameters each
 * finish with AlphaChanged, since TermsAt uses the stored pair as it finds it. Theta and d have no
 * derived copies, so their setters just store.
 */
#include <robDenavitHartenberg.h>

#include <cmath>

robDenavitHartenberg::robDenavitHartenberg(int convention, double alpha, double a, double theta, double d,
                                           const robJoint & joint) :
    robKinematics(joint, convention),
    alpha(alpha), a(a), theta(theta), d(d)
{
    AlphaChanged();
}

void robDenavitHartenberg::AlphaChanged()
{
    cosAlpha = std::cos(alpha);
    sinAlpha = std::sin(alpha);
}

double robDenavitHartenberg::GetAlpha() const
{
    return alpha;
}

double robDenavitHartenberg::GetA() const
{
    return a;
}

double robDenavitHartenberg::GetTheta() const
{
    return theta;
}

double robDenavitHartenberg::GetD() const
{
    return d;
}

void robDenavitHartenberg::SetAlpha(double alpha)
{
    this->alpha = alpha;
    AlphaChanged();
}

void robDenavitHartenberg::SetA(double a)
{
    this->a = a;
}

void robDenavitHartenberg::SetTheta(double theta)
{
    this->theta = theta;
}

void robDenavitHartenberg::SetD(double d)
{
    this->d = d;
}

robDenavitHartenberg::Terms robDenavitHartenberg::TermsAt(double q) const
{
    // The joint moves these local copies, so the stored theta and d stay free of q. For a joint
    // that is neither hinge nor slider the copies keep the stored values and the terms are made
    // from those.
    double angle = theta;
    double length = d;
    ApplyJointPosition(q, angle, length);
    return Terms{cosAlpha, sinAlpha, std::cos(angle), std::sin(angle), length};
}

void robDenavitHartenberg::ReadParameters(std::istream & inputStream)
{
    ReadFourParameters(inputStream, alpha, a, theta, d);
    // The numbers were read straight into the members, past SetAlpha, so the sine and cosine are
    // still those of the old alpha here.
    AlphaChanged();
}

double robDenavitHartenberg::GetParameter(std::size_t position) const
{
    // The order must match ReadParameters and SetParameter; position must be below
    // PARAMETER_COUNT.
    const double parameters[PARAMETER_COUNT] = {alpha, a, theta, d};
    return parameters[position];
}

void robDenavitHartenberg::SetParameter(std::size_t position, double value)
{
    switch (position) {
    case 0: SetAlpha(value); break;
    case 1: SetA(value); break;
    case 2: SetTheta(value); break;
    default: SetD(value); break;
    }
}

vctFixedSizeVector<double, 3> robDenavitHartenberg::OriginOffset() const
{
    return vctFixedSizeVector<double, 3>(a, d * std::sin(alpha), d * std::cos(alpha));
}
