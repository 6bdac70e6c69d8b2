// Registered vectors of run-time size: every registered name, the forms of known vectors, and
// how reading treats the count and the storage.
#include "mtsRegisteredTypesTestHelpers.h"

#include <mtsVector.h>

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>

namespace {
    // Pads on the left to 12 characters, so "1" gets 11 spaces. The size is tested first because
    // the subtraction is unsigned: for the 13 characters of "thirteen char", 12 - 13 would wrap to
    // a huge count.
    std::string Field(const std::string & element)
    {
        return std::string(element.size() < 12 ? 12 - element.size() : 0, ' ') + element;
    }

    // The vector type has to be named by the caller, as it cannot be deduced from the list. Only
    // elements are set, so the header keeps its defaults, which the expected forms below rely on.
    template <class _vectorType>
    _vectorType Make(std::initializer_list<typename _vectorType::value_type> elements)
    {
        _vectorType vector(elements.size());
        size_t index = 0;
        for (const auto & element : elements) {
            vector[index++] = element;
        }
        return vector;
    }
}

TEST(mtsVector, EveryNameIsCreatedByNameEmpty)
{
    const char * names[] = {"mtsDoubleVec", "mtsFloatVec", "mtsLongVec", "mtsULongVec", "mtsIntVec", "mtsUIntVec",
                            "mtsShortVec", "mtsUShortVec", "mtsCharVec", "mtsUCharVec", "mtsBoolVec", "mtsStdStringVec"};
    for (const char * name : names) {
        // The 8 bytes are the element count alone. It is zero for an empty vector of whatever
        // element type, strings included.
        std::unique_ptr<mtsGenericObject> created = mtsTestRegisteredByName(name, 8);
        ASSERT_NE(nullptr, created) << name;
        EXPECT_EQ(std::string(8, '\0'), mtsTestRaw(*created).substr(10)) << name;
        EXPECT_EQ(3u, created->ScalarNumber()) << name;
    }
}

// Text below the header line, data row with ',' after the header's values, payload after the header.
TEST(mtsVector, FormsOfKnownVectors)
{
    // Elements is the padded text, Values the data row and Payload an eight-byte count, low byte
    // first, then the elements. Each string carries an eight-byte length of its own, so "abc" is
    // 03 and seven zero bytes, then 61 62 63. A long is sent in four bytes.
    const struct {
        std::shared_ptr<mtsGenericObject> Object;
        std::string Elements;
        std::string Values;
        std::string Payload;
    } cases[] = {
        {std::make_shared<mtsShortVec>(Make<mtsShortVec>({1, 2})), Field("1") + " " + Field("2"), "1,2",
         "02 00 00 00 00 00 00 00 01 00 02 00"},
        {std::make_shared<mtsDoubleVec>(Make<mtsDoubleVec>({1.5, -2.0})), Field("1.50000") + " " + Field("-2.00000"),
         "1.5,-2", "02 00 00 00 00 00 00 00 00 00 00 00 00 00 F8 3F 00 00 00 00 00 00 00 C0"},
        {std::make_shared<mtsCharVec>(Make<mtsCharVec>({65, 66})), Field("A") + " " + Field("B"), "A,B",
         "02 00 00 00 00 00 00 00 41 42"},
        {std::make_shared<mtsBoolVec>(Make<mtsBoolVec>({true, false})), Field("1") + " " + Field("0"), "1,0",
         "02 00 00 00 00 00 00 00 01 00"},
        {std::make_shared<mtsLongVec>(Make<mtsLongVec>({-1})), Field("-1"), "-1", "01 00 00 00 00 00 00 00 FF FF FF FF"},
        // Strings are padded, or written whole when longer; a delimiter inside one is not quoted.
        {std::make_shared<mtsStdStringVec>(Make<mtsStdStringVec>({"abc", "a,b", "thirteen char"})),
         Field("abc") + " " + Field("a,b") + " thirteen char", "abc,a,b,thirteen char",
         "03 00 00 00 00 00 00 00 03 00 00 00 00 00 00 00 61 62 63 03 00 00 00 00 00 00 00 61 2C 62 "
         "0D 00 00 00 00 00 00 00 74 68 69 72 74 65 65 6E 20 63 68 61 72"},
        {std::make_shared<mtsDoubleVec>(), "", "", "00 00 00 00 00 00 00 00"},
    };
    for (const auto & entry : cases) {
        SCOPED_TRACE(entry.Object->Services()->GetName());
        EXPECT_EQ(mtsTestDefaultHeaderText + "\n" + entry.Elements, mtsTestText(*entry.Object));
        EXPECT_EQ(mtsTestText(*entry.Object), entry.Object->ToString());
        EXPECT_EQ("0,1,0," + entry.Values, mtsTestRow(*entry.Object, ',', false, "p"));
        EXPECT_EQ(mtsTestDefaultHeaderBytes + " " + entry.Payload, mtsTestRawHex(*entry.Object));
        // The round trip is compared by raw bytes, which covers header, count and elements at
        // once.
        std::unique_ptr<cmnGenericObject> received = mtsTestSendAndReceive(*entry.Object);
        ASSERT_NE(nullptr, received);
        EXPECT_EQ(mtsTestRaw(*entry.Object), mtsTestRaw(*received));
    }
    // Each element has a column of its own here, numbered from v0. This line needs the two-element
    // vector to stay first in the table.
    EXPECT_EQ("p-timestamp,p-automatic-timestamp,p-valid,p-v0,p-v1", mtsTestRow(*cases[0].Object, ',', true, "p"));
    // With no elements the delimiter after the header's names is still written, so the row ends in
    // a comma.
    EXPECT_EQ("p-timestamp,p-automatic-timestamp,p-valid,", mtsTestRow(mtsDoubleVec(), ',', true, "p"));
}

