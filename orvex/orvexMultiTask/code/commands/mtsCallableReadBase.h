// The calling form of read and void-return commands (direct or queued): a result object to fill.
#pragma once

#include <mtsExecutionResult.h>

#include <iosfwd>

class mtsGenericObject;

// As mtsCallableVoidBase; the result object is filled in place.
class mtsCallableReadBase
{
public:
    mtsCallableReadBase(void) = default;
    mtsCallableReadBase(const mtsCallableReadBase &) = delete;
    mtsCallableReadBase & operator=(const mtsCallableReadBase &) = delete;
    virtual ~mtsCallableReadBase();

    virtual mtsExecutionResult Execute(mtsGenericObject & result) = 0;
    virtual void ToStream(std::ostream & outputStream) const = 0;
};

std::ostream & operator<<(std::ostream & outputStream, const mtsCallableReadBase & callable);
