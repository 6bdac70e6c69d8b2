// The output stream of one log statement.
#pragma once

#include <cmnLODOutputMultiplexer.h>

#include <optional>
#include <ostream>
#include <string>

class cmnClassServicesBase;

// Lives for one statement and gives it a stream bound to (multiplexer, level), as a
// cmnLODOutputMultiplexer does, that already holds the head of the line: "<prefix> " for a free
// line, "<prefix> Class <name>: " for a class-level one. The statement's text reaches the channels
// in one block per line (see cmnMultiplexerStreambufProxy), so lines of threads never cut each
// other.
//
// Building a standard stream costs more than writing a line (its locale's facets are looked up
// anew), so each thread keeps a few streams, built by its first lines and never destroyed (a line
// written while the thread ends still has one). A statement takes the next free one, as a piece of
// a line may itself log, rebinds it and resets it to the state of a new stream (error state,
// exceptions, flags, width, precision, fill and tie; the locale stays the log streams' own, see
// cmnLogNumPut); deeper statements build a stream of their own. Statements end in the reverse
// order of their start, so the thread's streams are a stack. Nothing is allocated once a thread
// has built its streams.
class cmnLoggerStatement
{
public:
    typedef cmnLODMultiplexerStreambuf<char> MultiplexerType;

    cmnLoggerStatement(MultiplexerType * multiplexer, cmnLogLevel level);
    cmnLoggerStatement(MultiplexerType * multiplexer, cmnLogLevel level, const cmnClassServicesBase * services);
    // Flushes a line not ended by a flush, as the stream's buffer does, and frees the stream.
    ~cmnLoggerStatement();
    cmnLoggerStatement(const cmnLoggerStatement &) = delete;
    cmnLoggerStatement & operator=(const cmnLoggerStatement &) = delete;

    std::ostream & AsStream(void) {
        return *Stream;
    }

    struct ThreadStream;

private:
    // className null: a free line.
    void Begin(MultiplexerType * multiplexer, cmnLogLevel level, const std::string * className);

    ThreadStream * Taken;   // null when the statement has its own stream
    std::ostream * Stream;
    std::optional<cmnLODOutputMultiplexer> Own;
};
