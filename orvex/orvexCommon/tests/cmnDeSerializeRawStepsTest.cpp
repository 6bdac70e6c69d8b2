// Readers on a stream that cannot tell the bytes left (a socket's or a pipe's buffer): a count
// that passes the fixed limit must not be allocated at once, only as the elements arrive.
#include "cmnSerializeTestHelpers.h"

#include <cmnDataFunctions.h>
#include <cmnDeSerializer.h>
#include <cmnSerializeRaw.h>
#include <cmnSerializer.h>

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {
    // Adds two counters because glibc keeps them apart: uordblks covers blocks carved from the
    // heap arenas, hblkhd those mapped directly by mmap. Very large requests usually take the
    // second way, so the oversized allocation this test looks for could be missed without hblkhd.
    size_t BytesInUse(void)
    {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    }

    // The sanitizers' allocators report nothing through mallinfo2: there the memory bound is left
    // to the plain build, and only what the readers answer is checked.
    bool HeapIsMeasured(void)
    {
        return BytesInUse() != 0;
    }

    // Serves its bytes in small pieces, cannot seek, and notes the heap in use when a reader asks
    // for more than it has: at that moment the reader holds all it allocated for the value.
    class PipeWithMemoryProbe: public std::streambuf
    {
    public:
        explicit PipeWithMemoryProbe(const std::string & bytes): Bytes(bytes) {}
        size_t BytesInUseAtEnd = 0;
        bool ReachedEnd = false;
    protected:
        // Hands out at most 7 bytes per call, so even an 8-byte size spans two calls: 7 bytes,
        // then the rest. The get area points straight into Bytes, which therefore must not change
        // while the stream is in use.
        int_type underflow(void) override {
            if (Position >= Bytes.size()) {
                ReachedEnd = true;
                BytesInUseAtEnd = BytesInUse();
                return traits_type::eof();
            }
            const size_t piece = std::min<size_t>(7, Bytes.size() - Position);
            char * begin = &Bytes[Position];
            Position += piece;
            setg(begin, begin, begin + piece);
            return traits_type::to_int_type(*begin);
        }
    private:
        std::string Bytes;
        size_t Position = 0;
    };

    // The cast picks the unsigned long long form, 8 bytes wide. Where uint64_t is unsigned long,
    // passing it unchanged would select the form that takes only 4 bytes on the wire.
    std::string Size8(uint64_t size)
    {
        std::ostringstream output;
        cmnSerializeRaw(output, static_cast<unsigned long long>(size));
        return output.str();
    }

    const cmnDataFormat LocalFormat;
}

