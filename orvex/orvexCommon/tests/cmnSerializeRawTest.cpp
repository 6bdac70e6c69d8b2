/*
 * Pins down the bytes cmnSerializeRaw puts on the wire, the values cmnDeSerializeRaw gets back,
 * and the error text and leftover contents when either one fails. Expected bytes are given as hex
 * text, lowest byte first, with an 8-byte count in front of strings and vectors. Values go through
 * string streams in memory, and cmnTestRuntimeError turns a failing call into its error text for
 * comparison. The failure tests choose a stream by the step that should fail: one already failed,
 * one with too few bytes, one that accepts a limited number, or one that cannot seek.
 */
#include "cmnLogCapture.h"
#include "cmnSerializeTestHelpers.h"

#include <cmnGenericObjectProxy.h>
#include <cmnSerializeRaw.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <vector>

namespace {
    // The argument's type selects the overload and so the width: RawBytes(-2) gives four bytes,
    // RawBytes(-1LL) eight.
    template <class _elementType>
    std::string RawBytes(const _elementType & value)
    {
        std::ostringstream output;
        cmnSerializeRaw(output, value);
        return cmnTestHex(output.str());
    }

    // Written, then read back from a stream that holds exactly those bytes.
    template <class _elementType>
    void ExpectRoundTrip(const _elementType & value)
    {
        std::stringstream stream;
        cmnSerializeRaw(stream, value);
        _elementType result{};
        cmnDeSerializeRaw(stream, result);
        EXPECT_EQ(value, result) << cmnTestHex(stream.str());
        // Nothing may remain after the value: a reader that took fewer bytes than the writer
        // produced would leave the next value in a stream misaligned.
        EXPECT_EQ(std::char_traits<char>::eof(), stream.peek()) << "bytes left after the value";
    }

    template <class _elementType>
    void ExpectExtremesRoundTrip(void)
    {
        // For float and double, min() is the smallest positive normal value, not the most negative
        // one. long is left out of this helper because its 64-bit extremes would be refused.
        ExpectRoundTrip(std::numeric_limits<_elementType>::min());
        ExpectRoundTrip(std::numeric_limits<_elementType>::max());
        ExpectRoundTrip(_elementType(1));
    }
}

// An element that writes and reads its four bytes without testing the stream itself.
class rawTestCarelessElement: public cmnGenericObject
{
    CMN_DECLARE_SERVICES(CMN_DYNAMIC_CREATION, CMN_LOG_ALLOW_DEFAULT);
public:
    int32_t Value = 0;
    // A failed write just sets the stream's state here and throws nothing, so whoever calls this
    // has to test the stream to notice it.
    void SerializeRaw(std::ostream & outputStream) const override {
        outputStream.write(reinterpret_cast<const char *>(&Value), sizeof(Value));
    }
    void DeSerializeRaw(std::istream & inputStream) override {
        inputStream.read(reinterpret_cast<char *>(&Value), sizeof(Value));
    }
};

CMN_IMPLEMENT_SERVICES(rawTestCarelessElement)

TEST(cmnSerializeRaw, FixedWidthElementBytes)
{
    // The bytes are computed while the table is built. A long goes out as four bytes, so -1L and
    // 0xFFFFFFFFUL look the same on the wire, and the reader's type decides the sign.
    const struct {
        std::string bytes;
        const char * expected;
    } cases[] = {
        {RawBytes(true), "01"},
        {RawBytes(false), "00"},
        {RawBytes('a'), "61"},
        {RawBytes(static_cast<unsigned char>(0xFE)), "FE"},
        {RawBytes(static_cast<short>(0x1234)), "34 12"},
        {RawBytes(static_cast<unsigned short>(0xBEEF)), "EF BE"},
        {RawBytes(-2), "FE FF FF FF"},
        {RawBytes(0x01020304u), "04 03 02 01"},
        {RawBytes(-1L), "FF FF FF FF"},
        {RawBytes(0xFFFFFFFFUL), "FF FF FF FF"},
        {RawBytes(static_cast<long>(INT32_MIN)), "00 00 00 80"},
        {RawBytes(-1LL), "FF FF FF FF FF FF FF FF"},
        {RawBytes(0x0102030405060708ULL), "08 07 06 05 04 03 02 01"},
        {RawBytes(1.0f), "00 00 80 3F"},
        {RawBytes(1.0), "00 00 00 00 00 00 F0 3F"},
        {RawBytes(-2.5), "00 00 00 00 00 00 04 C0"},
    };
    for (const auto & entry : cases) {
        EXPECT_EQ(entry.expected, entry.bytes);
    }
}

