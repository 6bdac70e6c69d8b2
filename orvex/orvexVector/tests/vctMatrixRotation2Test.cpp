// Plane rotations as 2x2 matrices: sign convention, conversions with the angle form,
// normalisation test and re-normalisation, inversion, composition and their refusals.
#include <vctMatrixRotation2.h>
#include <vctAngleRotation2.h>

#include "vctTestHelpers.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <stdexcept>
#include <future>
#include <utility>
#include <type_traits>
#include <vector>

namespace {
// The first text is thrown when stored elements fail the test, the second when an angle is refused
// before anything is stored. Matching the text tells the tests which of the two checks fired.
const char * const Rotation2NotNormalized = "vctMatrixRotation2Base: This rotation is not normalized";
const char * const Rotation2InputNotNormalized = "vctMatrixRotation2Base: Input is not normalized";

typedef vctMatrixRotation2<double> Rotation2;

// Callers name the element type explicitly: with bare literals such as (1, 0, 0, 1) it would be
// deduced as int, and a vector of int does not compare with the vector of double or float from
// vctRowOrder.
template <class _elementType>
std::vector<_elementType> Elements(_elementType e00, _elementType e01, _elementType e10, _elementType e11)
{
    return std::vector<_elementType>{e00, e01, e10, e11};
}

// Goes through the one-argument constructor, which is the checked form, so the angle must be
// finite: a not-a-number or infinite angle throws here.
Rotation2 RotationOf(double angle)
{
    return Rotation2(vctAngleRotation2(angle));
}
}

// Four elements and nothing else: a virtual function or an extra member would enlarge the object
// and fail the build here.
static_assert(sizeof(vctMatrixRotation2<double>) == 4 * sizeof(double), "a rotation is its four elements");
static_assert(sizeof(vctMatrixRotation2<float>) == 4 * sizeof(float), "a rotation is its four elements");
static_assert(std::is_trivially_copyable<vctMatrixRotation2<double> >::value, "bitwise copies are valid");
// The third and fourth arguments are the strides: 2 elements from one row to the next and 1 from
// one column to the next, so element (1, 0) is the third in memory.
static_assert(std::is_base_of<vctFixedSizeMatrixBase<2, 2, 2, 1, double, double[4]>, Rotation2>::value,
              "row-major 2x2 storage");

// Holds no state; it exists so that each typed test below runs once for double and once for float,
// with TypeParam as the element type.
template <class _elementType>
class vctMatrixRotation2ElementTypeTest : public ::testing::Test {};
typedef ::testing::Types<double, float> ElementTypes;
TYPED_TEST_SUITE(vctMatrixRotation2ElementTypeTest, ElementTypes);

TYPED_TEST(vctMatrixRotation2ElementTypeTest, StartsAsTheSharedIdentity)
{
    typedef vctMatrixRotation2<TypeParam> RotationType;
    const RotationType rotation;
    const RotationType & identity = RotationType::Identity();
    // Equal addresses show that both calls return the same object, not two equal copies.
    EXPECT_EQ(&identity, &RotationType::Identity());
    EXPECT_EQ(Elements<TypeParam>(1, 0, 0, 1), vctRowOrder(identity));
    EXPECT_EQ(vctRowOrder(identity), vctRowOrder(rotation));
    EXPECT_TRUE(identity.IsNormalized());
    // With a tolerance of 0 a difference of 0 must still pass, so the comparison has to include
    // its limit.
    EXPECT_TRUE(rotation.AlmostEquivalent(rotation, TypeParam(0)));
}

