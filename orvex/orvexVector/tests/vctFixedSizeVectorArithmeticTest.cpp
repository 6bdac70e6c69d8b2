// Element operations, the recursive engines and the arithmetic of fixed-size vectors.
#include <vctFixedSizeVector.h>
#include <vctFixedSizeVectorRef.h>
#include <vctFixedSizeConstVectorRef.h>
#include <vctAbsolute.h>
#include <vctOpMaximum.h>

#include <cmnLogger.h>
#include <cmnTypeTraits.h>

#include "vctTestHelpers.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace {
// It compares unequal to everything, itself included, so the tests below check for it with
// std::isnan.
const double NaN = std::numeric_limits<double>::quiet_NaN();
}

TEST(vctElementOperations, AbsoluteValueFollowsTheGreaterThanZeroRule)
{
    // x > 0 ? x : -x, so zeros change sign and a not-a-number stays one.
    EXPECT_TRUE(std::signbit(vctAbsolute<double>::Operate(+0.0)));
    // -0.0 > 0 is false, so the negated branch is taken and gives +0. For +0 the same branch gives
    // -0.
    EXPECT_FALSE(std::signbit(vctAbsolute<double>::Operate(-0.0)));
    EXPECT_EQ(2.5f, vctAbsolute<float>::Operate(-2.5f));
    EXPECT_TRUE(std::isnan(vctAbsolute<double>::Operate(NaN)));

    vctFixedSizeVector<double, 4> absolute;
    absolute.Assign(0.0, -0.0, -3.0, 2.0);
    absolute.AbsSelf();
    EXPECT_TRUE(std::signbit(absolute[0]));
    EXPECT_FALSE(std::signbit(absolute[1]));
    // The comparison treats -0 and +0 as equal, which is why the signs of the first two elements
    // are checked separately above.
    EXPECT_EQ((std::vector<double>{0, 0, 3, 2}), vctElements(absolute));

    vctFixedSizeVector<float, 3> negated(0.0f, -0.0f, 1.5f);
    negated.NegationSelf();
    // Only a true sign change gives -0 from +0. Computing 0 - x would give +0 and fail here.
    EXPECT_TRUE(std::signbit(negated[0]));
    EXPECT_FALSE(std::signbit(negated[1]));
    EXPECT_EQ(-1.5f, negated[2]);
}

TEST(vctElementOperations, MaximumStartsFromTheMostNegativeFiniteValue)
{
    // This is the lowest finite value, not std::numeric_limits::min(), which is the smallest
    // positive normal number and would win over every negative element.
    EXPECT_EQ(-1.7976931348623157e308, vctOpMaximum<double>::NeutralElement());
    EXPECT_EQ(-3.4028235e38f, vctOpMaximum<float>::NeutralElement());
    // A chooser hands back one of its operands.
    const double small = 1.0, large = 2.0;
    // Comparing addresses shows that a reference to the larger operand comes back, in whichever
    // position it is passed.
    EXPECT_EQ(&large, &vctOpMaximum<double>::Operate(small, large));
    EXPECT_EQ(&large, &vctOpMaximum<double>::Operate(large, small));
}

TEST(vctFixedSizeVectorArithmetic, SumsRoundEveryPartialResult)
{
    // ((0 + 1e17) + 1) + -1e17: 1e17 + 1 rounds back to 1e17.
    const vctFixedSizeVector<double, 3> values(1e17, 1.0, -1e17);
    const vctFixedSizeVector<double, 3> ones(1.0);
    // The exact answer is 1. Adding the two large terms first would produce it, so a result of 0
    // shows that the terms were taken in index order.
    EXPECT_EQ(0.0, values.DotProduct(ones));
    EXPECT_EQ(0.0, ones.DotProduct(values));
    const vctFixedSizeVector<float, 3> floatValues(1e8f, 1.0f, -1e8f);
    // 1e8 + 1 is not representable in float and rounds back to 1e8. A sum carried in double would
    // give 1, so this also shows that partial results are kept in float.
    EXPECT_EQ(0.0f, floatValues.DotProduct(vctFixedSizeVector<float, 3>(1.0f)));

    // Reductions over views follow the same order, whatever the strides.
    double storage[9] = {1e17, 1.0, 1.0,
                         1.0, 1.0, 1.0,
                         -1e17, 1.0, 1.0};
    // Stride 3 picks 1e17, 1 and -1e17, the first column of the array, while the row view picks
    // the three ones of its middle line.
    const vctFixedSizeConstVectorRef<double, 3, 3> column(storage);
    const vctFixedSizeConstVectorRef<double, 3, 1> row(storage + 3);
    EXPECT_EQ(0.0, column.DotProduct(row));
}

