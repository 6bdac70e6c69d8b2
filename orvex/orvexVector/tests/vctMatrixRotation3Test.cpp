// Rotation matrices: identity, normalisation test and its boundaries, checked and unchecked
// conversions, re-normalisation, inversion, application, and the rotation block of a 4x4.
#include <vctMatrixRotation3.h>
#include <vctQuaternionRotation3.h>
#include <vctAxisAngleRotation3.h>
#include <vctDynamicVector.h>
#include <vctDynamicVectorRef.h>

#include "vctTestHelpers.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <sstream>
#include <limits>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

namespace {
// The first text is thrown for elements already stored in the rotation, the second for a
// quaternion or axis-angle refused before the rotation is touched.
const char * const Rotation3NotNormalized = "vctMatrixRotation3ConstBase: This rotation is not normalized";
const char * const Rotation3InputNotNormalized = "vctMatrixRotation3ConstBase: Input is not normalized";

typedef vctMatrixRotation3<double> Rotation;
typedef vctMatrixRotation3<float> RotationFloat;
typedef vctMatrixRotation3<double, VCT_COL_MAJOR> RotationColMajor;
// A view of a 3x3 block with 4 elements from row to row, as in the upper left of a row-major 4x4
// matrix. It owns no elements: SetRef must come before any use, and the viewed matrix must outlive
// it.
typedef vctMatrixRotation3Base<vctFixedSizeMatrixRef<double, 3, 3, 4, 1> > RotationBlock;
typedef vctFixedSizeMatrix<double, 4, 4> Matrix4;
typedef vctFixedSizeVector<double, 3> Vector3;

// 30 degrees about z, then 45 degrees about x: a rotation with no zero element.
Rotation Tilted()
{
    // With c = 0.866, s = 0.5 and h = 0.707 the second row is about 0.354, 0.612, -0.707, whose
    // squares 0.125, 0.375 and 0.5 add up to 1. The final false stores the elements without
    // testing them.
    const double c = std::cos(cmnPI / 6.0), s = std::sin(cmnPI / 6.0), h = std::sqrt(0.5);
    return Rotation(c, -s, 0.0, h * s, h * c, -h, h * s, h * c, h, false);
}

// Compares exactly and in row order, so it serves row-major and column-major storage as well as
// float and double.
template <class _rotationType>
void ExpectIdentityElements(const _rotationType & rotation)
{
    typedef typename _rotationType::value_type value_type;
    EXPECT_EQ((std::vector<value_type>{1, 0, 0, 0, 1, 0, 0, 0, 1}), vctRowOrder(rotation));
}
}

static_assert(sizeof(Rotation) == 9 * sizeof(double), "an owning rotation is its nine elements");
static_assert(sizeof(RotationFloat) == 9 * sizeof(float), "an owning rotation is its nine elements");
// Copying such a view copies the pointer, so both copies refer to the same elements.
static_assert(sizeof(RotationBlock) == sizeof(double *), "a block rotation is one pointer");
static_assert(std::is_trivially_copyable<Rotation>::value, "rotations are copied bitwise");
static_assert(std::is_same<RotationColMajor::RotationValueType, Rotation>::value,
              "normalised and inverted copies are owning row-major rotations");
static_assert(std::is_same<RotationBlock::ProductValueType, Rotation>::value,
              "a view composes into an owning rotation");
// Without this a plain 3x3 matrix could be passed where a rotation is expected and so bypass the
// normalisation test.
static_assert(!std::is_convertible<vctFixedSizeMatrix<double, 3, 3>, Rotation::ConstBaseType>::value,
              "a plain matrix is no rotation");
// The product is of the base type, not Rotation itself, which is why tests below store it in a
// Rotation or wrap it in one.
static_assert(std::is_same<decltype(Rotation() * Rotation()), vctMatrixRotation3ConstBase<Rotation::ContainerType> >::value,
              "an owning rotation composes into its own storage type");

TEST(vctMatrixRotation3, DefaultIsTheIdentityConstant)
{
    ExpectIdentityElements(Rotation());
    ExpectIdentityElements(RotationFloat());
    ExpectIdentityElements(RotationColMajor());
    EXPECT_EQ(&Rotation::Identity(), &Rotation::Identity());
    EXPECT_TRUE(Rotation::Identity().IsNormalized());
    EXPECT_TRUE(RotationFloat::Identity().IsNormalized());
    // Every storage has its own constant, always row-major.
    const Rotation & columnMajorIdentity = RotationColMajor::Identity();
    ExpectIdentityElements(columnMajorIdentity);
    EXPECT_NE(static_cast<const void *>(&columnMajorIdentity), static_cast<const void *>(&Rotation::Identity()));
}

