// Joints, mass properties, links and the three kinematic conventions.
#include <robDH.h>
#include <robHayati.h>
#include <robLink.h>
#include <robMass.h>
#include <robModifiedDH.h>

#include <cmnConstants.h>
#include <cmnLogCapture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Checks the parts of a robot model from the bottom up: a joint that reads its words and limits,
// the kinematics that turn a joint position into a frame, the mass properties, and the link that
// holds kinematics and mass together. Text goes in through Read on a string stream. Matrices are
// flattened by RowOrder and FrameRows, then compared exactly or, where rounding enters, through
// ExpectNear. Messages are looked up in a cmnLogCapture that is created before the calls it
// watches. The tests share no objects, so each can run alone.
typedef vctFixedSizeVector<double, 3> Vector3;

// Goes through Element(row, col), so the list is in reading order however the matrix is stored,
// and the expected values can be typed as three rows of three.
std::vector<double> RowOrder(const vctFixedSizeMatrix<double, 3, 3> & matrix)
{
    std::vector<double> elements;
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t col = 0; col < 3; ++col) {
            elements.push_back(matrix.Element(row, col));
        }
    }
    return elements;
}

// The size check comes first because the loop indexes both lists by the expected size. A failed
// ASSERT returns from this helper alone; the calling test goes on. The tolerance is absolute, not
// relative.
void ExpectNear(const std::vector<double> & expected, const std::vector<double> & actual, double tolerance)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_NEAR(expected[index], actual[index], tolerance) << "element " << index;
    }
}

// Gives 16 numbers, with the translation at indexes 3, 7 and 11 and the bottom row at 12 to 15.
std::vector<double> FrameRows(const vctFrame4x4<double> & frame)
{
    std::vector<double> elements;
    for (std::size_t row = 0; row < 4; ++row) {
        for (std::size_t col = 0; col < 4; ++col) {
            elements.push_back(frame.Element(row, col));
        }
    }
    return elements;
}
}

TEST(robKinematics, ConventionWordsInAnyCase)
{
    // Convention 0 marks a word that must create nothing. "STANDARD DH" is among them: the whole
    // word has to match, not just its beginning.
    const struct {
        const char * word;
        int convention;
    } cases[] = {{"standard", 1}, {"Standard", 1}, {"STANDARD", 1}, {"modified", 2}, {"Hayati", 3},
                 {"DH", 0}, {"STANDARD DH", 0}, {"", 0}};
    for (const auto & item : cases) {
        // The factory returns a plain pointer, which the unique_ptr takes over and deletes after
        // each case.
        std::unique_ptr<robKinematics> kinematics(robKinematics::CreateForConvention(item.word));
        if (item.convention == 0) {
            EXPECT_EQ(nullptr, kinematics.get()) << item.word;
        } else {
            // ASSERT rather than EXPECT, because the next line dereferences the pointer.
            ASSERT_NE(nullptr, kinematics.get()) << item.word;
            EXPECT_EQ(item.convention, kinematics->GetConvention()) << item.word;
        }
    }
}

