// The calling form of write-return commands (direct or queued): an argument and a result to fill.
#pragma once

#include <mtsExecutionResult.h>

#include <iosfwd>

class mtsGenericObject;

// As mtsCallableVoidBase; the argument is only read, the result object is filled in place.
class mtsCallableWriteReturnBase
{
public:
    mtsCallableWriteReturnBase(void) = default;
    mtsCallableWriteReturnBase(const mtsCallableWriteReturnBase &) = delete;
    mtsCallableWriteReturnBase & operator=(const mtsCallableWriteReturnBase &) = delete;
    virtual ~mtsCallableWriteReturnBase();

    virtual mtsExecutionResult Execute(const mtsGenericObject & argument, mtsGenericObject & result) = 0;
    virtual void ToStream(std::ostream & outputStream) const = 0;
};

std::ostream & operator<<(std::ostream & outputStream, const mtsCallableWriteReturnBase & callable);
