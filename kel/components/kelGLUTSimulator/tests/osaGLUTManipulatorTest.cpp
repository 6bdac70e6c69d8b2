// The drawn arm without a window: the model, its meshes and their frames.
#include <osaGLUTManipulator.h>

#include "kelSimulatorTestHelpers.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {
class osaGLUTManipulatorTest : public ::testing::Test {
protected:
    const vctDynamicVector<double> Initial = kelPositions({0.1, -0.2, -0.05, 0.3, 0.4});

    std::unique_ptr<osaGLUTManipulator> MakeArm(const std::vector<std::string> & meshFiles = kelLinkMeshFiles()) {
        return std::unique_ptr<osaGLUTManipulator>(
            new osaGLUTManipulator(meshFiles, kelArmBaseFrame(), kelRobotFile(), Initial, kelPedestalFile()));
    }

    // The frame of every link mesh.
    static std::vector<std::vector<double> > MeshFrames(const osaGLUTManipulator & arm) {
        std::vector<std::vector<double> > frames;
        for (std::size_t link = 0; link < arm.MeshCount(); ++link) {
            frames.push_back(kelElements(arm.Mesh(link)->GetTransform()));
        }
        return frames;
    }
};
}

// Until the first SetPositions every mesh is at the identity; then mesh i is at the pose of the
// frame after link i, and the base mesh stays at the world origin.
TEST_F(osaGLUTManipulatorTest, SetPositionsPlacesEveryLinkMesh)
{
    cmnLogCapture log;
    std::unique_ptr<osaGLUTManipulator> arm = MakeArm();
    ASSERT_EQ(5u, arm->LinkCount());
    ASSERT_EQ(5u, arm->MeshCount());
    ASSERT_NE(nullptr, arm->BaseMesh());
    const std::vector<double> identity = kelElements(vctFrame4x4<double>::Identity());
    EXPECT_EQ(std::vector<std::vector<double> >(5, identity), MeshFrames(*arm));
    vctDynamicVector<double> read;
    EXPECT_TRUE(arm->GetPositions(read));
    EXPECT_EQ(kelValues(Initial), kelValues(read));

    for (int pose = 0; pose < 2; ++pose) {
        const vctDynamicVector<double> q = kelConsolePose(pose);
        EXPECT_TRUE(arm->SetPositions(q));
        EXPECT_TRUE(arm->GetPositions(read));
        EXPECT_EQ(kelValues(q), kelValues(read));
        for (std::size_t link = 0; link < 5; ++link) {
            EXPECT_EQ(kelElements(arm->ForwardKinematics(q, static_cast<int>(link) + 1)),
                      kelElements(arm->Mesh(link)->GetTransform())) << "mesh " << link << ", pose " << pose;
        }
        EXPECT_EQ(identity, kelElements(arm->BaseMesh()->GetTransform()));
    }
    EXPECT_TRUE(kelProblemLines(log.Text()).empty()) << log.Text();
}

// A goal of another size than the link count is refused and nothing moves. It is said with one
// line when it comes, not again while it is repeated (a simulator applies its goal every period):
// again only once a goal of another size came between.
TEST_F(osaGLUTManipulatorTest, AGoalOfTheWrongSizeMovesNothing)
{
    std::unique_ptr<osaGLUTManipulator> arm = MakeArm();
    const vctDynamicVector<double> good = kelConsolePose(0);
    ASSERT_TRUE(arm->SetPositions(good));
    const std::vector<std::vector<double> > frames = MeshFrames(*arm);
    const vctDynamicVector<double> four = kelPositions({0.5, 0.5, -0.1, 0.5});
    const std::string saysFour = "osaGLUTManipulator::SetPositions: expected 5 values, got 4 values.";
    const struct {
        vctDynamicVector<double> Goal;
        bool Taken;
        std::string Says;  // the one line, or empty for none
    } steps[] = {
        {four, false, saysFour},
        {four, false, ""},
        {four, false, ""},
        {kelPositions({0.5, 0.5, -0.1, 0.5, 0.5, 0.5}), false,
         "osaGLUTManipulator::SetPositions: expected 5 values, got 6 values."},
        {kelPositions({}), false, "osaGLUTManipulator::SetPositions: expected 5 values, got 0 values."},
        {kelPositions({}), false, ""},
        {four, false, saysFour},
        {good, true, ""},
        {four, false, saysFour},
        {four, false, ""},
    };
    int index = 0;
    for (const auto & step : steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        cmnLogCapture log;
        EXPECT_EQ(step.Taken, arm->SetPositions(step.Goal));
        const std::vector<std::string> problems = kelProblemLines(log.Text());
        if (step.Says.empty()) {
            EXPECT_TRUE(problems.empty()) << log.Text();
        } else {
            ASSERT_EQ(1u, problems.size()) << log.Text();
            EXPECT_EQ("-E", problems[0].substr(0, 2));
            ASSERT_GE(problems[0].size(), step.Says.size());
            EXPECT_EQ(step.Says, problems[0].substr(problems[0].size() - step.Says.size()));
        }
        vctDynamicVector<double> read;
        arm->GetPositions(read);
        EXPECT_EQ(kelValues(good), kelValues(read));
        EXPECT_EQ(frames, MeshFrames(*arm));
    }
}