TEST(cmnSerializeRaw, SizeStringAndContainerBytes)
{
    std::ostringstream size;
    // 258 is 0x0102, so the low byte 02 comes first, then 01, then six zero bytes to fill the
    // 8-byte field.
    cmnSerializeSizeRaw(size, 258);
    EXPECT_EQ("02 01 00 00 00 00 00 00", cmnTestHex(size.str()));

    EXPECT_EQ("00 00 00 00 00 00 00 00", RawBytes(std::string()));
    EXPECT_EQ("03 00 00 00 00 00 00 00 61 62 63", RawBytes(std::string("abc")));
    // The explicit length keeps both zero characters, so the count is 4; without it the literal
    // would end at the first zero.
    EXPECT_EQ("04 00 00 00 00 00 00 00 61 00 62 00", RawBytes(std::string("a\0b\0", 4)));
    EXPECT_EQ("00 00 00 00 00 00 00 00", RawBytes(std::vector<double>()));
    EXPECT_EQ("01 00 00 00 00 00 00 00 00 00 00 00 00 00 F8 3F", RawBytes(std::vector<double>{1.5}));
    EXPECT_EQ("02 00 00 00 00 00 00 00 78 79", RawBytes(std::vector<char>{'x', 'y'}));
    // Strings in a vector carry their own counts: 2 for the vector, then 1 and the byte 61, then 0
    // for the empty string.
    EXPECT_EQ("02 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 61 00 00 00 00 00 00 00 00",
              RawBytes(std::vector<std::string>{"a", ""}));
    // Registered objects in a vector: their bodies only, no class record and no id.
    EXPECT_EQ("02 00 00 00 00 00 00 00 01 00 FF FF",
              RawBytes(std::vector<cmnShort>{cmnShort(1), cmnShort(-1)}));
}

TEST(cmnSerializeRaw, EveryElementTypeRoundTripsItsExtremes)
{
    ExpectExtremesRoundTrip<char>();
    ExpectExtremesRoundTrip<unsigned char>();
    ExpectExtremesRoundTrip<short>();
    ExpectExtremesRoundTrip<unsigned short>();
    ExpectExtremesRoundTrip<int>();
    ExpectExtremesRoundTrip<unsigned int>();
    ExpectExtremesRoundTrip<long long>();
    ExpectExtremesRoundTrip<unsigned long long>();
    ExpectExtremesRoundTrip<float>();
    ExpectExtremesRoundTrip<double>();
    // long and unsigned long carry 32 bits on the wire.
    ExpectRoundTrip(static_cast<long>(INT32_MIN));
    ExpectRoundTrip(static_cast<long>(INT32_MAX));
    ExpectRoundTrip(static_cast<unsigned long>(UINT32_MAX));
    ExpectRoundTrip(true);
    ExpectRoundTrip(false);
    // Four letters, a zero and three letters make 8; the length is needed for the part after the
    // zero to be tested.
    ExpectRoundTrip(std::string("with\0nul", 8));
    ExpectRoundTrip(std::vector<std::string>{"one", "", "three"});
    ExpectRoundTrip(std::vector<std::vector<int>>{{1, 2}, {}, {-3}});
}

TEST(cmnSerializeRaw, LongBeyondThirtyTwoBitsIsRefusedBeforeWriting)
{
    std::ostringstream output;
    // The cast comes before the addition, so the sum 2147483648 is formed in a 64-bit long; in int
    // it would overflow.
    EXPECT_EQ("cmnSerializeRaw(_elementType): value does not fit its 4 bytes on the wire, _elementType = long",
              cmnTestRuntimeError([&] { cmnSerializeRaw(output, static_cast<long>(INT32_MAX) + 1); }));
    EXPECT_EQ("cmnSerializeRaw(_elementType): value does not fit its 4 bytes on the wire, _elementType = unsigned long",
              cmnTestRuntimeError([&] { cmnSerializeRaw(output, static_cast<unsigned long>(UINT32_MAX) + 1); }));
    // Both refusals happened before the first byte, so the output holds no partial value.
    EXPECT_EQ("", output.str());
}

TEST(cmnSerializeRaw, BoolIsReadThroughAByte)
{
    std::istringstream input(cmnTestBytes("00 01 02 FF"));
    const bool expected[] = {false, true, true, true};
    for (const bool value : expected) {
        // Starts as the opposite of the expected value, so a read that leaves result untouched
        // fails the comparison.
        bool result = !value;
        cmnDeSerializeRaw(input, result);
        EXPECT_EQ(value, result);
    }
}