// Element (0, 1) holds +sin a, element (1, 0) holds -sin a, in both directions.
TYPED_TEST(vctMatrixRotation2ElementTypeTest, QuarterTurnSignConvention)
{
    typedef vctMatrixRotation2<TypeParam> RotationType;
    RotationType rotation;
    rotation.FromRaw(vctAngleRotation2(cmnPI / 2.0));
    // The cosine of the double nearest to pi/2 is about 6.1e-17, not 0. Taking it in double and
    // then narrowing it gives the value the rotation is expected to store, so the comparison below
    // can be exact for float too.
    const TypeParam cosine = static_cast<TypeParam>(std::cos(cmnPI / 2.0));
    EXPECT_EQ(Elements<TypeParam>(cosine, 1, -1, cosine), vctRowOrder(rotation));
    EXPECT_NEAR(6.1e-17, static_cast<double>(rotation.Element(0, 0)), 1e-18);
    // The angle is read back in the element type and then widened. For float this is pi/2 rounded
    // to float, which differs from the double constant, hence the cast to TypeParam and back.
    EXPECT_EQ(static_cast<double>(static_cast<TypeParam>(cmnPI / 2.0)), vctAngleRotation2(rotation, false).Angle());
    EXPECT_TRUE(rotation.IsNormalized());
}

TYPED_TEST(vctMatrixRotation2ElementTypeTest, FloatAngleIsTheFloatArcTangent)
{
    vctMatrixRotation2<TypeParam> rotation;
    // Element (0, 1) is the sine and (0, 0) the cosine, so the angle is atan2(0.8, 0.6). The call
    // below picks the overload of the element type; a double arc tangent would differ from the
    // float one in the low digits.
    rotation.FromRaw(TypeParam(0.6), TypeParam(0.8), TypeParam(-0.8), TypeParam(0.6));
    const TypeParam expected = std::atan2(TypeParam(0.8), TypeParam(0.6));
    EXPECT_EQ(static_cast<double>(expected), vctAngleRotation2(rotation, false).Angle());
}

TYPED_TEST(vctMatrixRotation2ElementTypeTest, IsNormalizedPassesEachTestUpToTheTolerance)
{
    typedef vctMatrixRotation2<TypeParam> RotationType;
    // 0.25, 1.25 and 1/1024 have exact binary values in float and double, so a case meant to lie
    // on the limit really does, and the step beyond it is not lost in rounding.
    const TypeParam tolerance = TypeParam(0.25);
    const TypeParam above = TypeParam(1.25) + TypeParam(1.0 / 1024.0);
    // About 0.968, which gives the column (0.25, 0.968) a norm of 1. The dot product with (1, 0)
    // is then the one quantity near its limit in the last three cases.
    const TypeParam farSide = static_cast<TypeParam>(std::sqrt(1.0 - 0.0625));
    struct Case {
        TypeParam e00, e01, e10, e11;
        bool normalized;
    };
    // Each row moves one quantity away from the identity, so a wrong result points to one of the
    // three tests: norm of column 0, norm of column 1, or their dot product.
    const Case cases[] = {
        {TypeParam(1.25), 0, 0, 1, true},           // column 0 norm exactly 1 + t
        {above, 0, 0, 1, false},
        {1, 0, 0, TypeParam(0.75), true},           // column 1 norm exactly 1 - t
        {1, 0, 0, TypeParam(0.75) - TypeParam(1.0 / 1024.0), false},
        {1, TypeParam(0.25), 0, farSide, true},     // dot product exactly t
        {1, TypeParam(0.25) + TypeParam(1.0 / 1024.0), 0, farSide, false},
        {1, TypeParam(-0.25), 0, farSide, true},    // dot product exactly -t
    };
    for (const Case & test : cases) {
        RotationType rotation;
        rotation.FromRaw(test.e00, test.e01, test.e10, test.e11);
        EXPECT_EQ(test.normalized, rotation.IsNormalized(tolerance))
            << test.e00 << " " << test.e01 << " " << test.e10 << " " << test.e11;
    }
    // The default tolerance is the element type's.
    RotationType slightlyLong;
    const TypeParam defaultTolerance = cmnTypeTraits<TypeParam>::Tolerance();
    // Tries 4 and 8 times the tolerance rather than the limit itself, because 1 + t for the
    // default t may round to either side of it.
    slightlyLong.FromRaw(TypeParam(1) + 4 * defaultTolerance, 0, 0, 1);
    EXPECT_FALSE(slightlyLong.IsNormalized());
    EXPECT_TRUE(slightlyLong.IsNormalized(8 * defaultTolerance));
}

