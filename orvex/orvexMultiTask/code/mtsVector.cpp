/*
 * Registers and instantiates each listed vector type once for the library.
 */
#include <mtsVector.h>

#define MTS_VECTOR_IMPLEMENT(name, type) \
    CMN_IMPLEMENT_SERVICES_TEMPLATED(name) \
    template class mtsVector<type>;
MTS_VECTOR_TYPES(MTS_VECTOR_IMPLEMENT)
#undef MTS_VECTOR_IMPLEMENT
