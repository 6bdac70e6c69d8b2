/*
 * Reports a failed assertion on the standard error stream and, when init errors are enabled for
 * functions, in the log, then aborts. The error stream is written first, so the message appears
 * even if that log level is disabled.
 */
#include <cmnAssert.h>
#include <cmnLogger.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

void cmnAssertFailed(const char * file, const char * expression, const char * function, int line)
{
    std::stringstream message;
    message << file << ": Assertion '" << expression << "' failed in: " << function
            << ", line #" << line;
    std::cerr << message.str() << std::endl;
    // The log line names the assertion's file and line, not this function's.
    if (cmnLogger::IsFunctionEnabled(CMN_LOG_LEVEL_INIT_ERROR)) {
        cmnLODOutputMultiplexer(cmnLogger::GetMultiplexer(), CMN_LOG_LEVEL_INIT_ERROR).AsStream()
            << cmnLogLevelToString(CMN_LOG_LEVEL_INIT_ERROR) << " File: " << cmnFileNameWithoutPath(file)
            << " Line: " << line << " -  " << message.str() << std::endl;
    }
    std::abort();
}
