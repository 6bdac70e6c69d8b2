// Destruction in place and array deletion, enabled for creation kinds 3 and 8.
#ifndef _cmnConditionalObjectDestruction_h
#define _cmnConditionalObjectDestruction_h

#include <cmnObjectArray.h>

template <bool _enabled, class _class>
class cmnConditionalObjectDestruction
{
public:
    // On false the caller's pointer and count are unchanged, so the block is still the caller's to
    // release.
    static bool DeleteArray(cmnGenericObject * &, size_t &) {
        return false;
    }
    static bool DestroyInPlace(cmnGenericObject *) {
        return false;
    }
};

template <class _class>
class cmnConditionalObjectDestruction<true, _class>
{
public:
    static bool DeleteArray(cmnGenericObject * & data, size_t & size) {
        return cmnObjectArray<_class>::Delete(data, size);
    }
    static bool DestroyInPlace(cmnGenericObject * object) {
        // A null pointer or an object of an unrelated class casts to null and is refused before
        // anything is destroyed.
        _class * typed = dynamic_cast<_class *>(object);
        if (!typed) {
            return false;
        }
        // Ends the object's life without freeing its storage, which the owner may reuse or
        // release.
        typed->~_class();
        return true;
    }
};

#endif // _cmnConditionalObjectDestruction_h
