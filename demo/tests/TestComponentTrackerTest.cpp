// The console's tracker side, driven step by step from the test's thread: the set-up texts, the
// goals of probe following and of the hand-eye test, computed against a marker script.
#include "demoTestHelpers.h"
#include "../mtc/tests/mtcTestHelpers.h"

#include <MTC.h>

#include <vctAxisAngleRotation3.h>

#include <cmath>
#include <memory>
#include <sstream>

namespace {

typedef TestComponent::FrameType Frame;
typedef TestComponent::VectorType Vector;
typedef vctMatrixRotation3<double> Rotation;

// The calibration frames, from their published values: rotations given by rows are taken as the
// nearest rotation; 3.14 is the half-turn.
Rotation Rows(double r00, double r01, double r02, double r10, double r11, double r12, double r20, double r21, double r22)
{
    return Rotation(r00, r01, r02, r10, r11, r12, r20, r21, r22, true);
}

Rotation About(double x, double y, double z, double angle)
{
    return Rotation(vctAxisAngleRotation3<double>(Vector(x, y, z), angle));
}

const Frame Tet(Rows(-0.1019, 0.2707, -0.9838, 1.0241, 0.0198, -0.1156, 0.0254, -0.9902, -0.2682),
                Vector(-318.2332, -17.1154, 280.6833));
const Rotation FollowingRotation = Rows(0.9899, 0.0315, -0.1365, -0.046, 0.9894, -0.1106, 0.1316, 0.1255, 0.9867);
const Frame T3(Rows(0.0676, -0.1905, 0.9794, -0.9742, 0.1992, 0.106, -0.2153, -0.9613, -0.1722),
               Vector(-9.3214, 175.9804, -52.2376));
const Frame T4(About(0, 0, 1, 3.14), Vector(0.0, 190.5, 0.0));
const Frame T5(Rows(0.0656, 0.0511, -0.9964, -0.9432, -0.3122, -0.0789, -0.3258, 0.9486, 0.0277),
               Vector(-9.7814, 231.5941, 316.2877));
const Frame T6(About(0, 1, 0, 3.14), Vector(0.0));

// The goal frame of a following cycle for the robot's pose and the marker's shift.
Frame FollowingGoal(const Frame & Tbe, const Vector & shift)
{
    return Tbe * Tet * Frame(FollowingRotation, shift) * T3 * T4 * (Tet * T5 * T6).Inverse();
}

// The goal of a hand-eye test for the robot's pose and the marker's shift and angles in degrees.
Frame HandEyeGoal(const Frame & Tbe, const Vector & shift, const Vector & degrees)
{
    const Vector radians = degrees * (3.14 / 180.0);
    const Frame Tcp(About(0, 0, 1, radians[2]) * About(0, 1, 0, radians[1]) * About(1, 0, 0, radians[0]), shift);
    return Tbe * Tet * Tcp * (Tet * T5).Inverse();
}

// Translation, then the rotation row by row, as the robot records a Cartesian goal.
std::vector<double> Values(const Frame & frame)
{
    return demoFrameValues(frame);
}

void ExpectNear(const std::vector<double> & expected, const std::vector<double> & actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_NEAR(expected[index], actual[index], 1e-9 * (1.0 + std::fabs(expected[index]))) << "value " << index;
    }
}

template <class _type>
std::string Text(const _type & value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

const std::string Header = "\n Simple MicronTracker app\n==========================\n";

// The console and a robot connected to it; the component is not started. Each test starts from
// no camera and no template, with MTHome and MTC_SCRIPT as it sets them.
class TestComponentTracker: public ::testing::Test
{
protected:
    TestComponentTracker(void):
        Console(new demoTestConsole),
        Component(new demoTestComponent(*Console))
    {
        Cameras_Detach();
        const std::string empty = mtcTestPath(".no-templates");
        std::filesystem::create_directories(empty);
        Markers_LoadTemplates(empty.c_str());
        Robot.SetPose(Tbe);
        EXPECT_TRUE(Component->GetInterfaceRequired("Robot")->ConnectTo(Robot.GetInterfaceProvided("prmRobot")));
    }

    // The set-up with a home of one template and the script of the lines.
    void StartWithScript(const std::string & lines) {
        mtcScopedEnvironment home("MTHome", mtcMakeTrackerHome(1));
        mtcScopedEnvironment script("MTC_SCRIPT", mtcWriteScript(lines));
        Component->Startup();
    }

    std::string Output(void) const {
        return Console->OutputBuffer.Text();
    }

    const Frame Tbe = Frame(About(0, 0, 1, 0.4), Vector(350.0, -120.0, 420.0));
    demoFakeRobot Robot;
    std::unique_ptr<demoTestConsole> Console;
    std::unique_ptr<demoTestComponent> Component;
};

}

