// The manipulator: robot file, forward kinematics, tools, printing.
#include <robDenavitHartenberg.h>
#include <robHayati.h>
#include <robManipulator.h>

#include "robTestHelpers.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Runs whole robot files through robManipulator and checks the chain that results. Files are
// written by robWriteRobotFile and loaded by a constructor, by LoadRobot or by robLoad; the tests
// then ask for poses, Jacobians, torques or printed text. Two planar links serve as the arm whose
// poses can be worked out by hand. Failures are checked three ways: the returned or stored load
// result, the number of links kept, and the logged message. Poses are compared exactly where two
// routes must agree, and with a tolerance against hand-computed values.
typedef vctFixedSizeVector<double, 3> Vector3;
typedef robManipulator::JointVector JointVector;

// Two planar links of length 1 and 0.5 (standard DH hinges).
const char * const PlanarArm =
    "2\n"
    "STANDARD 0 1   0 0 HINGE ACTIVE 0 -3 3 10 1 -0.5 0 0 0.1 0.1 0.1 1 0 0 0 1 0 0 0 1\n"
    "STANDARD 0 0.5 0 0 HINGE ACTIVE 0 -3 3 10 1 -0.25 0 0 0.1 0.1 0.1 1 0 0 0 1 0 0 0 1\n";

// Takes the matrix base class, so returned frames and frame products can both be passed in
// directly.
std::vector<double> Elements(const vctFixedSizeConstMatrixBase<4, 4, 4, 1, double, double[16]> & matrix)
{
    std::vector<double> elements;
    for (std::size_t row = 0; row < 4; ++row) {
        for (std::size_t col = 0; col < 4; ++col) {
            elements.push_back(matrix.Element(row, col));
        }
    }
    return elements;
}

// A manipulator whose chain the tests can look at.
class robInspectedManipulator : public robManipulator {
public:
    using robManipulator::robManipulator;
    // Refers to the live vector, so later loads show through it. References to single links may
    // not survive a load that appends, because the vector can move its elements.
    const std::vector<robLink> & Chain() const {
        return chain;
    }
};

vctFrame4x4<double> Translation(double x, double y, double z)
{
    // A new frame is the identity, so setting the translation leaves the rotation at none.
    vctFrame4x4<double> frame;
    frame.Translation().Assign(x, y, z);
    return frame;
}
}

TEST(robManipulator, LoadsLinksFromTheFile)
{
    // The text after the 3 on the first line is ignored, and the count decides how many lines are
    // used: the fourth link line is left alone.
    robInspectedManipulator manipulator(
        robWriteRobotFile("3 links, then a fourth line that is not read\n"
                          "standard 1.5708 0 0 0.3 hinge active 0.1 -1 1 10 2 0 0 -0.1 0.1 0.2 0.3 1 0 0 0 1 0 0 0 1\n"
                          "Modified -1.5708 0.4 0 0 Slider Passive 0 0 0.5 50\n"
                          "HAYATI 0 0.01 0 0.35 REVOLUTE active 0 -2 2 5\n"
                          "STANDARD 0 0 0 0 HINGE ACTIVE 0 0 0 0\n"));
    const std::vector<robLink> & chain = manipulator.Chain();
    ASSERT_EQ(3u, chain.size());
    EXPECT_EQ(3u, manipulator.LinkCount());
    EXPECT_EQ((std::vector<int>{1, 2, 3}),
              (std::vector<int>{chain[0].Convention(), chain[1].Convention(), chain[2].Convention()}));
    // REVOLUTE is another word for HINGE, so the third link reports the same type as the first.
    EXPECT_EQ((std::vector<int>{robJoint::HINGE, robJoint::SLIDER, robJoint::HINGE}),
              (std::vector<int>{chain[0].JointType(), chain[1].JointType(), chain[2].JointType()}));
    // Standard and modified links both derive from robDenavitHartenberg, which makes these static
    // casts valid. The third link has to be cast to robHayati instead.
    const robDenavitHartenberg * first = static_cast<const robDenavitHartenberg *>(chain[0].GetKinematics());
    EXPECT_EQ(1.5707963267948966, first->GetAlpha());
    EXPECT_EQ(0.3, first->GetD());
    EXPECT_EQ(0.1, first->Offset());
    EXPECT_EQ(2.0, chain[0].Mass());
    EXPECT_EQ(-1.5707963267948966, static_cast<const robDenavitHartenberg *>(chain[1].GetKinematics())->GetAlpha());
    EXPECT_EQ(robJoint::PASSIVE, chain[1].GetKinematics()->Mode());
    EXPECT_EQ(1.0, chain[1].Mass()) << "mass presets for a line without mass fields";
    EXPECT_EQ(0.01, static_cast<const robHayati *>(chain[2].GetKinematics())->GetBeta());

    // Loading again appends.
    EXPECT_EQ(robManipulator::SUCCESS, manipulator.LoadRobot(robWriteRobotFile(PlanarArm, "-2")));
    EXPECT_EQ(5u, manipulator.LinkCount());
}

