// The console component running as a task: the menu, the options sent to the robot, and the ways
// the menu ends the demo.
#include "demoTestHelpers.h"
#include "../mtc/tests/mtcTestHelpers.h"

#include <MTC.h>

#include <functional>
#include <memory>
#include <sstream>

namespace {

const std::string Menu = "\n\nSelect option:\n"
                         "  0) Quit\n"
                         "  1) Homing the robot\n"
                         "  2) Move robot to Workspace View\n"
                         "  3) Commence Free hand Probe Following\n"
                         "  4) StartUp\n"
                         "  5) Shutdown\n"
                         "  6) StopMove\n"
                         "  7) Get  Current Position\n"
                         "  8) Move robot to another pose\n"
                         "  9) Test Accuracy of hand eye Calibration\n"
                         "? ";

std::string PoseMove(double j0, double j1, double j2, double j3, double j4)
{
    std::ostringstream text;
    text << "Moving robot to Workspace View = " << vctDynamicVector<double>(5, j0, j1, j2, j3, j4) << "\n";
    return text.str();
}

// The console connected to the robot and started, with a tracker home of one template and a script
// whose marker is always seen; the menu has been shown once.
class TestComponentMenu: public ::testing::Test
{
protected:
    void SetUp() override {
        Cameras_Detach();
        // Kept until the component has ended: its set-up reads them in its own thread.
        Home.reset(new mtcScopedEnvironment("MTHome", mtcMakeTrackerHome(1)));
        Script.reset(new mtcScopedEnvironment("MTC_SCRIPT", mtcWriteScript("1 100 -50 800 0 0 0\n")));
        Component.SetQuitRequest([this] { ++QuitRequests; });
        ASSERT_TRUE(Component.GetInterfaceRequired("Robot")->ConnectTo(Robot.GetInterfaceProvided("prmRobot")));
        Component.Create();
        ASSERT_TRUE(Component.WaitForState(mtsComponentState::READY, 10.0));
        Component.Start();
        ASSERT_TRUE(Console.OutputBuffer.WaitFor(Menu)) << Console.OutputBuffer.Text();
    }

    void TearDown() override {
        Console.InputBuffer.Close();
        Component.Kill();
        EXPECT_TRUE(Component.WaitForState(mtsComponentState::FINISHED, 10.0));
        // The thread still logs its end after FINISHED: joined before the component goes.
        EXPECT_TRUE(Component.WaitToTerminate(10.0));
    }

    // Answers the menu and returns what was printed until the next menu, that menu left out.
    std::string Answer(const std::string & line) {
        const std::size_t menus = Console.OutputBuffer.Count(Menu);
        const std::size_t start = Console.OutputBuffer.Text().size();
        Console.InputBuffer.Feed(line);
        EXPECT_TRUE(Console.OutputBuffer.WaitFor(Menu, menus + 1)) << Console.OutputBuffer.Text();
        const std::string text = Console.OutputBuffer.Text().substr(start);
        const std::size_t end = text.rfind(Menu);
        return (end == std::string::npos) ? text : text.substr(0, end);
    }

    std::string Output(void) const {
        return Console.OutputBuffer.Text();
    }

    std::unique_ptr<mtcScopedEnvironment> Home;
    std::unique_ptr<mtcScopedEnvironment> Script;
    demoFakeRobot Robot;
    demoTestConsole Console;
    demoTestComponent Component{Console};
    std::atomic<int> QuitRequests{0};
};

std::string PoseText(const prmPositionCartesianGet & pose)
{
    std::ostringstream text;
    text << pose;
    return text.str();
}

}