// Many threads make the first call at once; all get the same, fully built constant.  The
// instance is used nowhere else, so its constant does not exist before.
TEST(vctMatrixRotation3, IdentityIsBuiltOnceForConcurrentFirstCallers)
{
    typedef vctMatrixRotation3ConstBase<vctFixedSizeMatrix<float, 3, 3, VCT_COL_MAJOR> > Instance;
    const int threadCount = 16;
    std::atomic<bool> start(false);
    // Sized before the threads start, so each thread writes its own slot without a lock and the
    // vector does not reallocate under them.
    std::vector<const Instance::RotationValueType *> seen(threadCount, nullptr);
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index) {
        // The index is captured by value because the loop goes on changing it; everything else is
        // shared by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, index] {
            // Holds the threads back until all of them exist, so that their first calls fall close
            // together. Without it the early threads could finish before the last one starts.
            while (!start.load()) {
                std::this_thread::yield();
            }
            seen[index] = &Instance::Identity();
        });
    }
    start.store(true);
    // Joining first makes the writes to the slots visible here, so reading them afterwards is no
    // data race.
    for (std::thread & thread : threads) {
        thread.join();
    }
    for (const Instance::RotationValueType * identity : seen) {
        EXPECT_EQ(&Instance::Identity(), identity);
    }
    ExpectIdentityElements(Instance::Identity());
}

// Each test passes a value equal to the tolerance and fails one just above it.  The dot
// product of columns (1, 0, 0) and (t, 1, 0) is exactly t; a column (1 + t, 0, 0) has a
// norm of exactly 1 + t when t is a power of two.
template <class _elementType>
void ExpectMatrixBoundaries(_elementType defaultTolerance, _elementType powerOfTwo)
{
    typedef vctMatrixRotation3<_elementType> RotationType;
    // The next representable value above the tolerance, the smallest excess that the test could
    // notice.
    const _elementType above = std::nextafter(defaultTolerance, _elementType(1));
    const _elementType one(1), zero(0);
    // Column 1 is (t, 1, 0), whose norm exceeds 1 by about t*t/2. For t = 1e-9 that is 5e-19,
    // which rounds away in double, so the dot product alone decides. No tolerance is passed, so
    // this also pins the default.
    EXPECT_NO_THROW(RotationType(one, defaultTolerance, zero, zero, one, zero, zero, zero, one));
    vctExpectThrow<std::runtime_error>([&] { RotationType(one, above, zero, zero, one, zero, zero, zero, one); },
                                       Rotation3NotNormalized);

    const _elementType exactlyOff = one + powerOfTwo;
    const _elementType justMore = std::nextafter(exactlyOff, _elementType(2));
    // Stored unchecked, because 2^-20 and 2^-10 are far above the default tolerances of double and
    // float and the checked form would throw.
    const RotationType atTolerance(exactlyOff, zero, zero, zero, one, zero, zero, zero, one, false);
    const RotationType aboveTolerance(justMore, zero, zero, zero, one, zero, zero, zero, one, false);
    EXPECT_TRUE(atTolerance.IsNormalized(powerOfTwo));
    EXPECT_FALSE(aboveTolerance.IsNormalized(powerOfTwo));
    EXPECT_FALSE(atTolerance.IsNormalized(powerOfTwo / _elementType(2)));
}

TEST(vctMatrixRotation3, NormalisationTestPassesExactlyAtTheTolerance)
{
    // The first argument must equal the default tolerance of the element type, 1e-9 or 1e-5: a
    // changed default makes the boundary checks fail here.
    ExpectMatrixBoundaries<double>(1e-9, std::ldexp(1.0, -20));
    ExpectMatrixBoundaries<float>(1e-5f, std::ldexp(1.0f, -10));
}

