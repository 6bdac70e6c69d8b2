// Sequence type of the wire modules (mtsManagerProxy.ice, mtsComponentInterfaceProxy.ice).
#pragma once

#include <Ice/Config.h>
#include <Ice/LocalException.h>
#include <Ice/StreamHelpers.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Every sequence of the wire modules is an mtsWireSequence: a std::vector of its element type, on
// the wire exactly an Ice sequence (a size, then the elements), that reads itself from a stream
// with a count check of its own.
//
// Why: Ice's own check multiplies the announced count by the element's minimal wire size and adds
// the read position in 32-bit arithmetic, so a crafted count (say 238609295 elements of at least
// 9 bytes) wraps past it and the generated code would size the vector to gigabytes before the
// first element fails to read. Here the product is formed in 64 bits and compared with the bytes
// left in the message, which Ice.MessageSizeMax bounds: a sequence never gets more elements than
// the message could encode, so what one message makes a process allocate stays proportional to
// its size. A count beyond the bytes left fails the request or reply with Ice's
// UnmarshalOutOfBoundsException before anything is allocated. The string sequence needs the type
// as much as the others: as a plain vector of strings it would be read by Ice's own string-vector
// reader, which makes the same check.
//
// A plain vector converts to an mtsWireSequence and an mtsWireSequence is a vector, so code on
// either side of the wire fills and reads these members as vectors.
template <class _elementType>
class mtsWireSequence: public std::vector<_elementType>
{
public:
    typedef std::vector<_elementType> VectorType;
    using VectorType::VectorType;
    mtsWireSequence(void) = default;
    mtsWireSequence(const VectorType & other): VectorType(other) {}
    mtsWireSequence(VectorType && other): VectorType(std::move(other)) {}
};

namespace Ice {

// Chosen over Ice's helper for every sequence type, being the more specialised of the two.
template <class _elementType>
struct StreamHelper<mtsWireSequence<_elementType>, StreamHelperCategorySequence>
{
    typedef mtsWireSequence<_elementType> SequenceType;

    template <class _streamType>
    static void write(_streamType * stream, const SequenceType & sequence) {
        stream->writeSize(static_cast<Int>(sequence.size()));
        for (const _elementType & element : sequence) {
            stream->write(element);
        }
    }

    template <class _streamType>
    static void read(_streamType * stream, SequenceType & sequence) {
        const Int count = stream->readSize(); // Ice refuses a negative count
        const std::uint64_t bytesLeft = static_cast<std::uint64_t>(stream->b.end() - stream->i);
        if (static_cast<std::uint64_t>(count) * StreamableTraits<_elementType>::minWireSize > bytesLeft) {
            throw UnmarshalOutOfBoundsException(__FILE__, __LINE__, "sequence count beyond the bytes left");
        }
        SequenceType(static_cast<std::size_t>(count)).swap(sequence);
        for (_elementType & element : sequence) {
            stream->read(element);
        }
    }
};

} // namespace Ice
