// Raw element encoding: the byte form of every value that crosses between processes.
#pragma once

#include <cmnClassServicesBase.h>
#include <cmnGenericObject.h>
#include <cmnSerializeRawStream.h>
#include <cmnThrow.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

// The encoding has no tags, no separators and no padding: the reader knows the sequence of element
// types. Multi-byte values are in the machine's byte order (little endian on every machine of this
// system), sizes and counts are 8-byte unsigned, and every stream failure is a std::runtime_error
// raised through cmnThrow at init-error level. Nothing is undone after a failure.
// Bytes pass through cmnSerializeRawStream, which copies them straight to or from a string or text
// buffer when the stream's own operation could do nothing more, with the same outcome.

// How a fixed-width element lies on the wire. A type is written as one block of the width of its
// WireType when this is specialised for it; another library adds its own fixed-width types by
// specialising it. ToWire and FromWire convert between the value and its wire image, Fits tells
// whether a value can be written without loss.
template <class _elementType>
struct cmnSerializeRawWire
{
    enum { IS_BLOCK = false };
};

// Elements whose memory image is their wire image.
template <class _elementType>
struct cmnSerializeRawWireSame
{
    enum { IS_BLOCK = true };
    typedef _elementType WireType;
    static bool Fits(const _elementType &) {
        return true;
    }
    static WireType ToWire(const _elementType & value) {
        return value;
    }
    static _elementType FromWire(const WireType & image) {
        return image;
    }
};

// Elements narrower on the wire than in memory (long and unsigned long are 4 bytes on the wire,
// whatever the local width, so that every peer reads the same bytes).
template <class _elementType, class _wireType>
struct cmnSerializeRawWireNarrow
{
    enum { IS_BLOCK = true };
    typedef _wireType WireType;
    static bool Fits(const _elementType & value) {
        return static_cast<_elementType>(static_cast<_wireType>(value)) == value;
    }
    static WireType ToWire(const _elementType & value) {
        return static_cast<WireType>(value);
    }
    static _elementType FromWire(const WireType & image) {
        return static_cast<_elementType>(image);
    }
};

#define CMN_SERIALIZE_RAW_WIRE_SAME(type) \
    template <> struct cmnSerializeRawWire<type>: public cmnSerializeRawWireSame<type> {};
CMN_SERIALIZE_RAW_WIRE_SAME(char)
CMN_SERIALIZE_RAW_WIRE_SAME(unsigned char)
CMN_SERIALIZE_RAW_WIRE_SAME(short)
CMN_SERIALIZE_RAW_WIRE_SAME(unsigned short)
CMN_SERIALIZE_RAW_WIRE_SAME(int)
CMN_SERIALIZE_RAW_WIRE_SAME(unsigned int)
CMN_SERIALIZE_RAW_WIRE_SAME(long long)
CMN_SERIALIZE_RAW_WIRE_SAME(unsigned long long)
CMN_SERIALIZE_RAW_WIRE_SAME(float)
CMN_SERIALIZE_RAW_WIRE_SAME(double)
#undef CMN_SERIALIZE_RAW_WIRE_SAME

template <> struct cmnSerializeRawWire<long>: public cmnSerializeRawWireNarrow<long, int32_t> {};
template <> struct cmnSerializeRawWire<unsigned long>: public cmnSerializeRawWireNarrow<unsigned long, uint32_t> {};

// A bool travels as one byte 0 or 1 and is read through a byte: any byte other than 0 is true,
// so that no invalid bool representation ever reaches memory.
template <>
struct cmnSerializeRawWire<bool>
{
    enum { IS_BLOCK = true };
    typedef unsigned char WireType;
    static bool Fits(const bool &) {
        return true;
    }
    static WireType ToWire(const bool & value) {
        return value ? 1 : 0;
    }
    static bool FromWire(const WireType & image) {
        return image != 0;
    }
};

// One-block writer: the wire image in one write, then a test of the stream, which also catches a
// stream that had failed before.
template <class _elementType>
typename std::enable_if<cmnSerializeRawWire<_elementType>::IS_BLOCK>::type
cmnSerializeRaw(std::ostream & outputStream, const _elementType & data)
{
    typedef cmnSerializeRawWire<_elementType> Wire;
    if (!Wire::Fits(data)) {
        cmnThrow(std::runtime_error("cmnSerializeRaw(_elementType): value does not fit its "
                                    + std::to_string(sizeof(typename Wire::WireType))
                                    + " bytes on the wire, _elementType = "
                                    + cmnDemangle(typeid(_elementType))));
    }
    const typename Wire::WireType image = Wire::ToWire(data);
    if (!cmnSerializeRawStream::Write(outputStream, reinterpret_cast<const char *>(&image), sizeof(image))) {
        cmnThrow(std::runtime_error("cmnSerializeRaw(_elementType): Error occured with std::ostream::write"));
    }
}

