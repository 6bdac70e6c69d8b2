// Axis-angle pairs: defaults, the axis-only unit-norm check, normalisation of axis and
// angle (the angle always ends in [0, 2 pi)).
#include <vctAxisAngleRotation3.h>

#include "vctTestHelpers.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace {
// Expected from the constructor, From and ThrowUnlessIsNormalized alike, which pins all three to
// the same wording.
const char * const AxisAngleNotNormalized = "vctAxisAngleRotation3: This rotation is not normalized";

typedef vctAxisAngleRotation3<double> AxisAngle;
typedef vctAxisAngleRotation3<float> AxisAngleFloat;
typedef vctFixedSizeVector<double, 3> Vector3;
}

TEST(vctAxisAngleRotation3, DefaultIsAboutTheFirstAxisByZero)
{
    const AxisAngle pair;
    EXPECT_EQ((std::vector<double>{1, 0, 0}), vctElements(pair.Axis()));
    EXPECT_EQ(0.0, pair.Angle());
    EXPECT_TRUE(pair.IsNormalized());
    // The float pair is checked separately because its axis elements are float while its angle is
    // still a double.
    const AxisAngleFloat floatPair;
    EXPECT_EQ((std::vector<float>{1, 0, 0}), vctElements(floatPair.Axis()));
    EXPECT_TRUE((std::is_same<double, std::decay_t<decltype(floatPair.Angle())> >::value))
        << "the angle is a double for both element types";
}

TEST(vctAxisAngleRotation3, OnlyTheAxisIsChecked)
{
    // Angles of 100 and -1e300 lie far outside one turn and still count as normalized, so
    // IsNormalized says nothing about the angle's range.
    EXPECT_TRUE(AxisAngle(Vector3(0.0, 1.0, 0.0), 100.0).IsNormalized());
    EXPECT_TRUE(AxisAngle(Vector3(0.0, 1.0, 0.0), -1e300).IsNormalized());

    // The constructor checks its axis, so tests that need an axis of another length go through
    // FromRaw, which stores without checking.
    vctExpectThrow<std::runtime_error>([] { AxisAngle(Vector3(0.0, 0.0, 2.0), 1.0); }, AxisAngleNotNormalized);
    AxisAngle pair;
    // From stores the values first and checks them afterwards. A caller that catches the exception
    // is left holding the axis of length 2, which the next expectations confirm.
    vctExpectThrow<std::runtime_error>([&] { pair.From(Vector3(0.0, 0.0, 2.0), 1.0); }, AxisAngleNotNormalized);
    EXPECT_EQ((std::vector<double>{0, 0, 2}), vctElements(pair.Axis())) << "From keeps what it was given";
    EXPECT_EQ(1.0, pair.Angle());
    vctExpectThrow<std::runtime_error>([&] { pair.ThrowUnlessIsNormalized(); }, AxisAngleNotNormalized);

    // Strict test, with the element type's tolerance.
    EXPECT_TRUE(AxisAngle().FromRaw(Vector3(0.0, 0.0, 1.0 + 0.5e-9), 0.0).IsNormalized());
    // Together with the line above this brackets the double tolerance: a norm off by 0.5e-9 passes
    // and one off by 2e-9 fails. The float lines below do the same between 0.5e-5 and 2e-5.
    EXPECT_FALSE(AxisAngle().FromRaw(Vector3(0.0, 0.0, 1.0 + 2e-9), 0.0).IsNormalized());
    typedef vctFixedSizeVector<float, 3> Vector3Float;
    EXPECT_TRUE(AxisAngleFloat().FromRaw(Vector3Float(0.0f, 1.0f + 0.5e-5f, 0.0f), 0.0).IsNormalized());
    EXPECT_FALSE(AxisAngleFloat().FromRaw(Vector3Float(0.0f, 1.0f + 2e-5f, 0.0f), 0.0).IsNormalized());
    // With a power of two, 1 + 2^-20 and its square are exact in a double, so the norm differs
    // from 1 by precisely the tolerance passed in. Equality must fail, which a rounded decimal
    // value could not test reliably.
    const double powerOfTwo = std::ldexp(1.0, -20);
    EXPECT_FALSE(AxisAngle().FromRaw(Vector3(1.0 + powerOfTwo, 0.0, 0.0), 0.0).IsNormalized(powerOfTwo));
}

