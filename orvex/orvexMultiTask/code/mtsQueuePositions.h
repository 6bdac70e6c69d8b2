// The two positions of a ring with one writer thread and one reader thread, shared by the rings
// of elements (mtsQueue) and of generic objects (mtsQueueGeneric).
#pragma once

#include <atomic>
#include <cstddef>

// A ring of Size slots holds at most Size - 1 elements: one slot always stays free, so that the
// ring is empty exactly when Head (the next slot to write) equals Tail (the oldest element); both
// wrap to slot 0. A ring of no slots is always full and always empty.
//
// No lock: exactly one thread writes (FreeSlot, Publish, UnPublishNewest) and exactly one thread
// reads (OldestSlot, Release). The writer fills a slot before it publishes it by moving Head
// (release), and the reader is done with a slot (has read it, or run the call that uses it) before
// it hands it back by moving Tail (release); each side reads the other's position with acquire
// order and writes only its own. The two positions live on separate cache lines so that the two
// threads do not contend for one. Reset runs while neither side uses the ring.
class mtsQueuePositions
{
public:
    mtsQueuePositions(void) = default;
    mtsQueuePositions(const mtsQueuePositions &) = delete;
    mtsQueuePositions & operator=(const mtsQueuePositions &) = delete;

    // size slots, empty
    void Reset(size_t size) {
        Size = size;
        Head.store(0, std::memory_order_relaxed);
        Tail.store(0, std::memory_order_relaxed);
    }
    size_t GetSize(void) const {
        return Size;
    }

    // Writer: the slot to fill next; false when the ring is full.
    bool FreeSlot(size_t & slot) const {
        if (Size == 0) {
            return false;
        }
        slot = Head.load(std::memory_order_relaxed);
        return Next(slot) != Tail.load(std::memory_order_acquire);
    }
    // Writer: hands the slot that FreeSlot gave, now filled, to the reader.
    void Publish(void) {
        Head.store(Next(Head.load(std::memory_order_relaxed)), std::memory_order_release);
    }
    // Writer: takes back the newest element, leaving older ones in place; false when empty. Only
    // for an element the reader cannot be using yet: one whose call was never announced to the
    // reader (the mailbox write that would announce it was refused).
    bool UnPublishNewest(void) {
        const size_t head = Head.load(std::memory_order_relaxed);
        if (head == Tail.load(std::memory_order_acquire)) {
            return false;
        }
        Head.store((head == 0) ? Size - 1 : head - 1, std::memory_order_release);
        return true;
    }

    // Reader: the slot of the oldest element; false when empty.
    bool OldestSlot(size_t & slot) const {
        slot = Tail.load(std::memory_order_relaxed);
        return slot != Head.load(std::memory_order_acquire);
    }
    // Reader: hands the oldest slot, which OldestSlot gave, back to the writer.
    void Release(void) {
        Tail.store(Next(Tail.load(std::memory_order_relaxed)), std::memory_order_release);
    }

    bool IsEmpty(void) const {
        return Head.load(std::memory_order_acquire) == Tail.load(std::memory_order_acquire);
    }
    // exact when neither side is moving, a snapshot otherwise
    size_t GetNumberOfElements(void) const {
        const size_t head = Head.load(std::memory_order_acquire);
        const size_t tail = Tail.load(std::memory_order_acquire);
        return (head >= tail) ? head - tail : head + Size - tail;
    }

private:
    size_t Next(size_t position) const {
        return (position + 1 == Size) ? 0 : position + 1;
    }

    enum { CACHE_LINE = 64 };

    size_t Size = 0;
    char PadBeforeHead[CACHE_LINE];
    std::atomic<size_t> Head{0};
    char PadBeforeTail[CACHE_LINE - sizeof(std::atomic<size_t>)];
    std::atomic<size_t> Tail{0};
    char PadAfterTail[CACHE_LINE - sizeof(std::atomic<size_t>)];
};
