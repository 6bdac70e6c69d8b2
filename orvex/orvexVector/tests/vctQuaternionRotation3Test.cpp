// Quaternion rotations: identity, strict unit-norm checks, conversion from matrices (with
// its tie rule) and axis-angle pairs, conjugation, products (operands may be the output),
// equivalence of q and -q.
#include <vctQuaternionRotation3.h>
#include <vctQuaternion.h>
#include <vctMatrixRotation3.h>
#include <vctAxisAngleRotation3.h>

#include "vctTestHelpers.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {
// The two texts tell apart a value refused on the way in and a stored rotation that fails
// ThrowUnlessIsNormalized later.
const char * const QuaternionInputNotNormalized = "vctQuaternionRotation3Base: Input is not normalized";
const char * const QuaternionNotNormalized = "vctQuaternionRotation3Base: This rotation is not normalized";

typedef vctQuaternionRotation3<double> Quaternion;
typedef vctQuaternionRotation3<float> QuaternionFloat;
typedef vctMatrixRotation3<double> Rotation;
typedef vctAxisAngleRotation3<double> AxisAngle;
typedef vctFixedSizeVector<double, 3> Vector3;

// Unit quaternions with no zero component.
Quaternion A()
{
    // The axis has unit length, since 4/9 + 1/9 + 4/9 = 1, so the checked conversion accepts it.
    return Quaternion(AxisAngle(Vector3(2.0 / 3.0, -1.0 / 3.0, 2.0 / 3.0), 0.9));
}

Quaternion B()
{
    // The axis lies in the y-z plane, so X is zero. The negative angle makes Y and Z negative,
    // while R = cos(1.05), about 0.498, stays positive.
    return Quaternion(AxisAngle(Vector3(0.0, 0.6, 0.8), -2.1));
}
}

// The raw form tested at the end relies on this: with no padding or hidden members, four doubles
// take exactly 32 bytes.
static_assert(sizeof(Quaternion) == 4 * sizeof(double), "a quaternion is its four elements");
static_assert(sizeof(vctQuaternion<float>) == 4 * sizeof(float), "a quaternion is its four elements");
static_assert(std::is_trivially_copyable<Quaternion>::value, "quaternions are copied bitwise");

TEST(vctQuaternionRotation3, DefaultIsTheIdentity)
{
    // Elements are listed as X, Y, Z, R with the scalar last, which is also the argument order of
    // the constructors.
    EXPECT_EQ((std::vector<double>{0, 0, 0, 1}), vctElements(Quaternion()));
    EXPECT_EQ((std::vector<float>{0, 0, 0, 1}), vctElements(QuaternionFloat()));
    // Comparing addresses shows that Identity returns a reference to one shared object, not a
    // fresh copy per call.
    EXPECT_EQ(&Quaternion::Identity(), &Quaternion::Identity());
    EXPECT_TRUE(Quaternion::Identity().IsNormalized());
    EXPECT_TRUE(QuaternionFloat::Identity().IsNormalized());
    const Quaternion identity;
    EXPECT_EQ(1.0, identity.R());
    EXPECT_EQ(0.0, identity.X());
}

