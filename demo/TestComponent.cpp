/*
 * Turns marker measurements from an optical tracker into Cartesian goals for a robot, under a text
 * menu. Run is the heart: FollowingMode and MenuClosed decide whether a period follows the probe,
 * serves the menu or just empties the queues. A measurement passes from ReadProbe through
 * probePosition and probeAngles into a chain of calibration frames, whose result goes out through
 * cartSet. Startup has to come first, because it selects the camera and fills the joint goal and
 * the tip offsets that the later steps use.
 */
#include "TestComponent.h"

#include <MTC.h>

#include <cmnAssert.h>
#include <cmnLogger.h>
#include <mtsInterfaceRequired.h>
#include <osaSleep.h>

#include <vctAxisAngleRotation3.h>

#include <poll.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

// The tracker's handles, made before the program's main runs and kept for the life of the process.
const mtcHandle TransformHandle = Xform3D_New();
const mtcHandle CollectionHandle = Collection_New();

// The half-turn of the calibration.
const double HalfTurn = 3.14;

typedef TestComponent::FrameType FrameType;
typedef TestComponent::VectorType VectorType;
typedef vctMatrixRotation3<double> RotationType;

// The nearest rotation to the nine values, row by row.
RotationType Rows(double r00, double r01, double r02, double r10, double r11, double r12, double r20, double r21,
                  double r22)
{
    // The final true asks for normalisation, which the typed calibration values need: a row such
    // as (1.0241, 0.0198, -0.1156) is longer than 1 and cannot belong to a rotation as it stands.
    return RotationType(r00, r01, r02, r10, r11, r12, r20, r21, r22, true);
}

// The angle is in radians. The callers here pass unit axes, so no scaling of the axis is needed.
RotationType About(const VectorType & axis, double angle)
{
    return RotationType(vctAxisAngleRotation3<double>(axis, angle));
}

RotationType AboutX(double angle)
{
    return About(VectorType(1.0, 0.0, 0.0), angle);
}

RotationType AboutY(double angle)
{
    return About(VectorType(0.0, 1.0, 0.0), angle);
}

RotationType AboutZ(double angle)
{
    return About(VectorType(0.0, 0.0, 1.0), angle);
}

// The hand-eye calibration: end effector to tracker (Tet), the probe's fixed orientation in the
// camera while following, the probe tip (T3, T4) and the tool (T5, T6).
const FrameType & Tet(void)
{
    // Built on the first call and then shared by reference, so the normalisation is done once and
    // every use sees the same frame.
    static const FrameType frame(Rows(-0.1019, 0.2707, -0.9838, 1.0241, 0.0198, -0.1156, 0.0254, -0.9902, -0.2682),
                                 VectorType(-318.2332, -17.1154, 280.6833));
    return frame;
}

const RotationType & FollowingProbeRotation(void)
{
    static const RotationType rotation = Rows(0.9899, 0.0315, -0.1365, -0.046, 0.9894, -0.1106, 0.1316, 0.1255, 0.9867);
    return rotation;
}

const RotationType & T3Rotation(void)
{
    static const RotationType rotation = Rows(0.0676, -0.1905, 0.9794, -0.9742, 0.1992, 0.106, -0.2153, -0.9613, -0.1722);
    return rotation;
}

const FrameType & T5(void)
{
    static const FrameType frame(Rows(0.0656, 0.0511, -0.9964, -0.9432, -0.3122, -0.0789, -0.3258, 0.9486, 0.0277),
                                 VectorType(-9.7814, 231.5941, 316.2877));
    return frame;
}

const FrameType & T6(void)
{
    // A turn about y with no offset. Since HalfTurn is 3.14, the sine terms come out near 0.0016
    // instead of 0, and the calibration products carry that small tilt.
    static const FrameType frame(AboutY(HalfTurn), VectorType(0.0));
    return frame;
}

// Whether standard input has something to read now.
bool StandardInputWaiting(void)
{
    // A hang-up counts as waiting too. Otherwise a closed pipe would leave Run returning early in
    // each period, and its end-of-input branch would not be reached.
    pollfd input{0, POLLIN, 0};
    return (poll(&input, 1, 0) > 0) && ((input.revents & (POLLIN | POLLHUP)) != 0);
}

}

// Delegates first, then turns polling on. The other constructor leaves AnswerPolled false, so on
// its streams Run goes straight to the read.
TestComponent::TestComponent(const std::string & name):
    TestComponent(name, std::cin, std::cout, StandardInputWaiting)
{
    AnswerPolled = true;
}

