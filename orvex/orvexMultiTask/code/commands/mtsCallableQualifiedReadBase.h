// The calling form of qualified read commands: an argument and a result to fill.
#pragma once

#include <mtsExecutionResult.h>

#include <iosfwd>

class mtsGenericObject;

// As mtsCallableVoidBase; the argument is only read, the result object is filled in place. Its own
// type, apart from mtsCallableWriteReturnBase, so that a read is never bound where a write belongs.
class mtsCallableQualifiedReadBase
{
public:
    mtsCallableQualifiedReadBase(void) = default;
    mtsCallableQualifiedReadBase(const mtsCallableQualifiedReadBase &) = delete;
    mtsCallableQualifiedReadBase & operator=(const mtsCallableQualifiedReadBase &) = delete;
    virtual ~mtsCallableQualifiedReadBase();

    virtual mtsExecutionResult Execute(const mtsGenericObject & argument, mtsGenericObject & result) = 0;
    virtual void ToStream(std::ostream & outputStream) const = 0;
};

std::ostream & operator<<(std::ostream & outputStream, const mtsCallableQualifiedReadBase & callable);