// The element list restores what it changes: the header's precision 5 stays, no point is forced.
TEST(mtsVector, TextLeavesTheStreamAsTheHeaderLeftIt)
{
    std::ostringstream output;
    // A precision that is neither the header's 5 nor the stream's default 6, so the 5 found
    // afterwards must have been set by the header.
    output << std::setprecision(3);
    Make<mtsDoubleVec>({0.5}).ToStream(output);
    EXPECT_EQ(5, output.precision());
    EXPECT_EQ(0, output.width());
    EXPECT_FALSE(output.flags() & std::ios_base::showpoint);
    // Written after the vector to show the effect: 0.5 comes out without padding or trailing
    // zeros, while the same number as an element is 0.500000 in a field of 12.
    output << 0.5;
    EXPECT_EQ(mtsTestDefaultHeaderText + "\n" + Field("0.500000") + "0.5", output.str());
}

TEST(mtsVector, ReadingTakesTheCount)
{
    mtsIntVec target = Make<mtsIntVec>({9, 9, 9});
    // Reading the same count must reuse the storage, so the address is kept to compare. A smaller
    // count, read next, shrinks the vector.
    const int * storage = target.Pointer();
    mtsTestDeSerialize(target, mtsTestRaw(Make<mtsIntVec>({1, 2, 3})));
    EXPECT_EQ(storage, target.Pointer());
    EXPECT_EQ(3, target[2]);

    mtsTestDeSerialize(target, mtsTestRaw(Make<mtsIntVec>({4, 5})));
    ASSERT_EQ(2u, target.size());
    EXPECT_EQ(5, target[1]);

    // A count beyond the bytes left is refused before anything is allocated.
    std::string body = mtsTestRaw(Make<mtsIntVec>({6}));
    // The count fills bytes 10 to 17, low byte first, so byte 17 is its highest: 0x10 there turns
    // the count 1 into 2^60 + 1.
    body[17] = '\x10';
    EXPECT_EQ("cmnDeSerializeSizeRaw: received size greater than maximum supported on this configuration",
              cmnTestRuntimeError([&]() { mtsTestDeSerialize(target, body); }));
    // The refused read leaves the size from the read before it.
    EXPECT_EQ(2u, target.size());
}

TEST(mtsVector, CopiesOwnTheirElements)
{
    // The source is changed after both copies are made, so an element shared with either would
    // show as "changed". The assigned vector starts with one element and has to grow to two.
    mtsStdStringVec source = Make<mtsStdStringVec>({"a", "b"});
    source.SetTimestamp(2.0);
    // Set away from its default, like the timestamp, so the checks below show that copying and
    // assigning carry the header too.
    source.AutomaticTimestamp() = false;
    mtsStdStringVec copy(source);
    mtsStdStringVec assigned = Make<mtsStdStringVec>({"x"});
    assigned = source;
    source[0] = "changed";
    for (const mtsStdStringVec * target : {&copy, &assigned}) {
        ASSERT_EQ(2u, target->size());
        EXPECT_EQ("a", (*target)[0]);
        EXPECT_EQ(2.0, target->Timestamp());
        EXPECT_FALSE(target->AutomaticTimestamp());
    }
}