// Robot files write right angles with five digits; exactly those texts become the angle.
TEST(robKinematics, RightAnglesReadExactly)
{
    // 1.5708 and 1.57080 are the same double, so both become pi/2, and the sign is kept. 1.570796
    // is nearer to pi/2 than 1.5708 is, yet it stays as written: the rule matches one value and is
    // not a tolerance around the angle.
    const struct {
        const char * text;
        double alpha;
    } cases[] = {{"1.5708", 1.5707963267948966}, {"1.57080", 1.5707963267948966},
                 {"-1.5708", -1.5707963267948966}, {"1.5707", 1.5707}, {"1.570796", 1.570796},
                 {"0.5", 0.5}};
    for (const auto & item : cases) {
        for (int convention = 1; convention <= 3; ++convention) {
            std::unique_ptr<robKinematics> kinematics(
                robKinematics::CreateForConvention(convention == 1 ? "STANDARD" : convention == 2 ? "MODIFIED" : "HAYATI"));
            // Four parameters, then the joint type, its mode and four joint numbers. The second to
            // fourth parameters are also 1.5708, so a conversion applied beyond the first one
            // would show up.
            std::istringstream input(std::string(item.text) + " 1.5708 1.5708 1.5708 hinge active 0 0 0 0");
            EXPECT_EQ(0, kinematics->Read(input));
            std::ostringstream printed;
            kinematics->WriteParameters(printed);
            // Conventions 1 and 2 share the robDenavitHartenberg accessors while 3 is a robHayati.
            // The cast that does not fit gives null, and that picks the accessor below.
            const robDenavitHartenberg * dh = dynamic_cast<const robDenavitHartenberg *>(kinematics.get());
            const robHayati * hayati = dynamic_cast<const robHayati *>(kinematics.get());
            const double alpha = dh ? dh->GetAlpha() : hayati->GetAlpha();
            const double second = dh ? dh->GetA() : hayati->GetBeta();
            EXPECT_EQ(item.alpha, alpha) << item.text;
            EXPECT_EQ(1.5708, second) << "only the first parameter is rounded";
        }
    }

    // The default number format prints pi/2 as 1.5708, which reads back as pi/2.
    robDH written(cmnPI_2, 0.0, 0.0, 0.0, robJoint(robJoint::HINGE, robJoint::ACTIVE, 0, 0, 0, 0));
    std::ostringstream text;
    text << written.GetAlpha() << " 0 0 0";
    robDH readBack;
    std::istringstream input(text.str());
    readBack.ReadParameters(input);
    EXPECT_EQ("1.5708 0 0 0", text.str());
    // Exact on purpose: 1.5708 is about 3.7e-6 above pi/2, so this holds only if reading replaces
    // the printed value.
    EXPECT_EQ(cmnPI_2, readBack.GetAlpha());
}

TEST(robKinematics, StandardDHTransform)
{
    const robJoint hinge(robJoint::HINGE, robJoint::ACTIVE, 0.0, -1.0, 1.0, 5.0);
    // The arguments are alpha, a, theta, d and the joint, which is not the order in which the
    // transform applies them. With alpha alone set, just Rx(pi/2) is left: y turns to z and z to
    // -y. The computed cosine of pi/2 is not exactly 0, hence the tolerance.
    const robDH twisted(cmnPI_2, 0.0, 0.0, 0.0, hinge);
    ExpectNear({1, 0, 0, 0,
                0, 0, -1, 0,
                0, 1, 0, 0,
                0, 0, 0, 1}, FrameRows(twisted.ForwardKinematics(0.0)), 1e-15);

    // Rz(theta + offset + q) Tz(d) Tx(a) Rx(alpha).
    const robDH link(0.0, 2.0, 0.1, 0.5, robJoint(robJoint::HINGE, robJoint::ACTIVE, 0.2, 0, 0, 0));
    // Theta 0.1, joint offset 0.2 and position 0.3 give 0.6. The length 2 lies along the turned x
    // axis, so the translation is (2 cos 0.6, 2 sin 0.6, 0.5).
    const double angle = 0.1 + 0.2 + 0.3;
    ExpectNear({std::cos(angle), -std::sin(angle), 0, 2 * std::cos(angle),
                std::sin(angle), std::cos(angle), 0, 2 * std::sin(angle),
                0, 0, 1, 0.5,
                0, 0, 0, 1}, FrameRows(link.ForwardKinematics(0.3)), 1e-15);

    // A slider adds the joint position and the offset to d.
    const robDH slider(0.0, 0.0, 0.0, 0.5, robJoint(robJoint::SLIDER, robJoint::ACTIVE, 0.1, 0, 0, 0));
    // 0.5 + 0.1 + 0.2. The comparison allows a few units in the last place, since the order of the
    // additions affects the rounding.
    EXPECT_DOUBLE_EQ(0.8, slider.ForwardKinematics(0.2).Element(2, 3));

    // Origin offset from the parameters alone: (a, d sin alpha, d cos alpha).
    const Vector3 offset = robDH(0.3, 1.0, 0.7, 0.5, hinge).OriginOffset();
    EXPECT_EQ(1.0, offset[0]);
    EXPECT_EQ(0.5 * std::sin(0.3), offset[1]);
    EXPECT_EQ(0.5 * std::cos(0.3), offset[2]);
}