// The angle ends in [0, 2 pi) for every finite input.  A tiny negative angle is the case
// where adding a full turn rounds to exactly 2 pi: it must come out as 0.
TEST(vctAxisAngleRotation3, NormalizationBringsTheAngleIntoOneTurn)
{
    struct Case {
        double angle;
        double expected;
    };
    // Doubles near 2 pi are about 8.9e-16 apart. Adding a turn to -1e-16 moves less than half that
    // step and rounds back to 2 pi, so 0 is expected; -1e-15 moves more than half a step and stays
    // just below 2 pi. For ordinary values, -pi/2 becomes 1.5 pi and 7 becomes about 0.717.
    const Case cases[] = {
        {-cmnPI_2, 1.5 * cmnPI},
        {cmn2PI, 0.0},
        {7.0, 7.0 - cmn2PI},
        {1.5 * cmnPI, 1.5 * cmnPI},
        {0.0, 0.0},
        {-cmn2PI, 0.0},
        {-3.0 * cmn2PI, 0.0},
        {-1e-20, 0.0},
        {-1e-300, 0.0},
        {-std::numeric_limits<double>::denorm_min(), 0.0},
        {-1e-16, 0.0},
        {-1e-15, cmn2PI - 1e-15},
    };
    for (const Case & testCase : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << testCase.angle);
        AxisAngle pair;
        // The axis of length 2 makes each case check both halves of the normalisation: the axis
        // must come out as (0, 0, 1) whatever the angle was.
        pair.FromRaw(Vector3(0.0, 0.0, 2.0), testCase.angle);
        pair.NormalizedSelf();
        EXPECT_EQ((std::vector<double>{0, 0, 1}), vctElements(pair.Axis()));
        EXPECT_EQ(testCase.expected, pair.Angle());
        EXPECT_LE(0.0, pair.Angle());
        // The upper bound is strict, so an angle that rounded to exactly 2 pi would fail here.
        EXPECT_LT(pair.Angle(), cmn2PI);
    }

    // Every angle near a multiple of a full turn, below and above, lands in range.
    for (int turns = -4; turns <= 4; ++turns) {
        // Start at the multiple, walk 64 representable values down, then test 128 values going up,
        // which covers both sides of the boundary. For zero turns these neighbours are the
        // smallest denormal numbers.
        double angle = turns * cmn2PI;
        for (int step = 0; step < 64; ++step) {
            angle = std::nextafter(angle, -std::numeric_limits<double>::infinity());
        }
        for (int step = 0; step < 128; ++step) {
            AxisAngle pair;
            pair.FromRaw(Vector3(1.0, 0.0, 0.0), angle);
            const double normalized = pair.Normalized().Angle();
            // An assertion rather than an expectation, so one bad value ends the test instead of
            // repeating the failure through up to 1152 steps.
            ASSERT_TRUE((0.0 <= normalized) && (normalized < cmn2PI)) << angle << " gives " << normalized;
            angle = std::nextafter(angle, std::numeric_limits<double>::infinity());
        }
    }
}

TEST(vctAxisAngleRotation3, NormalizationOfAZeroAxisFailsAndChangesNothing)
{
    AxisAngle pair;
    // An angle of -1 would change if it were normalised, so finding it intact after the exception
    // shows that the axis is dealt with before the angle is written.
    pair.FromRaw(Vector3(0.0, 0.0, 0.0), -1.0);
    vctExpectThrow<std::runtime_error>([&] { pair.NormalizedSelf(); }, vctQuasiZeroText);
    EXPECT_EQ(-1.0, pair.Angle());
    EXPECT_EQ((std::vector<double>{0, 0, 0}), vctElements(pair.Axis()));
    vctExpectThrow<std::runtime_error>([&] { pair.Normalized(); }, vctQuasiZeroText);

    // Normalized works on a copy.
    pair.FromRaw(Vector3(3.0, 0.0, 4.0), 7.0);
    // The axis (3, 0, 4) has norm 5 and becomes (0.6, 0, 0.8). The source pair is compared
    // afterwards to show that it kept its old values.
    const AxisAngle normalized = pair.Normalized();
    EXPECT_EQ((std::vector<double>{0.6, 0, 0.8}), vctElements(normalized.Axis()));
    EXPECT_EQ(7.0 - cmn2PI, normalized.Angle());
    EXPECT_EQ((std::vector<double>{3, 0, 4}), vctElements(pair.Axis()));
    EXPECT_EQ(7.0, pair.Angle());
}

TEST(vctAxisAngleRotation3, TextAndRawForms)
{
    const AxisAngle pair(Vector3(0.0, 0.6, 0.8), 1.25);
    std::stringstream text;
    text << pair;
    // The axis uses the padded vector form, while the angle follows on its own line without
    // padding or trailing zeros.
    EXPECT_EQ("axis: \n     0.00000     0.600000     0.800000\nangle: \n1.25", text.str());

    std::stringstream columns;
    pair.ToStreamRaw(columns, ',', true, "goal-");
    // The double dash comes from joining two pieces: the prefix "goal-" is extended to
    // "goal-axis-", and the vector then adds "-v0" to it. The angle column takes the prefix
    // directly.
    EXPECT_EQ("goal-axis--v0,goal-axis--v1,goal-axis--v2,goal-angle", columns.str());
    std::stringstream values;
    pair.ToStreamRaw(values, ',');
    EXPECT_EQ("0,0.6,0.8,1.25", values.str());

    // The axis elements, then the angle as a double, also for float pairs.
    std::stringstream bytes;
    pair.SerializeRaw(bytes);
    // Three axis doubles and the angle, 4 x 8 bytes, with no count in front.
    EXPECT_EQ(32u, bytes.str().size());
    AxisAngle readBack;
    readBack.DeSerializeRaw(bytes);
    EXPECT_EQ(vctElements(pair.Axis()), vctElements(readBack.Axis()));
    EXPECT_EQ(1.25, readBack.Angle());

    // 0.1 has no exact binary form, so an angle narrowed to float on the way would not compare
    // equal to the double 0.1 below.
    const AxisAngleFloat floatPair(vctFixedSizeVector<float, 3>(1.0f, 0.0f, 0.0f), 0.1);
    std::stringstream floatBytes;
    floatPair.SerializeRaw(floatBytes);
    // This has to hold before the copy below, which reads eight bytes starting at offset 12.
    ASSERT_EQ(3 * sizeof(float) + sizeof(double), floatBytes.str().size());
    double angle = 0.0;
    std::memcpy(&angle, floatBytes.str().data() + 3 * sizeof(float), sizeof(double));
    EXPECT_EQ(0.1, angle);

    // A short stream fails with the element decoder's error after reading the axis.
    std::stringstream shortBytes(bytes.str().substr(0, 28));
    // The 28 bytes hold the 24 of the axis and only 4 of the 8 that the angle needs, so the axis
    // is complete when the read fails.
    AxisAngle partial;
    vctExpectThrow<std::runtime_error>([&] { partial.DeSerializeRaw(shortBytes); },
                                       "cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = double");
    EXPECT_EQ(vctElements(pair.Axis()), vctElements(partial.Axis()));
}
