/*
 * Checks the binary and text forms that the cmnData functions give to double, size_t, bool and
 * std::string, and the exact exception texts when a stream fails. The cases write into string
 * streams or spell the bytes out in hex, read them back, and compare the value and, where it
 * matters, what is left in the stream. Binary readers take two formats, the sender's first and the
 * reader's second; the constants below supply these pairs, so one machine can play both sides. The
 * cases share nothing but these constants, so their order does not matter.
 */
#include "cmnSerializeTestHelpers.h"

#include <cmnDataFunctions.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>

namespace {
    const cmnDataFormat local;
    // Differs from local in byte order alone, so a result that changes with this format is owed to
    // the byte order.
    const cmnDataFormat otherEndianness(local.GetWordSize(),
                                        local.GetEndianness() == cmnDataFormat::CMN_DATA_LITTLE_ENDIAN
                                        ? cmnDataFormat::CMN_DATA_BIG_ENDIAN : cmnDataFormat::CMN_DATA_LITTLE_ENDIAN,
                                        local.GetSizeTSize());
    // This format and the next name the same byte order and differ in width. The hex literals of
    // the size_t cases are likewise written least significant byte first.
    const cmnDataFormat sizeT32(cmnDataFormat::CMN_DATA_32_BITS, cmnDataFormat::CMN_DATA_LITTLE_ENDIAN,
                                cmnDataFormat::CMN_DATA_32_BITS);
    const cmnDataFormat sizeT64(cmnDataFormat::CMN_DATA_64_BITS, cmnDataFormat::CMN_DATA_LITTLE_ENDIAN,
                                cmnDataFormat::CMN_DATA_64_BITS);
}

TEST(cmnDataFormat, DescribesTheRunningMachine)
{
    EXPECT_EQ(sizeof(void *) == 8 ? cmnDataFormat::CMN_DATA_64_BITS : cmnDataFormat::CMN_DATA_32_BITS,
              local.GetWordSize());
    EXPECT_EQ(sizeof(size_t) == 8 ? cmnDataFormat::CMN_DATA_64_BITS : cmnDataFormat::CMN_DATA_32_BITS,
              local.GetSizeTSize());
    const unsigned short one = 1;
    // In memory the number 1 starts with byte 01 when the least significant byte comes first, and
    // with 00 otherwise.
    EXPECT_EQ(*reinterpret_cast<const unsigned char *>(&one) == 1
              ? cmnDataFormat::CMN_DATA_LITTLE_ENDIAN : cmnDataFormat::CMN_DATA_BIG_ENDIAN,
              local.GetEndianness());
}

TEST(cmnDataFunctions, DoubleBinaryKeepsOrReversesItsBytes)
{
    std::stringstream stream;
    const double value = -1234.5678e-9;
    cmnDataSerializeBinary(stream, value);
    // Written twice because each of the two reads below consumes its own 8 bytes.
    cmnDataSerializeBinary(stream, value);
    ASSERT_EQ(16u, stream.str().size());
    double same = 0.0, reversed = 0.0;
    cmnDataDeSerializeBinary(stream, same, local, local);
    cmnDataDeSerializeBinary(stream, reversed, otherEndianness, local);
    // Bytes are compared, not numbers: the reversed pattern may be any double, even a NaN, which
    // is unequal to itself.
    EXPECT_EQ(0, std::memcmp(&same, &value, sizeof(value)));
    const char * original = reinterpret_cast<const char *>(&value);
    const char * turned = reinterpret_cast<const char *>(&reversed);
    for (size_t index = 0; index < sizeof(double); ++index) {
        EXPECT_EQ(original[index], turned[sizeof(double) - 1 - index]);
    }
}

