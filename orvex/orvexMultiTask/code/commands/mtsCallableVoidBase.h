// The calling form of void commands (direct or queued) and of void event handlers.
#pragma once

#include <mtsExecutionResult.h>

#include <iosfwd>

// A callable runs one bound piece of work and reports the outcome as an execution result; it owns
// nothing and is never copied. Commands and mailboxes call components only through callables.
class mtsCallableVoidBase
{
public:
    mtsCallableVoidBase(void) = default;
    mtsCallableVoidBase(const mtsCallableVoidBase &) = delete;
    mtsCallableVoidBase & operator=(const mtsCallableVoidBase &) = delete;
    virtual ~mtsCallableVoidBase();

    virtual mtsExecutionResult Execute(void) = 0;
    virtual void ToStream(std::ostream & outputStream) const = 0;
};

std::ostream & operator<<(std::ostream & outputStream, const mtsCallableVoidBase & callable);
