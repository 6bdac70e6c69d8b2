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
// order and writes only its own. Each side also keeps the other's position as it last read it
// (Seen) and reads the shared one again only when the kept one says full or empty, so that a busy
// ring does not move the other side's cache line for every element: Tail only moves forward, so
// the writer's kept value is never too generous; Head moves back only in UnPublishNewest, whose
// rule keeps the reader's safe. A side's position and its kept value share one cache line, the
// other side's pair another, so that the two threads do not contend for one. Reset runs while
// neither side uses the ring.
class mtsQueuePositions
{
public:
    mtsQueuePositions(void) = default;
    mtsQueuePositions(const mtsQueuePositions &) = delete;
    mtsQueuePositions & operator=(const mtsQueuePositions &) = delete;

    // size slots, empty
    void Reset(size_t size) {
        Writer.Size = size;
        Reader.Size = size;
        Writer.Position.store(0, std::memory_order_relaxed);
        Writer.Seen.store(0, std::memory_order_relaxed);
        Reader.Position.store(0, std::memory_order_relaxed);
        Reader.Seen.store(0, std::memory_order_relaxed);
    }
    size_t GetSize(void) const {
        return Writer.Size;
    }

    // Writer: the slot to fill next; false when the ring is full.
    bool FreeSlot(size_t & slot) {
        if (Writer.Size == 0) {
            return false;
        }
        slot = Writer.Position.load(std::memory_order_relaxed);
        const size_t next = Writer.Next(slot);
        if (next != Writer.Seen.load(std::memory_order_relaxed)) {
            return true;
        }
        const size_t tail = Reader.Position.load(std::memory_order_acquire);
        Writer.Seen.store(tail, std::memory_order_relaxed);
        return next != tail;
    }
    // Writer: hands the slot that FreeSlot gave, now filled, to the reader.
    void Publish(void) {
        Writer.Position.store(Writer.Next(Writer.Position.load(std::memory_order_relaxed)), std::memory_order_release);
    }
    // Writer: takes back the newest element, leaving older ones in place; false when empty. Only
    // for an element the reader cannot be using yet: one whose call was never announced to the
    // reader (the mailbox write that would announce it was refused). The reader may have seen the
    // element's position already and take its slot as filled: a reader of such a ring reads one
    // element per call announced to it, never beyond, and the slot is filled and published again
    // before the next call is announced.
    bool UnPublishNewest(void) {
        const size_t head = Writer.Position.load(std::memory_order_relaxed);
        if (head == Reader.Position.load(std::memory_order_acquire)) {
            return false;
        }
        Writer.Position.store((head == 0) ? Writer.Size - 1 : head - 1, std::memory_order_release);
        return true;
    }

    // Reader: the slot of the oldest element; false when empty.
    bool OldestSlot(size_t & slot) {
        slot = Reader.Position.load(std::memory_order_relaxed);
        if (slot != Reader.Seen.load(std::memory_order_relaxed)) {
            return true;
        }
        const size_t head = Writer.Position.load(std::memory_order_acquire);
        Reader.Seen.store(head, std::memory_order_relaxed);
        return slot != head;
    }
    // Reader: hands the oldest slot, which OldestSlot gave, back to the writer.
    void Release(void) {
        Reader.Position.store(Reader.Next(Reader.Position.load(std::memory_order_relaxed)), std::memory_order_release);
    }

    bool IsEmpty(void) const {
        return Writer.Position.load(std::memory_order_acquire) == Reader.Position.load(std::memory_order_acquire);
    }
    // exact when neither side is moving, a snapshot otherwise
    size_t GetNumberOfElements(void) const {
        const size_t head = Writer.Position.load(std::memory_order_acquire);
        const size_t tail = Reader.Position.load(std::memory_order_acquire);
        return (head >= tail) ? head - tail : head + Writer.Size - tail;
    }

private:
    enum { CACHE_LINE = 64 };

    // What one side writes, on a cache line of its own: its position (Head for the writer, Tail
    // for the reader) and the other side's position as it last read it. Each side keeps its own
    // copy of the size, which changes only in Reset. The kept values are atomics, relaxed, so that
    // a ring handed from one thread to another between uses stays free of data races.
    struct alignas(CACHE_LINE) Side {
        size_t Next(size_t position) const {
            return (position + 1 == Size) ? 0 : position + 1;
        }
        std::atomic<size_t> Position{0};
        std::atomic<size_t> Seen{0};
        size_t Size = 0;
    };

    Side Writer;
    Side Reader;
};
