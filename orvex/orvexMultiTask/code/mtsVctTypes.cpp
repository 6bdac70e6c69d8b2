/*
 * Defines the zeroing default constructors, then registers and instantiates the listed proxy
 * types.
 */
#include <mtsVctTypes.h>

#define MTS_VCT_ZEROED_CONSTRUCTOR(name, ...) \
    template <> mtsGenericObjectProxy<__VA_ARGS__>::mtsGenericObjectProxy(void): \
        Value(0) \
    {}
// These specializations must come before the explicit instantiations below, which would otherwise
// generate the general constructor first.
MTS_VCT_UNSET_BY_DEFAULT_TYPES(MTS_VCT_ZEROED_CONSTRUCTOR)
#undef MTS_VCT_ZEROED_CONSTRUCTOR

#define MTS_VCT_IMPLEMENT(name, ...) \
    CMN_IMPLEMENT_SERVICES_TEMPLATED(name) \
    template class mtsGenericObjectProxyBase<__VA_ARGS__>; \
    template class mtsGenericObjectProxy<__VA_ARGS__>;
MTS_VCT_UNSET_BY_DEFAULT_TYPES(MTS_VCT_IMPLEMENT)
MTS_VCT_SET_BY_DEFAULT_TYPES(MTS_VCT_IMPLEMENT)
#undef MTS_VCT_IMPLEMENT