TEST(cmnDataFunctions, SizeTAdaptsItsWidthOnly)
{
    // From a 64-bit sender to a 32-bit reader: the largest 32-bit value passes, one more does not.
    std::istringstream fits(cmnTestBytes("FF FF FF FF 00 00 00 00"));
    size_t size = 0;
    // The bytes give 0x00000000FFFFFFFF, that is 4294967295.
    cmnDataDeSerializeBinary(fits, size, sizeT64, sizeT32);
    EXPECT_EQ(4294967295u, size);
    // The fifth byte counts 2^32, so this is 4294967296. The limit comes from the reader's format
    // argument, not from the size_t of the machine, which on a 64-bit host could hold the value.
    std::istringstream tooLarge(cmnTestBytes("00 00 00 00 01 00 00 00"));
    EXPECT_EQ("cmnDataDeSerializeBinary(size_t): received a size_t larger than what can be handled on 32 bits",
              cmnTestRuntimeError([&] { cmnDataDeSerializeBinary(tooLarge, size, sizeT64, sizeT32); }));

    // From a 32-bit sender to a 64-bit reader: 4 bytes, the next ones untouched.
    std::istringstream narrow(cmnTestBytes("07 00 00 00 2A"));
    cmnDataDeSerializeBinary(narrow, size, sizeT32, sizeT64);
    EXPECT_EQ(7u, size);
    // Reading 8 bytes, the reader's own width, would run out of input, as the stream holds five.
    // Finding 2A next shows that exactly four were taken.
    EXPECT_EQ(0x2A, narrow.get());

    // The byte order is not adapted, whatever the formats say.
    std::stringstream native;
    // The two low bytes differ, so a swap would show: with 8 bytes, 0x0102 would come back as
    // 0x0201000000000000.
    cmnDataSerializeBinary(native, size_t(0x0102));
    EXPECT_EQ(sizeof(size_t), native.str().size());
    cmnDataDeSerializeBinary(native, size, otherEndianness, local);
    EXPECT_EQ(0x0102u, size);
}

TEST(cmnDataFunctions, StringBinaryForm)
{
    std::ostringstream empty;
    cmnDataSerializeBinary(empty, std::string());
    // An empty string is its length alone, a zero as wide as size_t, with no terminator after it.
    EXPECT_EQ(std::string(sizeof(size_t), '\0'), empty.str());

    std::stringstream stream;
    cmnDataSerializeBinary(stream, std::string("hello"));
    // Longer than the text to be read, 17 characters against 5, so leftovers would show.
    std::string text = "previous contents";
    cmnDataDeSerializeBinary(stream, text, local, local);
    EXPECT_EQ("hello", text);

    // A length beyond what the stream holds is refused before the string is resized.
    std::istringstream tooLong(cmnTestBytes("10 00 00 00 00 00 00 00 61 62"));
    // The length says 0x10, that is 16 characters, but only two follow.
    EXPECT_EQ("cmnDataDeSerializeBinary(std::string): error occured with std::istream::read",
              cmnTestRuntimeError([&] { cmnDataDeSerializeBinary(tooLong, text, sizeT64, sizeT64); }));
    EXPECT_EQ("hello", text);
}

TEST(cmnDataFunctions, BoolBinaryAndTextForms)
{
    std::stringstream stream;
    cmnDataSerializeBinary(stream, true);
    cmnDataSerializeBinary(stream, false);
    EXPECT_EQ("01 00", cmnTestHex(stream.str()));
    // A bool takes one byte, and a nonzero byte other than 01 also reads as true. The variable
    // starts as true so that the 00 has to change it.
    std::istringstream bytes(cmnTestBytes("00 07"));
    bool value = true;
    cmnDataDeSerializeBinary(bytes, value, local, otherEndianness);
    EXPECT_FALSE(value);
    cmnDataDeSerializeBinary(bytes, value, local, local);
    EXPECT_TRUE(value);

    std::stringstream text;
    cmnDataSerializeText(text, true, ',');
    // The delimiter argument is not written by the function, so the test separates the values
    // itself; otherwise they would run together as 10.
    text << ' ';
    cmnDataSerializeText(text, false, ',');
    EXPECT_EQ("1 0", text.str());
    cmnDataDeSerializeText(text, value, ',');
    EXPECT_TRUE(value);
    cmnDataDeSerializeText(text, value, ',');
    EXPECT_FALSE(value);
}

