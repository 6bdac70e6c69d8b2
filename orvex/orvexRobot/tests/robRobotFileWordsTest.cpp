// The count line of a robot file, the table of its words, the scratch matrices and the
// forward kinematics composed without frames.
#include "robTestHelpers.h"

#include <robFileWords.h>
#include <robScratchMatrix.h>

#include <cstring>
#include <memory>
#include <vector>
#include <utility>

// Pins down details on which robot files and poses depend. The count line is tested through
// LoadRobot, and the word tables through pairs of functions that turn a word into a code and back.
// The scratch matrix is tested for its row layout and for who owns its memory after a move. The
// last test rebuilds a seven-link pose step by step from the links' own frames and compares it
// byte for byte with ForwardKinematics.
TEST(robRobotFile, CountLineMustStartWithAWholeNumber)
{
    // Two good link lines follow every count line, so a failing case with 0 links shows that
    // reading stopped at the count.
    const std::string link = "STANDARD 0 1 0 0 HINGE ACTIVE 0 -1 1 1\n";
    // The number must be followed by white space or the end of the line: "2 links" is good, while
    // "2x", "1.5" and "1e3" are refused rather than read as 2, 1 and 1. "2\r" is what remains of a
    // line from a file with Windows line ends.
    const struct {
        std::string countLine;
        robManipulator::Errno result;
        std::size_t links;
    } cases[] = {
        {"1.5 trailing junk", robManipulator::FAILURE, 0},
        {"1.5", robManipulator::FAILURE, 0},
        {"2x", robManipulator::FAILURE, 0},
        {"1e3", robManipulator::FAILURE, 0},
        {"1,2", robManipulator::FAILURE, 0},
        {"2", robManipulator::SUCCESS, 2},
        {"  2 \t", robManipulator::SUCCESS, 2},
        {"2\r", robManipulator::SUCCESS, 2},
        {"2 links, the rest of the line is a comment", robManipulator::SUCCESS, 2},
    };
    int index = 0;
    for (const auto & item : cases) {
        cmnLogCapture log;
        robManipulator manipulator;
        const std::string fileName = robWriteRobotFile(item.countLine + "\n" + link + link, std::to_string(index++));
        EXPECT_EQ(item.result, manipulator.LoadRobot(fileName)) << item.countLine;
        EXPECT_EQ(item.links, manipulator.LinkCount()) << item.countLine;
        if (item.result == robManipulator::FAILURE) {
            // The message repeats the whole count line, not just its first word.
            EXPECT_NE(std::string::npos, log.Text().find(": Expected a whole number of links on the first line of "
                                                         + fileName + ". Got \"" + item.countLine + "\"."))
                << log.Text();
        }
    }
}

TEST(robRobotFile, WordsReadInAnyCaseAndWriteTheirFirstSpelling)
{
    // Each row pairs a reader with the writer of the same table. Synonyms are not kept: "revolute"
    // is written as HINGE and "Prismatic" as SLIDER.
    const struct {
        bool (*read)(const std::string &, int &);
        const char * (*write)(int);
        const char * word;
        int code;
        const char * written;
    } cases[] = {
        {&robFileWords::Convention, &robFileWords::ConventionWord, "standard", robKinematics::STANDARD_DH, "STANDARD"},
        {&robFileWords::Convention, &robFileWords::ConventionWord, "Modified", robKinematics::MODIFIED_DH, "MODIFIED"},
        {&robFileWords::Convention, &robFileWords::ConventionWord, "HAYATI", robKinematics::HAYATI, "HAYATI"},
        {&robFileWords::JointType, &robFileWords::JointTypeWord, "revolute", robJoint::HINGE, "HINGE"},
        {&robFileWords::JointType, &robFileWords::JointTypeWord, "Prismatic", robJoint::SLIDER, "SLIDER"},
        {&robFileWords::JointType, &robFileWords::JointTypeWord, "ballsocket", robJoint::BALLSOCKET, "BALLSOCKET"},
        {&robFileWords::JointMode, &robFileWords::JointModeWord, "passive", robJoint::PASSIVE, "PASSIVE"},
    };
    for (const auto & item : cases) {
        int code = -1;
        EXPECT_TRUE(item.read(item.word, code)) << item.word;
        EXPECT_EQ(item.code, code) << item.word;
        EXPECT_STREQ(item.written, item.write(code)) << item.word;
        int untouched = -1;
        // One extra letter makes the word unknown, so a prefix is not enough. On failure the code
        // must stay as it was, which the -1 shows.
        EXPECT_FALSE(item.read(std::string(item.word) + "S", untouched)) << item.word;
        EXPECT_EQ(-1, untouched);
    }
    // Codes without a word give null, so a caller has to check before writing the result as text.
    EXPECT_EQ(nullptr, robFileWords::ConventionWord(0));
    EXPECT_EQ(nullptr, robFileWords::JointTypeWord(robJoint::UNDEFINED));
    EXPECT_EQ("STANDARD, MODIFIED or HAYATI", robFileWords::ConventionWordList());

    // Each convention word creates the kinematics of its own code.
    for (const char * word : {"standard", "MODIFIED", "Hayati"}) {
        std::unique_ptr<robKinematics> kinematics(robKinematics::CreateForConvention(word));
        ASSERT_TRUE(kinematics) << word;
        // 0 is no convention's code, so a failed lookup would show up in the comparison below.
        int code = 0;
        robFileWords::Convention(word, code);
        EXPECT_EQ(code, kinematics->GetConvention()) << word;
    }
    EXPECT_EQ(nullptr, robKinematics::CreateForConvention("DH"));
}

