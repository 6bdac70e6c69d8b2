/*
 * Moves double, bool, size_t and string values to and from streams, either as raw bytes or as
 * formatted text. The typed functions go through four small templates that do the transfer and
 * turn a stream failure into an exception carrying the caller's message. Writers send a value as
 * this machine holds it; the binary readers of double and size_t adapt what arrived by comparing
 * the two formats they are given. A string is built on the size_t functions, so its length follows
 * the same width rules.
 */
#include <cmnDataFunctions.h>
#include <cmnSerializeRaw.h>
#include <cmnThrow.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

namespace {
    template <class _elementType>
    void WriteBytes(std::ostream & outputStream, const _elementType & data, const char * failure)
    {
        // Sends the object's own bytes, so it suits plain scalars only; a type holding pointers
        // would send addresses.
        if (!cmnSerializeRawStream::Write(outputStream, reinterpret_cast<const char *>(&data), sizeof(data))) {
            cmnThrowMessage(failure);
        }
    }

    template <class _elementType>
    void ReadBytes(std::istream & inputStream, _elementType & data, const char * failure)
    {
        if (!cmnSerializeRawStream::Read(inputStream, reinterpret_cast<char *>(&data), sizeof(data))) {
            cmnThrowMessage(failure);
        }
    }

    template <class _elementType>
    void WriteText(std::ostream & outputStream, const _elementType & data, const char * failure)
    {
        outputStream << data;
        // fail() covers both a failed and a broken stream, and is also true when the stream had
        // already failed before this call.
        if (outputStream.fail()) {
            cmnThrowMessage(failure);
        }
    }

    template <class _elementType>
    void ReadText(std::istream & inputStream, _elementType & data, const char * failure)
    {
        inputStream >> data;
        // Reaching the end of the stream right after a complete value does not count as a failure,
        // so the last value is accepted. Text that cannot start a value, such as "abc" for a
        // double, does fail.
        if (inputStream.fail()) {
            cmnThrowMessage(failure);
        }
    }
}

void cmnDataSerializeBinary(std::ostream & outputStream, const double & data)
{
    WriteBytes(outputStream, data, "cmnDataSerializeBinary(double): error occured with std::ostream::write");
}

void cmnDataDeSerializeBinary(std::istream & inputStream, double & data,
                              const cmnDataFormat & remoteFormat, const cmnDataFormat & localFormat)
{
    ReadBytes(inputStream, data, "cmnDataDeSerializeBinary(double): error occured with std::istream::read");
    // The bytes were stored in the order they came, so unlike orders need the whole value turned
    // round. A big-endian 1.0 arrives as 3F F0 and six zero bytes, and a little-endian reader
    // needs the six zeros first, then F0 3F.
    if (remoteFormat.GetEndianness() != localFormat.GetEndianness()) {
        char * bytes = reinterpret_cast<char *>(&data);
        std::reverse(bytes, bytes + sizeof(data));
    }
}

void cmnDataSerializeText(std::ostream & outputStream, const double & data, const char)
{
    WriteText(outputStream, data, "cmnDataSerializeText(double): error occured with std::ostream::write");
}

void cmnDataDeSerializeText(std::istream & inputStream, double & data, const char)
{
    ReadText(inputStream, data, "cmnDataDeSerializeText(double): error occured with std::istream::read");
}

void cmnDataSerializeBinary(std::ostream & outputStream, const bool & data)
{
    // The size of bool is left to the compiler; a single byte holding 0 or 1 keeps the form the
    // same on every machine.
    const unsigned char byte = data ? 1 : 0;
    WriteBytes(outputStream, byte, "cmnDataSerializeBinary(bool): error occured with std::ostream::write");
}

void cmnDataDeSerializeBinary(std::istream & inputStream, bool & data,
                              const cmnDataFormat &, const cmnDataFormat &)
{
    // Read into a byte first, because a bool whose storage holds a pattern other than true or
    // false gives undefined behaviour when used.
    unsigned char byte = 0;
    ReadBytes(inputStream, byte, "cmnDataDeSerializeBinary(bool): error occured with std::istream::read");
    data = (byte != 0);
}

void cmnDataSerializeText(std::ostream & outputStream, const bool & data, const char)
{
    // Gives 1 or 0, or true or false when the stream has boolalpha set, so the reading stream
    // needs the same setting.
    WriteText(outputStream, data, "cmnDataSerializeText(bool): error occured with std::ostream::write");
}

