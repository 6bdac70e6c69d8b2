/*
  What the standard and the modified Denavit-Hartenberg conventions share: the four
  parameters alpha (rad), a (length), theta (rad) and d (length), read in that order, and
  the origin offset computed from them.  The two conventions differ only in the order of
  the elementary motions, that is in ForwardKinematics and in their printed label.
*/
#pragma once

#include <robKinematics.h>

class robDenavitHartenberg : public robKinematics {
protected:
    double alpha;
    double a;
    double theta;
    double d;

    robDenavitHartenberg(int convention, double alpha, double a, double theta, double d, const robJoint & joint);

    // cos(alpha) and sin(alpha), remade whenever alpha is set: the transforms need them for
    // every joint position.
    double cosAlpha;
    double sinAlpha;
    void AlphaChanged();

    // What both transforms are made of at joint position q: the sine and cosine of alpha
    // and of the joint angle, and the length along z (theta and d moved by the joint).
    struct Terms {
        double cosAlpha, sinAlpha, cosTheta, sinTheta, d;
    };
    Terms TermsAt(double q) const;

public:
    double GetAlpha() const;
    double GetA() const;
    double GetTheta() const;
    double GetD() const;
    void SetAlpha(double alpha);
    void SetA(double a);
    void SetTheta(double theta);
    void SetD(double d);

    double GetParameter(std::size_t position) const override;
    void SetParameter(std::size_t position, double value) override;

    void ReadParameters(std::istream & inputStream) override;

    // (a, d sin alpha, d cos alpha).
    vctFixedSizeVector<double, 3> OriginOffset() const override;
};