// A not-a-number makes every comparison false; it must fail the test, not pass it, so that
// From does not accept it.  Infinities fail too.
TEST(vctMatrixRotation3, AnyNotANumberOrInfinityIsNotNormalized)
{
    const double specials[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    for (double special : specials) {
        for (std::size_t index = 0; index < 9; ++index) {
            SCOPED_TRACE(testing::Message() << "value " << special << " at " << index);
            Rotation rotation;
            // Writing through at() makes no test, so a rotation can hold elements that From would
            // refuse.
            rotation.at(index) = special;
            EXPECT_FALSE(rotation.IsNormalized());
            EXPECT_FALSE(rotation.IsNormalized(1e300));

            std::vector<double> elements = vctRowOrder(Rotation());
            elements[index] = special;
            Rotation target;
            vctExpectThrow<std::runtime_error>([&] {
                    target.From(elements[0], elements[1], elements[2], elements[3], elements[4],
                                elements[5], elements[6], elements[7], elements[8]);
                }, Rotation3NotNormalized);
            // The rejected elements stay in the rotation.
            if (std::isnan(special)) {
                EXPECT_TRUE(std::isnan(target.at(index)));
            } else {
                EXPECT_EQ(special, target.at(index));
            }
        }
    }
    // Re-normalising a matrix with a not-a-number fails and keeps the elements.
    Rotation rotation = Tilted();
    rotation.Element(1, 1) = std::numeric_limits<double>::quiet_NaN();
    const Rotation before(rotation);
    // The exception carries the quasi-zero text, not the message of the normalisation test, so
    // callers cannot tell by the latter that re-normalising failed.
    vctExpectThrow<std::runtime_error>([&] { rotation.NormalizedSelf(); }, vctQuasiZeroText);
    // Compares bytes, since comparing element by element would fail on the not-a-number even when
    // nothing had changed.
    EXPECT_EQ(0, std::memcmp(before.Pointer(), rotation.Pointer(), sizeof(Rotation)));
}

TEST(vctMatrixRotation3, NineElementFormsCheckNormaliseOrStoreAsGiven)
{
    // Breaks the test in three ways: column 1 is (0.1, 1, 0) with norm about 1.005, its dot
    // product with column 0 is 0.1, and column 2 has norm 1.2.
    const double skewed[9] = {1.0, 0.1, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.2};
    Rotation rotation;
    vctExpectThrow<std::runtime_error>([&] {
            rotation.From(skewed[0], skewed[1], skewed[2], skewed[3], skewed[4], skewed[5], skewed[6], skewed[7], skewed[8]);
        }, Rotation3NotNormalized);
    // The rejected elements stay in the rotation.
    EXPECT_EQ(std::vector<double>(skewed, skewed + 9), vctRowOrder(rotation));
    vctExpectThrow<std::runtime_error>([&] {
            Rotation(skewed[0], skewed[1], skewed[2], skewed[3], skewed[4], skewed[5], skewed[6], skewed[7], skewed[8]);
        }, Rotation3NotNormalized);

    // The tenth argument chooses the treatment: left out tests the elements, false stores them as
    // given, true re-normalises them.
    const Rotation raw(skewed[0], skewed[1], skewed[2], skewed[3], skewed[4], skewed[5], skewed[6], skewed[7], skewed[8], false);
    EXPECT_EQ(std::vector<double>(skewed, skewed + 9), vctRowOrder(raw));

    // Re-normalised: a rotation close to the identity (the skew is small), about z only.
    const Rotation normalized(skewed[0], skewed[1], skewed[2], skewed[3], skewed[4], skewed[5], skewed[6], skewed[7], skewed[8], true);
    EXPECT_TRUE(normalized.IsNormalized());
    // A tolerance of 0 requires the constructor with true and Normalized() on the raw elements to
    // give identical results.
    EXPECT_TRUE(normalized.AlmostEquivalent(raw.Normalized(), 0.0));
    EXPECT_NEAR(1.0, normalized.Element(2, 2), 1e-15);
    // The skew couples x and y alone, so z stays fixed. What is required is the sign and the
    // antisymmetry of the two off-diagonal elements, not a particular angle.
    EXPECT_GT(normalized.Element(0, 1), 0.0);
    EXPECT_NEAR(-normalized.Element(0, 1), normalized.Element(1, 0), 1e-15);
}

TEST(vctMatrixRotation3, ThreeVectorsAreColumnsOrRows)
{
    const vctDynamicVector<double> v1(3, 1.0, 2.0, 3.0), v2(3, 4.0, 5.0, 6.0), v3(3, 7.0, 8.0, 9.0);
    Rotation columns, rows;
    // With true the vectors are columns, so v1 = (1, 2, 3) runs down the first column and row
    // order starts 1, 4, 7. With false they are rows and keep their order.
    columns.FromRaw(v1, v2, v3, true);
    rows.FromRaw(v1, v2, v3, false);
    EXPECT_EQ((std::vector<double>{1, 4, 7, 2, 5, 8, 3, 6, 9}), vctRowOrder(columns));
    EXPECT_EQ((std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}), vctRowOrder(rows));
    // Two flags stand side by side: the fourth argument chooses columns or rows, the fifth
    // re-normalises or stores as given. Swapping them compiles without complaint.
    EXPECT_EQ(vctRowOrder(Rotation(v1, v2, v3, false, false)), vctRowOrder(rows));
    EXPECT_EQ(vctRowOrder(Rotation(v1, v2, v3, true, false)), vctRowOrder(columns));

    // Views of other vectors serve as well; normalised, the result is the nearest rotation.
    const Rotation tilted = Tilted();
    vctDynamicVector<double> storage(9);
    for (std::size_t index = 0; index < 9; ++index) {
        // The factor gives each column a norm of 1.001, well outside the default tolerance, so
        // normalising has something to repair.
        storage[index] = tilted.at(index) * 1.001;
    }
    // The three views start at elements 0, 3 and 6, the rows of the scaled matrix. They refer to
    // the storage vector, which must neither be resized nor destroyed while they are in use.
    const vctDynamicVectorRef<double> row0(3, storage.Pointer(0)), row1(3, storage.Pointer(3)), row2(3, storage.Pointer(6));
    const Rotation scaled(storage[0], storage[1], storage[2], storage[3], storage[4], storage[5],
                          storage[6], storage[7], storage[8], true);
    const Rotation normalized(row0, row1, row2, false, true);
    EXPECT_TRUE(normalized.IsNormalized());
    EXPECT_EQ(vctRowOrder(scaled), vctRowOrder(normalized));
    EXPECT_TRUE(normalized.AlmostEquivalent(tilted, 1e-3));
    Rotation fromColumns;
    fromColumns.FromNormalized(row0, row1, row2, true);
    // Passing the rows as columns stores the transpose, so the result is compared with the
    // transpose of the matrix built above, normalised once more.
    EXPECT_EQ(vctRowOrder(scaled.Inverse().Normalized()), vctRowOrder(fromColumns));
}