TEST(robKinematics, ModifiedDHTransform)
{
    const robModifiedDH link(0.0, 1.0, 0.0, 0.0, robJoint(robJoint::HINGE, robJoint::ACTIVE, 0, 0, 0, 0));
    // The length is applied before the joint turns, so the origin stays at exactly (1, 0, 0) for
    // every q. In the standard convention the same length would swing round with q.
    for (double q : {0.0, 0.7, -2.0}) {
        const vctFrame4x4<double> frame = link.ForwardKinematics(q);
        EXPECT_EQ((std::vector<double>{1, 0, 0}),
                  (std::vector<double>{frame.Element(0, 3), frame.Element(1, 3), frame.Element(2, 3)}));
        EXPECT_NEAR(std::cos(q), frame.Element(0, 0), 1e-15);
    }

    // Rx(alpha) Tx(a) Rz(theta) Tz(d): the translation is (a, -sin(alpha) d, cos(alpha) d).
    const robModifiedDH slider(0.3, 0.2, 0.0, 0.5, robJoint(robJoint::SLIDER, robJoint::ACTIVE, 0.1, 0, 0, 0));
    // The travel along z is 0.5 + 0.1 + 0.4 = 1.0, the factor written out in the expected values
    // below.
    const vctFrame4x4<double> frame = slider.ForwardKinematics(0.4);
    EXPECT_NEAR(0.2, frame.Element(0, 3), 1e-15);
    EXPECT_NEAR(-std::sin(0.3) * 1.0, frame.Element(1, 3), 1e-15);
    EXPECT_NEAR(std::cos(0.3) * 1.0, frame.Element(2, 3), 1e-15);
}

TEST(robKinematics, HayatiTransform)
{
    // Slider: Tz((offset + length) + q) Rx(alpha) Ry(beta).
    const robHayati slider(0.3, -0.2, 1.0, 0.5, robJoint(robJoint::SLIDER, robJoint::ACTIVE, 0.1, 0, 0, 0));
    const vctFrame4x4<double> slid = slider.ForwardKinematics(0.2);
    EXPECT_EQ(0.0, slid.Element(0, 3));
    EXPECT_EQ(0.0, slid.Element(1, 3));
    EXPECT_DOUBLE_EQ(0.8, slid.Element(2, 3));
    // The expected rows are the product Rx(alpha) Ry(beta) written out. Multiplied the other way
    // round, the zero would not be in the first row.
    const double ca = std::cos(0.3), sa = std::sin(0.3), cb = std::cos(-0.2), sb = std::sin(-0.2);
    ExpectNear({cb, 0, sb, sa * sb, ca, -sa * cb, -ca * sb, sa, ca * cb},
               RowOrder(slider.Orientation(0.2)), 1e-15);

    // Hinge: Rz(theta) Tx(length) Rx(alpha) Ry(beta).
    const robHayati hinge(0.0, 0.0, 0.25, 2.0, robJoint(robJoint::HINGE, robJoint::ACTIVE, 0.0, 0, 0, 0));
    // Theta 0.25 plus position 0.25 is an angle of 0.5, and the length 2 lies along the turned x
    // axis.
    const vctFrame4x4<double> turned = hinge.ForwardKinematics(0.25);
    EXPECT_NEAR(2.0 * std::cos(0.5), turned.Element(0, 3), 1e-15);
    EXPECT_NEAR(2.0 * std::sin(0.5), turned.Element(1, 3), 1e-15);
    EXPECT_NEAR(std::sin(0.5), turned.Element(1, 0), 1e-15);

    // The convention word and the four parameters are each right-aligned in ten columns, in the
    // order alpha, beta, theta, length. The joint fields and a line end are not part of this text.
    std::ostringstream printed;
    hinge.WriteParameters(printed);
    EXPECT_EQ("    HAYATI         0         0      0.25         2", printed.str());
}

TEST(robKinematics, UnsupportedJointTypeIgnoresThePosition)
{
    // A universal joint is neither a hinge nor a slider, so a single position has no meaning for
    // it.
    const robJoint universal(robJoint::UNIVERSAL, robJoint::ACTIVE, 0.0, 0, 0, 0);
    const robDH dh(0.0, 1.0, 0.5, 0.0, universal);
    cmnLogCapture log;
    const vctFrame4x4<double> first = dh.ForwardKinematics(0.0);
    const vctFrame4x4<double> second = dh.ForwardKinematics(1.0);
    EXPECT_EQ(FrameRows(first), FrameRows(second));
    // The fixed parameters still apply: a = 1 at theta = 0.5 puts x at cos 0.5. Just the joint
    // position is dropped.
    EXPECT_NEAR(std::cos(0.5), first.Element(0, 3), 1e-15);
    const std::string text = log.Text();
    const std::string message = ": Unsupported joint type.";
    const std::size_t firstMessage = text.find(message);
    ASSERT_NE(std::string::npos, firstMessage);
    // Searching from one past the first hit finds a second message, one for each of the two calls.
    EXPECT_NE(std::string::npos, text.find(message, firstMessage + 1)) << "logged on every call";

    const robHayati hayati(0.3, 0.2, 0.1, 1.0, universal);
    // Unlike the DH case, nothing of the parameters is applied: although all four are nonzero, the
    // result is the identity frame.
    EXPECT_EQ(FrameRows(vctFrame4x4<double>()), FrameRows(hayati.ForwardKinematics(0.4)));
}