// The test is strict: a norm whose distance from 1 equals the tolerance fails.
template <class _elementType>
void ExpectQuaternionBoundaries(_elementType passing, _elementType failing)
{
    // The caller gives one offset below the element type's default tolerance and one above it, so
    // the pair brackets that tolerance.
    typedef vctQuaternionRotation3<_elementType> QuaternionType;
    const _elementType zero(0), one(1);
    EXPECT_NO_THROW(QuaternionType(zero, zero, zero, one + passing));
    // The last argument, false, skips the constructor's check, so IsNormalized alone decides here.
    EXPECT_TRUE(QuaternionType(zero, one + passing, zero, zero, false).IsNormalized());
    vctExpectThrow<std::runtime_error>([&] { QuaternionType(zero, zero, zero, one + failing); }, QuaternionInputNotNormalized);
    QuaternionType quaternion;
    // The four-number From stores first and checks afterwards, so after the throw the object holds
    // a rotation that is not normalised.
    vctExpectThrow<std::runtime_error>([&] { quaternion.From(zero, zero, one + failing, zero); }, QuaternionInputNotNormalized);
    EXPECT_EQ((std::vector<_elementType>{zero, zero, one + failing, zero}), vctElements(quaternion))
        << "From keeps the rejected values";
    vctExpectThrow<std::runtime_error>([&] { quaternion.ThrowUnlessIsNormalized(); }, QuaternionNotNormalized);

    // 2^-10 is exact in float and double, and so are 1 + 2^-10, its square and the root of that.
    // The distance from 1 therefore equals the tolerance with no rounding, and the next larger
    // tolerance is enough to pass.
    const _elementType powerOfTwo = std::ldexp(one, -10);
    const QuaternionType atTolerance(zero, zero, zero, one + powerOfTwo, false);
    EXPECT_FALSE(atTolerance.IsNormalized(powerOfTwo));
    EXPECT_TRUE(atTolerance.IsNormalized(std::nextafter(powerOfTwo, one)));
}

TEST(vctQuaternionRotation3, UnitNormIsCheckedStrictlyWithTheElementTolerance)
{
    // The offsets place the default tolerance between 0.5e-9 and 2e-9 for double, and between
    // 0.5e-5 and 2e-5 for float.
    ExpectQuaternionBoundaries<double>(0.5e-9, 2e-9);
    ExpectQuaternionBoundaries<float>(0.5e-5f, 2e-5f);
}

TEST(vctQuaternionRotation3, ConstructorsNormaliseOrStoreAsGiven)
{
    // Without the fifth argument the constructor checks the norm and throws; false stores the
    // values unchecked and true divides them by their norm.
    vctExpectThrow<std::runtime_error>([] { Quaternion(0.0, 0.0, 0.0, 2.0); }, QuaternionInputNotNormalized);
    Quaternion quaternion;
    vctExpectThrow<std::runtime_error>([&] { quaternion.From(0.0, 0.0, 0.0, 2.0); }, QuaternionInputNotNormalized);
    EXPECT_EQ((std::vector<double>{0, 0, 0, 2}), vctElements(quaternion));

    EXPECT_EQ((std::vector<double>{0, 0, 0, 2}), vctElements(Quaternion(0.0, 0.0, 0.0, 2.0, false)));
    EXPECT_EQ((std::vector<double>{0, 0, 0, 1}), vctElements(Quaternion(0.0, 0.0, 0.0, 2.0, true)));
    // The norm of (0, 3, 0, 4) is 5, which gives 0.6 and 0.8.
    EXPECT_EQ((std::vector<double>{0, 0.6, 0, 0.8}), vctElements(Quaternion(0.0, 3.0, 0.0, 4.0, true)));

    // A plain vctQuaternion may have any norm, so converting one takes the same choice between
    // storing and normalising.
    const vctQuaternion<double> plain(0.0, 3.0, 0.0, 4.0);
    EXPECT_EQ((std::vector<double>{0, 3, 0, 4}), vctElements(Quaternion(plain, false)));
    EXPECT_EQ((std::vector<double>{0, 0.6, 0, 0.8}), vctElements(Quaternion(plain, true)));

    // A zero quaternion has no direction to keep, so normalising it throws instead of dividing by
    // zero.
    vctExpectThrow<std::runtime_error>([] { Quaternion(0.0, 0.0, 0.0, 0.0, true); }, vctQuasiZeroText);
    // FromNormalized stores the copy before normalising it.
    quaternion.Assign(A());
    vctExpectThrow<std::runtime_error>([&] { quaternion.FromNormalized(vctQuaternion<double>(0.0, 0.0, 0.0, 0.0)); },
                                       vctQuasiZeroText);
    // The zeros have replaced the elements of A, so a caller that catches this exception no longer
    // has the earlier rotation.
    EXPECT_EQ((std::vector<double>{0, 0, 0, 0}), vctElements(quaternion));
}

