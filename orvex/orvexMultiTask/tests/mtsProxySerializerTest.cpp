#include "cmnLogCapture.h"
#include "cmnSerializeTestHelpers.h"

#include <mtsGenericObjectProxy.h>
#include <mtsProxySerializer.h>
#include <mtsVector.h>

#include <cmnClassRegisterMacros.h>
#include <cmnGenericObjectProxy.h>
#include <cmnSerializeRaw.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>

// A payload that counts its constructions, to show what a refused text does not build.
class proxySerializerTestCounted: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    proxySerializerTestCounted(void) {
        ++Constructed;
    }
    proxySerializerTestCounted(const proxySerializerTestCounted & other):
        mtsGenericObject(other)
    {
        ++Constructed;
    }
    static int Constructed;
};
int proxySerializerTestCounted::Constructed = 0;
CMN_IMPLEMENT_SERVICES(proxySerializerTestCounted)

// A payload whose body cannot be written.
class proxySerializerTestUnwritable: public mtsGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);

public:
    void SerializeRaw(std::ostream &) const override {
        throw std::runtime_error("no room left");
    }
};
CMN_IMPLEMENT_SERVICES(proxySerializerTestUnwritable)

namespace {
    std::string Int64Bytes(long long value)
    {
        return std::string(reinterpret_cast<const char *>(&value), sizeof(value));
    }

    std::string ClassId(const cmnClassServicesBase * services)
    {
        return Int64Bytes(static_cast<long long>(reinterpret_cast<intptr_t>(services)));
    }

    std::string RawBody(const cmnGenericObject & object)
    {
        std::ostringstream body;
        object.SerializeRaw(body);
        return body.str();
    }

    double ValueOf(const mtsGenericObject * object)
    {
        return *dynamic_cast<const mtsDouble &>(*object).GetValuePointer();
    }
}

TEST(mtsProxySerializer, TheClassRecordTravelsOnceAndTextsAreIndependent)
{
    cmnLogCapture log;
    mtsProxySerializer sender;
    std::string first, second;
    ASSERT_TRUE(sender.Serialize(mtsDouble(1.5), first));
    ASSERT_TRUE(sender.Serialize(mtsDouble(-2.0), second));

    const std::string id = ClassId(mtsDouble::ClassServices());
    std::ostringstream record;
    cmnSerializeRaw(record, 0LL);
    cmnSerializeRaw(record, std::string("mtsDouble"));
    EXPECT_EQ(cmnTestHex(record.str() + id + id + RawBody(mtsDouble(1.5))), cmnTestHex(first));
    EXPECT_EQ(std::string(8, '\0'), first.substr(0, 8));
    // the second text is only the id and its own body
    EXPECT_EQ(cmnTestHex(id + RawBody(mtsDouble(-2.0))), cmnTestHex(second));

    // A fresh reader needs the record: it reads the first text, not the second alone.
    mtsProxySerializer freshForFirst, freshForSecond;
    std::unique_ptr<mtsGenericObject> received(freshForFirst.DeSerialize(first));
    ASSERT_NE(nullptr, received);
    EXPECT_EQ(1.5, ValueOf(received.get()));
    EXPECT_EQ(nullptr, freshForSecond.DeSerialize(second));
    EXPECT_NE(std::string::npos, log.Text().find("DeSerialize: Can't find corresponding class information"));
    // the paired reader takes both in order
    received.reset(freshForFirst.DeSerialize(second));
    ASSERT_NE(nullptr, received);
    EXPECT_EQ(-2.0, ValueOf(received.get()));

    // into an object of the class, once the record is known
    mtsDouble target(0.0);
    EXPECT_TRUE(freshForFirst.DeSerialize(second, target));
    EXPECT_EQ(-2.0, *target.GetValuePointer());
    EXPECT_TRUE(target.Valid());
}

