/*
 * Compiles the stream insertion of two vector types, plus the services and template instances that
 * the header declares extern.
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

MTS_GENERIC_OBJECT_PROXY_TYPES(MTS_GENERIC_OBJECT_PROXY_IMPLEMENT)
