// Assertions: always active, they report and abort the process.
#pragma once

// Writes "<path>: Assertion '<expression>' failed in: <signature>, line #<line>" to the standard
// error stream and as an init-error log line, then aborts.
[[noreturn]] void cmnAssertFailed(const char * file, const char * expression,
                                  const char * function, int line);

#define CMN_ASSERT(expression) \
    do { \
        if (!(expression)) { \
            cmnAssertFailed(__FILE__, #expression, __PRETTY_FUNCTION__, __LINE__); \
        } \
    } while (false)