TEST(vctQuaternionRotation3, NormalizationFailsOnQuasiZeroAndKeepsTheElements)
{
    // The zeros must be stored with false, because the checked constructor would refuse them
    // before NormalizedSelf could run.
    Quaternion zero(0.0, 0.0, 0.0, 0.0, false);
    vctExpectThrow<std::runtime_error>([&] { zero.NormalizedSelf(); }, vctQuasiZeroText);
    EXPECT_EQ((std::vector<double>{0, 0, 0, 0}), vctElements(zero));
    vctExpectThrow<std::runtime_error>([&] { zero.Normalized(); }, vctQuasiZeroText);

    Quaternion target;
    // NormalizedOf writes into the target and needs a source that is another object; the death
    // test below covers the case where they are the same.
    target.NormalizedOf(Quaternion(0.0, 0.0, 0.0, 3.0, false));
    EXPECT_EQ((std::vector<double>{0, 0, 0, 1}), vctElements(target));
    const Quaternion twice(0.0, 0.0, 0.0, 2.0, false);
    EXPECT_EQ((std::vector<double>{0, 0, 0, 1}), vctElements(twice.Normalized()));
    // Normalized works on a copy, so its source keeps the norm of 2.
    EXPECT_EQ((std::vector<double>{0, 0, 0, 2}), vctElements(twice));
}

// The largest of the four diagonal combinations picks the first component; ties go to the
// lower index (R, X, Y, Z).  The diagonal matrices below are no rotations, chosen so that
// each choice gives a different result: the chosen component is sqrt(2)/2, the others 0.
TEST(vctQuaternionRotation3, FromMatrixPicksTheLargestCombinationAndTheLowerIndexOnTies)
{
    const double half = std::sqrt(2.0) * 0.5;
    // The expected elements are in the order X, Y, Z, R.
    struct Case {
        const char * name;
        double diagonal[3];
        std::vector<double> expected;
    };
    // For a diagonal (a, b, c) the combinations are 1+a+b+c for R, 1+a-b-c for X, 1-a+b-c for Y
    // and 1-a-b+c for Z; the chosen component is half the root of the largest. For (0, 0, -1) they
    // are 0, 2, 2 and 0, so X wins the tie with sqrt(2)/2.
    const Case cases[] = {
        {"identity", {1, 1, 1}, {0, 0, 0, 1}},
        {"half turn about x", {1, -1, -1}, {1, 0, 0, 0}},
        {"half turn about y", {-1, 1, -1}, {0, 1, 0, 0}},
        {"half turn about z", {-1, -1, 1}, {0, 0, 1, 0}},
        {"tie R and X", {1, 0, 0}, {0, 0, 0, half}},
        {"tie R and Y", {0, 1, 0}, {0, 0, 0, half}},
        {"tie R and Z", {0, 0, 1}, {0, 0, 0, half}},
        {"tie X and Y", {0, 0, -1}, {half, 0, 0, 0}},
        {"tie X and Z", {0, -1, 0}, {half, 0, 0, 0}},
        {"tie Y and Z", {-1, 0, 0}, {0, half, 0, 0}},
    };
    for (const Case & testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // False turns off the matrix's own check, which would refuse diagonals such as (1, 0, 0).
        const Rotation matrix(testCase.diagonal[0], 0.0, 0.0, 0.0, testCase.diagonal[1], 0.0,
                              0.0, 0.0, testCase.diagonal[2], false);
        Quaternion quaternion;
        quaternion.FromRaw(matrix);
        EXPECT_EQ(testCase.expected, vctElements(quaternion));
    }

    // Half turn about (1, 1, 0)/sqrt(2): candidates X and Y tie at 2, X is computed first.
    const Rotation halfTurn(0.0, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, -1.0);
    Quaternion quaternion;
    quaternion.FromRaw(halfTurn);
    // X comes straight from the root and matches exactly. Y is derived from the off-diagonal sum 1
    // + 1 and X, so a few units of rounding are allowed.
    EXPECT_EQ(half, quaternion.X());
    EXPECT_DOUBLE_EQ(half, quaternion.Y());
    EXPECT_EQ(0.0, quaternion.Z());
    EXPECT_EQ(0.0, quaternion.R());

    // The result is not normalised: a matrix scaled by 4 gives a longer quaternion.
    const Rotation scaled(4.0, 0.0, 0.0, 0.0, 4.0, 0.0, 0.0, 0.0, 4.0, false);
    quaternion.FromRaw(scaled);
    // The combination for R is 1 + 4 + 4 + 4 = 13, and half its root is about 1.80.
    EXPECT_EQ((std::vector<double>{0, 0, 0, std::sqrt(13.0) * 0.5}), vctElements(quaternion));
}