// One-block reader. An element whose wire image is its memory image is read straight into it, so
// that a short read leaves the bytes that did arrive over the start of the old value.
template <class _elementType>
typename std::enable_if<cmnSerializeRawWire<_elementType>::IS_BLOCK>::type
cmnDeSerializeRaw(std::istream & inputStream, _elementType & data)
{
    typedef cmnSerializeRawWire<_elementType> Wire;
    typedef typename Wire::WireType WireType;
    bool read;
    if constexpr (std::is_same<WireType, _elementType>::value) {
        read = cmnSerializeRawStream::Read(inputStream, reinterpret_cast<char *>(&data), sizeof(data));
    } else {
        WireType image;
        read = cmnSerializeRawStream::Read(inputStream, reinterpret_cast<char *>(&image), sizeof(image));
        if (read) {
            data = Wire::FromWire(image);
        }
    }
    if (!read) {
        cmnThrow(std::runtime_error("cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = "
                                    + cmnDemangle(typeid(_elementType))));
    }
}

// Several one-block elements in a row as one block: the same bytes as the elements one after the
// other. The block only ever moves directly (cmnSerializeRawStream::WriteDirect, ReadDirect), and
// for writing only once every element fits its wire width; otherwise the elements go one by one
// through the writers and readers above, so that a failure (a value that does not fit, a stream
// that refuses, a short read) happens at the element and with the text it always had, and leaves
// the same elements changed.
template <class _elementType>
char * cmnSerializeRawImage(char * position, const _elementType & data)
{
    typedef cmnSerializeRawWire<_elementType> Wire;
    const typename Wire::WireType & image = Wire::ToWire(data);
    std::memcpy(position, &image, sizeof(image));
    return position + sizeof(image);
}

template <class _elementType>
const char * cmnDeSerializeRawImage(const char * position, _elementType & data)
{
    typedef cmnSerializeRawWire<_elementType> Wire;
    typedef typename Wire::WireType WireType;
    if constexpr (std::is_same<WireType, _elementType>::value) {
        std::memcpy(static_cast<void *>(&data), position, sizeof(data));
    } else {
        WireType image;
        std::memcpy(static_cast<void *>(&image), position, sizeof(image));
        data = Wire::FromWire(image);
    }
    return position + sizeof(WireType);
}

template <class... _elementTypes>
void cmnSerializeRawRecord(std::ostream & outputStream, const _elementTypes &... data)
{
    static_assert((cmnSerializeRawWire<_elementTypes>::IS_BLOCK && ...), "one-block elements only");
    constexpr size_t size = (sizeof(typename cmnSerializeRawWire<_elementTypes>::WireType) + ...);
    if ((cmnSerializeRawWire<_elementTypes>::Fits(data) && ...)
        && cmnSerializeRawStream::WriteDirect(outputStream, size, [&](char * position) {
               ((position = cmnSerializeRawImage(position, data)), ...);
           })) {
        return;
    }
    (cmnSerializeRaw(outputStream, data), ...);
}

template <class... _elementTypes>
void cmnDeSerializeRawRecord(std::istream & inputStream, _elementTypes &... data)
{
    static_assert((cmnSerializeRawWire<_elementTypes>::IS_BLOCK && ...), "one-block elements only");
    constexpr std::streamsize size = (sizeof(typename cmnSerializeRawWire<_elementTypes>::WireType) + ...);
    if (cmnSerializeRawStream::ReadDirect(inputStream, [&](const char * position, std::streamsize available) -> std::streamsize {
            if (available < size) {
                return -1;
            }
            ((position = cmnDeSerializeRawImage(position, data)), ...);
            return size;
        })) {
        return;
    }
    (cmnDeSerializeRaw(inputStream, data), ...);
}

// Whether the wire image of an element is its memory image, byte for byte: a contiguous run of
// such elements is then written and read as one block, with the bytes, the texts of the errors and
// what a short read leaves behind all as the element loop gives them.
template <class _elementType>
struct cmnSerializeRawIsMemoryImage
{
    template <class _type, bool _isBlock = cmnSerializeRawWire<_type>::IS_BLOCK>
    struct Test: std::false_type {};
    template <class _type>
    struct Test<_type, true>: std::is_same<typename cmnSerializeRawWire<_type>::WireType, _type> {};
    enum { VALUE = Test<_elementType>::value };
};

template <class _elementType>
void cmnSerializeRawBlock(std::ostream & outputStream, const _elementType * data, const size_t count)
{
    static_assert(cmnSerializeRawIsMemoryImage<_elementType>::VALUE, "one block only of memory images");
    if (count == 0) {
        return;
    }
    if (!cmnSerializeRawStream::Write(outputStream, reinterpret_cast<const char *>(data),
                                      static_cast<std::streamsize>(count * sizeof(_elementType)))) {
        cmnThrow(std::runtime_error("cmnSerializeRaw(_elementType): Error occured with std::ostream::write"));
    }
}

