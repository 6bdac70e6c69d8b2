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

    virtual ~cmnMultiplexerStreambufProxy() {}

protected:
    std::streamsize xsputn(const _element * s, std::streamsize n) override {
        return Multiplexer->xsputn(s, n, Level);
    }

    int_type overflow(int_type c = _trait::eof()) override {
        return Multiplexer->overflow(c, Level);
    }

    int sync(void) override {
        return Multiplexer->sync();
    }

private:
    MultiplexerType * Multiplexer;
    cmnLogLevel Level;
};
