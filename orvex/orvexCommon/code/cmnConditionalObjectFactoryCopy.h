// Creation by copy, copy in place and arrays of copies of a registered class, enabled for creation
// kind 3 only.
#pragma once

#include <cmnClassServicesBase.h>
#include <cmnConditionalObjectCopySource.h>
#include <cmnDynamicCast.h>
#include <cmnLogRarely.h>
#include <cmnLogger.h>
#include <cmnObjectArray.h>

#include <new>
#include <optional>
#include <typeinfo>

// Disabled form: answers at once, looks at nothing, allocates nothing; existing stays as it was.
// CreateInPlace and IsAvailable answer the class services' Create(existing, other) and
// HasCopyConstructor.
template <bool _enabled, class _class>
class cmnConditionalObjectFactoryCopy
{
public:
    static cmnGenericObject * Create(const cmnGenericObject &) {
        return nullptr;
    }
    static bool CreateInPlace(cmnGenericObject *, const cmnGenericObject &) {
        return false;
    }
    static cmnGenericObject * CreateArray(size_t, const cmnGenericObject &) {
        return nullptr;
    }
    static bool IsAvailable(void) {
        return false;
    }
};

// What a source is and how a copy is built from it is the copy source's business (a plain class,
// or a value proxy that also takes its reference proxy); everything else is the same for both.
// A source that fails its type test is refused silently and nothing is allocated. Exceptions of
// the heap and of the constructors pass on; a new object's storage is released first.
template <class _class>
class cmnConditionalObjectFactoryCopy<true, _class>
{
    typedef cmnConditionalObjectCopySource<_class> Source;

public:
    static cmnGenericObject * Create(const cmnGenericObject & other) {
        const Source source(other);
        if (!source.IsValid()) {
            return nullptr;
        }
        return source.Build([](const auto & argument) -> cmnGenericObject * {
            return new _class(argument);
        });
    }

    // Rebuilds existing, where it lies, as a copy of other. False, with existing untouched, when the
    // two report different class services (with the warning line), when other is no source of the
    // class, or when existing is not an object of the class (a reference proxy reports its value
    // proxy's services but has too little storage for one). A copy onto itself does nothing. A source
    // that lies in existing's storage (or a reference to existing's own value) is copied aside first,
    // so nothing is read after it was destroyed; a copy that throws there leaves existing untouched.
    static bool CreateInPlace(cmnGenericObject * existing, const cmnGenericObject & other) {
        if (!existing) {
            return false;
        }
        // Both exactly of the class (the queues of generic arguments copy this way on every call):
        // one class has one set of services and needs no run-time cast, its destructor is known,
        // and two of its objects are either one or apart. Everything else takes the general way.
        if ((typeid(*existing) == typeid(_class)) && (typeid(other) == typeid(_class))) {
            _class * target = static_cast<_class *>(existing);
            const _class & source = static_cast<const _class &>(other);
            if (&source != target) {
                target->_class::~_class();
                Construct(target, [&source](void * storage) { ::new (storage) _class(source); });
            }
            return true;
        }
        return CreateInPlaceOtherwise(existing, other);
    }

    static cmnGenericObject * CreateArray(size_t size, const cmnGenericObject & other) {
        const Source source(other);
        if (!source.IsValid()) {
            return nullptr;
        }
        return cmnObjectArray<_class>::Build(size, [&source](void * storage) {
            source.Build([storage](const auto & argument) { ::new (storage) _class(argument); });
        });
    }

    static bool IsAvailable(void) {
        return true;
    }

private:
    // CreateInPlace for everything but two objects of exactly the class; kept apart so that the
    // usual case stays a short function.
    __attribute__((noinline)) static bool CreateInPlaceOtherwise(cmnGenericObject * existing,
                                                                 const cmnGenericObject & other) {
        if (existing->Services() != other.Services()) {
            cmnLogRarely([&] {
                CMN_LOG_RUN_WARNING << "cmnClassServices::Create with in-place new called for different classes, existing = "
                                    << existing->Services()->GetName() << ", other = "
                                    << other.Services()->GetName() << std::endl;
            });
            return false;
        }
        const Source source(other);
        _class * target = cmnDynamicCast<_class *>(existing);
        if (!source.IsValid() || !target) {
            return false;
        }
        if (source.IsObject(target)) {
            return true;
        }
        if (source.LiesIn(target)) {
            std::optional<_class> aside;
            source.Build([&aside](const auto & argument) { aside.emplace(argument); });
            return Rebuild(existing, target, Source(*aside));
        }
        return Rebuild(existing, target, source);
    }

    // Existing is destroyed through its own class services, then the copy is built in its storage.
    // When the copy throws, a default object takes its place before the exception passes on, so
    // that the owner, who destroys the object later, never destroys it twice.
    static bool Rebuild(cmnGenericObject * existing, _class * target, const Source & source) {
        if (!existing->Services()->DestroyInPlace(existing)) {
            return false;
        }
        Construct(target, [&source](void * storage) {
            source.Build([storage](const auto & argument) { ::new (storage) _class(argument); });
        });
        return true;
    }

    // Builds the copy in target's storage, whose object was just destroyed.
    template <class _builder>
    static void Construct(_class * target, _builder build) {
        try {
            build(static_cast<void *>(target));
        } catch (...) {
            RestoreDefault(target);
            throw;
        }
    }

    // A default constructor that throws right after the copy threw leaves no object to hand back:
    // the process stops (noexcept) rather than let the owner destroy raw storage.
    static void RestoreDefault(_class * target) noexcept {
        ::new (static_cast<void *>(target)) _class;
    }
};
