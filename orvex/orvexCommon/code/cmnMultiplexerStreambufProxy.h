// Binds one multiplexer to one level of detail for the length of a statement.
#pragma once

#include <cmnLODMultiplexerStreambuf.h>

template <class _element, class _trait = std::char_traits<_element> >
class cmnMultiplexerStreambufProxy: public std::basic_streambuf<_element, _trait>
{
public:
    typedef cmnLODMultiplexerStreambuf<_element, _trait> MultiplexerType;
    typedef typename _trait::int_type int_type;

    cmnMultiplexerStreambufProxy(MultiplexerType * multiplexer, cmnLogLevel level):
        Multiplexer(multiplexer),
        Level(level)
    {}

    // A statement whose text did not end with a flush (a line ended by '\n') is flushed here, at
    // the statement's end: the default log file is never closed, so text left in a channel's
    // buffer would be lost when the process ends.
    virtual ~cmnMultiplexerStreambufProxy() {
        if (Unflushed) {
            Multiplexer->sync();
        }
    }

protected:
    std::streamsize xsputn(const _element * s, std::streamsize n) override {
        Unflushed = true;
        return Multiplexer->xsputn(s, n, Level);
    }

    int_type overflow(int_type c = _trait::eof()) override {
        Unflushed = true;
        return Multiplexer->overflow(c, Level);
    }

    int sync(void) override {
        Unflushed = false;
        return Multiplexer->sync();
    }

private:
    MultiplexerType * Multiplexer;
    cmnLogLevel Level;
    bool Unflushed = false;
};
