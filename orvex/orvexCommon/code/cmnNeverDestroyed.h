// Static storage for a process-wide object that must outlive every thread of the process.
#pragma once

#include <new>
#include <utility>

// Builds the object in place and never runs its destructor, so a static of this type enters
// nothing in the exit list: threads still running while the process ends (task threads, the log
// thread, network threads) keep finding the object whole, and no heap block is left for a leak
// checker to report. Meant for function-local statics, which are built on first use, once, and
// built again on the next call when the constructor throws.
template <class _objectType>
class cmnNeverDestroyed
{
public:
    template <class... _argumentTypes>
    explicit cmnNeverDestroyed(_argumentTypes &&... arguments) {
        new (Storage) _objectType(std::forward<_argumentTypes>(arguments)...);
    }
    cmnNeverDestroyed(const cmnNeverDestroyed &) = delete;
    cmnNeverDestroyed & operator=(const cmnNeverDestroyed &) = delete;

    _objectType & Get(void) {
        return *std::launder(reinterpret_cast<_objectType *>(Storage));
    }
    _objectType * Pointer(void) {
        return &Get();
    }

private:
    alignas(_objectType) unsigned char Storage[sizeof(_objectType)];
};