TEST(robJoint, ReadsWordsInAnyCase)
{
    // A null message means that the log is not checked. UNDEFINED and ACTIVE in the failing rows
    // are the values a new joint starts with. A bad mode does not undo a type already read, as
    // "hinge driven" shows, and the message repeats the refused word in upper case.
    const struct {
        const char * text;
        int result;
        int type;
        int mode;
        const char * message;
    } cases[] = {
        {"hinge active 1 2 3 4", 0, robJoint::HINGE, robJoint::ACTIVE, nullptr},
        {"Hinge PASSIVE 1 2 3 4", 0, robJoint::HINGE, robJoint::PASSIVE, nullptr},
        {"REVOLUTE active 1 2 3 4", 0, robJoint::HINGE, robJoint::ACTIVE, nullptr},
        {"prismatic active 1 2 3 4", 0, robJoint::SLIDER, robJoint::ACTIVE, nullptr},
        {"slider active 1 2 3 4", 0, robJoint::SLIDER, robJoint::ACTIVE, nullptr},
        {"universal active 1 2 3 4", 0, robJoint::UNIVERSAL, robJoint::ACTIVE, nullptr},
        {"BallSocket passive 1 2 3 4", 0, robJoint::BALLSOCKET, robJoint::PASSIVE, nullptr},
        {"revolute-joint active 1 2 3 4", 1, robJoint::UNDEFINED, robJoint::ACTIVE,
         ": Expected a joint type. Got REVOLUTE-JOINT."},
        {"hinge driven 1 2 3 4", 1, robJoint::HINGE, robJoint::ACTIVE, ": Expected a joint mode. Got DRIVEN."},
        {"", 1, robJoint::UNDEFINED, robJoint::ACTIVE, ": Expected a joint type. Got ."},
    };
    for (const auto & item : cases) {
        robJoint joint;
        std::istringstream input(item.text);
        cmnLogCapture log;
        EXPECT_EQ(item.result, joint.Read(input)) << item.text;
        EXPECT_EQ(item.type, joint.Type()) << item.text;
        EXPECT_EQ(item.mode, joint.Mode()) << item.text;
        if (item.message) {
            EXPECT_NE(std::string::npos, log.Text().find(item.message)) << log.Text();
        }
        // The empty text has no numbers to check. In the other failing rows the numbers must still
        // be read, because a link line goes on with its mass fields after them.
        if (*item.text) {
            // The numbers are kept whatever the words.
            EXPECT_EQ(1.0, joint.Offset());
            EXPECT_EQ(2.0, joint.Minimum());
            EXPECT_EQ(3.0, joint.Maximum());
            EXPECT_EQ(4.0, joint.MaximumEffort());
        }
    }
}

TEST(robJoint, WriteAndNotImplementedState)
{
    const robJoint slider(robJoint::SLIDER, robJoint::PASSIVE, 0.0, -0.5, 0.5, 100.0);
    std::ostringstream text;
    EXPECT_EQ(0, slider.Write(text));
    // The type is right-aligned in 14 columns, then come a space, the mode and another space, then
    // four numbers of 13 columns: offset, minimum, maximum and effort.
    EXPECT_EQ("        slider passive             0         -0.5          0.5          100", text.str());

    // The written words read back.
    robJoint readBack;
    std::istringstream input(text.str());
    EXPECT_EQ(0, readBack.Read(input));
    EXPECT_EQ(robJoint::SLIDER, readBack.Type());
    EXPECT_EQ(robJoint::PASSIVE, readBack.Mode());

    std::ostringstream undefined;
    robJoint().Write(undefined);
    // 14 columns of type, a space, the six letters of the mode and a space make 22 characters. The
    // numbers after them are not compared.
    EXPECT_EQ("     undefined active ", undefined.str().substr(0, 22));

    cmnLogCapture log;
    robJoint joint;
    // A joint holds its offset and limits, while the position is passed to ForwardKinematics.
    // Asking the joint itself for a position gives 0.
    EXPECT_EQ(0.0, joint.GetPosition());
    joint.SetVelocity(1.0);
    EXPECT_NE(std::string::npos, log.Text().find("Not implemented"));
}

