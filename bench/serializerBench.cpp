// Cost of sending a registered object through the serializer and back: into an object the
// reader already has, and as a new object created by its class, as a received command argument
// is. The class record travels once, before the timed loop, as in any exchange. The anchor is
// one block write and one block read of the same fields. After the table, the program prints each
// ratio to its anchor with its goal.
#include <cmnClassRegisterMacros.h>
#include <cmnDeSerializer.h>
#include <cmnSerializeRaw.h>
#include <cmnSerializer.h>

#include <vctFixedSizeVector.h>

#include <benchRatioMain.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

// A pose sample: what a tracker or a controller sends many times a second.
class serializerBenchPose: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    vctFixedSizeVector<double, 6> Position = vctFixedSizeVector<double, 6>(0.1, 0.2, 0.3, 0.4, 0.5, 0.6);
    double Timestamp = 12.5;
    int Id = 7;
    bool Valid = true;

    void SerializeRaw(std::ostream & outputStream) const override {
        Position.SerializeRaw(outputStream);
        cmnSerializeRaw(outputStream, Timestamp);
        cmnSerializeRaw(outputStream, Id);
        cmnSerializeRaw(outputStream, Valid);
    }
    void DeSerializeRaw(std::istream & inputStream) override {
        Position.DeSerializeRaw(inputStream);
        cmnDeSerializeRaw(inputStream, Timestamp);
        cmnDeSerializeRaw(inputStream, Id);
        cmnDeSerializeRaw(inputStream, Valid);
    }
};

CMN_IMPLEMENT_SERVICES(serializerBenchPose)

namespace {
// What a round trip pays beyond its anchor, printed under a ratio above its goal and as the label
// of the benchmark.
const char * const RoundTripRemains =
    "the class id, then the body's four fields one by one as the class writes them: five copies into "
    "and out of the stream's buffer each way, each after a look at the stream's state and its "
    "buffer's type, where the anchor makes one; the virtual class-services and body calls on each "
    "side, and the reader's lookup of the class id";

// One writer and one reader on a stream that is emptied before each object.
struct Exchange {
    std::stringstream Stream;
    cmnSerializer Writer;
    cmnDeSerializer Reader;

    Exchange(): Writer(Stream), Reader(Stream) {
        const serializerBenchPose first;
        Writer.Serialize(first, true);
        std::unique_ptr<cmnGenericObject> received(Reader.DeSerialize(true));
    }
    void Restart() {
        Stream.str(std::string());
        Stream.clear();
    }
};

// The anchor's fields, with the class id the serializer puts before each object.
struct PoseRecord {
    std::int64_t ClassId;
    double Position[6];
    double Timestamp;
    std::int32_t Id;
    std::uint8_t Valid;
};

void RoundTripIntoObject(benchmark::State & state)
{
    state.SetLabel(RoundTripRemains);
    Exchange exchange;
    serializerBenchPose source, target;
    for (auto _ : state) {
        exchange.Restart();
        exchange.Writer.Serialize(source, true);
        exchange.Reader.DeSerialize(target, true);
        benchmark::DoNotOptimize(target.Timestamp);
    }
}
void RoundTripCreatedObject(benchmark::State & state)
{
    Exchange exchange;
    serializerBenchPose source;
    for (auto _ : state) {
        exchange.Restart();
        exchange.Writer.Serialize(source, true);
        std::unique_ptr<cmnGenericObject> received(exchange.Reader.DeSerialize(true));
        benchmark::DoNotOptimize(received.get());
    }
}
void RoundTripIntoObjectBlock(benchmark::State & state)
{
    std::stringstream stream;
    const PoseRecord source = {1, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6}, 12.5, 7, 1};
    PoseRecord target;
    for (auto _ : state) {
        stream.str(std::string());
        stream.clear();
        stream.write(reinterpret_cast<const char *>(&source), sizeof(source));
        stream.read(reinterpret_cast<char *>(&target), sizeof(target));
        benchmark::DoNotOptimize(target.Timestamp);
    }
}
void RoundTripCreatedObjectBlock(benchmark::State & state)
{
    std::stringstream stream;
    const PoseRecord source = {1, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6}, 12.5, 7, 1};
    for (auto _ : state) {
        stream.str(std::string());
        stream.clear();
        stream.write(reinterpret_cast<const char *>(&source), sizeof(source));
        std::unique_ptr<PoseRecord> received(new PoseRecord);
        stream.read(reinterpret_cast<char *>(received.get()), sizeof(PoseRecord));
        benchmark::DoNotOptimize(received.get());
    }
}
} // namespace

int main(int argc, char ** argv)
{
    return benchRatioMain(argc, argv, {
        {"RoundTripIntoObject", RoundTripIntoObject},
        {"RoundTripCreatedObject", RoundTripCreatedObject},
        {"RoundTripIntoObject@blockWrite", RoundTripIntoObjectBlock},
        {"RoundTripCreatedObject@blockWrite", RoundTripCreatedObjectBlock},
    }, {
        {"serializer round trip into an object / one block write and read", "RoundTripIntoObject",
         "RoundTripIntoObject@blockWrite", 2.0, RoundTripRemains},
        {"for reference: serializer round trip creating the object / block write, read into a new record",
         "RoundTripCreatedObject", "RoundTripCreatedObject@blockWrite", 0.0, ""},
    });
}