// Mend: a not-a-number element used to pass every test (no comparison with it is true);
// it now makes the rotation not normalised, and the checked forms refuse it.
TYPED_TEST(vctMatrixRotation2ElementTypeTest, NotANumberIsNotNormalized)
{
    typedef vctMatrixRotation2<TypeParam> RotationType;
    const TypeParam nan = std::numeric_limits<TypeParam>::quiet_NaN();
    // Goes through all four positions, so that each element is shown to reach at least one of the
    // norms or the dot product.
    for (std::size_t index = 0; index < 4; ++index) {
        TypeParam elements[4] = {1, 0, 0, 1};
        elements[index] = nan;
        RotationType rotation;
        rotation.FromRaw(elements[0], elements[1], elements[2], elements[3]);
        EXPECT_FALSE(rotation.IsNormalized()) << "NaN at " << index;
        // Even the largest finite tolerance must not accept it: a not-a-number is not a distance
        // that a wider tolerance could cover.
        EXPECT_FALSE(rotation.IsNormalized(std::numeric_limits<TypeParam>::max())) << "NaN at " << index;
        vctExpectThrow<std::runtime_error>([&] { rotation.ThrowUnlessIsNormalized(); }, Rotation2NotNormalized);
        vctExpectThrow<std::runtime_error>([&] { RotationType(elements[0], elements[1], elements[2], elements[3]); },
                                           Rotation2NotNormalized);
    }
}

TYPED_TEST(vctMatrixRotation2ElementTypeTest, CheckedElementsKeepWhatWasRefused)
{
    typedef vctMatrixRotation2<TypeParam> RotationType;
    RotationType rotation;
    // The element form stores first and tests afterwards, so the refused 1, 2, 3, 4 are in the
    // rotation after the throw. A caller that catches the exception still holds a matrix that is
    // no rotation.
    vctExpectThrow<std::runtime_error>([&] { rotation.From(1, 2, 3, 4); }, Rotation2NotNormalized);
    EXPECT_EQ(Elements<TypeParam>(1, 2, 3, 4), vctRowOrder(rotation));

    // The fifth argument selects the treatment: left out, the elements are tested; false stores
    // them as given; true re-normalises them. Twice the identity is thus refused, kept as 2, 0, 0,
    // 2, or turned into the identity.
    vctExpectThrow<std::runtime_error>([] { RotationType(2, 0, 0, 2); }, Rotation2NotNormalized);
    const RotationType raw(2, 0, 0, 2, false);
    EXPECT_EQ(Elements<TypeParam>(2, 0, 0, 2), vctRowOrder(raw));
    const RotationType normalized(2, 0, 0, 2, true);
    EXPECT_EQ(Elements<TypeParam>(1, 0, 0, 1), vctRowOrder(normalized));

    // Both columns, (0, -1) and (1, 0), have norm 1 and their dot product is 0, so the checked
    // form accepts them and stores them unchanged.
    const RotationType quarter(0, 1, -1, 0);
    EXPECT_EQ(Elements<TypeParam>(0, 1, -1, 0), vctRowOrder(quarter));
}

