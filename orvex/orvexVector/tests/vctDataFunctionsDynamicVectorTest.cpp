// Data functions of dynamic vectors: the count before the elements, resizing readers,
// descriptions, the scalar view of empty vectors and of vectors whose elements have
// counts of their own.
#include <vctDataFunctionsDynamicVector.h>
#include <vctDataFunctionsFixedSizeVector.h>

#include "vctTestHelpers.h"
#include "vctDataFunctionsTestHelpers.h"

#include <cstdint>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
typedef vctDynamicVector<double> Vector;

// A count in the local size_t width followed by the doubles, as this machine writes them.
std::string LocalBinary(std::size_t count, const std::vector<double> & values)
{
    // Copies the count from memory, so the result has the width and byte order of this machine.
    // With an 8-byte size_t, three doubles give 8 + 24 = 32 bytes.
    return std::string(reinterpret_cast<const char *>(&count), sizeof(count)) + vctDoubleBytes(values);
}

// Builds a vector of any length from a list, including an empty one, by assigning the elements one
// by one.
Vector Make(const std::vector<double> & values)
{
    Vector vector(values.size());
    for (std::size_t index = 0; index < values.size(); ++index) {
        vector[index] = values[index];
    }
    return vector;
}
}

TEST(vctDataFunctionsDynamicVector, BinaryFormIsTheCountThenTheElements)
{
    const Vector vector = Make({1.5, -2.0, 3.25});
    EXPECT_EQ(LocalBinary(3, {1.5, -2.0, 3.25}), vctBinaryForm(vector));
    // An empty vector still writes its count, which is how a reader can tell it from missing data.
    EXPECT_EQ(LocalBinary(0, {}), vctBinaryForm(Vector()));

    // Read into a vector of another size: it takes the received count.
    Vector read = Make({9, 9, 9, 9, 9});
    std::istringstream stream(vctBinaryForm(vector));
    cmnDataDeSerializeBinary(stream, read, vctLocalFormat(), vctLocalFormat());
    EXPECT_EQ(vctElements(vector), vctElements(read));

    std::istringstream empty(vctBinaryForm(Vector()));
    cmnDataDeSerializeBinary(empty, read, vctLocalFormat(), vctLocalFormat());
    // The five elements became three and now none: the target's earlier size has no influence on
    // the result.
    EXPECT_EQ(0u, read.size());
}

// The count comes in the sender's size_t width; the doubles in the sender's byte order.
TEST(vctDataFunctionsDynamicVector, BinaryReaderFollowsTheSendersFormat)
{
    // Four bytes stand for the size_t of a 32-bit sender. A reader that took the local width of 8
    // would swallow half of the first double.
    const uint32_t narrowCount = 2;
    const std::vector<double> values{0.5, -8.0};
    // Only the widths differ from the local format; the byte order is the same, so the doubles
    // need no conversion.
    const cmnDataFormat narrowSender(cmnDataFormat::CMN_DATA_32_BITS, vctLocalFormat().GetEndianness(), cmnDataFormat::CMN_DATA_32_BITS);
    Vector read;
    std::istringstream narrow(std::string(reinterpret_cast<const char *>(&narrowCount), 4) + vctDoubleBytes(values));
    cmnDataDeSerializeBinary(narrow, read, narrowSender, vctLocalFormat());
    EXPECT_EQ(values, vctElements(read));

    const cmnDataFormat swappedSender = vctOtherByteOrderFormat();
    // The count keeps the local byte order: only the doubles are reversed.
    std::istringstream swapped(LocalBinary(2, {}) + vctSwappedDoubleBytes(values));
    cmnDataDeSerializeBinary(swapped, read, swappedSender, vctLocalFormat());
    EXPECT_EQ(values, vctElements(read));
}

