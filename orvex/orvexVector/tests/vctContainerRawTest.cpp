// Raw byte forms of every container kind: the exact bytes, round trips for every element
// type, and what reading leaves behind when the stream is short or the sizes are absurd.
#include <vctDynamicMatrix.h>
#include <vctDynamicVector.h>
#include <vctFixedSizeMatrix.h>
#include <vctFixedSizeVector.h>

#include "vctDynamicTestHelpers.h"
#include "vctTestHelpers.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Unsigned elements let the expected bytes be written as 0xF0 or 0xFF in braces without a
// narrowing error.
typedef std::vector<unsigned char> Bytes;

// Captures what SerializeRaw writes as a byte list, so a failed comparison can be read byte by
// byte.
template <class _containerType>
Bytes Raw(const _containerType & container)
{
    std::ostringstream stream;
    container.SerializeRaw(stream);
    const std::string text = stream.str();
    return Bytes(text.begin(), text.end());
}

// Built from the iterator range, so zero bytes inside the data are kept rather than ending the
// string.
std::string AsString(const Bytes & bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// An 8-byte little-endian size followed by nothing.
Bytes Size8(unsigned long long size)
{
    Bytes bytes;
    for (int index = 0; index < 8; ++index) {
        // Shifting picks the bytes by value, lowest first, independently of the byte order of the
        // machine: 258 gives 2, 1 and then six zeros.
        bytes.push_back(static_cast<unsigned char>(size >> (8 * index)));
    }
    return bytes;
}

// Concatenates the pieces of an expected or deliberately damaged stream in the order given.
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes result;
    for (const Bytes & part : parts) {
        result.insert(result.end(), part.begin(), part.end());
    }
    return result;
}

// The text expected whenever a received count or a product of rows and columns exceeds what the
// stream can hold, for vectors and matrices alike.
const char * const SizeTooLarge = "cmnDeSerializeSizeRaw: received size greater than maximum supported on this configuration";

// Element k of the round-trip data, spread over the range of the type; floating types
// also get a negative zero and a not-a-number, which only a bitwise copy preserves.
template <class _elementType>
_elementType Sample(int k)
{
    // Compile-time branches keep the floating-point code out of the integer and bool instances.
    // For bool the pattern is false, true, true, repeated.
    if constexpr (std::is_same<_elementType, bool>::value) {
        return (k % 3) != 0;
    } else if constexpr (std::is_floating_point<_elementType>::value) {
        if (k == 1) {
            return -_elementType(0);
        }
        if (k == 2) {
            return std::numeric_limits<_elementType>::quiet_NaN();
        }
        // Multiples of a quarter are exact in float as well as double: k = 0 gives -3 and k = 3
        // gives 0.75.
        return static_cast<_elementType>(k * 1.25 - 3.0);
    } else if constexpr (std::is_signed<_elementType>::value) {
        // Starts at -50 so that both signs occur. Values stay small enough for the four bytes that
        // a long gets in the raw form.
        return static_cast<_elementType>(k * 37 - 50);
    } else {
        // Starts at 200 so that the top bit of a byte is used. For unsigned char, k = 2 gives 274,
        // which wraps to 18.
        return static_cast<_elementType>(k * 37 + 200);
    }
}

template <class _elementType>
bool SameBits(const _elementType & first, const _elementType & second)
{
    // Comparing with == would reject a not-a-number that was copied correctly and accept a
    // positive zero in place of a negative one.
    return std::memcmp(&first, &second, sizeof(_elementType)) == 0;
}
}

TEST(vctContainerRaw, FixedSizeFormsAreTheElementsAlone)
{
    // 1.0 has the bit pattern 3FF0000000000000, so in little-endian order its last two bytes are
    // F0 and 3F.
    EXPECT_EQ((Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0x04, 0x40, 0, 0, 0, 0, 0, 0, 0x08, 0xC0}),
              Raw(vctFixedSizeVector<double, 3>(1.0, 2.5, -3.0)));
    // long travels as 4 bytes, bool as 1, char as 1.
    EXPECT_EQ((Bytes{0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0}), Raw(vctFixedSizeVector<long, 2>(-1L, 2L)));
    EXPECT_EQ((Bytes{1, 0, 1}), Raw(vctFixedSizeVector<bool, 3>(true, false, true)));
    EXPECT_EQ((Bytes{'h', 'i'}), Raw(vctFixedSizeVector<char, 2>('h', 'i')));
    // Nine doubles of 8 bytes make 72, which leaves no room for row or column counts.
    EXPECT_EQ(72u, Raw(vctFixedSizeMatrix<double, 3, 3>(0.0)).size());

    // Row by row, whatever the storage order.
    const vctFixedSizeMatrix<short, 2, 2, VCT_COL_MAJOR> columnMajor(1, 2, 3, 4);
    // The storage holds 1, 3, 2, 4 here, so copying the memory as one block would give the wrong
    // byte order.
    EXPECT_EQ((Bytes{1, 0, 2, 0, 3, 0, 4, 0}), Raw(columnMajor));
}

