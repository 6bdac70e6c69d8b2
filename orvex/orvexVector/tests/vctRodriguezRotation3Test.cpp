// Rodrigues rotations: identity, conversion from axis-angle pairs, length reduction,
// inversion and the equivalence of vectors that describe the same rotation.
#include <vctRodriguezRotation3.h>

#include "vctTestHelpers.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {
// This text belongs to the axis of a pair that is not of unit length; a Rodrigues vector itself
// may have any length.
const char * const RodriguezInputNotNormalized = "vctRodriguezRotation3Base: Input is not normalized";

typedef vctRodriguezRotation3<double> Rodriguez;
typedef vctRodriguezRotation3<float> RodriguezFloat;
typedef vctAxisAngleRotation3<double> AxisAngle;
typedef vctFixedSizeVector<double, 3> Vector3;
}

// With no room for a flag or cached angle, the vector's length is the sole record of the angle.
static_assert(sizeof(Rodriguez) == 3 * sizeof(double), "a Rodrigues rotation is its three elements");

TEST(vctRodriguezRotation3, DefaultIsTheZeroVector)
{
    EXPECT_EQ((std::vector<double>{0, 0, 0}), vctElements(Rodriguez()));
    EXPECT_EQ((std::vector<float>{0, 0, 0}), vctElements(RodriguezFloat()));
    EXPECT_EQ(&Rodriguez::Identity(), &Rodriguez::Identity());
    EXPECT_EQ((std::vector<double>{1, 2, 3}), vctElements(Rodriguez(1.0, 2.0, 3.0)));
    Rodriguez rotation;
    // The length of (4, 5, 6) is about 8.77, more than one turn, yet From neither refuses nor
    // reduces it.
    EXPECT_EQ((std::vector<double>{4, 5, 6}), vctElements(rotation.From(4.0, 5.0, 6.0)));
    EXPECT_EQ((std::vector<double>{-4, 5, 6}), vctElements(rotation.FromRaw(-4.0, 5.0, 6.0)));
}

TEST(vctRodriguezRotation3, FromAxisAngleScalesTheAxisByTheAngle)
{
    Rodriguez rotation;
    rotation.FromRaw(AxisAngle(Vector3(0.0, 0.0, 1.0), cmnPI_2));
    EXPECT_EQ((std::vector<double>{0, 0, cmnPI_2}), vctElements(rotation));
    rotation.FromRaw(AxisAngle(Vector3(0.0, 0.0, 1.0), -1.0));
    EXPECT_EQ((std::vector<double>{0, 0, -1}), vctElements(rotation));
    rotation.From(AxisAngle(Vector3(0.6, 0.8, 0.0), 2.0));
    // Each axis component is multiplied by the angle: 0.6 * 2 = 1.2 and 0.8 * 2 = 1.6.
    EXPECT_EQ((std::vector<double>{1.2, 1.6, 0}), vctElements(rotation));

    // The axis is used as given by FromRaw, refused by From, normalised by FromNormalized.
    AxisAngle longAxis;
    // FromRaw stores the axis of length 2 unchecked. The three conversions below then give 2 * 3 =
    // 6, an exception, and 1 * 3 = 3.
    longAxis.FromRaw(Vector3(0.0, 2.0, 0.0), 3.0);
    rotation.FromRaw(longAxis);
    EXPECT_EQ((std::vector<double>{0, 6, 0}), vctElements(rotation));
    vctExpectThrow<std::runtime_error>([&] { rotation.From(longAxis); }, RodriguezInputNotNormalized);
    // The pair is checked before anything is stored, so the refused conversion leaves the previous
    // vector in place.
    EXPECT_EQ((std::vector<double>{0, 6, 0}), vctElements(rotation));
    rotation.FromNormalized(longAxis);
    EXPECT_EQ((std::vector<double>{0, 3, 0}), vctElements(rotation));
    longAxis.FromRaw(Vector3(0.0, 0.0, 0.0), 3.0);
    vctExpectThrow<std::runtime_error>([&] { rotation.FromNormalized(longAxis); }, vctQuasiZeroText);
    // The zero axis fails to normalise before the rotation is written, so the earlier result
    // survives here too.
    EXPECT_EQ((std::vector<double>{0, 3, 0}), vctElements(rotation));

    // The float rotation multiplies by the angle rounded to float.
    const double angle = 0.1;
    RodriguezFloat floatRotation;
    floatRotation.FromRaw(vctAxisAngleRotation3<float>(vctFixedSizeVector<float, 3>(0.0f, 0.6f, 0.8f), angle));
    // The expected value repeats the rounding: multiplying in double and rounding afterwards could
    // differ in the last bit.
    EXPECT_EQ(0.6f * static_cast<float>(angle), floatRotation.Y());
    EXPECT_EQ(0.8f * static_cast<float>(angle), floatRotation.Z());
}

