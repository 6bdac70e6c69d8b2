// Default creation of a registered class, enabled for creation kind 3 only.
#pragma once

#include <cmnObjectArray.h>

// Disabled form: answers at once, looks at nothing, allocates nothing. IsAvailable answers the
// class services' HasDefaultConstructor.
template <bool _enabled, class _class>
class cmnConditionalObjectFactoryDefault
{
public:
    static cmnGenericObject * Create(void) {
        return nullptr;
    }
    static cmnGenericObject * CreateArray(size_t) {
        return nullptr;
    }
    static bool IsAvailable(void) {
        return false;
    }
};

// A new object, or a raw block of `size` new objects (released by DeleteArray); the storage is
// released before a constructor's exception passes on.
template <class _class>
class cmnConditionalObjectFactoryDefault<true, _class>
{
public:
    static cmnGenericObject * Create(void) {
        return new _class;
    }
    static cmnGenericObject * CreateArray(size_t size) {
        return cmnObjectArray<_class>::Build(size, [](void * storage) { ::new (storage) _class; });
    }
    static bool IsAvailable(void) {
        return true;
    }
};