namespace {
// ((0 + a0 b0) + a1 b1) + ..., term by term.
template <class _vector1Type, class _vector2Type>
typename _vector1Type::value_type SumFromZero(const _vector1Type & a, const _vector2Type & b)
{
    // The start at +0 matters for the sign: 0 + (-0) is +0, whereas starting from the first
    // product would keep -0. The accumulator has the element type, so each partial sum is rounded
    // to it.
    typename _vector1Type::value_type sum(0);
    for (std::size_t index = 0; index < a.size(); ++index) {
        sum = sum + a[index] * b[index];
    }
    return sum;
}

// Equal, zeros of the same sign, or both not a number.
template <class _elementType>
::testing::AssertionResult SameValue(_elementType expected, _elementType actual)
{
    // Plain equality is not enough: it calls -0 and +0 equal and never accepts two not-a-numbers,
    // so both cases are handled explicitly.
    if ((std::isnan(expected) && std::isnan(actual))
        || ((expected == actual) && (std::signbit(expected) == std::signbit(actual)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "expected " << expected << ", got " << actual;
}

// Dot products and sums of squares of every size from 1 to 6, of owned vectors (contiguous)
// and of views of stride 2, against the sum from zero, for every pick of operands from values
// that make signed zeros, cancellations, overflows and not-a-numbers.
template <class _elementType, std::size_t _size>
void ExpectSumsFromZero()
{
    const _elementType values[] = {_elementType(-0.0), _elementType(0.0), _elementType(1e17),
                                   _elementType(-1e17), _elementType(1.0), _elementType(-3.0),
                                   std::numeric_limits<_elementType>::max(),
                                   std::numeric_limits<_elementType>::infinity(),
                                   std::numeric_limits<_elementType>::denorm_min()};
    const std::size_t count = sizeof(values) / sizeof(values[0]);
    // Every run of _size values of a walk through all pairs of them, as first and second operands.
    for (std::size_t start = 0; start < count * count; ++start) {
        vctFixedSizeVector<_elementType, _size> a, b;
        // Holds both operands at stride 2, a in the first 2 * _size slots and b in the rest. The
        // odd slots stay unset, because the views step over them.
        _elementType strided[2 * _size * 2];
        for (std::size_t index = 0; index < _size; ++index) {
            // A pick from 0 to 80 encodes a pair as pick / 9 and pick % 9. Stepping by count + 1 =
            // 10 usually advances both parts: start 20 gives 20, 30, 40, the pairs (2, 2), (3, 3),
            // (4, 4). The modulo wraps the walk round, and every pair comes first once.
            const std::size_t pick = (start + index * (count + 1)) % (count * count);
            a[index] = values[pick / count];
            // Flipping the sign at odd positions makes neighbouring terms cancel. From start 20 in
            // double, 1e17 * 1e17 is followed by -1e17 * 1e17, which sums to 0. From start 60, max
            // * max overflows to infinity and the next term is -infinity, so the sum is not a
            // number.
            b[index] = values[pick % count] * ((index % 2 != 0) ? _elementType(-1) : _elementType(1));
            strided[2 * index] = a[index];
            strided[2 * (_size + index)] = b[index];
        }
        const vctFixedSizeConstVectorRef<_elementType, _size, 2> aView(strided), bView(strided + 2 * _size);
        const _elementType expected = SumFromZero(a, b);
        // The three dot products cover two contiguous operands, two strided ones and a mix, since
        // the engine may choose its path by stride. All must agree with the plain loop.
        EXPECT_TRUE(SameValue(expected, a.DotProduct(b))) << _size << " from " << start;
        EXPECT_TRUE(SameValue(expected, aView.DotProduct(bView))) << _size << " from " << start;
        EXPECT_TRUE(SameValue(expected, a.DotProduct(bView))) << _size << " from " << start;
        EXPECT_TRUE(SameValue(SumFromZero(a, a), a.NormSquare())) << _size << " from " << start;
        EXPECT_TRUE(SameValue(SumFromZero(a, a), aView.NormSquare())) << _size << " from " << start;
    }
}

// Expands the sequence 0 to 5 into one call per size from 1 to 6; the + 1 keeps size 0 out. The
// calls pass no argument, so they select the other overload and not this one.
template <class _elementType, std::size_t... _sizes>
void ExpectSumsFromZero(std::index_sequence<_sizes...>)
{
    (ExpectSumsFromZero<_elementType, _sizes + 1>(), ...);
}
}

// Sums are ((0 + e0) + e1) + ... to the last bit, whatever the path the engine takes: a sum of
// products that are all -0 is +0, and no sum is reordered.
TEST(vctFixedSizeVectorArithmetic, SumsStartFromZeroToTheLastBit)
{
    ExpectSumsFromZero<double>(std::make_index_sequence<6>());
    ExpectSumsFromZero<float>(std::make_index_sequence<6>());

    const vctFixedSizeVector<double, 3> negativeZeros(-0.0), ones(1.0);
    // Each product is -0 * 1 = -0, and adding them to a start of +0 gives +0.
    EXPECT_FALSE(std::signbit(negativeZeros.DotProduct(ones)));
    // A single element is the case where an engine could return the bare product -0, so the start
    // from zero has to hold there too.
    EXPECT_FALSE(std::signbit(vctFixedSizeVector<double, 1>(-0.0).DotProduct(vctFixedSizeVector<double, 1>(1.0))));
}

TEST(vctFixedSizeVectorArithmetic, DotProductAndNormsOfViews)
{
    double storage[16];
    for (int index = 0; index < 16; ++index) {
        // Each slot holds its own index, so the values a view reads are also the offsets it
        // visits.
        storage[index] = index;
    }
    const vctFixedSizeConstVectorRef<double, 3, 4> column(storage + 1);   // 1, 5, 9
    const vctFixedSizeConstVectorRef<double, 3, 1> row(storage + 4);      // 4, 5, 6
    // 4 + 25 + 54 = 83, with the column stepping by 4 and the row by 1.
    EXPECT_EQ(1.0 * 4 + 5.0 * 5 + 9.0 * 6, column.DotProduct(row));
    EXPECT_EQ(1.0 + 25.0 + 81.0, column.NormSquare());
    const vctFixedSizeConstVectorRef<double, 2, 2> pair(storage + 3);     // 3, 5
    EXPECT_EQ(34.0, pair.NormSquare());

    const vctFixedSizeVector<double, 3> v(3.0, 4.0, 0.0);
    EXPECT_EQ(25.0, v.NormSquare());
    EXPECT_EQ(5.0, v.Norm());
    // The root is taken in double and rounded to float afterwards.
    const vctFixedSizeVector<float, 3> f(1.0f, 1.0f, 0.0f);
    EXPECT_EQ(static_cast<float>(std::sqrt(2.0)), f.Norm());
    vctFixedSizeVector<double, 6> six(1.0, 1.0, 1.0, 1.0, 1.0, 1.0);
    EXPECT_EQ(std::sqrt(6.0), six.Norm());
}

TEST(vctFixedSizeVectorArithmetic, IsNormalizedIsStrict)
{
    struct Case {
        double first;
        double tolerance;
        bool normalized;
    };
    // A power of two keeps the arithmetic exact: 1 + step, its square and the root of that are all
    // representable, so |norm - 1| equals step precisely and the strict comparison is tested at
    // its boundary.
    const double step = std::ldexp(1.0, -20);
    const Case cases[] = {
        {1.5, 0.5, false},                              // |norm - 1| equal to the tolerance
        {1.5, std::nextafter(0.5, 1.0), true},
        {1.0 + step, step, false},
        {1.0 + step, 2.0 * step, true},
        {1.0 - step, step, false},
        {NaN, 1.0, false},
    };
    for (const Case & testCase : cases) {
        const vctFixedSizeVector<double, 3> v(testCase.first, 0.0, 0.0);
        // The not-a-number case is false even with a tolerance of 1, because a comparison with it
        // is false.
        EXPECT_EQ(testCase.normalized, v.IsNormalized(testCase.tolerance))
            << "norm " << v.Norm() << " tolerance " << testCase.tolerance;
    }
    vctFixedSizeVector<double, 4> unitQuaternion;
    unitQuaternion.Assign(0.0, 0.0, 0.0, 1.0);
    // The norm is exactly 1, so the difference is 0, and 0 is below even the smallest positive
    // tolerance. With a strict comparison a tolerance of 0 would accept nothing.
    EXPECT_TRUE(unitQuaternion.IsNormalized(std::numeric_limits<double>::denorm_min()));
    EXPECT_TRUE(unitQuaternion.IsNormalized());

    vctFixedSizeVector<float, 4> floatQuaternion;
    floatQuaternion.Assign(0.0f, 0.0f, 0.0f, 1.5f);
    EXPECT_FALSE(floatQuaternion.IsNormalized(0.5f));
    // This literal is a float just above 0.5, so the difference of exactly 0.5 that failed before
    // now passes.
    EXPECT_TRUE(floatQuaternion.IsNormalized(0.5000001f));
}

TEST(vctFixedSizeVectorArithmetic, NormalizedSelfDividesDownToTheTolerance)
{
    const double tolerance = cmnTypeTraits<double>::Tolerance();
    // An assertion that ends the test, because the cases below are placed around 1e-9 and would
    // mean nothing with another tolerance.
    ASSERT_EQ(1e-9, tolerance);
    struct Case {
        double first;
        bool divides;
    };
    const Case cases[] = {
        {2e-9, true},
        {tolerance, true},                              // a norm equal to the tolerance still divides
        {std::nextafter(tolerance, 0.0), false},
        {5e-10, false},
        {0.0, false},
        {NaN, false},
    };
    for (const Case & testCase : cases) {
        vctFixedSizeVector<double, 3> v(testCase.first, 0.0, 0.0);
        if (testCase.divides) {
            // NormalizedSelf returns the vector itself, so it can be used within an expression.
            EXPECT_EQ(&v, &v.NormalizedSelf());
            EXPECT_EQ((std::vector<double>{1, 0, 0}), vctElements(v)) << "first element " << testCase.first;
        } else {
            // The norm is tested before any element is divided, so a refused vector keeps its old
            // values, as the following checks confirm. A not-a-number norm is refused as well and
            // does not slip past the comparison.
            vctExpectThrow<std::runtime_error>([&] { v.NormalizedSelf(); }, vctQuasiZeroText);
            EXPECT_TRUE((v[0] == testCase.first) || (std::isnan(v[0]) && std::isnan(testCase.first)));
            EXPECT_EQ(0.0, v[1]);
            EXPECT_EQ(0.0, v[2]);
        }
    }

    vctFixedSizeVector<double, 3> v(3.0, 4.0, 0.0);
    v.NormalizedSelf();
    // The norm is 5, and 3 / 5 rounds to exactly the double 0.6. Multiplying by the reciprocal 0.2
    // would give 0.6000000000000001 and fail, so each element must be divided by the norm.
    EXPECT_EQ((std::vector<double>{0.6, 0.8, 0.0}), vctElements(v));

    // float vectors use their own tolerance, 1e-5 (powers of two keep the norms exact).
    vctFixedSizeVector<float, 3> large(std::ldexp(1.0f, -16), 0.0f, 0.0f);   // about 1.5e-5
    large.NormalizedSelf();
    EXPECT_EQ((std::vector<float>{1, 0, 0}), vctElements(large));
    vctFixedSizeVector<float, 3> small(std::ldexp(1.0f, -17), 0.0f, 0.0f);   // about 7.6e-6
    vctExpectThrow<std::runtime_error>([&] { small.NormalizedSelf(); }, vctQuasiZeroText);
    // The refusal leaves the float vector unchanged too. Its norm of about 7.6e-6 would have
    // passed the double tolerance of 1e-9.
    EXPECT_EQ(std::ldexp(1.0f, -17), small[0]);

    vctFixedSizeVector<double, 4> zeroQuaternion(0.0);
    vctExpectThrow<std::runtime_error>([&] { zeroQuaternion.NormalizedSelf(); }, vctQuasiZeroText);
    EXPECT_EQ((std::vector<double>(4, 0.0)), vctElements(zeroQuaternion));
}

TEST(vctFixedSizeVectorArithmetic, CrossProductIsRightHanded)
{
    const vctFixedSizeVector<double, 3> x(1.0, 0.0, 0.0), y(0.0, 1.0, 0.0);
    vctFixedSizeVector<double, 3> result;
    result.CrossProductOf(x, y);
    EXPECT_EQ((std::vector<double>{0, 0, 1}), vctElements(result));
    // Exchanging the operands reverses the sign, so a swapped index pair in the formula would show
    // up here.
    result.CrossProductOf(y, x);
    EXPECT_EQ((std::vector<double>{0, 0, -1}), vctElements(result));
    // By components: 2 * 6 - 3 * 5 = -3, 3 * 4 - 1 * 6 = 6 and 1 * 5 - 2 * 4 = -3.
    EXPECT_EQ((std::vector<double>{-3, 6, -3}),
              vctElements(CrossProduct(vctFixedSizeVector<double, 3>(1.0, 2.0, 3.0),
                                       vctFixedSizeVector<double, 3>(4.0, 5.0, 6.0))));
    // The free form works on the inputs' own storage, views included.
    double storage[9] = {1, 0, 0,
                         2, 1, 0,
                         3, 0, 1};
    const vctFixedSizeConstVectorRef<double, 3, 3> column(storage);   // 1, 2, 3
    const vctFixedSizeConstVectorRef<double, 3, 1> row(storage + 3);  // 2, 1, 0
    EXPECT_EQ((std::vector<double>{-3, 6, -3}), vctElements(CrossProduct(column, row)));
}

TEST(vctFixedSizeVectorArithmetic, DestinationMayBeAnOperandOfElementwiseMembers)
{
    const vctFixedSizeVector<double, 3> w(0.5, -1.0, 2.0);
    const vctFixedSizeVector<double, 3> start(1.0, 2.0, 3.0);

    // Each operation runs once into a separate vector and once in place, and the two must agree.
    // The in-place vector is set back to start before the later rounds, since each round
    // overwrites it.
    vctFixedSizeVector<double, 3> separate, inPlace(start);
    separate.SumOf(start, w);
    inPlace.SumOf(inPlace, w);
    EXPECT_EQ(vctElements(separate), vctElements(inPlace));

    inPlace = start;
    separate.DifferenceOf(w, start);
    // Here the destination is the second operand, so the order of subtraction counts: the first
    // element is 0.5 - 1 = -0.5, read before it is overwritten.
    inPlace.DifferenceOf(w, inPlace);
    EXPECT_EQ(vctElements(separate), vctElements(inPlace));

    inPlace = start;
    separate.NegationOf(start);
    inPlace.NegationOf(inPlace);
    EXPECT_EQ((std::vector<double>{-1, -2, -3}), vctElements(inPlace));
    EXPECT_EQ(vctElements(separate), vctElements(inPlace));
}

TEST(vctFixedSizeVectorArithmetic, ScalarProductsRatiosAndFreeOperators)
{
    const vctFixedSizeVector<double, 3> a(1.0, 2.0, 3.0), b(0.5, 0.25, -1.0);
    vctFixedSizeVector<double, 3> result;
    EXPECT_EQ(&result, &result.ProductOf(2.0, a));
    EXPECT_EQ((std::vector<double>{2, 4, 6}), vctElements(result));
    // The scalar may stand on either side; both forms write into the vector they are called on.
    result.ProductOf(a, -1.0);
    EXPECT_EQ((std::vector<double>{-1, -2, -3}), vctElements(result));
    // The compound operators continue from the stored values: -1 * 3 = -3 here, then -3 / -3 = 1
    // below.
    result *= 3.0;
    EXPECT_EQ((std::vector<double>{-3, -6, -9}), vctElements(result));
    result /= -3.0;
    EXPECT_EQ((std::vector<double>{1, 2, 3}), vctElements(result));

    EXPECT_EQ((std::vector<double>{1.5, 2.25, 2}), vctElements(a + b));
    EXPECT_EQ((std::vector<double>{0.5, 1.75, 4}), vctElements(a - b));
    EXPECT_EQ((std::vector<double>{-1, -2, -3}), vctElements(-a));
    // The int 2 is converted to the element type before the multiplication.
    EXPECT_EQ((std::vector<double>{2, 4, 6}), vctElements(2 * a));
    EXPECT_EQ((std::vector<double>{0.5, 1, 1.5}), vctElements(a * 0.5));

    // Strided destinations: the translation column of a 4x4 matrix as a sum.
    double frame[16] = {};
    vctFixedSizeVectorRef<double, 3, 4> translation(frame + 3);
    // The second operand is a view of the destination itself. That is allowed for an elementwise
    // sum, and as the frame starts at zero the result equals a.
    translation.SumOf(a, vctFixedSizeConstVectorRef<double, 3, 4>(frame + 3));
    EXPECT_EQ((std::vector<double>{1, 2, 3}), vctElements(translation));
    // The second element lands at 3 + 4 = 7, which confirms that the write follows the stride.
    EXPECT_EQ(2.0, frame[7]);

    vctFixedSizeVector<float, 4> quaternion(2.0f);
    quaternion /= 4.0f;
    EXPECT_EQ((std::vector<float>(4, 0.5f)), vctElements(quaternion));
}

TEST(vctFixedSizeVectorArithmetic, SizePairOperations)
{
    vctFixedSizeVector<unsigned int, 2> minimum;
    // Each position is decided on its own, so the result (3, 2) takes one element from each
    // operand and equals neither of them.
    minimum.ElementwiseMinOf(vctFixedSizeVector<unsigned int, 2>(3u, 5u), vctFixedSizeVector<unsigned int, 2>(4u, 2u));
    EXPECT_EQ((std::vector<unsigned int>{3, 2}), vctElements(minimum));
    minimum.ElementwiseMinOf(vctFixedSizeVector<unsigned int, 2>(6u, 6u), vctFixedSizeVector<unsigned int, 2>(6u, 1u));
    EXPECT_EQ((std::vector<unsigned int>{6, 1}), vctElements(minimum));

    EXPECT_EQ(12u, (vctFixedSizeVector<unsigned int, 2>(3u, 4u).ProductOfElements()));
    EXPECT_EQ(0u, (vctFixedSizeVector<unsigned int, 2>(0u, 7u).ProductOfElements()));
    // 65536 * 65536 is 2^32, which wraps to 0 in a 32-bit unsigned int. A product of 0 therefore
    // does not prove that an element is 0, and a caller computing a size from it must bound the
    // factors first.
    EXPECT_EQ(0u, (vctFixedSizeVector<unsigned int, 2>(65536u, 65536u).ProductOfElements()));
}

TEST(vctFixedSizeVectorArithmetic, LesserIsStrictForEveryElement)
{
    vctFixedSizeVector<double, 4> v;
    v.Assign(0.1, 0.2, 0.3, 0.4);
    // The last element equals the bound, and one element that is not strictly below it makes the
    // whole answer false.
    EXPECT_FALSE(v.Lesser(0.4));
    EXPECT_TRUE(v.Lesser(0.5));
    v.Assign(0.1, NaN, 0.3, 0.4);
    // A comparison with a not-a-number is false, so a single one prevents the answer true although
    // the other three elements are below 0.5.
    EXPECT_FALSE(v.Lesser(0.5));
    vctFixedSizeVector<float, 4> f(-1.0f);
    EXPECT_TRUE(f.Lesser(0.0f));
}

TEST(vctFixedSizeVectorArithmetic, FailuresAreLoggedBeforeTheyAreThrown)
{
    std::stringstream log;
    // The masks belong to the logger as a whole, not to this test, so both are saved here and put
    // back below for the tests that follow.
    const cmnLogMask overall = cmnLogger::GetMask();
    const cmnLogMask function = cmnLogger::GetMaskFunction();
    // Both masks are opened fully, so that neither can filter out the messages this test looks
    // for.
    cmnLogger::SetMask(CMN_LOG_ALLOW_ALL);
    cmnLogger::SetMaskFunction(CMN_LOG_ALLOW_ALL);
    cmnLogger::AddChannel(log, CMN_LOG_ALLOW_ALL);
    vctFixedSizeVector<double, 3> zero(0.0);
    // EXPECT_THROW catches the exception and lets the test go on, so the lines that restore the
    // logger are reached.
    EXPECT_THROW(zero.NormalizedSelf(), std::runtime_error);
    EXPECT_THROW(zero.at(3), std::out_of_range);
    // The channel must go before the function returns, because the logger was given a stream that
    // is local to this test.
    cmnLogger::RemoveChannel(log);
    cmnLogger::SetMaskFunction(function);
    cmnLogger::SetMask(overall);
    // A search and not an equality test, since the log may hold other text around the message,
    // including that of the second failure.
    EXPECT_NE(std::string::npos, log.str().find(std::string("cmnThrow with std::exception (") + vctQuasiZeroText + ")"));
    EXPECT_NE(std::string::npos, log.str().find("cmnThrow with std::exception (vctFixedSizeVector: Invalid index)"));
}
