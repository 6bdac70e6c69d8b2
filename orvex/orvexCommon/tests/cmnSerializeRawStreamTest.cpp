// The raw encoders move a block straight to or from a string buffer or a text buffer when they
// can; on every buffer, whole or cut short, the bytes, the errors, the values left and the stream
// left must be those of the elements one by one through the stream's own write and read.
#include "cmnLogCapture.h"
#include "cmnRawPathsTestHelpers.h"

#include <cmnSerializeRaw.h>
#include <cmnTextStreambuf.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {
    // Fields of every wire kind: same image (double, short), narrowed (long), normalised (bool).
    struct Fields {
        double Real = -1.2345;
        bool Flag = true;
        long Integer = -7;
        short Small = 300;
    };

    template <class _type>
    std::string Memory(const _type & value)
    {
        return cmnTestHex(std::string(reinterpret_cast<const char *>(&value), sizeof(value)));
    }

    std::string Describe(const Fields & fields)
    {
        return Memory(fields.Real) + " | " + std::to_string(fields.Flag) + " | " + std::to_string(fields.Integer)
            + " | " + std::to_string(fields.Small);
    }

    Fields Other(void)
    {
        Fields fields;
        fields.Real = 2.0;
        fields.Flag = false;
        fields.Integer = 11;
        fields.Small = -4;
        return fields;
    }

    std::string RecordBytes(const Fields & fields)
    {
        std::ostringstream output;
        cmnSerializeRaw(output, fields.Real);
        cmnSerializeRaw(output, fields.Flag);
        cmnSerializeRaw(output, fields.Integer);
        cmnSerializeRaw(output, fields.Small);
        return output.str();
    }

    // A stream buffer that counts its syncs: what a tied stream's flush reaches.
    class SyncCounter: public std::stringbuf
    {
    public:
        int Syncs = 0;
    protected:
        int sync(void) override {
            ++Syncs;
            return 0;
        }
    };
}

// A record is its elements' bytes in one block; a value that does not fit stops it at that value,
// the elements before it written, as element by element.
TEST(cmnSerializeRawStream, RecordWritesItsElementsBytes)
{
    cmnLogCapture capture;
    const Fields fields;
    const cmnTestWriteOutcome written = cmnTestExpectSameWrites([&](std::ostream & output) {
        cmnSerializeRawRecord(output, fields.Real, fields.Flag, fields.Integer, fields.Small);
    });
    EXPECT_EQ("no exception", written.Error);
    EXPECT_EQ(cmnTestHex(RecordBytes(fields)), cmnTestHex(written.Bytes));
    EXPECT_EQ(15u, written.Bytes.size());

    if (sizeof(long) > 4) {
        const long tooWide = static_cast<long>(std::numeric_limits<int32_t>::max()) + 1;
        const cmnTestWriteOutcome refused = cmnTestExpectSameWrites([&](std::ostream & output) {
            cmnSerializeRawRecord(output, fields.Real, fields.Flag, tooWide, fields.Small);
        });
        EXPECT_EQ("cmnSerializeRaw(_elementType): value does not fit its 4 bytes on the wire, _elementType = long",
                  refused.Error);
        EXPECT_EQ(cmnTestHex(RecordBytes(fields).substr(0, 9)), cmnTestHex(refused.Bytes));
    }

    // A stream that failed before takes nothing and names the first element.
    std::ostringstream failed;
    failed.setstate(std::ios_base::failbit);
    EXPECT_EQ("cmnSerializeRaw(_elementType): Error occured with std::ostream::write",
              cmnTestRuntimeError([&] { cmnSerializeRawRecord(failed, fields.Real, fields.Flag); }));
    EXPECT_EQ("", failed.str());
}

// Cut anywhere, a record fails at the element the cut falls in, with that element's text: the
// elements before it hold their new values, a same-image element the bytes that arrived over its
// old ones, a converted element its old value.
TEST(cmnSerializeRawStream, RecordCutAnywhereFailsAtItsElement)
{
    cmnLogCapture capture;
    const std::string bytes = RecordBytes(Fields());
    cmnTestExpectSameReads<Fields>(bytes, Other, [](std::istream & input, Fields & fields) {
        cmnDeSerializeRawRecord(input, fields.Real, fields.Flag, fields.Integer, fields.Small);
    }, Describe);

    // What the cuts give, by their element.
    const struct {
        size_t Length;
        const char * Error;
        const char * Target;
    } cuts[] = {
        {15, "no exception", "8D 97 6E 12 83 C0 F3 BF | 1 | -7 | 300"},
        {3, "double", "8D 97 6E 00 00 00 00 40 | 0 | 11 | -4"},
        {8, "bool", "8D 97 6E 12 83 C0 F3 BF | 0 | 11 | -4"},
        {12, "long", "8D 97 6E 12 83 C0 F3 BF | 1 | 11 | -4"},
        {14, "short", "8D 97 6E 12 83 C0 F3 BF | 1 | -7 | -212"},
    };
    for (const auto & cut : cuts) {
        std::istringstream input(bytes.substr(0, cut.Length));
        Fields fields = Other();
        const std::string error = cmnTestRuntimeError([&] {
            cmnDeSerializeRawRecord(input, fields.Real, fields.Flag, fields.Integer, fields.Small);
        });
        if (cut.Length == bytes.size()) {
            EXPECT_EQ(cut.Error, error);
        } else {
            EXPECT_EQ(std::string("cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = ")
                      + cut.Error, error) << cut.Length;
        }
        EXPECT_EQ(cut.Target, Describe(fields)) << cut.Length;
    }
}

