/*
 * Queues objects of a class known only at run time, in a ring of objects created beforehand from a
 * prototype. SetSize fills the slots; Put then copies into the next free one and publishes it,
 * while Peek and Get serve the oldest. Data holds the objects and Positions tells which are
 * queued. No lock is taken, so SetSize must not run while another thread writes or reads.
 */
#include "mtsQueueGeneric.h"

#include <mtsGenericObject.h>

#include <cmnAssert.h>
#include <cmnClassServicesBase.h>
#include <cmnLogRarely.h>
#include <cmnLogger.h>

mtsQueueGeneric::mtsQueueGeneric(void):
    ClassServices(nullptr),
    Size(1)
{}

mtsQueueGeneric::~mtsQueueGeneric()
{
    Release();
}

void mtsQueueGeneric::Release(void)
{
    // Every slot owns its object, queued or not, so all are deleted.
    for (mtsGenericObject * object : Data) {
        delete object;
    }
    Data.clear();
    Size = 1;
    Positions.Reset(0);
}

void mtsQueueGeneric::SetSize(size_t size, const mtsGenericObject & prototype)
{
    // Another class only brings a warning: the old elements are dropped and the new class takes
    // over.
    if (ClassServices && (prototype.Services() != ClassServices)) {
        CMN_LOG_INIT_WARNING << "mtsQueueGeneric::SetSize: type of elements expected \"" << ClassServices->GetName()
                             << "\", now using \"" << prototype.Services()->GetName() << "\"" << std::endl;
    }
    ClassServices = prototype.Services();
    // One slot more than asked for, as the ring keeps one free: a size of 4 makes 5 slots and
    // holds 4 objects.
    Allocate(size + 1, prototype);
}

void mtsQueueGeneric::Allocate(size_t slots, const mtsGenericObject & prototype)
{
    CMN_ASSERT(this->ClassServices);
    // Deletes the old objects before the prototype is copied, so the prototype must not be an
    // element of this queue.
    Release();
    Data.reserve(slots);
    for (size_t slot = 0; slot < slots; ++slot) {
        cmnGenericObject * created = ClassServices->Create(prototype);
        if (!created) {
            CMN_LOG_RUN_ERROR << "class mtsQueueGeneric: Allocate failed to create generic object for "
                              << ClassServices->GetName() << std::endl;
        }
        mtsGenericObject * typedPointer = dynamic_cast<mtsGenericObject *>(created);
        CMN_ASSERT(typedPointer);
        Data.push_back(typedPointer);
    }
    Size = slots;
    Positions.Reset(slots);
}

bool mtsQueueGeneric::Put(const mtsGenericObject & object)
{
    size_t slot;
    if (!Positions.FreeSlot(slot)) {
        return false;
    }
    // Rebuilds the slot's existing object as a copy of the given one. On failure nothing is
    // published, so the reader never sees this slot's content and the next Put uses it again.
    if (!ClassServices->Create(Data[slot], object)) {
        cmnLogRarely([&] {
            CMN_LOG_RUN_ERROR << "mtsQueueGeneric::Put failed for " << object.Services()->GetName() << std::endl;
        });
        return false;
    }
    Positions.Publish();
    return true;
}

bool mtsQueueGeneric::UnPutNewest(void)
{
    return Positions.UnPublishNewest();
}

mtsGenericObject * mtsQueueGeneric::Peek(void)
{
    size_t slot;
    // The queue still owns the object; the reader must be done with it before Get, after which the
    // writer may overwrite it.
    return Positions.OldestSlot(slot) ? Data[slot] : nullptr;
}

bool mtsQueueGeneric::Get(void)
{
    size_t slot;
    if (!Positions.OldestSlot(slot)) {
        return false;
    }
    // Only the position moves on; the object stays in its slot for a later Put.
    Positions.Release();
    return true;
}

bool mtsQueueGeneric::IsEmpty(void) const
{
    return Positions.IsEmpty();
}

size_t mtsQueueGeneric::GetNumberOfElements(void) const
{
    return Positions.GetNumberOfElements();
}
