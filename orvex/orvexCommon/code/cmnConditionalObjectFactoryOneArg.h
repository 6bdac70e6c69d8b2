// Creation of a registered class from one constructor argument, enabled for creation kind 8 only.
#pragma once

#include <cmnClassServicesBase.h>
#include <cmnGenericObject.h>
#include <cmnLogger.h>
#include <cmnValueProxyTraits.h>

// Disabled form: answers at once without looking at the argument and writes nothing. IsAvailable
// answers the class services' HasOneArgConstructor.
template <bool _enabled, class _class, class _argumentType>
class cmnConditionalObjectFactoryOneArg
{
public:
    static cmnGenericObject * Create(const cmnGenericObject &) {
        return nullptr;
    }
    static bool IsAvailable(void) {
        return false;
    }
    static cmnClassServicesBase * GetArgumentClassServices(void) {
        return nullptr;
    }
};

// Two forms, chosen by the argument type. A record argument (any registered class) is tested
// against the argument type and handed to the constructor as it is. A value proxy argument stands
// for its value: the argument may be the value proxy or its reference proxy, and the constructor
// takes the value. A refused argument gives null, one warning line and no allocation; a
// constructor's exception passes on after the new object's storage was released.
template <class _class, class _argumentType>
class cmnConditionalObjectFactoryOneArg<true, _class, _argumentType>
{
    typedef cmnValueProxyTraits<_argumentType> ArgumentTraits;

public:
    static cmnGenericObject * Create(const cmnGenericObject & argument) {
        if constexpr (ArgumentTraits::IS_VALUE_PROXY) {
            return CreateFromValue(argument);
        } else {
            return CreateFromRecord(argument);
        }
    }
    static bool IsAvailable(void) {
        return true;
    }
    static cmnClassServicesBase * GetArgumentClassServices(void) {
        return _argumentType::ClassServices();
    }

private:
    static cmnGenericObject * CreateFromRecord(const cmnGenericObject & argument) {
        const _argumentType * record = dynamic_cast<const _argumentType *>(&argument);
        if (!record) {
            CMN_LOG_INIT_WARNING << "cmnConditionalObjectFactoryOneArg: failed to dynamic cast from "
                                 << argument.Services()->GetName() << " to "
                                 << GetArgumentClassServices()->GetName() << std::endl;
            return nullptr;
        }
        return new _class(*record);
    }

    // An argument that is no generic object of the proxies' kind gets this factory's line; one that
    // is, but carries no value of the type, gets only the value accessor's own line.
    static cmnGenericObject * CreateFromValue(const cmnGenericObject & argument) {
        typedef typename ArgumentTraits::GenericObjectType GenericObjectType;
        const GenericObjectType * generic = dynamic_cast<const GenericObjectType *>(&argument);
        if (!generic) {
            CMN_LOG_INIT_WARNING << "cmnConditionalObjectFactoryOneArg::Create for proxy could not create object"
                                 << std::endl;
            return nullptr;
        }
        const typename ArgumentTraits::ValueType * value = ArgumentTraits::CastArg(*generic);
        if (!value) {
            return nullptr;
        }
        return new _class(*value);
    }
};