// The streams are held by reference. An empty keyWaiting is accepted: FollowProbe checks it before
// calling, and Run calls it only when AnswerPolled is set, which happens only with
// StandardInputWaiting.
TestComponent::TestComponent(const std::string & name, std::istream & input, std::ostream & output,
                             std::function<bool(void)> keyWaiting):
    mtsTaskPeriodic(name, 0.1, false, 256, true),
    Input(input),
    Output(output),
    KeyWaiting(std::move(keyWaiting))
{
    Robot = AddInterfaceRequiredWithSystemEventHandlers("Robot", MTS_REQUIRED);
    CMN_ASSERT(Robot);
    // The strings are the command names looked up on the connected side, so renaming a member is
    // harmless but changing a string breaks its binding.
    Robot->AddFunction("GetPositionJoint", GetPositionJoint);
    Robot->AddFunction("GetPositionCartesian", GetPositionCartesian);
    Robot->AddFunction("SetPositionJoint", SetPositionJoint);
    Robot->AddFunction("SetPositionCartesian", SetPositionCartesian);
    Robot->AddFunction("GetForceSensor", GetForceSensor);
    Robot->AddFunction("GetForceWorld", GetForceWorld);
    Robot->AddFunction("IsMoving", IsMoving);
    Robot->AddFunction("SetSpeed", SetSpeed);
    Robot->AddFunction("SetAccel", SetAccel);
    Robot->AddFunction("SetDecel", SetDecel);
    // The member is called StartupRobot because Startup is already the task's own set-up method.
    Robot->AddFunction("Startup", StartupRobot);
    Robot->AddFunction("Shutdown", Shutdown);
    Robot->AddFunction("GetPowerStatus", GetPowerStatus);
    Robot->AddFunction("Home", Home);
    Robot->AddFunction("StopMove", StopMove);
    Robot->AddFunction("BiasForces", BiasForces);
    Robot->AddFunction("GetToolDH", GetToolDH);
    Robot->AddFunction("SetToolDH", SetToolDH);
}

int TestComponent::GetMicronTrackerHome(char * buffer, std::size_t size)
{
    const std::size_t limit = 512;
    const char * value = std::getenv("MTHome");
    if ((value == nullptr) || (buffer == nullptr)) {
        return -1;
    }
    const std::size_t length = std::strlen(value);
    // Both limits count the ending zero: a value of 511 characters needs 512 bytes and fits a
    // 512-byte buffer, while one of 512 characters is refused. Checking before the copy keeps a
    // failed call from writing a partial path.
    if ((length == 0) || (length + 1 > limit) || (length + 1 > size)) {
        return -1;
    }
    std::memcpy(buffer, value, length + 1);
    return 0;
}

// Reports only: the caller carries on after an error, so each step must cope with outputs the
// failed call may not have filled. The text is the library's last error, so it has to be fetched
// before another tracker call.
void TestComponent::CheckTracker(int errorCode)
{
    if (errorCode != mtcOK) {
        Output << "MTC error: " << MTLastErrorString() << "\n";
    }
}

void TestComponent::Startup(void)
{
    Output << "\n Simple MicronTracker app" << "\n==========================\n";
    // Without a home folder both folders stay empty texts, which the tracker library refuses.
    std::string calibrationFolder;
    std::string markersFolder;
    char home[512];
    if (GetMicronTrackerHome(home, sizeof(home)) != 0) {
        Output << "MTHome environment variable is not set!\n";
    } else {
        calibrationFolder = std::string(home) + "/CalibrationFiles";
        markersFolder = std::string(home) + "/Markers";
    }

    CheckTracker(Cameras_AttachAvailableCameras(calibrationFolder.c_str()));
    int serialNumber = 0;
    if (Cameras_Count() < 1) {
        // Nothing to select: the camera and its serial number stay 0.
        Output << "No camera found!\n";
    } else {
        // Cameras are counted from 0, unlike the entries of a marker collection, which ReadProbe
        // counts from 1.
        CheckTracker(Cameras_ItemGet(0, &CameraHandle));
        CheckTracker(Camera_SerialNumberGet(CameraHandle, &serialNumber));
    }
    Output << "Attached " << Cameras_Count() << " camera(s). Curr camera is " << serialNumber << "\n";

    CheckTracker(Markers_LoadTemplates(markersFolder.c_str()));
    Output << "Loaded " << Markers_TemplatesCount() << " marker templates\n";
    Output.flush();
    osaSleep(2.0);

    // Five values, matching the size MoveToJointGoal gives jointSet. This is the pose option 2
    // sends until option 8, 10 or 11 replaces it.
    jointGoal = vctDynamicVector<double>(5, 40.0, 40.0, -150.0, -50.0, 0.0);
    T3translation.Assign(-9.3214, 175.9804, -52.2376);
    T4translation.Assign(0.0, 190.5, 0.0);
}