template <class _elementType>
void cmnDeSerializeRawBlock(std::istream & inputStream, _elementType * data, const size_t count)
{
    static_assert(cmnSerializeRawIsMemoryImage<_elementType>::VALUE, "one block only of memory images");
    if (count == 0) {
        return;
    }
    if (!cmnSerializeRawStream::Read(inputStream, reinterpret_cast<char *>(data),
                                     static_cast<std::streamsize>(count * sizeof(_elementType)))) {
        cmnThrow(std::runtime_error("cmnDeSerializeRaw(_elementType): Error occured with std::istream::read, _elementType = "
                                    + cmnDemangle(typeid(_elementType))));
    }
}

// Sizes and counts: 8 bytes unsigned. The reader refuses a value the local size type cannot hold
// and a value larger than what the stream can still deliver (cmnDeSerializeRawBytesLeft), before
// anything is allocated for it.
void cmnSerializeSizeRaw(std::ostream & outputStream, const size_t size);
void cmnDeSerializeSizeRaw(std::istream & inputStream, size_t & size);

// Upper bound of the bytes still readable from a stream: the exact count when its buffer can seek,
// otherwise cmnDeSerializeRawStreamLimit. Leaves the stream's position and state as they were.
size_t cmnDeSerializeRawBytesLeft(std::istream & inputStream);
const size_t cmnDeSerializeRawStreamLimit = size_t(1) << 26;

// A count that passed the checks above may still be far more than ever arrives on a stream that
// cannot seek. Readers therefore grow their target in steps as the elements come in: first what it
// already holds or cmnDeSerializeRawStepBytes worth of elements, then doubling, so that memory stays
// within about twice what was received. read(begin, end) fills elements [begin, end) and answers
// false to stop after a failure.
const size_t cmnDeSerializeRawStepBytes = size_t(1) << 16;

template <class _containerType, class _readRange>
void cmnDeSerializeRawInSteps(_containerType & container, const size_t count, const size_t elementBytes,
                              _readRange read)
{
    const size_t firstStep = std::max(container.size(), std::max(size_t(1), cmnDeSerializeRawStepBytes / elementBytes));
    size_t end = std::min(count, firstStep);
    container.resize(end);
    if (!read(size_t(0), end)) {
        return;
    }
    while (end < count) {
        const size_t next = end + std::min(end, count - end);
        container.resize(next);
        if (!read(end, next)) {
            return;
        }
        end = next;
    }
}

// Strings: the length, then the characters without terminator.
void cmnSerializeRaw(std::ostream & outputStream, const std::string & data);
void cmnDeSerializeRaw(std::istream & inputStream, std::string & data);

// Replaces data by size characters read straight into it, in steps; false when the stream fails,
// after which data holds the characters that arrived followed by zeros up to the step reached,
// never bytes of its old contents.
bool cmnDeSerializeRawCharacters(std::istream & inputStream, std::string & data, const size_t size);

// A registered object as an element of a container: its own raw body, without class record or id.
void cmnSerializeRaw(std::ostream & outputStream, const cmnGenericObject & data);
void cmnDeSerializeRaw(std::istream & inputStream, cmnGenericObject & data);

// Standard vectors: the count, then each element with the overload of its type. The stream is tested
// after every element as well, for element writers that do not test it themselves.
template <class _elementType, class _allocator>
void cmnSerializeRaw(std::ostream & outputStream, const std::vector<_elementType, _allocator> & data)
{
    cmnSerializeSizeRaw(outputStream, data.size());
    if constexpr (cmnSerializeRawIsMemoryImage<_elementType>::VALUE) {
        cmnSerializeRawBlock(outputStream, data.data(), data.size());
    } else {
        for (const auto & element : data) {
            cmnSerializeRaw(outputStream, element);
            if (outputStream.fail()) {
                cmnThrow(std::runtime_error("cmnSerializeRaw(std::vector<_elementType>): Error occured with std::ostream::write"));
            }
        }
    }
}

// Elements kept by the resize are overwritten in place; new ones start as default values. A read
// that fails leaves the elements of the steps reached so far (see cmnDeSerializeRawInSteps).
template <class _elementType, class _allocator>
void cmnDeSerializeRaw(std::istream & inputStream, std::vector<_elementType, _allocator> & data)
{
    size_t size = 0;
    cmnDeSerializeSizeRaw(inputStream, size);
    cmnDeSerializeRawInSteps(data, size, sizeof(_elementType), [&](size_t begin, size_t end) {
        if constexpr (cmnSerializeRawIsMemoryImage<_elementType>::VALUE) {
            cmnDeSerializeRawBlock(inputStream, data.data() + begin, end - begin);
        } else {
            for (size_t index = begin; index < end; ++index) {
                cmnDeSerializeRaw(inputStream, data[index]);
                if (inputStream.fail()) {
                    cmnThrow(std::runtime_error("cmnDeSerializeRaw(std::vector<_elementType>): Error occured with std::istream::read"));
                }
            }
        }
        return true;
    });
}