TEST(vctMatrixRotation3, TextAndRawFormsAreThoseOfTheMatrix)
{
    const Rotation rotation(0.0, -1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0);
    std::stringstream text;
    text << rotation;
    // Numbers take 12 characters with five decimals and one space between them. Rows are separated
    // by a line break and none follows the last row.
    EXPECT_EQ("     0.00000     -1.00000      0.00000\n"
              "     1.00000      0.00000      0.00000\n"
              "     0.00000      0.00000      1.00000", text.str());
    std::stringstream bytes;
    rotation.SerializeRaw(bytes);
    // Nine doubles of 8 bytes, so no size or type is written in front. The reader has to know the
    // element type beforehand.
    EXPECT_EQ(72u, bytes.str().size());
    // Starts from other elements, so equality afterwards shows that reading replaced them.
    Rotation readBack(Tilted());
    readBack.DeSerializeRaw(bytes);
    EXPECT_EQ(vctRowOrder(rotation), vctRowOrder(readBack));
}

TEST(vctMatrixRotation3, NormalizedSelfKeepsARotationAndRepairsADrift)
{
    Rotation rotation = Tilted();
    const Rotation original(rotation);
    rotation.NormalizedSelf();
    EXPECT_TRUE(rotation.AlmostEquivalent(original, 1e-14));

    Rotation drifted(original);
    // The change is about a thousand times the default tolerance of 1e-9, so the test must notice
    // it.
    drifted.Element(0, 0) += 1e-6;
    drifted.Element(2, 1) -= 1e-6;
    EXPECT_FALSE(drifted.IsNormalized());
    const Rotation repaired = drifted.Normalized();
    EXPECT_TRUE(repaired.IsNormalized(1e-14));
    // Repair gives a proper rotation but not the original one: the drift is partly absorbed into
    // the result, hence the wider tolerance of 1e-5.
    EXPECT_TRUE(repaired.AlmostEquivalent(original, 1e-5));
    EXPECT_EQ(original.Element(0, 0) + 1e-6, drifted.Element(0, 0)) << "Normalized changes a copy only";
}

