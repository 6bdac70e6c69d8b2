// The class-services template: one instance per registered class.
#pragma once

#include <cmnClassServicesBase.h>
#include <cmnConditionalObjectDestructor.h>
#include <cmnConditionalObjectFactoryCopy.h>
#include <cmnConditionalObjectFactoryDefault.h>
#include <cmnConditionalObjectFactoryOneArg.h>

// The creation kind chooses, at compile time, which form of each factory serves an operation:
// default and copy factories for kind 3, the one-argument factory for kind 8, destruction for both;
// the disabled forms answer every other request with null or false. Within the copy and the
// one-argument factories a value proxy (cmnValueProxyTraits) chooses the form that also takes its
// reference proxy. Every operation is one virtual call forwarding to a static one; the template
// adds no state, no check and no log line of its own. For kinds 0 and 3 the argument type is the
// class itself, and a class of kind 0 need not be constructible at all.
template <int _dynamicCreation, class _class, class _argumentType = _class>
class cmnClassServices: public cmnClassServicesBase
{
    static_assert(_dynamicCreation == CMN_NO_DYNAMIC_CREATION
                  || _dynamicCreation == CMN_DYNAMIC_CREATION
                  || _dynamicCreation == CMN_DYNAMIC_CREATION_ONEARG,
                  "unknown creation kind");

    enum {
        DEFAULT_AND_COPY = (_dynamicCreation == CMN_DYNAMIC_CREATION),
        ONE_ARGUMENT = (_dynamicCreation == CMN_DYNAMIC_CREATION_ONEARG),
        DESTRUCTION = (_dynamicCreation != CMN_NO_DYNAMIC_CREATION)
    };
    typedef cmnConditionalObjectFactoryDefault<DEFAULT_AND_COPY, _class> DefaultFactory;
    typedef cmnConditionalObjectFactoryCopy<DEFAULT_AND_COPY, _class> CopyFactory;
    typedef cmnConditionalObjectFactoryOneArg<ONE_ARGUMENT, _class, _argumentType> OneArgFactory;
    typedef cmnConditionalObjectDestructor<DESTRUCTION, _class> Destructor;

public:
    cmnClassServices(const std::string & className, const std::type_info * typeInfo,
                     cmnClassServicesBase * parentServices, const std::string & libraryName,
                     cmnLogMask mask):
        cmnClassServicesBase(className, typeInfo, parentServices, libraryName, mask)
    {}

    bool Create(cmnGenericObject * existing, const cmnGenericObject & other) const override {
        return CopyFactory::CreateInPlace(existing, other);
    }
    cmnGenericObject * Create(const cmnGenericObject & other) const override {
        return CopyFactory::Create(other);
    }
    cmnGenericObject * Create(void) const override {
        return DefaultFactory::Create();
    }
    cmnGenericObject * CreateWithArg(const cmnGenericObject & argument) const override {
        return OneArgFactory::Create(argument);
    }
    cmnGenericObject * CreateArray(size_t size, const cmnGenericObject & other) const override {
        return CopyFactory::CreateArray(size, other);
    }
    cmnGenericObject * CreateArray(size_t size) const override {
        return DefaultFactory::CreateArray(size);
    }
    bool DeleteArray(cmnGenericObject * & data, size_t & size) const override {
        return Destructor::DeleteArray(data, size);
    }
    bool DestroyInPlace(cmnGenericObject * object) const override {
        return Destructor::DestroyInPlace(object);
    }
    size_t GetSize(void) const override {
        return sizeof(_class);
    }
    bool HasDynamicCreation(void) const override {
        return DESTRUCTION;
    }
    bool HasDefaultConstructor(void) const override {
        return DefaultFactory::IsAvailable();
    }
    bool HasCopyConstructor(void) const override {
        return CopyFactory::IsAvailable();
    }
    bool HasOneArgConstructor(void) const override {
        return OneArgFactory::IsAvailable();
    }
    cmnClassServicesBase * GetArgumentClassServices(void) const override {
        return OneArgFactory::GetArgumentClassServices();
    }
};
