// Cost of the everyday rotation operations: conversions between quaternions, matrices and
// axis-angle pairs, re-normalisation, and applying and composing rotations.
#include <cmnConstants.h>

#include <vctAxisAngleRotation3.h>
#include <vctMatrixRotation3.h>
#include <vctQuaternionRotation3.h>

#include <benchAnchorReporter.h>
#include <benchGoals.h>

#include <benchmark/benchmark.h>

#include <type_traits>

namespace {
typedef vctFixedSizeVector<double, 3> Vector3;
typedef vctMatrixRotation3<double> Rotation;
typedef vctQuaternionRotation3<double> Quaternion;
typedef vctAxisAngleRotation3<double> AxisAngle;

// Both axes have unit length, (4 + 1 + 4) / 9 = 1 here and 0.36 + 0.64 = 1 for PairB, so the pairs
// are proper rotations as they stand. They must stay above the registrations below: objects of one
// source file are initialised in order of definition, and ConversionsRegistered reads PairA before
// main.
const AxisAngle PairA(Vector3(2.0 / 3.0, -1.0 / 3.0, 2.0 / 3.0), 0.9);
const AxisAngle PairB(Vector3(0.0, 0.6, 0.8), -2.1);
const Vector3 V(0.3, -1.2, 2.5);
}

// Operands pass through DoNotOptimize on every iteration so that nothing is folded at
// compile time; results are consumed the same way.

// What keeps an operation above its goal, printed as its label and under a ratio above the goal.
const char * const ApplyToVectorRemains =
    "one addition per row beyond the anchor's: each element is the specified sum from 0, "
    "((0 + r0 v0) + r1 v1) + r2 v2, pinned to the bit by the tests (the zero turns a sum of -0 "
    "products into +0), where Eigen sums from its first product; and the rotation is stored by "
    "rows, as specified, where Eigen's column-major matrix multiplies two rows at once "
    "(MatrixVector3 of vectorBench compares the same storage)";
// One text for both quaternion goals and for the label that Composition sets, so a change in how
// the product is computed needs an edit only here.
const char * const QuaternionProductRemains =
    "each component is the specified left-to-right sum of its four products, ((a + b) + c) - d, "
    "pinned to the bit by the tests; Eigen's two-lane product adds them two by two, in another "
    "rounding order, and needs fewer lane shuffles";
const char * const NormalizedSelfRemains =
    "the specified test of the normalised quaternion before the matrix is set (a norm, a square "
    "root and the tolerance read from the common library), which Eigen does not make";

// The bool exists for its initialiser, which sets the goals before main runs any benchmark. Goals
// are tied to benchmarks by name alone: each string here must equal a name registered below,
// either a function's own name or the one given with Name(), so rename both together.
static const bool RotationGoals = [] {
    benchGoals::Set("MatrixToQuaternion", 1.1);
    benchGoals::Set("MatrixNormalizedSelf", 1.1, NormalizedSelfRemains);
    benchGoals::Set("MatrixApplyToVector", 1.1, ApplyToVectorRemains);
    benchGoals::Set("QuaternionCompose", 1.1, QuaternionProductRemains);
    benchGoals::Set("QuaternionApplyInverse", 1.1, QuaternionProductRemains);
    return true;
}();

// output.FromRaw(input): one conversion per iteration.
template <class _outputType, class _inputType>
static void Conversion(benchmark::State & state, const _inputType & start)
{
    // The operand is copied to a non-const local because DoNotOptimize on a modifiable object also
    // tells the compiler that its value may have changed. The conversion then has to read it
    // afresh on each pass and cannot be moved out of the loop.
    _inputType input(start);
    _outputType output;
    for (auto _ : state) {
        benchmark::DoNotOptimize(input);
        output.FromRaw(input);
        benchmark::DoNotOptimize(output);
    }
}
// RegisterBenchmark keeps its own copy of the extra argument and passes it to Conversion at each
// run, so the temporaries built here may die at once, and the cost of building them is never
// timed.
static const bool ConversionsRegistered = [] {
    benchmark::RegisterBenchmark("QuaternionToMatrix", Conversion<Rotation, Quaternion>, Quaternion(PairA));
    // The trace of a rotation matrix is 1 + 2 cos(angle): about 2.24 for PairA's 0.9 rad, but -1
    // for the half turn below. There the quaternion's scalar part, cos(pi / 2), is 0 up to
    // rounding, so a conversion cannot divide by it and has to start from another component.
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
        // NormalizedSelf works in place, so the operand is restored on each pass; otherwise every
        // pass after the first would get the previous result. The copy is timed, and the Eigen
        // anchor makes the same one.
        rotation = start;
        benchmark::DoNotOptimize(rotation);
        rotation.NormalizedSelf();
        benchmark::DoNotOptimize(rotation);
    }
    state.SetLabel(NormalizedSelfRemains);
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
    state.SetLabel(ApplyToVectorRemains);
}
BENCHMARK(MatrixApplyToVector);

