// Cost of copying, filling, reducing and encoding dynamic vectors and matrices: the raw
// copy against the element loop, and the raw byte form of joint-sized and larger vectors.
#include <vctDynamicMatrix.h>
#include <vctDynamicMatrixRef.h>
#include <vctDynamicVector.h>
#include <vctDynamicVectorRef.h>

#include <benchAnchorReporter.h>
#include <benchGoals.h>

#include <benchmark/benchmark.h>

#include <sstream>
#include <vector>

static const bool DynamicGoals = [] {
    benchGoals::Set("AssignMatrix/0", 1.5);
    benchGoals::Set("ResizeMatrix", 1.5);
    return true;
}();

// Element type and size by argument: a block-copyable double vector (one memory copy) and
// a long vector of the same length (element loop).
template <class _elementType>
static void AssignVector(benchmark::State & state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    const vctDynamicVector<_elementType> source(size, _elementType(3));
    vctDynamicVector<_elementType> destination(size, _elementType(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(source.Pointer());
        destination.Assign(source);
        benchmark::DoNotOptimize(destination.Pointer());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size * sizeof(_elementType)));
}
BENCHMARK_TEMPLATE(AssignVector, double)->Arg(7)->Arg(1000);
BENCHMARK_TEMPLATE(AssignVector, long)->Arg(7)->Arg(1000);

