// The source of a copy made through the class services, as the copy factory of one class accepts it.
#pragma once

#include <cmnDynamicCast.h>
#include <cmnGenericObject.h>
#include <cmnValueProxyTraits.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

// True when the two byte ranges share at least one byte.
inline bool cmnStorageOverlaps(const void * first, size_t firstSize, const void * second, size_t secondSize)
{
    const uintptr_t firstBegin = reinterpret_cast<uintptr_t>(first);
    const uintptr_t secondBegin = reinterpret_cast<uintptr_t>(second);
    return firstBegin < secondBegin + secondSize && secondBegin < firstBegin + firstSize;
}

// Built once per operation from the object offered as source; the run-time type tests are made
// here and nowhere else. A source that passed them (IsValid) hands the constructor argument to
// Build, which calls its builder with it: the source itself, taken as the class, for a plain class.
// The source only reads; it must not outlive the object it was built from.
template <class _class, bool _valueProxy = cmnValueProxyTraits<_class>::IS_VALUE_PROXY>
class cmnConditionalObjectCopySource
{
public:
    explicit cmnConditionalObjectCopySource(const cmnGenericObject & other):
        Object(cmnDynamicCast<const _class *>(&other))
    {}

    bool IsValid(void) const {
        return Object != nullptr;
    }
    bool IsObject(const _class * object) const {
        return Object == object;
    }
    // True when destroying object would destroy what Build reads.
    bool LiesIn(const _class * object) const {
        return cmnStorageOverlaps(Object, sizeof(_class), object, sizeof(_class));
    }
    template <class _builder>
    auto Build(_builder build) const {
        return build(*Object);
    }

private:
    const _class * Object;
};

// A value proxy is copied from a value proxy of its class (copy constructor: value and header), else
// from a reference proxy of its value type (construction from the value it refers to: a new header,
// valid). The reference is asked for its value on every Build, as the referred variable may change.
template <class _class>
class cmnConditionalObjectCopySource<_class, true>
{
    typedef cmnValueProxyTraits<_class> Traits;
    typedef typename Traits::ValueType ValueType;
    typedef typename Traits::ReferenceProxyType ReferenceProxyType;

    static_assert(!std::is_base_of<_class, ReferenceProxyType>::value
                  && !std::is_base_of<ReferenceProxyType, _class>::value,
                  "a value proxy and its reference proxy must not derive from one another");
    static_assert(std::is_constructible<_class, const ValueType &>::value,
                  "a value proxy must be constructible from its value");

public:
    explicit cmnConditionalObjectCopySource(const cmnGenericObject & other):
        Value(cmnDynamicCast<const _class *>(&other)),
        Reference(Value ? nullptr : cmnDynamicCast<const ReferenceProxyType *>(&other))
    {}

    bool IsValid(void) const {
        return Value || Reference;
    }
    bool IsObject(const _class * object) const {
        return Value == object;
    }
    bool LiesIn(const _class * object) const {
        if (Value) {
            return cmnStorageOverlaps(Value, sizeof(_class), object, sizeof(_class));
        }
        return cmnStorageOverlaps(Reference->GetValuePointer(), sizeof(ValueType), object, sizeof(_class));
    }
    template <class _builder>
    auto Build(_builder build) const {
        if (Value) {
            return build(*Value);
        }
        return build(*(Reference->GetValuePointer()));
    }

private:
    const _class * Value;
    const ReferenceProxyType * Reference;
};