TEST(vctRodriguezRotation3, NormalizationLimitsTheLengthToOneTurn)
{
    // Every length describes a rotation, so even 100 radians passes the check. IsNormalized
    // therefore does not tell whether the length is within one turn.
    EXPECT_TRUE(Rodriguez(100.0, 0.0, 0.0).IsNormalized());
    EXPECT_NO_THROW(Rodriguez(100.0, 0.0, 0.0).ThrowUnlessIsNormalized());

    Rodriguez rotation(3.0 * cmnPI, 0.0, 0.0);
    rotation.NormalizedSelf();
    // Taking 2 pi from 3 pi leaves pi, apart from rounding.
    EXPECT_NEAR(cmnPI, rotation.X(), 1e-15);
    EXPECT_EQ(0.0, rotation.Y());

    const Rodriguez fullTurn(cmn2PI, 0.0, 0.0);
    EXPECT_EQ(vctElements(fullTurn), vctElements(fullTurn.Normalized())) << "a length of exactly 2 pi stays";
    // The zero vector is the identity and stays as it is, whereas a zero quaternion makes
    // normalisation throw.
    EXPECT_EQ((std::vector<double>{0, 0, 0}), vctElements(Rodriguez().NormalizedSelf()));

    // Direction kept, length reduced.
    const double length = 3.0 * cmn2PI + 0.75;
    rotation.FromNormalized(0.0, -0.8 * length, -0.6 * length);
    EXPECT_EQ(0.0, rotation.X());
    EXPECT_NEAR(-0.6, rotation.Y(), 1e-13);
    EXPECT_NEAR(-0.45, rotation.Z(), 1e-13);
    const Rodriguez other(0.0, 9.0, 0.0);
    rotation.FromNormalized(other);
    EXPECT_NEAR(9.0 - cmn2PI, rotation.Y(), 1e-15);
    // FromNormalized reduces its own copy, 9 - 2 pi or about 2.717, and leaves the source alone.
    EXPECT_EQ(9.0, other.Y());
}

TEST(vctRodriguezRotation3, InverseNegatesTheVector)
{
    EXPECT_EQ((std::vector<double>{-1, -2, -3}), vctElements(Rodriguez(1.0, 2.0, 3.0).Inverse()));
    Rodriguez rotation(1.0, -2.0, 3.0);
    // Negation keeps the axis line and the angle but turns the other way, so no reduction or check
    // is involved.
    rotation.InverseSelf();
    EXPECT_EQ((std::vector<double>{-1, 2, -3}), vctElements(rotation));
    Rodriguez inverse;
    inverse.InverseOf(rotation);
    EXPECT_EQ((std::vector<double>{1, -2, 3}), vctElements(inverse));
    // Negating zero may yield -0.0, which compares equal to 0.
    EXPECT_EQ((std::vector<double>{0, 0, 0}), vctElements(Rodriguez().InverseSelf()));
}

TEST(vctRodriguezRotation3, EquivalenceComparesRotationsNotVectors)
{
    struct Case {
        const char * name;
        Rodriguez first;
        Rodriguez second;
        bool equivalent;
    };
    // Vectors along one line match when their signed lengths differ by whole turns. For 0.5 and
    // 0.5 - 2 pi, about -5.783, the second turns 5.783 about -z, which ends where 0.5 about z
    // does.
    const Case cases[] = {
        {"both identity", Rodriguez(0.0, 0.0, 0.0), Rodriguez(0.0, 0.0, 0.0), true},
        {"identity and a turn", Rodriguez(0.0, 0.0, 0.0), Rodriguez(0.1, 0.0, 0.0), false},
        {"half turns about opposite axes", Rodriguez(cmnPI, 0.0, 0.0), Rodriguez(-cmnPI, 0.0, 0.0), true},
        {"one turn more", Rodriguez(cmn2PI + 0.1, 0.0, 0.0), Rodriguez(0.1, 0.0, 0.0), true},
        {"other axis", Rodriguez(0.1, 0.0, 0.0), Rodriguez(0.0, 0.1, 0.0), false},
        {"phi about n and 2 pi - phi about -n", Rodriguez(0.0, 0.0, 0.5), Rodriguez(0.0, 0.0, 0.5 - cmn2PI), true},
        {"same axis, other angle", Rodriguez(0.0, 0.3, 0.0), Rodriguez(0.0, 0.4, 0.0), false},
        {"opposite axis, same angle", Rodriguez(0.0, 0.3, 0.0), Rodriguez(0.0, -0.3, 0.0), false},
    };
    for (const Case & testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Both orders are tried because the answer must not depend on which vector is the
        // reference. The tolerance of 1e-9 absorbs the rounding from adding or removing a turn.
        EXPECT_EQ(testCase.equivalent, testCase.first.AlmostEquivalent(testCase.second, 1e-9));
        EXPECT_EQ(testCase.equivalent, testCase.second.AlmostEquivalent(testCase.first, 1e-9));
    }
}
