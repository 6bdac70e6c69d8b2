// The robot controller in one process: a console-like user bound to its "prmRobot", and a simulator
// stand-in providing "RobotSim" that keeps every joint goal it is sent.
#include <RobotController.h>
#include <demoModelsFolder.h>

#include <mtsFunctionRead.h>
#include <mtsFunctionVoid.h>
#include <mtsFunctionWrite.h>

#include <cmnConstants.h>
#include <cmnLogCapture.h>

#include "task/mtsTaskTestHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <unistd.h>

namespace {

typedef std::vector<double> Values;

Values ToValues(const vctDynamicVector<double> & vector)
{
    return Values(vector.Pointer(), vector.Pointer() + vector.size());
}

vctDynamicVector<double> ToVector(const Values & values)
{
    vctDynamicVector<double> vector(values.size(), 0.0);
    for (std::size_t index = 0; index < values.size(); ++index) {
        vector[index] = values[index];
    }
    return vector;
}

// The console's side: the functions of "prmRobot" it uses, and the others through raw payloads.
class Console: public mtsComponent
{
public:
    Console(void): mtsComponent("Console") {
        mtsInterfaceRequired * robot = AddInterfaceRequired("Robot");
        robot->AddFunction("GetPositionJoint", GetPositionJoint);
        robot->AddFunction("GetPositionCartesian", GetPositionCartesian);
        robot->AddFunction("SetPositionJoint", SetPositionJoint);
        robot->AddFunction("SetPositionCartesian", SetPositionCartesian);
        robot->AddFunction("GetForceSensor", GetForceSensor);
        robot->AddFunction("IsMoving", IsMoving);
        robot->AddFunction("SetSpeed", SetSpeed);
        robot->AddFunction("Startup", Startup);
        robot->AddFunction("Shutdown", Shutdown);
        robot->AddFunction("GetPowerStatus", GetPowerStatus);
        robot->AddFunction("Home", Home);
        robot->AddFunction("StopMove", StopMove);
        robot->AddFunction("GetToolDH", GetToolDH);
        robot->AddFunction("SetToolDH", SetToolDH);
    }
    Values Joints(void) {
        prmPositionJointGet joints;
        GetPositionJoint(joints);
        return ToValues(joints.Position());
    }
    prmFrameType Pose(void) {
        prmPositionCartesianGet pose;
        GetPositionCartesian(pose);
        return pose.Position();
    }
    bool Moving(void) {
        mtsBool moving;
        IsMoving(moving);
        return moving.Value;
    }
    bool Power(void) {
        mtsBool power;
        GetPowerStatus(power);
        return power.Value;
    }
    void MoveTo(const Values & goal) {
        prmPositionJointSet set(goal.size());
        set.SetGoal(ToVector(goal));
        SetPositionJoint(set);
    }
    void MoveTo(const prmFrameType & goal) {
        prmPositionCartesianSet set;
        set.SetGoal(goal);
        SetPositionCartesian(set);
    }

