// The one place where the raw encoders hand bytes to a stream and take them back.
#pragma once

#include <cmnTextStreambuf.h>

#include <climits>
#include <cstring>
#include <ios>
#include <istream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <typeinfo>

// Write and Read end exactly as outputStream.write and inputStream.read do: the same bytes move,
// the same state is left, and they answer !fail(). A body is many small elements, and the stream
// operations' own work (a sentry each, a virtual call to the buffer) used to cost more than the
// bytes; so when none of that work can matter, the bytes are copied straight to or from the
// buffer's areas:
// - the stream is good, ties no other stream, and (writing) is not unit-buffered: its sentry would
//   do nothing;
// - its buffer is exactly a std::stringbuf or a cmnTextStreambuf, whose block transfers are plain
//   copies to or from their areas (a derived buffer, which may count or redirect its transfers,
//   always gets them as before);
// - the whole block lies in the buffer's area, so that no growth, allocation or exception occurs.
// Otherwise the stream's own write or read runs. Only the stream's gcount is not set by a direct
// read; no reader here looks at it.
class cmnSerializeRawStream
{
public:
    static bool Write(std::ostream & outputStream, const char * bytes, const std::streamsize count) {
        if (WriteDirect(outputStream, bytes, count)) {
            return true;
        }
        outputStream.write(bytes, count);
        return !outputStream.fail();
    }

    static bool Read(std::istream & inputStream, char * bytes, const std::streamsize count) {
        if (ReadDirect(inputStream, bytes, count)) {
            return true;
        }
        inputStream.read(bytes, count);
        return !inputStream.fail();
    }

    // The direct transfers alone: true when the bytes have moved, false when the conditions above
    // do not hold, with nothing moved and the stream untouched. Whoever writes or reads several
    // elements as one block tries these, and falls back to the elements one by one, which then
    // fail exactly where and as they always did.
    static bool WriteDirect(std::ostream & outputStream, const char * bytes, const std::streamsize count) {
        return WriteDirect(outputStream, count, [bytes, count](char * area) {
            std::memcpy(area, bytes, static_cast<std::size_t>(count));
        });
    }

    static bool ReadDirect(std::istream & inputStream, char * bytes, const std::streamsize count) {
        return ReadDirect(inputStream, [bytes, count](const char * area, std::streamsize available) -> std::streamsize {
            if (available < count) {
                return -1;
            }
            std::memcpy(bytes, area, static_cast<std::size_t>(count));
            return count;
        });
    }

    // fill(area) writes exactly count bytes at area, in the buffer itself.
    template <class _fill>
    static bool WriteDirect(std::ostream & outputStream, const std::streamsize count, _fill fill) {
        if (!IsReady(outputStream) || (outputStream.flags() & std::ios_base::unitbuf) || !IsDirectSize(count)) {
            return false;
        }
        std::streambuf * const buffer = outputStream.rdbuf();
        if (!IsPlain(*buffer) || (Areas::PutRoom(*buffer) < count)) {
            return false;
        }
        fill(Areas::PutPosition(*buffer));
        Areas::PutBump(*buffer, static_cast<int>(count));
        return true;
    }

    // take(area, available) is shown the bytes ready in the buffer (at least one) and answers how
    // many of them it has read, which are then consumed, or -1 to leave them all.
    template <class _take>
    static bool ReadDirect(std::istream & inputStream, _take take) {
        if (!IsReady(inputStream)) {
            return false;
        }
        std::streambuf * const buffer = inputStream.rdbuf();
        if (!IsPlain(*buffer)) {
            return false;
        }
        // A string buffer makes what was written since its last read readable only when asked
        // for more (its underflow, which only moves the end of its get area, as any read would).
        if (Areas::GetAvailable(*buffer) == 0) {
            buffer->sgetc();
        }
        const std::streamsize available = Areas::GetAvailable(*buffer);
        if (!IsDirectSize(available)) {
            return false;
        }
        const std::streamsize taken = take(static_cast<const char *>(Areas::GetPosition(*buffer)), available);
        if (taken < 0) {
            return false;
        }
        Areas::GetBump(*buffer, static_cast<int>(taken));
        return true;
    }

    // True when the stream's buffer is one of the above and holds at least count bytes ready to
    // read: then count is certainly no more than the bytes left (cmnDeSerializeRawBytesLeft), which
    // need not be asked of the buffer. False says nothing.
    static bool Holds(std::istream & inputStream, const unsigned long long count) {
        std::streambuf * const buffer = inputStream.rdbuf();
        return buffer && IsPlain(*buffer)
            && (static_cast<unsigned long long>(Areas::GetAvailable(*buffer)) >= count);
    }

private:
    // Empty blocks are left to the stream; the area pointers move by an int.
    static bool IsDirectSize(const std::streamsize count) {
        return (count > 0) && (count <= INT_MAX);
    }
    static bool IsReady(const std::ios & stream) {
        return (stream.rdstate() == std::ios_base::goodbit) && !stream.tie();
    }
    static bool IsPlain(const std::streambuf & buffer) {
        const std::type_info & type = typeid(buffer);
        return (&type == &typeid(std::stringbuf)) || (&type == &typeid(cmnTextStreambuf));
    }

    // The buffer's area pointers, protected members of every buffer, reached through pointers to
    // members formed in a derived class; nothing is ever constructed of it.
    class Areas: public std::streambuf
    {
    public:
        Areas(void) = delete;

        static std::streamsize PutRoom(std::streambuf & buffer) {
            return (buffer.*(&Areas::epptr))() - (buffer.*(&Areas::pptr))();
        }
        static char * PutPosition(std::streambuf & buffer) {
            return (buffer.*(&Areas::pptr))();
        }
        static void PutBump(std::streambuf & buffer, const int count) {
            (buffer.*(&Areas::pbump))(count);
        }
        static std::streamsize GetAvailable(std::streambuf & buffer) {
            return (buffer.*(&Areas::egptr))() - (buffer.*(&Areas::gptr))();
        }
        static char * GetPosition(std::streambuf & buffer) {
            return (buffer.*(&Areas::gptr))();
        }
        static void GetBump(std::streambuf & buffer, const int count) {
            (buffer.*(&Areas::gbump))(count);
        }
    };
};