TEST(vctContainerRaw, DynamicFormsStartWithTheirSizes)
{
    // The count takes 8 bytes although the elements are 4-byte integers; -2 follows as FE FF FF
    // FF.
    EXPECT_EQ((Bytes{2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}), Raw(vctDynamicVector<int>(2, 1, -2)));
    EXPECT_EQ(Size8(0), Raw(vctDynamicVector<double>()));

    // Two 8-byte sizes, rows before columns, then six 2-byte elements: 28 bytes in all.
    const Bytes shortMatrix{2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0};
    // Both storage orders must give the same bytes, since the elements are written row by row.
    for (bool rowMajor : {VCT_ROW_MAJOR, VCT_COL_MAJOR}) {
        SCOPED_TRACE(rowMajor ? "row-major" : "column-major");
        vctDynamicMatrix<short> matrix(2, 3, rowMajor);
        vctFillInRowOrder(matrix, short(1));
        EXPECT_EQ(shortMatrix, Raw(matrix));
    }

    vctDynamicVector<std::string> words(2, std::string("ab"));
    words[1] = "";
    // A string element carries an 8-byte length of its own, so the empty word still takes 8 bytes:
    // 8 + 8 + 2 + 8 = 26.
    EXPECT_EQ(Join({Size8(2), Size8(2), Bytes{'a', 'b'}, Size8(0)}), Raw(words));
}

template <class _elementType>
class vctContainerRawRoundTrip : public ::testing::Test {};

typedef ::testing::Types<double, float, long, unsigned long, int, unsigned int, short, unsigned short,
                         char, unsigned char, bool> RoundTripElementTypes;
TYPED_TEST_SUITE(vctContainerRawRoundTrip, RoundTripElementTypes);

TYPED_TEST(vctContainerRawRoundTrip, EveryKindReadsBackBitForBit)
{
    typedef TypeParam T;
    // long and unsigned long take 4 bytes in the raw form even where they take 8 in memory, so
    // sizeof cannot be used for them.
    const std::size_t wireWidth = (std::is_same<T, long>::value || std::is_same<T, unsigned long>::value) ? 4 : sizeof(T);

    vctFixedSizeVector<T, 6> fixedVector;
    vctDynamicVector<T> dynamicVector(5);
    vctFixedSizeMatrix<T, 2, 3, VCT_COL_MAJOR> fixedMatrix;
    vctDynamicMatrix<T> dynamicMatrix(3, 2, VCT_ROW_MAJOR);
    // The offsets give each container different data. They also move the special floating-point
    // values: the not-a-number falls at index 2 of the fixed vector, index 1 of the fixed matrix
    // and index 0 of the dynamic matrix.
    for (int k = 0; k < 6; ++k) {
        fixedVector[k] = Sample<T>(k);
        fixedMatrix.at(k) = Sample<T>(k + 1);
        dynamicMatrix.Element(k / 2, k % 2) = Sample<T>(k + 2);
    }
    for (int k = 0; k < 5; ++k) {
        dynamicVector[k] = Sample<T>(k + 3);
    }

    // All four containers share one stream, so a reader that took too many or too few bytes would
    // spoil the containers after it.
    std::stringstream stream;
    fixedVector.SerializeRaw(stream);
    dynamicVector.SerializeRaw(stream);
    fixedMatrix.SerializeRaw(stream);
    dynamicMatrix.SerializeRaw(stream);
    // The vector adds 8 bytes for its count and the matrix 16 for its two sizes. For double this
    // is 48 + 48 + 48 + 64 = 208.
    EXPECT_EQ(6 * wireWidth + (8 + 5 * wireWidth) + 6 * wireWidth + (16 + 6 * wireWidth), stream.str().size());

    // The targets are prefilled, and the dynamic ones start with other sizes, so they have to be
    // resized and overwritten for the comparison to hold.
    vctFixedSizeVector<T, 6> fixedVectorRead(Sample<T>(4));
    vctDynamicVector<T> dynamicVectorRead(2, Sample<T>(4));
    vctFixedSizeMatrix<T, 2, 3, VCT_COL_MAJOR> fixedMatrixRead(Sample<T>(4));
    // Created with the opposite storage order from the matrix that was written, which makes the
    // reader place the elements by row and column.
    vctDynamicMatrix<T> dynamicMatrixRead(1, 1, Sample<T>(4), VCT_COL_MAJOR);
    fixedVectorRead.DeSerializeRaw(stream);
    dynamicVectorRead.DeSerializeRaw(stream);
    fixedMatrixRead.DeSerializeRaw(stream);
    dynamicMatrixRead.DeSerializeRaw(stream);
    // Nothing may be left over once the last container has been read.
    EXPECT_EQ(std::char_traits<char>::eof(), stream.peek());

    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_TRUE(SameBits(fixedVector[k], fixedVectorRead[k])) << "fixed vector element " << k;
        EXPECT_TRUE(SameBits(fixedMatrix.at(k), fixedMatrixRead.at(k))) << "fixed matrix element " << k;
        EXPECT_TRUE(SameBits(dynamicMatrix.Element(k / 2, k % 2), dynamicMatrixRead.Element(k / 2, k % 2)))
            << "dynamic matrix element " << k;
    }
    // Stops the test before the loop below can index past the end of a vector of the wrong size.
    ASSERT_EQ(5u, dynamicVectorRead.size());
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_TRUE(SameBits(dynamicVector[k], dynamicVectorRead[k])) << "dynamic vector element " << k;
    }
    // The dynamic matrix took the sizes and kept its own storage order.
    EXPECT_EQ(3u, dynamicMatrixRead.rows());
    EXPECT_EQ(2u, dynamicMatrixRead.cols());
    EXPECT_FALSE(dynamicMatrixRead.StorageOrder());
}