TEST(vctMatrixRotation3, ConvertsFromQuaternionAndAxisAngle)
{
    Rotation rotation;
    // The components come in the order x, y, z, r, so this is the quaternion of no rotation.
    rotation.FromRaw(vctQuaternionRotation3<double>(0.0, 0.0, 0.0, 1.0));
    ExpectIdentityElements(rotation);

    const vctAxisAngleRotation3<double> quarterTurnAboutZ(Vector3(0.0, 0.0, 1.0), cmnPI_2);
    rotation.FromRaw(quarterTurnAboutZ);
    const Rotation expected(0.0, -1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0);
    // The computed cosine of pi/2 is about 6.1e-17 rather than 0; a tolerance of 1e-16 just lets
    // that through.
    EXPECT_TRUE(rotation.AlmostEquivalent(expected, 1e-16));
    EXPECT_TRUE(Rotation(quarterTurnAboutZ).AlmostEquivalent(expected, 1e-16));

    // Unchecked forms store what they compute: a quaternion of norm 2 gives no rotation.
    rotation.FromRaw(vctQuaternionRotation3<double>(2.0, 0.0, 0.0, 0.0, false));
    EXPECT_EQ((std::vector<double>{1, 0, 0, 0, -7, 0, 0, 0, -7}), vctRowOrder(rotation));
    // An axis of length 2 has to go in through FromRaw, which returns the object and so can be
    // used as an argument directly.
    rotation.FromRaw(vctAxisAngleRotation3<double>().FromRaw(Vector3(0.0, 0.0, 2.0), cmnPI_2));
    EXPECT_FALSE(rotation.IsNormalized());
}

// The matrix of a quaternion is 1 - 2 (yy + zz), 2 (xy - zr), ... rounded step by step, to the
// last bit, whatever order of operations computes it (normal range, double and float).
template <class _elementType>
void ExpectQuaternionMatrixOfTheFormula(_elementType x, _elementType y, _elementType z, _elementType r)
{
    const _elementType one(1), two(2);
    // Computed in the element type, so the float case rounds at each step in float. The results
    // are compared for equality: merging a multiplication and an addition into one rounding, on
    // either side, could change the last bit.
    const _elementType expected[9] = {
        one - two * (y * y + z * z), two * (x * y - z * r), two * (x * z + y * r),
        two * (x * y + z * r), one - two * (z * z + x * x), two * (y * z - x * r),
        two * (x * z - y * r), two * (y * z + x * r), one - two * (y * y + x * x)};
    vctMatrixRotation3<_elementType> rotation;
    // Stored unchecked, because some cases are far from norm 1, such as (2, 0, -1, 3) with squares
    // adding up to 14.
    rotation.FromRaw(vctQuaternionRotation3<_elementType>(x, y, z, r, false));
    for (size_t index = 0; index < 9; ++index) {
        EXPECT_EQ(expected[index], rotation.Element(index / 3, index % 3)) << "element " << index;
    }
}

TEST(vctMatrixRotation3, QuaternionConversionRoundsAsTheFormula)
{
    // Covers the identity, signs of both kinds, a half turn with r = 0, components so small that
    // their squares nearly vanish beside 1, and two quaternions that are not of unit norm.
    const double cases[][4] = {{0.0, 0.0, 0.0, 1.0}, {0.1, -0.7, 0.3, 0.64031242374328487},
                               {0.5, 0.5, -0.5, 0.5}, {-0.36, 0.48, 0.8, 0.0}, {1e-5, 2e-5, -3e-5, 0.9999999993},
                               {2.0, 0.0, -1.0, 3.0}, {0.123456789, 0.987654321, -0.5, 0.25}};
    for (const auto & q : cases) {
        SCOPED_TRACE(testing::Message() << q[0] << ' ' << q[1] << ' ' << q[2] << ' ' << q[3]);
        ExpectQuaternionMatrixOfTheFormula<double>(q[0], q[1], q[2], q[3]);
        // Narrowing the components first gives the formula and the conversion the same float
        // input, so differences can come from the arithmetic alone.
        ExpectQuaternionMatrixOfTheFormula<float>(static_cast<float>(q[0]), static_cast<float>(q[1]),
                                                  static_cast<float>(q[2]), static_cast<float>(q[3]));
    }
}