TEST(vctQuaternionRotation3, FromAxisAngleUsesTheAxisAsGiven)
{
    Quaternion quaternion;
    // At angle 0 the sine is 0, so the axis drops out whatever its length, and even a zero axis
    // gives the identity.
    for (const Vector3 & axis : {Vector3(1.0, 0.0, 0.0), Vector3(0.0, 0.0, 7.0), Vector3(0.0, 0.0, 0.0)}) {
        quaternion.FromRaw(AxisAngle().FromRaw(axis, 0.0));
        EXPECT_EQ((std::vector<double>{0, 0, 0, 1}), vctElements(quaternion));
    }
    quaternion.FromRaw(AxisAngle().FromRaw(Vector3(0.0, 0.0, 2.0), cmnPI_2));
    EXPECT_FALSE(quaternion.IsNormalized());
    // The axis length multiplies the vector part but not R: Z is about 1.414 and R about 0.707, a
    // norm of about 1.58.
    EXPECT_DOUBLE_EQ(2.0 * std::sin(cmnPI_4), quaternion.Z());

    quaternion.FromRaw(AxisAngle(Vector3(0.0, 1.0, 0.0), cmnPI));
    EXPECT_EQ(1.0, quaternion.Y());
    // The stored pi/2 is rounded, so its cosine is tiny but not exactly 0; the test compares with
    // the same computation.
    EXPECT_EQ(std::cos(cmnPI_2), quaternion.R());

    // From checks the axis first and leaves the quaternion alone when it is refused.
    quaternion = A();
    const Quaternion before(quaternion);
    // This differs from the four-number From, which overwrites the elements before it throws.
    vctExpectThrow<std::runtime_error>([&] { quaternion.From(AxisAngle().FromRaw(Vector3(0.0, 0.0, 2.0), 1.0)); },
                                       QuaternionInputNotNormalized);
    EXPECT_EQ(vctElements(before), vctElements(quaternion));
    vctExpectThrow<std::runtime_error>([] { Quaternion(AxisAngle().FromRaw(Vector3(0.0, 0.0, 2.0), 1.0)); },
                                       QuaternionInputNotNormalized);
    // Told to normalise, the constructor converts the normalised copy of the pair.
    const Quaternion normalised(AxisAngle().FromRaw(Vector3(0.0, 0.0, 2.0), -cmnPI_2), true);
    // Normalising turns the pair into the axis (0, 0, 1) and the angle -pi/2 + 2 pi = 1.5 pi. The
    // half angle 0.75 pi gives Z = 0.707 and R = -0.707; halving -pi/2 directly would give the
    // opposite signs, the same rotation with different elements.
    EXPECT_EQ(vctElements(Quaternion(AxisAngle(Vector3(0.0, 0.0, 1.0), 1.5 * cmnPI))), vctElements(normalised));
    vctExpectThrow<std::runtime_error>([] { Quaternion(AxisAngle().FromRaw(Vector3(0.0, 0.0, 0.0), 1.0), true); },
                                       vctQuasiZeroText);
}

