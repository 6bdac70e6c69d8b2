// Declaring and implementing the class services of a registered class.
#pragma once

#include <cmnClassRegister.h>
#include <cmnClassServices.h>
#include <cmnGenericObject.h>
#include <cmnNeverDestroyed.h>

#include <typeinfo>

// Inside the class body: the creation kind and the initial log mask of the class.
// ClassServices builds the class services on its first call (parent first) and keeps them;
// Services answers the services of the most derived registered class of an object.
#define CMN_DECLARE_SERVICES(dynamicCreation, lod) \
  public: \
    enum { HAS_DYNAMIC_CREATION = dynamicCreation }; \
    enum { InitialLoD = lod }; \
    static cmnClassServicesBase * ClassServices(void); \
    cmnClassServicesBase * Services(void) const override { \
        return this->ClassServices(); \
    } \
  private: \
    static cmnClassServicesBase * ClassServicesInstance(void)

// In a header, after a class template, for each instance registered under a typedef name.
#define CMN_DECLARE_SERVICES_INSTANTIATION(typedefName) \
    template <> cmnClassServicesBase * typedefName::ClassServices(void); \
    template <> cmnClassServicesBase * typedefName::ClassServicesInstance(void);

#ifndef ORVEX_LIBRARY_NAME
#define ORVEX_LIBRARY_NAME "orvexUnknown"
#endif

#define CMN_REGISTRATION_CONCAT_(a, b) a##b
#define CMN_REGISTRATION_CONCAT(a, b) CMN_REGISTRATION_CONCAT_(a, b)

// The two functions of a registered class. The class services are built on the first call of
// ClassServices, the parent's first, so a parent is always registered before its children. They
// are never destroyed: a thread still running while the process exits may log for the class or
// create one of its objects by name.
#define CMN_DEFINE_SERVICES_INTERNAL(templatePrefix, className, registeredName, parentServices, argumentType) \
    templatePrefix cmnClassServicesBase * className::ClassServices(void) \
    { \
        static cmnClassServicesBase * const services = className::ClassServicesInstance(); \
        return services; \
    } \
    templatePrefix cmnClassServicesBase * className::ClassServicesInstance(void) \
    { \
        static cmnNeverDestroyed<cmnClassServices<className::HAS_DYNAMIC_CREATION, className, argumentType> > \
            services(std::string(registeredName), &typeid(className), parentServices, \
                     std::string(ORVEX_LIBRARY_NAME), static_cast<cmnLogMask>(className::InitialLoD)); \
        return services.Pointer(); \
    }

// The registration at load time: every class is in the register before the program entry runs.
#define CMN_IMPLEMENT_SERVICES_INTERNAL(templatePrefix, className, registeredName, parentServices, argumentType) \
    CMN_DEFINE_SERVICES_INTERNAL(templatePrefix, className, registeredName, parentServices, argumentType) \
    static cmnClassServicesBase * const CMN_REGISTRATION_CONCAT(cmnRegisteredAtLoad, __COUNTER__) \
        __attribute__((unused)) = className::ClassServices();

#define CMN_IMPLEMENT_SERVICES(className) \
    CMN_IMPLEMENT_SERVICES_INTERNAL(, className, #className, nullptr, className)

#define CMN_IMPLEMENT_SERVICES_DERIVED(className, parentName) \
    CMN_IMPLEMENT_SERVICES_INTERNAL(, className, #className, parentName::ClassServices(), className)

#define CMN_IMPLEMENT_SERVICES_DERIVED_ONEARG(className, parentName, argumentType) \
    CMN_IMPLEMENT_SERVICES_INTERNAL(, className, #className, parentName::ClassServices(), argumentType)

#define CMN_IMPLEMENT_SERVICES_TEMPLATED(typedefName) \
    CMN_IMPLEMENT_SERVICES_INTERNAL(template <>, typedefName, #typedefName, nullptr, typedefName)

#define CMN_IMPLEMENT_SERVICES_DERIVED_TEMPLATED(typedefName, parentName) \
    CMN_IMPLEMENT_SERVICES_INTERNAL(template <>, typedefName, #typedefName, parentName::ClassServices(), typedefName)