TEST(cmnSerializeRaw, OneBlockFailuresNameTheType)
{
    cmnLogCapture capture;
    std::ostringstream failed;
    failed.setstate(std::ios_base::failbit);
    EXPECT_EQ("cmnSerializeRaw(_elementType): Error occured with std::ostream::write",
              cmnTestRuntimeError([&] { cmnSerializeRaw(failed, 1.0); }));
    // The error text is also written to the log, not just carried by the exception.
    EXPECT_NE(std::string::npos, capture.Text().find(
        "cmnThrow with std::exception (cmnSerializeRaw(_elementType): Error occured with std::ostream::write)\n"));
    // A string or vector on a failed stream fails at its size, the first write it makes.
    EXPECT_EQ("cmnSerializeRaw(_elementType): Error occured with std::ostream::write",
              cmnTestRuntimeError([&] { cmnSerializeRaw(failed, std::string("abc")); }));
    EXPECT_EQ("cmnSerializeRaw(_elementType): Error occured with std::ostream::write",
              cmnTestRuntimeError([&] { cmnSerializeRaw(failed, std::vector<int>()); }));

    // A short read replaces the bytes that did arrive.
    double value = 0.0;
    // Five of the eight bytes arrive and overwrite the start of value; the last three keep the
    // zero bytes of the initial 0.0.
    std::istringstream fiveBytes(std::string(5, '\x11'));
    EXPECT_EQ("cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = double",
              cmnTestRuntimeError([&] { cmnDeSerializeRaw(fiveBytes, value); }));
    EXPECT_EQ("11 11 11 11 11 00 00 00",
              cmnTestHex(std::string(reinterpret_cast<const char *>(&value), sizeof(value))));

    // The names are those of the type read from the stream: a size_t read as a size field reports
    // unsigned long long.
    const struct {
        std::function<void(std::istream &)> read;
        const char * typeName;
    } names[] = {
        {[](std::istream & input) { long data; cmnDeSerializeRaw(input, data); }, "long"},
        {[](std::istream & input) { unsigned long long data; cmnDeSerializeRaw(input, data); }, "unsigned long long"},
        {[](std::istream & input) { bool data; cmnDeSerializeRaw(input, data); }, "bool"},
        {[](std::istream & input) { size_t data; cmnDeSerializeSizeRaw(input, data); }, "unsigned long long"},
    };
    for (const auto & entry : names) {
        // A fresh stream for each entry, because a failed read leaves its error bits set and would
        // make the next read fail for that reason.
        std::istringstream empty;
        EXPECT_EQ(std::string("cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = ")
                  + entry.typeName, cmnTestRuntimeError([&] { entry.read(empty); }));
    }
}

TEST(cmnSerializeRaw, SizesBeyondTheStreamAreRefusedBeforeAllocating)
{
    const std::string sizeMessage = "cmnDeSerializeSizeRaw: received size greater than maximum supported on this configuration";
    // 2^32 and 2^64-1 on a stream that holds a few more bytes; the targets keep their old contents.
    const char * fields[] = {"00 00 00 00 01 00 00 00 61 62", "FF FF FF FF FF FF FF FF 61 62",
                             "FF FF FF FF 00 00 00 00"};
    // The third field is 2^32-1 with no bytes after it. New targets are made in each turn, so
    // unchanged contents show that the refusal came before the resize.
    for (const char * field : fields) {
        std::string text = "kept";
        std::istringstream stringInput(cmnTestBytes(field));
        EXPECT_EQ(sizeMessage, cmnTestRuntimeError([&] { cmnDeSerializeRaw(stringInput, text); })) << field;
        EXPECT_EQ("kept", text);
        std::vector<double> numbers(2, 7.0);
        std::istringstream vectorInput(cmnTestBytes(field));
        EXPECT_EQ(sizeMessage, cmnTestRuntimeError([&] { cmnDeSerializeRaw(vectorInput, numbers); })) << field;
        EXPECT_EQ(std::vector<double>(2, 7.0), numbers);
    }
    // Exactly what is left passes; one more byte does not.
    std::istringstream exact(cmnTestBytes("02 00 00 00 00 00 00 00 61 62"));
    size_t size = 0;
    cmnDeSerializeSizeRaw(exact, size);
    EXPECT_EQ(2u, size);
    std::istringstream oneMore(cmnTestBytes("03 00 00 00 00 00 00 00 61 62"));
    EXPECT_EQ(sizeMessage, cmnTestRuntimeError([&] { cmnDeSerializeSizeRaw(oneMore, size); }));
    // The refused size 3 is not stored; size still holds the 2 from the read before.
    EXPECT_EQ(2u, size);

    // A stream that cannot tell what is left is held to the fixed limit.
    std::ostringstream field;
    // The field is written from the constant itself, one above the limit, so the test follows if
    // the limit is changed.
    cmnSerializeSizeRaw(field, cmnDeSerializeRawStreamLimit + 1);
    cmnTestUnseekableInput unseekable(field.str());
    std::istream pipeLike(&unseekable);
    EXPECT_EQ(sizeMessage, cmnTestRuntimeError([&] { cmnDeSerializeSizeRaw(pipeLike, size); }));
}

