/*
 * Works out the running machine's word size, byte order and size_t width from sizeof and a
 * one-integer probe, or stores a format handed in by the caller without checking it.
 */
#include <cmnDataFormat.h>
#include <cmnAssert.h>

namespace {
    cmnDataFormat::WordSize cmnDataFormatWordSize(size_t width)
    {
        CMN_ASSERT(width == 4 || width == 8);
        return width == 4 ? cmnDataFormat::CMN_DATA_32_BITS : cmnDataFormat::CMN_DATA_64_BITS;
    }

    cmnDataFormat::Endianness cmnDataFormatEndianness(void)
    {
        // The integer 1 keeps its 1 in the lowest-addressed byte on a little-endian machine and
        // has a 0 there on a big-endian one.
        const unsigned int one = 1;
        return *reinterpret_cast<const unsigned char *>(&one) == 1
            ? cmnDataFormat::CMN_DATA_LITTLE_ENDIAN : cmnDataFormat::CMN_DATA_BIG_ENDIAN;
    }
}

cmnDataFormat::cmnDataFormat(void):
    WordSizeMember(cmnDataFormatWordSize(sizeof(void *))),
    EndiannessMember(cmnDataFormatEndianness()),
    SizeTSizeMember(cmnDataFormatWordSize(sizeof(size_t)))
{
}

cmnDataFormat::cmnDataFormat(WordSize wordSize, Endianness endianness, WordSize sizeTSize):
    WordSizeMember(wordSize),
    EndiannessMember(endianness),
    SizeTSizeMember(sizeTSize)
{
}