    mtsFunctionRead GetPositionJoint, GetPositionCartesian, GetForceSensor, IsMoving, GetPowerStatus, GetToolDH;
    mtsFunctionWrite SetPositionJoint, SetPositionCartesian, SetSpeed, SetToolDH;
    mtsFunctionVoid Startup, Shutdown, Home, StopMove;
};

// The simulator's side: every goal sent to it, in its units.
class Simulator: public mtsComponent
{
public:
    Simulator(void): mtsComponent("Simulator") {
        AddInterfaceProvided("Input")->AddCommandWrite(&Simulator::SetPositionJoint, this, "SetPositionJoint",
                                                        prmPositionJointSet());
    }
    std::vector<Values> Goals(void) const {
        std::lock_guard<std::mutex> lock(Mutex);
        return Received;
    }
    Values Last(void) const {
        std::lock_guard<std::mutex> lock(Mutex);
        return Received.empty() ? Values() : Received.back();
    }

private:
    void SetPositionJoint(const prmPositionJointSet & goal) {
        std::lock_guard<std::mutex> lock(Mutex);
        Received.push_back(ToValues(goal.Goal()));
    }
    mutable std::mutex Mutex;
    std::vector<Values> Received;
};

std::string ModelsRobotFile(void)
{
    return demoModelsFolder(nullptr, DEMO_MODELS_FOLDER) + "tavorindh.rob";
}

vctFrame4x4<double> PedestalBase(void)
{
    vctFrame4x4<double> base;
    base.Translation().Assign(0.0, 0.0, 0.304);
    return base;
}

const double Period = 0.01;
// console goals of the demo: degrees for the hinges, millimetres for the spindle
const Values WorkspaceView = {90, 0, -250, 0, -50};
const Values StartPose = {40, 40, -150, -50, 0};

class RobotControllerTest: public ::testing::Test
{
protected:
    void SetUp(void) override {
        // one file per process: the cases of this fixture run side by side in one folder
        RecordFile = "RobotControllerRecord-" + std::to_string(getpid()) + ".txt";
        Record.reset(new CommandRecord(RecordFile));
        ASSERT_TRUE(Record->IsOpen());
        Control.reset(new RobotController("CONTROL", Period, ModelsRobotFile(), PedestalBase(), Record.get()));
        ASSERT_TRUE(User.GetInterfaceRequired("Robot")->ConnectTo(Control->GetInterfaceProvided("prmRobot")));
        ASSERT_TRUE(Control->GetInterfaceRequired("RobotSim")->ConnectTo(Arm.GetInterfaceProvided("Input")));
        taskTestStart(*Control);
    }
    void TearDown(void) override {
        Control->Kill();
        EXPECT_TRUE(Control->WaitForState(mtsComponentState::FINISHED, 5.0));
        std::remove(RecordFile.c_str());
    }
    bool Reaches(const Values & joints, double bound = 10.0) {
        return taskTestWaitFor([&] { return !User.Moving() && (User.Joints() == joints); }, bound);
    }
    // waits until the controller has run the commands queued so far (a few periods)
    void Settle(void) {
        const uint64_t tick = Control->GetTick();
        ASSERT_TRUE(taskTestWaitFor([&] { return Control->GetTick() >= tick + 3; }, 5.0));
    }
    std::vector<std::string> RecordLines(void) const {
        std::ifstream file(RecordFile);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    Values InModelUnits(const Values & console) const {
        Values model(console.size());
        for (std::size_t joint = 0; joint < console.size(); ++joint) {
            model[joint] = console[joint] * Control->ModelUnitsPerConsoleUnit()[joint];
        }
        return model;
    }

    std::string RecordFile;
    std::unique_ptr<CommandRecord> Record;
    Console User;
    Simulator Arm;
    std::unique_ptr<RobotController> Control;
};

} // namespace

// The model's joint types give the units: degrees for the hinges, millimetres for the spindle,
// and the limits of the robot file in those units.
TEST_F(RobotControllerTest, ConsoleUnitsFollowTheJointTypes)
{
    ASSERT_EQ(5u, Control->JointCount());
    EXPECT_EQ(ToValues(Control->ModelUnitsPerConsoleUnit()),
              (Values{cmnDegreesToRadians, cmnDegreesToRadians, 0.001, cmnDegreesToRadians, cmnDegreesToRadians}));
    const double limits[5][2] = {{-170, 170}, {-150, 150}, {-300, 0}, {-170, 170}, {-120, 120}};
    for (std::size_t joint = 0; joint < 5; ++joint) {
        EXPECT_NEAR(limits[joint][0], Control->Minimum()[joint], 1e-4) << joint;
        EXPECT_NEAR(limits[joint][1], Control->Maximum()[joint], 1e-4) << joint;
    }
}

// Motion commands are dropped while the power is off; "Startup" lets them through, "Shutdown"
// stops the arm where it is and drops them again.
TEST_F(RobotControllerTest, PowerGatesTheMotionCommands)
{
    cmnLogCapture log;
    EXPECT_FALSE(User.Power());
    User.MoveTo(WorkspaceView);
    User.Home();
    Settle();
    EXPECT_FALSE(User.Moving());
    EXPECT_EQ((Values{0, 0, 0, 0, 0}), User.Joints());
    EXPECT_NE(std::string::npos, log.Text().find("SetPositionJoint: the power is off, command ignored"));

    User.Startup();
    ASSERT_TRUE(taskTestWaitFor([&] { return User.Power(); }));
    User.MoveTo(WorkspaceView);
    ASSERT_TRUE(taskTestWaitFor([&] { return User.Moving(); }));
    User.Shutdown();
    ASSERT_TRUE(taskTestWaitFor([&] { return !User.Power(); }));
    Settle();
    const Values held = User.Joints();
    EXPECT_FALSE(User.Moving());
    EXPECT_NE(WorkspaceView, held);
    User.MoveTo(StartPose);
    Settle();
    EXPECT_EQ(held, User.Joints());
}

// Joint goals, "Home" and "StopMove"; a goal beyond a limit is clamped to it, and malformed goals
// leave the goal as it was.
TEST_F(RobotControllerTest, JointGoalsHomeAndStop)
{
    User.Startup();
    User.MoveTo(WorkspaceView);
    ASSERT_TRUE(Reaches(WorkspaceView));
    User.Home();
    ASSERT_TRUE(Reaches({0, 0, 0, 0, 0}));

    User.MoveTo(Values{200, -400, 50, 0, -130});
    const Values limited = {Control->Maximum()[0], Control->Minimum()[1], 0, 0, Control->Minimum()[4]};
    ASSERT_TRUE(Reaches(limited));

    {
        cmnLogCapture log;
        User.MoveTo(Values{1, 2, 3, 4});
        User.MoveTo(Values{std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, 0});
        Settle();
        EXPECT_FALSE(User.Moving());
        EXPECT_EQ(limited, User.Joints());
        EXPECT_NE(std::string::npos, log.Text().find("SetPositionJoint: expected 5 values, got 4; command ignored"));
        EXPECT_NE(std::string::npos, log.Text().find("SetPositionJoint: value 0 is not a number"));
    }

    User.MoveTo(StartPose);
    ASSERT_TRUE(taskTestWaitFor([&] { return User.Moving(); }));
    User.StopMove();
    ASSERT_TRUE(taskTestWaitFor([&] { return !User.Moving(); }));
    const Values stopped = User.Joints();
    Settle();
    EXPECT_EQ(stopped, User.Joints());
    EXPECT_NE(StartPose, stopped);
}

// A Cartesian goal the arm can reach moves it to a pose whose forward kinematics is that goal; one
// it cannot reach is logged and the earlier goal stays in force.
TEST_F(RobotControllerTest, CartesianGoalsThroughInverseKinematics)
{
    User.Startup();
    User.MoveTo(StartPose);
    ASSERT_TRUE(Reaches(StartPose));
    const prmFrameType target = User.Pose();
    EXPECT_NEAR(0.304 * 1000.0 + 136.0 - 150.0 - 50.0, target.Translation()[2], 200.0);  // millimetres

    User.MoveTo(WorkspaceView);
    ASSERT_TRUE(Reaches(WorkspaceView));
    User.MoveTo(target);
    ASSERT_TRUE(taskTestWaitFor([&] { return User.Moving(); }));
    ASSERT_TRUE(taskTestWaitFor([&] { return !User.Moving(); }, 10.0));
    const prmFrameType reached = User.Pose();
    for (std::size_t index = 0; index < 3; ++index) {
        EXPECT_NEAR(target.Translation()[index], reached.Translation()[index], 1e-3) << index;
        for (std::size_t column = 0; column < 3; ++column) {
            EXPECT_NEAR(target.Rotation().Element(index, column), reached.Rotation().Element(index, column), 1e-6);
        }
    }

    User.MoveTo(WorkspaceView);
    ASSERT_TRUE(taskTestWaitFor([&] { return User.Moving(); }));
    cmnLogCapture log;
    prmFrameType far = target;
    far.Translation().Assign(5000.0, 0.0, 0.0);
    User.MoveTo(far);
    ASSERT_TRUE(taskTestWaitFor([&] {
        return log.Text().find("SetPositionCartesian: no joint positions reach the goal, the goal stays")
            != std::string::npos;
    }));
    ASSERT_TRUE(Reaches(WorkspaceView));
}

// Every position sent to the simulator is in its units, moves each joint by at most its speed
// bound per period and stays within the limits; the last is the goal converted.
TEST_F(RobotControllerTest, MotionIsBoundedClampedAndConverted)
{
    User.Startup();
    mtsDoubleVec speeds(5);
    speeds.Assign(ToVector({45, 45, 100, 45, 45}));
    User.SetSpeed(speeds);
    User.MoveTo(WorkspaceView);
    ASSERT_TRUE(Reaches(WorkspaceView));
    ASSERT_TRUE(taskTestWaitFor([&] { return Arm.Last() == InModelUnits(WorkspaceView); }));
    EXPECT_NEAR(cmnPI_2, Arm.Last()[0], 1e-12);
    EXPECT_NEAR(-0.25, Arm.Last()[2], 1e-12);
    EXPECT_NEAR(-50 * cmnDegreesToRadians, Arm.Last()[4], 1e-12);

    User.MoveTo(Values{-300, 0, -400, 0, 0});
    ASSERT_TRUE(Reaches({Control->Minimum()[0], 0, Control->Minimum()[2], 0, 0}, 15.0));
    const std::vector<Values> sent = Arm.Goals();
    ASSERT_GT(sent.size(), 100u);
    const Values model = InModelUnits({45, 45, 100, 45, 45});
    const Values lowest = InModelUnits(ToValues(Control->Minimum()));
    const Values highest = InModelUnits(ToValues(Control->Maximum()));
    for (std::size_t index = 0; index < sent.size(); ++index) {
        for (std::size_t joint = 0; joint < 5; ++joint) {
            EXPECT_GE(sent[index][joint], lowest[joint] - 1e-12);
            EXPECT_LE(sent[index][joint], highest[joint] + 1e-12);
            if (index > 0) {
                EXPECT_LE(std::fabs(sent[index][joint] - sent[index - 1][joint]), model[joint] * Period + 1e-12)
                    << "send " << index << " joint " << joint;
            }
        }
    }
    // unchanged positions are not sent again
    Settle();
    EXPECT_EQ(sent.size(), Arm.Goals().size());
}

// One line per command received and per position sent, each readable as soon as it is written.
TEST_F(RobotControllerTest, RecordLinesNameTheCommandAndItsValues)
{
    User.Startup();
    User.MoveTo(WorkspaceView);
    prmFrameType goal;
    goal.Translation().Assign(-318.25, 17.5, 280.125);
    User.MoveTo(goal);
    User.StopMove();
    ASSERT_TRUE(taskTestWaitFor([&] { return !User.Moving(); }));
    Settle();
    User.Power();
    const std::vector<std::string> lines = RecordLines();
    std::vector<std::string> commands;
    std::vector<std::string> sent;
    for (const std::string & line : lines) {
        if (line == "IsMoving") {  // the test's waits, in its own thread
            continue;
        }
        (line.compare(0, 9, "RobotSim ") == 0 ? sent : commands).push_back(line);
    }
    EXPECT_EQ((std::vector<std::string>{"Startup", "SetPositionJoint 90 0 -250 0 -50",
                                        "SetPositionCartesian translation -318.25 17.5 280.125 rotation 1 0 0 0 1 0 0 0 1",
                                        "StopMove", "GetPowerStatus"}),
              commands);
    ASSERT_FALSE(sent.empty());
    std::istringstream values(sent.back().substr(9));
    Values last;
    for (double value; values >> value;) {
        last.push_back(value);
    }
    EXPECT_EQ(Arm.Last(), last);
}

// The tool's DH parameters move the reported pose to the tool point and are read back; a tool of
// the wrong size is refused.
TEST_F(RobotControllerTest, ToolMovesThePoseToTheToolPoint)
{
    User.Startup();
    User.MoveTo(StartPose);
    ASSERT_TRUE(Reaches(StartPose));
    const prmFrameType flange = User.Pose();

    mtsDoubleVec tool(4);
    tool.Assign(ToVector({0, 0, 0, 100}));  // 100 mm along the last frame's z
    User.SetToolDH(tool);
    ASSERT_TRUE(taskTestWaitFor([&] {
        mtsDoubleVec read;
        User.GetToolDH(read);
        return ToValues(read) == Values({0, 0, 0, 100});
    }));
    Settle();
    const prmFrameType tip = User.Pose();
    for (std::size_t index = 0; index < 3; ++index) {
        EXPECT_NEAR(flange.Translation()[index] + 100.0 * flange.Rotation().Element(index, 2), tip.Translation()[index],
                    1e-9);
    }

    cmnLogCapture log;
    mtsDoubleVec wrong(3);
    wrong.Assign(ToVector({1, 2, 3}));
    User.SetToolDH(wrong);
    Settle();
    mtsDoubleVec read;
    User.GetToolDH(read);
    EXPECT_EQ(Values({0, 0, 0, 100}), ToValues(read));
    EXPECT_NE(std::string::npos, log.Text().find("SetToolDH: expected 4 values, got 3; command ignored"));
}

namespace {

// A tmpfs of 16 KiB mounted for a test on a folder of its own, taken away at the end; Reason says
// why it could not be mounted (not root, no right to mount).
class SmallFileSystem
{
public:
    SmallFileSystem(void) {
        char pattern[] = "/tmp/RobotControllerFull-XXXXXX";
        if (!mkdtemp(pattern)) {
            Reason = std::string("cannot make a folder: ") + std::strerror(errno);
            return;
        }
        Path = pattern;
        if (mount("tmpfs", Path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16k") != 0) {
            Reason = "cannot mount a 16 KiB tmpfs on " + Path + ": " + std::strerror(errno);
            return;
        }
        Mounted = true;
    }
    ~SmallFileSystem() {
        if (Mounted) {
            umount2(Path.c_str(), MNT_DETACH);
        }
        if (!Path.empty()) {
            rmdir(Path.c_str());
        }
    }
    std::string Path;
    std::string Reason;
    bool Mounted = false;
};

std::size_t Occurrences(const std::string & text, const std::string & part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

} // namespace

// A record on a full file system: the lines that do not fit are lost, and the loss is said once,
// as an error that names the file and why, however many lines follow; the file keeps whole lines
// only. Once there is room again the record goes on, and says how many lines were lost. Skipped,
// with the reason, where no file system can be mounted, except in CI, which must run it.
TEST(CommandRecord, AFullFileSystemIsSaidOnceAndTheFileKeepsWholeLines)
{
    SmallFileSystem small;
    if (!small.Mounted) {
        const char * ci = std::getenv("CI");
        if (ci && (std::string(ci) == "true")) {
            FAIL() << small.Reason << " (CI runs this case as root)";
        }
        GTEST_SKIP() << small.Reason;
    }
    // half the room taken, given back later
    const std::string filler = small.Path + "/filler";
    {
        std::ofstream file(filler, std::ios::binary);
        file << std::string(8192, 'x');
        ASSERT_TRUE(file.flush());
    }
    const std::string fileName = small.Path + "/record.txt";
    const vctDynamicVector<double> values(5, 0.1234567890123);
    std::string expected;
    {
        std::ostringstream line;
        line.precision(std::numeric_limits<double>::max_digits10);
        line << "RobotSim";
        for (std::size_t index = 0; index < values.size(); ++index) {
            line << ' ' << values[index];
        }
        expected = line.str();
    }
    const std::string lost = "CommandRecord: cannot write to the record file \"" + fileName
        + "\" (No space left on device): its lines are being lost";
    cmnLogCapture log;
    CommandRecord record(fileName);
    ASSERT_TRUE(record.IsOpen());
    const int written = 300;  // over 30 KB: more than the whole file system holds
    for (int line = 0; line < written; ++line) {
        record.Write("RobotSim", values);
    }
    EXPECT_EQ(1u, Occurrences(log.Text(), lost)) << log.Text();
    EXPECT_EQ(0u, log.Text().find("-E ")) << log.Text();
    std::vector<std::string> lines;
    {
        std::ifstream file(fileName);
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
    }
    ASSERT_GT(lines.size(), 0u);
    ASSERT_LT(lines.size(), static_cast<std::size_t>(written));
    EXPECT_EQ(std::vector<std::string>(lines.size(), expected), lines);
    EXPECT_EQ(std::filesystem::file_size(fileName), lines.size() * (expected.size() + 1));

    // room again: the next lines are written after the last whole one, and the loss is counted
    ASSERT_EQ(0, std::remove(filler.c_str()));
    record.Write("StopMove");
    const std::string again = "CommandRecord: the record file \"" + fileName + "\" is written again; "
        + std::to_string(written - static_cast<int>(lines.size())) + " lines were lost";
    EXPECT_EQ(1u, Occurrences(log.Text(), again)) << log.Text();
    EXPECT_EQ(1u, Occurrences(log.Text(), lost)) << log.Text();
    std::ifstream file(fileName);
    std::string last;
    for (std::string line; std::getline(file, line);) {
        last = line;
    }
    EXPECT_EQ("StopMove", last);
    EXPECT_EQ(std::filesystem::file_size(fileName), lines.size() * (expected.size() + 1) + 9);
}
