// Cost of the everyday 3-vector and 3x3 operations of the vector library.
#include <vctFixedSizeMatrix.h>
#include <vctFixedSizeVector.h>

#include <benchAnchorReporter.h>
#include <benchGoals.h>

#include <benchmark/benchmark.h>

namespace {
typedef vctFixedSizeVector<double, 3> Vector3;
typedef vctFixedSizeMatrix<double, 3, 3, VCT_ROW_MAJOR> Matrix3;
typedef vctFixedSizeMatrix<double, 3, 3, VCT_COL_MAJOR> ColumnMajorMatrix3;

const Vector3 A(0.3, -1.2, 2.5);
const Vector3 B(1.7, 0.4, -0.9);
// The rows have unit length and are perpendicular to each other, up to rounding (0.36² + 0.48² +
// 0.8² = 1), so products with M keep the size of their operand.
const Matrix3 M(0.36, 0.48, -0.8, -0.8, 0.6, 0.0, 0.48, 0.64, 0.6);
// The transpose of M stored by columns, so its elements lie in memory in the same sequence as M's.
// M has to be defined first, since constants of one source file are initialized in the order they
// are written.
const ColumnMajorMatrix3 N(M.TransposeRef());
}

// Operands pass through DoNotOptimize on every iteration so that nothing is folded at
// compile time; results are consumed the same way.

// What keeps an operation above its goal, printed as its label and under a ratio above the goal:
// results are kept bit for bit over speed.
const char * const SumFromZeroRemains =
    "one addition per row beyond the anchor's: each element is the specified sum from 0, "
    "((0 + m0 v0) + m1 v1) + m2 v2, pinned to the bit by the tests (the zero turns a sum of -0 "
    "products into +0); Eigen sums from its first product";

const char * const DotProductRemains =
    "one addition beyond the anchor's: the specified sum from 0, ((0 + a0 b0) + a1 b1) + a2 b2, "
    "pinned to the bit by the tests (the zero joins the last product, off the chain of sums)";

// The initializer runs the lambda while the program loads; the value it returns serves only for
// that. The keys must match the registered benchmark names, and 1.1 allows a tenth more time than
// the anchor. Operations not named here are described as "(no goal set)".
static const bool VectorGoals = [] {
    benchGoals::Set("DotProduct3", 1.1, DotProductRemains);
    benchGoals::Set("MatrixVector3", 1.1, SumFromZeroRemains);
    return true;
}();

// With these operands the sum goes 0, 0.51, 0.03, -2.22.
static void DotProduct3(benchmark::State & state)
{
    Vector3 a(A), b(B);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(a.DotProduct(b));
    }
    // Set after the loop, so that the label costs nothing in the measured time.
    state.SetLabel(DotProductRemains);
}
BENCHMARK(DotProduct3);

// The result is declared outside the loop, so its construction is not timed. For A and B it is
// (0.08, 4.52, 2.16).
static void CrossProduct3(benchmark::State & state)
{
    Vector3 a(A), b(B), result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        result.CrossProductOf(a, b);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(CrossProduct3);

// The square root of 0.09 + 1.44 + 6.25 = 7.78, about 2.79.
static void Norm3(benchmark::State & state)
{
    Vector3 a(A);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(a.Norm());
    }
}
BENCHMARK(Norm3);