// Files that end early or whose count or convention can not be read fail with a clear
// message and keep what was read; the work matrices follow the links that are there.
TEST(robManipulator, BadFilesFailCleanly)
{
    const struct {
        const char * text;
        std::size_t links;
        const char * message;
    } cases[] = {
        {"", 0, ": Expected the number of links on the first line of"},
        {"five\nSTANDARD 0 1 0 0 HINGE ACTIVE 0 -1 1 1\n", 0, "Got \"five\"."},
        {"-2\nSTANDARD 0 1 0 0 HINGE ACTIVE 0 -1 1 1\n", 0, "Got \"-2\"."},
        {"99999999999999999999999\n", 0, "Got \"99999999999999999999999\"."},
        {"5\nSTANDARD 0 1 0 0 HINGE ACTIVE 0 -1 1 1\nSTANDARD 0 1 0 0 HINGE ACTIVE 0 -1 1 1\n", 2,
         ": Expected 5 links in "},
        {"3\nSTANDARD 0 1 0 0 HINGE ACTIVE 0 -1 1 1\nDH 0 1 0 0 HINGE ACTIVE 0 -1 1 1\n", 1,
         ": Unknown kinematic convention \"DH\" on line 3 of "},
        {"2\nSTANDARD 0 1 0 0 HINGE ACTIVE 0 -1 1 1\n\n", 1, ": Unknown kinematic convention \"\" on line 3 of "},
    };
    int index = 0;
    for (const auto & item : cases) {
        robManipulator manipulator;
        cmnLogCapture log;
        // The index goes into the file name, so each case gets a file of its own.
        const std::string fileName = robWriteRobotFile(item.text, std::to_string(index++));
        EXPECT_EQ(robManipulator::FAILURE, manipulator.LoadRobot(fileName)) << item.text;
        EXPECT_EQ(item.links, manipulator.LinkCount()) << item.text;
        EXPECT_NE(std::string::npos, log.Text().find(item.message)) << log.Text();
        // The Jacobian of the links that were read is there to be computed.
        const JointVector q(item.links, 0.3);
        // Also called with no links at all, when q is empty.
        manipulator.SpatialJacobian(q);
        // With no links, item.links - 1 would wrap round to a huge unsigned index.
        if (item.links > 0) {
            // Row 5 is the rotation about z. The last joint is a hinge with alpha 0, so in the
            // frame of the chain's end it turns about z at rate 1, whatever q is.
            EXPECT_NEAR(1.0, manipulator.BodyJacobianElement(5, item.links - 1), 1e-15);
        }
    }

    cmnLogCapture log;
    robManipulator manipulator;
    EXPECT_EQ(robManipulator::FAILURE, manipulator.LoadRobot(""));
    EXPECT_NE(std::string::npos, log.Text().find(" No configuration file!."));
    const std::string missing = robTestFolder::Path() + "/no-such-folder/robot.rob";
    EXPECT_EQ(robManipulator::FAILURE, manipulator.LoadRobot(missing));
    EXPECT_NE(std::string::npos, log.Text().find(" Couldn't open configuration file " + missing));
    // The constructor does not throw when the file is missing. The failure shows in the log and in
    // LoadResult, so code that builds a manipulator from a file has to ask for it.
    const robManipulator fromMissingFile(missing);
    EXPECT_NE(std::string::npos, log.Text().find(" Failed to load the robot configuration."));
    EXPECT_EQ(0u, fromMissingFile.LinkCount());
    EXPECT_EQ(robManipulator::FAILURE, fromMissingFile.LoadResult());
    // a folder opens like a file and reads as an empty one: said as what it is
    const std::string folder = robTestFolder::Path() + "/a folder.rob";
    std::filesystem::create_directories(folder);
    EXPECT_EQ(robManipulator::FAILURE, manipulator.LoadRobot(folder));
    EXPECT_NE(std::string::npos, log.Text().find(": " + folder + " is a folder, not a robot file.\n")) << log.Text();
    // A folder must not be reported as an empty file as well.
    EXPECT_EQ(std::string::npos, log.Text().find("of " + folder + ". The file is empty.")) << log.Text();
    EXPECT_EQ(robManipulator::FAILURE, manipulator.LoadResult());
    // the result of the last load: a good file after a bad one
    EXPECT_EQ(robManipulator::SUCCESS, manipulator.LoadRobot(robWriteRobotFile("1\nSTANDARD 0 1 0 0 HINGE ACTIVE 0 -1 1 1\n", "-good")));
    EXPECT_EQ(robManipulator::SUCCESS, manipulator.LoadResult());
    // Without any load the result is SUCCESS, so SUCCESS alone does not say that there are links.
    EXPECT_EQ(robManipulator::SUCCESS, robManipulator().LoadResult());
}

