/*
 * Passes the caller's argument and result straight to a write-return callable, and keeps one
 * prototype for each of them.
 */
#include "mtsCommandWriteReturn.h"

#include <mtsCallableWriteReturnBase.h>
#include <mtsGenericObject.h>

#include <ostream>

mtsCommandWriteReturn::mtsCommandWriteReturn(const std::string & name):
    mtsCommandWriteReturn(nullptr, name, nullptr, nullptr)
{}

mtsCommandWriteReturn::mtsCommandWriteReturn(mtsCallableWriteReturnBase * callable, const std::string & name,
                                             mtsGenericObject * argumentPrototype,
                                             mtsGenericObject * resultPrototype):
    mtsCommandBase(name),
    Callable(callable),
    ArgumentPrototype(argumentPrototype),
    ResultPrototype(resultPrototype)
{}

mtsCommandWriteReturn::~mtsCommandWriteReturn()
{
    // For a clone of mtsCommandQueuedWriteReturn both pointers are already null here, because its
    // destructor runs first.
    delete ArgumentPrototype;
    delete ResultPrototype;
}

mtsExecutionResult mtsCommandWriteReturn::Execute(const mtsGenericObject & argument, mtsGenericObject & result)
{
    // The enable flag is tested before the callable, so a disabled command answers RESULT_DISABLED
    // even with no callable set.
    return ExecuteCallable(Callable, argument, result);
}

void mtsCommandWriteReturn::ToStream(std::ostream & outputStream) const
{
    outputStream << "mtsCommandWriteReturn: ";
    // The test guards the dereference of Callable below; a command built from a name alone has
    // none yet.
    if (Callable) {
        outputStream << Name << "(const " << ClassNameOf(ArgumentPrototype) << " & , "
                     << ClassNameOf(ResultPrototype) << " &) using " << *Callable << '"';
        EnableStateToStream(outputStream);
    } else {
        outputStream << "not associated to a callable object";
    }
}