TEST(vctQuaternionRotation3, ConjugateIsTheInverseOfAUnitQuaternion)
{
    const Quaternion a = A();
    EXPECT_EQ((std::vector<double>{-a.X(), -a.Y(), -a.Z(), a.R()}), vctElements(a.Conjugate()));
    EXPECT_EQ(vctElements(a.Conjugate()), vctElements(a.Inverse()));
    Quaternion inverse;
    inverse.InverseOf(a);
    EXPECT_EQ(vctElements(a.Inverse()), vctElements(inverse));
    inverse.InverseSelf();
    // Inverting twice only flips signs, so the original elements come back with no rounding.
    EXPECT_EQ(vctElements(a), vctElements(inverse));
    EXPECT_TRUE(a.ApplyInverseTo(a).AlmostEquivalent(Quaternion::Identity(), 1e-15));

    // No division by the squared norm.
    EXPECT_EQ((std::vector<double>{0, 0, 0, 2}), vctElements(Quaternion(0.0, 0.0, 0.0, 2.0, false).Inverse()));
}

TEST(vctQuaternionRotation3, ProductComposesLikeTheMatrices)
{
    const Quaternion a = A(), b = B();
    const Quaternion product = a * b;
    EXPECT_EQ(vctElements(product), vctElements(a.ApplyTo(b)));
    Quaternion applied;
    // The operator and both forms of ApplyTo must agree to the last bit, hence the comparison
    // without a tolerance.
    a.ApplyTo(b, applied);
    EXPECT_EQ(vctElements(product), vctElements(applied));

    Rotation matrixA, matrixB, matrixProduct;
    matrixA.From(a);
    matrixB.From(b);
    matrixProduct.From(product);
    // As with matrices acting on column vectors, a * b applies b first and then a.
    EXPECT_TRUE(matrixProduct.AlmostEquivalent(matrixA * matrixB, 1e-15));

    // The quaternion product by hand, Hamilton's rule, for i * j = k.
    const vctQuaternion<double> i(1.0, 0.0, 0.0, 0.0), j(0.0, 1.0, 0.0, 0.0);
    vctQuaternion<double> k;
    k.ProductOf(i, j);
    EXPECT_EQ((std::vector<double>{0, 0, 1, 0}), vctElements(k));
    // Swapping the factors flips the sign, so a mix-up of operand order shows here.
    k.ProductOf(j, i);
    EXPECT_EQ((std::vector<double>{0, 0, -1, 0}), vctElements(k));

    Quaternion inverseApplied;
    a.ApplyInverseTo(product, inverseApplied);
    EXPECT_TRUE(inverseApplied.AlmostEquivalent(b, 1e-15));
    // The operator asserts that its two operands are different objects, so squaring with it needs
    // a copy. ProductOf accepts the same object twice.
    const Quaternion copyOfA(a);
    EXPECT_EQ(vctElements(Quaternion().ProductOf(a, a)), vctElements(a * copyOfA));
}

// Every way of writing the product into one of its operands gives the same elements as
// writing it into a separate quaternion.
TEST(vctQuaternionRotation3, ProductIntoAnOperandGivesTheRightResult)
{
    const Quaternion a = A(), b = B();
    // The reference products go into objects that are not operands, so no element is overwritten
    // while it is still needed.
    Quaternion ab, aa, ba, conjugateAB;
    ab.ProductOf(a, b);
    aa.ProductOf(a, a);
    ba.ProductOf(b, a);
    conjugateAB.ProductOf(a.Conjugate(), b);
    struct Case {
        const char * name;
        // Each function receives a quaternion equal to a and must leave its result there.
        std::function<void(Quaternion &)> run;
        const Quaternion * expected;
    };
    // A product that wrote X before reading the old X for Y, Z and R would fail the first five
    // cases. The last one uses a separate output, because ApplyTo does not allow its input to be
    // the output.
    const Case cases[] = {
        {"left operand", [&](Quaternion & q) { q.ProductOf(q, b); }, &ab},
        {"right operand", [&](Quaternion & q) { q.ProductOf(b, q); }, &ba},
        {"both operands", [&](Quaternion & q) { q.ProductOf(q, q); }, &aa},
        {"ApplyTo into itself", [&](Quaternion & q) { q.ApplyTo(b, q); }, &ab},
        {"ApplyInverseTo into itself", [&](Quaternion & q) { q.ApplyInverseTo(b, q); }, &conjugateAB},
        {"ApplyTo with itself as input", [&](Quaternion & q) { Quaternion out; q.ApplyTo(q, out); q = out; }, &aa},
    };
    for (const Case & testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A fresh copy for each case keeps one result from becoming the next operand.
        Quaternion quaternion = a;
        testCase.run(quaternion);
        EXPECT_EQ(vctElements(*testCase.expected), vctElements(quaternion));
    }
}