TEST(vctDataFunctionsDynamicVector, ReceivedCountsBeyondTheDataAreRefusedBeforeResizing)
{
    // The binary and text readers name themselves in the message, so each is expected with its own
    // text.
    const char * const binaryError = "cmnDataDeSerializeBinary(vctDynamicVector): received size greater than the data left in the stream";
    const char * const textError = "cmnDataDeSerializeText(vctDynamicVector): received size greater than the data left in the stream";
    struct Case {
        std::size_t count;
        std::vector<double> values;
    };
    // In the first case 16 bytes are left for a count of 3, so comparing the count with the bytes
    // alone would accept it; the size of an element has to be taken into account. The last two
    // counts are far too large to allocate.
    const Case cases[] = {
        {3, {1.0, 2.0}},
        {1, {}},
        {std::size_t(1) << 60, {1.0}},
        {~std::size_t(0), {}},
    };
    for (const Case & test : cases) {
        Vector vector = Make({7.0, 8.0});
        // Remembered to show that a refused count leaves even the storage in place, not just the
        // values.
        const double * const storage = vector.Pointer();
        std::istringstream stream(LocalBinary(test.count, test.values));
        vctExpectThrow<std::runtime_error>([&] { cmnDataDeSerializeBinary(stream, vector, vctLocalFormat(), vctLocalFormat()); }, binaryError);
        EXPECT_EQ((std::vector<double>{7.0, 8.0}), vctElements(vector)) << test.count;
        EXPECT_EQ(storage, vector.Pointer());
    }
    Vector vector = Make({7.0});
    // Only four characters follow the count of 10^12, so the text reader must also reject it
    // before resizing.
    std::istringstream text("1000000000000 1 2");
    vctExpectThrow<std::runtime_error>([&] { cmnDataDeSerializeText(text, vector, ' '); }, textError);
    EXPECT_EQ((std::vector<double>{7.0}), vctElements(vector));
}

TEST(vctDataFunctionsDynamicVector, TextFormDelimitsTheCountAndEveryElement)
{
    const Vector vector = Make({1.5, -2.0, 3.25});
    struct Case {
        char delimiter;
        std::string text;
    };
    // The delimiter stands between the count and the first element too, and none follows the last
    // element.
    const Case cases[] = {{',', "3,1.5,-2,3.25"}, {' ', "3 1.5 -2 3.25"}, {'|', "3|1.5|-2|3.25"}};
    for (const Case & test : cases) {
        EXPECT_EQ(test.text, vctTextForm(vector, test.delimiter));
        // Starts with two elements so that each case has to grow the vector to three.
        Vector read = Make({9.0, 9.0});
        std::istringstream stream(test.text);
        cmnDataDeSerializeText(stream, read, test.delimiter);
        EXPECT_EQ(vctElements(vector), vctElements(read)) << test.delimiter;
    }
    // Without elements the text is the bare count, and the reader below must not wait for a
    // delimiter after it.
    EXPECT_EQ("0", vctTextForm(Vector(), ','));
    Vector read = Make({9.0});
    std::istringstream empty("0");
    cmnDataDeSerializeText(empty, read, ',');
    EXPECT_EQ(0u, read.size());
}

// Storage is replaced only when the received count differs from the current size.
TEST(vctDataFunctionsDynamicVector, ReadersKeepStorageOfTheSameSize)
{
    Vector vector = Make({1.0, 2.0});
    // Both the text and the binary reader are checked against this one address, since both receive
    // a count of 2.
    const double * const storage = vector.Pointer();
    std::istringstream text("2,5,6");
    cmnDataDeSerializeText(text, vector, ',');
    EXPECT_EQ(storage, vector.Pointer());
    EXPECT_EQ((std::vector<double>{5.0, 6.0}), vctElements(vector));

    std::istringstream binary(LocalBinary(2, {7.0, 8.0}));
    cmnDataDeSerializeBinary(binary, vector, vctLocalFormat(), vctLocalFormat());
    EXPECT_EQ(storage, vector.Pointer());
    EXPECT_EQ((std::vector<double>{7.0, 8.0}), vctElements(vector));
}