// The home folder from MTHome: unset, empty, and too long for the buffer or for 512 bytes with its
// ending zero are failures that leave the buffer alone.
TEST(TestComponent, TrackerHomeFromTheEnvironment)
{
    struct Case {
        const char * Value;
        std::size_t Size;
        int Result;
    };
    const std::string longest(511, 'h');
    const std::string tooLong(512, 'h');
    const std::vector<Case> cases = {
        {nullptr, 512, -1}, {"", 512, -1}, {"/opt/tracker", 512, 0}, {longest.c_str(), 512, 0},
        {longest.c_str(), 1024, 0}, {tooLong.c_str(), 1024, -1}, {"/opt/tracker", 12, -1}, {"/opt/tracker", 13, 0},
    };
    for (const Case & test : cases) {
        SCOPED_TRACE(std::string(test.Value ? test.Value : "(unset)").substr(0, 20) + " in " + std::to_string(test.Size));
        mtcScopedEnvironment environment("MTHome", test.Value);
        std::vector<char> buffer(test.Size, 'x');
        EXPECT_EQ(test.Result, TestComponent::GetMicronTrackerHome(buffer.data(), buffer.size()));
        if (test.Result == 0) {
            EXPECT_EQ(std::string(test.Value), std::string(buffer.data()));
        } else {
            EXPECT_EQ(std::string(test.Size, 'x'), std::string(buffer.begin(), buffer.end()));
        }
    }
}

// The whole set-up text for the home folder, its templates and a forced tracker failure. Without a
// camera the set-up neither selects one nor reads a serial number, and says so with 0 and 0.
TEST_F(TestComponentTracker, SetUpTexts)
{
    const std::string attached = "Attached 1 camera(s). Curr camera is " + std::to_string(mtcStandInSerialNumber) + "\n";
    struct Case {
        const char * Name;
        int Templates;  // -1: MTHome unset
        const char * Failing;
        std::string Text;
    };
    const std::string unreadable = mtcTestPath(".home");
    const std::vector<Case> cases = {
        {"three templates", 3, nullptr, Header + attached + "Loaded 3 marker templates\n"},
        {"no template", 0, nullptr, Header + attached + "Loaded 0 marker templates\n"},
        {"MTHome unset", -1, nullptr,
         Header + "MTHome environment variable is not set!\n" + attached
             + "MTC error: cannot read the markers folder \"\": No such file or directory\n"
             + "Loaded 0 marker templates\n"},
        {"templates refused", 2, "Markers_LoadTemplates",
         Header + attached + "MTC error: stand-in failure: Markers_LoadTemplates\nLoaded 0 marker templates\n"},
        {"no camera", 2, "Cameras_AttachAvailableCameras",
         Header + "MTC error: stand-in failure: Cameras_AttachAvailableCameras\nNo camera found!\n"
             + "Attached 0 camera(s). Curr camera is 0\nLoaded 2 marker templates\n"},
        {"serial number refused", 1, "Camera_SerialNumberGet",
         Header + "MTC error: stand-in failure: Camera_SerialNumberGet\n"
             + "Attached 1 camera(s). Curr camera is 0\nLoaded 1 marker templates\n"},
    };
    for (const Case & test : cases) {
        SCOPED_TRACE(test.Name);
        Console.reset(new demoTestConsole);
        Component.reset(new demoTestComponent(*Console));
        Cameras_Detach();
        mtcScopedEnvironment home("MTHome", (test.Templates < 0) ? nullptr
                                                                 : mtcMakeTrackerHome(test.Templates, test.Name).c_str());
        mtcScopedEnvironment failing("MTC_FAIL", test.Failing);
        Component->Startup();
        EXPECT_EQ(test.Text, Output());
    }
}

