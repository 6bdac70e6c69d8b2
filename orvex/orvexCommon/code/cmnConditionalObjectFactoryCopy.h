// Creation by copy and copy in place of a registered class, enabled for creation kind 3 only.
#ifndef _cmnConditionalObjectFactoryCopy_h
#define _cmnConditionalObjectFactoryCopy_h

#include <cmnClassServicesBase.h>
#include <cmnLogger.h>
#include <cmnObjectArray.h>

template <bool _enabled, class _class>
class cmnConditionalObjectFactoryCopy
{
public:
    static cmnGenericObject * Create(const cmnGenericObject &) {
        return nullptr;
    }
    static bool Create(cmnGenericObject *, const cmnGenericObject &) {
        return false;
    }
    static cmnGenericObject * CreateArray(size_t, const cmnGenericObject &) {
        return nullptr;
    }
    static bool HasCopyConstructor(void) {
        return false;
    }
};

template <class _class>
class cmnConditionalObjectFactoryCopy<true, _class>
{
public:
    static cmnGenericObject * Create(const cmnGenericObject & other) {
        const _class * source = dynamic_cast<const _class *>(&other);
        return source ? new _class(*source) : nullptr;
    }

    // Rebuilds existing as a copy of other in existing's storage. A copy onto itself does nothing;
    // a source that lies inside existing is copied aside before existing is destroyed; a copy that
    // throws leaves a default object in the storage, so that nothing is ever destroyed twice.
    static bool Create(cmnGenericObject * existing, const cmnGenericObject & other) {
        if (!existing) {
            return false;
        }
        if (existing->Services() != other.Services()) {
            CMN_LOG_RUN_WARNING << "cmnClassServices::Create with in-place new called for different classes, existing = "
                                << existing->Services()->GetName() << ", other = "
                                << other.Services()->GetName() << std::endl;
            return false;
        }
        const _class * source = dynamic_cast<const _class *>(&other);
        _class * target = dynamic_cast<_class *>(existing);
        if (!source || !target) {
            return false;
        }
        if (source == target) {
            return true;
        }
        const char * begin = reinterpret_cast<const char *>(target);
        const char * address = reinterpret_cast<const char *>(source);
        if (address >= begin && address < begin + sizeof(_class)) {
            const _class aside(*source);
            Rebuild(target, aside);
        } else {
            Rebuild(target, *source);
        }
        return true;
    }

    static cmnGenericObject * CreateArray(size_t size, const cmnGenericObject & other) {
        const _class * source = dynamic_cast<const _class *>(&other);
        if (!source) {
            return nullptr;
        }
        return cmnObjectArray<_class>::Build(size, [source](void * storage) { new (storage) _class(*source); });
    }

    static bool HasCopyConstructor(void) {
        return true;
    }

private:
    static void Rebuild(_class * target, const _class & source) {
        target->~_class();
        try {
            new (target) _class(source);
        } catch (...) {
            new (target) _class;
            throw;
        }
    }
};

#endif // _cmnConditionalObjectFactoryCopy_h