// A line longer than any robot file line (a file with no line end at all, such as a
// device or a binary file) is refused before it is read whole; a line of the longest
// length allowed is read.
TEST(robManipulator, OverlongLinesAreRefused)
{
    const std::string link = "STANDARD 0 1 0 0 HINGE ACTIVE 0 -1 1 1";
    // Has to agree with the number in the message checked below.
    const std::size_t longest = 65536;
    const struct {
        std::string text;
        robManipulator::Errno result;
        std::size_t links;
        const char * message;
    } cases[] = {
        {std::string(longest + 1, '7'), robManipulator::FAILURE, 0, ": Line 1 of "},
        {"2\n" + link + "\n" + link + std::string(longest, ' ') + "\n", robManipulator::FAILURE, 1, ": Line 3 of "},
        {"1\n" + link + std::string(longest - link.size(), ' ') + "\n", robManipulator::SUCCESS, 1, nullptr},
    };
    int index = 0;
    for (const auto & item : cases) {
        robManipulator manipulator;
        cmnLogCapture log;
        const std::string fileName = robWriteRobotFile(item.text, std::to_string(index++));
        // The index was already advanced for the file name, so a failure here names the cases
        // counting from one.
        EXPECT_EQ(item.result, manipulator.LoadRobot(fileName)) << index;
        EXPECT_EQ(item.links, manipulator.LinkCount()) << index;
        if (item.message) {
            // The three pieces are joined before the search, so the line number and the file name
            // must stand in the same message.
            EXPECT_NE(std::string::npos,
                      log.Text().find(item.message + fileName + " is longer than 65536 characters."))
                << log.Text();
        }
    }
}

// A link line with missing or unreadable fields is reported with its line number; the
// load goes on with the presets of what could not be read.
TEST(robManipulator, MalformedLinkLinesAreReported)
{
    // Fields are counted from 1 and include the convention word, so 2.5.1 in field 12 is the mass.
    // The least count of 11 is the word, four parameters, two joint words and four joint numbers;
    // mass fields may be left out.
    const struct {
        const char * line;
        const char * message;
    } cases[] = {
        {"STANDARD 0 1 abc 0 HINGE ACTIVE 0 -1 1 1", ": Line 2 of"},
        {"STANDARD 0 1 0 0 HINGE ACTIVE 0 -1 1 1 2.5.1", "field 12 is not a number: \"2.5.1\"."},
        {"STANDARD 0 1 0", "has 4 fields, expected at least 11"},
    };
    int index = 0;
    for (const auto & item : cases) {
        robManipulator manipulator;
        cmnLogCapture log;
        const std::string fileName = robWriteRobotFile(std::string("1\n") + item.line + "\n", std::to_string(index++));
        // A malformed link line does not fail the load, so the log is the place where the caller
        // learns of it.
        EXPECT_EQ(robManipulator::SUCCESS, manipulator.LoadRobot(fileName)) << item.line;
        EXPECT_EQ(1u, manipulator.LinkCount());
        EXPECT_NE(std::string::npos, log.Text().find(item.message)) << log.Text();
        EXPECT_NE(std::string::npos, log.Text().find(fileName)) << log.Text();
    }
}