void TestComponent::ShowMenu(void)
{
    Output << "\n\n"
           << "Select option:\n"
           << "  0) Quit\n"
           << "  1) Homing the robot\n"
           << "  2) Move robot to Workspace View\n"
           << "  3) Commence Free hand Probe Following\n"
           << "  4) StartUp\n"
           << "  5) Shutdown\n"
           << "  6) StopMove\n"
           << "  7) Get  Current Position\n"
           << "  8) Move robot to another pose\n"
           << "  9) Test Accuracy of hand eye Calibration\n"
           << "? ";
    Output.flush();
}

// Queued commands and events are handled before any console work, so they are served even when the
// menu is closed. Only exceptions of type int are caught here; others leave the method.
void TestComponent::Run(void)
{
    ProcessQueuedCommands();
    ProcessQueuedEventHandlers();
    try {
        if (FollowingMode == 1) {
            FollowProbe();
        } else if (!MenuClosed) {
            // Shows the menu once per answer: while AwaitingAnswer stays true, later periods skip
            // both the half-second pause and the printing and only test for a key.
            if (!AwaitingAnswer) {
                osaSleep(0.5);
                ShowMenu();
                AwaitingAnswer = true;
            }
            if (AnswerPolled && !KeyWaiting()) {
                Output.flush();
                return;
            }
            // Cleared before the read, so the menu comes back next period whether the answer was
            // valid, unknown or not a number.
            AwaitingAnswer = false;
            int option = 0;
            // A last option without a line end, such as "5" followed by the end of the input,
            // still reads successfully and is carried out; the next read is the one that fails and
            // ends the demo.
            if (Input >> option) {
                Act(option);
            } else if (Input.eof()) {
                // Nothing more will come, and with a closed input no one is left to choose option 0
                // (nor, under a virtual display, to reach the window): the demo ends as with option 0.
                Output << "End of input: menu closed\n" << "End of input: the demo ends as with option 0 (Quit)\n";
                Quit();
            } else {
                // After text such as "abc" the stream is in a failed state and ignore would do
                // nothing, so clear comes first. Dropping the rest of the line, up to 256
                // characters, keeps the same text from failing again next period.
                Input.clear();
                Input.ignore(256, '\n');
            }
        }
    } catch (int exception) {
        CMN_LOG_INIT_WARNING << "Caught exception " << exception << std::endl;
    }
    Output.flush();
}

void TestComponent::MoveToJointGoal(void)
{
    jointSet.SetSize(5);
    jointSet.SetGoal(jointGoal);
    jointSet.SetValid(true);
    SetPositionJoint(jointSet);
    Output << "Moving robot to Workspace View = " << jointGoal << "\n";
}

void TestComponent::Quit(void)
{
    // The cameras are released before QuitRequest, which may be empty, starts the shutdown
    // elsewhere. With following off and MenuClosed set, later periods do not touch the tracker.
    Cameras_Detach();
    // The menu stays closed while the program stops the components.
    MenuClosed = true;
    if (QuitRequest) {
        QuitRequest();
    }
}

void TestComponent::Act(int option)
{
    switch (option) {
    case 0:
        Quit();
        break;
    case 1:
        Output << "Homing\n";
        Home();
        osaSleep(1.0);
        break;
    case 2:
        MoveToJointGoal();
        break;
    case 3:
        // A count of 1 makes the first following cycle measure at once, without waiting for an
        // earlier goal to be reached. Following begins in the next period, not inside this call.
        Cycles = 1;
        FollowingMode = 1;
        break;
    case 4:
        StartupRobot();
        Output << "Start up\n";
        Output.flush();
        osaSleep(1.0);
        GetPowerStatus(powerOn);
        Output << "Power status = " << (powerOn ? "ON" : "OFF") << "\n";
        break;
    case 5:
        Shutdown();
        Output << "Shutdown\n";
        break;
    case 6:
        StopMove();
        Output << "Stopped robot motion\n";
        break;
    case 7:
        GetPositionCartesian(cartGet);
        Output << "\n curPo \n" << cartGet;
        break;
    case 8:
        jointGoal = vctDynamicVector<double>(5, 90.0, 0.0, -250.0, 0.0, -50.0);
        MoveToJointGoal();
        break;
    case 9:
        HandEyeTest();
        break;
    // Options 10 and 11 are accepted although the menu does not list them.
    case 10:
        jointGoal = vctDynamicVector<double>(5, 120.0, 0.0, -250.0, 0.0, -50.0);
        MoveToJointGoal();
        break;
    case 11:
        jointGoal = vctDynamicVector<double>(5, 120.0, 135.0, -250.0, 0.0, 0.0);
        MoveToJointGoal();
        break;
    default:
        Output << "Invalid option\n";
        break;
    }
}