TEST(mtsProxySerializer, FailedTextsAndTheNextGoodOne)
{
    cmnLogCapture log;
    mtsProxySerializer sender, receiver;
    std::string good, other;
    ASSERT_TRUE(sender.Serialize(mtsDouble(4.0), good));
    ASSERT_TRUE(sender.Serialize(mtsInt(7), other));
    const std::string cut = good.substr(0, good.size() - 3);

    // creating form: null and one line
    EXPECT_EQ(nullptr, receiver.DeSerialize(""));
    EXPECT_NE(std::string::npos, log.Text().find(" -  DeSerialization failed: cmnDeSerializeRaw(_elementType): "
                                                 "Error occured with std::istream::read, _elementType = long long\n"))
        << log.Text();
    EXPECT_NE(std::string::npos, log.Text().find("-E File: mtsProxySerializer.cpp Line: ")) << log.Text();

    // into-object form, for each failure: false, the object marked invalid
    struct Case {
        const char * What;
        std::string Text;
        const char * Line;
    };
    const Case cases[] = {
        {"empty", "", "DeSerialization failed: "},
        {"cut body", cut, "DeSerialization failed: "},
        // a text of another class reports a failure, not a success with the object untouched
        {"other class", other, "DeSerialize: Object types don't match, local class = mtsInt, object class = mtsDouble"},
    };
    for (const Case & row : cases) {
        log.Clear();
        mtsProxySerializer reader;
        mtsDouble target(9.0);
        EXPECT_FALSE(reader.DeSerialize(row.Text, target)) << row.What;
        EXPECT_FALSE(target.Valid()) << row.What;
        EXPECT_NE(std::string::npos, log.Text().find(row.Line)) << row.What << ": " << log.Text();
        if (row.Text == other) {
            EXPECT_EQ(9.0, *target.GetValuePointer());
        }
    }

    // after a failure the same reader takes the next good text
    std::unique_ptr<mtsGenericObject> received(receiver.DeSerialize(good));
    ASSERT_NE(nullptr, received);
    EXPECT_EQ(4.0, ValueOf(received.get()));
}

// The reading stream reads the caller's text in place, sizes within it checked against what is left
// of it: every cut of a text fails cleanly (false, object invalid), the whole text reads back, and
// what follows the object is left alone. The writing stream replaces the caller's text.
TEST(mtsProxySerializer, TextsAreReadInPlaceAndWrittenIntoTheCallersString)
{
    cmnLogCapture log;
    mtsProxySerializer sender, receiver;
    mtsDoubleVec source(4);
    for (size_t index = 0; index < source.size(); ++index) {
        source[index] = 0.5 * static_cast<double>(index);
    }
    source.SetValid(true);
    std::string first("earlier contents, longer than nothing"), later;
    ASSERT_TRUE(sender.Serialize(source, first));
    ASSERT_TRUE(sender.Serialize(source, later));
    EXPECT_EQ(std::string(8, '\0'), first.substr(0, 8));
    EXPECT_EQ(later, first.substr(first.size() - later.size()));
    EXPECT_NE(std::string::npos, first.find("mtsDoubleVec"));

    mtsDoubleVec target(4);
    ASSERT_TRUE(receiver.DeSerialize(first, target));
    for (size_t length = 0; length < later.size(); ++length) {
        target.SetValid(true);
        EXPECT_FALSE(receiver.DeSerialize(later.substr(0, length), target)) << length;
        EXPECT_FALSE(target.Valid()) << length;
    }
    const std::string text = later + "trailing";
    mtsDoubleVec received;
    ASSERT_TRUE(receiver.DeSerialize(text, received));
    EXPECT_TRUE(received.Valid());
    ASSERT_EQ(source.size(), received.size());
    for (size_t index = 0; index < source.size(); ++index) {
        EXPECT_EQ(source[index], received[index]) << index;
    }
    EXPECT_EQ(later + "trailing", text);
}

TEST(mtsProxySerializer, ExpectedClassCreatesNothingElse)
{
    cmnLogCapture log;
    mtsProxySerializer sender;
    std::string counted, value;
    ASSERT_TRUE(sender.Serialize(proxySerializerTestCounted(), counted));
    ASSERT_TRUE(sender.Serialize(mtsDouble(2.5), value));
    const int constructed = proxySerializerTestCounted::Constructed;

    mtsProxySerializer receiver;
    EXPECT_EQ(nullptr, receiver.DeSerialize(counted, *mtsDouble::ClassServices()));
    EXPECT_EQ(constructed, proxySerializerTestCounted::Constructed);
    EXPECT_NE(std::string::npos, log.Text().find("DeSerialize: received class proxySerializerTestCounted is neither "
                                                 "the expected class mtsDouble nor derived from it"))
        << log.Text();
    std::unique_ptr<mtsGenericObject> received(receiver.DeSerialize(value, *mtsDouble::ClassServices()));
    ASSERT_NE(nullptr, received);
    EXPECT_EQ(2.5, ValueOf(received.get()));

    // A registered class that is no timestamped object is created, then released: null.
    mtsProxySerializer plain;
    std::stringstream stream;
    cmnSerializer serializer(stream);
    serializer.Serialize(cmnDouble(1.0), true);
    EXPECT_EQ(nullptr, plain.DeSerialize(stream.str()));
}