TEST(robManipulator, ForwardKinematicsOfTheChain)
{
    const vctFrame4x4<double> base = Translation(0.0, 0.0, 2.0);
    // The base frame lifts the arm by 2 along z. It multiplies from the left, ahead of the first
    // link.
    const std::unique_ptr<robManipulator> arm = robLoad(PlanarArm, base);
    const JointVector q(2, cmnPI_2, -cmnPI_2);

    // N = 0: the base frame, whatever q.
    EXPECT_EQ(Elements(base), Elements(arm->ForwardKinematics(JointVector(), 0)));
    // N = 1: base x F0; N = -1 and N = 2: base x F0 x F1.
    EXPECT_NEAR(0.0, arm->ForwardKinematics(q, 1).Element(0, 3), 1e-15);
    EXPECT_NEAR(1.0, arm->ForwardKinematics(q, 1).Element(1, 3), 1e-15);
    EXPECT_EQ(Elements(arm->ForwardKinematics(q, 2)), Elements(arm->ForwardKinematics(q, -1)));
    // The first link points along y and ends at (0, 1). The second turns back by 90 degrees and
    // runs along x for 0.5, so the end is at (0.5, 1) and at the height of the base, 2.
    const vctFrame4x4<double> end = arm->ForwardKinematics(q, -1);
    EXPECT_NEAR(0.5, end.Element(0, 3), 1e-15);
    EXPECT_NEAR(1.0, end.Element(1, 3), 1e-15);
    EXPECT_EQ(2.0, end.Element(2, 3));

    // Too few positions, or more links than the chain has: the base frame, logged.
    cmnLogCapture log;
    // The base frame is also a valid answer, as for N = 0, so a caller cannot tell this error from
    // the returned frame alone.
    EXPECT_EQ(Elements(base), Elements(arm->ForwardKinematics(JointVector(1, 0.0), 2)));
    EXPECT_NE(std::string::npos, log.Text().find(": Expected 2 joint positions but size(q) = 1."));
    EXPECT_EQ(Elements(base), Elements(arm->ForwardKinematics(JointVector(3, 0.0), 3)));
    EXPECT_NE(std::string::npos, log.Text().find(": Expected at most 2 links but N = 3."));

    const robManipulator empty(base);
    // -1 stands for the whole chain, which is empty here: the base frame again, but with a
    // message.
    EXPECT_EQ(Elements(base), Elements(empty.ForwardKinematics(JointVector(), -1)));
    EXPECT_NE(std::string::npos, log.Text().find(": Manipulator has no link."));
}

// The tool extends the end of the chain only; two tools are none.
TEST(robManipulator, ToolAppliesToTheWholeChainOnly)
{
    const std::unique_ptr<robManipulator> arm = robLoad(PlanarArm);
    const JointVector q(2, 0.3, 0.4);
    // Both poses are taken before a tool is attached, to compare with afterwards.
    const vctFrame4x4<double> withoutTool = arm->ForwardKinematics(q, -1);
    const vctFrame4x4<double> firstLink = arm->ForwardKinematics(q, 1);

    // A tool is a manipulator too. This one has no links, and its base frame is the transform from
    // the end of the chain to the tool point.
    robManipulator tool(Translation(0.1, 0.0, 0.2));
    arm->AddTool(&tool);
    EXPECT_EQ(Elements(firstLink), Elements(arm->ForwardKinematics(q, 1)));
    EXPECT_EQ(Elements(withoutTool * Translation(0.1, 0.0, 0.2)), Elements(arm->ForwardKinematics(q, -1)));
    // N = 2 is the full length of this chain, so it includes the tool just as -1 does.
    EXPECT_EQ(Elements(arm->ForwardKinematics(q, -1)), Elements(arm->ForwardKinematics(q, 2)));

    robManipulator secondTool(Translation(5.0, 5.0, 5.0));
    arm->AddTool(&secondTool);
    // The second tool neither replaces the first nor is multiplied onto it: the pose is the one
    // without a tool.
    EXPECT_EQ(Elements(withoutTool), Elements(arm->ForwardKinematics(q, -1)));
}