TEST(robScratchMatrix, RowsOfOneZeroedBlockOwnedOnce)
{
    robScratchMatrix matrix(3, 6);
    ASSERT_NE(nullptr, matrix.Rows());
    EXPECT_EQ(matrix.Block(), matrix.Rows()[0]);
    for (std::size_t row = 0; row < 3; ++row) {
        // The rows lie one after another in a single block, row r starting 6 * r elements in, so
        // the same memory serves as row pointers or as one flat array.
        EXPECT_EQ(matrix.Block() + 6 * row, matrix.Rows()[row]);
        for (std::size_t column = 0; column < 6; ++column) {
            EXPECT_EQ(0.0, matrix.Rows()[row][column]);
        }
    }
    matrix.Rows()[2][5] = 7.0;
    robScratchMatrix moved(std::move(matrix));
    // The source must give up its pointers, or both objects would release the same block.
    EXPECT_EQ(nullptr, matrix.Rows());
    // Row 2, column 5 is element 2 * 6 + 5 = 17 of the block.
    EXPECT_EQ(7.0, moved.Block()[17]);
    // Starts with a block of its own, so the assignment has to replace memory it already holds.
    robScratchMatrix assigned(1, 1);
    assigned = std::move(moved);
    EXPECT_EQ(7.0, assigned.Rows()[2][5]);
    EXPECT_EQ(nullptr, moved.Block());

    // With no rows there is nothing to point at, and both pointers are null.
    const robScratchMatrix empty(0, 6);
    EXPECT_EQ(nullptr, empty.Rows());
    EXPECT_EQ(nullptr, empty.Block());
}

namespace {
// Reaches the links of the chain.
class robChainOf : public robManipulator {
public:
    using robManipulator::robManipulator;
    const std::vector<robLink> & Links() const {
        return chain;
    }
};
}

// The pose is composed on a bare rotation and translation; it must be the frame product of
// the base, the links and the tool to the last bit.
TEST(robManipulator, ForwardKinematicsIsTheFrameProductBitForBit)
{
    // Replaces the leading count digit of the five-link text by 7 and appends two link lines, 5 +
    // 2 = 7. This works as long as that count is a single digit.
    robChainOf arm(robWriteRobotFile("7" + robFiveLinkArm().substr(1)
                                     + "HAYATI 0.1 0.02 0.3 0.25 HINGE ACTIVE 0 -1 1 1\n"
                                       "MODIFIED -0.4 0.1 0.2 0.05 SLIDER ACTIVE 0.01 -1 1 1\n",
                                     "-arm"),
                   robVerticalPlaneBase());
    // A tool stands for its base frame: the transform from the end of the chain to the tool point.
    const vctFrame4x4<double> toolPoint(vctMatrixRotation3<double>(0.0, -1.0, 0.0,
                                                                   1.0, 0.0, 0.0,
                                                                   0.0, 0.0, 1.0),
                                        vctFixedSizeVector<double, 3>(0.01, -0.02, 0.13));
    robChainOf tool(toolPoint);
    arm.AddTool(&tool);
    const robManipulator::JointVector q(7, 0.3, -0.5, 0.8, 0.2, -0.4, 1.1, 0.07);
    ASSERT_EQ(7u, arm.LinkCount());
    vctFrame4x4<double> expected = arm.BaseFrame();
    for (std::size_t links = 1; links <= 7; ++links) {
        // Multiplies from the left, one link at a time. Floating-point products depend on their
        // grouping, so a different order could change the last bits.
        expected = expected * arm.Links()[links - 1].ForwardKinematics(q[links - 1]);
        vctFrame4x4<double> withTool = expected;
        if (links == 7) {
            withTool = expected * toolPoint;
        }
        // The tool belongs to the whole chain, so the last round asks for -1 and the earlier ones
        // for a part of it.
        const vctFrame4x4<double> pose = arm.ForwardKinematics(q, (links == 7) ? -1 : static_cast<int>(links));
        // Comparing bytes is stricter than ==, since it also tells -0.0 from 0.0. All 16 elements
        // count, including the bottom row.
        EXPECT_EQ(0, std::memcmp(withTool.Pointer(), pose.Pointer(), 16 * sizeof(double))) << links << " links";
    }
}
