// Raw blocks of objects of one registered class, shared by both array creators and DeleteArray.
#ifndef _cmnObjectArray_h
#define _cmnObjectArray_h

#include <cmnGenericObject.h>

#include <cstddef>
#include <limits>
#include <new>

// A block is raw storage for `size` objects, built in ascending order. When a constructor throws
// part-way, what was built is destroyed in reverse, the block is released and the exception
// passes on. A block of 0 objects is a non-null allocation that holds no object.
template <class _class>
class cmnObjectArray
{
public:
    template <class _constructor>
    static cmnGenericObject * Build(size_t size, _constructor construct) {
        if (size > std::numeric_limits<size_t>::max() / sizeof(_class)) {
            throw std::bad_array_new_length();
        }
        _class * block = static_cast<_class *>(::operator new(size == 0 ? 1 : size * sizeof(_class)));
        size_t built = 0;
        try {
            for (; built < size; ++built) {
                construct(static_cast<void *>(block + built));
            }
        } catch (...) {
            while (built > 0) {
                block[--built].~_class();
            }
            ::operator delete(static_cast<void *>(block));
            throw;
        }
        if (size == 0) {
            return reinterpret_cast<cmnGenericObject *>(block);
        }
        return block;
    }

    // Destroys each object once, ascending, and releases the block; false, with both caller
    // variables unchanged, when the block does not hold objects of the class. An empty block
    // holds no object whose class could be tested: it is released as it is.
    static bool Delete(cmnGenericObject * & data, size_t & size) {
        if (!data) {
            return false;
        }
        void * block = data;
        if (size > 0) {
            _class * typed = dynamic_cast<_class *>(data);
            if (!typed) {
                return false;
            }
            for (size_t index = 0; index < size; ++index) {
                typed[index].~_class();
            }
            block = typed;
        }
        ::operator delete(block);
        data = nullptr;
        size = 0;
        return true;
    }
};

#endif // _cmnObjectArray_h