// Rebuilt from the first row's angle; the second row never counts.
TYPED_TEST(vctMatrixRotation2ElementTypeTest, NormalizedSelfKeepsTheDirectionOfTheFirstRow)
{
    typedef vctMatrixRotation2<TypeParam> RotationType;
    const double angle = 0.7;
    const TypeParam c = static_cast<TypeParam>(std::cos(angle));
    const TypeParam s = static_cast<TypeParam>(std::sin(angle));
    // Rebuilding goes through an angle and back, which rounds, so the elements are compared within
    // a few tolerances and not exactly.
    const TypeParam tolerance = 4 * cmnTypeTraits<TypeParam>::Tolerance();
    struct Case {
        std::vector<TypeParam> input, expected;
    };
    // Doubling the first row leaves its angle at 0.7. A zero first row has angle 0 and gives the
    // identity, whatever the second row holds. The row (-3, 0) has angle pi, hence -1 on the
    // diagonal; the sine of the rounded pi is merely close to 0.
    const Case cases[] = {
        {Elements<TypeParam>(2 * c, 2 * s, -2 * s, 2 * c), Elements<TypeParam>(c, s, -s, c)},
        {Elements<TypeParam>(0, 0, 0, 0), Elements<TypeParam>(1, 0, 0, 1)},
        {Elements<TypeParam>(0, 0, 5, -3), Elements<TypeParam>(1, 0, 0, 1)},
        {Elements<TypeParam>(c, s, 7, 7), Elements<TypeParam>(c, s, -s, c)},
        {Elements<TypeParam>(-3, 0, 0, 0), Elements<TypeParam>(-1, 0, 0, -1)},
    };
    for (const Case & test : cases) {
        RotationType rotation;
        rotation.FromRaw(test.input[0], test.input[1], test.input[2], test.input[3]);
        const RotationType copy = rotation.Normalized();
        EXPECT_EQ(test.input, vctRowOrder(rotation)) << "Normalized leaves the original alone";
        rotation.NormalizedSelf();
        // Exact equality: the copying and the in-place form must give the same elements, not just
        // close ones.
        EXPECT_EQ(vctRowOrder(rotation), vctRowOrder(copy));
        for (std::size_t index = 0; index < 4; ++index) {
            EXPECT_NEAR(test.expected[index], rotation.at(index), tolerance) << "element " << index;
        }
        EXPECT_TRUE(rotation.IsNormalized());

        // Both FromNormalized forms, from four elements and from another rotation, must match
        // storing raw and then normalising in place. The source goes through FromRaw because the
        // checked form would refuse most of these inputs.
        RotationType fromNormalized;
        fromNormalized.FromNormalized(test.input[0], test.input[1], test.input[2], test.input[3]);
        EXPECT_EQ(vctRowOrder(rotation), vctRowOrder(fromNormalized));
        RotationType source;
        source.FromRaw(test.input[0], test.input[1], test.input[2], test.input[3]);
        fromNormalized.FromNormalized(source);
        EXPECT_EQ(vctRowOrder(rotation), vctRowOrder(fromNormalized));
    }
}

TYPED_TEST(vctMatrixRotation2ElementTypeTest, InversionTransposes)
{
    typedef vctMatrixRotation2<TypeParam> RotationType;
    RotationType rotation;
    // Four different elements show which one went where. A true plane rotation has equal diagonal
    // elements and opposite off-diagonal ones, so it would hide some mix-ups. The inversion makes
    // no test, so this matrix is accepted.
    rotation.FromRaw(1, 2, 3, 4);
    const RotationType inverse = rotation.Inverse();
    EXPECT_EQ(Elements<TypeParam>(1, 3, 2, 4), vctRowOrder(inverse));
    RotationType target;
    target.InverseOf(rotation);
    EXPECT_EQ(vctRowOrder(inverse), vctRowOrder(target));
    rotation.InverseSelf();
    EXPECT_EQ(vctRowOrder(inverse), vctRowOrder(rotation));
    // The second transposition brings back the first values exactly, as elements are moved and
    // nothing is computed.
    rotation.InverseSelf();
    EXPECT_EQ(Elements<TypeParam>(1, 2, 3, 4), vctRowOrder(rotation));
    // Inverting a rotation into itself transposes it rather than copying half-written elements.
    rotation.InverseOf(rotation);
    EXPECT_EQ(vctRowOrder(inverse), vctRowOrder(rotation));
}

