// Default creation of a registered class, enabled for creation kind 3 only.
#ifndef _cmnConditionalObjectFactoryDefault_h
#define _cmnConditionalObjectFactoryDefault_h

#include <cmnObjectArray.h>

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
    static bool HasDefaultConstructor(void) {
        return false;
    }
};

template <class _class>
class cmnConditionalObjectFactoryDefault<true, _class>
{
public:
    static cmnGenericObject * Create(void) {
        return new _class;
    }
    static cmnGenericObject * CreateArray(size_t size) {
        return cmnObjectArray<_class>::Build(size, [](void * storage) { new (storage) _class; });
    }
    static bool HasDefaultConstructor(void) {
        return true;
    }
};

#endif // _cmnConditionalObjectFactoryDefault_h