// The quaternion test is strict and the matrix test is not: at a distance equal to the
// tolerance the quaternion is refused while the matrix would pass.
TEST(vctMatrixRotation3, CheckedConversionsRejectTheirInputAndKeepTheRotation)
{
    const double powerOfTwo = std::ldexp(1.0, -20);
    // The norm is exactly 1 + 2^-20, so its distance from 1 equals the tolerance passed below with
    // no rounding in between.
    const vctQuaternionRotation3<double> longQuaternion(0.0, 0.0, 0.0, 1.0 + powerOfTwo, false);
    EXPECT_FALSE(longQuaternion.IsNormalized(powerOfTwo));
    const Rotation longColumn(1.0 + powerOfTwo, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, false);
    EXPECT_TRUE(longColumn.IsNormalized(powerOfTwo));

    Rotation rotation(Tilted());
    const Rotation before(rotation);

    const vctQuaternionRotation3<double> offQuaternion(0.0, 0.0, 0.0, 1.0 + 2e-9, false);
    // The input is tested before anything is written, so the rotation keeps its old elements. This
    // is the opposite of the nine-element form, which stores first and tests afterwards.
    vctExpectThrow<std::runtime_error>([&] { rotation.From(offQuaternion); }, Rotation3InputNotNormalized);
    EXPECT_TRUE(rotation.AlmostEquivalent(before, 0.0));
    // Half the default tolerance away, so it is accepted and overwrites the rotation; that is why
    // the rotation is restored before the axis-angle case.
    EXPECT_NO_THROW(rotation.From(vctQuaternionRotation3<double>(0.0, 0.0, 0.0, 1.0 + 0.5e-9, false)));

    vctAxisAngleRotation3<double> longAxis;
    longAxis.FromRaw(Vector3(0.0, 0.0, 1.0 + 2e-9), 1.0);
    rotation = before;
    vctExpectThrow<std::runtime_error>([&] { rotation.From(longAxis); }, Rotation3InputNotNormalized);
    EXPECT_TRUE(rotation.AlmostEquivalent(before, 0.0));
    vctExpectThrow<std::runtime_error>([&] { Rotation constructed(longAxis); }, Rotation3InputNotNormalized);

    // The float rotation tests with its own tolerance.
    RotationFloat floatRotation;
    // A distance of 0.5e-5 would be refused under the double tolerance of 1e-9. That it passes
    // here, and 2e-5 does not, shows that the float limit of 1e-5 applies.
    EXPECT_NO_THROW(floatRotation.From(vctQuaternionRotation3<float>(0.0f, 0.0f, 0.0f, 1.0f + 0.5e-5f, false)));
    vctExpectThrow<std::runtime_error>([&] {
            floatRotation.From(vctQuaternionRotation3<float>(0.0f, 0.0f, 0.0f, 1.0f + 2e-5f, false));
        }, Rotation3InputNotNormalized);
}

TEST(vctMatrixRotation3, InverseIsTheTranspose)
{
    const Rotation rotation = Tilted();
    Rotation twice(rotation);
    twice.InverseSelf();
    EXPECT_EQ(vctRowOrder(rotation.Transpose()), vctRowOrder(twice));
    twice.InverseSelf();
    // Transposing only moves elements, so doing it twice gives back the same bytes.
    EXPECT_EQ(0, std::memcmp(rotation.Pointer(), twice.Pointer(), sizeof(Rotation)));

    // Here the elements are multiplied and added, so the identity is reached within rounding, not
    // exactly.
    const Rotation identity = rotation.ApplyTo(rotation.Inverse());
    EXPECT_TRUE(identity.AlmostEquivalent(Rotation::Identity(), 1e-15));

    // No test: a matrix that is no rotation is transposed all the same.
    Rotation skewed(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, false);
    // InverseSelf returns the rotation it has changed, so the call can be used directly in an
    // expression.
    EXPECT_EQ((std::vector<double>{1, 4, 7, 2, 5, 8, 3, 6, 9}), vctRowOrder(skewed.InverseSelf()));
}