// A chain written in the file form reads back into the same model.
TEST(robManipulator, RobotFileRoundTrip)
{
    // The links cover the three conventions, both joint types, turned axes, axes that are not of
    // unit length, and a line without mass fields.
    const std::unique_ptr<robManipulator> original = robLoad(
        "4\n"
        "STANDARD 1.5708 0.1 0.2 0.3 HINGE ACTIVE 0.05 -2 2 10 2 0.1 -0.2 0.3 0.1 0.2 0.3 1 0 0 0 1 0 0 0 1\n"
        "MODIFIED -1.5708 0.4 0 0.1 SLIDER PASSIVE 0.1 0 0.5 50 1.5 0 0 0.1 0.4 0.5 0.6 0 1 0 -1 0 0 0 0 1\n"
        "HAYATI 0.01 0.02 0.03 0.35 HINGE ACTIVE 0 -2 2 5 0.7 0.01 0.02 0.03 1 2 3 1 1 0 -1 1 0 0 0 2\n"
        "HAYATI 0.1 0.2 0 0.25 SLIDER ACTIVE 0 -0.1 0.1 5\n");
    // Writes an empty file just to get a name in the test folder; SaveRobot then replaces its
    // content.
    const std::string fileName = robWriteRobotFile("", "-saved");
    ASSERT_EQ(robManipulator::SUCCESS, original->SaveRobot(fileName));

    robInspectedManipulator copy(fileName);
    ASSERT_EQ(4u, copy.LinkCount());
    const JointVector q(4, 0.3, 0.2, -0.4, 0.05);
    // Exact equality needs every saved parameter to read back as the same double, so the file must
    // hold more digits than the six that streams print by default.
    EXPECT_EQ(Elements(original->ForwardKinematics(q, -1)), Elements(copy.ForwardKinematics(q, -1)));
    std::ostringstream originalText, copyText;
    original->PrintKinematics(originalText);
    copy.PrintKinematics(copyText);
    EXPECT_EQ(originalText.str(), copyText.str());
    const JointVector qd(4, 0.1, -0.2, 0.3, 0.4);
    // Torques depend on the masses, centres and inertias, which neither the pose nor the printed
    // kinematics shows.
    const JointVector originalTorques = original->CoriolisGravity(q, qd);
    const JointVector copyTorques = copy.CoriolisGravity(q, qd);
    for (std::size_t index = 0; index < 4; ++index) {
        EXPECT_NEAR(originalTorques[index], copyTorques[index], 1e-12) << index;
        EXPECT_EQ(originalTorques.size(), copyTorques.size());
        EXPECT_EQ(copy.Chain()[index].GetKinematics()->MaximumEffort(),
                  (std::vector<double>{10, 50, 5, 5})[index]);
    }

    // A link without kinematics can not be written.
    cmnLogCapture log;
    robManipulator empty;
    // Having no links is not an error: an empty chain is saved with SUCCESS. The failure below
    // comes from the path.
    EXPECT_EQ(robManipulator::SUCCESS, empty.SaveRobot(fileName));
    const std::string unwritable = robTestFolder::Path() + "/no-such-folder/robot.rob";
    EXPECT_EQ(robManipulator::FAILURE, empty.SaveRobot(unwritable));
    EXPECT_NE(std::string::npos, log.Text().find(": Couldn't write robot file " + unwritable));
}

TEST(robManipulator, PrintKinematicsOneLinePerLink)
{
    const std::unique_ptr<robManipulator> arm = robLoad(
        "2\n"
        "STANDARD 1.5708 0 0 0.3 HINGE ACTIVE 0 -1 1 10\n"
        "MODIFIED 0 0.4 0 0 SLIDER PASSIVE 0 0 0.5 50\n");
    std::ostringstream text;
    arm->PrintKinematics(text);
    // Standard parameters are printed in 13 columns and modified ones in 10, so the lines do not
    // align with each other. The labels contain "DH", which the file reader does not take as a
    // field, so this text is for people and SaveRobot writes the file form. The stored pi/2 shows
    // as 1.5708.
    EXPECT_EQ("STANDARD DH       1.5708            0            0          0.3"
              "         hinge active             0           -1            1           10\n"
              "    MODIFIED DH         0       0.4         0         0"
              "        slider passive             0            0          0.5           50\n",
              text.str());
}
