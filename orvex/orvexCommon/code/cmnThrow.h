// Logging an exception before throwing it.
#pragma once

#include <cmnLogger.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <type_traits>

// Writes "cmnThrow with std::exception (<what>)" (or "cmnThrow with non std::exception") as a
// free line at the given level, then throws a copy of the exception. Never returns.
template <class _exceptionType>
[[noreturn]] inline void cmnThrow(const _exceptionType & except,
                                  cmnLogLevel lod = CMN_LOG_LEVEL_INIT_ERROR)
{
    if constexpr (std::is_base_of<std::exception, _exceptionType>::value) {
        CMN_LOG(lod) << "cmnThrow with std::exception (" << except.what() << ")" << std::endl;
    } else {
        CMN_LOG(lod) << "cmnThrow with non std::exception" << std::endl;
    }
    throw except;
}

// Throws a runtime error carrying the message.
[[noreturn]] inline void cmnThrowMessage(const char * message,
                                         cmnLogLevel lod = CMN_LOG_LEVEL_INIT_ERROR)
{
    cmnThrow(std::runtime_error(message), lod);
}

[[noreturn]] inline void cmnThrowMessage(const std::string & message,
                                         cmnLogLevel lod = CMN_LOG_LEVEL_INIT_ERROR)
{
    cmnThrow(std::runtime_error(message), lod);
}
