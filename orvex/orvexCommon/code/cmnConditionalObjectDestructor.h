// Destruction in place and array deletion, enabled for creation kinds 3 and 8.
#pragma once

#include <cmnDynamicCast.h>
#include <cmnObjectArray.h>

// Disabled form: refuses without looking at its arguments; the caller's pointer and count keep
// their values and the object stays alive.
template <bool _enabled, class _class>
class cmnConditionalObjectDestructor
{
public:
    static bool DeleteArray(cmnGenericObject * &, size_t &) {
        return false;
    }
    static bool DestroyInPlace(cmnGenericObject *) {
        return false;
    }
};

// Objects are tested against the class first (a null pointer fails); the virtual destructor then
// ends the life of the object's own class and the storage stays with its owner.
template <class _class>
class cmnConditionalObjectDestructor<true, _class>
{
public:
    static bool DeleteArray(cmnGenericObject * & data, size_t & size) {
        return cmnObjectArray<_class>::Delete(data, size);
    }
    static bool DestroyInPlace(cmnGenericObject * object) {
        _class * typed = cmnDynamicCast<_class *>(object);
        if (!typed) {
            return false;
        }
        typed->~_class();
        return true;
    }
};