TEST(vctQuaternionRotation3, OppositeQuaternionsAreEquivalent)
{
    const Quaternion a = A();
    Quaternion negated(a);
    // Negating the four elements leaves the rotation unchanged, because each element enters the
    // rotation in products of two.
    negated.NegationSelf();
    EXPECT_TRUE(a.AlmostEquivalent(negated, 1e-15));
    EXPECT_TRUE(negated.AlmostEquivalent(a, 1e-15));
    EXPECT_FALSE(a.AlmostEquivalent(B(), 0.1));
    // Strict: a difference equal to the tolerance is not equivalent.
    const Quaternion identity(0.0, 0.0, 0.0, 1.0), half(0.0, 0.0, 0.0, 0.5, false);
    EXPECT_FALSE(identity.AlmostEquivalent(half, 0.5));
    EXPECT_TRUE(identity.AlmostEquivalent(half, std::nextafter(0.5, 1.0)));
}

TEST(vctQuaternionRotation3DeathTest, ArgumentIdentityIsAPrecondition)
{
    // In this style the child process runs the test binary again from the start instead of
    // continuing from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Quaternion quaternion = A();
    // The expected text is a regular expression, so the parentheses of the assertion message are
    // escaped.
    EXPECT_DEATH(quaternion.NormalizedOf(quaternion), "Assertion 'otherQuaternion.Pointer\\(\\) != this->Pointer\\(\\)' failed");
    Quaternion other = B();
    // Only input and output must differ here; the object the method is called on may be the
    // output, as tested above.
    EXPECT_DEATH(quaternion.ApplyTo(other, other), "Assertion 'input.Pointer\\(\\) != output.Pointer\\(\\)' failed");
    EXPECT_DEATH(quaternion.ApplyInverseTo(other, other), "Assertion 'input.Pointer\\(\\) != output.Pointer\\(\\)' failed");
    EXPECT_DEATH(quaternion * quaternion, "Assertion 'input.Pointer\\(\\) != this->Pointer\\(\\)' failed");
}

// A rotation quaternion writes itself as the 4-vector X, Y, Z, R.
TEST(vctQuaternionRotation3, TextAndRawFormsAreThoseOfTheFourVector)
{
    const Quaternion quaternion(0.0, 0.6, 0.0, 0.8);
    std::stringstream text;
    text << quaternion;
    // Fields are 12 wide with a space between them and show six significant digits, which is why
    // zero has five decimals and 0.6 has six.
    EXPECT_EQ("     0.00000     0.600000      0.00000     0.800000", text.str());
    std::stringstream bytes;
    quaternion.SerializeRaw(bytes);
    ASSERT_EQ(32u, bytes.str().size());
    double elements[4];
    // The bytes are copied into doubles because the string's buffer need not be aligned for them.
    std::memcpy(elements, bytes.str().data(), sizeof(elements));
    EXPECT_EQ((std::vector<double>{0.0, 0.6, 0.0, 0.8}), std::vector<double>(elements, elements + 4));
    Quaternion readBack;
    // str() above returned copies and did not move the read position, so reading starts at the
    // first byte.
    readBack.DeSerializeRaw(bytes);
    EXPECT_EQ(vctElements(quaternion), vctElements(readBack));
}
