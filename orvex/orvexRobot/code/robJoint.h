/*
  The joint of one link: its type, whether it is driven, the offset added to the joint
  position by the forward kinematics, and limits and maximum effort that are carried and
  written but enforced nowhere in the model.
*/
#pragma once

#include <iosfwd>

class robJoint {
public:
    // Values of type; 0 when not set.
    enum Type { UNDEFINED = 0, HINGE = 1, SLIDER = 2, UNIVERSAL = 3, BALLSOCKET = 4 };
    // Values of mode.
    enum Mode { ACTIVE = 0, PASSIVE = 1 };

protected:
    int type;
    int mode;
    double offset;
    double minimum;
    double maximum;
    double maximumEffort;

public:
    // Type 0, active, every number 0.
    robJoint();
    robJoint(int type, int mode, double offset, double minimum, double maximum, double maximumEffort);
    robJoint(const robJoint & other) = default;
    robJoint & operator=(const robJoint & other) = default;
    virtual ~robJoint() = default;

    int Type() const;
    int Mode() const;
    double Offset() const;
    double Minimum() const;
    double Maximum() const;
    double MaximumEffort() const;

    // The joint state is not part of the model: these log the run warning
    // "Not implemented", and the getters answer 0.
    double GetPosition() const;
    double GetVelocity() const;
    double GetForceTorque() const;
    void SetPosition(double position);
    void SetVelocity(double velocity);
    void SetForceTorque(double forceTorque);

    // Type word, mode word (any case), offset, minimum, maximum, maximum effort.  The four
    // numbers are stored whatever the words are; an unknown word is logged and gives 1,
    // leaving type and mode as they were.
    virtual int Read(std::istream & inputStream);

    // Type word right-aligned in 15, mode word, the four numbers in width 13; no line end.
    virtual int Write(std::ostream & outputStream) const;
};
