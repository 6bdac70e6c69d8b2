/*
 * Runs a read callable directly on the caller's object and keeps a prototype describing that
 * object's class.
 */
#include "mtsCommandRead.h"

#include <mtsCallableReadBase.h>
#include <mtsGenericObject.h>

#include <ostream>

mtsCommandRead::mtsCommandRead(const std::string & name):
    mtsCommandRead(nullptr, name, nullptr)
{}

mtsCommandRead::mtsCommandRead(mtsCallableReadBase * callable, const std::string & name,
                               mtsGenericObject * argumentPrototype):
    mtsCommandBase(name),
    Callable(callable),
    ArgumentPrototype(argumentPrototype)
{}

mtsCommandRead::~mtsCommandRead()
{
    // Deletes whatever the pointer holds by now, including a prototype set by a derived class;
    // null is harmless.
    delete ArgumentPrototype;
}

mtsExecutionResult mtsCommandRead::Execute(mtsGenericObject & argument)
{
    // Answers as mtsCommandVoid::Execute does: RESULT_DISABLED when disabled, then NothingToRun
    // when the callable is null.
    return ExecuteCallable(Callable, argument);
}

const mtsGenericObject * mtsCommandRead::GetArgumentPrototype(void) const
{
    return ArgumentPrototype;
}

void mtsCommandRead::ToStream(std::ostream & outputStream) const
{
    outputStream << "mtsCommandRead: ";
    if (Callable) {
        outputStream << Name << "(" << ClassNameOf(ArgumentPrototype) << "&) const using \"" << *Callable << '"';
        EnableStateToStream(outputStream);
    } else {
        outputStream << "not associated to a callable object";
    }
}
