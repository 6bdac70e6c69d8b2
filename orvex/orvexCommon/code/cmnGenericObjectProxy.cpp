/*
 * Expands the list of wrapper types to implement the class services of each, and prints string
 * vectors in the shared vector form.
 */
#include <cmnGenericObjectProxy.h>

#define CMN_GENERIC_OBJECT_PROXY_IMPLEMENT(name, type) CMN_IMPLEMENT_SERVICES_TEMPLATED(name)
CMN_GENERIC_OBJECT_PROXY_TYPES(CMN_GENERIC_OBJECT_PROXY_IMPLEMENT)
#undef CMN_GENERIC_OBJECT_PROXY_IMPLEMENT

std::ostream & operator<<(std::ostream & outputStream, const std::vector<std::string> & data)
{
    cmnStdVectorToStream(outputStream, data);
    return outputStream;
}