static void NormalizedSelf3(benchmark::State & state)
{
    Vector3 a(A);
    for (auto _ : state) {
        // Normalizing works in place, so without this copy every iteration after the first would
        // start from a unit vector. The copy is timed, as it is in the anchor.
        a.Assign(A);
        benchmark::DoNotOptimize(a);
        a.NormalizedSelf();
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(NormalizedSelf3);

// M times A is (-2.468, -0.96, 0.876), whose squares again add up to 7.78.
static void MatrixVector3(benchmark::State & state)
{
    Matrix3 m(M);
    Vector3 v(A), result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(v);
        result.ProductOf(m, v);
        benchmark::DoNotOptimize(result);
    }
    state.SetLabel(SumFromZeroRemains);
}
BENCHMARK(MatrixVector3);

static void MatrixMatrix3(benchmark::State & state)
{
    // Two separate copies of M, so that neither operand is the other's storage, nor the result's.
    Matrix3 a(M), b(M), result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        result.ProductOf(a, b);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(MatrixMatrix3);

// Mixed storage orders and a transposed operand take the same engine with other strides.
static void MatrixMatrix3MixedOrders(benchmark::State & state)
{
    Matrix3 a(M), result;
    ColumnMajorMatrix3 b(N);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        // Since b holds the transpose of M, this is the transpose of what MatrixMatrix3 computes,
        // with the left operand read across its storage order.
        result.ProductOf(a.TransposeRef(), b);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(MatrixMatrix3MixedOrders);

static void MatrixMatrix3ByValue(benchmark::State & state)
{
    Matrix3 a(M), b(M);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        // The result is made anew on each iteration, so its creation and return count here, unlike
        // in MatrixMatrix3, which writes into an existing matrix.
        Matrix3 result = a * b;
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(MatrixMatrix3ByValue);

// Anchors: the same operations on Eigen's fixed-size types.
#ifdef ORVEX_BENCH_HAVE_EIGEN
#include <Eigen/Dense>

namespace {
// The storage orders follow those of Matrix3 and ColumnMajorMatrix3, so that a ratio does not
// compare different layouts.
typedef Eigen::Matrix<double, 3, 3, Eigen::RowMajor> EigenMatrix3;
typedef Eigen::Matrix<double, 3, 3, Eigen::ColMajor> EigenColumnMajorMatrix3;
// Taken from A's elements, so a change of A reaches both sides; A must stay defined above.
const Eigen::Vector3d EigenA(A[0], A[1], A[2]);
const Eigen::Vector3d EigenB(B[0], B[1], B[2]);
// These numbers repeat M's, row by row, and have to change together with them, or the two sides
// would multiply different matrices.
const EigenMatrix3 EigenM = (EigenMatrix3() << 0.36, 0.48, -0.8, -0.8, 0.6, 0.0, 0.48, 0.64, 0.6).finished();
}

static void DotProduct3Eigen(benchmark::State & state)
{
    Eigen::Vector3d a(EigenA), b(EigenB);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(a.dot(b));
    }
}
// The name before '@' must be exactly the operation's registered name, as it is what pairs the
// two; the function's own name does not appear in the report.
BENCHMARK(DotProduct3Eigen)->Name("DotProduct3@Eigen");

static void CrossProduct3Eigen(benchmark::State & state)
{
    Eigen::Vector3d a(EigenA), b(EigenB), result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        result = a.cross(b);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(CrossProduct3Eigen)->Name("CrossProduct3@Eigen");

static void Norm3Eigen(benchmark::State & state)
{
    Eigen::Vector3d a(EigenA);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(a.norm());
    }
}
BENCHMARK(Norm3Eigen)->Name("Norm3@Eigen");

static void NormalizedSelf3Eigen(benchmark::State & state)
{
    Eigen::Vector3d a(EigenA);
    for (auto _ : state) {
        // Resets the vector as NormalizedSelf3 does, so both sides pay for one copy per iteration.
        a = EigenA;
        benchmark::DoNotOptimize(a);
        a.normalize();
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(NormalizedSelf3Eigen)->Name("NormalizedSelf3@Eigen");

static void MatrixVector3Eigen(benchmark::State & state)
{
    EigenMatrix3 m(EigenM);
    Eigen::Vector3d v(EigenA), result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(v);
        // By default Eigen evaluates a matrix product into a temporary before assigning it.
        // noalias() writes straight into result, which is correct only while result is not one of
        // the operands, and matches ProductOf's writing into its own object.
        result.noalias() = m * v;
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(MatrixVector3Eigen)->Name("MatrixVector3@Eigen");

static void MatrixMatrix3Eigen(benchmark::State & state)
{
    EigenMatrix3 a(EigenM), b(EigenM), result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        result.noalias() = a * b;
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(MatrixMatrix3Eigen)->Name("MatrixMatrix3@Eigen");

static void MatrixMatrix3MixedOrdersEigen(benchmark::State & state)
{
    EigenMatrix3 a(EigenM), result;
    // Evaluated into a matrix of its own before the loop, as N is, so only the product is timed.
    EigenColumnMajorMatrix3 b(EigenM.transpose());
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        // transpose() is a view here, not a copy, so the left operand is transposed while it is
        // read.
        result.noalias() = a.transpose() * b;
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(MatrixMatrix3MixedOrdersEigen)->Name("MatrixMatrix3MixedOrders@Eigen");

static void MatrixMatrix3ByValueEigen(benchmark::State & state)
{
    EigenMatrix3 a(EigenM), b(EigenM);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        // The type is spelled out because auto would keep Eigen's unevaluated product expression,
        // and the multiplication would not be carried out on this line. A new matrix needs no
        // noalias().
        EigenMatrix3 result = a * b;
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(MatrixMatrix3ByValueEigen)->Name("MatrixMatrix3ByValue@Eigen");
#endif
