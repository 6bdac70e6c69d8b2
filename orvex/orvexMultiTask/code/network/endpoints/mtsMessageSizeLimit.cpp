/*
 * Turns the communicator's message size setting into a byte count and checks payloads against it,
 * so a caller can refuse an oversized one and report it with the text from Describe.
 */
#include "mtsMessageSizeLimit.h"

#include <climits>

mtsMessageSizeLimit::mtsMessageSizeLimit(void):
    Bytes(static_cast<size_t>(DefaultKilobytes) * 1024)
{}

mtsMessageSizeLimit::mtsMessageSizeLimit(size_t bytes):
    Bytes(bytes)
{}

// Ice keeps the bound in an int of bytes: a value below 1 or too large for it is the largest.
mtsMessageSizeLimit mtsMessageSizeLimit::Of(const Ice::PropertiesPtr & properties)
{
    const int kilobytes = properties ? properties->getPropertyAsIntWithDefault("Ice.MessageSizeMax", DefaultKilobytes)
                                     : DefaultKilobytes;
    // 2097151 KB is the largest value taken as it is (2147482624 bytes); 2097152 KB would overflow
    // an int.
    if ((kilobytes < 1) || (kilobytes > INT_MAX / 1024)) {
        return mtsMessageSizeLimit(static_cast<size_t>(INT_MAX));
    }
    return mtsMessageSizeLimit(static_cast<size_t>(kilobytes) * 1024);
}

bool mtsMessageSizeLimit::Fits(size_t payloadBytes) const
{
    // The first test keeps the subtraction from wrapping; the default leaves 1048576 - 1024 =
    // 1047552 bytes for the payload.
    return (Bytes > HeaderAllowance) && (payloadBytes <= Bytes - HeaderAllowance);
}

std::string mtsMessageSizeLimit::Describe(const std::string & what, size_t payloadBytes) const
{
    return what + " of " + std::to_string(payloadBytes) + " bytes does not fit the link's message size limit of "
        + std::to_string(Bytes) + " bytes (Ice.MessageSizeMax, " + std::to_string(HeaderAllowance)
        + " of them kept for headers)";
}
