// Cost of the everyday 3-vector and 3x3 operations of the vector library.
#include <vctFixedSizeMatrix.h>
#include <vctFixedSizeVector.h>

#include <benchmark/benchmark.h>

namespace {
typedef vctFixedSizeVector<double, 3> Vector3;
typedef vctFixedSizeMatrix<double, 3, 3, VCT_ROW_MAJOR> Matrix3;
typedef vctFixedSizeMatrix<double, 3, 3, VCT_COL_MAJOR> ColumnMajorMatrix3;

const Vector3 A(0.3, -1.2, 2.5);
const Vector3 B(1.7, 0.4, -0.9);
const Matrix3 M(0.36, 0.48, -0.8, -0.8, 0.6, 0.0, 0.48, 0.64, 0.6);
const ColumnMajorMatrix3 N(M.TransposeRef());
}

// Operands pass through DoNotOptimize on every iteration so that nothing is folded at
// compile time; results are consumed the same way.

static void DotProduct3(benchmark::State & state)
{
    Vector3 a(A), b(B);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(a.DotProduct(b));
    }
}
BENCHMARK(DotProduct3);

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
        a.Assign(A);
        benchmark::DoNotOptimize(a);
        a.NormalizedSelf();
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(NormalizedSelf3);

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
}
BENCHMARK(MatrixVector3);

static void MatrixMatrix3(benchmark::State & state)
{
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
        Matrix3 result = a * b;
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(MatrixMatrix3ByValue);
