/*
 * Encodes sizes, strings and generic objects as raw bytes and reads them back. A string goes out
 * as its size and then its characters, so reading must follow the same order. Each size read is
 * checked against what the stream can still deliver before a caller grows anything for it. Objects
 * encode themselves through their own methods.
 */
#include <cmnSerializeRaw.h>

void cmnSerializeSizeRaw(std::ostream & outputStream, const size_t size)
{
    cmnSerializeRaw(outputStream, static_cast<unsigned long long>(size));
}

void cmnDeSerializeSizeRaw(std::istream & inputStream, size_t & size)
{
    unsigned long long value = 0;
    cmnDeSerializeRaw(inputStream, value);
    // A count the buffer already holds ready needs no seeking to be bounded.
    if (cmnSerializeRawStream::Holds(inputStream, value)) {
        size = static_cast<size_t>(value);
        return;
    }
    // The count is compared with bytes, not elements: with 100 bytes left, 100 passes even for
    // 8-byte elements, and the element read fails later.
    if (value > static_cast<unsigned long long>(std::numeric_limits<size_t>::max())
        || value > static_cast<unsigned long long>(cmnDeSerializeRawBytesLeft(inputStream))) {
        cmnThrow(std::runtime_error("cmnDeSerializeSizeRaw: received size greater than maximum supported on this configuration"));
    }
    size = static_cast<size_t>(value);
}

size_t cmnDeSerializeRawBytesLeft(std::istream & inputStream)
{
    // Seeking on the buffer itself leaves the stream's state flags alone.
    std::streambuf * buffer = inputStream.rdbuf();
    if (!buffer) {
        return 0;
    }
    const std::streampos invalid(std::streamoff(-1));
    const std::streampos current = buffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (current == invalid) {
        return cmnDeSerializeRawStreamLimit;
    }
    const std::streampos end = buffer->pubseekoff(0, std::ios_base::end, std::ios_base::in);
    // Finding the end moved the read position, so it is put back before the result is tested,
    // whichever return follows.
    buffer->pubseekpos(current, std::ios_base::in);
    if (end == invalid || end < current) {
        return cmnDeSerializeRawStreamLimit;
    }
    return static_cast<size_t>(end - current);
}

void cmnSerializeRaw(std::ostream & outputStream, const std::string & data)
{
    cmnSerializeSizeRaw(outputStream, data.size());
    if (!cmnSerializeRawStream::Write(outputStream, data.data(), static_cast<std::streamsize>(data.size()))) {
        cmnThrow(std::runtime_error("cmnSerializeRaw(std::string): Error occured with std::ostream::write"));
    }
}

bool cmnDeSerializeRawCharacters(std::istream & inputStream, std::string & data, const size_t size)
{
    // Emptying first keeps the old length from enlarging the first step and makes every grown
    // character start as zero.
    data.clear();
    // For 200000 characters the steps end at 65536, 131072 and 200000.
    cmnDeSerializeRawInSteps(data, size, 1, [&](size_t begin, size_t end) {
        if (end > begin) {
            cmnSerializeRawStream::Read(inputStream, &data[begin], static_cast<std::streamsize>(end - begin));
        }
        return !inputStream.fail();
    });
    // The stepping helper returns nothing, so the stream's state tells whether it stopped early.
    return !inputStream.fail();
}

void cmnDeSerializeRaw(std::istream & inputStream, std::string & data)
{
    size_t size = 0;
    cmnDeSerializeSizeRaw(inputStream, size);
    if (!cmnDeSerializeRawCharacters(inputStream, data, size)) {
        cmnThrow(std::runtime_error("cmnDeSerializeRaw(std::string): Error occured with std::istream::read"));
    }
}

void cmnSerializeRaw(std::ostream & outputStream, const cmnGenericObject & data)
{
    data.SerializeRaw(outputStream);
}

void cmnDeSerializeRaw(std::istream & inputStream, cmnGenericObject & data)
{
    data.DeSerializeRaw(inputStream);
}
