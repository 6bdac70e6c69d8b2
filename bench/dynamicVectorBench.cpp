// Cost of copying, filling, reducing and encoding dynamic vectors and matrices: the raw
// copy against the element loop, and the raw byte form of joint-sized and larger vectors.
#include <vctDynamicMatrix.h>
#include <vctDynamicMatrixRef.h>
#include <vctDynamicVector.h>
#include <vctDynamicVectorRef.h>

#include <benchmark/benchmark.h>

#include <sstream>
#include <vector>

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