TEST(cmnDataFunctions, TextFormsUseTheStreamFormattingAndNoDelimiter)
{
    std::stringstream stream;
    stream.precision(3);
    cmnDataSerializeText(stream, 3.14159, ',');
    stream << ' ';
    cmnDataSerializeText_size_t(stream, 42, ',');
    EXPECT_EQ("3.14 42", stream.str());
    double number = 0.0;
    size_t count = 0;
    cmnDataDeSerializeText(stream, number, ',');
    cmnDataDeSerializeText_size_t(stream, count, ',');
    // Three significant digits were written, so the text form returns 3.14 and not the original
    // 3.14159.
    EXPECT_DOUBLE_EQ(3.14, number);
    EXPECT_EQ(42u, count);
}

TEST(cmnDataFunctions, StreamFailureTexts)
{
    // Pairs each writer with its full message, compared letter for letter, so rewording a message
    // in the functions means changing it here too.
    const struct {
        std::function<void(std::ostream &)> write;
        const char * message;
    } writers[] = {
        {[](std::ostream & output) { cmnDataSerializeBinary(output, 1.0); },
         "cmnDataSerializeBinary(double): error occured with std::ostream::write"},
        {[](std::ostream & output) { cmnDataSerializeText(output, 1.0, ' '); },
         "cmnDataSerializeText(double): error occured with std::ostream::write"},
        {[](std::ostream & output) { cmnDataSerializeBinary(output, true); },
         "cmnDataSerializeBinary(bool): error occured with std::ostream::write"},
        {[](std::ostream & output) { cmnDataSerializeText(output, true, ' '); },
         "cmnDataSerializeText(bool): error occured with std::ostream::write"},
        {[](std::ostream & output) { cmnDataSerializeBinary(output, size_t(1)); },
         "cmnDataSerializeBinary(type): error occured with std::ostream::write"},
        {[](std::ostream & output) { cmnDataSerializeText_size_t(output, 1, ' '); },
         "cmnDataSerializeText_size_t: error occured with std::ostream::write"},
    };
    for (const auto & entry : writers) {
        std::ostringstream failed;
        // With badbit set beforehand, output operations fail without any byte being written.
        failed.setstate(std::ios_base::badbit);
        EXPECT_EQ(entry.message, cmnTestRuntimeError([&] { entry.write(failed); }));
    }
    // The length of a string goes through, its characters do not.
    cmnTestLimitedOutput lengthOnly(sizeof(size_t));
    std::ostream limited(&lengthOnly);
    // A stream that had failed from the start would not get past the length, so the text about the
    // characters needs one that accepts exactly sizeof(size_t) bytes.
    EXPECT_EQ("cmnDataSerializeBinary(std::string): error occured with std::ostream::write",
              cmnTestRuntimeError([&] { cmnDataSerializeBinary(limited, std::string("abc")); }));

    // The size_t reader appears with both width conversions, which must fail with the same text.
    // The string entry expects the size_t text because its length is read first. The data
    // variables stay uninitialized, as only the exception is looked at.
    const struct {
        std::function<void(std::istream &)> read;
        const char * message;
    } readers[] = {
        {[](std::istream & input) { double data; cmnDataDeSerializeBinary(input, data, local, local); },
         "cmnDataDeSerializeBinary(double): error occured with std::istream::read"},
        {[](std::istream & input) { double data; cmnDataDeSerializeText(input, data, ' '); },
         "cmnDataDeSerializeText(double): error occured with std::istream::read"},
        {[](std::istream & input) { bool data; cmnDataDeSerializeBinary(input, data, local, local); },
         "cmnDataDeSerializeBinary(bool): error occured with std::istream::read"},
        {[](std::istream & input) { bool data; cmnDataDeSerializeText(input, data, ' '); },
         "cmnDataDeSerializeText(bool): error occured with std::istream::read"},
        {[](std::istream & input) { size_t data; cmnDataDeSerializeBinary(input, data, sizeT32, sizeT64); },
         "cmnDataDeSerializeBinary(size_t): error occured with std::istream::read"},
        {[](std::istream & input) { size_t data; cmnDataDeSerializeBinary(input, data, sizeT64, sizeT32); },
         "cmnDataDeSerializeBinary(size_t): error occured with std::istream::read"},
        {[](std::istream & input) { size_t data; cmnDataDeSerializeText_size_t(input, data, ' '); },
         "cmnDataDeSerializeText_size_t: error occured with std::istream::read"},
        {[](std::istream & input) { std::string data; cmnDataDeSerializeBinary(input, data, local, local); },
         "cmnDataDeSerializeBinary(size_t): error occured with std::istream::read"},
    };
    for (const auto & entry : readers) {
        std::istringstream empty;
        EXPECT_EQ(entry.message, cmnTestRuntimeError([&] { entry.read(empty); }));
    }
}

