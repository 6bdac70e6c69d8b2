/*
 * Runs one callable, given at construction, as a void command; without a callable the command can
 * still exist and prints that it has none.
 */
#include "mtsCommandVoid.h"

#include <mtsCallableVoidBase.h>

#include <ostream>

mtsCommandVoid::mtsCommandVoid(void):
    mtsCommandBase(),
    Callable(nullptr)
{}

mtsCommandVoid::mtsCommandVoid(mtsCallableVoidBase * callable, const std::string & name):
    mtsCommandBase(name),
    Callable(callable)
{}

mtsCommandVoid::~mtsCommandVoid() = default;

// The blocking argument is ignored: both kinds of call take the same path.
mtsExecutionResult mtsCommandVoid::Execute(mtsBlockingType)
{
    return ExecuteCallable(Callable);
}

void mtsCommandVoid::ToStream(std::ostream & outputStream) const
{
    outputStream << "mtsCommandVoid: ";
    if (Callable) {
        outputStream << Name << "(void) using " << *Callable;
        EnableStateToStream(outputStream);
    } else {
        outputStream << "not associated to a callable object";
    }
}