// The files the arm could not use are kept, the robot file first: a robot file that ends early or
// is a folder, a mesh that is no OBJ text. With its own files the arm is whole.
TEST_F(osaGLUTManipulatorTest, TheFilesThatCouldNotBeUsedAreKept)
{
    EXPECT_TRUE(MakeArm()->RefusedFiles().empty());
    std::ifstream robot(kelRobotFile().c_str());
    std::string count, link1, link2;
    std::getline(robot, count);
    std::getline(robot, link1);
    std::getline(robot, link2);
    const std::string truncated = robWriteRobotFile(count + "\n" + link1 + "\n" + link2 + "\n", "-truncated");
    const std::string folder = robTestFolder::Path() + "/a folder.rob";
    std::filesystem::create_directories(folder);
    const std::string garbage = kelWriteMeshFile(std::string("\x7f\x45\x4c\x46\x02\x01\x01\0", 8) + "v 0 0 0\n", "-garbage");
    const std::string missing = robTestFolder::Path() + "/missing link.obj";
    std::vector<std::string> meshes = kelLinkMeshFiles();
    meshes[1] = garbage;
    meshes[4] = missing;
    const struct {
        const char * Name;
        std::string RobotFile;
        std::vector<std::string> Meshes;
        std::vector<std::string> Refused;
    } cases[] = {
        {"a truncated robot file", truncated, kelLinkMeshFiles(), {truncated}},
        {"a robot file that is a folder", folder, kelLinkMeshFiles(), {folder}},
        {"a garbage mesh and a missing one", kelRobotFile(), meshes, {garbage, missing}},
        {"all of them", truncated, {kelLinkMeshFiles()[0], garbage}, {truncated, garbage}},
    };
    for (const auto & c : cases) {
        SCOPED_TRACE(c.Name);
        cmnLogCapture log;
        osaGLUTManipulator arm(c.Meshes, kelArmBaseFrame(), c.RobotFile, Initial, kelPedestalFile());
        EXPECT_EQ(c.Refused, arm.RefusedFiles());
        for (const std::string & file : c.Refused) {
            EXPECT_NE(std::string::npos, log.Text().find(file)) << log.Text();
        }
    }
}

// Fewer mesh names than links: an init error, and the links without a name get empty meshes that
// are placed like the others.  Names past the link count are never opened.
TEST_F(osaGLUTManipulatorTest, MeshNamesAreReadUpToTheLinkCount)
{
    std::vector<std::string> two = kelLinkMeshFiles();
    two.resize(2);
    {
        cmnLogCapture log;
        std::unique_ptr<osaGLUTManipulator> arm = MakeArm(two);
        const std::vector<std::string> problems = kelProblemLines(log.Text());
        ASSERT_EQ(1u, problems.size()) << log.Text();
        EXPECT_EQ("E-", problems[0].substr(0, 2));
        EXPECT_NE(std::string::npos, problems[0].find("osaGLUTManipulator: 2 mesh file names for 5 links"))
            << problems[0];
        ASSERT_EQ(5u, arm->MeshCount());
        for (std::size_t link = 0; link < 5; ++link) {
            EXPECT_EQ(link < 2, arm->Mesh(link)->TriangleCount() > 0) << "mesh " << link;
        }
        const vctDynamicVector<double> q = kelConsolePose(1);
        ASSERT_TRUE(arm->SetPositions(q));
        EXPECT_EQ(kelElements(arm->ForwardKinematics(q, 5)), kelElements(arm->Mesh(4)->GetTransform()));
    }
    {
        std::vector<std::string> more = kelLinkMeshFiles();
        more.push_back(robTestFolder::Path() + "/never opened.obj");
        cmnLogCapture log;
        std::unique_ptr<osaGLUTManipulator> arm = MakeArm(more);
        EXPECT_TRUE(kelProblemLines(log.Text()).empty()) << log.Text();
        EXPECT_EQ(5u, arm->MeshCount());
    }
}

// A mesh file that can not be read leaves an empty mesh in its place; without a base mesh name
// there is no base mesh.
TEST_F(osaGLUTManipulatorTest, UnreadableMeshesStayEmpty)
{
    std::vector<std::string> names = kelLinkMeshFiles();
    names[3] = robTestFolder::Path() + "/missing link.obj";
    cmnLogCapture log;
    osaGLUTManipulator arm(names, kelArmBaseFrame(), kelRobotFile(), Initial);
    EXPECT_NE(std::string::npos, log.Text().find(": Couldn't open file " + names[3])) << log.Text();
    EXPECT_EQ(nullptr, arm.BaseMesh());
    ASSERT_EQ(5u, arm.MeshCount());
    EXPECT_EQ(0u, arm.Mesh(3)->TriangleCount());
    EXPECT_GT(arm.Mesh(4)->TriangleCount(), 0u);
}

// The base frame given as a rotation and a translation is the same 4x4 frame.
TEST_F(osaGLUTManipulatorTest, BaseFrameAsRotationAndTranslation)
{
    const vctMatrixRotation3<double> turn(0.0, -1.0, 0.0,
                                          1.0, 0.0, 0.0,
                                          0.0, 0.0, 1.0);
    const vctFrameBase<vctMatrixRotation3<double> > base(turn, vctFixedSizeVector<double, 3>(0.1, 0.2, 0.304));
    osaGLUTManipulator arm(kelLinkMeshFiles(), base, kelRobotFile(), Initial);
    vctFrame4x4<double> expected(turn, vctFixedSizeVector<double, 3>(0.1, 0.2, 0.304));
    EXPECT_EQ(kelElements(expected), kelElements(arm.BaseFrame()));
}