TEST(cmnDeSerializeRawSteps, CountsNearTheLimitAllocateOnlyWhatArrived)
{
    const uint64_t count = cmnDeSerializeRawStreamLimit;
    // Each input announces the limit as its count but holds only a few bytes, and the expected
    // error tells where they ran out. In "vector of strings" the first element "ab" is complete,
    // so the failure comes at the size of the second, an unsigned long long. In "vector of
    // vectors" both levels announce the limit, and the 8 bytes left make two ints.
    const struct {
        const char * name;
        std::string bytes;
        std::function<void(std::istream &)> read;
        const char * error;
    } cases[] = {
        {"string", Size8(count) + "abc",
         [](std::istream & input) { std::string data; cmnDeSerializeRaw(input, data); },
         "cmnDeSerializeRaw(std::string): Error occured with std::istream::read"},
        {"vector of strings", Size8(count) + Size8(2) + "ab",
         [](std::istream & input) { std::vector<std::string> data; cmnDeSerializeRaw(input, data); },
         "cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = unsigned long long"},
        {"vector of doubles", Size8(count) + std::string(24, '\x01'),
         [](std::istream & input) { std::vector<double> data; cmnDeSerializeRaw(input, data); },
         "cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = double"},
        {"vector of vectors", Size8(count) + Size8(count) + std::string(8, '\x01'),
         [](std::istream & input) { std::vector<std::vector<int>> data; cmnDeSerializeRaw(input, data); },
         "cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = int"},
        {"data function string", Size8(count) + "abc",
         [](std::istream & input) { std::string data; cmnDataDeSerializeBinary(input, data, LocalFormat, LocalFormat); },
         "cmnDataDeSerializeBinary(std::string): error occured with std::istream::read"},
        {"class record name", Size8(0) + Size8(count) + "cmnDouble",
         [](std::istream & input) { cmnDeSerializer(input).DeSerialize(true); },
         "cmnDeSerializeRaw(std::string): Error occured with std::istream::read"},
    };
    for (const auto & test : cases) {
        SCOPED_TRACE(test.name);
        PipeWithMemoryProbe pipe(test.bytes);
        std::istream input(&pipe);
        // Taken once the pipe and the stream exist, so that their own memory belongs to the
        // baseline and not to the reader.
        const size_t before = BytesInUse();
        EXPECT_EQ(test.error, cmnTestRuntimeError([&] { test.read(input); }));
        // Until the end is reached BytesInUseAtEnd stays 0, and the bound below would hold without
        // proving anything.
        ASSERT_TRUE(pipe.ReachedEnd) << "the reader never reached the end of the bytes";
        if (HeapIsMeasured()) {
            // Allows 1 MiB of growth. The slack is added to the baseline instead of subtracting
            // the baseline from the reading, which would wrap around if the heap had shrunk.
            EXPECT_LT(pipe.BytesInUseAtEnd, before + (size_t(1) << 20));
        }
    }
}

TEST(cmnDeSerializeRawSteps, LargeValuesArriveWhole)
{
    // Several steps each, through a buffer that cannot seek.
    std::string text(300000, 'x');
    // Marks at a stride of 4099 begin 'a', 'r', 'i' (index % 26 gives 0, 17, 8), so a piece lost,
    // repeated or shifted between steps shows up in the comparison.
    for (size_t index = 0; index < text.size(); index += 4099) {
        text[index] = static_cast<char>('a' + index % 26);
    }
    std::vector<int> numbers(100000);
    for (size_t index = 0; index < numbers.size(); ++index) {
        numbers[index] = static_cast<int>(index * 7919);
    }
    std::vector<std::string> words;
    for (size_t index = 0; index < 5000; ++index) {
        // Lengths run from 0 to 12, so empty strings (index 0, 13, 26) occur throughout the list.
        words.push_back(std::string(index % 13, static_cast<char>('A' + index % 26)));
    }

    std::ostringstream output;
    cmnSerializeRaw(output, text);
    cmnSerializeRaw(output, numbers);
    cmnSerializeRaw(output, words);
    cmnDataSerializeBinary(output, text);
    cmnTestUnseekableInput pipe(output.str());
    std::istream input(&pipe);

    // The targets start with other contents, one vector shorter and one longer than what arrives:
    // the readers must replace the old values, and wordsRead must shrink from 10000 to 5000
    // elements.
    std::string textRead = "old contents";
    std::vector<int> numbersRead(3, -1);
    std::vector<std::string> wordsRead(10000, "old");
    std::string dataTextRead;
    cmnDeSerializeRaw(input, textRead);
    cmnDeSerializeRaw(input, numbersRead);
    cmnDeSerializeRaw(input, wordsRead);
    cmnDataDeSerializeBinary(input, dataTextRead, LocalFormat, LocalFormat);
    EXPECT_EQ(text, textRead);
    EXPECT_EQ(numbers, numbersRead);
    EXPECT_EQ(words, wordsRead);
    EXPECT_EQ(text, dataTextRead);
    // Nothing may be left over: the four values lie back to back, and each reader has to stop
    // exactly where the next value begins.
    EXPECT_EQ(std::char_traits<char>::eof(), input.peek());
}