TYPED_TEST(vctMatrixRotation2ElementTypeTest, CompositionAddsAngles)
{
    typedef vctMatrixRotation2<TypeParam> RotationType;
    const TypeParam tolerance = 4 * cmnTypeTraits<TypeParam>::Tolerance();
    // 0.4 + 1.1 = 1.5 and 1.1 - 0.4 = 0.7. Plane rotations commute, so these angles cannot reveal
    // swapped operands in a plain product; the scaling matrix further down does that.
    const RotationType first(vctAngleRotation2(0.4));
    const RotationType second(vctAngleRotation2(1.1));
    const RotationType sum(vctAngleRotation2(1.5));
    const RotationType difference(vctAngleRotation2(0.7));

    EXPECT_TRUE((first * second).AlmostEquivalent(sum, tolerance));
    EXPECT_TRUE(first.ApplyTo(second).AlmostEquivalent(sum, tolerance));
    RotationType output;
    first.ApplyTo(second, output);
    EXPECT_TRUE(output.AlmostEquivalent(sum, tolerance));

    // transpose(first) * second: rotate by second, then back by first.
    EXPECT_TRUE(first.ApplyInverseTo(second).AlmostEquivalent(difference, tolerance));
    first.ApplyInverseTo(second, output);
    EXPECT_TRUE(output.AlmostEquivalent(difference, tolerance));

    // this * input: with a non-rotation operand the order shows.
    RotationType scale;
    // Stored raw, because a first column of norm 2 would be refused. The quarter turn times this
    // doubles the first column, giving 0, 1, -2, 0; in the other order the first row is doubled,
    // giving 0, 2, -1, 0.
    scale.FromRaw(2, 0, 0, 1);
    const RotationType quarter(0, 1, -1, 0);
    EXPECT_EQ(Elements<TypeParam>(0, 1, -2, 0), vctRowOrder(quarter * scale));
    EXPECT_EQ(Elements<TypeParam>(0, 2, -1, 0), vctRowOrder(scale * quarter));
    EXPECT_EQ(Elements<TypeParam>(0, -1, 2, 0), vctRowOrder(quarter.ApplyInverseTo(scale)));

    EXPECT_TRUE(first.ApplyTo(first.Inverse()).AlmostEquivalent(RotationType::Identity(), tolerance));
    // The rotation may be its own input here since the result goes to a separate output. The forms
    // that return the product refuse this, as the death test shows.
    first.ApplyInverseTo(first, output);
    EXPECT_TRUE(output.AlmostEquivalent(RotationType::Identity(), tolerance));
}

TYPED_TEST(vctMatrixRotation2ElementTypeTest, ProductIntoItselfIsRefusedBeforeWriting)
{
    typedef vctMatrixRotation2<TypeParam> RotationType;
    RotationType rotation;
    rotation.FromRaw(1, 2, 3, 4);
    const RotationType other(vctAngleRotation2(0.3));
    // Here the output is the rotation itself, which is still needed as a factor while results are
    // written. This is refused with an exception, whereas an input equal to the output ends in an
    // assertion.
    vctExpectThrow<std::runtime_error>([&] { rotation.ApplyTo(other, rotation); }, vctAliasingText);
    EXPECT_EQ(Elements<TypeParam>(1, 2, 3, 4), vctRowOrder(rotation));
    vctExpectThrow<std::runtime_error>([&] { rotation.ApplyInverseTo(other, rotation); }, vctAliasingText);
    EXPECT_EQ(Elements<TypeParam>(1, 2, 3, 4), vctRowOrder(rotation));
}