// Shift and Angles are overwritten only by an identified marker, so without one the previous
// values are copied out again. Callers must therefore use the return value or, as FollowProbe
// does, clear Shift after use.
bool TestComponent::ReadProbe(void)
{
    // The order matters: a frame is grabbed, then searched for markers, and only then are the
    // found markers collected.
    CheckTracker(Cameras_GrabFrame(0));
    CheckTracker(Markers_ProcessFrame(0));
    CheckTracker(Markers_IdentifiedMarkersGet(0, CollectionHandle));
    bool seen = false;
    const int markers = Collection_Count(CollectionHandle);
    for (int index = 1; index <= markers; ++index) {
        const int marker = Collection_Int(CollectionHandle, index);
        CheckTracker(Marker_Marker2CameraXfGet(marker, CameraHandle, TransformHandle, &Identified));
        if (Identified != 0) {
            // Every identified marker is taken: the last one wins.
            seen = true;
            char name[400];
            CheckTracker(Marker_NameGet(marker, name, 400, 0));
            CheckTracker(Xform3D_ShiftGet(TransformHandle, Shift.Pointer()));
            CheckTracker(Xform3D_RotAnglesDegsGet(TransformHandle, &Angles[0], &Angles[1], &Angles[2]));
            int hazardCode = 0;
            CheckTracker(Xform3D_HazardCodeGet(TransformHandle, &hazardCode));
        }
    }
    probePosition = Shift;
    for (std::size_t index = 0; index < 3; ++index) {
        // Degrees to radians with the calibration's half-turn: 90 becomes 90 * 3.14 / 180 = 1.57.
        probeAngles[index] = Angles[index] * HalfTurn / 180.0;
    }
    return seen;
}

void TestComponent::PrintMarkerBlock(void)
{
    Output << "\n \n Position of Marker \n \n" << probePosition;
    Output << "Difference " << std::fabs(probePosition[0]) << std::fabs(probePosition[1])
           << std::fabs(probePosition[2]);
}

void TestComponent::PrintProbeNotVisible(void)
{
    Output << "\n" << "Please Place Free Hand Probe in the View of Micron Tracker" << "\n";
}

// Measures and sends a new goal only when the last goal is reached, on the first cycle, or while
// the probe is lost; in other cycles it waits for the robot. A waiting key stops the motion and
// returns control to the menu.
void TestComponent::FollowProbe(void)
{
    Output << ".";
    GetPowerStatus(powerOn);
    if (KeyWaiting && KeyWaiting()) {
        StopMove();
        Output << "\n\a\a EXITING AS YOU PRESSED A KEY TO QUIT CASE 3 EXECUTION \a\a" << "\n";
        FollowingMode = 0;
        return;
    }
    GetPositionCartesian(cartGet);
    // Called on every cycle and kept in a variable because it also resends the goal periodically;
    // placed later in the condition below, it could be skipped by short-circuiting.
    const bool reached = IsGoalReached();
    if (reached || (Cycles == 1) || (ProbeNotVisible == 1)) {
        Output << "#";
        ReadProbe();
        PrintMarkerBlock();
        PrintMarkerBlock();
        // All three coordinates must be under 1 mm to count as not visible, which matches the
        // cleared Shift. A probe at (0.4, -0.2, 900) is still visible because of its z.
        if ((std::fabs(probePosition[0]) < 1.0) && (std::fabs(probePosition[1]) < 1.0)
            && (std::fabs(probePosition[2]) < 1.0)) {
            PrintProbeNotVisible();
            ProbeNotVisible = 1;
            StopMove();
        } else {
            ProbeNotVisible = 0;
        }
        if (ProbeNotVisible == 0) {
            // Reads the pose again after the measurement, so the goal is computed from where the
            // arm is now and not from the start of the cycle.
            GetPositionCartesian(cartGet);
            const FrameType & Tbe = cartGet.Position();
            Output << "\n Tbe \n" << Tbe;
            // Only the measured position is used; the orientation is the fixed one, so tilting the
            // probe does not change the goal.
            const FrameType Tcp(FollowingProbeRotation(), probePosition);
            const FrameType T3(T3Rotation(), T3translation);
            const FrameType T4(AboutZ(HalfTurn), T4translation);
            // Solves X * (Tet * T5 * T6) = Tbe * Tet * Tcp * T3 * T4 for X: the right side is the
            // probe tip seen from the robot's base, and the inverse turns a pose wanted for the
            // tool into one for the end effector. The products do not commute, so the order must
            // stay.
            goalFrame = Tbe * Tet() * Tcp * T3 * T4 * (Tet() * T5() * T6()).Inverse();

            // The orientation printed with the goal: the goal's heading, and a pitch taken from the
            // previous GoalRobot, which is always 0 as GoalRobot only ever turns about z.
            const RotationType & R = goalFrame.Rotation();
            const RotationType & P = GoalRobot.Rotation();
            // The heading of the goal's x axis in the base plane: elements (1,0) = 1 and (0,0) = 0
            // give a quarter turn.
            const double yaw = std::atan2(R.Element(1, 0), R.Element(0, 0));
            const double pitch = std::asin(-P.Element(2, 0));
            const RotationType heading = AboutZ(yaw) * AboutY(pitch);
            GoalRobot = FrameType(heading, goalFrame.Translation());

            // Only the translation is sent: the goal's rotation stays what it was.
            cartSet.SetGoalTranslation(GoalRobot.Translation());
            Output << "######### set goal pos: \n" << GoalRobot << "\n";
            SetPositionCartesian(cartSet);
            // A later cycle that identifies no marker sees (0, 0, 0): the probe is not visible.
            Shift.SetAll(0.0);
        }
    }
    GetPositionCartesian(cartGet);
    ++Cycles;
}