// a.ApplyTo(b, result) or a.ApplyInverseTo(b, result), the same call for both rotation forms.
template <class _rotationType, bool _inverse>
static void Composition(benchmark::State & state)
{
    // Both forms are built from the same two pairs, so the matrix and quaternion figures describe
    // the same product. The constructions lie outside the timed loop.
    _rotationType a(PairA), b(PairB), result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        // The flag is a template constant, so no test is left to time in the loop. As this is a
        // plain if, both calls must compile for every rotation type used.
        if (_inverse) {
            a.ApplyInverseTo(b, result);
        } else {
            a.ApplyTo(b, result);
        }
        benchmark::DoNotOptimize(result);
    }
    // Only the quaternion products have a goal and a reason to print; the matrix compositions go
    // without a label.
    if (std::is_same<_rotationType, Quaternion>::value) {
        state.SetLabel(QuaternionProductRemains);
    }
}
// Name() replaces the default name, which would spell out the template arguments and match neither
// the goals above nor the part before the @ in the anchors' names.
BENCHMARK_TEMPLATE(Composition, Rotation, false)->Name("MatrixCompose");
BENCHMARK_TEMPLATE(Composition, Rotation, true)->Name("MatrixApplyInverse");
BENCHMARK_TEMPLATE(Composition, Quaternion, false)->Name("QuaternionCompose");
BENCHMARK_TEMPLATE(Composition, Quaternion, true)->Name("QuaternionApplyInverse");

static void MatrixIsNormalized(benchmark::State & state)
{
    Rotation rotation(PairA);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rotation);
        // The answer is consumed as well, since a check whose result nobody reads could be dropped
        // altogether.
        benchmark::DoNotOptimize(rotation.IsNormalized());
    }
}
BENCHMARK(MatrixIsNormalized);

// Anchors: the same conversions and compositions with Eigen's rotation types.
#ifdef ORVEX_BENCH_HAVE_EIGEN
#include <Eigen/Geometry>

namespace {
// Eigen takes the angle first and the axis second, the reverse of AxisAngle. The numbers repeat
// PairA, PairB and V and must change with them, or the two sides would time different rotations.
const Eigen::AngleAxisd EigenPairA(0.9, Eigen::Vector3d(2.0 / 3.0, -1.0 / 3.0, 2.0 / 3.0));
const Eigen::AngleAxisd EigenPairB(-2.1, Eigen::Vector3d(0.0, 0.6, 0.8));
const Eigen::Vector3d EigenV(0.3, -1.2, 2.5);

// One Eigen conversion per iteration: output = convert(input).
template <class _outputType, class _inputType, _outputType (*_convert)(const _inputType &)>
void EigenConversion(benchmark::State & state, const _inputType & start)
{
    // The conversion is a template argument rather than a run-time pointer, so the compiler knows
    // its target and can inline it; an indirect call would otherwise be added to the anchor's
    // time.
    _inputType input(start);
    _outputType output;
    for (auto _ : state) {
        benchmark::DoNotOptimize(input);
        output = _convert(input);
        benchmark::DoNotOptimize(output);
    }
}

// These wrappers give constructors and member functions one common signature, as a constructor has
// no address to pass to EigenConversion. Returning a plain matrix or quaternion also forces the
// whole result to be computed.
Eigen::Matrix3d QuaternionToMatrixEigen(const Eigen::Quaterniond & q) { return q.toRotationMatrix(); }
Eigen::Quaterniond MatrixToQuaternionEigen(const Eigen::Matrix3d & m) { return Eigen::Quaterniond(m); }
Eigen::Matrix3d AxisAngleToMatrixEigen(const Eigen::AngleAxisd & r) { return r.toRotationMatrix(); }
Eigen::Quaterniond AxisAngleToQuaternionEigen(const Eigen::AngleAxisd & r) { return Eigen::Quaterniond(r); }

const bool EigenConversionsRegistered = [] {
    benchmark::RegisterBenchmark("QuaternionToMatrix@Eigen",
                                 EigenConversion<Eigen::Matrix3d, Eigen::Quaterniond, QuaternionToMatrixEigen>,
                                 Eigen::Quaterniond(EigenPairA));
    benchmark::RegisterBenchmark("MatrixToQuaternion@Eigen",
                                 EigenConversion<Eigen::Quaterniond, Eigen::Matrix3d, MatrixToQuaternionEigen>,
                                 EigenPairA.toRotationMatrix());
    benchmark::RegisterBenchmark("MatrixToQuaternionHalfTurn@Eigen",
                                 EigenConversion<Eigen::Quaterniond, Eigen::Matrix3d, MatrixToQuaternionEigen>,
                                 Eigen::AngleAxisd(cmnPI, Eigen::Vector3d(0.0, 0.6, 0.8)).toRotationMatrix());
    benchmark::RegisterBenchmark("AxisAngleToMatrix@Eigen",
                                 EigenConversion<Eigen::Matrix3d, Eigen::AngleAxisd, AxisAngleToMatrixEigen>,
                                 EigenPairA);
    benchmark::RegisterBenchmark("AxisAngleToQuaternion@Eigen",
                                 EigenConversion<Eigen::Quaterniond, Eigen::AngleAxisd, AxisAngleToQuaternionEigen>,
                                 EigenPairA);
    return true;
}();
}

