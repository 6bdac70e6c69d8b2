/*
 * Runs a read callable directly on the caller's result object; the prototype only describes that
 * object and is never filled here.
 */
#include "mtsCommandVoidReturn.h"

#include <mtsCallableReadBase.h>
#include <mtsGenericObject.h>

#include <ostream>

// Leaves both pointers null, so until a derived class sets a callable, Execute runs nothing and
// ToStream prints the unassociated text.
mtsCommandVoidReturn::mtsCommandVoidReturn(const std::string & name):
    mtsCommandVoidReturn(nullptr, name, nullptr)
{}

mtsCommandVoidReturn::mtsCommandVoidReturn(mtsCallableReadBase * callable, const std::string & name,
                                           mtsGenericObject * resultPrototype):
    mtsCommandBase(name),
    Callable(callable),
    ResultPrototype(resultPrototype)
{}

mtsCommandVoidReturn::~mtsCommandVoidReturn()
{
    // A derived class that sets this pointer must hand over a heap object of its own.
    delete ResultPrototype;
}

mtsExecutionResult mtsCommandVoidReturn::Execute(mtsGenericObject & result)
{
    return ExecuteCallable(Callable, result);
}

void mtsCommandVoidReturn::ToStream(std::ostream & outputStream) const
{
    outputStream << "mtsCommandVoidReturn: ";
    if (Callable) {
        outputStream << Name << "(" << ClassNameOf(ResultPrototype) << " &) using " << *Callable << '"';
        EnableStateToStream(outputStream);
    } else {
        outputStream << "not associated to a callable object";
    }
}