void cmnDataDeSerializeText(std::istream & inputStream, bool & data, const char)
{
    ReadText(inputStream, data, "cmnDataDeSerializeText(bool): error occured with std::istream::read");
}

void cmnDataSerializeBinary(std::ostream & outputStream, const size_t & data)
{
    WriteBytes(outputStream, data, "cmnDataSerializeBinary(type): error occured with std::ostream::write");
}

// The sender's width is read; a 64-bit value is refused by a reader whose size_t is 32 bits wide
// when it does not fit.
void cmnDataDeSerializeBinary(std::istream & inputStream, size_t & data,
                              const cmnDataFormat & remoteFormat, const cmnDataFormat & localFormat)
{
    const char * failure = "cmnDataDeSerializeBinary(size_t): error occured with std::istream::read";
    // The sender's width decides how many bytes are taken, 4 here and 8 below; taking the wrong
    // number would shift every field that follows. A 32-bit value fits either size_t, so this
    // branch needs no range check.
    if (remoteFormat.GetSizeTSize() == cmnDataFormat::CMN_DATA_32_BITS) {
        uint32_t value = 0;
        ReadBytes(inputStream, value, failure);
        data = value;
        return;
    }
    uint64_t value = 0;
    ReadBytes(inputStream, value, failure);
    // 4294967295 still passes on a 32-bit reader, while 4294967296 is refused, as the cast below
    // would turn it into 0. By then the 8 bytes are consumed, but data is untouched.
    if (localFormat.GetSizeTSize() == cmnDataFormat::CMN_DATA_32_BITS
        && value > std::numeric_limits<uint32_t>::max()) {
        cmnThrowMessage("cmnDataDeSerializeBinary(size_t): received a size_t larger than what can be handled on 32 bits");
    }
    data = static_cast<size_t>(value);
}

void cmnDataSerializeText_size_t(std::ostream & outputStream, const size_t & data, const char)
{
    WriteText(outputStream, data, "cmnDataSerializeText_size_t: error occured with std::ostream::write");
}

void cmnDataDeSerializeText_size_t(std::istream & inputStream, size_t & data, const char)
{
    ReadText(inputStream, data, "cmnDataDeSerializeText_size_t: error occured with std::istream::read");
}

void cmnDataSerializeBinary(std::ostream & outputStream, const std::string & data)
{
    // With the length in front, characters of value 0 inside the string survive, and an empty
    // string is just a length of 0.
    cmnDataSerializeBinary(outputStream, data.size());
    if (!cmnSerializeRawStream::Write(outputStream, data.data(), static_cast<std::streamsize>(data.size()))) {
        cmnThrowMessage("cmnDataSerializeBinary(std::string): error occured with std::ostream::write");
    }
}

void cmnDataDeSerializeBinary(std::istream & inputStream, std::string & data,
                              const cmnDataFormat & remoteFormat, const cmnDataFormat & localFormat)
{
    const char * failure = "cmnDataDeSerializeBinary(std::string): error occured with std::istream::read";
    size_t size = 0;
    cmnDataDeSerializeBinary(inputStream, size, remoteFormat, localFormat);
    // The order of the two tests matters: the length comes from the stream, and the character read
    // runs only once that length is known to be covered by the bytes left. Either refusal ends in
    // the same exception.
    if (size > cmnDeSerializeRawBytesLeft(inputStream)
        || !cmnDeSerializeRawCharacters(inputStream, data, size)) {
        cmnThrowMessage(failure);
    }
}

void cmnDataDeSerializeTextDelimiter(std::istream & inputStream, const char delimiter, const std::string & typeName)
{
    // The extraction below skips leading white space by default, so it would pass over such a
    // delimiter and take the first character of the next value instead. The cast is needed because
    // isspace is undefined for negative values other than EOF.
    if (std::isspace(static_cast<unsigned char>(delimiter))) {
        return;
    }
    char found = 0;
    // Skipping white space also lets "1.5 , 2" pass with a comma as delimiter. The character is
    // consumed even when it turns out to be the wrong one.
    inputStream >> found;
    if (inputStream.fail()) {
        cmnThrowMessage("cmnDataDeSerializeTextDelimiter: " + typeName + ", error occured with std::istream::read");
    }
    if (found != delimiter) {
        cmnThrowMessage("cmnDataDeSerializeTextDelimiter: " + typeName + ", expected delimiter '"
                        + delimiter + "', found '" + found + "'");
    }
}