// Strings and counted vectors, whose counts are checked against the bytes left: on every buffer,
// cut anywhere, the same.
TEST(cmnSerializeRawStream, StringsAndVectorsOnEveryBuffer)
{
    cmnLogCapture capture;
    const std::string text = "a text of some length";
    const std::vector<int> numbers = {1, -2, 3, 40000};
    const std::vector<std::string> words = {"x", "", "yz"};
    const cmnTestWriteOutcome written = cmnTestExpectSameWrites([&](std::ostream & output) {
        cmnSerializeRaw(output, text);
        cmnSerializeRaw(output, numbers);
        cmnSerializeRaw(output, words);
        cmnSerializeRaw(output, std::string());
    });
    ASSERT_EQ("no exception", written.Error);
    ASSERT_EQ(8u + text.size() + 8 + 16 + 8 + 3 * 8 + 3 + 8, written.Bytes.size());

    struct Target {
        std::string Text = "old";
        std::vector<int> Numbers = {9, 9};
        std::vector<std::string> Words = {"w"};
        std::string Empty = "not empty";
    };
    cmnTestExpectSameReads<Target>(written.Bytes, [] { return Target(); }, [](std::istream & input, Target & target) {
        cmnDeSerializeRaw(input, target.Text);
        cmnDeSerializeRaw(input, target.Numbers);
        cmnDeSerializeRaw(input, target.Words);
        cmnDeSerializeRaw(input, target.Empty);
    }, [](const Target & target) {
        std::string numbers, words;
        for (const int number : target.Numbers) {
            numbers += std::to_string(number) + " ";
        }
        for (const std::string & word : target.Words) {
            words += "[" + cmnTestHex(word) + "]";
        }
        return cmnTestHex(target.Text) + " | " + numbers + "| " + words + " | " + target.Empty;
    });
}

// The direct paths run only where the stream's own operations would do nothing more: a stream that
// ties another still flushes it before each element (as the stream's own operations would, even
// where the buffer has room), and a failed one is left to fail.
TEST(cmnSerializeRawStream, TiedAndFailedStreamsKeepTheirOwnOperations)
{
    SyncCounter tiedBuffer;
    std::ostream tied(&tiedBuffer);
    std::stringstream stream;
    stream.str(std::string(64, ' '));
    stream.str(std::string());
    stream.tie(&tied);
    cmnSerializeRaw(stream, 1.0);
    EXPECT_EQ(1, tiedBuffer.Syncs);
    double value = 0.0;
    cmnDeSerializeRaw(stream, value);
    EXPECT_EQ(1.0, value);
    EXPECT_EQ(2, tiedBuffer.Syncs);

    cmnLogCapture capture;
    std::istringstream eof(std::string(16, '\x01'));
    eof.setstate(std::ios_base::eofbit);
    EXPECT_EQ("cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = double",
              cmnTestRuntimeError([&] { cmnDeSerializeRaw(eof, value); }));
    EXPECT_EQ(std::ios_base::eofbit | std::ios_base::failbit, eof.rdstate());
    EXPECT_EQ(1.0, value);
}

// The text buffer appends to the caller's text, growing it as needed; the text is whole once
// released. Reading takes a text in place and seeks within it.
TEST(cmnTextStreambuf, AppendsGrowsAndSettlesTheText)
{
    std::string text = "head:";
    cmnTextStreambuf buffer;
    buffer.Write(text);
    std::ostream output(&buffer);
    std::string expected = "head:";
    for (int index = 0; index < 300; ++index) {
        const int32_t value = index;
        cmnSerializeRaw(output, value);
        expected.append(reinterpret_cast<const char *>(&value), sizeof(value));
    }
    const std::string large(5000, 'L');
    output << large;
    output.put('!');
    expected += large + "!";
    buffer.Release();
    EXPECT_TRUE(output.good());
    EXPECT_EQ(expected.size(), text.size());
    EXPECT_EQ(expected, text);

    // Released, it takes nothing; the text stays as it was.
    output << "more";
    EXPECT_TRUE(output.bad());
    EXPECT_EQ(expected, text);

    // Another text, reused with its capacity: only what is written now.
    std::string second;
    second.reserve(64);
    buffer.Write(second);
    output.clear();
    cmnSerializeRaw(output, std::string("ab"));
    buffer.Release();
    EXPECT_EQ("02 00 00 00 00 00 00 00 61 62", cmnTestHex(second));
    EXPECT_EQ(expected, text);

    buffer.Read(second);
    std::istream input(&buffer);
    EXPECT_EQ(10u, cmnDeSerializeRawBytesLeft(input));
    input.seekg(8);
    EXPECT_EQ(2u, cmnDeSerializeRawBytesLeft(input));
    EXPECT_EQ('a', input.get());
    input.seekg(3, std::ios_base::cur);
    EXPECT_TRUE(input.fail());
    buffer.Release();
}