// After a failure the vector keeps the size it took from the count and the elements read.
TEST(vctDataFunctionsDynamicVector, TextFailuresKeepTheReceivedSize)
{
    // The count of 3 and the first element are read before ';' turns up where ',' is due. By then
    // the old single element is gone.
    Vector vector = Make({9.0});
    std::istringstream wrongDelimiter("3,1;2,3");
    vctExpectThrow<std::runtime_error>([&] { cmnDataDeSerializeText(wrongDelimiter, vector, ','); },
                                       "cmnDataDeSerializeTextDelimiter: vctDynamicVector, expected delimiter ',', found ';'");
    // Guards the element access below, which would be out of bounds had the vector not been
    // resized.
    ASSERT_EQ(3u, vector.size());
    EXPECT_EQ(1.0, vector[0]);

    // Here the delimiter is right and the element is not, so the error comes from the reader for
    // double. The 4 read before it is kept.
    std::istringstream badElement("2 4 x");
    vctExpectThrow<std::runtime_error>([&] { cmnDataDeSerializeText(badElement, vector, ' '); },
                                       "cmnDataDeSerializeText(double): error occured with std::istream::read");
    ASSERT_EQ(2u, vector.size());
    EXPECT_EQ(4.0, vector[0]);

    std::istringstream badCount("x 1");
    vctExpectThrow<std::runtime_error>([&] { cmnDataDeSerializeText(badCount, vector, ' '); },
                                       "cmnDataDeSerializeText_size_t: error occured with std::istream::read");
    // The count itself could not be read, so no resizing took place and the size is still the 2
    // left by the previous failure.
    EXPECT_EQ(2u, vector.size());
}

TEST(vctDataFunctionsDynamicVector, DescriptionsStartWithTheCount)
{
    // The count is described as one more entry ahead of the elements, so two doubles give three
    // entries.
    EXPECT_EQ("q.size{s_t} q[0]{d} q[1]{d}", cmnDataSerializeDescription(Make({1.0, 2.0}), ' ', "q"));
    EXPECT_EQ("q.size{s_t},q[0]{d},q[1]{d},q[2]{d}", cmnDataSerializeDescription(Make({1.0, 2.0, 3.0}), ',', "q"));
    EXPECT_EQ("q.size{s_t}", cmnDataSerializeDescription(Vector(), ',', "q"));
    // An empty prefix is simply left out, so the entries begin with the dot and the bracket.
    EXPECT_EQ(".size{s_t} [0]{d}", cmnDataSerializeDescription(Make({1.0}), ' ', ""));
}

TEST(vctDataFunctionsDynamicVector, ScalarViewOfDoubles)
{
    const Vector vector = Make({1.5, -2.0, 3.25});
    // The number of scalars follows the current size, so it is not fixed even though each double
    // contributes exactly one.
    EXPECT_FALSE(cmnDataScalarNumberIsFixed(vector));
    EXPECT_EQ(3u, cmnDataScalarNumber(vector));
    EXPECT_EQ(-2.0, cmnDataScalar(vector, 1));
    EXPECT_EQ("q[2]{d}", cmnDataScalarDescription(vector, 2, "q"));
    // Preset to 9, a value no lookup here returns, so a function that left them unwritten would be
    // noticed.
    std::size_t element = 9, inElement = 9;
    EXPECT_TRUE(vctDataFindScalarIndex(vector, 2, element, inElement));
    EXPECT_EQ(2u, element);
    EXPECT_EQ(0u, inElement);
    vctExpectThrow<std::out_of_range>([&] { cmnDataScalar(vector, 3); }, "cmnDataScalar: vctDynamicVector index out of range");

    const Vector empty;
    EXPECT_FALSE(cmnDataScalarNumberIsFixed(empty));
    EXPECT_EQ(0u, cmnDataScalarNumber(empty));
    // The lookup reports a missing scalar through its return value, while the functions built for
    // direct access throw out_of_range for the same index.
    EXPECT_FALSE(vctDataFindScalarIndex(empty, 0, element, inElement));
    vctExpectThrow<std::out_of_range>([&] { cmnDataScalar(empty, 0); }, "cmnDataScalar: vctDynamicVector index out of range");
    vctExpectThrow<std::out_of_range>([&] { cmnDataScalarDescription(empty, 0, "q"); },
                                      "cmnDataScalarDescription: vctDynamicVector index out of range");
}

