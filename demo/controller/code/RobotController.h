/*
  The robot controller: a periodic task that holds a robot model, takes motion commands on its
  provided interface "prmRobot" and drives a simulated arm through its optional required interface
  "RobotSim" (the write "SetPositionJoint").

  Units. The console speaks in degrees for hinges and millimetres for sliders (and millimetres for
  Cartesian translations); the model and the simulator in radians and metres. The controller keeps
  every joint quantity in console units, joint by joint after the model's joint type, and converts
  only at the model and at the simulator.

  Commands. Writes and voids are queued and run in the task's thread, at the start of a period;
  reads run in the caller's thread on a snapshot published at the end of every period, under one
  lock. The motion commands ("SetPositionJoint", "SetPositionCartesian", "Home", "StopMove") are
  taken only while the power flag ("Startup" sets it, "Shutdown" clears it and stops the arm) is on.
  A goal is clamped to the joint limits when it is taken; a Cartesian goal goes through the model's
  inverse kinematics from the current position, and a goal it cannot reach is logged and leaves the
  old goal in place. Malformed goals (wrong size, values that are not finite) are refused.

  Motion. Each period every joint moves toward its goal with its speed bounded by "SetSpeed", its
  speed rising at most by "SetAccel" per second and kept low enough to stop at the goal with
  "SetDecel"; the position is clamped to the joint limits. The position, in the simulator's units,
  is sent to "RobotSim" whenever it differs from the last one the simulator took (so also once
  after the simulator gets connected).

  Record: with a record, every command received is written as one line naming it (a goal with its
  values), and every position sent as a line "RobotSim" with its values (see CommandRecord).
*/
#pragma once

#include <CommandRecord.h>

#include <mtsFunctionWrite.h>
#include <mtsGenericObjectProxy.h>
#include <mtsTaskPeriodic.h>
#include <mtsVector.h>
#include <prmForceCartesianGet.h>
#include <prmPositionCartesianGet.h>
#include <prmPositionCartesianSet.h>
#include <prmPositionJointGet.h>
#include <prmPositionJointSet.h>

#include <vctDynamicVector.h>
#include <vctFrame4x4.h>

#include <memory>
#include <mutex>
#include <string>

class RobotController: public mtsTaskPeriodic
{
    CMN_DECLARE_SERVICES(CMN_NO_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    typedef vctDynamicVector<double> JointVector;

    // Joint speed bound, acceleration and deceleration at start, per joint type (console units
    // per second, per second squared).
    static const double HingeSpeed, HingeAcceleration, SliderSpeed, SliderAcceleration;

    // The model is read from the robot file with the given base frame; the current position and
    // the goal start at zero (clamped to the limits), the power off. The record stays the caller's
    // and must outlive the task; null records nothing.
    RobotController(const std::string & name, double periodInSeconds, const std::string & robotFile,
                    const vctFrame4x4<double> & baseFrame, CommandRecord * record = nullptr);
    ~RobotController() override;

    void Configure(const std::string & = "") override {}
    void Startup(void) override {}
    void Cleanup(void) override {}
    void Run(void) override;

    // number of joints of the model
    std::size_t JointCount(void) const;
    // whether the robot file was read whole (a file that fails part way leaves the links before)
    bool ModelReadWhole(void) const;
    // per joint: the factor from console units to the model's (radians or metres)
    const JointVector & ModelUnitsPerConsoleUnit(void) const {
        return ToModel;
    }
    const JointVector & Minimum(void) const {
        return Lower;
    }
    const JointVector & Maximum(void) const {
        return Upper;
    }

protected:
    // "prmRobot"
    void SetPositionJoint(const prmPositionJointSet & goal);
    void SetPositionCartesian(const prmPositionCartesianSet & goal);
    void SetSpeed(const mtsDoubleVec & values);
    void SetAccel(const mtsDoubleVec & values);
    void SetDecel(const mtsDoubleVec & values);
    void SetToolDH(const mtsDoubleVec & values);
    void PowerUp(void);       // "Startup"
    void PowerDown(void);     // "Shutdown"
    void Home(void);
    void StopMove(void);
    void BiasForces(void);
    void GetPositionJoint(prmPositionJointGet & position) const;
    void GetPositionCartesian(prmPositionCartesianGet & position) const;
    void GetForceSensor(prmForceCartesianGet & force) const;
    void GetForceWorld(prmForceCartesianGet & force) const;
    void IsMoving(mtsBool & moving) const;
    void GetPowerStatus(mtsBool & power) const;
    void GetToolDH(mtsDoubleVec & values) const;

private:
    class Model;

    void SetupInterfaces(void);
    // false (logged) when the power is off: the named motion command is dropped
    bool PowerOn(const char * command) const;
    // false (logged with the command's name) unless there are count finite values
    bool HasValues(const char * command, const JointVector & values, std::size_t count) const;
    // a per-joint setting: count positive finite values
    void SetPerJoint(const char * command, const mtsDoubleVec & values, JointVector & setting);
    void SetGoal(const JointVector & goal);
    void Move(void);
    void Publish(void);
    void SendToSimulator(void);
    // the end pose (with the tool) of joint positions in console units, translation in millimetres
    prmFrameType Pose(const JointVector & console) const;

    // a line of the record, when there is one
    template <class... _arguments>
    void Note(const _arguments &... arguments) const {
        if (Record) {
            Record->Write(arguments...);
        }
    }

    std::unique_ptr<Model> Arm;
    CommandRecord * Record;
    JointVector ToModel, Lower, Upper;
    JointVector Speed, Acceleration, Deceleration;

    // task thread only
    bool Power;
    JointVector Current, Goal, Velocity;
    prmFrameType Tool;          // end of the chain to the tool point, metres
    JointVector ToolDH;         // alpha, a, theta, d in console units
    mtsFunctionWrite SimulatorSetPositionJoint;
    prmPositionJointSet SimulatorGoal;
    JointVector LastSent;       // in the simulator's units; empty before the first send taken

    // what the reads answer, written at the end of each period
    struct Snapshot {
        JointVector Joints;
        prmFrameType Pose;
        bool Power = false;
        bool Moving = false;
        JointVector ToolDH;
    };
    mutable std::mutex SnapshotMutex;
    Snapshot Published;
};
