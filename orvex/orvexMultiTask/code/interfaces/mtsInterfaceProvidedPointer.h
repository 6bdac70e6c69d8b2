// Pointers to provided interfaces inside payloads, and their place in the raw encoding.
#pragma once

#include <cmnSerializeRaw.h>

#include <cstdint>

class mtsInterfaceProvided;

// A payload field that points at a provided interface of the writing process keeps its 4-byte slot
// in the raw form, but an address means nothing to a reader, and a reader that took one as an address
// would run commands of an interface that is not there. So the slot is always written as zero and a
// read always leaves the pointer null, whatever the bytes were. Payloads with such fields are meant
// for use inside one process, where they are handed over in memory.
template <>
struct cmnSerializeRawWire<mtsInterfaceProvided *>
{
    enum { IS_BLOCK = true };
    typedef uint32_t WireType;
    static bool Fits(mtsInterfaceProvided * const &) {
        return true;
    }
    static WireType ToWire(mtsInterfaceProvided * const &) {
        return 0;
    }
    static mtsInterfaceProvided * FromWire(const WireType &) {
        return nullptr;
    }
};
