// The simulator task through its interfaces, driven by a test component from the test's thread.
#include <mtsGLUTManipulator.h>
#include <osaGLUTWorldWindow.h>

#include <mtsFunctionRead.h>
#include <mtsFunctionWrite.h>

#include "kelSimulatorTestHelpers.h"
#include "task/mtsTaskTestHelpers.h"

#include <memory>
#include <string>
#include <vector>

namespace {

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
        return kelValues(joints.Position());
    }
    std::vector<double> Cartesian(void) {
        prmPositionCartesianGet pose;
        GetPositionCartesian(pose);
        return kelElements(osaGLUTManipulator::ToFrame4x4(pose.Position()));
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

class mtsGLUTManipulatorTest: public ::testing::Test
{
protected:
    const vctDynamicVector<double> Initial = kelPositions({0.1, -0.2, -0.05, 0.3, 0.4});
    const vctDynamicVector<double> Goal = kelConsolePose(0);

    void SetUp() override {
        Simulator.reset(new mtsGLUTManipulator("RobotSimulator", 0.005, kelLinkMeshFiles(), kelArmBaseFrame(),
                                               kelRobotFile(), Initial, kelPedestalFile()));
        ASSERT_TRUE(Controller.GetInterfaceRequired("Input")->ConnectTo(Simulator->GetInterfaceProvided("Input")));
        ASSERT_TRUE(Controller.GetInterfaceRequired("Output")->ConnectTo(Simulator->GetInterfaceProvided("Output")));
        taskTestStart(*Simulator);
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
        ASSERT_TRUE(taskTestWaitFor([&] { return Controller.Joints() == kelValues(goal); }, 5.0));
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
    ASSERT_TRUE(taskTestWaitFor([&] { return Controller.Cartesian() == Pose(Initial, -1); }, 5.0));
    EXPECT_EQ(kelValues(Initial), Controller.Joints());
    EXPECT_EQ(LinkPoses(Initial), MeshFrames());

    Apply(Goal);
    EXPECT_EQ(Pose(Goal, -1), Controller.Cartesian());
    EXPECT_EQ(LinkPoses(Goal), MeshFrames());
    const osaMeshTriangular * base = Simulator->GetManipulator().BaseMesh();
    ASSERT_NE(nullptr, base);
    EXPECT_EQ(kelElements(vctFrame4x4<double>::Identity()), kelElements(base->GetTransform()));
}

// A goal of four values is refused every period; nothing moves, and the Cartesian reading stays
// the pose of the joint positions applied. The refusal is said once, by the arm's line and the
// task's own, not every period: again only after a good goal was applied between.
TEST_F(mtsGLUTManipulatorTest, GoalOfFourValuesRefusedEveryPeriodAndSaidOnce)
{
    Apply(Goal);
    const std::vector<double> pose = Pose(Goal, -1);
    ASSERT_TRUE(taskTestWaitFor([&] { return Controller.Cartesian() == pose; }, 5.0));
    {
        cmnLogCapture log;
        Controller.Send(kelPositions({0.5, 0.5, -0.1, 0.5}));
        const uint64_t tick = Simulator->GetTick();
        EXPECT_TRUE(taskTestWaitFor([&] { return Simulator->GetTick() >= tick + 6; }, 5.0));
        EXPECT_EQ(kelValues(Goal), Controller.Joints());
        EXPECT_EQ(pose, Controller.Cartesian());
        EXPECT_EQ(LinkPoses(Goal), MeshFrames());
        Apply(kelConsolePose(1));
        Controller.Send(kelPositions({0.5, 0.5, -0.1, 0.5}));
        const uint64_t again = Simulator->GetTick();
        EXPECT_TRUE(taskTestWaitFor([&] { return Simulator->GetTick() >= again + 6; }, 5.0));
        Stop();
        const std::string text = log.Text();
        EXPECT_EQ(2u, Count(text, "osaGLUTManipulator::SetPositions: expected 5 values, got 4 values.")) << text;
        EXPECT_EQ(2u, Count(text, "RobotSimulator failed to set the joint positions of the arm")) << text;
        std::size_t errors = 0;
        for (const std::string & line : kelProblemLines(text)) {
            errors += (line.compare(0, 2, "-E") == 0) ? 1 : 0;
        }
        EXPECT_EQ(4u, errors) << text;
    }
}
