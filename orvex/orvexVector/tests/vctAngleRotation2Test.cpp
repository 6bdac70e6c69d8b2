// Plane rotations as one angle: construction from matrices, normalisation into [0, 2 pi),
// the normalisation test, text and raw forms.
#include <vctAngleRotation2.h>
#include <vctMatrixRotation2.h>

#include "vctTestHelpers.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

TEST(vctAngleRotation2, ConstructionFromMatricesOfEitherElementType)
{
    // A default-constructed rotation is the zero angle.
    EXPECT_EQ(0.0, vctAngleRotation2().Angle());

    vctMatrixRotation2<double> rotation;
    // Twice a quarter-turn matrix. The common factor 2 cancels in the arc tangent, so both values
    // of the flag must give -pi/2.
    rotation.FromRaw(0.0, -2.0, 2.0, 0.0);
    EXPECT_DOUBLE_EQ(-cmnPI / 2.0, vctAngleRotation2(rotation, false).Angle());
    EXPECT_DOUBLE_EQ(-cmnPI / 2.0, vctAngleRotation2(rotation, true).Angle());

    // The float arc tangent, rounded to float, then widened.
    vctMatrixRotation2<float> single;
    // The second row is zero, so this is no rotation matrix. The tiny positive 1e-30 beside -1
    // puts the raw angle at +pi and not at -pi.
    single.FromRaw(-1.0f, 1e-30f, 0.0f, 0.0f);
    // Exact equality holds only if the angle was rounded to float: float pi is about 3.14159274,
    // some 8.7e-8 above the double value.
    EXPECT_EQ(static_cast<double>(static_cast<float>(cmnPI)), vctAngleRotation2(single, false).Angle());
    // Normalised first: the float pi lies beyond pi, so its matrix reads back as -pi.
    const double normalizedAngle = vctAngleRotation2(single.Normalized(), false).Angle();
    EXPECT_NEAR(-cmnPI, normalizedAngle, 1e-6);
    // A round trip through float that changes nothing shows that this angle too was computed in
    // the matrix's element type.
    EXPECT_EQ(normalizedAngle, static_cast<double>(static_cast<float>(normalizedAngle)));
    // Passing true must match normalising a copy of the matrix first, to the last bit.
    EXPECT_EQ(normalizedAngle, vctAngleRotation2(single, true).Angle());

    vctAngleRotation2 angle;
    angle.FromRaw(rotation);
    EXPECT_DOUBLE_EQ(-cmnPI / 2.0, angle.Angle());
    angle.FromNormalized(single);
    EXPECT_EQ(normalizedAngle, angle.Angle());
}

// Mend: the normalised angle stays in [0, 2 pi); a remainder so small that adding a turn
// rounds to 2 pi (which the plain rule returned) gives 0.
TEST(vctAngleRotation2, NormalizedSelfBringsTheAngleIntoOneTurn)
{
    const double turn = 2.0 * cmnPI;
    struct Case {
        double angle, normalized;
    };
    // The results are compared exactly, so the expected values use the same remainder and sum. For
    // example -7 leaves about -0.717, and adding a turn gives about 5.566.
    const Case cases[] = {
        {0.0, 0.0}, {1.0, 1.0}, {7.0, 7.0 - turn}, {-1.0, turn - 1.0}, {turn, 0.0},
        {3.0 * turn + 0.5, std::fmod(3.0 * turn + 0.5, turn)}, {-7.0, std::fmod(-7.0, turn) + turn},
        {-1e-20, 0.0}, {-1e-300, 0.0}, {-std::numeric_limits<double>::denorm_min(), 0.0},
    };
    for (const Case & test : cases) {
        vctAngleRotation2 angle(test.angle);
        // Taken before NormalizedSelf changes the angle, so the copy and the in-place result are
        // tested independently.
        const vctAngleRotation2 copy = angle.Normalized();
        EXPECT_EQ(test.angle, angle.Angle()) << "Normalized leaves the original alone";
        EXPECT_EQ(&angle, &angle.NormalizedSelf());
        EXPECT_EQ(test.normalized, angle.Angle()) << test.angle;
        EXPECT_EQ(test.normalized, copy.Angle()) << test.angle;
    }
    // The smallest negative remainder whose sum with a turn stays below it.
    const double justBelow = std::nextafter(turn, 0.0) - turn;
    vctAngleRotation2 angle(justBelow);
    angle.NormalizedSelf();
    // Doubles just below 2 pi are about 8.9e-16 apart, so this sum is exactly the last double
    // before a full turn and must not be replaced by 0.
    EXPECT_EQ(turn + justBelow, angle.Angle());
    EXPECT_LT(angle.Angle(), turn);
    // Nine values, each a third of the one before, cross the point near -4.4e-16 where the sum
    // starts to round to a full turn, so both outcomes are covered.
    for (double negative = -1e-14; negative < -1e-18; negative /= 3.0) {
        angle.Angle() = negative;
        angle.NormalizedSelf();
        EXPECT_LE(0.0, angle.Angle()) << negative;
        EXPECT_LT(angle.Angle(), turn) << negative;
    }
    angle.Angle() = std::numeric_limits<double>::quiet_NaN();
    // The remainder of a NaN is NaN and comparisons with it are false, so neither correction
    // applies.
    EXPECT_TRUE(std::isnan(angle.NormalizedSelf().Angle()));
}