TEST(robMass, InertiaAboutCenterAndOrigin)
{
    // The field order is the mass, the centre of mass, three principal moments, then three axes of
    // three numbers each.
    std::istringstream input("2  1 0 0  1 2 3  1 0 0  0 1 0  0 0 1");
    robMass mass;
    EXPECT_EQ(0, mass.Read(input));
    EXPECT_EQ((std::vector<double>{1, 0, 0, 0, 2, 0, 0, 0, 3}), RowOrder(mass.InertiaAtCenter()));
    // Mass 2 at distance 1 along x adds 2 to the y and z moments, 2 to 4 and 3 to 5. The x moment
    // is unchanged because the centre lies on that axis.
    EXPECT_EQ((std::vector<double>{1, 0, 0, 0, 4, 0, 0, 0, 5}), RowOrder(mass.InertiaAtOrigin()));

    // Off-axis centre: the parallel axis adds m ((c.c) E - c c^T).
    const robMass::Matrix3 shifted = robMass::ParallelAxis(2.0, Vector3(1.0, 2.0, 0.0), robMass::Matrix3(0.0));
    EXPECT_EQ((std::vector<double>{8, -4, 0, -4, 2, 0, 0, 0, 10}), RowOrder(shifted));

    std::ostringstream printed;
    mass.Write(printed);
    // Prints the mass, the centre and the inertia about the origin, diagonal first. This is not
    // the form that Read takes, which has the moments about the centre followed by the axes.
    EXPECT_EQ("            2            1            0            0            1            4            5"
              "            0            0            0", printed.str());
}

TEST(robMass, AxesAndMomentsFromText)
{
    // Axes need not be unit vectors.
    robMass scaled;
    std::istringstream scaledInput("1 0 0 0 1 1 1  2 0 0  0 3 0  0 0 4");
    EXPECT_EQ(0, scaled.Read(scaledInput));
    ExpectNear({1, 0, 0, 0, 1, 0, 0, 0, 1}, RowOrder(scaled.PrincipalAxes()), 1e-15);

    // Axes (0, 1, 0), (-1, 0, 0), (0, 0, 1): the moments are turned with them.
    robMass turned;
    // The first moment, 1, belongs to the axis (0, 1, 0) and so ends up at yy; the second, 2,
    // belongs to -x and ends up at xx. The sign of an axis makes no difference.
    std::istringstream turnedInput("1 0 0 0 1 2 3  0 1 0  -1 0 0  0 0 1");
    EXPECT_EQ(0, turned.Read(turnedInput));
    ExpectNear({2, 0, 0, 0, 1, 0, 0, 0, 3}, RowOrder(turned.InertiaAtCenter()), 1e-15);

    // Axes turned by 45 degrees about z: each moment about its own axis, so the smaller moment 1
    // lies along (1, 1, 0) and the product of inertia is negative.
    robMass diagonal;
    std::istringstream diagonalInput("1 0 0 0 1 2 3  0.7071067811865476 0.7071067811865476 0"
                                    "  -0.7071067811865476 0.7071067811865476 0  0 0 1");
    EXPECT_EQ(0, diagonal.Read(diagonalInput));
    // Summing each moment times its axis with itself gives xx = yy = (1 + 2) / 2 = 1.5 and xy = (1
    // - 2) / 2 = -0.5. Transposed axes would flip the sign of xy.
    ExpectNear({1.5, -0.5, 0, -0.5, 1.5, 0, 0, 0, 3}, RowOrder(diagonal.InertiaAtCenter()), 1e-14);

    // A zero moment is allowed, a negative one refused and the axes are left alone.
    robMass zero;
    std::istringstream zeroInput("1 0 0 0 0.1 0 0.2");
    EXPECT_EQ(0, zero.Read(zeroInput));
    cmnLogCapture log;
    robMass negative;
    std::istringstream negativeInput("1 0 0 0 0.1 -0.01 0.2  0 1 0  -1 0 0  0 0 1");
    EXPECT_EQ(1, negative.Read(negativeInput));
    EXPECT_NE(std::string::npos, log.Text().find(": Principal moments of inertia must be non-negative"));
    // The text holds turned axes, so the identity here shows that they were not taken over.
    EXPECT_EQ((std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}), RowOrder(negative.PrincipalAxes()));

    // Fields that are missing keep their presets; so do all after an unreadable one.
    robMass partial;
    // Mass 3 and the first centre coordinate are read, then "x" stops the reading, so the sevens
    // are not used. The result is still 0: missing fields are not an error at this level.
    std::istringstream partialInput("3 0.5 x 7 7 7");
    EXPECT_EQ(0, partial.Read(partialInput));
    EXPECT_EQ(3.0, partial.Mass());
    EXPECT_EQ((std::vector<double>{0.5, 0, 0}), (std::vector<double>{partial.CenterOfMass()[0],
                                                                       partial.CenterOfMass()[1],
                                                                       partial.CenterOfMass()[2]}));
    EXPECT_EQ((std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}), RowOrder(partial.MomentOfInertia()));

    // Numbers too large to be a rotation are refused, not thrown.
    robMass huge;
    // 1e308 still fits a double, but its square does not, so a length computed from squares
    // becomes infinite and the axes cannot be scaled to unit vectors.
    std::istringstream hugeInput("1 0 0 0 1 1 1  1e308 1e308 0  -1e308 1e308 0  0 0 1e308");
    EXPECT_EQ(1, huge.Read(hugeInput));
}

