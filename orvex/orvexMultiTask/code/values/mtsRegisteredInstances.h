// Registered instances of class templates, declared from type lists.
#pragma once

#include <cmnClassRegisterMacros.h>

// In a header, for each instance: its type name, which is also its registered name; the instance
// is compiled once, in the library's source that implements it.
#define MTS_DECLARE_REGISTERED_INSTANCE(name, ...) \
    typedef __VA_ARGS__ name; \
    CMN_DECLARE_SERVICES_INSTANTIATION(name) \
    extern template class __VA_ARGS__;

// In one source of the library, for each instance declared above.
#define MTS_IMPLEMENT_REGISTERED_INSTANCE(name, ...) \
    CMN_IMPLEMENT_SERVICES_TEMPLATED(name) \
    template class __VA_ARGS__;