TEST(vctMatrixRotation3, CompositionAppliesTheRightOperandFirst)
{
    const Rotation a = Tilted();
    const Rotation b(vctAxisAngleRotation3<double>(Vector3(0.0, 1.0, 0.0), 0.7));
    const Vector3 v(0.3, -1.2, 2.5);
    const Rotation ab = a * b;
    const Vector3 viaProduct = ab * v;
    // Rotating by b and then by a must agree with the product a * b. The two orders of operations
    // round differently, hence a tolerance and not equality.
    const Vector3 stepByStep = a * (b * v);
    for (std::size_t index = 0; index < 3; ++index) {
        EXPECT_NEAR(stepByStep[index], viaProduct[index], 1e-15);
    }
    Rotation inverseApplied;
    // Undoing a on the left of a * b leaves b, which would not hold if the inverse were applied on
    // the right.
    a.ApplyInverseTo(ab, inverseApplied);
    EXPECT_TRUE(inverseApplied.AlmostEquivalent(b, 1e-15));
    EXPECT_TRUE(Rotation(a.ApplyInverseTo(ab)).AlmostEquivalent(b, 1e-15));

    vctFixedSizeMatrix<double, 3, 3> product;
    a.ApplyTo(b, product);
    // The cast makes b a plain matrix and so selects the matrix product. With a tolerance of 0
    // both routes must give identical elements.
    EXPECT_TRUE(product.AlmostEqual(a * static_cast<const vctFixedSizeMatrix<double, 3, 3> &>(b), 0.0));
}

TEST(vctMatrixRotation3, OutputThatIsTheRotationIsRefusedByTheProduct)
{
    Rotation rotation = Tilted();
    const Rotation before(rotation);
    // A separate plain matrix as input, so the one overlap left is between the rotation and the
    // output.
    const vctFixedSizeMatrix<double, 3, 3> input(Tilted());
    vctExpectThrow<std::runtime_error>([&] { rotation.ApplyTo(input, rotation); }, vctAliasingText);
    EXPECT_EQ(0, std::memcmp(before.Pointer(), rotation.Pointer(), sizeof(Rotation)));
    vctExpectThrow<std::runtime_error>([&] { rotation.ApplyInverseTo(input, rotation); }, vctAliasingText);
    EXPECT_EQ(0, std::memcmp(before.Pointer(), rotation.Pointer(), sizeof(Rotation)));

    // The rotation as the input, with a distinct output, is allowed.
    Rotation output;
    // Gives the transpose times the rotation, which is the identity. Reading the rotation twice is
    // harmless as long as the result goes elsewhere.
    rotation.ApplyInverseTo(rotation, output);
    EXPECT_TRUE(output.AlmostEquivalent(Rotation::Identity(), 1e-15));
}

TEST(vctMatrixRotation3, ColumnMajorAndBlockCopiesAreRowMajorWithTheSameElements)
{
    RotationColMajor columnMajor;
    // Copies element by element into the other storage order; copying the memory as it stands
    // would give the transpose.
    columnMajor.Assign(Tilted());
    EXPECT_EQ(vctRowOrder(Tilted().Normalized()), vctRowOrder(columnMajor.Normalized()));
    EXPECT_EQ(vctRowOrder(Tilted().Inverse()), vctRowOrder(columnMajor.Inverse()));
    EXPECT_TRUE(columnMajor.IsNormalized());
    // The right operand is a copy because multiplying a rotation by itself fails an assertion.
    const RotationColMajor::ProductValueType squared = columnMajor * RotationColMajor(columnMajor);
    EXPECT_TRUE(squared.AlmostEqual(Tilted() * Rotation(Tilted()), 0.0));

    Matrix4 frame(0.0);
    RotationBlock block;
    // Points the view at the first element of the frame. This has to come before From, which
    // writes through the pointer.
    block.SetRef(frame.Pointer());
    block.From(Tilted());
    EXPECT_EQ(vctRowOrder(Tilted().Normalized()), vctRowOrder(block.Normalized()));
    EXPECT_EQ(vctRowOrder(Tilted().Inverse()), vctRowOrder(block.Inverse()));
    // A second frame is needed for the product: two views of the same block would have the same
    // address and be taken for one operand.
    Matrix4 secondFrame(0.0);
    RotationBlock secondBlock;
    secondBlock.SetRef(secondFrame.Pointer());
    secondBlock.From(Tilted());
    const Rotation blockProduct = block * secondBlock;
    EXPECT_TRUE(blockProduct.AlmostEqual(Tilted() * Rotation(Tilted()), 0.0));
}

