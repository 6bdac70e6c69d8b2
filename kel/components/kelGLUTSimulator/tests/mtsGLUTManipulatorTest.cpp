// The simulator task through its interfaces, driven by a test component from the test's thread.
#include <mtsGLUTManipulator.h>
#include <osaGLUTWorldWindow.h>

#include <mtsFunctionRead.h>
#include <mtsFunctionWrite.h>
#include <mtsInterfaceProvided.h>
#include <mtsInterfaceRequired.h>

#include <cmnClassRegister.h>
#include <cmnLogCapture.h>

#include "kelSimulatorTestHelpers.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<double> Values(const vctDynamicVector<double> & q)
{
    std::vector<double> values;
    for (std::size_t index = 0; index < q.size(); ++index) {
        values.push_back(q[index]);
    }
    return values;
}

vctDynamicVector<double> Positions(std::initializer_list<double> values)
{
    vctDynamicVector<double> q(values.size(), 0.0);
    std::size_t index = 0;
    for (double value : values) {
        q[index++] = value;
    }
    return q;
}

// The rotation and translation of a pose as the sixteen elements of its 4x4 frame.
std::vector<double> Elements(const prmFrameType & pose)
{
    vctFrame4x4<double> frame;
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            frame.Element(row, column) = pose.Rotation().Element(row, column);
        }
        frame.Element(row, 3) = pose.Translation()[row];
    }
    return kelElements(frame);
}