TEST(robLink, CopiesHaveTheirOwnKinematics)
{
    robLink original(new robDH(0.0, 1.0, 0.0, 0.0, robJoint(robJoint::HINGE, robJoint::ACTIVE, 0, 0, 0, 0)), robMass());
    robLink copy(original);
    // With a shared pointer value, SetA on the copy would change the original as well, so the test
    // stops here if the two are equal.
    ASSERT_NE(original.GetKinematics(), copy.GetKinematics());
    static_cast<robDH *>(copy.GetKinematics())->SetA(3.0);
    EXPECT_EQ(1.0, static_cast<robDH *>(original.GetKinematics())->GetA());
    // At q = 0 the standard transform puts x at a, so the copy must use the new length 3.
    EXPECT_EQ(3.0, copy.ForwardKinematics(0.0).Element(0, 3));

    robLink assigned;
    assigned = original;
    ASSERT_NE(original.GetKinematics(), assigned.GetKinematics());
    EXPECT_EQ(1, assigned.Convention());
    EXPECT_EQ(robJoint::HINGE, assigned.JointType());

    // Without kinematics a link moves nothing.
    const robLink empty;
    // Copying has to cope with a link that has no kinematics to duplicate.
    EXPECT_EQ(nullptr, robLink(empty).GetKinematics());
    EXPECT_EQ(0, empty.Convention());
    EXPECT_EQ(0, empty.JointType());
    EXPECT_EQ(FrameRows(vctFrame4x4<double>()), FrameRows(empty.ForwardKinematics(1.0)));
}

TEST(robLink, ReadsParametersJointAndMass)
{
    // The text has no convention word, so the kind of kinematics must be chosen before Read. It
    // also settles what the four leading numbers mean.
    robLink link(new robHayati(), robMass());
    std::istringstream input("0.1 0.2 0.3 0.4 slider passive 0.5 -1 1 20 4 0 0 0.1 1 1 1");
    EXPECT_EQ(0, link.Read(input));
    const robHayati * hayati = static_cast<const robHayati *>(link.GetKinematics());
    EXPECT_EQ((std::vector<double>{0.1, 0.2, 0.3, 0.4}),
              (std::vector<double>{hayati->GetAlpha(), hayati->GetBeta(), hayati->GetTheta(), hayati->GetLength()}));
    EXPECT_EQ(robJoint::SLIDER, link.JointType());
    EXPECT_EQ(20.0, hayati->MaximumEffort());
    EXPECT_EQ(4.0, link.Mass());
    EXPECT_EQ(0.1, link.CenterOfMass()[2]);

    // A line that stops after the joint fields leaves the mass at its presets.
    robLink shortLink(new robDH(), robMass());
    std::istringstream shortInput("0 1 0 0 hinge active 0 -1 1 10");
    EXPECT_EQ(0, shortLink.Read(shortInput));
    EXPECT_EQ(1.0, shortLink.Mass());
    // The presets are mass 1 and unit inertia, not zero.
    EXPECT_EQ((std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}), RowOrder(shortLink.InertiaAtCenter()));
}