// Eigen's way to the nearest rotation by the same route: through a normalised quaternion.
static void MatrixNormalizedSelfEigen(benchmark::State & state)
{
    const Eigen::Matrix3d start(EigenPairA.toRotationMatrix());
    Eigen::Matrix3d rotation;
    for (auto _ : state) {
        rotation = start;
        benchmark::DoNotOptimize(rotation);
        // The right side is complete before the assignment, because toRotationMatrix returns a
        // matrix by value, so reading and writing the same variable does not mix old and new
        // elements.
        rotation = Eigen::Quaterniond(rotation).normalized().toRotationMatrix();
        benchmark::DoNotOptimize(rotation);
    }
}
BENCHMARK(MatrixNormalizedSelfEigen)->Name("MatrixNormalizedSelf@Eigen");

static void MatrixApplyToVectorEigen(benchmark::State & state)
{
    Eigen::Matrix3d rotation(EigenPairA.toRotationMatrix());
    Eigen::Vector3d v(EigenV), result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rotation);
        benchmark::DoNotOptimize(v);
        // noalias lets Eigen write straight into result without a temporary, which is valid only
        // because result shares no storage with rotation or v.
        result.noalias() = rotation * v;
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(MatrixApplyToVectorEigen)->Name("MatrixApplyToVector@Eigen");

// a * b, or the inverse of a unit quaternion (its conjugate) times b.
template <class _rotationType, bool _inverse>
static void CompositionEigen(benchmark::State & state)
{
    _rotationType a(EigenPairA), b(EigenPairB), result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        if constexpr (_inverse) {
            // This branch is meant for quaternions only. A real matrix has conjugate() too, but it
            // returns the matrix unchanged, so with Eigen::Matrix3d it would compile and compute a
            // * b; matrices use MatrixApplyInverseEigen instead.
            result = a.conjugate() * b;
        } else {
            result = a * b;
        }
        benchmark::DoNotOptimize(result);
    }
}
// A rotation matrix's inverse is its transpose: Eigen's general inverse would not be the anchor.
static void MatrixApplyInverseEigen(benchmark::State & state)
{
    Eigen::Matrix3d a(EigenPairA.toRotationMatrix()), b(EigenPairB.toRotationMatrix()), result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        result.noalias() = a.transpose() * b;
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK_TEMPLATE(CompositionEigen, Eigen::Matrix3d, false)->Name("MatrixCompose@Eigen");
BENCHMARK(MatrixApplyInverseEigen)->Name("MatrixApplyInverse@Eigen");
BENCHMARK_TEMPLATE(CompositionEigen, Eigen::Quaterniond, false)->Name("QuaternionCompose@Eigen");
BENCHMARK_TEMPLATE(CompositionEigen, Eigen::Quaterniond, true)->Name("QuaternionApplyInverse@Eigen");

static void MatrixIsNormalizedEigen(benchmark::State & state)
{
    Eigen::Matrix3d rotation(EigenPairA.toRotationMatrix());
    for (auto _ : state) {
        benchmark::DoNotOptimize(rotation);
        // The product is the identity when the columns are orthonormal. PairA's matrix passes
        // within 1e-9, so the test goes through all nine elements, where a failing matrix would
        // end it early and make the anchor look cheaper.
        benchmark::DoNotOptimize((rotation.transpose() * rotation).isIdentity(1e-9));
    }
}
BENCHMARK(MatrixIsNormalizedEigen)->Name("MatrixIsNormalized@Eigen");
#endif