// Following: the first cycle measures and sends the goal's translation; while the robot has not
// reached it nothing more is measured; once there, the next marker gives the next goal from the new
// pose; a marker no longer seen stops the robot; a key press leaves following.
TEST_F(TestComponentTracker, FollowingSendsTheProbeGoals)
{
    const Vector shift1(100.0, -50.0, 800.0);
    const Vector shift2(120.0, -40.0, 790.0);
    StartWithScript("1 100 -50 800 10 20 30\n"
                    "1 120 -40 790 0 0 0\n"
                    "0 0 0 0 0 0 0\n");
    Component->Act(3);
    ASSERT_TRUE(Component->Following());
    EXPECT_EQ(1, Component->CycleCounter());

    Component->FollowProbe();
    const Frame goal1 = FollowingGoal(Tbe, shift1);
    std::vector<demoFakeRobot::Call> goals = Robot.Calls("SetPositionCartesian");
    ASSERT_EQ(1u, goals.size());
    // the translation only: the goal's rotation stays the identity
    ExpectNear(Values(Frame(Rotation(), goal1.Translation())), goals[0].Values);
    // the printed orientation is the goal's heading about z
    const double yaw = std::atan2(goal1.Rotation().Element(1, 0), goal1.Rotation().Element(0, 0));
    ExpectNear(Values(Frame(About(0, 0, 1, yaw), goal1.Translation())), Values(Component->GoalRobotFrame()));
    const std::string markerBlock = "\n \n Position of Marker \n \n" + Text(shift1) + "Difference 100" + "50" + "800";
    EXPECT_NE(std::string::npos, Output().find("." "#" + markerBlock + markerBlock + "\n Tbe \n" + Text(Tbe)
                                               + "######### set goal pos: \n" + Text(Component->GoalRobotFrame())
                                               + "\n"))
        << Output();

    // not reached: no measurement
    for (int cycle = 0; cycle < 5; ++cycle) {
        Component->FollowProbe();
    }
    EXPECT_EQ(1u, Robot.Calls("SetPositionCartesian").size());
    EXPECT_EQ(2u, Console->OutputBuffer.Count("Position of Marker"));
    EXPECT_EQ(7, Component->CycleCounter());

    // reached within 2 on each axis: the second marker, from the new pose
    const Frame Tbe2(Tbe.Rotation(), goal1.Translation() + Vector(1.9, -1.9, 1.5));
    Robot.SetPose(Tbe2);
    Component->FollowProbe();
    EXPECT_EQ(1u, Console->OutputBuffer.Count("\n TRUE \n\n"));
    goals = Robot.Calls("SetPositionCartesian");
    ASSERT_EQ(2u, goals.size());
    ExpectNear(Values(Frame(Rotation(), FollowingGoal(Tbe2, shift2).Translation())), goals[1].Values);

    // the marker is gone: the robot stops, and the next cycle measures again
    Robot.SetPose(Frame(Tbe.Rotation(), FollowingGoal(Tbe2, shift2).Translation()));
    Component->FollowProbe();
    Robot.SetPose(Tbe);
    Component->FollowProbe();
    EXPECT_EQ(2u, Console->OutputBuffer.Count("\nPlease Place Free Hand Probe in the View of Micron Tracker\n"));
    EXPECT_EQ(2u, Robot.Calls("StopMove").size());
    EXPECT_EQ(2u, Robot.Calls("SetPositionCartesian").size());
    EXPECT_TRUE(Component->Following());

    Console->KeyPressed = true;
    Component->FollowProbe();
    EXPECT_FALSE(Component->Following());
    EXPECT_EQ(3u, Robot.Calls("StopMove").size());
    EXPECT_NE(std::string::npos,
              Output().find(".\n\a\a EXITING AS YOU PRESSED A KEY TO QUIT CASE 3 EXECUTION \a\a\n")) << Output();
}

