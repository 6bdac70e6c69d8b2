#include <cmnLoggerStatement.h>
#include <cmnLogNumPut.h>
#include <cmnLogger.h>

#include <cstring>
#include <new>

// One stream of a thread, with the proxy that binds it to a statement's multiplexer and level; the
// proxy is built for each statement (it hands over and flushes an unflushed line when destroyed)
// and gathers the statement's text in the stream's line buffer.
struct cmnLoggerStatement::ThreadStream
{
    // a line longer than this reaches the channels in pieces
    enum { LineBufferSize = 512 };

    std::ostream Stream;
    std::optional<cmnMultiplexerStreambufProxy<char> > Proxy;
    char Line[LineBufferSize];
    // the thread's count of streams in use
    unsigned * Used;

    explicit ThreadStream(unsigned * used):
        Stream(nullptr),
        Used(used)
    {
        Stream.imbue(cmnLogNumPut::Locale());
    }
};

namespace {
    const unsigned cmnLoggerStatementDepth = 4;

    // Trivial, so that the thread's storage needs neither a guard nor a destructor: the streams are
    // built in place on first use and never destroyed.
    struct cmnLoggerThreadStreams
    {
        alignas(cmnLoggerStatement::ThreadStream) unsigned char Storage[cmnLoggerStatementDepth]
            [sizeof(cmnLoggerStatement::ThreadStream)];
        unsigned Built;
        unsigned Used;

        cmnLoggerStatement::ThreadStream * At(unsigned index) {
            return std::launder(reinterpret_cast<cmnLoggerStatement::ThreadStream *>(Storage[index]));
        }
    };

    thread_local cmnLoggerThreadStreams ThreadStreams;

    // The head in one block, as the stream's write would hand it over (the stream was just reset,
    // so no sentry is needed); a head too long for the buffer goes in pieces.
    void cmnLoggerStatementWrite(std::ostream & stream, const char * text, size_t length)
    {
        std::streambuf * const buffer = stream.rdbuf();
        const std::streamsize count = static_cast<std::streamsize>(length);
        if (buffer && (buffer->sputn(text, count) != count)) {
            stream.setstate(std::ios_base::badbit);
        }
    }

    void cmnLoggerStatementHead(std::ostream & stream, cmnLogLevel level, const std::string * className)
    {
        static const char classWord[] = " Class ";
        const std::string & prefix = cmnLogLevelToString(level);
        if (!className) {
            char head[8];
            const size_t length = prefix.size();
            std::memcpy(head, prefix.data(), length);
            head[length] = ' ';
            cmnLoggerStatementWrite(stream, head, length + 1);
            return;
        }
        char head[128];
        const size_t classWordLength = sizeof(classWord) - 1;
        const size_t length = prefix.size() + classWordLength + className->size() + 2;
        if (length > sizeof(head)) {
            stream << prefix << classWord << *className << ": ";
            return;
        }
        char * end = head;
        std::memcpy(end, prefix.data(), prefix.size());
        end += prefix.size();
        std::memcpy(end, classWord, classWordLength);
        end += classWordLength;
        std::memcpy(end, className->data(), className->size());
        end += className->size();
        end[0] = ':';
        end[1] = ' ';
        cmnLoggerStatementWrite(stream, head, length);
    }
}

cmnLoggerStatement::cmnLoggerStatement(MultiplexerType * multiplexer, cmnLogLevel level)
{
    Begin(multiplexer, level, nullptr);
}

cmnLoggerStatement::cmnLoggerStatement(MultiplexerType * multiplexer, cmnLogLevel level,
                                       const cmnClassServicesBase * services)
{
    Begin(multiplexer, level, &cmnLogClassName(services));
}

void cmnLoggerStatement::Begin(MultiplexerType * multiplexer, cmnLogLevel level, const std::string * className)
{
    cmnLoggerThreadStreams & streams = ThreadStreams;
    if (streams.Used == cmnLoggerStatementDepth) {
        Taken = nullptr;
        Own.emplace(multiplexer, level);
        Stream = &(Own->AsStream());
    } else {
        if (streams.Used == streams.Built) {
            new (streams.Storage[streams.Built]) ThreadStream(&streams.Used);
            ++streams.Built;
        }
        Taken = streams.At(streams.Used);
        ++streams.Used;
        std::ostream & stream = Taken->Stream;
        // Exceptions first: with a null buffer, rdbuf sets the bad bit, which must not throw here.
        stream.exceptions(std::ios_base::goodbit);
        Taken->Proxy.emplace(multiplexer, level, Taken->Line, static_cast<std::streamsize>(sizeof(Taken->Line)));
        stream.rdbuf(multiplexer ? &*(Taken->Proxy) : nullptr);
        stream.flags(std::ios_base::skipws | std::ios_base::dec);
        stream.width(0);
        stream.precision(6);
        stream.fill(' ');
        stream.tie(nullptr);
        Stream = &stream;
    }
    cmnLoggerStatementHead(*Stream, level, className);
}

cmnLoggerStatement::~cmnLoggerStatement()
{
    if (Taken) {
        Taken->Proxy.reset();
        --*(Taken->Used);
    }
}
