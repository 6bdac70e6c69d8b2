// A fixed-size ring of generic objects of one class, created once from a prototype and reused:
// the arguments of queued write commands whose class is known only at run time.
#pragma once

#include <mtsQueuePositions.h>

#include <vector>

class cmnClassServicesBase;
class mtsGenericObject;

// The ring's rules are mtsQueuePositions' (one writer thread, one reader thread, no lock, one slot
// always free), except that SetSize(n) makes n + 1 slots, so the ring holds exactly n objects. Each slot owns an object
// made by the element class's services as a copy of the prototype; Put copies into it in place
// through the same services, which refuse an object of another class. Nothing is allocated after
// SetSize. A new ring has no storage, one slot and no element class.
class mtsQueueGeneric
{
public:
    mtsQueueGeneric(void);
    mtsQueueGeneric(const mtsQueueGeneric &) = delete;
    mtsQueueGeneric & operator=(const mtsQueueGeneric &) = delete;
    ~mtsQueueGeneric();

    // Room for size objects of the prototype's class; a change of class is logged. Queued objects
    // are dropped.
    void SetSize(size_t size, const mtsGenericObject & prototype);
    // slots copies of the prototype; the element class must be set (a programming error otherwise)
    // and must create copies (a failed creation stops the process)
    void Allocate(size_t slots, const mtsGenericObject & prototype);

    // Writer: copies the object into the next free slot; false when full or when the copy is
    // refused (logged), the ring unchanged.
    bool Put(const mtsGenericObject & object);
    // Writer: see mtsQueuePositions::UnPublishNewest.
    bool UnPutNewest(void);
    // Reader: the oldest object, or null; it stays valid until Get.
    mtsGenericObject * Peek(void);
    // Reader: removes the oldest object; false when empty.
    bool Get(void);

    bool IsEmpty(void) const;
    size_t GetNumberOfElements(void) const;
    // the number of objects it can hold
    size_t GetAvailable(void) const {
        return Size - 1;
    }
    size_t GetSize(void) const {
        return Size;
    }
    const cmnClassServicesBase * GetClassServices(void) const {
        return ClassServices;
    }

private:
    void Release(void);

    cmnClassServicesBase * ClassServices;
    std::vector<mtsGenericObject *> Data;
    // 1 without storage, so that GetAvailable answers 0
    size_t Size;
    mtsQueuePositions Positions;
};