// With no marker from the start, the first cycle prints the marker block twice with zeros, says
// the probe is not visible and stops the robot.
TEST_F(TestComponentTracker, FollowingWithoutAMarker)
{
    StartWithScript("0 5 5 5 0 0 0\n");
    Component->Act(3);
    Component->FollowProbe();
    const std::string block = "\n \n Position of Marker \n \n" + Text(Vector(0.0)) + "Difference 000";
    EXPECT_NE(std::string::npos, Output().find(".#" + block + block + "\nPlease Place Free Hand Probe in the View of "
                                               "Micron Tracker\n"))
        << Output();
    EXPECT_EQ(1u, Robot.Calls("StopMove").size());
    EXPECT_TRUE(Robot.Calls("SetPositionCartesian").empty());
}

// A robot that stays away from the goal makes following wait; every 2000 cycles the goal is shown
// and sent again.
TEST_F(TestComponentTracker, GoalSentAgainEvery2000Cycles)
{
    StartWithScript("1 100 -50 800 0 0 0\n");
    Component->Act(3);
    for (int cycle = 1; cycle < 2000; ++cycle) {
        Component->FollowProbe();
    }
    ASSERT_EQ(1u, Robot.Calls("SetPositionCartesian").size());
    Component->FollowProbe();
    const std::vector<demoFakeRobot::Call> goals = Robot.Calls("SetPositionCartesian");
    ASSERT_EQ(2u, goals.size());
    EXPECT_EQ(goals[0].Values, goals[1].Values);
    const Vector goal = Component->GoalRobotFrame().Translation();
    const Vector difference(std::fabs(Tbe.Translation()[0] - goal[0]), std::fabs(Tbe.Translation()[1] - goal[1]),
                            std::fabs(Tbe.Translation()[2] - goal[2]));
    EXPECT_NE(std::string::npos, Output().find("C: " + Text(Tbe.Translation()) + "\nG: " + Text(goal)
                                               + "\n>>>>>>>>> set goal pos: " + Text(goal)
                                               + "\n\nDifference between current and goal position\n"
                                               + Text(difference[0]) + "\t" + Text(difference[1]) + "\t"
                                               + Text(difference[2]) + "\n"))
        << Output().substr(Output().size() - 1000);
    EXPECT_EQ(1u, Console->OutputBuffer.Count("C: "));
}

// The hand-eye test sends the whole goal frame of the measured probe; a later following goal keeps
// that rotation. A measurement without a marker sends nothing, rather than the stale pose.
TEST_F(TestComponentTracker, HandEyeTestSendsTheProbeFrameOnlyWhenAMarkerIsSeen)
{
    const Vector shift(100.0, -50.0, 800.0);
    const Vector degrees(10.0, 20.0, 30.0);
    StartWithScript("1 100 -50 800 10 20 30\n"
                    "0 0 0 0 0 0 0\n"
                    "1 100 -50 800 10 20 30\n");
    Component->Act(9);
    const Frame goal = HandEyeGoal(Tbe, shift, degrees);
    std::vector<demoFakeRobot::Call> goals = Robot.Calls("SetPositionCartesian");
    ASSERT_EQ(1u, goals.size());
    ExpectNear(Values(goal), goals[0].Values);
    EXPECT_NE(std::string::npos, Output().find("\n Tgoal \n")) << Output();
    EXPECT_NE(std::string::npos, Output().find("---------- send: ")) << Output();

    Component->Act(9);
    EXPECT_EQ(1u, Robot.Calls("SetPositionCartesian").size());
    EXPECT_EQ(1u, Console->OutputBuffer.Count("\nPlease Place Free Hand Probe in the View of Micron Tracker\n"));

    Component->Act(3);
    Component->FollowProbe();
    goals = Robot.Calls("SetPositionCartesian");
    ASSERT_EQ(2u, goals.size());
    ExpectNear(Values(Frame(goal.Rotation(), FollowingGoal(Tbe, shift).Translation())), goals[1].Values);
}
