// The project's robot file and meshes: a five-link arm whose meshes are closed, outward-facing
// triangle meshes that join at the joints for every joint position within the limits.
#include <osaMeshTriangular.h>
#include <robManipulator.h>

#include "kelSimulatorTestHelpers.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <utility>

namespace {
typedef vctFixedSizeVector<double, 3> Vector3;

class kelInspectedArm : public robManipulator {
public:
    using robManipulator::robManipulator;
    const std::vector<robLink> & Chain() const {
        return chain;
    }
};

struct Box {
    Vector3 low, high;
    bool Holds(const Vector3 & point, double margin) const {
        for (std::size_t k = 0; k < 3; ++k) {
            if ((point[k] < low[k] - margin) || (point[k] > high[k] + margin)) {
                return false;
            }
        }
        return true;
    }
};

Box BoundingBox(const osaMeshTriangular & mesh)
{
    Box box{mesh.Vertex(0), mesh.Vertex(0)};
    for (std::uint32_t i = 1; i < mesh.VertexCount(); ++i) {
        const Vector3 v = mesh.Vertex(i);
        for (std::size_t k = 0; k < 3; ++k) {
            box.low[k] = std::min(box.low[k], v[k]);
            box.high[k] = std::max(box.high[k], v[k]);
        }
    }
    return box;
}

// The point, given in the frame's coordinates, in the coordinates the frame is given in.
Vector3 Transformed(const vctFrame4x4<double> & frame, const Vector3 & point)
{
    Vector3 result;
    for (std::size_t row = 0; row < 3; ++row) {
        result[row] = frame.Element(row, 3);
        for (std::size_t column = 0; column < 3; ++column) {
            result[row] += frame.Element(row, column) * point[column];
        }
    }
    return result;
}

// The point, given in the world, in the coordinates of the frame.
Vector3 InFrame(const vctFrame4x4<double> & frame, const Vector3 & point)
{
    vctFrame4x4<double> inverse(frame);
    inverse.InverseSelf();
    return Transformed(inverse, point);
}

std::vector<std::string> AllMeshFiles()
{
    std::vector<std::string> files = kelLinkMeshFiles();
    files.insert(files.begin(), kelPedestalFile());
    return files;
}

std::unique_ptr<osaMeshTriangular> LoadMesh(const std::string & file)
{
    std::unique_ptr<osaMeshTriangular> mesh(new osaMeshTriangular);
    EXPECT_EQ(0, mesh->Load(file, false)) << file;
    return mesh;
}
}

TEST(kelModelFiles, RobotFileHoldsFiveLinksWithoutAProblem)
{
    cmnLogCapture log;
    kelInspectedArm arm(kelRobotFile(), kelArmBaseFrame());
    EXPECT_EQ(5u, arm.LinkCount());
    EXPECT_TRUE(kelProblemLines(log.Text()).empty()) << log.Text();
    const int expectedTypes[] = {robJoint::HINGE, robJoint::HINGE, robJoint::SLIDER, robJoint::HINGE, robJoint::HINGE};
    for (std::size_t link = 0; link < arm.Chain().size(); ++link) {
        const robLink & l = arm.Chain()[link];
        EXPECT_EQ(expectedTypes[link], l.JointType()) << "link " << link;
        EXPECT_GT(l.Mass(), 0.0) << "link " << link;
        EXPECT_LT(l.GetKinematics()->Minimum(), l.GetKinematics()->Maximum()) << "link " << link;
        // The console's goals lie within the limits.
        for (int pose = 0; pose < 2; ++pose) {
            const double goal = kelConsolePose(pose)[link];
            EXPECT_LE(l.GetKinematics()->Minimum(), goal) << "link " << link << ", pose " << pose;
            EXPECT_GE(l.GetKinematics()->Maximum(), goal) << "link " << link << ", pose " << pose;
        }
    }
}

// Only triangles, counter-clockwise seen from outside: every edge of a closed solid is walked
// once each way, and the signed volume is positive.
TEST(kelModelFiles, MeshesAreClosedOutwardFacingTriangles)
{
    for (const std::string & file : AllMeshFiles()) {
        SCOPED_TRACE(file);
        std::ifstream text(file.c_str());
        std::string line;
        std::size_t faceLines = 0;
        while (std::getline(text, line)) {
            std::istringstream fields(line);
            std::string keyword, field;
            fields >> keyword;
            if (keyword == "f") {
                std::size_t vertices = 0;
                while (fields >> field) {
                    ++vertices;
                }
                EXPECT_EQ(3u, vertices) << line;
                ++faceLines;
            } else {
                EXPECT_TRUE((keyword == "v") || (keyword == "#")) << line;
            }
        }

        cmnLogCapture log;
        std::unique_ptr<osaMeshTriangular> mesh = LoadMesh(file);
        EXPECT_TRUE(kelProblemLines(log.Text()).empty()) << log.Text();
        EXPECT_EQ(faceLines, mesh->TriangleCount());
        EXPECT_GE(mesh->TriangleCount(), 100u);
        EXPECT_LE(mesh->TriangleCount(), 1000u);

        std::map<std::pair<int, int>, int> edges;
        double volume = 0.0;
        for (std::uint32_t t = 0; t < mesh->TriangleCount(); ++t) {
            const vctFixedSizeVector<int, 3> triangle = mesh->Triangle(t);
            for (std::size_t k = 0; k < 3; ++k) {
                ++edges[std::make_pair(triangle[k], triangle[(k + 1) % 3])];
            }
            Vector3 cross;
            cross.CrossProductOf(mesh->Vertex(triangle[1]), mesh->Vertex(triangle[2]));
            volume += mesh->Vertex(triangle[0]).DotProduct(cross) / 6.0;
        }
        for (const auto & edge : edges) {
            EXPECT_EQ(1, edge.second) << "edge " << edge.first.first << "-" << edge.first.second;
            const auto reverse = edges.find(std::make_pair(edge.first.second, edge.first.first));
            EXPECT_TRUE((reverse != edges.end()) && (reverse->second == 1))
                << "edge " << edge.first.first << "-" << edge.first.second << " has no way back";
        }
        EXPECT_GT(volume, 0.0);
    }
}

