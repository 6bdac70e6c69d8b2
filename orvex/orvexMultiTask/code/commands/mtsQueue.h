// A fixed-size ring of elements with one writer thread and one reader thread: mailboxes, blocking
// flags and typed command arguments.
#pragma once

#include <mtsQueuePositions.h>

#include <vector>

// The ring's rules are mtsQueuePositions': SetSize(n) gives n slots and room for n - 1 elements,
// one writer thread, one reader thread, no lock. Every slot holds a valid element at all times (a
// copy of the fill value given to SetSize), so Put assigns in place (the element's own assignment)
// and never constructs or allocates.
template <class _elementType>
class mtsQueue
{
public:
    typedef _elementType value_type;

    mtsQueue(void) = default;
    mtsQueue(size_t size, const value_type & fillValue) {
        SetSize(size, fillValue);
    }
    mtsQueue(const mtsQueue &) = delete;
    mtsQueue & operator=(const mtsQueue &) = delete;

    // size slots, each a copy of the fill value; queued elements are dropped
    void SetSize(size_t size, const value_type & fillValue) {
        std::vector<value_type>(size, fillValue).swap(Data);
        Positions.Reset(size);
    }
    size_t GetSize(void) const {
        return Positions.GetSize();
    }

    // Writer: assigns the value to the next free slot and publishes it; false, nothing changed,
    // when full.
    template <class _sourceType>
    bool Put(const _sourceType & value) {
        size_t slot;
        if (!Positions.FreeSlot(slot)) {
            return false;
        }
        Data[slot] = value;
        Positions.Publish();
        return true;
    }
    // Writer: see mtsQueuePositions::UnPublishNewest.
    bool UnPutNewest(void) {
        return Positions.UnPublishNewest();
    }

    // Reader: the oldest element, or null when empty; it stays valid until Get.
    value_type * Peek(void) {
        size_t slot;
        return Positions.OldestSlot(slot) ? &Data[slot] : nullptr;
    }
    // Reader: removes the oldest element; false when empty.
    bool Get(void) {
        size_t slot;
        if (!Positions.OldestSlot(slot)) {
            return false;
        }
        Positions.Release();
        return true;
    }
    // Reader: copies the oldest element out, then removes it; false, destination untouched, when
    // empty.
    bool Get(value_type & destination) {
        size_t slot;
        if (!Positions.OldestSlot(slot)) {
            return false;
        }
        destination = Data[slot];
        Positions.Release();
        return true;
    }

    bool IsEmpty(void) const {
        return Positions.IsEmpty();
    }
    size_t GetNumberOfElements(void) const {
        return Positions.GetNumberOfElements();
    }

private:
    std::vector<value_type> Data;
    mtsQueuePositions Positions;
};