// A strided destination takes the element loop whatever the element type.
static void AssignIntoStridedView(benchmark::State & state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    const vctDynamicVector<double> source(size, 3.0);
    std::vector<double> storage(3 * size, 0.0);
    vctDynamicVectorRef<double> destination(size, storage.data(), 3);
    for (auto _ : state) {
        destination.Assign(source);
        benchmark::DoNotOptimize(storage.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(AssignIntoStridedView)->Arg(7)->Arg(1000);

static void NormOfVector(benchmark::State & state)
{
    const vctDynamicVector<double> vector(static_cast<std::size_t>(state.range(0)), 0.5);
    for (auto _ : state) {
        benchmark::DoNotOptimize(vector.Pointer());
        benchmark::DoNotOptimize(vector.Norm());
    }
}
BENCHMARK(NormOfVector)->Arg(7)->Arg(1000);

// Same storage order: one memory copy; other order: the row-by-row element walk.
static void AssignMatrix(benchmark::State & state)
{
    const bool sameOrder = state.range(0) != 0;
    vctDynamicMatrix<double> source(100, 100, 1.5, VCT_ROW_MAJOR);
    vctDynamicMatrix<double> destination(100, 100, 0.0, sameOrder ? VCT_ROW_MAJOR : VCT_COL_MAJOR);
    for (auto _ : state) {
        benchmark::DoNotOptimize(source.Pointer());
        destination.Assign(source);
        benchmark::DoNotOptimize(destination.Pointer());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(AssignMatrix)->Arg(1)->Arg(0);

// A content-keeping resize: the 6 x 6 block survives both steps (and the new elements are 0).
static void ResizeMatrix(benchmark::State & state)
{
    vctDynamicMatrix<double> matrix(6, 6, 1.0, VCT_ROW_MAJOR);
    for (auto _ : state) {
        matrix.resize(7, 7);
        matrix.resize(6, 6);
        benchmark::DoNotOptimize(matrix.Pointer());
    }
}
BENCHMARK(ResizeMatrix);

// Write then read back the raw byte form, as a command argument travels.
static void RawRoundTrip(benchmark::State & state)
{
    const vctDynamicVector<double> source(static_cast<std::size_t>(state.range(0)), 0.25);
    vctDynamicVector<double> target;
    std::stringstream stream;
    for (auto _ : state) {
        stream.str(std::string());
        stream.clear();
        source.SerializeRaw(stream);
        target.DeSerializeRaw(stream);
        benchmark::DoNotOptimize(target.Pointer());
    }
}
BENCHMARK(RawRoundTrip)->Arg(7)->Arg(1000);

// Anchors: the plain copies a user would write for assignments (memcpy for a block-copyable
// element type, std::copy otherwise, an indexed loop into a strided view), one block write and
// read for the raw form, and Eigen for norms, order-changing copies and content-keeping resizing.
#include <algorithm>
#include <cstring>

static void AssignVectorMemcpy(benchmark::State & state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    const std::vector<double> source(size, 3.0);
    std::vector<double> destination(size, 0.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(source.data());
        std::memcpy(destination.data(), source.data(), size * sizeof(double));
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size * sizeof(double)));
}
BENCHMARK(AssignVectorMemcpy)->Name("AssignVector<double>@memcpy")->Arg(7)->Arg(1000);

static void AssignVectorCopy(benchmark::State & state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    const std::vector<long> source(size, 3);
    std::vector<long> destination(size, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(source.data());
        std::copy(source.begin(), source.end(), destination.begin());
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size * sizeof(long)));
}
BENCHMARK(AssignVectorCopy)->Name("AssignVector<long>@std::copy")->Arg(7)->Arg(1000);

static void AssignIntoStridedViewLoop(benchmark::State & state)
{
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    const std::vector<double> source(size, 3.0);
    std::vector<double> storage(3 * size, 0.0);
    for (auto _ : state) {
        double * destination = storage.data();
        for (std::size_t index = 0; index < size; ++index, destination += 3) {
            *destination = source[index];
        }
        benchmark::DoNotOptimize(storage.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(AssignIntoStridedViewLoop)->Name("AssignIntoStridedView@loop")->Arg(7)->Arg(1000);

static void AssignMatrixMemcpy(benchmark::State & state)
{
    const std::vector<double> source(100 * 100, 1.5);
    std::vector<double> destination(100 * 100, 0.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(source.data());
        std::memcpy(destination.data(), source.data(), source.size() * sizeof(double));
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(AssignMatrixMemcpy)->Name("AssignMatrix@memcpy")->Arg(1);

static void RawRoundTripBlock(benchmark::State & state)
{
    const std::vector<double> source(static_cast<std::size_t>(state.range(0)), 0.25);
    std::vector<double> target;
    std::stringstream stream;
    for (auto _ : state) {
        stream.str(std::string());
        stream.clear();
        const unsigned long long size = source.size();
        stream.write(reinterpret_cast<const char *>(&size), sizeof(size));
        stream.write(reinterpret_cast<const char *>(source.data()), static_cast<std::streamsize>(size * sizeof(double)));
        unsigned long long readSize = 0;
        stream.read(reinterpret_cast<char *>(&readSize), sizeof(readSize));
        target.resize(readSize);
        stream.read(reinterpret_cast<char *>(target.data()), static_cast<std::streamsize>(readSize * sizeof(double)));
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(RawRoundTripBlock)->Name("RawRoundTrip@blockWrite")->Arg(7)->Arg(1000);

#ifdef ORVEX_BENCH_HAVE_EIGEN
#include <Eigen/Dense>

static void NormOfVectorEigen(benchmark::State & state)
{
    const Eigen::VectorXd vector = Eigen::VectorXd::Constant(state.range(0), 0.5);
    for (auto _ : state) {
        benchmark::DoNotOptimize(vector.data());
        benchmark::DoNotOptimize(vector.norm());
    }
}
BENCHMARK(NormOfVectorEigen)->Name("NormOfVector@Eigen")->Arg(7)->Arg(1000);

// From row-major into column-major storage: a transposing walk, as the other order takes.
static void AssignMatrixOtherOrderEigen(benchmark::State & state)
{
    const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> source =
        Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>::Constant(100, 100, 1.5);
    Eigen::MatrixXd destination = Eigen::MatrixXd::Zero(100, 100);
    for (auto _ : state) {
        benchmark::DoNotOptimize(source.data());
        destination = source;
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(AssignMatrixOtherOrderEigen)->Name("AssignMatrix@Eigen")->Arg(0);

// Eigen's resize drops the contents; its content-keeping resize is the same work as ours (but
// leaves the new elements unset).
static void ResizeMatrixEigen(benchmark::State & state)
{
    Eigen::MatrixXd matrix = Eigen::MatrixXd::Constant(6, 6, 1.0);
    for (auto _ : state) {
        matrix.conservativeResize(7, 7);
        matrix.conservativeResize(6, 6);
        benchmark::DoNotOptimize(matrix.data());
    }
}
BENCHMARK(ResizeMatrixEigen)->Name("ResizeMatrix@Eigen");
#endif
