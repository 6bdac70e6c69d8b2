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

// ExecuteCallable written out: a result returned through an inlined helper is copied on the way,
// which keeps the compiler from ending this, the hottest command, in a jump to the callable.
mtsExecutionResult mtsCommandVoid::Execute(mtsBlockingType)
{
    if (!IsEnabled()) {
        return mtsExecutionResult::RESULT_DISABLED;
    }
    if (!Callable) {
        return NothingToRun();
    }
    return Callable->Execute();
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