// Compares against the pose already in cartGet, so the caller must read it first. Orientation
// plays no part.
bool TestComponent::IsGoalReached(void)
{
    const FrameType current = cartGet.Position();
    GetPositionJoint(jointGet);
    const double dx = std::fabs(current.Translation()[0] - GoalRobot.Translation()[0]);
    const double dy = std::fabs(current.Translation()[1] - GoalRobot.Translation()[1]);
    const double dz = std::fabs(current.Translation()[2] - GoalRobot.Translation()[2]);
    // Cycles starts at 1 and grows by one per following cycle, so the first resend falls on the
    // 2000th, about 200 s at the 0.1 s period.
    if (Cycles % 2000 == 0) {
        // Every 2000 cycles of waiting: the goal is shown and sent again.
        Output << "C: " << current.Translation() << "\n";
        Output << "G: " << GoalRobot.Translation() << "\n";
        Output << ">>>>>>>>> set goal pos: " << GoalRobot.Translation() << "\n";
        cartSet.SetGoalTranslation(GoalRobot.Translation());
        SetPositionCartesian(cartSet);
        Output << "\nDifference between current and goal position\n" << dx << "\t" << dy << "\t" << dz << "\n";
    }
    // A box, not a sphere: offsets of 1.9 on all three axes pass although the distance is about
    // 3.3, while a single offset of exactly 2.0 fails.
    if ((dx < 2.0) && (dy < 2.0) && (dz < 2.0)) {
        Output << "\n TRUE \n" << "\n";
        return true;
    }
    return false;
}

void TestComponent::HandEyeTest(void)
{
    const bool seen = ReadProbe();
    PrintMarkerBlock();
    if (!seen) {
        // Without a marker in this measurement the old one would become the robot's goal.
        PrintProbeNotVisible();
        return;
    }
    // Here the measured orientation counts, unlike in following. The turn about x is applied
    // first, then y, then z.
    const FrameType Tcp(AboutZ(probeAngles[2]) * AboutY(probeAngles[1]) * AboutX(probeAngles[0]), probePosition);
    Output << "Transformation_Camera_FreeProbe \n" << Tcp << "\n";
    Output << "\n Tet \n" << Tet() << "\n";
    GetPositionCartesian(cartGet);
    const FrameType & Tbe = cartGet.Position();
    Output << "\n Tbe \n" << Tbe << "\n";
    // The same solving step as in FollowProbe, without the tip frames and T6: the tool frame
    // itself is brought onto the probe's frame.
    const FrameType Tgoal = Tbe * Tet() * Tcp * (Tet() * T5()).Inverse();
    Output << "\n Tgoal \n" << Tgoal << "\n";
    // Sends rotation and translation together. The rotation stays in cartSet, so following started
    // afterwards keeps this orientation while it changes only the translation. GoalRobot is not
    // updated, so IsGoalReached does not watch this goal.
    cartSet.SetGoal(Tgoal);
    SetPositionCartesian(cartSet);
    Output << "---------- send: " << cartSet.Goal() << "\n";
}