// Elements with fixed counts map an index by division; elements whose counts vary are
// walked, an empty one holding no scalar.
TEST(vctDataFunctionsDynamicVector, ScalarViewOfElementsWithCountsOfTheirOwn)
{
    vctDynamicVector<vctFixedSizeVector<double, 3> > points(2);
    points[0] = vctFixedSizeVector<double, 3>(1.0, 2.0, 3.0);
    points[1] = vctFixedSizeVector<double, 3>(4.0, 5.0, 6.0);
    EXPECT_EQ(6u, cmnDataScalarNumber(points));
    std::size_t element = 9, inElement = 9;
    // With three scalars per element, index 4 gives element 4 / 3 = 1 and position 4 % 3 = 1,
    // which is the value 5.
    EXPECT_TRUE(vctDataFindScalarIndex(points, 4, element, inElement));
    EXPECT_EQ(1u, element);
    EXPECT_EQ(1u, inElement);
    // The element's own description is nested inside the braces and uses "d" as its prefix.
    EXPECT_EQ("p[1]{d[1]{d}}", cmnDataScalarDescription(points, 4, "p"));
    EXPECT_EQ(5.0, cmnDataScalar(points, 4));

    vctDynamicVector<Vector> rows(3);
    rows[0] = Make({1.0, 2.0});
    rows[2] = Make({3.0, 4.0, 5.0});
    EXPECT_FALSE(cmnDataScalarNumberIsFixed(rows));
    EXPECT_EQ(5u, cmnDataScalarNumber(rows));
    // The rows hold 2, 0 and 3 scalars. Index 2 is used up by the first row, finds nothing in the
    // second and so lands on position 0 of the third.
    const std::vector<std::pair<std::size_t, std::size_t> > places{{0, 0}, {0, 1}, {2, 0}, {2, 1}, {2, 2}};
    for (std::size_t index = 0; index < places.size(); ++index) {
        EXPECT_TRUE(vctDataFindScalarIndex(rows, index, element, inElement));
        EXPECT_EQ(places[index], std::make_pair(element, inElement)) << index;
        EXPECT_EQ(rows[element][inElement], cmnDataScalar(rows, index));
    }
    EXPECT_EQ("r[2]{d[0]{d}}", cmnDataScalarDescription(rows, 2, "r"));
    // 5 equals the total count and is therefore the first index past the end.
    EXPECT_FALSE(vctDataFindScalarIndex(rows, 5, element, inElement));
    vctExpectThrow<std::out_of_range>([&] { cmnDataScalar(rows, 5); }, "cmnDataScalar: vctDynamicVector index out of range");

    // Nested vectors also travel through their own binary and text forms.
    vctDynamicVector<Vector> read;
    std::istringstream binary(vctBinaryForm(rows));
    cmnDataDeSerializeBinary(binary, read, vctLocalFormat(), vctLocalFormat());
    // The rows are indexed below, so the outer count has to be right first.
    ASSERT_EQ(3u, read.size());
    EXPECT_EQ(vctElements(rows[2]), vctElements(read[2]));
    EXPECT_EQ(0u, read[1].size());
    // Each row writes its own count: 3 rows, then "2 1 2", "0" and "3 3 4 5". The empty row is
    // kept as a lone 0.
    EXPECT_EQ("3 2 1 2 0 3 3 4 5", vctTextForm(rows, ' '));
}
