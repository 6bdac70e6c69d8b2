// Short-lived output stream of one log statement.
#pragma once

#include <cmnLogNumPut.h>
#include <cmnMultiplexerStreambufProxy.h>

#include <ostream>

// Built on the stack by each statement and destroyed at its end; with a null multiplexer it has
// no stream buffer and everything inserted is dropped. It writes numbers as every log stream does
// (cmnLogNumPut).
class cmnLODOutputMultiplexer: public std::ostream
{
public:
    typedef cmnLODMultiplexerStreambuf<char> MultiplexerType;

    cmnLODOutputMultiplexer(MultiplexerType * multiplexer, cmnLogLevel level):
        std::ostream(nullptr),
        Proxy(multiplexer, level)
    {
        imbue(cmnLogNumPut::Locale());
        if (multiplexer) {
            this->rdbuf(&Proxy);
        }
    }

    std::ostream & AsStream(void) {
        return *this;
    }

private:
    cmnMultiplexerStreambufProxy<char> Proxy;
};