TYPED_TEST(vctMatrixRotation2ElementTypeTest, AlmostEquivalentComparesTheLargestDifference)
{
    typedef vctMatrixRotation2<TypeParam> RotationType;
    const RotationType rotation(0, 1, -1, 0);
    RotationType moved(rotation);
    EXPECT_TRUE(rotation.AlmostEquivalent(moved, TypeParam(0)));
    // Changes one element from 0 to -0.5, so the largest difference is 0.5: above 0.25, equal to
    // 0.5 and far above the default tolerance. The changed matrix is no rotation, and the
    // comparison does not object.
    moved.Element(1, 1) = TypeParam(-0.5);
    EXPECT_FALSE(rotation.AlmostEquivalent(moved, TypeParam(0.25)));
    EXPECT_TRUE(rotation.AlmostEquivalent(moved, TypeParam(0.5)));
    EXPECT_FALSE(rotation.AlmostEquivalent(moved));
}

// The raw forms are those of the 2x2 matrix: four elements in row order, no header.
TYPED_TEST(vctMatrixRotation2ElementTypeTest, RawFormsAreThoseOfTheMatrix)
{
    typedef vctMatrixRotation2<TypeParam> RotationType;
    RotationType rotation;
    rotation.FromRaw(1, 2, 3, 4);
    std::stringstream bytes;
    rotation.SerializeRaw(bytes);
    // The expected bytes are taken from an array in memory, so the comparison holds for the byte
    // order of whatever machine runs it.
    const TypeParam expected[4] = {1, 2, 3, 4};
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(expected), sizeof(expected)), bytes.str());
    RotationType read;
    read.DeSerializeRaw(bytes);
    EXPECT_EQ(Elements<TypeParam>(1, 2, 3, 4), vctRowOrder(read));

    std::ostringstream header;
    // With true as the third argument only the column names are written, each made of the prefix,
    // the row and the column; the values 1 to 4 do not appear.
    rotation.ToStreamRaw(header, ',', true, "r");
    EXPECT_EQ("r-m0_0,r-m0_1,r-m1_0,r-m1_1", header.str());
}

TEST(vctMatrixRotation2, AngleRoundTripRemovesWholeTurns)
{
    struct Case {
        double angle, readBack;
    };
    // Angles come back between -pi and pi: 7 loses one turn and reads 0.717, 20 loses three and
    // reads 1.150, and 1.5 pi reads -0.5 pi. The double nearest to pi has a tiny positive sine, so
    // it reads back as +pi and not -pi.
    const Case cases[] = {
        {0.0, 0.0}, {0.5, 0.5}, {-0.5, -0.5}, {3.0, 3.0}, {-3.0, -3.0}, {cmnPI, cmnPI},
        {7.0, 7.0 - 2.0 * cmnPI}, {-7.0, -7.0 + 2.0 * cmnPI}, {1.5 * cmnPI, -0.5 * cmnPI}, {20.0, 20.0 - 6.0 * cmnPI},
    };
    for (const Case & test : cases) {
        const Rotation2 rotation = RotationOf(test.angle);
        EXPECT_NEAR(test.readBack, vctAngleRotation2(rotation, false).Angle(), 1e-14) << test.angle;
        EXPECT_TRUE(rotation.IsNormalized()) << test.angle;
    }
    // FromRaw uses the angle unwrapped, FromNormalized wraps it first: same rotation.
    Rotation2 wrapped;
    wrapped.FromNormalized(vctAngleRotation2(-1.0));
    EXPECT_TRUE(wrapped.AlmostEquivalent(RotationOf(-1.0), 1e-15));
    // A second argument of true is the same route as FromNormalized and must match it exactly.
    // With false it is the raw route, which equals the checked one for a finite angle. Between the
    // wrapped and unwrapped routes a difference of 1e-15 is allowed.
    const Rotation2 constructed(vctAngleRotation2(-1.0), true);
    EXPECT_EQ(vctRowOrder(wrapped), vctRowOrder(constructed));
    const Rotation2 raw(vctAngleRotation2(-1.0), false);
    EXPECT_EQ(vctRowOrder(RotationOf(-1.0)), vctRowOrder(raw));
}