// Each option's text and the robot commands it sends, in one run: the joint goals carry five values
// and the valid flag; options 8, 10 and 11 change the pose option 2 moves to.
TEST_F(TestComponentMenu, OptionsCommandTheRobot)
{
    EXPECT_EQ(0u, Output().find("\n Simple MicronTracker app\n")) << Output();
    typedef demoFakeRobot::Call Call;
    struct Step {
        std::string Line;
        std::function<std::string(void)> Text;
        std::vector<Call> Calls;
        bool PowerOn;
    };
    const std::vector<Step> steps = {
        {"2\n", [] { return PoseMove(40, 40, -150, -50, 0); }, {{"SetPositionJoint", {40, 40, -150, -50, 0, 1}}}, true},
        {"4\n", [] { return "Start up\nPower status = ON\n"; }, {{"Startup", {}}, {"GetPowerStatus", {}}}, true},
        {"8\n", [] { return PoseMove(90, 0, -250, 0, -50); }, {{"SetPositionJoint", {90, 0, -250, 0, -50, 1}}}, true},
        {"2\n", [] { return PoseMove(90, 0, -250, 0, -50); }, {{"SetPositionJoint", {90, 0, -250, 0, -50, 1}}}, true},
        {"10\n", [] { return PoseMove(120, 0, -250, 0, -50); }, {{"SetPositionJoint", {120, 0, -250, 0, -50, 1}}}, true},
        {"11\n", [] { return PoseMove(120, 135, -250, 0, 0); }, {{"SetPositionJoint", {120, 135, -250, 0, 0, 1}}}, true},
        {"2\n", [] { return PoseMove(120, 135, -250, 0, 0); }, {{"SetPositionJoint", {120, 135, -250, 0, 0, 1}}}, true},
        {"12\n", [] { return "Invalid option\n"; }, {}, true},
        {"-1\n", [] { return "Invalid option\n"; }, {}, true},
        {"abc\n", [] { return ""; }, {}, true},
        {"5\n", [] { return "Shutdown\n"; }, {{"Shutdown", {}}}, true},
        {"6\n", [] { return "Stopped robot motion\n"; }, {{"StopMove", {}}}, true},
        {"1\n", [] { return "Homing\n"; }, {{"Home", {}}}, true},
        {"7\n", [this] { return "\n curPo \n" + PoseText(Robot.GetPose()); }, {{"GetPositionCartesian", {}}}, true},
        {"4\n", [] { return "Start up\nPower status = OFF\n"; }, {{"Startup", {}}, {"GetPowerStatus", {}}}, false},
    };
    for (const Step & step : steps) {
        SCOPED_TRACE(step.Line);
        Robot.StartupPowersOn = step.PowerOn;
        const std::size_t before = Robot.Calls().size();
        EXPECT_EQ(step.Text(), Answer(step.Line));
        const std::vector<Call> calls = Robot.Calls();
        ASSERT_EQ(before + step.Calls.size(), calls.size());
        for (std::size_t index = 0; index < step.Calls.size(); ++index) {
            EXPECT_EQ(step.Calls[index].Name, calls[before + index].Name);
            EXPECT_EQ(step.Calls[index].Values, calls[before + index].Values);
        }
    }
    EXPECT_EQ(0, QuitRequests.load());
}

// At the end of its input the menu says so, and that the demo ends, once; then it ends the demo
// as option 0 does. A line of letters before it only brings the menu back.
TEST_F(TestComponentMenu, EndOfInputEndsTheDemoAsQuitDoes)
{
    const std::string ending = "End of input: menu closed\nEnd of input: the demo ends as with option 0 (Quit)\n";
    ASSERT_EQ(1, Cameras_Count());
    Console.InputBuffer.Feed("letters");
    Console.InputBuffer.Close();
    ASSERT_TRUE(osaTestWaitFor([this] { return QuitRequests.load() > 0; }, 10.0)) << Output();
    EXPECT_EQ(0, Cameras_Count());
    osaSleep(1.5);
    EXPECT_EQ(1, QuitRequests.load());
    EXPECT_EQ(1u, Console.OutputBuffer.Count(ending));
    EXPECT_EQ(2u, Console.OutputBuffer.Count(Menu));
    EXPECT_EQ(Menu + ending, Output().substr(Output().size() - Menu.size() - ending.size()));
    EXPECT_TRUE(Robot.Calls().empty());
}

// Option 0 detaches the cameras and asks the program to end; the menu stays closed meanwhile.
TEST_F(TestComponentMenu, QuitDetachesTheCamerasAndAsksTheProgramToEnd)
{
    ASSERT_EQ(1, Cameras_Count());
    Console.InputBuffer.Feed("0\n");
    ASSERT_TRUE(osaTestWaitFor([this] { return QuitRequests.load() > 0; }, 10.0));
    EXPECT_EQ(0, Cameras_Count());
    osaSleep(1.5);
    EXPECT_EQ(1, QuitRequests.load());
    EXPECT_EQ(1u, Console.OutputBuffer.Count(Menu));
    EXPECT_TRUE(Robot.Calls().empty());
}

// Option 3 follows the probe once a period until a key press waits; the robot is stopped and the
// menu comes back.
TEST_F(TestComponentMenu, FollowingRunsEachPeriodUntilAKeyPress)
{
    Console.InputBuffer.Feed("3\n");
    ASSERT_TRUE(Console.OutputBuffer.WaitFor("######### set goal pos: \n"));
    ASSERT_TRUE(osaTestWaitFor([this] { return Robot.Calls("GetPowerStatus").size() >= 4; }, 10.0));
    EXPECT_EQ(1u, Robot.Calls("SetPositionCartesian").size());
    Console.KeyPressed = true;
    ASSERT_TRUE(Console.OutputBuffer.WaitFor("\n\a\a EXITING AS YOU PRESSED A KEY TO QUIT CASE 3 EXECUTION \a\a\n"));
    ASSERT_TRUE(Console.OutputBuffer.WaitFor(Menu, 2));
    EXPECT_EQ(1u, Robot.Calls("StopMove").size());
    EXPECT_EQ(1u, Console.OutputBuffer.Count("EXITING"));
}