// Each mesh written with tabs in place of blanks (the format separates fields by any white
// space) loads whole: the same vertices and the same triangles, and no line about it.
TEST(kelModelFiles, MeshesSeparatedByTabsLoadWhole)
{
    for (const std::string & file : AllMeshFiles()) {
        SCOPED_TRACE(file);
        std::ifstream input(file.c_str());
        std::ostringstream text;
        text << input.rdbuf();
        std::string tabbed = text.str();
        std::replace(tabbed.begin(), tabbed.end(), ' ', '\t');
        const std::string name = file.substr(file.rfind('/') + 1);
        const std::string tabbedFile = kelWriteMeshFile(tabbed, "-" + name);

        std::unique_ptr<osaMeshTriangular> blanks = LoadMesh(file);
        cmnLogCapture log;
        osaMeshTriangular tabs;
        EXPECT_EQ(0, tabs.Load(tabbedFile, false));
        EXPECT_TRUE(kelProblemLines(log.Text()).empty()) << log.Text();
        ASSERT_GT(blanks->TriangleCount(), 0u);
        ASSERT_EQ(blanks->VertexCount(), tabs.VertexCount());
        ASSERT_EQ(blanks->TriangleCount(), tabs.TriangleCount());
        for (std::uint32_t i = 0; i < tabs.VertexCount(); ++i) {
            EXPECT_EQ(blanks->Vertex(i), tabs.Vertex(i)) << "vertex " << i;
        }
        for (std::uint32_t t = 0; t < tabs.TriangleCount(); ++t) {
            EXPECT_EQ(blanks->Triangle(t), tabs.Triangle(t)) << "triangle " << t;
        }
    }
}

// Mesh i, drawn at the frame after link i, holds in its box both that frame's origin and the
// origin of the frame before it, for any joint positions within the limits; the pedestal reaches
// the base frame.
TEST(kelModelFiles, ArmIsJoinedAtEveryJoint)
{
    kelInspectedArm arm(kelRobotFile(), kelArmBaseFrame());
    ASSERT_EQ(5u, arm.LinkCount());
    std::vector<Box> boxes;
    for (const std::string & file : kelLinkMeshFiles()) {
        boxes.push_back(BoundingBox(*LoadMesh(file)));
    }
    const double margin = 1e-9;
    EXPECT_TRUE(BoundingBox(*LoadMesh(kelPedestalFile())).Holds(arm.BaseFrame().Translation(), margin));
    EXPECT_TRUE(BoundingBox(*LoadMesh(kelPedestalFile())).Holds(Vector3(0.0), margin));

    std::mt19937 random(20240607);
    for (int draw = 0; draw < 200; ++draw) {
        vctDynamicVector<double> q(5, 0.0);
        for (std::size_t link = 0; link < 5; ++link) {
            const robKinematics * kinematics = arm.Chain()[link].GetKinematics();
            // The limits themselves are drawn too.
            const int end = draw % 7;
            q[link] = (end == 0) ? kinematics->Minimum()
                : (end == 1) ? kinematics->Maximum()
                : std::uniform_real_distribution<double>(kinematics->Minimum(), kinematics->Maximum())(random);
        }
        for (std::size_t link = 0; link < 5; ++link) {
            const vctFrame4x4<double> frame = arm.ForwardKinematics(q, static_cast<int>(link) + 1);
            const vctFrame4x4<double> previous = arm.ForwardKinematics(q, static_cast<int>(link));
            EXPECT_TRUE(boxes[link].Holds(Vector3(0.0), margin)) << "link " << link;
            EXPECT_TRUE(boxes[link].Holds(InFrame(frame, previous.Translation()), margin))
                << "link " << link << ", joint positions " << q;
        }
    }
}

// At the console's poses the whole arm stays above the floor and within about 0.7 m of the
// origin, where the default camera sees it.
TEST(kelModelFiles, ArmStaysNearTheOriginAtTheConsolePoses)
{
    kelInspectedArm arm(kelRobotFile(), kelArmBaseFrame());
    const std::vector<std::string> files = kelLinkMeshFiles();
    for (int pose = 0; pose < 2; ++pose) {
        const vctDynamicVector<double> q = kelConsolePose(pose);
        for (std::size_t link = 0; link < files.size(); ++link) {
            const vctFrame4x4<double> frame = arm.ForwardKinematics(q, static_cast<int>(link) + 1);
            std::unique_ptr<osaMeshTriangular> mesh = LoadMesh(files[link]);
            for (std::uint32_t i = 0; i < mesh->VertexCount(); ++i) {
                const Vector3 world = Transformed(frame, mesh->Vertex(i));
                EXPECT_LT(world.Norm(), 0.72) << "pose " << pose << ", link " << link << ", vertex " << i;
                EXPECT_GT(world[2], 0.0) << "pose " << pose << ", link " << link << ", vertex " << i;
            }
        }
    }
}
