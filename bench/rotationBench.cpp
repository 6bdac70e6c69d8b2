// Cost of the everyday rotation operations: conversions between quaternions, matrices and
// axis-angle pairs, re-normalisation, and applying and composing rotations.
#include <cmnConstants.h>

#include <vctAxisAngleRotation3.h>
#include <vctMatrixRotation3.h>
#include <vctQuaternionRotation3.h>

#include <benchmark/benchmark.h>

namespace {
typedef vctFixedSizeVector<double, 3> Vector3;
typedef vctMatrixRotation3<double> Rotation;
typedef vctQuaternionRotation3<double> Quaternion;
typedef vctAxisAngleRotation3<double> AxisAngle;

const AxisAngle PairA(Vector3(2.0 / 3.0, -1.0 / 3.0, 2.0 / 3.0), 0.9);
const AxisAngle PairB(Vector3(0.0, 0.6, 0.8), -2.1);
const Vector3 V(0.3, -1.2, 2.5);
}

// Operands pass through DoNotOptimize on every iteration so that nothing is folded at
// compile time; results are consumed the same way.

// output.FromRaw(input): one conversion per iteration.
template <class _outputType, class _inputType>
static void Conversion(benchmark::State & state, const _inputType & start)
{
    _inputType input(start);
    _outputType output;
    for (auto _ : state) {
        benchmark::DoNotOptimize(input);
        output.FromRaw(input);
        benchmark::DoNotOptimize(output);
    }
}
static const bool ConversionsRegistered = [] {
    benchmark::RegisterBenchmark("QuaternionToMatrix", Conversion<Rotation, Quaternion>, Quaternion(PairA));
    benchmark::RegisterBenchmark("MatrixToQuaternion", Conversion<Quaternion, Rotation>, Rotation(PairA));
    // A half turn takes another branch of the matrix conversion than a small rotation.
    benchmark::RegisterBenchmark("MatrixToQuaternionHalfTurn", Conversion<Quaternion, Rotation>,
                                 Rotation(AxisAngle(Vector3(0.0, 0.6, 0.8), cmnPI)));
    benchmark::RegisterBenchmark("AxisAngleToMatrix", Conversion<Rotation, AxisAngle>, PairA);
    benchmark::RegisterBenchmark("AxisAngleToQuaternion", Conversion<Quaternion, AxisAngle>, PairA);
    return true;
}();

// Matrix to quaternion, normalisation, quaternion back to matrix with its unit-norm check.
static void MatrixNormalizedSelf(benchmark::State & state)
{
    const Rotation start(PairA);
    Rotation rotation;
    for (auto _ : state) {
        rotation = start;
        benchmark::DoNotOptimize(rotation);
        rotation.NormalizedSelf();
        benchmark::DoNotOptimize(rotation);
    }
}
BENCHMARK(MatrixNormalizedSelf);

static void MatrixApplyToVector(benchmark::State & state)
{
    Rotation rotation(PairA);
    Vector3 v(V), result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rotation);
        benchmark::DoNotOptimize(v);
        rotation.ApplyTo(v, result);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(MatrixApplyToVector);

// a.ApplyTo(b, result) or a.ApplyInverseTo(b, result), the same call for both rotation forms.
template <class _rotationType, bool _inverse>
static void Composition(benchmark::State & state)
{
    _rotationType a(PairA), b(PairB), result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        if (_inverse) {
            a.ApplyInverseTo(b, result);
        } else {
            a.ApplyTo(b, result);
        }
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK_TEMPLATE(Composition, Rotation, false)->Name("MatrixCompose");
BENCHMARK_TEMPLATE(Composition, Rotation, true)->Name("MatrixApplyInverse");
BENCHMARK_TEMPLATE(Composition, Quaternion, false)->Name("QuaternionCompose");
BENCHMARK_TEMPLATE(Composition, Quaternion, true)->Name("QuaternionApplyInverse");

static void MatrixIsNormalized(benchmark::State & state)
{
    Rotation rotation(PairA);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rotation);
        benchmark::DoNotOptimize(rotation.IsNormalized());
    }
}
BENCHMARK(MatrixIsNormalized);