TEST(vctMatrixRotation3, BlockOfAFrameRotatesIntoItsOwnTranslationColumn)
{
    // Filled with -5 as a marker, so that a write outside the block would be seen in the fourth
    // column or the fourth row.
    Matrix4 frame(-5.0);
    RotationBlock block;
    block.SetRef(frame.Pointer());
    block.From(Tilted());
    EXPECT_EQ(-5.0, frame.Element(0, 3)) << "only the nine block elements are written";
    EXPECT_EQ(-5.0, frame.Element(3, 0));

    // Starts at element 3 of the frame with a stride of 4 and so covers elements 3, 7 and 11. The
    // block uses 0 to 2, 4 to 6 and 8 to 10: same storage, but no shared element, so the output
    // does not disturb the rotation.
    vctFixedSizeVectorRef<double, 3, 4> translation(frame.Pointer(0, 3));
    const Vector3 v(0.3, -1.2, 2.5);
    block.ApplyTo(v, translation);
    const Vector3 expected = Tilted() * v;
    EXPECT_EQ(vctElements(expected), vctElements(translation));

    // From the strided column into a plain vector.
    Vector3 plain;
    // Rotates the vector a second time, reading with a stride of 4 and writing with a stride of 1;
    // the result must match the same product on plain vectors exactly.
    block.ApplyTo(translation, plain);
    EXPECT_EQ(vctElements(Tilted() * expected), vctElements(plain));

    // A block that is not a rotation is refused after the copy.
    Matrix4 other(0.0);
    RotationBlock otherBlock;
    otherBlock.SetRef(other.Pointer());
    Rotation skewed(1.0, 0.5, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, false);
    // Column 1 is (0.5, 1, 0), with a dot product of 0.5 with column 0. The refused elements have
    // already reached the viewed matrix, so a failed From leaves the frame changed.
    vctExpectThrow<std::runtime_error>([&] { otherBlock.From(skewed); }, Rotation3NotNormalized);
    EXPECT_EQ(0.5, other.Element(0, 1));
    Rotation fromBlock;
    // The same holds in the other direction: an owning rotation copies from a view, then tests,
    // and keeps what it refused.
    vctExpectThrow<std::runtime_error>([&] { fromBlock.From(otherBlock); }, Rotation3NotNormalized);
    EXPECT_EQ(0.5, fromBlock.Element(0, 1));
}

TEST(vctMatrixRotation3DeathTest, ArgumentIdentityIsAPrecondition)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Rotation rotation = Tilted();
    Vector3 v(1.0, 2.0, 3.0);
    // The result cannot go into the vector being read, because an early result would replace an
    // element that later rows still need.
    EXPECT_DEATH(rotation.ApplyTo(v, v), "Assertion 'input.Pointer\\(\\) != output.Pointer\\(\\)' failed");
    vctFixedSizeMatrix<double, 3, 3> m(1.0);
    EXPECT_DEATH(rotation.ApplyTo(m, m), "Assertion 'input.Pointer\\(\\) != output.Pointer\\(\\)' failed");
    EXPECT_DEATH(rotation.ApplyInverseTo(m, m), "Assertion 'input.Pointer\\(\\) != output.Pointer\\(\\)' failed");
    // The returning forms refuse the rotation as its own input, although the form with a separate
    // output accepts it.
    EXPECT_DEATH(rotation.ApplyTo(rotation), "Assertion 'input.Pointer\\(\\) != this->Pointer\\(\\)' failed");
    EXPECT_DEATH(rotation * rotation, "Assertion 'input.Pointer\\(\\) != this->Pointer\\(\\)' failed");
    EXPECT_DEATH(rotation.ApplyInverseTo(rotation), "Assertion 'input.Pointer\\(\\) != this->Pointer\\(\\)' failed");
    // The short vector is placed first, second and third in turn, and the message names the
    // argument at fault. The length is a precondition in the column and the row layout alike, and
    // for the normalising constructor too.
    const vctDynamicVector<double> three(3, 0.0), two(2, 0.0);
    EXPECT_DEATH(rotation.FromRaw(two, three, three, true), "Assertion 'v1.size\\(\\) == DIMENSION' failed");
    EXPECT_DEATH(rotation.FromRaw(three, two, three, false), "Assertion 'v2.size\\(\\) == DIMENSION' failed");
    EXPECT_DEATH(Rotation(three, three, two, true, true), "Assertion 'v3.size\\(\\) == DIMENSION' failed");
}