TEST(vctContainerRaw, ReadingReusesStorageOfTheSameSize)
{
    vctDynamicVector<double> target(3, 0.0);
    // Equal pointers after the read show that a matching count writes into the existing elements
    // without reallocating.
    const double * storage = target.Pointer();
    std::stringstream stream;
    vctDynamicVector<double>(3, 1.0, 2.0, 3.0).SerializeRaw(stream);
    target.DeSerializeRaw(stream);
    EXPECT_EQ(storage, target.Pointer());
    EXPECT_EQ((std::vector<double>{1, 2, 3}), vctElements(target));

    std::stringstream empty;
    vctDynamicVector<double>().SerializeRaw(empty);
    target.DeSerializeRaw(empty);
    EXPECT_EQ(0u, target.size());
    // A received count of zero releases the storage, so pointers taken earlier must not be used
    // after such a read.
    EXPECT_EQ(nullptr, target.Pointer());

    // An empty matrix keeps its column count, however many.
    std::stringstream noRows;
    vctDynamicMatrix<double>(0, 5, VCT_ROW_MAJOR).SerializeRaw(noRows);
    vctDynamicMatrix<double> matrix(2, 2, 1.0, VCT_ROW_MAJOR);
    matrix.DeSerializeRaw(noRows);
    EXPECT_EQ(0u, matrix.rows());
    EXPECT_EQ(5u, matrix.cols());

    std::stringstream strings;
    vctDynamicVector<std::string> words(3, std::string("word"));
    // The explicit length of 9 keeps the zero byte and the text behind it; without it the string
    // would end at "with".
    words[2] = std::string("with\0zero", 9);
    words.SerializeRaw(strings);
    vctDynamicVector<std::string> wordsRead;
    wordsRead.DeSerializeRaw(strings);
    EXPECT_EQ(vctElements(words), vctElements(wordsRead));
}

