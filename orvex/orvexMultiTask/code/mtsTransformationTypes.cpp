/*
 * Registers and instantiates each listed transformation type, matching the header's extern
 * template declarations.
 */
#include <mtsTransformationTypes.h>

// The library type comes last, as variadic arguments, because its template arguments may contain
// commas.
#define MTS_TRANSFORMATION_IMPLEMENT(name, elementType, ...) \
    CMN_IMPLEMENT_SERVICES_TEMPLATED(name) \
    template class mtsTransformation<__VA_ARGS__, elementType>;
MTS_TRANSFORMATION_TYPES(MTS_TRANSFORMATION_IMPLEMENT)
#undef MTS_TRANSFORMATION_IMPLEMENT