// Mend: every finite angle is a rotation and the checked conversion takes it as it is; a
// not-a-number or infinite angle would give a not-a-number matrix and is refused, leaving
// the rotation unchanged.
TEST(vctMatrixRotation2, CheckedAngleConversionRefusesOnlyNonFiniteAngles)
{
    for (const double angle : {0.0, -1.0, 1e10, -1e300}) {
        Rotation2 rotation;
        rotation.From(vctAngleRotation2(angle));
        EXPECT_EQ(vctRowOrder(RotationOf(angle)), vctRowOrder(rotation)) << angle;
    }
    for (const double angle : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()}) {
        Rotation2 rotation;
        // Values no angle could produce, so any write before the refusal would show. This differs
        // from the four-element form, which keeps the refused elements.
        rotation.FromRaw(1, 2, 3, 4);
        vctExpectThrow<std::runtime_error>([&] { rotation.From(vctAngleRotation2(angle)); }, Rotation2InputNotNormalized);
        EXPECT_EQ(Elements<double>(1, 2, 3, 4), vctRowOrder(rotation)) << angle;
        vctExpectThrow<std::runtime_error>([&] { Rotation2 constructed{vctAngleRotation2(angle)}; }, Rotation2InputNotNormalized);
        rotation.FromRaw(vctAngleRotation2(angle));
        EXPECT_FALSE(rotation.IsNormalized()) << angle;
    }
}

TEST(vctMatrixRotation2, IdentityIsBuiltOnceForConcurrentCallers)
{
    // long double is used nowhere else, so these are the first calls of its constant; each
    // caller default-constructs a rotation from it, released by one shared start signal.
    typedef vctMatrixRotation2<long double> RotationType;
    std::promise<void> start;
    const std::shared_future<void> started = start.get_future().share();
    std::vector<std::future<std::pair<const RotationType *, std::vector<long double> > > > callers;
    for (int index = 0; index < 16; ++index) {
        // launch::async gives each caller its own thread. Under the default policy a task could be
        // deferred until get() and the callers would run one after the other, with no contention.
        // The shared future is captured by copy, so each task has its own handle to the signal.
        callers.push_back(std::async(std::launch::async, [started] {
            started.wait();
            const RotationType rotation;
            return std::make_pair(&RotationType::Identity(), vctRowOrder(rotation));
        }));
    }
    start.set_value();
    for (auto & caller : callers) {
        // get() waits for the task and may be called once per future. The checks run here, on the
        // main thread, using the address and elements each caller returned.
        const auto seen = caller.get();
        EXPECT_EQ(&RotationType::Identity(), seen.first);
        EXPECT_EQ(Elements<long double>(1, 0, 0, 1), seen.second) << "a partly built identity";
    }
}

TEST(vctMatrixRotation2DeathTest, InputAndOutputMustDiffer)
{
    // This style runs the child process from a fresh start of the test program instead of
    // continuing from a fork, which is the safer choice in a program that has started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Rotation2 rotation = RotationOf(0.2);
    Rotation2 other = RotationOf(0.4);
    EXPECT_DEATH(rotation.ApplyTo(other, other), "Assertion 'input.Pointer\\(\\) != output.Pointer\\(\\)' failed");
    EXPECT_DEATH(rotation.ApplyInverseTo(other, other), "Assertion 'input.Pointer\\(\\) != output.Pointer\\(\\)' failed");
    // The forms that return the product refuse the rotation itself as input. To square a rotation,
    // pass a separate copy or use the form with an output argument.
    EXPECT_DEATH(rotation.ApplyTo(rotation), "Assertion 'input.Pointer\\(\\) != this->Pointer\\(\\)' failed");
    EXPECT_DEATH(rotation * rotation, "Assertion 'input.Pointer\\(\\) != this->Pointer\\(\\)' failed");
    EXPECT_DEATH(rotation.ApplyInverseTo(rotation), "Assertion 'input.Pointer\\(\\) != this->Pointer\\(\\)' failed");
}
