/*
 * Compiles the proxy templates for the listed element types in one place, and supplies the stream
 * operators for vectors of double and char through cmnStdVectorToStream.
 */
#include <mtsGenericObjectProxy.h>

std::ostream & operator<<(std::ostream & outputStream, const std::vector<double> & data)
{
    cmnStdVectorToStream(outputStream, data);
    return outputStream;
}

std::ostream & operator<<(std::ostream & outputStream, const std::vector<char> & data)
{
    cmnStdVectorToStream(outputStream, data);
    return outputStream;
}

#define MTS_GENERIC_OBJECT_PROXY_IMPLEMENT(name, type) \
    CMN_IMPLEMENT_SERVICES_TEMPLATED(name) \
    template class mtsGenericObjectProxyBase<type>; \
    template class mtsGenericObjectProxy<type>; \
    template class mtsGenericObjectProxyRef<type>;
// Each listed type yields its class services and three instantiations.
MTS_GENERIC_OBJECT_PROXY_TYPES(MTS_GENERIC_OBJECT_PROXY_IMPLEMENT)
#undef MTS_GENERIC_OBJECT_PROXY_IMPLEMENT
