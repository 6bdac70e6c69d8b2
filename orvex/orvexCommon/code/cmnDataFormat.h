// The data format of a machine, as the byte-form readers of the data functions need it.
#pragma once

#include <cstddef>

// Word size, byte order and width of size_t. Built by default for the running machine; a reader
// compares the sender's format with its own to adapt byte order (double) or width (size_t).
class cmnDataFormat
{
public:
    enum WordSize { CMN_DATA_32_BITS, CMN_DATA_64_BITS };
    enum Endianness { CMN_DATA_LITTLE_ENDIAN, CMN_DATA_BIG_ENDIAN };

    // The running machine. A pointer or size_t other than 4 or 8 bytes wide is an assertion failure.
    cmnDataFormat(void);
    // Another machine's format, for instance a sender's as it announced it.
    cmnDataFormat(WordSize wordSize, Endianness endianness, WordSize sizeTSize);

    WordSize GetWordSize(void) const {
        return WordSizeMember;
    }
    Endianness GetEndianness(void) const {
        return EndiannessMember;
    }
    WordSize GetSizeTSize(void) const {
        return SizeTSizeMember;
    }

    // Width in bytes of a field of the given size: 4 or 8.
    static size_t Width(WordSize size) {
        return size == CMN_DATA_32_BITS ? 4 : 8;
    }

private:
    WordSize WordSizeMember;
    Endianness EndiannessMember;
    WordSize SizeTSizeMember;
};