TEST(vctContainerRaw, ShortStreamsKeepWhatWasRead)
{
    // A count the bytes left could hold, with too few bytes for its elements: the reads
    // fail at the first element that does not arrive.
    const char * const shortDouble =
        "cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = double";

    // The full form is 8 + 24 = 32 bytes. Cutting 3 leaves 21 after the count, enough for two
    // doubles and 5 bytes of the third.
    Bytes bytes = Raw(vctDynamicVector<double>(3, 1.0, 2.0, 3.0));
    bytes.resize(bytes.size() - 3);
    std::istringstream cut(AsString(bytes));
    vctDynamicVector<double> sameSize(3, -1.0);
    const double * storage = sameSize.Pointer();
    vctExpectThrow<std::runtime_error>([&] { sameSize.DeSerializeRaw(cut); }, shortDouble);
    EXPECT_EQ(storage, sameSize.Pointer());
    // The two complete elements are stored although the read as a whole threw, so a failed read
    // can leave a mix of new and old data.
    EXPECT_EQ(1.0, sameSize[0]);
    EXPECT_EQ(2.0, sameSize[1]);

    Bytes fixedBytes = Raw(vctFixedSizeVector<double, 3>(1.0, 2.0, 3.0));
    // 12 bytes are one whole double and half of the next. Element 0 is therefore new and element 2
    // keeps its -1, while the element being read at the cut is not checked.
    fixedBytes.resize(12);
    std::istringstream fixedCut(AsString(fixedBytes));
    vctFixedSizeVector<double, 3> fixed(-1.0);
    vctExpectThrow<std::runtime_error>([&] { fixed.DeSerializeRaw(fixedCut); }, shortDouble);
    EXPECT_EQ(1.0, fixed[0]);
    EXPECT_EQ(-1.0, fixed[2]);

    // A stream ending inside the column count: the matrix is left alone.
    std::istringstream halfSizes(AsString(Join({Size8(2), Bytes{3, 0, 0}})));
    // Both sizes are read before the matrix is touched. The row count of 2 arrives whole here, yet
    // the matrix stays 1 x 1 with its old value.
    vctDynamicMatrix<float> matrix(1, 1, 4.0f, VCT_ROW_MAJOR);
    vctExpectThrow<std::runtime_error>(
        [&] { matrix.DeSerializeRaw(halfSizes); },
        "cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = unsigned long long");
    EXPECT_EQ(1u, matrix.rows());
    EXPECT_EQ(4.0f, matrix.Element(0, 0));
}

TEST(vctContainerRaw, SizesBeyondTheStreamAreRefusedBeforeAllocating)
{
    struct Case {
        const char * name;
        Bytes bytes;
    };
    // The element count may not exceed the bytes left (the element reads then find out
    // whether the bytes are enough).
    const Case vectorCases[] = {
        {"count above the bytes left", Join({Size8(17), Bytes(16, 0)})},
        {"count of 2^63", Join({Size8(1ULL << 63), Bytes(16, 0)})},
    };
    // 17 is just one above the 16 bytes that follow. The count of 2^63 checks that a huge value is
    // rejected by comparison and never reaches the allocation.
    for (const Case & test : vectorCases) {
        SCOPED_TRACE(test.name);
        std::istringstream stream(AsString(test.bytes));
        vctDynamicVector<double> vector(2, 5.0, 6.0);
        const double * storage = vector.Pointer();
        vctExpectThrow<std::runtime_error>([&] { vector.DeSerializeRaw(stream); }, SizeTooLarge);
        // Same address and same values: the refusal comes before any resizing.
        EXPECT_EQ(storage, vector.Pointer());
        EXPECT_EQ((std::vector<double>{5, 6}), vctElements(vector));
    }

    const Case matrixCases[] = {
        {"product wraps around", Join({Size8(1ULL << 33), Size8(1ULL << 33), Bytes(64, 0)})},
        {"more elements than bytes left", Join({Size8(9), Size8(9), Bytes(64, 0)})},
        {"rows beyond any size", Join({Size8(std::numeric_limits<unsigned long long>::max()), Size8(1)})},
    };
    // 2^33 x 2^33 is 2^66, which wraps to 0 in 64 bits, so comparing the plain product with the
    // bytes left would let it pass. 9 x 9 = 81 exceeds the 64 bytes without wrapping.
    for (const Case & test : matrixCases) {
        SCOPED_TRACE(test.name);
        std::istringstream stream(AsString(test.bytes));
        vctDynamicMatrix<double> matrix(1, 2, 7.0, VCT_ROW_MAJOR);
        vctExpectThrow<std::runtime_error>([&] { matrix.DeSerializeRaw(stream); }, SizeTooLarge);
        EXPECT_EQ(1u, matrix.rows());
        EXPECT_EQ((std::vector<double>{7, 7}), vctRowOrder(matrix));
    }
}

TEST(vctContainerRaw, WriteFailuresAreReported)
{
    std::ostringstream failed;
    // The bad state stays set, so this one stream makes the first write of each of the three
    // containers fail.
    failed.setstate(std::ios_base::badbit);
    const char * const writeError = "cmnSerializeRaw(_elementType): Error occured with std::ostream::write";
    vctExpectThrow<std::runtime_error>([&] { vctFixedSizeVector<float, 2>(1.0f).SerializeRaw(failed); }, writeError);
    vctExpectThrow<std::runtime_error>([&] { vctDynamicVector<int>(2, 1).SerializeRaw(failed); }, writeError);
    vctExpectThrow<std::runtime_error>([&] { vctDynamicMatrix<char>(1, 1, 'x', VCT_ROW_MAJOR).SerializeRaw(failed); },
                                       writeError);
}
