// Test helpers for the raw encoders' direct paths (cmnSerializeRawStream): whatever a writer or a
// reader does on a buffer whose bytes it may move directly, it must do exactly as on a buffer it
// never touches directly, where every element goes through the stream's own write and read.
#pragma once

#include "cmnSerializeTestHelpers.h"

#include <cmnTextStreambuf.h>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// A string buffer, but not exactly one: the encoders leave its transfers to the stream.
class cmnTestOrdinaryBuffer: public std::stringbuf
{
public:
    using std::stringbuf::stringbuf;
};

// What a write left: its error text ("no exception"), the bytes written and the stream's state.
struct cmnTestWriteOutcome
{
    std::string Error;
    std::string Bytes;
    std::ios_base::iostate State;
};

inline bool operator==(const cmnTestWriteOutcome & left, const cmnTestWriteOutcome & right)
{
    return (left.Error == right.Error) && (left.Bytes == right.Bytes) && (left.State == right.State);
}

inline std::ostream & operator<<(std::ostream & output, const cmnTestWriteOutcome & outcome)
{
    return output << "[" << outcome.Error << "] state " << outcome.State << ", " << cmnTestHex(outcome.Bytes);
}

// The write on a buffer of each kind, the ordinary one first; the others: string buffers with and
// without room for the whole write, and text buffers over a text with and without that room.
inline std::vector<std::pair<std::string, cmnTestWriteOutcome>>
cmnTestWriteOnEveryBuffer(const std::function<void(std::ostream &)> & write)
{
    std::vector<std::pair<std::string, cmnTestWriteOutcome>> outcomes;
    {
        cmnTestOrdinaryBuffer buffer;
        std::ostream output(&buffer);
        const std::string error = cmnTestRuntimeError([&] { write(output); });
        outcomes.push_back({"ordinary buffer", {error, buffer.str(), output.rdstate()}});
    }
    // A fresh string buffer's area is its string's few inline characters.
    for (const size_t room : {size_t(0), size_t(4096)}) {
        std::ostringstream output;
        output.str(std::string(room, 'x'));
        output.str(std::string());
        const std::string error = cmnTestRuntimeError([&] { write(output); });
        outcomes.push_back({"string buffer, room " + std::to_string(room), {error, output.str(), output.rdstate()}});
    }
    for (const size_t room : {size_t(0), size_t(4096)}) {
        std::string text;
        text.reserve(room);
        cmnTextStreambuf buffer;
        buffer.Write(text);
        std::ostream output(&buffer);
        const std::string error = cmnTestRuntimeError([&] { write(output); });
        buffer.Release();
        outcomes.push_back({"text buffer, room " + std::to_string(room), {error, text, output.rdstate()}});
    }
    return outcomes;
}

// Same outcome on every buffer; the ordinary buffer's.
inline cmnTestWriteOutcome cmnTestExpectSameWrites(const std::function<void(std::ostream &)> & write)
{
    const auto outcomes = cmnTestWriteOnEveryBuffer(write);
    for (const auto & outcome : outcomes) {
        EXPECT_EQ(outcomes.front().second, outcome.second) << outcome.first;
    }
    return outcomes.front().second;
}

// What a read left: its error text, the target (as describe gives it), the stream's state and the
// bytes it had not consumed.
struct cmnTestReadOutcome
{
    std::string Error;
    std::string Target;
    std::ios_base::iostate State;
    std::string Left;
};

inline bool operator==(const cmnTestReadOutcome & left, const cmnTestReadOutcome & right)
{
    return (left.Error == right.Error) && (left.Target == right.Target) && (left.State == right.State)
        && (left.Left == right.Left);
}

inline std::ostream & operator<<(std::ostream & output, const cmnTestReadOutcome & outcome)
{
    return output << "[" << outcome.Error << "] state " << outcome.State << ", target " << outcome.Target
                  << ", left " << cmnTestHex(outcome.Left);
}

// The read of bytes on a buffer of each kind: ordinary, input string buffer, a string buffer that
// was written the bytes first, in its own room (its readable end follows the writes only when it is
// asked for more), text buffer.
// A fresh target from make() each time; describe(target) after the read.
template <class _target>
std::vector<std::pair<std::string, cmnTestReadOutcome>>
cmnTestReadOnEveryBuffer(const std::string & bytes, const std::function<_target(void)> & make,
                         const std::function<void(std::istream &, _target &)> & read,
                         const std::function<std::string(const _target &)> & describe)
{
    std::vector<std::pair<std::string, cmnTestReadOutcome>> outcomes;
    const auto run = [&](const char * name, std::istream & input) {
        _target target = make();
        const std::string error = cmnTestRuntimeError([&] { read(input, target); });
        const std::ios_base::iostate state = input.rdstate();
        input.clear();
        const std::string left((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
        outcomes.push_back({name, {error, describe(target), state, left}});
    };
    {
        cmnTestOrdinaryBuffer buffer(bytes, std::ios_base::in);
        std::istream input(&buffer);
        run("ordinary buffer", input);
    }
    {
        std::istringstream input(bytes);
        run("input string buffer", input);
    }
    {
        std::stringstream input;
        input.str(std::string(bytes.size() + 64, ' '));
        input.str(std::string());
        input.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        run("written string buffer", input);
    }
    {
        cmnTextStreambuf buffer;
        buffer.Read(bytes);
        std::istream input(&buffer);
        run("text buffer", input);
    }
    return outcomes;
}

// For every cut of bytes (none, each length, the whole, the whole with more after it): the same
// outcome on every buffer.
template <class _target>
void cmnTestExpectSameReads(const std::string & bytes, const std::function<_target(void)> & make,
                            const std::function<void(std::istream &, _target &)> & read,
                            const std::function<std::string(const _target &)> & describe)
{
    for (size_t length = 0; length <= bytes.size() + 1; ++length) {
        const std::string input = (length <= bytes.size()) ? bytes.substr(0, length) : bytes + "tail";
        const auto outcomes = cmnTestReadOnEveryBuffer<_target>(input, make, read, describe);
        for (const auto & outcome : outcomes) {
            EXPECT_EQ(outcomes.front().second, outcome.second) << outcome.first << ", " << length << " of "
                                                                << bytes.size() << " bytes";
        }
    }
}
