/*
  Kinematics of one link under one convention: where the frame at the end of the link
  lies relative to the frame before it, as a function of the joint position.  It is at the
  same time the link's joint (type, mode, offset, limits).  Each convention class adds
  four parameters; the convention code tells them apart: 1 standard Denavit-Hartenberg
  (robDH), 2 modified Denavit-Hartenberg (robModifiedDH), 3 Hayati (robHayati).  What the
  model needs to know of a convention is asked of these virtuals, never of the code; the
  words of the robot file are in robFileWords.
*/
#pragma once

#include <robJoint.h>

#include <vctFixedSizeVector.h>
#include <vctFrame4x4.h>
#include <vctMatrixRotation3.h>

#include <cstddef>
#include <iosfwd>
#include <string>

class robKinematics : public robJoint {
public:
    enum { STANDARD_DH = 1, MODIFIED_DH = 2, HAYATI = 3 };

protected:
    int convention;

    // Four numbers in the convention's order.  A first parameter (alpha) read as exactly
    // 1.5708 or -1.5708 is taken for the right angle it stands for in robot files.
    static void ReadFourParameters(std::istream & inputStream, double & parameter1, double & parameter2,
                                   double & parameter3, double & parameter4);

    // The printed form: the label right-aligned in labelWidth, each parameter in valueWidth.
    static void WriteFourParameters(std::ostream & outputStream, const char * label, int labelWidth,
                                    int valueWidth, double parameter1, double parameter2,
                                    double parameter3, double parameter4);

    // The joint position enters the angle (hinge: (offset + angle) + q) or the length along
    // the joint axis (slider: (offset + length) + q).  Other joint types log the run error
    // ": Unsupported joint type.", change nothing and give false.
    bool ApplyJointPosition(double q, double & angle, double & length) const;

public:
    explicit robKinematics(int convention);
    robKinematics(const robJoint & joint, int convention);
    robKinematics(const robKinematics & other) = default;
    robKinematics & operator=(const robKinematics & other) = default;
    // Owners release kinematics objects through this class.
    virtual ~robKinematics() = default;

    int GetConvention() const;

    // ReadParameters, then the joint's fields; the joint's result.
    int Read(std::istream & inputStream) override;
    // WriteParameters, then the joint's fields.
    int Write(std::ostream & outputStream) const override;

    virtual void ReadParameters(std::istream & inputStream) = 0;
    virtual void WriteParameters(std::ostream & outputStream) const = 0;

    // The link transform for joint position q.
    virtual vctFrame4x4<double> ForwardKinematics(double q) const = 0;

    // The four parameters in the order of the robot file (alpha, a, theta, d or alpha, beta,
    // theta, length), by position 0 to 3.
    static constexpr std::size_t PARAMETER_COUNT = 4;
    virtual double GetParameter(std::size_t position) const = 0;
    virtual void SetParameter(std::size_t position, double value) = 0;

    // Positions of the parameters the parameter Jacobian moves, in that order, and their
    // number: all four unless the convention says otherwise for its joint type (then it
    // logs why when it gives none).
    virtual std::size_t JacobianParameters(std::size_t positions[PARAMETER_COUNT]) const;

    // Whether the joint moves about or along the z axis of the link's own frame (modified
    // Denavit-Hartenberg) rather than that of the frame before the link.
    virtual bool JointOnOwnAxis() const;

    // The rotation block of ForwardKinematics(q), unchecked.
    virtual vctMatrixRotation3<double> Orientation(double q) const;

    // Origin of the link frame from the stored parameters alone (no q, no joint offset).
    virtual vctFixedSizeVector<double, 3> OriginOffset() const = 0;

    // A new object of the same class, joint and parameters, owned by the caller.
    virtual robKinematics * Clone() const = 0;

    // "STANDARD", "MODIFIED" or "HAYATI" in any case: a new object owned by the caller;
    // any other word: null.
    static robKinematics * CreateForConvention(const std::string & word);
};
