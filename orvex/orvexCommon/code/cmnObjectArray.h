// Raw blocks of objects of one registered class, shared by both array creators and DeleteArray.
#pragma once

#include <cmnGenericObject.h>

#include <cstddef>
#include <limits>
#include <new>
#include <typeinfo>

// A block is one request of size × sizeof(_class) bytes from the heap, holding `size` complete
// objects of the class one after the other from its start; it records no count, the caller keeps
// it. Objects are built in ascending order; when a constructor throws part-way, what was built is
// destroyed in reverse, the block is released and the exception passes on. A block of 0 objects
// is a non-null allocation that holds no object. A size whose byte count the size type cannot
// hold is an allocation failure (std::bad_array_new_length), never a shorter block.
template <class _class>
class cmnObjectArray
{
public:
    // construct(storage) builds one object in storage.
    template <class _constructor>
    static cmnGenericObject * Build(size_t size, _constructor construct) {
        if (size > std::numeric_limits<size_t>::max() / sizeof(_class)) {
            throw std::bad_array_new_length();
        }
        _class * block = static_cast<_class *>(Allocate(size * sizeof(_class)));
        size_t built = 0;
        try {
            for (; built < size; ++built) {
                construct(static_cast<void *>(block + built));
            }
        } catch (...) {
            while (built > 0) {
                block[--built].~_class();
            }
            Release(block);
            throw;
        }
        if (size == 0) {
            // No object to convert: the pointer is handed out as it is and comes back the same way.
            return reinterpret_cast<cmnGenericObject *>(block);
        }
        return block;
    }

    // Destroys each object once, ascending, through its virtual destructor, and releases the block;
    // then data is null and size 0. False, with both caller variables unchanged, when data is null
    // or element 0 is not exactly of the class: the elements of a block of a derived class are
    // wider, and stepping through them at this class's size would destroy what is not an object.
    // An empty block holds no element 0 to test: it is released as it is, without reading it.
    static bool Delete(cmnGenericObject * & data, size_t & size) {
        if (!data) {
            return false;
        }
        void * block = data;
        if (size > 0) {
            _class * typed = dynamic_cast<_class *>(data);
            if (!typed || typeid(*data) != typeid(_class)) {
                return false;
            }
            for (size_t index = 0; index < size; ++index) {
                typed[index].~_class();
            }
            block = typed;
        }
        Release(block);
        data = nullptr;
        size = 0;
        return true;
    }

private:
    static constexpr bool OVER_ALIGNED = alignof(_class) > __STDCPP_DEFAULT_NEW_ALIGNMENT__;

    static void * Allocate(size_t bytes) {
        if constexpr (OVER_ALIGNED) {
            return ::operator new(bytes, std::align_val_t(alignof(_class)));
        }
        return ::operator new(bytes);
    }
    static void Release(void * block) {
        if constexpr (OVER_ALIGNED) {
            ::operator delete(block, std::align_val_t(alignof(_class)));
        } else {
            ::operator delete(block);
        }
    }
};