TEST(cmnSerializeRaw, BytesLeftOfAStreamWrittenThenRead)
{
    std::stringstream stream;
    cmnSerializeRaw(stream, std::string("abc"));
    cmnSerializeRaw(stream, 5);
    // 8 bytes of count, 3 characters and 4 bytes of int make 15. Asking must not move the read
    // position, since the string is read from the start right after.
    EXPECT_EQ(15u, cmnDeSerializeRawBytesLeft(stream));
    std::string text;
    cmnDeSerializeRaw(stream, text);
    EXPECT_EQ("abc", text);
    EXPECT_EQ(4u, cmnDeSerializeRawBytesLeft(stream));
    int number = 0;
    cmnDeSerializeRaw(stream, number);
    EXPECT_EQ(5, number);
    EXPECT_EQ(0u, cmnDeSerializeRawBytesLeft(stream));
    // Asking at the very end, with 0 bytes left, must not leave an end-of-file or failure bit
    // behind.
    EXPECT_TRUE(stream.good());
}

TEST(cmnSerializeRaw, StringAndVectorFailures)
{
    // The size goes through, the characters do not.
    cmnTestLimitedOutput eightBytes(8);
    std::ostream limited(&eightBytes);
    EXPECT_EQ("cmnSerializeRaw(std::string): Error occured with std::ostream::write",
              cmnTestRuntimeError([&] { cmnSerializeRaw(limited, std::string("abc")); }));

    // A short string keeps the characters that arrived and the zeros of the resize.
    cmnTestUnseekableInput shortString(cmnTestBytes("05 00 00 00 00 00 00 00 61 62 63"));
    std::istream shortInput(&shortString);
    std::string text = "previous";
    EXPECT_EQ("cmnDeSerializeRaw(std::string): Error occured with std::istream::read",
              cmnTestRuntimeError([&] { cmnDeSerializeRaw(shortInput, text); }));
    EXPECT_EQ(std::string("abc\0\0", 5), text);

    // Elements that do not test the stream themselves are caught by the vector.
    cmnTestLimitedOutput tenBytes(10);
    std::ostream limitedVector(&tenBytes);
    EXPECT_EQ("cmnSerializeRaw(std::vector<_elementType>): Error occured with std::ostream::write",
              cmnTestRuntimeError([&] { cmnSerializeRaw(limitedVector, std::vector<rawTestCarelessElement>(1)); }));
    // The count 1 passes the size check because one byte is left, but the element needs four. The
    // vector has been resized by then, so it holds one element after the error.
    std::istringstream shortElement(cmnTestBytes("01 00 00 00 00 00 00 00 2A"));
    std::vector<rawTestCarelessElement> elements;
    EXPECT_EQ("cmnDeSerializeRaw(std::vector<_elementType>): Error occured with std::istream::read",
              cmnTestRuntimeError([&] { cmnDeSerializeRaw(shortElement, elements); }));
    EXPECT_EQ(1u, elements.size());
}

TEST(cmnSerializeRaw, VectorReadTakesTheReceivedCount)
{
    std::istringstream input(cmnTestBytes("03 00 00 00 00 00 00 00 01 00 00 00 02 00 00 00 03 00 00 00"));
    // Longer than the received count, so the read has to shrink the vector: five old values become
    // three new ones.
    std::vector<int> values{9, 9, 9, 9, 9};
    cmnDeSerializeRaw(input, values);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), values);

    // An element failing part-way leaves the count and the elements read before it.
    std::istringstream partial(cmnTestBytes("02 00 00 00 00 00 00 00 01 00 00 00 02"));
    values.assign(1, 9);
    EXPECT_EQ("cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = int",
              cmnTestRuntimeError([&] { cmnDeSerializeRaw(partial, values); }));
    // Asserted before indexing: the vector already has its new size of 2 although the second
    // element failed.
    ASSERT_EQ(2u, values.size());
    EXPECT_EQ(1, values[0]);
}