TEST(mtsProxySerializer, AnnouncedLengthBeyondTheTextAllocatesNothing)
{
    cmnLogCapture log;
    // a class record whose name claims 2^40 bytes, in 30 bytes
    std::ostringstream hostile;
    cmnSerializeRaw(hostile, 0LL);
    cmnSerializeRaw(hostile, 1ULL << 40);
    hostile << std::string(14, 'x');
    ASSERT_EQ(30u, hostile.str().size());
    mtsProxySerializer receiver;
    EXPECT_EQ(nullptr, receiver.DeSerialize(hostile.str()));
    EXPECT_NE(std::string::npos, log.Text().find(" -  DeSerialization failed: cmnDeSerializeSizeRaw: received size "
                                                 "greater than maximum supported on this configuration\n"))
        << log.Text();
}

TEST(mtsProxySerializer, UnwritableObjectGivesAnEmptyText)
{
    cmnLogCapture log;
    mtsProxySerializer sender;
    proxySerializerTestUnwritable object;
    std::string text("left over");
    EXPECT_FALSE(sender.Serialize(object, text));
    EXPECT_EQ("", text);
    const std::string lines = log.Text();
    const size_t first = lines.find(" -  Serialization failed: " + object.ToString() + "\n-E File: mtsProxySerializer.cpp");
    EXPECT_NE(std::string::npos, first) << lines;
    EXPECT_NE(std::string::npos, lines.find(" -  no room left\n", first)) << lines;
    // the serializer goes on with the next object
    EXPECT_TRUE(sender.Serialize(mtsDouble(1.0), text));
    EXPECT_FALSE(text.empty());
}

TEST(mtsProxySerializer, AFailedTextLeavesNoClassUndescribed)
{
    cmnLogCapture log;
    mtsProxySerializer sender, receiver;
    std::string text;
    // a long goes on the wire in 4 bytes: this one does not fit, after its record was written
    EXPECT_FALSE(sender.Serialize(mtsLong(1L << 40), text));
    EXPECT_NE(std::string::npos, log.Text().find("value does not fit its 4 bytes")) << log.Text();
    ASSERT_TRUE(sender.Serialize(mtsLong(5), text));
    std::unique_ptr<mtsGenericObject> received(receiver.DeSerialize(text));
    ASSERT_NE(nullptr, received);
    EXPECT_EQ(5L, *dynamic_cast<mtsLong &>(*received).GetValuePointer());
}

// A text written but never sent (too large for the link) takes its class record with it: the
// next text describes the class again, and a receiver that read earlier texts takes the repeat.
TEST(mtsProxySerializer, ADroppedTextLeavesNoClassUndescribed)
{
    for (const bool receivedBefore : {false, true}) {
        SCOPED_TRACE(receivedBefore ? "a receiver that knows the class" : "a fresh receiver");
        mtsProxySerializer sender, receiver;
        std::string text;
        if (receivedBefore) {
            ASSERT_TRUE(sender.Serialize(mtsDoubleVec(2), text));
            ASSERT_NE(nullptr, std::unique_ptr<mtsGenericObject>(receiver.DeSerialize(text)));
        }
        mtsDoubleVec dropped(1000);
        dropped.SetAll(1.0);
        ASSERT_TRUE(sender.Serialize(dropped, text));
        sender.DropLastText();
        mtsDoubleVec sent(3);
        sent.SetAll(2.5);
        ASSERT_TRUE(sender.Serialize(sent, text));
        std::unique_ptr<mtsGenericObject> received(receiver.DeSerialize(text));
        ASSERT_NE(nullptr, received);
        const mtsDoubleVec & vector = dynamic_cast<mtsDoubleVec &>(*received);
        ASSERT_EQ(3u, vector.size());
        EXPECT_EQ(2.5, vector[2]);
    }
}
