// Cost of one payload crossing a component-interface link: the sending end's Serialize into the
// wire text and the receiving end's DeSerialize of that text into the object it already holds,
// one serializer pair reused for every message as the proxies use it. The class record travels
// before the timed loop, as it does once per pair. Besides the time, each operation reports the
// allocations one message costs ("allocs/msg"), counted by this program's own operator new; the
// budget of a remote call is built on both figures. The anchor writes the same bytes with one
// block write, copies them out as the text and reads them back with one block read. After the
// table, the program prints each ratio to its anchor with its goal.
#include <mtsGenericObjectProxy.h>
#include <mtsProxySerializer.h>
#include <prmPositionJointSet.h>

#include <benchRatioMain.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sstream>
#include <string>

namespace {
std::atomic<std::uint64_t> Allocations(0);

void * Allocate(std::size_t size)
{
    Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void * block = std::malloc(size ? size : 1)) {
        return block;
    }
    throw std::bad_alloc();
}
}

void * operator new(std::size_t size) { return Allocate(size); }
void * operator new[](std::size_t size) { return Allocate(size); }
void * operator new(std::size_t size, const std::nothrow_t &) noexcept { return std::malloc(size ? size : 1); }
void * operator new[](std::size_t size, const std::nothrow_t &) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void * block) noexcept { std::free(block); }
void operator delete[](void * block) noexcept { std::free(block); }
void operator delete(void * block, std::size_t) noexcept { std::free(block); }
void operator delete[](void * block, std::size_t) noexcept { std::free(block); }

namespace {
// What a round trip pays beyond its anchor, printed under a ratio above its goal and as the label
// of the benchmark.
const char * const RoundTripRemains =
    "one copy into and out of the text per run of fixed-width members and per vector with its count: "
    "eight each way for this payload (class id, header, goal prefix, five vectors), each after a look "
    "at the stream's state and its buffer's type, where the anchor makes one; the virtual class-services "
    "and body calls of the object and its bases, and the reader's lookup of the class id";

prmPositionJointSet FiveJointGoal(void)
{
    prmPositionJointSet goal(5);
    goal.Mask().SetAll(true);
    goal.Goal().SetAll(0.25);
    goal.Auxiliary1().SetAll(0.0);
    goal.Auxiliary2().SetAll(0.0);
    goal.Auxiliary3().SetAll(0.0);
    return goal;
}

// One message per iteration through a pair of proxy serializers, the record sent beforehand.
template <class _payload>
void RoundTrip(benchmark::State & state, const _payload & source)
{
    mtsProxySerializer sender, receiver;
    _payload target(source);
    std::string text;
    sender.Serialize(source, text);
    receiver.DeSerialize(text, target);
    const std::uint64_t before = Allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        sender.Serialize(source, text);
        if (!receiver.DeSerialize(text, target)) {
            state.SkipWithError("the text did not read back");
            break;
        }
        benchmark::DoNotOptimize(target);
    }
    state.counters["allocs/msg"] = benchmark::Counter(
        static_cast<double>(Allocations.load(std::memory_order_relaxed) - before), benchmark::Counter::kAvgIterations);
    state.counters["bytes"] = static_cast<double>(text.size());
}

// The same bytes as one block each way, through the same kinds of streams and text.
void BlockRoundTrip(benchmark::State & state, const std::string & bytes)
{
    std::stringstream sending, receiving;
    std::string text, target(bytes.size(), '\0');
    const std::uint64_t before = Allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        sending.str(std::string());
        sending.clear();
        sending.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        text = sending.str();
        receiving.str(text);
        receiving.clear();
        receiving.read(&target[0], static_cast<std::streamsize>(target.size()));
        benchmark::DoNotOptimize(target);
    }
    state.counters["allocs/msg"] = benchmark::Counter(
        static_cast<double>(Allocations.load(std::memory_order_relaxed) - before), benchmark::Counter::kAvgIterations);
}

// The text of the second message of a class: what every later message carries.
std::string LaterMessage(const mtsGenericObject & object)
{
    mtsProxySerializer sender;
    std::string text;
    sender.Serialize(object, text);
    sender.Serialize(object, text);
    return text;
}

void DoubleRoundTrip(benchmark::State & state)
{
    RoundTrip(state, mtsDouble(1.25));
}

void DoubleRoundTripBlock(benchmark::State & state)
{
    BlockRoundTrip(state, LaterMessage(mtsDouble(1.25)));
}

void PositionJointSetRoundTrip(benchmark::State & state)
{
    state.SetLabel(RoundTripRemains);
    RoundTrip(state, FiveJointGoal());
}

void PositionJointSetRoundTripBlock(benchmark::State & state)
{
    BlockRoundTrip(state, LaterMessage(FiveJointGoal()));
}
} // namespace

int main(int argc, char ** argv)
{
    return benchRatioMain(argc, argv, {
        {"DoubleRoundTrip", DoubleRoundTrip},
        {"DoubleRoundTrip@blockWrite", DoubleRoundTripBlock},
        {"PositionJointSetRoundTrip", PositionJointSetRoundTrip},
        {"PositionJointSetRoundTrip@blockWrite", PositionJointSetRoundTripBlock},
    }, {
        {"proxy serializer round trip of a five-joint goal / one block write and read",
         "PositionJointSetRoundTrip", "PositionJointSetRoundTrip@blockWrite", 3.0, RoundTripRemains},
        {"for reference: proxy serializer round trip of a double / one block write and read", "DoubleRoundTrip",
         "DoubleRoundTrip@blockWrite", 0.0, ""},
    });
}
