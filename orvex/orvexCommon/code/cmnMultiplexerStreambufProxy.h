// Binds one multiplexer to one level of detail for the length of a statement.
#pragma once

#include <cmnLODMultiplexerStreambuf.h>

#include <algorithm>

// Without a line buffer every piece of the statement reaches the multiplexer as it is written.
// With one (given by the owner, who keeps it for the proxy's life), the statement's text gathers
// there and reaches the multiplexer in one block at each flush, when the buffer is full and at the
// end: a line of one thread is then never cut by another thread's pieces (the multiplexer takes its
// lock once per block), unless it outgrows the buffer.
template <class _element, class _trait = std::char_traits<_element> >
class cmnMultiplexerStreambufProxy: public std::basic_streambuf<_element, _trait>
{
public:
    typedef cmnLODMultiplexerStreambuf<_element, _trait> MultiplexerType;
    typedef typename _trait::int_type int_type;

    cmnMultiplexerStreambufProxy(MultiplexerType * multiplexer, cmnLogLevel level,
                                 _element * lineBuffer = nullptr, std::streamsize lineBufferSize = 0):
        Multiplexer(multiplexer),
        Level(level)
    {
        if (lineBuffer && (lineBufferSize > 0)) {
            this->setp(lineBuffer, lineBuffer + lineBufferSize);
        }
    }

    // A statement whose text did not end with a flush (a line ended by '\n') is flushed here, at
    // the statement's end: the default log file is never closed, so text left in a channel's
    // buffer would be lost when the process ends.
    virtual ~cmnMultiplexerStreambufProxy() {
        HandOver();
        if (Unflushed) {
            Multiplexer->sync();
        }
    }

protected:
    std::streamsize xsputn(const _element * s, std::streamsize n) override {
        Unflushed = true;
        if (!this->pbase()) {
            return Multiplexer->xsputn(s, n, Level);
        }
        if (n > (this->epptr() - this->pptr())) {
            HandOver();
            if (n > (this->epptr() - this->pbase())) {
                return Multiplexer->xsputn(s, n, Level);
            }
        }
        _trait::copy(this->pptr(), s, static_cast<size_t>(n));
        this->pbump(static_cast<int>(n));
        return n;
    }
    int_type overflow(int_type c = _trait::eof()) override {
        Unflushed = true;
        if (!this->pbase()) {
            return Multiplexer->overflow(c, Level);
        }
        HandOver();
        if (!_trait::eq_int_type(c, _trait::eof())) {
            *this->pptr() = _trait::to_char_type(c);
            this->pbump(1);
        }
        return _trait::not_eof(c);
    }
    int sync(void) override {
        HandOver();
        Unflushed = false;
        return Multiplexer->sync();
    }

private:
    // the text gathered so far, in one block
    void HandOver(void) {
        const std::streamsize pending = this->pptr() - this->pbase();
        if (pending > 0) {
            Multiplexer->xsputn(this->pbase(), pending, Level);
            this->setp(this->pbase(), this->epptr());
        }
    }

    MultiplexerType * Multiplexer;
    cmnLogLevel Level;
    bool Unflushed = false;
};