TEST(cmnDataFunctions, TextDelimiterCheck)
{
    // White-space delimiters are left to the readers.
    for (const char delimiter : {' ', '\t'}) {
        // The x is neither consumed nor reported as a wrong delimiter.
        std::istringstream input("x");
        cmnDataDeSerializeTextDelimiter(input, delimiter, "mtsGenericObject");
        EXPECT_EQ('x', input.peek());
    }
    std::istringstream blankThenComma(" ,5");
    cmnDataDeSerializeTextDelimiter(blankThenComma, ',', "mtsGenericObject");
    // The blank before the comma was skipped and the comma consumed, so the next reader starts at
    // its value.
    EXPECT_EQ('5', blankThenComma.peek());

    std::istringstream semicolon(";");
    EXPECT_EQ("cmnDataDeSerializeTextDelimiter: mtsGenericObject, expected delimiter ',', found ';'",
              cmnTestRuntimeError([&] { cmnDataDeSerializeTextDelimiter(semicolon, ',', "mtsGenericObject"); }));
    // Skipping the blanks reaches the end of the input, which is reported as a read error and not
    // as a wrong delimiter. The third argument names the caller in both messages.
    std::istringstream nothing("   ");
    EXPECT_EQ("cmnDataDeSerializeTextDelimiter: vctDynamicVector, error occured with std::istream::read",
              cmnTestRuntimeError([&] { cmnDataDeSerializeTextDelimiter(nothing, ',', "vctDynamicVector"); }));
}

TEST(cmnDataFunctions, ABasicValueIsOneScalar)
{
    EXPECT_EQ(1u, cmnDataScalarNumber(2.5));
    EXPECT_EQ(1u, cmnDataScalarNumber(size_t(7)));
    EXPECT_TRUE(cmnDataScalarNumberIsFixed(2.5));
    EXPECT_TRUE(cmnDataScalarNumberIsFixed(size_t(7)));
    // The index is ignored for a basic value: 3 and 99 are accepted although there is one scalar.
    EXPECT_EQ(2.5, cmnDataScalar(2.5, 3));
    EXPECT_EQ(7.0, cmnDataScalar(size_t(7), 99));
    // The given name comes back unchanged, with no index added, and in the descriptions below no
    // delimiter either.
    EXPECT_EQ("column", cmnDataScalarDescription(2.5, 4, "column"));
    EXPECT_EQ("column", cmnDataScalarDescription(size_t(7), 4, "column"));
    EXPECT_EQ("flag", cmnDataSerializeDescription(true, ',', "flag"));
    EXPECT_EQ("d", cmnDataSerializeDescription(2.5, ',', "d"));
    EXPECT_EQ("s_t", cmnDataSerializeDescription(size_t(7), ',', "s_t"));
}