std::size_t Count(const std::string & text, const std::string & part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// The user side: the controller's joint goals on "Input", the readings on "Output".
class TestController: public mtsComponent
{
public:
    TestController(void): mtsComponent("TestController") {
        AddInterfaceRequired("Input")->AddFunction("SetPositionJoint", SetPositionJoint);
        mtsInterfaceRequired * output = AddInterfaceRequired("Output");
        output->AddFunction("GetPositionJoint", GetPositionJoint);
        output->AddFunction("GetPositionCartesian", GetPositionCartesian);
    }
    std::vector<double> Joints(void) {
        prmPositionJointGet joints;
        GetPositionJoint(joints);
        return Values(joints.Position());
    }
    std::vector<double> Cartesian(void) {
        prmPositionCartesianGet pose;
        GetPositionCartesian(pose);
        return Elements(pose.Position());
    }
    void Send(const vctDynamicVector<double> & goal) {
        prmPositionJointSet set;
        set.SetGoal(goal);
        SetPositionJoint(set);
    }

    mtsFunctionWrite SetPositionJoint;
    mtsFunctionRead GetPositionJoint;
    mtsFunctionRead GetPositionCartesian;
};

bool WaitUntil(const std::function<bool(void)> & condition, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class mtsGLUTManipulatorTest: public ::testing::Test
{
protected:
    const vctDynamicVector<double> Initial = Positions({0.1, -0.2, -0.05, 0.3, 0.4});
    const vctDynamicVector<double> Goal = kelConsolePose(0);

    void SetUp() override {
        Simulator.reset(new mtsGLUTManipulator("RobotSimulator", 0.005, kelLinkMeshFiles(), kelArmBaseFrame(),
                                               kelRobotFile(), Initial, kelPedestalFile()));
        ASSERT_TRUE(Controller.GetInterfaceRequired("Input")->ConnectTo(Simulator->GetInterfaceProvided("Input")));
        ASSERT_TRUE(Controller.GetInterfaceRequired("Output")->ConnectTo(Simulator->GetInterfaceProvided("Output")));
        Simulator->Create();
        ASSERT_TRUE(Simulator->WaitForState(mtsComponentState::READY, 5.0));
        Simulator->Start();
    }

    void TearDown() override {
        Stop();
    }

    void Stop(void) {
        Simulator->Kill();
        EXPECT_TRUE(Simulator->WaitForState(mtsComponentState::FINISHED, 5.0));
    }

    // the model's pose of the frame after the first links, 0 for the base, -1 for the whole chain
    std::vector<double> Pose(const vctDynamicVector<double> & q, int links) const {
        return kelElements(Simulator->GetManipulator().ForwardKinematics(q, links));
    }

    std::vector<std::vector<double> > MeshFrames(void) const {
        osaGLUTWorldWindow::SceneLock lock;
        std::vector<std::vector<double> > frames;
        for (std::size_t link = 0; link < Simulator->GetManipulator().MeshCount(); ++link) {
            frames.push_back(kelElements(Simulator->GetManipulator().Mesh(link)->GetTransform()));
        }
        return frames;
    }

    std::vector<std::vector<double> > LinkPoses(const vctDynamicVector<double> & q) const {
        std::vector<std::vector<double> > poses;
        for (int link = 1; link <= 5; ++link) {
            poses.push_back(Pose(q, link));
        }
        return poses;
    }

    // one goal of five values, applied and read back
    void Apply(const vctDynamicVector<double> & goal) {
        Controller.Send(goal);
        ASSERT_TRUE(WaitUntil([&] { return Controller.Joints() == Values(goal); }, 5.0));
    }

    TestController Controller;
    std::unique_ptr<mtsGLUTManipulator> Simulator;
};

}

TEST(mtsGLUTManipulator, RegisteredForCreationByCodeOnly)
{
    const cmnClassServicesBase * services = cmnClassRegister::FindClassServices("mtsGLUTManipulator");
    ASSERT_NE(nullptr, services);
    EXPECT_EQ("kelGLUTSimulator", services->GetLibraryName());
    EXPECT_EQ("mtsTaskPeriodic", services->GetParentServices()->GetName());
    EXPECT_FALSE(services->HasDynamicCreation());
    EXPECT_FALSE(services->HasOneArgConstructor());
}

// Before any goal the outputs are the initial joint positions; a goal of five values moves every
// link mesh to the model's pose of its link, and both readings follow.
TEST_F(mtsGLUTManipulatorTest, GoalOfFiveValuesMovesTheArm)
{
    ASSERT_TRUE(WaitUntil([&] { return Controller.Cartesian() == Pose(Initial, -1); }, 5.0));
    EXPECT_EQ(Values(Initial), Controller.Joints());
    EXPECT_EQ(LinkPoses(Initial), MeshFrames());

    Apply(Goal);
    EXPECT_EQ(Pose(Goal, -1), Controller.Cartesian());
    EXPECT_EQ(LinkPoses(Goal), MeshFrames());
    const osaMeshTriangular * base = Simulator->GetManipulator().BaseMesh();
    ASSERT_NE(nullptr, base);
    EXPECT_EQ(kelElements(vctFrame4x4<double>::Identity()), kelElements(base->GetTransform()));
}

// A goal of four values is refused every period with the arm's line and the task's own; nothing
// moves, and the Cartesian reading stays the pose of the joint positions applied.
TEST_F(mtsGLUTManipulatorTest, GoalOfFourValuesRefusedEveryPeriod)
{
    Apply(Goal);
    const std::vector<double> pose = Pose(Goal, -1);
    ASSERT_TRUE(WaitUntil([&] { return Controller.Cartesian() == pose; }, 5.0));
    {
        cmnLogCapture log;
        Controller.Send(Positions({0.5, 0.5, -0.1, 0.5}));
        const uint64_t tick = Simulator->GetTick();
        EXPECT_TRUE(WaitUntil([&] { return Simulator->GetTick() >= tick + 6; }, 5.0));
        EXPECT_EQ(Values(Goal), Controller.Joints());
        EXPECT_EQ(pose, Controller.Cartesian());
        EXPECT_EQ(LinkPoses(Goal), MeshFrames());
        Stop();
        const std::string text = log.Text();
        const std::size_t refusals = Count(text, "osaGLUTManipulator::SetPositions: expected 5 values, got 4 values.");
        EXPECT_GE(refusals, 4u) << text;
        EXPECT_EQ(refusals, Count(text, "RobotSimulator failed to set the joint positions of the arm")) << text;
    }
}
