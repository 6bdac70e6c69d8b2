/*
  The operator's console of the demo: a periodic task (0.1 s) whose required interface "Robot"
  reaches the controller's robot commands. In menu mode each period shows the menu, reads one
  option and acts on it; option 3 switches to probe following, where each period runs one
  following cycle that moves the robot after a hand-held probe seen by the optical tracker, until a
  key press is waiting; option 9 runs one hand-eye test.

  Everything runs in the component's own thread: the tracker set-up (Startup), the menu, the
  tracker measurements and the robot calls. The console is the standard input and output, or the
  streams and key test given to the constructor (the caller keeps them alive); the key test tells
  whether a key press waits without taking it, so that the next menu reads it.

  The menu stops after option 0, which detaches the cameras and calls the quit request: the program
  makes the window's main loop return with it, then stops and cleans up every component. The end of
  its input ends the demo the same way, once it has said so ("End of input: menu closed", then
  "End of input: the demo ends as with option 0 (Quit)").

  Tracker lengths are millimetres, as are the Cartesian goals sent to the robot; the fixed
  calibration frames are given in the source. 3.14 stands for the half-turn throughout, as the
  calibration was made with it.
*/
#pragma once

#include <mtsFunctionRead.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionWrite.h>
#include <mtsTaskPeriodic.h>
#include <prmPositionCartesianGet.h>
#include <prmPositionCartesianSet.h>
#include <prmPositionJointGet.h>
#include <prmPositionJointSet.h>

#include <vctDynamicVector.h>
#include <vctFixedSizeVector.h>
#include <vctFrameBase.h>
#include <vctMatrixRotation3.h>

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

class mtsInterfaceRequired;

// Not a registered class of its own: its objects answer with mtsTaskPeriodic's class services, so
// its class-level log lines read "Class mtsTaskPeriodic: " and follow that class's mask.
class TestComponent: public mtsTaskPeriodic {
public:
    typedef vctFrameBase<vctMatrixRotation3<double> > FrameType;
    typedef vctFixedSizeVector<double, 3> VectorType;

    // The console on the standard input and output; a key press waits when standard input has
    // something to read now (a poll with zero time-out), and the menu's answer is read once it does.
    explicit TestComponent(const std::string & name);
    TestComponent(const std::string & name, std::istream & input, std::ostream & output,
                  std::function<bool(void)> keyWaiting);

    void Configure(const std::string & = "") override {}
    // The tracker set-up, then the start-up pose and the tracking constants.
    void Startup(void) override;
    void Run(void) override;
    void Cleanup(void) override {}

    // Called in the component's thread once option 0 or the end of the input has detached the
    // cameras. Set it before the component starts.
    void SetQuitRequest(std::function<void(void)> request) {
        QuitRequest = std::move(request);
    }

    // The tracker home folder from the environment variable "MTHome": 0 with the value copied into
    // the buffer, -1 when it is unset, empty, or with its ending zero longer than the buffer or
    // 512 bytes (the buffer is then left as it was).
    static int GetMicronTrackerHome(char * buffer, std::size_t size);

    // One tracker measurement into probePosition and probeAngles; true when a marker was
    // identified in it.
    bool ReadProbe(void);
    // One probe-following cycle.
    void FollowProbe(void);
    // Whether the robot's last read pose is within 2 of GoalRobot on each axis.
    bool IsGoalReached(void);
    // One measurement and the goal that brings the probe's frame to the tool, sent to the robot
    // when a marker was identified.
    void HandEyeTest(void);

    // The state the tests look at.
    bool Following(void) const {
        return FollowingMode == 1;
    }
    int CycleCounter(void) const {
        return Cycles;
    }
    const FrameType & GoalRobotFrame(void) const {
        return GoalRobot;
    }

protected:
    // Acts on one menu option.
    void Act(int option);
    // Option 0, and the end of the input: detaches the cameras, closes the menu and calls the quit
    // request.
    void Quit(void);
    void ShowMenu(void);
    // jointSet := jointGoal (five joints, valid), sent, and printed.
    void MoveToJointGoal(void);
    // Prints the library's error text when the code is not 0.
    void CheckTracker(int errorCode);
    // The marker block of a measurement: the position, then "Difference " and its absolute values.
    void PrintMarkerBlock(void);
    // The message and the state of a probe the tracker does not see.
    void PrintProbeNotVisible(void);

    mtsInterfaceRequired * Robot;
    mtsFunctionRead GetPositionJoint;
    mtsFunctionRead GetPositionCartesian;
    mtsFunctionWrite SetPositionJoint;
    mtsFunctionWrite SetPositionCartesian;
    mtsFunctionRead GetForceSensor;
    mtsFunctionRead GetForceWorld;
    mtsFunctionRead IsMoving;
    mtsFunctionWrite SetSpeed;
    mtsFunctionWrite SetAccel;
    mtsFunctionWrite SetDecel;
    mtsFunctionVoid StartupRobot;
    mtsFunctionVoid Shutdown;
    mtsFunctionRead GetPowerStatus;
    mtsFunctionVoid Home;
    mtsFunctionVoid StopMove;
    mtsFunctionVoid BiasForces;
    mtsFunctionRead GetToolDH;
    mtsFunctionWrite SetToolDH;

    prmPositionJointGet jointGet;
    prmPositionCartesianGet cartGet;
    prmPositionJointSet jointSet;
    prmPositionCartesianSet cartSet;
    bool powerOn = false;
    vctDynamicVector<double> jointGoal;

    VectorType probePosition = VectorType(0.0);
    VectorType probeAngles = VectorType(0.0);
    FrameType goalFrame;
    FrameType GoalRobot;
    VectorType T3translation = VectorType(0.0);
    VectorType T4translation = VectorType(0.0);

    // Tracker state: the camera, and the last identified marker's position (millimetres) and
    // angles (degrees).
    int CameraHandle = 0;
    VectorType Shift = VectorType(0.0);
    VectorType Angles = VectorType(0.0);
    int Identified = 0;
    int ProbeNotVisible = 0;

    // Menu and following state.
    int FollowingMode = 0;
    int Cycles = 1;
    bool MenuClosed = false;
    // The menu is shown and its answer not yet read.
    bool AwaitingAnswer = false;
    // The answer is read only once the key test finds it waiting, so that a period without one
    // returns and the task sees a kill (the standard input's blocking read would hold the thread
    // until the operator types); on the constructor's streams the read itself waits.
    bool AnswerPolled = false;

    std::istream & Input;
    std::ostream & Output;
    std::function<bool(void)> KeyWaiting;
    std::function<void(void)> QuitRequest;
};