// Mend: a non-finite angle is no rotation, whatever the tolerance; every finite one is.
TEST(vctAngleRotation2, OnlyFiniteAnglesAreNormalized)
{
    for (const double value : {0.0, -1.0, 7.0, 1e300, -1e300}) {
        EXPECT_TRUE(vctAngleRotation2(value).IsNormalized()) << value;
        // A zero tolerance must still accept a finite angle, since there is no norm whose error
        // could be measured.
        EXPECT_TRUE(vctAngleRotation2(value).IsNormalized(0.0)) << value;
    }
    for (const double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(vctAngleRotation2(value).IsNormalized()) << value;
        EXPECT_FALSE(vctAngleRotation2(value).IsNormalized(1e300)) << value;
    }
}

TEST(vctAngleRotation2, TextFormUsesTheStreamFormatting)
{
    std::ostringstream text;
    // Three significant digits, so 1.23456 prints as 1.23.
    text.precision(3);
    text << vctAngleRotation2(1.23456);
    EXPECT_EQ("Angle: \n1.23", text.str());
    EXPECT_EQ("Angle: \n1.23", [] { std::ostringstream s; s.precision(3); vctAngleRotation2(1.23456).ToStream(s); return s.str(); }());
}

TEST(vctAngleRotation2, ColumnFormIsTheAngleAlone)
{
    std::ostringstream names;
    // With the flag true only the column name is written, prefixed and without the value; a single
    // column needs no delimiter.
    vctAngleRotation2(0.5).ToStreamRaw(names, ',', true, "turn-");
    EXPECT_EQ("turn-angle", names.str());
    std::ostringstream values;
    values.precision(3);
    vctAngleRotation2(1.23456).ToStreamRaw(values, ',');
    EXPECT_EQ("1.23", values.str());
}

TEST(vctAngleRotation2, RawFormIsTheEightBytesOfTheAngle)
{
    const double value = -2.5;
    std::stringstream stream;
    vctAngleRotation2(value).SerializeRaw(stream);
    const std::string bytes = stream.str();
    ASSERT_EQ(8u, bytes.size());
    // The bytes are the double's own memory image, with no conversion of byte order.
    EXPECT_EQ(0, std::memcmp(bytes.data(), &value, 8));

    // Starts from a different value, so the equality below can only come from the read.
    vctAngleRotation2 read(1.0);
    read.DeSerializeRaw(stream);
    EXPECT_EQ(value, read.Angle());

    // Five of the eight bytes make the read fall short, which must throw and name the element
    // type.
    std::istringstream truncated(bytes.substr(0, 5));
    vctExpectThrow<std::runtime_error>([&] { read.DeSerializeRaw(truncated); },
                                       "cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = double");
}
